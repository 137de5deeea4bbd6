// The income-statement file: what a good line gives in each field, and every kind of bad
// data refused with its line and field, the whole file then giving no statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookkeeping/income_statement_file.h"
#include "core/cp850.h"

namespace vormel::bookkeeping {
namespace {

using core::Decimal;

// A line with the client, the payer and the amounts given (in file order from RENDIMENT).
std::string line(const std::string& tail = "") {
  // The four fixed fields in file order are the client's CPF, the client's name, the payer's name
  // and the payer's CNPJ without punctuation; the tail is appended as written, so it must start
  // with the comma before RENDIMENT.
  return "\"11144477735\",\"ANA SILVA\",\"EMPRESA X LTDA\",\"11222333000181\"" + tail;
}

// Problems come back in code page 850, so the tests convert them to UTF-8 before comparing with
// the UTF-8 expectations written here.
std::string utf8(const std::string& cp850) { return core::cp850::to_utf8(cp850); }

TEST(StatementFile, AFullLineFillsEveryFieldInTableOrder) {
  // 25 values follow the four fixed fields, making the 29 fields of the layout; the three quoted
  // texts sit between DECIMO3RO and VALOUTRO, which is why the amounts table below skips over
  // them.
  std::string full = line(",50000.00,5500.00,1200.00,3000.00,4100.50,24403.11,800,100.10,2000,300,4000,4500,"
                          "\"MARIA BENEFICIARIA\",\"BOLSA\",\"PLR\",700,900,350.25,10000,1000,500,250,800,150,12.5");
  StatementFile f = read_statement_file(full + "\r\n");
  // The streamed message is only evaluated when the assertion fails, so front() is not reached on
  // an empty list.
  ASSERT_TRUE(f.problems.empty()) << f.problems.front();
  ASSERT_EQ(f.statements.size(), 1u);
  const core::Record& st = f.statements[0];
  EXPECT_EQ(st.text("CPF"), "11144477735");
  EXPECT_EQ(st.text("NOMECONTR"), "ANA SILVA");
  EXPECT_EQ(st.text("CNPJFONTE"), "11.222.333/0001-81");  // punctuated as the statement rows keep it
  const std::pair<const char*, const char*> amounts[] = {
      {"RENDIMENT", "50000"},  {"PREVOFICA", "5500"},  {"PREVPRIVA", "1200"}, {"PENSAOPAG", "3000"},
      {"IRRETIDO", "4100.5"},  {"ISENTOAPO", "24403.11"}, {"DIARIAS", "800"}, {"PENSAOREC", "100.1"},
      {"LUCRODIV", "2000"},    {"SOCIO", "300"},       {"IDENIZA", "4000"},   {"DECIMO3RO", "4500"},
      {"VALOUTRO", "700"},     {"VALOUTRE", "900"},    {"IRRF13", "350.25"},  {"VALRENRRA", "10000"},
      {"VALACAO", "1000"},     {"VALPRERRA", "500"},   {"VALPENRRA", "250"},  {"VALIRFRRA", "800"},
      {"VALMOLRRA", "150"},    {"QTDMES", "12.5"}};
  // Values are compared as Decimals, so "50000.00" in the file matches "50000" here and trailing
  // zeros don't count.
  for (const auto& [field, value] : amounts) EXPECT_EQ(st.number(field), *Decimal::parse(value)) << field;
  EXPECT_EQ(st.text("COMPLENTA"), "MARIA BENEFICIARIA");
  EXPECT_EQ(st.text("OUTROS"), "BOLSA");
  EXPECT_EQ(st.text("OUTROSEXC"), "PLR");
}

// Each case names one field of the first statement read; a numeric value is compared as a Decimal,
// anything else as text.
TEST(StatementFile, GoodVariantsOfTheFormat) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t statements;
    const char* field;
    std::string expected;
  };
  // Every case gives one statement except the line-feed one, where two good lines stand among
  // blank lines and the end mark and the first line's RENDIMENT of 1 is the one checked.
  const Case cases[] = {
      {"fields missing at the end are empty", line(",1000.00") + "\r\n", 1, "PREVOFICA", "0"},
      {"a punctuated CPF is kept as digits",
       "\"111.444.777-35\",\"ANA\",\"X\",\"11.222.333/0001-81\",1\r\n", 1, "CPF", "11144477735"},
      {"a payer's CPF gets its separators", "\"11144477735\",\"ANA\",\"X\",\"39053344705\"\r\n", 1, "CNPJFONTE",
       "390.533.447-05"},
      {"line feeds alone, blank lines and a DOS end mark", "\n" + line(",1") + "\n\n" + line(",2") + "\n\x1A", 2,
       "RENDIMENT", "1"},
      {"the last line without its line end", line(",7.5"), 1, "RENDIMENT", "7.5"},
      {"a doubled quote inside a text", "\"11144477735\",\"ANA \"\"DA\"\" SILVA\",\"X\",\"11222333000181\"\r\n", 1,
       "NOMECONTR", "ANA \"DA\" SILVA"},
      {"texts in UTF-8 become code page 850", utf8("\"11144477735\",\"JOS\x90 CONCEI\x80\xC7O\",\"X\",\"11222333000181\""),
       1, "NOMECONTR", "JOS\x90 CONCEI\x80\xC7O"},
      {"texts in code page 850 stay", "\"11144477735\",\"JOS\x90 CONCEI\x80\xC7O\",\"X\",\"11222333000181\"", 1,
       "NOMECONTR", "JOS\x90 CONCEI\x80\xC7O"},
      {"unquoted texts and blanks around numbers", "11144477735,ANA,X,11222333000181, 12.30 ", 1, "RENDIMENT", "12.3"},
  };
  for (const Case& c : cases) {
    StatementFile f = read_statement_file(c.bytes);
    ASSERT_TRUE(f.problems.empty()) << c.what << ": " << f.problems.front();
    ASSERT_EQ(f.statements.size(), c.statements) << c.what;
    // find gives null for a field that was never set, which the next assertion reports as a
    // failure instead of letting the comparison dereference it.
    const core::Value* v = f.statements[0].find(c.field);
    ASSERT_NE(v, nullptr) << c.what;
    if (core::is_number(*v)) EXPECT_EQ(std::get<Decimal>(*v), *Decimal::parse(c.expected)) << c.what;
    else EXPECT_EQ(f.statements[0].text(c.field), c.expected) << c.what;
  }
}

TEST(StatementFile, BadDataIsNamedByLineAndFieldAndNothingIsKept) {
  struct Case {
    const char* what;
    std::string bad_line;
    std::string problem;  // the start of the problem (UTF-8)
  };
  // In the decimal-comma case "1,5" splits into two fields, so 4 fixed fields plus 26 values make
  // 30 against the layout's 29; each expected text is only the start of the message.
  const Case cases[] = {
      {"letters in a number", line(",12A4.00"), "Linha 2, campo RENDIMENT: \"12A4.00\" não é um número"},
      {"a decimal comma splits the amount", line(",1,5,1,1,1,1,1,1,1,1,1,1,\"\",\"\",\"\",1,1,1,1,1,1,1,1,1,1,1"),
       "Linha 2, 30 campos: o leiaute tem 29"},
      {"three decimals", line(",10.005"), "Linha 2, campo RENDIMENT: \"10.005\" tem mais de 2 casa(s)"},
      {"a negative amount", line(",-10.00"), "Linha 2, campo RENDIMENT: \"-10.00\" não é um número"},
      {"an amount too large for the field", line(",1234567890.00"), "Linha 2, campo RENDIMENT: \"1234567890.00\" não cabe"},
      {"a short line", "\"11144477735\",\"ANA\"", "Linha 2, só 2 campo(s)"},
      {"a line cut inside a text", "\"11144477735\",\"ANA", "Linha 2, campo 2: as aspas do texto não fecham"},
      {"text after the closing quote", "\"11144477735\",\"ANA\"X,\"B\",\"11222333000181\"",
       "Linha 2, campo 2: há texto depois das aspas"},
      {"a CPF with wrong check digits", "\"11144477736\",\"ANA\",\"X\",\"11222333000181\"",
       "Linha 2, campo CPF: 11144477736 não é um CPF válido"},
      {"no CPF", "\"\",\"ANA\",\"X\",\"11222333000181\"", "Linha 2, campo CPF: falta o CPF"},
      {"letters in the CPF", "\"1114447773X\",\"ANA\",\"X\",\"11222333000181\"", "Linha 2, campo CPF: \"1114447773X\""},
      {"a payer that is no CNPJ", "\"11144477735\",\"ANA\",\"X\",\"11222333000182\"",
       "Linha 2, campo CNPJFONTE: 11.222.333/0001-82 não é um CNPJ nem um CPF válido"},
      {"no payer name", "\"11144477735\",\"ANA\",\"\",\"11222333000181\"", "Linha 2, campo NOMEFONTE: falta o nome"},
      {"a Windows-1252 capital", "\"11144477735\",\"JOS\xC9\",\"X\",\"11222333000181\"",
       "Linha 2, campo NOMECONTR: o byte 0xC9 não é uma letra do código de página 850"},
      {"a control byte", "\"11144477735\",\"AN\x07\",\"X\",\"11222333000181\"", "Linha 2, campo NOMECONTR: o byte 0x07"},
      {"a text longer than its field", "\"11144477735\",\"ANA\",\"" + std::string(41, 'E') + "\",\"11222333000181\"",
       "Linha 2, campo NOMEFONTE: texto de 41 caracteres, mais que os 40"},
      {"cumulative income without its months", line(",0,0,0,0,0,0,0,0,0,0,0,0,\"\",\"\",\"\",0,0,0,10000"),
       "Linha 2, campo QTDMES: falta o número de meses do RRA"},
      {"legal costs above the cumulative income", line(",0,0,0,0,0,0,0,0,0,0,0,0,\"\",\"\",\"\",0,0,0,1000,2000,0,0,0,0,3"),
       "Linha 2, campo VALACAO: as despesas com a ação passam do rendimento do RRA"},
  };
  for (const Case& c : cases) {
    const std::string file = line(",100.00") + "\r\n" + c.bad_line + "\r\n" + line(",200.00") + "\r\n";
    StatementFile f = read_statement_file(file);
    EXPECT_TRUE(f.statements.empty()) << c.what;  // the good lines are not kept either
    // The good lines around the bad one add no problem of their own.
    ASSERT_EQ(f.problems.size(), 1u) << c.what;
    // rfind from position 0 can only match at the start, so this is a starts-with test on the
    // converted message.
    EXPECT_EQ(utf8(f.problems[0]).rfind(c.problem, 0), 0u) << c.what << ": " << utf8(f.problems[0]);
  }
}

TEST(StatementFile, EveryBadLineIsReported) {
  const std::string file = line(",1x") + "\r\n" + line(",2") + "\r\n" + "\"123\",\"ANA\",\"X\",\"11222333000181\"\r\n";
  StatementFile f = read_statement_file(file);
  // Reading goes on past a bad line, so both are collected and the good line between them adds
  // nothing.
  ASSERT_EQ(f.problems.size(), 2u);
  EXPECT_EQ(utf8(f.problems[0]).rfind("Linha 1, campo RENDIMENT", 0), 0u);
  EXPECT_EQ(utf8(f.problems[1]).rfind("Linha 3, campo CPF", 0), 0u);
}

TEST(StatementFile, AUtf8CharacterWithoutACodePage850ByteIsRefused) {
  // A valid UTF-8 character with no byte in code page 850 is refused instead of converted.
  StatementFile f = read_statement_file("\"11144477735\",\"ANA \xE2\x82\xAC\",\"X\",\"11222333000181\"\r\n");  // the euro sign
  ASSERT_EQ(f.problems.size(), 1u);
  // A substring search, not a prefix check: only the part naming the field and the code point is
  // pinned down.
  EXPECT_NE(utf8(f.problems[0]).find("campo NOMECONTR: o caractere U+20AC não existe"), std::string::npos)
      << utf8(f.problems[0]);
}

}  // namespace
}  // namespace vormel::bookkeeping
