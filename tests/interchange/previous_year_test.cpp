// Last year's client turned into this year's rows: what is carried (structure, closing
// values as opening values, instalments still to receive, carried losses) and what is
// left behind (amounts, old dependants, assets sold, debts paid off).
#include <gtest/gtest.h>

#include <deque>

#include "core/cp850_literal.h"
#include "interchange/dependant_age.h"
#include "interchange/previous_year.h"

namespace vormel::interchange {
namespace {

using core::Date;
using core::Decimal;
using core::Record;
using namespace core::literals;

// Dereferences the parsed value without a check, so it is only given amounts written out in the
// test.
Decimal money(const char* text) { return *Decimal::parse(text); }
Date date(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// Answers the questions in order and keeps them.
struct ScriptedQuestions : ImportQuestions {
  // Answers are taken from the front, one per yes_no call, so their order must follow the order in
  // which the conversion asks.
  std::deque<bool> answers;
  // asked keeps every question put, whether or not it was answered, and told keeps each notice, so
  // tests can count and read them afterwards.
  std::vector<std::vector<std::string>> asked, told;
  bool yes_no(const std::vector<std::string>& lines) override {
    asked.push_back(lines);
    // Once the script runs out, every further question gets "no", so a test with no answers still
    // records how many questions were put.
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void notice(const std::vector<std::string>& lines) override { told.push_back(lines); }
};

// Sets the pairs on an empty record in the order given.
Record row(std::initializer_list<std::pair<const char*, core::Value>> fields) {
  Record r;
  for (const auto& [name, value] : fields) r.set(name, value);
  return r;
}

// One register row in table 9 and one annual row in table 1, both with the same CPF; the other
// tests add their own tables to this pair or change its fields.
ClientTables client() {
  ClientTables t;
  t.add(9).push_back(row({{"CPF", std::string("11144477735")},
                          {"NOMECONTR", std::string("ANA")},
                          {"RECIBOATU", std::string("123456789091")},
                          {"IMPPGRE", money("-350.25")},
                          {"ESTATUS", Decimal(7)},
                          {"TEM_USO", Decimal(300)}}));
  t.add(1).push_back(row({{"CPF", std::string("11144477735")}, {"INDALERTA", Decimal(5)}}));
  return t;
}

TEST(PreviousYear, TheRegisterStartsTheYearAfresh) {
  ScriptedQuestions q;
  // The empty braces leave the choices at their defaults. The result is tested for truth and then
  // dereferenced, so a refused conversion gives an empty result.
  auto out = CONV_ZORNIR(client(), {}, q);
  ASSERT_TRUE(out);
  const Record& reg = out->first(9);
  EXPECT_EQ(reg.text("NOMECONTR"), "ANA");
  // The receipt moves over: the old RECIBOATU becomes RECIBOANT and the new RECIBOATU is blank.
  EXPECT_EQ(reg.text("RECIBOANT"), "123456789091");  // last year's receipt
  EXPECT_EQ(reg.text("RECIBOATU"), "");
  // ESTATUS 7 and TEM_USO 300 both go back to starting values, 1 and 0.
  EXPECT_EQ(reg.integer("ESTATUS"), 1);
  EXPECT_EQ(reg.integer("TEM_USO"), 0);
  EXPECT_EQ(reg.text("NOVO"), "S");
  // Last year's refund is exempt income of this year; a tax paid would be IMPOANTER.
  EXPECT_EQ(out->first(1).number("I3_23"), money("350.25"));
  // The sign of IMPPGRE picks the field. -350.25 lands as +350.25 in I3_23 and leaves IMPOANTER at
  // zero; the positive case below does the reverse.
  EXPECT_TRUE(out->first(1).number("IMPOANTER").is_zero());
  // SO_REC comes out set although the input row lacks it, and INDALERTA 5 is carried as it was.
  EXPECT_TRUE(out->first(1).logical("SO_REC"));
  EXPECT_EQ(out->first(1).integer("INDALERTA"), 5);

  ClientTables paid = client();
  // The same client with a positive IMPPGRE of 99.10, which must reach IMPOANTER unchanged.
  paid.rows[9][0].set("IMPPGRE", money("99.10"));
  // q is reused here; it holds no answers and no question is expected.
  auto out2 = CONV_ZORNIR(paid, {}, q);
  EXPECT_EQ(out2->first(1).number("IMPOANTER"), money("99.10"));
  EXPECT_TRUE(out2->first(1).number("I3_23").is_zero());
}

TEST(PreviousYear, FinalEstateAndDepartureAreConvertedOnlyAsRectifications) {
  // Each of the two flags is tried alone on the annual row, and SCOPED_TRACE names the one that
  // fails.
  for (const char* field : {"DECFINAL", "DECSAIDA"}) {
    SCOPED_TRACE(field);
    ClientTables t = client();
    t.rows[1][0].set(field, std::string("S"));
    ScriptedQuestions no;
    no.answers = {false};
    // A "no" to the single question refuses the conversion and gives an empty result.
    EXPECT_FALSE(CONV_ZORNIR(t, {}, no));
    ASSERT_EQ(no.asked.size(), 1u);
    // Index 1 is the second line of the question.
    EXPECT_EQ(no.asked[0][1], "Deseja converte-la para uma retificacao?");
    ScriptedQuestions yes;
    yes.answers = {true};
    // Answering yes lets the same input convert.
    EXPECT_TRUE(CONV_ZORNIR(t, {}, yes));
  }
}

TEST(PreviousYear, AssetsOpenWithLastYearsClosingValue) {
  ClientTables t = client();
  // add returns a reference, and the rows pushed through it are expected to land in table 4 of t.
  Rows& assets = t.add(4);
  // A car, one row; a flat whose description runs over two rows (the values on the
  // second); a share sold last year; a row without values on its own.
  assets.push_back(row({{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("CARRO")},
                        {"I7_3", money("40000.00")}, {"I7_4", money("100000.00")}, {"I7_5", Decimal(21)}}));
  // A row with I7_1 of 0 continues the row before it. The flat's text gains " NUMERO 10", and its
  // values come from the continuation, so it opens at 250000.00.
  assets.push_back(row({{"I7_0", Decimal(20)}, {"I7_1", Decimal(2)}, {"I7_2", std::string("APARTAMENTO NA RUA A")},
                        {"I7_5", Decimal(11)}, {"ENDEIMO", std::string("RUA A")}}));
  assets.push_back(row({{"I7_0", Decimal(30)}, {"I7_1", Decimal(0)}, {"I7_2", std::string("NUMERO 10")},
                        {"I7_3", money("250000.00")}, {"I7_4", money("250000.00")}}));
  assets.push_back(row({{"I7_0", Decimal(40)}, {"I7_1", Decimal(3)}, {"I7_2", std::string("ACOES VENDIDAS")},
                        {"I7_3", money("5000.00")}, {"I7_4", Decimal(0)}}));
  // A numbered row with no values at all. With the sold shares above, one of these two value-less
  // rows is kept only when the choice passed below is true, giving four rows instead of three.
  assets.push_back(row({{"I7_0", Decimal(50)}, {"I7_1", Decimal(4)}, {"I7_2", std::string("SEM VALOR")}}));
  // A house with its values on its first row and its description running on below them.
  assets.push_back(row({{"I7_0", Decimal(60)}, {"I7_1", Decimal(5)}, {"I7_2", std::string("CASA NA PRAIA")},
                        {"I7_3", money("80000.00")}, {"I7_4", money("90000.00")}, {"I7_5", Decimal(12)}}));
  // Here the values sit on the first row, so the house opens at its own closing 90000.00 and only
  // takes the text of the continuation.
  assets.push_back(row({{"I7_0", Decimal(70)}, {"I7_1", Decimal(0)}, {"I7_2", std::string("LOTE 7 QUADRA 2")}}));

  for (bool carry : {false, true}) {
    SCOPED_TRACE(carry);
    ScriptedQuestions q;
    // PreviousYearChoices is built from carry alone.
    auto out = CONV_ZORNIR(t, PreviousYearChoices{carry}, q);
    ASSERT_TRUE(out);
    const Rows& a = out->of(4);
    // Without carry the rows are car, flat and house. With carry the extra value-less row sits
    // third, so the house moves from index 2 to index 3.
    ASSERT_EQ(a.size(), carry ? 4u : 3u);
    EXPECT_EQ(a[0].text("I7_2"), "CARRO");
    const Record& house = a[carry ? 3 : 2];
    EXPECT_EQ(house.text("I7_2"), "CASA NA PRAIA LOTE 7 QUADRA 2");
    EXPECT_EQ(house.number("I7_3"), money("90000.00"));
    // Last year's closing I7_4 of 100000.00 fills the opening I7_3, the closing I7_4 and I7_9; the
    // old opening of 40000.00 is dropped.
    for (const char* f : {"I7_3", "I7_4", "I7_9"}) EXPECT_EQ(a[0].number(f), money("100000.00")) << f;
    EXPECT_EQ(a[1].text("I7_2"), "APARTAMENTO NA RUA A NUMERO 10");
    EXPECT_EQ(a[1].integer("I7_5"), 11);
    EXPECT_EQ(a[1].text("ENDEIMO"), "RUA A");
    EXPECT_EQ(a[1].number("I7_3"), money("250000.00"));
    // Merging and dropping renumber the rows that remain. I7_1 runs 1, 2, 3 and so on, and I7_0 is
    // ten times that, so the house is item 3 with I7_0 30 without carry, and item 4 with 40 with
    // it.
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].integer("I7_1"), int(i) + 1);
      EXPECT_EQ(a[i].integer("I7_0"), int(i + 1) * 10);
    }
    if (carry) {
      // The carried value-less row opens at zero.
      EXPECT_TRUE(a[2].number("I7_3").is_zero());
    }
  }
}

TEST(PreviousYear, DebtsStillOpenAreCarried) {
  ClientTables t = client();
  // add(5) is called three times and must reach the same table, because all three rows are checked
  // afterwards as one list.
  t.add(5).push_back(row({{"I8_0", Decimal(10)}, {"I8_1", Decimal(1)}, {"I8_2", std::string("EMPRESTIMO")},
                          {"I8_3", money("9000.00")}, {"I8_4", money("6000.00")}, {"I8_7", money("3000.00")}}));
  t.add(5).push_back(row({{"I8_0", Decimal(20)}, {"I8_1", Decimal(0)}, {"I8_2", std::string("NO BANCO X")}}));
  // PAGA closes at zero, so it is left behind.
  t.add(5).push_back(row({{"I8_0", Decimal(30)}, {"I8_1", Decimal(2)}, {"I8_2", std::string("PAGA")},
                          {"I8_3", money("500.00")}, {"I8_4", Decimal(0)}}));
  ScriptedQuestions q;
  // No answers are scripted, because the debts raise no question.
  auto out = CONV_ZORNIR(t, {}, q);
  // The loan's description runs on a second row, which travels with it.
  ASSERT_EQ(out->of(5).size(), 2u);
  // Unlike an asset continuation, this row stays a row of its own, with I8_1 still 0.
  EXPECT_EQ(out->of(5)[1].text("I8_2"), "NO BANCO X");
  EXPECT_EQ(out->of(5)[1].integer("I8_1"), 0);
  const Record& d = out->of(5)[0];
  // The loan's closing 6000.00 becomes I8_3, I8_4 and I8_6. The old opening of 9000.00 is
  // discarded and the 3000.00 in I8_7 is cleared.
  for (const char* f : {"I8_3", "I8_4", "I8_6"}) EXPECT_EQ(d.number(f), money("6000.00")) << f;
  EXPECT_TRUE(d.number("I8_7").is_zero());
}

TEST(PreviousYear, DependantsPassTheAgeCheckAndPaymentsFollowTheirNumbers) {
  ClientTables t = client();
  // Both dependants have code 21. By the cut-offs tested at the end of this file, only the one
  // with the earlier birth date gets Ask, hence a single question.
  Rows& persons = t.add(3);
  persons.push_back(row({{"NOMEDEPEN", std::string("FILHO VELHO")}, {"CODIDEPEN", Decimal(21)},
                         {"DATADEPEN", date(1992, 5, 1)}, {"NRODEPEN", Decimal(1)}}));
  persons.push_back(row({{"NOMEDEPEN", std::string("FILHA")}, {"CODIDEPEN", Decimal(21)},
                         {"DATADEPEN", date(2001, 5, 1)}, {"NRODEPEN", Decimal(2)}}));
  Rows& paid = t.add(6);
  // I6_6 points at a dependant by its NRODEPEN.
  paid.push_back(row({{"I6_1", std::string("ESCOLA")}, {"I6_3", Decimal(1)}, {"I6_6", Decimal(2)}, {"I6_4", money("900.00")}}));
  paid.push_back(row({{"I6_1", std::string("FACULDADE")}, {"I6_3", Decimal(1)}, {"I6_6", Decimal(1)}}));
  paid.push_back(row({{"I6_1", std::string("MEDICO")}, {"I6_3", Decimal(10)}, {"I6_6", Decimal(0)}}));
  paid.push_back(row({{"I6_1", std::string("FUNDO")}, {"I6_3", Decimal(39)}}));

  ScriptedQuestions q;
  q.answers = {true};  // "Retira-o da relação?" Sim
  auto out = CONV_ZORNIR(t, {}, q);
  ASSERT_EQ(q.asked.size(), 1u);
  // The first line of the question has two blanks after the colon, before the name.
  EXPECT_EQ(q.asked[0][0], "Dependente:  FILHO VELHO");
  ASSERT_EQ(out->of(3).size(), 1u);
  EXPECT_EQ(out->of(3)[0].text("NOMEDEPEN"), "FILHA");
  // FILHA's number 2 becomes 1 once number 1 has been removed.
  EXPECT_EQ(out->of(3)[0].integer("NRODEPEN"), 1);
  const Rows& p = out->of(6);
  ASSERT_EQ(p.size(), 2u);  // the removed son's payment and code 39 stay behind
  EXPECT_EQ(p[0].text("I6_1"), "ESCOLA");
  // ESCOLA pointed at number 2, so it follows FILHA to 1. Its 900.00 is cleared like the other
  // amounts.
  EXPECT_EQ(p[0].integer("I6_6"), 1);
  EXPECT_TRUE(p[0].number("I6_4").is_zero());
  // MEDICO, with I6_6 of 0, is kept. FACULDADE went with its dependant, and FUNDO, code 39, is
  // dropped although it points at no one.
  EXPECT_EQ(p[1].text("I6_1"), "MEDICO");
}

TEST(PreviousYear, IncomeSourcesKeepAMarkWhereTheyPaid) {
  ClientTables t = client();
  t.add(2).push_back(row({{"I1_1", std::string("J")}, {"I1_2", std::string("EMPRESA")}, {"I1_4", money("50000.00")},
                          {"I1_5", money("3000.00")}, {"I1_11", std::string("S")}}));
  t.add(2).push_back(row({{"I1_1", std::string("R")}, {"I1_2", std::string("RESUMO")}}));
  t.add(2).push_back(row({{"I1_1", std::string("A")}, {"I1_2", std::string("ACUMULADO")}}));
  ScriptedQuestions q;
  auto out = CONV_ZORNIR(t, {}, q);
  // Only the J source survives; the R and A rows are dropped.
  ASSERT_EQ(out->of(2).size(), 1u);
  // The kept source has 0.01 in I1_4 instead of its 50000.00. I1_5 is cleared and the I1_11 flag
  // is kept.
  EXPECT_EQ(out->of(2)[0].number("I1_4"), money("0.01"));
  EXPECT_TRUE(out->of(2)[0].number("I1_5").is_zero());
  EXPECT_EQ(out->of(2)[0].text("I1_11"), "S");
}

TEST(PreviousYear, LossesAndInstalmentsCarryIntoTheNewYear) {
  ClientTables t = client();
  Rows& g = t.add(7);
  // Builds one line of a type-4 sheet: the line number, the kind in DAY_TRADE, and a December
  // amount in REC_MES12.
  auto sheet = [](int line, const char* kind, const char* december) {
    return row({{"TIPO_BEM", Decimal(4)}, {"RVAR_NRO", Decimal(line)}, {"DAY_TRADE", std::string(kind)},
                {"REC_MES12", *Decimal::parse(december)}});
  };
  g.push_back(sheet(17, "1", "-1500.00"));  // common loss: January carried loss
  g.push_back(sheet(23, "2", "40.00"));     // day-trade tax withheld to offset
  g.push_back(sheet(17, "2", "0"));         // nothing to carry
  // A flat sold in instalments: 100000.00, 30000.00 received last year.
  Record flat = row({{"TIPO_BEM", Decimal(1)}, {"VEN_PRAZO", std::string("S")}, {"VAL_ALI", money("100000.00")},
                     {"ESPC_BEM", std::string("APTO")}, {"DATA_ALI", date(2014, 6, 10)}, {"PER_TRI", money("30")}});
  // Only 30000.00 has arrived, so 70000.00 is still due.
  flat.set("REC_MES06", money("30000.00"));
  g.push_back(flat);
  // Already fully received: the 500.00 difference equals the 500.00 of January, so nothing is
  // carried for it.
  Record paid_off = row({{"TIPO_BEM", Decimal(2)}, {"VENDAANT", std::string("S")}, {"VAL_DIFE", money("500.00")}});
  paid_off.set("REC_MES01", money("500.00"));
  g.push_back(paid_off);

  ScriptedQuestions q;
  auto out = CONV_ZORNIR(t, {}, q);
  ASSERT_TRUE(out);
  std::vector<const Record*> losses, gains;
  // Splits the output by TIPO_BEM and keeps its order, so losses[0] is the first sheet line
  // carried.
  for (const Record& r : out->of(7)) (r.integer("TIPO_BEM") == 4 ? losses : gains).push_back(&r);
  ASSERT_EQ(losses.size(), 2u);
  EXPECT_EQ(losses[0]->integer("RVAR_NRO"), 15);
  EXPECT_EQ(losses[0]->text("DAY_TRADE"), "1");
  EXPECT_EQ(losses[0]->number("REC_MES01"), money("-1500.00"));
  EXPECT_EQ(losses[1]->integer("RVAR_NRO"), 22);
  EXPECT_EQ(losses[1]->number("REC_MES01"), money("40.00"));
  ASSERT_EQ(gains.size(), 1u);
  EXPECT_EQ(gains[0]->text("VENDAANT"), "S");
  // The sale value of 100000.00 is recorded as VAL_ANTE. VAL_DIFE is what remains due: 100000.00 -
  // 30000.00 = 70000.00.
  EXPECT_EQ(gains[0]->number("VAL_ANTE"), money("100000.00"));
  EXPECT_EQ(gains[0]->number("VAL_DIFE"), money("70000.00"));
  // Numbered from 1 among the gains carried.
  EXPECT_EQ(gains[0]->integer("BEM_NRO"), 1);
  // The property's sale date is the last move of the register; a note says what is due.
  EXPECT_EQ(out->first(9).date("ULTIMOV"), date(2014, 6, 10));
  ASSERT_EQ(out->of(11).size(), 1u);
  // The note prints the 70000.00 still due with dots between thousands and a comma before the
  // cents.
  EXPECT_EQ(out->of(11)[0].text("OBSERV"), "Existe ganho de capital a receber R$ 70.000,00");
}

TEST(PreviousYear, TheRuralAnnexOpensWithLastYearsClosingStock) {
  ClientTables t = client();
  // The register row is marked with TEMRURAL "S".
  t.rows[9][0].set("TEMRURAL", std::string("S"));
  Record result = row({{"ATV_BRASIL", std::string("S")}, {"I5_08", money("1200.00")}, {"I5_09", money("300.00")}});
  // Bovines: 100 at the start, 20 bought, 30 born, 5 lost, 40 sold: 105 at the end.
  const char* kinds[] = {"I7_1B", "I7_2B", "I7_3B", "I7_4B", "I7_5B"};
  // The counts follow the order of kinds: start, bought, born, lost, sold. 100 + 20 + 30 - 5 - 40
  // = 105 becomes the new starting count I7_1B.
  const int count[] = {100, 20, 30, 5, 40};
  for (int i = 0; i < 5; ++i) result.set(kinds[i], Decimal(count[i]));
  t.add(15).push_back(result);
  // TRATOR is kept with its value I8R_2 cleared. VENDIDO, which has I8R_4 set to 1, is left out.
  t.add(17).push_back(row({{"ATV_BRASIL", std::string("S")}, {"I8R_1", std::string("TRATOR")}, {"I8R_2", money("80000.00")}}));
  t.add(17).push_back(row({{"ATV_BRASIL", std::string("S")}, {"I8R_1", std::string("VENDIDO")}, {"I8R_4", Decimal(1)}}));
  // FINANCIAMENTO's I9R_3 of 7000.00 becomes its new I9R_2. QUITADO has no I9R_3 and is dropped.
  t.add(18).push_back(row({{"ATV_BRASIL", std::string("S")}, {"I9R_1", std::string("FINANCIAMENTO")},
                           {"I9R_2", money("9000.00")}, {"I9R_3", money("7000.00")}}));
  t.add(18).push_back(row({{"ATV_BRASIL", std::string("S")}, {"I9R_1", std::string("QUITADO")}, {"I9R_2", money("100.00")}}));
  ScriptedQuestions q;
  auto out = CONV_ZORNIR(t, {}, q);
  ASSERT_EQ(out->of(15).size(), 1u);
  const Record& r = out->of(15)[0];
  EXPECT_EQ(r.number("I7_1B"), Decimal(105));
  // I5_08 of 1200.00 lands in I4R_04, and I5_09 of 300.00 lands in I5_10.
  EXPECT_EQ(r.number("I4R_04"), money("1200.00"));
  EXPECT_EQ(r.number("I5_10"), money("300.00"));
  ASSERT_EQ(out->of(17).size(), 1u);
  EXPECT_TRUE(out->of(17)[0].number("I8R_2").is_zero());
  ASSERT_EQ(out->of(18).size(), 1u);
  EXPECT_EQ(out->of(18)[0].number("I9R_2"), money("7000.00"));
}

TEST(PreviousYear, TheCashBookProgramsClientKeepsItsAmounts) {
  ClientTables t = client();
  // UF "EX" must come out as ESTATUS 4 and EXTERIOR "S".
  t.rows[9][0].set("UF", std::string("EX"));
  // Its exempt line 6 is this program's 11, line 12 is 24; line 1 stays.
  t.rows[1][0].set("I3_01", money("10.00"));
  t.rows[1][0].set("I3_06", money("60.00"));
  t.rows[1][0].set("I3_12", money("120.00"));
  // One monthly summary row in table 12. The annual CAL_AUTO of 2 is expected to come from it, and
  // the row itself passes through.
  t.add(12).push_back(row({{"CPFDEPEN", std::string("")}}));
  Record alimony = row({{"I6_1", std::string("PENSAO RECEBIDA")}, {"I6_3", Decimal(69)}});
  // The monthly amounts, 700.00 in I6_401 and 300.00 in I6_412, add up to 1000.00. That sum goes
  // both to I13_31 and to a new income row of type "M", and the payment row itself is not kept.
  alimony.set("I6_401", money("700.00"));
  alimony.set("I6_412", money("300.00"));
  t.add(6).push_back(alimony);
  Record doctor = row({{"I6_1", std::string("MEDICO")}, {"I6_3", Decimal(10)}});
  // The monthly 250.00 in I6_403 becomes the doctor's single amount I6_4.
  doctor.set("I6_403", money("250.00"));
  t.add(6).push_back(doctor);

  ScriptedQuestions q;
  // The extra argument 2 is what sets this client apart from the earlier calls, which leave it
  // out.
  auto out = CONV_ZORNIR(t, {}, q, 2);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->first(9).integer("ESTATUS"), 4);
  EXPECT_EQ(out->first(9).text("EXTERIOR"), "S");
  const Record& annual = out->first(1);
  // I3_01 stays where it is. I3_06 moves to I3_11 and I3_12 moves to I3_24, which leaves I3_06
  // empty.
  EXPECT_EQ(annual.number("I3_01"), money("10.00"));
  EXPECT_EQ(annual.number("I3_11"), money("60.00"));
  EXPECT_EQ(annual.number("I3_24"), money("120.00"));
  EXPECT_TRUE(annual.number("I3_06").is_zero());
  EXPECT_EQ(annual.integer("CAL_AUTO"), 2);  // from the monthly summaries
  EXPECT_EQ(annual.number("I13_31"), money("1000.00"));
  ASSERT_EQ(out->of(2).size(), 1u);  // alimony received is income of type "M"
  EXPECT_EQ(out->of(2)[0].text("I1_1"), "M");
  EXPECT_EQ(out->of(2)[0].number("I1_4"), money("1000.00"));
  ASSERT_EQ(out->of(6).size(), 1u);
  EXPECT_EQ(out->of(6)[0].number("I6_4"), money("250.00"));
  EXPECT_EQ(out->of(12).size(), 1u);
}

// Each case is a dependant code and a birth year, checked at mid-year. For codes 21, 41 and 22, a
// pair of adjacent years shows where the rule changes.
TEST(DependantAge, TheCutOffsOfBaseYear2015) {
  struct Case {
    int code, year;
    AgeRule rule;
  } cases[] = {{21, 1992, AgeRule::Ask},  {21, 1993, AgeRule::Keep}, {24, 1990, AgeRule::Ask},
               {41, 1992, AgeRule::Drop}, {41, 1993, AgeRule::Keep}, {22, 1989, AgeRule::Drop},
               {25, 1989, AgeRule::Drop}, {22, 1990, AgeRule::Keep}, {11, 1930, AgeRule::Keep},
               {99, 1950, AgeRule::Keep}};
  for (const Case& c : cases)
    EXPECT_EQ(dependant_age_rule(c.code, date(c.year, 7, 1)), c.rule) << c.code << " " << c.year;
  // An empty date never triggers the age check.
  EXPECT_EQ(dependant_age_rule(21, Date()), AgeRule::Keep);

  ScriptedQuestions q;
  // A Drop case asks nothing. It returns false and sends one notice, with the name's trailing
  // blanks trimmed and no blank after the colon.
  EXPECT_FALSE(VE_IDADE(22, date(1989, 1, 1), "JOAO   ", q));
  ASSERT_EQ(q.told.size(), 1u);
  EXPECT_EQ(q.told[0][0], "Dependente:JOAO");
  q.answers = {false};  // disabled: stays
  // An Ask case answered "no" keeps the dependant and returns true.
  EXPECT_TRUE(VE_IDADE(21, date(1992, 1, 1), "MARIA", q));
}

}  // namespace
}  // namespace vormel::interchange
