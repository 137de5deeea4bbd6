// The changes from last year that the cross-checks catch: assets matched as the
// conversion carries them, sources that paid last year and not this year, dependants
// gone or new.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/cp850.h"
#include "dashboard/last_year_changes.h"

namespace vormel::dashboard {
namespace {

using core::Decimal;
using core::Record;

// The optional from parse is dereferenced, so only valid number texts are given.
Decimal money(const char* text) { return *Decimal::parse(text); }

// Fields are set in the order given, so a name listed twice would keep its later value.
Record row(std::initializer_list<std::pair<const char*, core::Value>> fields) {
  Record r;
  for (const auto& [name, value] : fields) r.set(name, value);
  return r;
}

// The start amount goes to I7_3 and the end amount to I7_4. The expected changes compare last
// year's I7_4 with this year's I7_3.
Record asset(int line, int number, int code, const char* description, const char* start, const char* end) {
  return row({{"I7_0", Decimal(line)}, {"I7_1", Decimal(number)}, {"I7_5", Decimal(code)},
              {"I7_2", std::string(description)}, {"I7_3", money(start)}, {"I7_4", money(end)}});
}

// The type letter goes to I1_1, the source's name to I1_2, its number to I1_3 and the amount paid
// to I1_4.
Record income(const char* type, const char* source, const char* id, const char* paid) {
  return row({{"I1_1", std::string(type)}, {"I1_2", std::string(source)}, {"I1_3", std::string(id)},
              {"I1_4", money(paid)}});
}

// CODIDEPEN defaults to 21. Rows with the codes 99 and 98 are expected to count as no dependant at
// all.
Record person(const char* name, const char* cpf, int code = 21) {
  return row({{"NOMEDEPEN", std::string(name)}, {"CPFDEPEN", std::string(cpf)}, {"CODIDEPEN", Decimal(code)}});
}

// kind, detail (UTF-8), last year's amount, this year's.
using Seen = std::tuple<ChangeKind, std::string, std::string, std::string>;

// Details are turned from CP850 into UTF-8 so the expectations can be written with accents.
// Amounts are printed with two decimals, so a side with nothing reads "0.00".
std::vector<Seen> seen(const interchange::ClientTables& last, const tax::DeclarationData& now) {
  std::vector<Seen> out;
  for (const ChangeToLook& c : changes_from_last_year(last, now))
    out.emplace_back(c.kind, core::cp850::to_utf8(c.detail), c.last_year.to_decimal().to_string(2),
                     c.this_year.to_decimal().to_string(2));
  return out;
}

TEST(LastYearChanges, AssetsAreMatchedAsTheConversionCarriesThem) {
  interchange::ClientTables last;
  last.add(4) = {asset(10, 1, 11, "CASA", "100000", "120000"),
                 asset(20, 2, 21, "CARRO", "0", "50000"), asset(30, 0, 0, "PRATA", "0", "0"),
                 asset(40, 3, 31, "TERRENO VENDIDO", "30000", "0"),  // sold: not carried, not looked for
                 asset(50, 4, 41, "ACOES", "8000", "9000")};
  tax::DeclarationData now;
  now.assets = {asset(10, 1, 11, "CASA EM SAO PAULO", "120000", "120000"),  // retouched: matched by number
                asset(20, 2, 21, "CARRO", "45000", "45000"), asset(30, 0, 0, "PRATA", "0", "0"),
                asset(40, 3, 22, "MOTO", "7000", "6000"),  // new, with a value at the year's start
                asset(50, 4, 23, "BICICLETA", "0", "900")};  // new, bought this year
  EXPECT_EQ(seen(last, now),
            (std::vector<Seen>{
                {ChangeKind::AssetOpeningDiffers, "Bem 2: CARRO PRATA", "50000.00", "45000.00"},
                {ChangeKind::AssetOpeningDiffers, "Bem 3: ACOES (não consta neste ano)", "9000.00", "0.00"},
                {ChangeKind::AssetOpeningDiffers, "Bem 3: MOTO (não consta no ano anterior)", "0.00", "7000.00"}}));
}

// EMPRESA A is matched although one number has punctuation and the other has none. EMPRESA B's two
// rows add up to 20000 + 1000 = 21000, and the 0.01 it pays now still counts as not paid. EMPRESA
// C paid nothing and type R is not carried, so B is the only change.
TEST(LastYearChanges, SourcesThatPaidLastYearAndNotThisYear) {
  interchange::ClientTables last;
  last.add(2) = {income("J", "EMPRESA A", "12.345.678/0001-95", "30000"),
                 income("J", "EMPRESA B", "11.222.333/0001-81", "20000"),
                 income("J", "EMPRESA B", "11.222.333/0001-81", "1000"),
                 income("J", "EMPRESA C", "33.000.167/0001-01", "0"),   // paid nothing
                 income("R", "ALUGUEL", "52998224725", "12000")};         // not carried by the conversion
  tax::DeclarationData now;
  now.income = {income("J", "EMPRESA A", "12345678000195", "31000"),
                income("J", "EMPRESA B", "11.222.333/0001-81", "0.01")};  // the conversion's mark only
  EXPECT_EQ(seen(last, now),
            (std::vector<Seen>{{ChangeKind::SourceVanished, "EMPRESA B (11.222.333/0001-81)", "21000.00", "0.00"}}));
}

// FILHO is matched by CPF despite its dots and his new name. FILHA had no CPF and is matched by
// name regardless of case, although she has one now. MAE is gone and NETO is new. The rows coded
// 99 and 98 are ignored.
TEST(LastYearChanges, DependantsGoneOrNewByCpfElseByName) {
  interchange::ClientTables last;
  last.add(3) = {person("FILHO", "52998224725"), person("FILHA", ""), person("MAE", "39053344705", 31),
                 person("PENSIONISTA", "", 99)};  // not a dependant
  tax::DeclarationData now;
  now.dependants = {person("FILHO JUNIOR", "529.982.247-25"), person("filha", "11144477735"),
                    person("NETO", ""), person("OUTRO", "", 98)};
  EXPECT_EQ(seen(last, now),
            (std::vector<Seen>{
                {ChangeKind::DependantChanged, "Dependente do ano anterior que saiu: MAE (CPF 39053344705)", "0.00", "0.00"},
                {ChangeKind::DependantChanged, "Dependente novo: NETO", "0.00", "0.00"}}));
}

// The asset opens at the 120000 it ended at, the source still pays, and the dependant is the same,
// so nothing is reported.
TEST(LastYearChanges, NothingChangedGivesNothing) {
  interchange::ClientTables last;
  last.add(4) = {asset(10, 1, 11, "CASA", "100000", "120000")};
  last.add(2) = {income("J", "EMPRESA A", "12.345.678/0001-95", "30000")};
  last.add(3) = {person("FILHO", "52998224725")};
  tax::DeclarationData now;
  now.assets = {asset(10, 1, 11, "CASA", "120000", "125000")};
  now.income = {income("J", "EMPRESA A", "12.345.678/0001-95", "32000")};
  now.dependants = {person("FILHO", "52998224725")};
  EXPECT_TRUE(seen(last, now).empty());
}

}  // namespace
}  // namespace vormel::dashboard
