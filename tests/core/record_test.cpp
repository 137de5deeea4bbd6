// Values by name: every name set is found again with its last value, however many there
// are, and a record made from a shape is the record made name by name.
#include <gtest/gtest.h>

#include "core/record.h"

namespace {

using vormel::core::Date;
using vormel::core::Decimal;
using vormel::core::Money;
using vormel::core::Record;
using vormel::core::Value;

std::string name_of(int i) { return "F" + std::to_string(i); }

TEST(Record, EveryNameKeepsItsLastValueAsTheRecordGrows) {
  // Far more names than the first table holds, set twice each, in two passes.
  Record r;
  for (int i = 0; i < 2000; ++i) r.set(name_of(i), Decimal(i));
  for (int i = 0; i < 2000; i += 3) r.set(name_of(i), std::string("T" + std::to_string(i)));
  EXPECT_EQ(r.size(), 2000u);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    if (i % 3 == 0) EXPECT_EQ(r.text(name_of(i)), "T" + std::to_string(i));
    else EXPECT_EQ(r.integer(name_of(i)), i);
  }
  EXPECT_FALSE(r.has("F2000"));
  EXPECT_FALSE(r.has("F"));
  EXPECT_FALSE(r.has(""));
  // The order of first setting, each name once.
  ASSERT_EQ(r.values().size(), 2000u);
  EXPECT_EQ(r.values()[0].first, "F0");
  EXPECT_EQ(r.values()[1999].first, "F1999");
}

TEST(Record, NamesNeverSetReadAsEmptyOfEveryType) {
  Record r;
  EXPECT_EQ(r.find("X"), nullptr);
  EXPECT_EQ(r.number("X"), Decimal(0));
  EXPECT_EQ(r.money("X"), Money());
  EXPECT_EQ(r.text("X"), "");
  EXPECT_TRUE(r.date("X").is_empty());
  EXPECT_FALSE(r.logical("X"));
  r.set("T", std::string("ABC   "));
  r.set("N", *Decimal::parse("12.345"));
  EXPECT_EQ(r.text("T"), "ABC");
  EXPECT_EQ(r.money("N"), Money::from_units(1235));  // half up
  EXPECT_EQ(r.number("T"), Decimal(0));              // a text that is no number
}

TEST(Record, MoneyOfEveryScaleAndNamesAlike) {
  struct Case {
    const char* stored;
    int64_t cents;
  };
  for (const Case& c : {Case{"12.34", 1234}, Case{"-0.05", -5}, Case{"7", 700}, Case{"-7.5", -750},
                        Case{"0.005", 1}, Case{"-0.005", -1}, Case{"1.2349", 123}, Case{"0.00", 0}}) {
    Record r;
    r.set("I1_4", *Decimal::parse(c.stored));
    EXPECT_EQ(r.money("I1_4"), Money::from_units(c.cents)) << c.stored;
  }
  // Names of the same length and hash neighbourhood are told apart by every character.
  Record r;
  r.set("I13_01", Decimal(1));
  r.set("I13_10", Decimal(2));
  r.set("I31_01", Decimal(3));
  EXPECT_EQ(r.integer("I13_01"), 1);
  EXPECT_EQ(r.integer("I13_10"), 2);
  EXPECT_EQ(r.integer("I31_01"), 3);
  EXPECT_FALSE(r.has("I13_0"));
  EXPECT_FALSE(r.has("I13_011"));
  EXPECT_FALSE(r.has("I13_02"));
}

TEST(Record, AShapedRecordIsTheRecordMadeNameByName) {
  const std::vector<std::string> names{"CPF", "I1_4", "DT_LC", "NEW1", "I1_2"};
  const std::vector<Value> values{std::string("11144477735"), *Decimal::parse("10.50"), *Date::from_ymd(2015, 3, 1),
                                  true, std::string("FONTE")};
  Record::Shape shape(names);
  Record shaped(shape, values), by_name;
  for (size_t i = 0; i < names.size(); ++i) by_name.set(names[i], values[i]);
  EXPECT_EQ(shaped.values(), by_name.values());
  for (const auto& n : names) EXPECT_EQ(*shaped.find(n), *by_name.find(n)) << n;
  EXPECT_FALSE(shaped.has("I1_5"));
  // It grows like any other record, and copies are apart.
  Record copy = shaped;
  for (int i = 0; i < 100; ++i) shaped.set(name_of(i), Decimal(i));
  shaped.set("I1_4", Decimal(7));
  EXPECT_EQ(shaped.integer("F99"), 99);
  EXPECT_EQ(shaped.integer("I1_4"), 7);
  EXPECT_EQ(copy.number("I1_4"), *Decimal::parse("10.50"));
  EXPECT_FALSE(copy.has("F0"));
  EXPECT_THROW(Record(shape, {Value(true)}), std::invalid_argument);
}

TEST(Record, ARecordCutBackToItsShapeIsTheShapedRecordRefilled) {
  Record::Shape shape({"CPF", "I1_4", "I1_2"}), other({"CPF", "I1_4", "I1_2"});
  Record r(shape, {std::string("11144477735"), Decimal(10), std::string("FONTE")});
  EXPECT_TRUE(r.made_from(shape));
  EXPECT_FALSE(r.made_from(other));  // the same names, another shape
  EXPECT_FALSE(Record().made_from(shape));
  // Names set after it was made go; the shape's keep their place and are found again.
  for (int i = 0; i < 100; ++i) r.set(name_of(i), Decimal(i));
  r.set("I1_4", Decimal(7));
  EXPECT_TRUE(r.made_from(shape));
  r.cut_to_shape();
  r.shaped_value(2) = std::string("OUTRA");
  const Record fresh(shape, {std::string("11144477735"), Decimal(7), std::string("OUTRA")});
  EXPECT_EQ(r.values(), fresh.values());
  EXPECT_FALSE(r.has("F0"));
  EXPECT_EQ(r.text("I1_2"), "OUTRA");
  r.set("F1", Decimal(1));  // and it grows again as before
  EXPECT_EQ(r.integer("F1"), 1);
  EXPECT_EQ(r.integer("I1_4"), 7);
  // A copy is made from the same shape; names that repeat make no shaped record.
  EXPECT_TRUE(Record(r).made_from(shape));
  Record::Shape repeated({"A", "B", "A"});
  EXPECT_FALSE(Record(repeated, {Decimal(1), Decimal(2), Decimal(3)}).made_from(repeated));
}

TEST(Record, AShapeWithARepeatedNameKeepsItsLastValue) {
  Record::Shape shape({"A", "B", "A"});
  Record r(shape, {Decimal(1), Decimal(2), Decimal(3)});
  EXPECT_EQ(r.size(), 2u);
  EXPECT_EQ(r.integer("A"), 3);
  EXPECT_EQ(r.integer("B"), 2);
}

}  // namespace
