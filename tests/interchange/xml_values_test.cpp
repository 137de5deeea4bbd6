// The value kinds of the official XML and the folding of CP850 text to plain ASCII.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/cp850.h"
#include "interchange/xml_values.h"

namespace {

using namespace vormel::interchange;
using vormel::core::Decimal;
using vormel::core::Money;
using namespace vormel::core::literals;

TEST(XmlValues, NumbersDatesAndCodes) {
  // amount takes whole cents. 123450 units print as 1.234,50, with dots between thousands and a
  // comma before exactly two decimals.
  EXPECT_EQ(amount(Money::from_units(123450)), "1.234,50");
  EXPECT_EQ(amount(Money()), "0,00");
  EXPECT_EQ(amount(Money::from_units(5)), "0,05");
  EXPECT_EQ(amount(Money::from_units(-123456789)), "-1.234.567,89");
  EXPECT_EQ(whole(1234), "1.234");
  EXPECT_EQ(whole(0), "0");
  EXPECT_EQ(whole(999), "999");
  EXPECT_EQ(whole(-1234567), "-1.234.567");
  // The most negative 64-bit value still prints in full, grouped in threes.
  EXPECT_EQ(whole(INT64_MIN), "-9.223.372.036.854.775.808");
  EXPECT_EQ(amount(Money::from_units(-5)), "-0,05");
  EXPECT_EQ(amount(Money::from_units(100000000)), "1.000.000,00");
  EXPECT_EQ(one_decimal(*Decimal::parse("12.5")), "12,5");
  EXPECT_EQ(one_decimal(Decimal(0)), "0");
  EXPECT_EQ(one_decimal(*Decimal::parse("-12.5")), "-12,5");
  EXPECT_EQ(digits("123.456/78-9"), "123456789");
  // A text with no digits gives "0", not an empty string.
  EXPECT_EQ(digits("  "), "0");
  EXPECT_EQ(date(vormel::core::STOD("20150105")), "05/01/2015");
  // An empty date keeps its slashes, with blanks where the digits go.
  EXPECT_EQ(date(vormel::core::Date()), "  /  /    ");
  // The second count is the seconds of the day: 9*3600 + 5*60 + 7 = 32707 prints as 09:05:07.
  EXPECT_EQ(date_time({vormel::core::STOD("20160302"), 3600 * 9 + 60 * 5 + 7}), "02/03/2016 09:05:07");
  EXPECT_EQ(date_time({vormel::core::STOD("00010101"), 0}), "01/01/0001 00:00:00");
  EXPECT_EQ(two_digits("5"), "05");
  EXPECT_EQ(two_digits("12"), "12");
  EXPECT_EQ(cpf_mask("11144477735"), "111.444.777-35");
  // A blank CPF gives an empty text instead of a mask.
  EXPECT_EQ(cpf_mask("   "), "");
  EXPECT_EQ(cnpj_mask("11222333000181"), "11.222.333/0001-81");
}

// Accented CP850 letters and symbols fall to ASCII letters. & becomes " e ", the characters < > _
// become '-', quotes and # become blanks, control bytes vanish, and blanks and box-drawing
// characters at the ends are trimmed.
TEST(XmlValues, FoldingGivesPlainAsciiWithoutMarkup) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {std::string("JOÃO DA CONCEIÇÃO"_cp), "JOAO DA CONCEICAO"},
      {std::string("SÃO PAULO"_cp), "SAO PAULO"},
      {std::string("LEÕES PEÑA ÒRBITA ñandú"_cp), "LEOES PENA ORBITA nandu"},
      {std::string("áàãâä éèêë íìîï óòõôö úùûü ç"_cp), "aaaaa eeee iiii ooooo uuuu c"},
      {std::string("Nº 1ª £×ƒ²³"_cp), "No 1a Lxf23"},
      {"A & B", "A e B"},
      {"<x_y>", "-x-y-"},
      {"O'BRIEN \"ZE\" #5", "O BRIEN  ZE   5"},
      {std::string("A\x01\x1f\tB\x7f"), "AB"},
      {std::string("  ║ MEIO ╚ "_cp), "MEIO"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fold_text(c.in), c.out) << c.in;
  EXPECT_EQ(fold_text("DR. SILVA, S/A (MATRIZ)\\"), "DR. SILVA, S/A (MATRIZ)\\");
  EXPECT_EQ(fold_text("DR. SILVA, S/A (MATRIZ)\\", true), "DR  SILVA  S A  MATRIZ");
}

// Folding onto the end of a document trims only the folded text, never what was before.
TEST(XmlValues, FoldingAppendedTrimsOnlyItsOwnText) {
  struct Case {
    std::string before, in, out;
  };
  // The text already in place, its trailing blank included, is never touched. Input that folds to
  // nothing appends nothing.
  const Case cases[] = {
      {"a=\" ", "  X  ", "a=\" X"},
      {"a=\" ", std::string(" \x01 ║ "_cp), "a=\" "},
      {"", std::string("ÆÞ "_cp), "AETH"},
      {"k ", "", "k "},
  };
  for (const Case& c : cases) {
    std::string out = c.before;
    append_folded(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(XmlValues, EveryByteFoldsToPrintableAsciiWithoutMarkup) {
  for (int b = 0; b < 256; ++b) {
    // Each byte is wrapped in x's so that trimming cannot hide what it folds to.
    const std::string folded = fold_text(std::string("x") + char(b) + "x");
    for (char ch : folded) {
      EXPECT_TRUE(ch >= 32 && ch <= 126) << "byte " << b;
      EXPECT_EQ(std::string("<>&\"'").find(ch), std::string::npos) << "byte " << b;
    }
    // A letter of the upper half never vanishes into a blank.
    if (b >= 128 && vormel::core::cp850::is_letter(uint8_t(b))) {
      // folded[1] is the first character the byte produced.
      EXPECT_NE(folded[1], ' ') << "byte " << b;
    }
  }
}

}  // namespace
