// Screen 7 and the direct donations on the real program: the hint of the better model in
// both directions, the model switched and the screen's figures with it (and the saved
// figures of the model left behind gone), the quotas within their count and beyond it,
// the simulator's four modes on worked figures, and a donation typed, saved and found
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using scenario::with_client;
using vormel::core::Decimal;
using vormel::core::trim;
using Fields = vormel::storage::WorkArea::FieldValues;

constexpr const char* kClient = "11144477735";
const std::string kOpen = "<Alt+I>11144477735<Enter><Esc>";
// Esc ends the screen in hand; the declaration is then saved and left.
const std::string kLeave = "<Alt+F><Enter><Wait 100>";
const std::string kSaveAndLeave = "<Esc>" + kLeave;

Decimal D(const char* text) { return *Decimal::parse(text); }

// Rows of the client appended to folder tables.
void add_rows(const Program& p, int table, const std::vector<Fields>& rows) {
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(table));
  for (Fields row : rows) {
    row.insert(row.begin(), {"CPF", std::string(kClient)});
    t.db.select(table);
    ASSERT_TRUE(t.db.ADD_REC(1, row));
    t.db.area(table).unlock();
  }
}

void set_model(const Program& p, const char* model) {
  scenario::FolderTables t(p);
  vormel::storage::WorkArea* c = t.client(kClient);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(t.db.REC_LOCK(5));
  c->set("USAPADRAO", std::string(model));
  c->unlock();
}

// Income 60,000.00 with 6,000.00 of social security, a dependant and 4,000.00 of school:
// complete tax 3,302.74 against 3,265.98 in the simplified model.
Program client_better_simplified(const std::string& name) {
  Program p = with_client(name);
  add_rows(p, 2, {{{"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", D("60000")}, {"I1_6", D("6000")}}});
  add_rows(p, 3, {{{"CODIDEPEN", D("21")}, {"NOMEDEPEN", std::string("BIA")}}});
  add_rows(p, 6, {{{"I6_1", std::string("ESCOLA")}, {"I6_3", D("1")}, {"I6_4", D("4000")}}});
  return p;
}

// A simplified declaration of income 60,000.00 with 20,000.00 of medical bills: the
// complete model would pay 1,801.74 instead of 3,265.98.
Program client_better_complete(const std::string& name) {
  Program p = with_client(name);
  set_model(p, "S");
  add_rows(p, 2, {{{"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", D("60000")}}});
  add_rows(p, 6, {{{"I6_1", std::string("HOSPITAL")}, {"I6_3", D("10")}, {"I6_4", D("20000")}}});
  return p;
}

// The client's row of a folder table, the fields as text.
std::vector<std::string> fields_of(const Program& p, int table, const std::vector<std::string>& names) {
  scenario::FolderTables t(p);
  std::vector<std::string> out;
  if (!t.db.ABERTURA(table)) return out;
  vormel::storage::WorkArea& a = t.db.area(table);
  for (a.go_top(); !a.eof(); a.skip()) {
    if (trim(a.text("CPF")) != kClient) continue;
    for (const std::string& n : names) {
      const vormel::core::Value v = a.get(n);
      out.push_back(vormel::core::is_number(v) ? std::get<Decimal>(v).to_string() : trim(std::get<std::string>(v)));
    }
    break;
  }
  return out;
}

// A line of screen 7 by its row in the frame (the frame starts on the screen's row 1).
std::string frame_line(const scenario::Run& r, const std::string& dump, int frame_row) {
  return r.line(dump, frame_row + 2);
}

TEST(CalculationScreen, HintsTheSimplifiedModelAndSwitchesToIt) {
  Program p = client_better_simplified("calc-to-simplified");
  auto r = run(p, kOpen + "<F7><Dump complete><Ctrl+S><Dump simplified>" + kSaveAndLeave);
  const std::string complete = r.screen("complete");
  // Base, tax due and to pay, eight quotas, and the hint on the last row.
  EXPECT_TRUE(contains(frame_line(r, "complete", 1), "48.163,42")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 7), "3.302,74")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 14), "3.561,50")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 19), "8")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 19), "412,84")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 23), "ATENÇÃO! É mais vantajoso usar o formulário simples")) << complete;
  EXPECT_TRUE(contains(complete, "Ctrl S=Muda p/simplificado")) << complete;

  const std::string simple = r.screen("simplified");
  EXPECT_TRUE(contains(simple, "Declaração Simplificada")) << simple;
  EXPECT_TRUE(contains(frame_line(r, "simplified", 9), "12.000,00")) << simple;
  EXPECT_TRUE(contains(frame_line(r, "simplified", 10), "48.000,00")) << simple;
  EXPECT_TRUE(contains(frame_line(r, "simplified", 12), "3.265,98")) << simple;
  EXPECT_TRUE(contains(frame_line(r, "simplified", 21), "408,24")) << simple;
  EXPECT_FALSE(contains(simple, "vantajoso")) << simple;
  EXPECT_FALSE(contains(simple, "Melhor")) << simple;

  EXPECT_EQ(fields_of(p, 9, {"USAPADRAO", "I13_20", "IMPPGRE", "QTD_QUOTA"}),
            (std::vector<std::string>{"S", "48000.00", "3265.98", "8"}));
  EXPECT_EQ(fields_of(p, 1, {"DESPADRAO", "I13_19", "I13_26", "I13_37"}),
            (std::vector<std::string>{"12000.00", "11836.58", "3265.98", "408.24"}));
}

TEST(CalculationScreen, HintsTheCompleteModelAndSwitchesToIt) {
  Program p = client_better_complete("calc-to-complete");
  // The switch question takes only S or N.
  auto r = run(p, kOpen + "<F7><Dump simplified>X<Enter><Dump refused><Enter><Home>S<Enter><Dump complete>" + kSaveAndLeave);
  const std::string simple = r.screen("simplified");
  EXPECT_TRUE(contains(frame_line(r, "simplified", 12), "3.265,98")) << simple;
  for (int row = 12; row <= 15; ++row) {
    static const char* notice[] = {"ATENÇAO!!", "Melhor opção", "Formulario", "Completo"};
    EXPECT_TRUE(contains(frame_line(r, "simplified", row), notice[row - 12])) << simple;
  }
  EXPECT_TRUE(contains(r.screen("refused"), "Informe com 'S'(Sim) ou 'N'(Não)")) << r.screen("refused");

  const std::string complete = r.screen("complete");
  EXPECT_TRUE(contains(frame_line(r, "complete", 15), "20.000,00")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 1), "40.000,00")) << complete;
  EXPECT_TRUE(contains(frame_line(r, "complete", 7), "1.801,74")) << complete;
  EXPECT_FALSE(contains(complete, "vantajoso")) << complete;
  // The simplified discount does not stay with the complete declaration.
  EXPECT_EQ(fields_of(p, 9, {"USAPADRAO", "I13_20", "IMPPGRE"}), (std::vector<std::string>{"N", "40000.00", "1801.74"}));
  EXPECT_EQ(fields_of(p, 1, {"DESPADRAO", "I13_14", "I13_26"}),
            (std::vector<std::string>{"0.00", "20000.00", "1801.74"}));
}

TEST(CalculationScreen, AFinalEspolioStaysComplete) {
  Program p = client_better_simplified("calc-espolio");
  add_rows(p, 1, {{{"DECFINAL", std::string("S")}, {"DECJUDI", std::string("S")},
                   {"DATAPARTI", *vormel::core::Date::from_ymd(2015, 12, 10)}}});
  auto r = run(p, kOpen + "<F7><Ctrl+S><Dump refused><Enter><Dump after>" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.screen("refused"), "A declaração final de espólio só pode ser uma completa"))
      << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("after"), "Mudar para Simples")) << r.screen("after");
  // No hint either: an espólio cannot take the simplified model.
  EXPECT_FALSE(contains(r.screen("after"), "vantajoso")) << r.screen("after");
  EXPECT_EQ(fields_of(p, 9, {"USAPADRAO"}), (std::vector<std::string>{"N"}));
}

TEST(CalculationScreen, QuotasWithinTheirCountAndTheMostBeyondIt) {
  Program p = client_better_simplified("calc-quotas");
  // From the model field: complementary tax, Lei 11.033, then the quotas; after the
  // simulator question the form starts again.
  const std::string to_quotas = "<Enter><Enter><Enter>";
  auto r = run(p, kOpen + "<F7>" + to_quotas + "3<Enter><Dump three><Enter>" + to_quotas + "9<Enter><Dump nine>" +
                      "<Enter>" + to_quotas + "2<Enter>" + kSaveAndLeave);
  // 3,302.74 in three: 1,100.91 each, the cent left over with the first.
  EXPECT_TRUE(contains(frame_line(r, "three", 19), "Em 3 Quotas")) << r.screen("three");
  EXPECT_TRUE(contains(frame_line(r, "three", 19), "1.100,91")) << r.screen("three");
  // Nine is more than the tax allows (at least 50.00 each, at most eight): eight.
  EXPECT_TRUE(contains(frame_line(r, "nine", 19), "Em 8 Quotas")) << r.screen("nine");
  EXPECT_TRUE(contains(frame_line(r, "nine", 19), "412,84")) << r.screen("nine");
  EXPECT_EQ(fields_of(p, 9, {"QTD_QUOTA"}), (std::vector<std::string>{"2"}));
  EXPECT_EQ(fields_of(p, 1, {"QTD_QUOTA", "I13_37"}), (std::vector<std::string>{"2", "1651.37"}));
}

TEST(CalculationScreen, SimulatorOfTheCompleteModel) {
  Program p = client_better_simplified("calc-simulator");
  // To the simulator question, answered S; a new deduction of 163.42 (mode 1), then the
  // income for a tax of 1,801.74 (mode 3), then a refund larger than the taxes paid.
  auto r = run(p, kOpen + "<F7><Enter><Enter><Enter><Enter>S<Enter>163,42<Enter><Dump mode1>1801,74<Enter><Dump mode3>"
                          "<Enter>-100<Enter><Dump refused><Enter><Esc><Esc><Alt+F><Enter><Wait 100>");
  // The window's rows start on the screen's row 2, its columns at 3.
  auto window_line = [&](const std::string& dump, int row) { return r.line(dump, row + 3); };
  EXPECT_TRUE(contains(r.screen("mode1"), "Simulador")) << r.screen("mode1");
  EXPECT_TRUE(contains(window_line("mode1", 5), "3.265,98")) << r.screen("mode1");
  // A base of 40,000.00 pays 1,801.74; with the deductions of 11,836.58 the income is 51,836.58.
  EXPECT_TRUE(contains(window_line("mode3", 10), "51.836,58")) << r.screen("mode3");
  EXPECT_TRUE(contains(r.screen("refused"), "O valor máximo da restituição de imposto é R$")) << r.screen("refused");
}

TEST(CalculationScreen, SimulatorOfTheSimplifiedModel) {
  Program p = with_client("calc-simplified-simulator");
  set_model(p, "S");
  add_rows(p, 2, {{{"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", D("30000")}, {"I1_5", D("500")}}});
  // Past the switch and the typed taxes (no quotas: there is a refund): a tax to pay of
  // 1,000.00 (mode 2), an income of 60,000.00 (mode 4), a refund beyond what was paid.
  auto r = run(p, kOpen + "<F7><Dump figures><Enter><Enter><Enter>1000<Enter><Dump mode2>60000<Enter><Dump mode4>"
                          "<Enter><Enter><Enter>-600<Enter><Dump refused><Enter><Esc><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(frame_line(r, "figures", 9), "6.000,00")) << r.screen("figures");
  EXPECT_TRUE(contains(frame_line(r, "figures", 12), "112,57")) << r.screen("figures");
  EXPECT_TRUE(contains(frame_line(r, "figures", 22), "387,43")) << r.screen("figures");
  // 47,485.50 less its 20% is a base of 37,988.40, whose tax 1,500.00 less the 500.00
  // withheld leaves 1,000.00.
  EXPECT_TRUE(contains(frame_line(r, "mode2", 6), "47.485,50")) << r.screen("mode2");
  // 60,000.00: tax 3,265.98 less 500.00.
  EXPECT_TRUE(contains(frame_line(r, "mode4", 3), "2.765,98")) << r.screen("mode4");
  EXPECT_TRUE(contains(r.screen("refused"), "O valor máximo de restituição de imposto é R$")) << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("refused"), "500,00")) << r.screen("refused");
}

TEST(DirectDonations, TypedSavedAndFoundAgain) {
  Program p = client_better_simplified("donations");
  {
    // The funds of one state: its own and a city's.
    scenario::FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(75));
    for (Fields row : {Fields{{"NOME", std::string("FUNDO ESTADUAL SP")}, {"UF", std::string("SP")},
                              {"CIDADE", std::string(" Estado de Sao Paulo")}, {"CNPJ", std::string("11.111.111/0001-91")}},
                       Fields{{"NOME", std::string("FUNDO MUNICIPAL")}, {"UF", std::string("SP")},
                              {"CIDADE", std::string("CAMPINAS")}, {"CNPJ", std::string("22.222.222/0001-91")}}}) {
      t.db.select(75);
      ASSERT_TRUE(t.db.ADD_REC(1, row));
      t.db.area(75).unlock();
    }
  }
  // Tax due 3,302.74: 3% is 99.08. A national donation over it is refused; 50.00 is given.
  auto r = run(p, kOpen + "<Alt+P>d<Dump choice>1<Dump national>150<Enter><Dump over><Enter><Backspace><Backspace><Backspace>50<Enter><Dump confirm>S" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.screen("choice"), "3 - Fundo Municipal")) << r.screen("choice");
  EXPECT_TRUE(contains(r.screen("national"), "99,08")) << r.screen("national");
  EXPECT_TRUE(contains(r.screen("national"), "19.091.798/0001-52")) << r.screen("national");
  EXPECT_TRUE(contains(r.screen("over"), "Valor acima do limite da doação! Confira.")) << r.screen("over");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma a doação")) << r.screen("confirm");

  // Opened again: what is left is 49.08; a state without its fund is refused, a city found
  // by the beginning of its name takes 20.00.
  auto again = run(p, kOpen + "<Alt+P>d<Dump left>3SP<Enter>CAMP<Enter><Dump city>20<Enter>S" + kSaveAndLeave);
  EXPECT_TRUE(contains(again.screen("left"), "49,08")) << again.screen("left");
  EXPECT_TRUE(contains(again.screen("city"), "CAMPINAS")) << again.screen("city");
  EXPECT_TRUE(contains(again.screen("city"), "22.222.222/0001-91")) << again.screen("city");

  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(6));
  std::vector<std::vector<std::string>> donations;
  vormel::storage::WorkArea& a = t.db.area(6);
  for (a.go_top(); !a.eof(); a.skip())
    if (trim(a.text("CPF")) == kClient && a.number("I6_3") == Decimal(39))
      donations.push_back({trim(a.text("I6_1")), trim(a.text("I6_2")), a.number("I6_4").to_string(),
                           a.number("I6_5").to_string()});
  EXPECT_EQ(donations, (std::vector<std::vector<std::string>>{{"Nacional", "19.091.798/0001-52", "50.00", "0.00"},
                                                              {"CAMPINAS - SP", "22.222.222/0001-91", "20.00", "0.00"}}));
  // Both are deducted from the tax.
  EXPECT_EQ(fields_of(p, 1, {"I13_22", "I13_26"}), (std::vector<std::string>{"70.00", "3232.74"}));
}

TEST(DirectDonations, AStateWithoutItsFundIsRefused) {
  Program p = client_better_simplified("donations-state");
  auto r = run(p, kOpen + "<Alt+P>d2XX<Enter><Dump not_state><Enter><Home>SP<Enter><Dump no_fund><Enter><Esc>" + kLeave);
  EXPECT_TRUE(contains(r.screen("not_state"), "Informe a Sigla do Estado")) << r.screen("not_state");
  EXPECT_TRUE(contains(r.screen("no_fund"), "O estado SP não tem Doação Estadual")) << r.screen("no_fund");
  auto payments = fields_of(p, 6, {"I6_3"});
  EXPECT_EQ(payments, (std::vector<std::string>{"1"}));  // the school alone
}

}  // namespace
