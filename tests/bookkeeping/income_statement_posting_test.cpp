// The rows a client's statements give in his declaration: where each amount goes, what
// they replace, the limits of typed rows, and the same rows when posted twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookkeeping/income_statement_file.h"
#include "bookkeeping/income_statement_posting.h"
#include "core/cp850.h"
#include "core/date.h"

namespace vormel::bookkeeping {
namespace {

using core::Decimal;
using core::Money;
using core::Record;

// The text must parse, as the optional result is dereferenced without a check.
Money m(const char* text) { return Money::from(*Decimal::parse(text)); }

// A statement of source X (CNPJ 11.222.333/0001-81) to ANA, with these amounts.
Record statement(std::vector<std::pair<const char*, const char*>> amounts, const char* cnpj = "11.222.333/0001-81",
                 const char* source = "EMPRESA X") {
  Record st;
  // Every field of the statement layout starts at zero, so posting sees a complete record like
  // those read_statement_file gives; the three free texts start empty just after.
  for (const StatementField& f : statement_fields()) st.set_number(f.name, Decimal(0));
  st.set_text("CPF", "11144477735");
  st.set_text("NOMECONTR", "ANA");
  st.set_text("NOMEFONTE", source);
  st.set_text("CNPJFONTE", cnpj);
  for (const char* t : {"COMPLENTA", "OUTROS", "OUTROSEXC"}) st.set_text(t, "");
  for (const auto& [field, value] : amounts) {
    // A value that parses as a Decimal is stored as a number, anything else (a beneficiary's name,
    // a description of other income) as text.
    if (Decimal::parse(value)) st.set_number(field, *Decimal::parse(value));
    else st.set_text(field, value);
  }
  return st;
}

tax::DeclarationData declaration(const char* born = "10/05/1940", const char* codat = "61") {
  tax::DeclarationData d;
  d.vars.set_text("CPF", "11144477735");
  // An empty or unparsable birth date leaves a blank Date, which the age-65 cases use for "no
  // birth date".
  d.vars.set("NASCIMENTO", core::CTOD(born).value_or(core::Date()));
  d.vars.set_text("CODAT", codat);
  return d;
}

// A typed income row of the holder: "TYPED" as the source name tells kept rows from posted ones in
// shown(), the CNPJ is stored as given (bare or punctuated), and the dependant's CPF goes to I1_8
// only when one is given.
Record income_row(const char* kind, const char* cnpj, const char* amount, const char* dependant = "") {
  Record r;
  r.set_text("CPF", "11144477735");
  r.set_text("I1_1", kind);
  r.set_text("I1_2", "TYPED");
  r.set_text("I1_3", cnpj);
  r.set_money("I1_4", m(amount));
  if (*dependant) r.set_text("I1_8", dependant);
  return r;
}

// The posting applied to the data as the transfer applies it to the working copies.
tax::DeclarationData applied(tax::DeclarationData d, const StatementPosting& p) {
  // The indices in replaced_income and payment_amounts refer to the rows as they were before
  // posting, so kept rows are copied into a new vector; erasing in place would shift the later
  // indices.
  std::vector<Record> income;
  for (size_t i = 0; i < d.income.size(); ++i)
    if (std::find(p.replaced_income.begin(), p.replaced_income.end(), i) == p.replaced_income.end())
      income.push_back(d.income[i]);
  // Posted rows go after the kept ones, the order the replacement test expects.
  income.insert(income.end(), p.income.begin(), p.income.end());
  d.income = income;
  // Amounts are set on the existing payment rows before the new rows are appended, so each index
  // still names an original row.
  for (const auto& pa : p.payment_amounts) d.payments[pa.row].set_money("I6_4", pa.amount);
  d.payments.insert(d.payments.end(), p.payments.begin(), p.payments.end());
  return d;
}

// A row as the fields that matter to these tests: "J EMPRESA X 11.222.333/0001-81 I1_4=... ".
std::string shown(const Record& r) {
  // Zero amounts and empty texts are left out, so an expected string lists only what a case sets;
  // an empty I1_3 leaves two spaces, as in "F TYPED  I1_4=100.00".
  std::string out = r.text("I1_1") + " " + r.text("I1_2") + " " + r.text("I1_3");
  for (const char* f : {"I1_4", "I1_5", "I1_6", "I1_7", "I1_9", "I1_12", "I1_15", "I1_16", "I1_17", "I1_18", "I1_20",
                        "I1_21", "I1_30", "I1_34", "I1_39"})
    if (!r.money(f).is_zero()) out += std::string(" ") + f + "=" + r.number(f).to_string(f == std::string("I1_21") ? 1 : 2);
  for (const char* f : {"I1_35", "I1_11", "I1_36", "TIPOCR"})
    if (!r.text(f).empty()) out += std::string(" ") + f + "=" + r.text(f);
  return out;
}
std::vector<std::string> shown(const std::vector<Record>& rows) {
  std::vector<std::string> out;
  for (const Record& r : rows) out.push_back(shown(r));
  return out;
}

TEST(StatementPosting, EachAmountGoesToItsColumnAndRow) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> amounts;
    std::vector<std::string> rows;
  };
  const std::string x = "EMPRESA X 11.222.333/0001-81";
  const Case cases[] = {
      {"the main row",
       {{"RENDIMENT", "50000"}, {"IRRETIDO", "4000"}, {"PREVOFICA", "5500"}, {"DECIMO3RO", "4200"}, {"IRRF13", "300"},
        {"LUCRODIV", "1000"}, {"SOCIO", "200"}, {"IDENIZA", "700"}},
       {"J " + x + " I1_4=50000.00 I1_5=4000.00 I1_6=5500.00 I1_7=4200.00 I1_15=1000.00 I1_16=200.00 I1_30=700.00 I1_39=300.00"}},
      {"three extras, three rows in their order",
       {{"RENDIMENT", "1000"}, {"DIARIAS", "300"}, {"VALOUTRO", "200"}, {"OUTROS", "BOLSA EST\xB5GIO"}, {"VALOUTRE", "100"},
        {"OUTROSEXC", "PLR"}},
       {"J " + x + " I1_4=1000.00 I1_9=300.00 I1_35=DIARIAS E AJUDA DE CUSTO", "J " + x + " I1_9=200.00 I1_35=BOLSA ESTAGIO",
        "J " + x + " I1_34=100.00 I1_35=PLR"}},
      {"only other exclusive income: on the main row",
       {{"VALOUTRE", "900"}, {"OUTROSEXC", "PLR"}},
       {"J " + x + " I1_34=900.00 I1_35=PLR"}},
      {"cumulative income net of the legal costs, taxed exclusively in December; no empty main row",
       {{"VALRENRRA", "10000"}, {"VALACAO", "1000"}, {"VALIRFRRA", "300"}, {"QTDMES", "3"}},
       // 9,000.00 / 3 = 3,000.00 a month, December's table: 3,000.00 x 15% - 354.80 = 95.20; x 3 = 285.60
       {"A " + x + " I1_4=9000.00 I1_5=300.00 I1_20=285.60 I1_21=3.0 I1_11=S I1_36=12 TIPOCR=N"}},
      {"a serious-illness pension alone stays on the main row, with the cumulative one",
       {{"PENSAOREC", "30000"}, {"DECIMO3RO", "2500"}, {"VALMOLRRA", "1000"}},
       {"J " + x + " I1_7=2500.00 I1_18=31000.00"}},
      {"beside taxable income it takes a row of its own",
       {{"RENDIMENT", "20000"}, {"PENSAOREC", "30000"}},
       {"J " + x + " I1_4=20000.00", "J " + x + " I1_18=30000.00"}},
  };
  for (const Case& c : cases) {
    // One statement of source X for a holder born in 1940 with CODAT "62"; a refusal would leave
    // no rows to compare, hence the assertion first.
    const StatementPosting p = post_statements({statement(c.amounts)}, declaration("10/05/1940", "62"));
    ASSERT_TRUE(p.refusal.empty()) << c.what;
    // Rows are compared in order: the main row first, then one row for each extra amount that
    // needs its own.
    EXPECT_EQ(shown(p.income), c.rows) << c.what;
  }
}

TEST(StatementPosting, TheAge65PortionGoesThroughTheLimitOfTypedRows) {
  struct Case {
    const char* what;
    const char* born;
    const char* codat;
    const char* portion;
    std::string row;
    std::string note;  // a note the operator is shown (UTF-8)
  };
  const std::string x = "J EMPRESA X 11.222.333/0001-81";
  // Above the limit, 30,000.00 - 24,403.11 = 5,596.89 is added to the 1,000.00 taxable; turning 65
  // in March leaves 25,000.00 - 20,827.57 = 4,172.43, so I1_4 is 5,172.43; with no birth date
  // 10,000.00 - 1,903.98 = 8,096.02 plus 1,000.00 gives 9,096.02.
  const Case cases[] = {
      {"within the limit", "10/05/1940", "61", "20000", x + " I1_4=1000.00 I1_7=4000.00 I1_17=20000.00", ""},
      {"above it: the excess is taxable", "10/05/1940", "61", "30000", x + " I1_4=6596.89 I1_7=4000.00 I1_17=24403.11",
       "de R$ 5.596,89 deve ser somado ao rendimento tributável"},
      // Turned 65 in March 1950: March to December and the thirteenth, 1,787.77 + 10 x 1,903.98.
      {"turned 65 during the year", "15/03/1950", "61", "25000", x + " I1_4=5172.43 I1_7=4000.00 I1_17=20827.57",
       "fez 65 anos no mês 3"},
      // Nothing proven exempt: the thirteenth's portion (1,903.98) to the thirteenth
      // (4,000.00 + 1,903.98), the rest taxable.
      {"no birth date", "", "61", "10000", x + " I1_4=9096.02 I1_7=5903.98", "tem menos de 65 anos"},
      // 65 only on 01/01/2016: the source's portions of December and of the thirteenth
      // (2 x 1,903.98) are not exempt; December's is taxable in the annual base, the
      // thirteenth's stays with the thirteenth salary (4,000.00 + 1,903.98), taxed
      // exclusively.
      {"65 only in January of the next year", "01/01/1951", "61", "3807.96",
       x + " I1_4=2903.98 I1_7=5903.98", "foram lançados no 13º salário"},
      {"another nature of occupation is told", "10/05/1940", "11", "1000", x + " I1_4=1000.00 I1_7=4000.00 I1_17=1000.00",
       "aposentados, reformados ou pensionistas"},
  };
  for (const Case& c : cases) {
    // Every case posts the same statement: 1,000.00 taxable, 4,000.00 thirteenth salary and the
    // portion under test; the exempt part goes to I1_17, the rest to I1_4 or to the thirteenth in
    // I1_7.
    const StatementPosting p =
        post_statements({statement({{"RENDIMENT", "1000"}, {"DECIMO3RO", "4000"}, {"ISENTOAPO", c.portion}})},
                        declaration(c.born, c.codat));
    // None of these statements has an extra amount, so the main row is the only one.
    ASSERT_EQ(p.income.size(), 1u) << c.what;
    EXPECT_EQ(shown(p.income[0]), c.row) << c.what;
    std::string notes;
    for (const auto& n : p.notes) notes += core::cp850::to_utf8(n) + "\n";
    // An empty expected note means no note may be given; otherwise it is searched as a substring
    // of the joined, converted notes.
    if (*c.note.c_str()) EXPECT_NE(notes.find(c.note), std::string::npos) << c.what << ":\n" << notes;
    else EXPECT_TRUE(notes.empty()) << c.what << ":\n" << notes;
    EXPECT_EQ(notes.find("Deseja"), std::string::npos) << "no question is left in the notes";
  }
}

TEST(StatementPosting, AStatementReplacesItsSourceOnlyAndTwiceGivesTheSameRows) {
  tax::DeclarationData d = declaration();
  d.income = {income_row("J", "11222333000181", "900"),     // source X typed bare: replaced
              income_row("J", "45.997.418/0001-53", "500"),  // another source: kept
              income_row("D", "11.222.333/0001-81", "300", "39053344705"),  // a dependant's: kept
              income_row("A", "11.222.333/0001-81", "800"),  // the holder's RRA of X: replaced
              income_row("F", "", "100")};                   // carnê-leão: kept
  // I1_11 = S, which the posted cumulative rows also carry, makes row 3 the holder's cumulative
  // row of X.
  d.income[3].set_text("I1_11", "S");
  const std::vector<Record> statements = {statement({{"RENDIMENT", "50000"}}),
                                          statement({{"RENDIMENT", "7000"}}, "60.746.948/0001-12", "BANCO Y")};
  const StatementPosting first = post_statements(statements, d);
  // Source X is matched whether its CNPJ is typed bare or punctuated; X's row with a dependant's
  // CPF is kept, and so are the other source and the carnê-leão row, which has no source.
  EXPECT_EQ(first.replaced_income, (std::vector<size_t>{0, 3}));
  const tax::DeclarationData once = applied(d, first);
  // Kept rows keep their order, followed by the posted rows of X and Y in statement order.
  EXPECT_EQ(shown(once.income),
            (std::vector<std::string>{"J TYPED 45.997.418/0001-53 I1_4=500.00", "D TYPED 11.222.333/0001-81 I1_4=300.00",
                                      "F TYPED  I1_4=100.00", "J EMPRESA X 11.222.333/0001-81 I1_4=50000.00",
                                      "J BANCO Y 60.746.948/0001-12 I1_4=7000.00"}));
  // The rows posted the first time carry the sources' CNPJs, so a second posting replaces them
  // instead of adding to them.
  const tax::DeclarationData twice = applied(once, post_statements(statements, once));
  EXPECT_EQ(shown(twice.income), shown(once.income));
}

TEST(StatementPosting, AlimonyAndPrivatePensionGoToTheBeneficiarysRow) {
  tax::DeclarationData d = declaration();
  Record maria;
  maria.set_text("CPF", "11144477735");
  maria.set_text("I6_1", "MARIA");
  maria.set_number("I6_3", Decimal(30));
  maria.set_money("I6_4", m("999"));
  Record other;
  other.set_text("I6_1", "JOSE");
  other.set_number("I6_3", Decimal(30));
  other.set_money("I6_4", m("111"));
  // The other beneficiary is row 0 and the client's beneficiary row 1, which the expected row
  // index below relies on.
  d.payments = {other, maria};
  const std::vector<Record> statements = {
      statement({{"PENSAOPAG", "1200"}, {"COMPLENTA", "Maria"}, {"PREVPRIVA", "600"}}),
      statement({{"PENSAOPAG", "300"}, {"COMPLENTA", "MARIA"}}, "60.746.948/0001-12", "BANCO Y")};
  const StatementPosting p = post_statements(statements, d);
  // MARIA's row takes both sources' alimony in place of what it held; JOSE's stays.
  ASSERT_EQ(p.payment_amounts.size(), 1u);
  EXPECT_EQ(p.payment_amounts[0].row, 1u);
  // 1,200.00 + 300.00 = 1,500.00 takes the place of the 999.00 the row held rather than being
  // added to it.
  EXPECT_EQ(p.payment_amounts[0].amount, m("1500"));
  ASSERT_EQ(p.payments.size(), 1u);
  // The private pension gets a new payment row with I6_3 = 38 and the name as the first statement
  // wrote it.
  EXPECT_EQ(p.payments[0].integer("I6_3"), 38);
  EXPECT_EQ(p.payments[0].money("I6_4"), m("600"));
  EXPECT_EQ(p.payments[0].text("I6_1"), "Maria");
  // Again: the same amounts, nothing added.
  const tax::DeclarationData once = applied(d, p);
  const StatementPosting again = post_statements(statements, once);
  // Posting again finds the pension row the first run added, so no new row is made.
  EXPECT_TRUE(again.payments.empty());
  // Three rows: the two there before and the pension row; row 1 still holds 1,500.00, not
  // 3,000.00.
  EXPECT_EQ(applied(once, again).payments.size(), 3u);
  EXPECT_EQ(applied(once, again).payments[1].money("I6_4"), m("1500"));
}

TEST(StatementPosting, AStatementThatCannotBePostedPostsNothing) {
  const StatementPosting p = post_statements(
      {statement({{"RENDIMENT", "1000"}}), statement({{"RENDIMENT", "5"}}, "11.222.333/0001-82", "BAD")}, declaration());
  EXPECT_NE(p.refusal.find("CNPJFONTE"), std::string::npos) << p.refusal;
  EXPECT_TRUE(p.income.empty());
  EXPECT_TRUE(p.replaced_income.empty());
}

}  // namespace
}  // namespace vormel::bookkeeping
