// Screen 3 on the real program: the typed exempt lines (insurance, the capital-gain
// exemptions through their window, the lines 21 to 23) with the total following them,
// saved and shown again after the declaration is opened again; the exclusive lines shown.
// The forms of the rural result (14), the herd (15) and the variable-income sheet (9)
// typed and kept, with the refusals of their checks.
#include <gtest/gtest.h>

#include <map>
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

constexpr const char* kClient = "11144477735";

// The values of the client's first row of a folder table (numbers as text).
std::map<std::string, std::string> row_of(const Program& p, int table, const std::vector<std::string>& fields,
                                          const std::function<bool(vormel::storage::WorkArea&)>& wanted = {}) {
  scenario::FolderTables t(p);
  std::map<std::string, std::string> out;
  if (!t.db.ABERTURA(table)) return out;
  vormel::storage::WorkArea& a = t.db.area(table);
  for (a.go_top(); !a.eof(); a.skip()) {
    if (trim(a.text("CPF")) != kClient || (wanted && !wanted(a))) continue;
    for (const std::string& f : fields) {
      const vormel::core::Value v = a.get(f);
      out[f] = vormel::core::is_number(v) ? std::get<Decimal>(v).to_string() : trim(std::get<std::string>(v));
    }
    break;
  }
  return out;
}

// The client with the rural annex of an activity in Brazil.
void mark_rural(const Program& p) {
  scenario::FolderTables t(p);
  vormel::storage::WorkArea* row = t.client(kClient);
  ASSERT_TRUE(row);
  t.db.select(9);
  ASSERT_TRUE(t.db.REC_LOCK());
  row->set("TEMRURAL", std::string("S"));
  row->set("ATV_BRASIL", std::string("S"));
  row->unlock();
}

const std::string kLeave = "<Esc><Alt+F><Enter><Wait 100>";

TEST(ExemptScreen, TypedLinesAndTheCapitalGainWindowAreSummedSavedAndShownAgain) {
  Program p = with_client("exempt");
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F3><Dump empty>"
               "1000,00<Enter>"                                   // 02 insurance capital
               "<Enter><Dump window>"                             // 04 opens its window
               "200,00<Enter>300,00<Enter>0<Enter>50,00<Enter>"  // small goods, only property, reduction, currency
               "<Dump after-window>"
               "100,00<Enter>200,00<Enter>300,00<Dump typed><Enter>"  // 21 to 23; past the last: item 32
               "<Dump exclusive>" + kLeave);
  EXPECT_TRUE(contains(r.screen("empty"), "Capital ou prêmio de seguro pago por morte ou invalidez")) << r.screen("empty");
  EXPECT_TRUE(contains(r.screen("window"), "Ganhos de capital")) << r.screen("window");
  EXPECT_TRUE(contains(r.screen("window"), "Bens de pequeno valor")) << r.screen("window");
  // The window's total and line 04 after it: 200 + 300 + 50.
  EXPECT_TRUE(contains(r.screen("after-window"), "550,00")) << r.screen("after-window");
  // The total under the lines follows each of them: 1,000 + 550 + 100 + 200 (300 still in hand).
  EXPECT_TRUE(contains(r.line("typed", 25), "1.850,00")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("exclusive"), "RENDIMENTOS SUJEITOS A TRIBUTAÇÃO EXCLUSIVA NA FONTE")) << r.screen("exclusive");

  EXPECT_EQ(row_of(p, 1, {"I3_02", "I3_04", "I3_04GCPV", "I3_04UNIC", "I3_04REDU", "I3_04EXTR", "I3_21", "I3_22", "I3_23"}),
            (std::map<std::string, std::string>{{"I3_02", "1000.00"},
                                                {"I3_04", "550.00"},
                                                {"I3_04GCPV", "200.00"},
                                                {"I3_04UNIC", "300.00"},
                                                {"I3_04REDU", "0.00"},
                                                {"I3_04EXTR", "50.00"},
                                                {"I3_21", "100.00"},
                                                {"I3_22", "200.00"},
                                                {"I3_23", "300.00"}}));
  EXPECT_EQ(row_of(p, 9, {"I13_44"}), (std::map<std::string, std::string>{{"I13_44", "2150.00"}}));

  // Opened again: the lines and the total as they were saved.
  auto again = run(p, "<Alt+I>11144477735<Enter><Esc><F3><Dump again>" + kLeave);
  for (const char* text : {"1.000,00", "550,00", "100,00", "200,00", "300,00"})
    EXPECT_TRUE(contains(again.screen("again"), text)) << text << "\n" << again.screen("again");
  EXPECT_TRUE(contains(again.line("again", 25), "2.150,00")) << again.screen("again");
}

TEST(ExemptScreen, LinesFromTheIncomeRowsAreShownAndNotTyped) {
  Program p = with_client("exempt-from-rows");
  {
    scenario::FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(2));
    t.db.select(2);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", std::string(kClient)},
                                 {"I1_1", std::string("J")},
                                 {"I1_11", std::string("S")},
                                 {"I1_2", std::string("EMPRESA ALFA")},
                                 {"I1_4", Decimal(30000)},
                                 {"I1_7", Decimal(2500)},
                                 {"I1_15", Decimal(4000)},
                                 {"I1_38", Decimal(700)}}));
    t.db.area(2).unlock();
  }
  // Line 02 typed, then Esc; the dividends (05) stay as the rows give them.
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F3><Dump exempt>500,00<Enter><Esc><F3><Tab><Dump exclusive>" + kLeave);
  EXPECT_TRUE(contains(r.line("exempt", 5), "4.000,00")) << r.screen("exempt");
  EXPECT_TRUE(contains(r.line("exempt", 25), "4.000,00")) << r.screen("exempt");
  // The 13th salary and the financial applications, and their total.
  EXPECT_TRUE(contains(r.screen("exclusive"), "2.500,00")) << r.screen("exclusive");
  EXPECT_TRUE(contains(r.screen("exclusive"), "700,00")) << r.screen("exclusive");
  EXPECT_TRUE(contains(r.screen("exclusive"), "3.200,00")) << r.screen("exclusive");
  EXPECT_EQ(row_of(p, 1, {"I3_02", "I3_05", "I4_01", "I4_04"}),
            (std::map<std::string, std::string>{{"I3_02", "500.00"}, {"I3_05", "4000.00"}, {"I4_01", "2500.00"}, {"I4_04", "700.00"}}));
  EXPECT_EQ(row_of(p, 9, {"I13_44", "I13_45"}),
            (std::map<std::string, std::string>{{"I13_44", "4500.00"}, {"I13_45", "3200.00"}}));
}

TEST(RuralResultScreen, TheOptionIsRefusedOutsideSAndNAndTheFormIsKept) {
  Program p = with_client("rural-result");
  mark_rural(p);
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><Alt+R>a<Dump result>"
               "10000,00<Enter>"        // earlier losses (a complete declaration)
               "X<Enter><Dump refused><Enter>"
               "<Home>S<Enter><Dump warned><Enter>"
               "5000,00<Enter>1000,00<Enter><Dump again>" + kLeave);
  EXPECT_TRUE(contains(r.screen("result"), "APURAÇÃO DO RESULTADO TRIBUTÁVEL")) << r.screen("result");
  EXPECT_TRUE(contains(r.screen("result"), "<Esc> Tela inicial <TAB>Rebanho | <SHIFT TAB> Faturamento")) << r.screen("result");
  EXPECT_TRUE(contains(r.screen("refused"), "Informe com 'S'(Sim) ou 'N'(Não) se optará pelos 20% da receita bruta."))
      << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("warned"), "A opção pelo limite dos 20% da receita bruta implica")) << r.screen("warned");
  EXPECT_TRUE(contains(r.screen("warned"), "a perda do direito a compensação total do prejuízo!")) << r.screen("warned");
  EXPECT_EQ(row_of(p, 15, {"I4R_04", "OPT_20", "I5_09", "I5_10"}),
            (std::map<std::string, std::string>{{"I4R_04", "10000.00"}, {"OPT_20", "S"}, {"I5_09", "5000.00"}, {"I5_10", "1000.00"}}));
}

TEST(RuralResultScreen, TheEarlierLossesAreNotTypedInASimplifiedDeclaration) {
  Program p = with_client("rural-result-simplified");
  mark_rural(p);
  {
    scenario::FolderTables t(p);
    vormel::storage::WorkArea* row = t.client(kClient);
    ASSERT_TRUE(row);
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    row->set("USAPADRAO", std::string("S"));
    row->unlock();
  }
  // The first field is the option.
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><Alt+R>a<Dump result>N<Enter>2000,00<Enter>" + kLeave);
  EXPECT_TRUE(contains(r.screen("result"), "Prejuízo Anterior (não dispon. c/ dec. simplificada )")) << r.screen("result");
  EXPECT_EQ(row_of(p, 15, {"I4R_04", "OPT_20", "I5_09"}),
            (std::map<std::string, std::string>{{"I4R_04", "0.00"}, {"OPT_20", "N"}, {"I5_09", "2000.00"}}));
}

TEST(RuralResultScreen, AnUnansweredOptionDoesNotHoldTheWalk) {
  Program p = with_client("rural-result-walk");
  mark_rural(p);
  // Simplified: the option is the first field; Tab goes on to the herd.
  {
    scenario::FolderTables t(p);
    vormel::storage::WorkArea* row = t.client(kClient);
    ASSERT_TRUE(row);
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    row->set("USAPADRAO", std::string("S"));
    row->unlock();
  }
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><Alt+R>a<Tab><Dump herd>" + kLeave);
  EXPECT_TRUE(contains(r.screen("herd"), "(7) MOVIMENTAÇÃO DO REBANHO")) << r.screen("herd");
  EXPECT_FALSE(contains(r.screen("herd"), "Informe com")) << r.screen("herd");
}

TEST(HerdScreen, QuantitiesTypedByRowAreKept) {
  Program p = with_client("herd");
  mark_rural(p);
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><Alt+R>m<Dump herd>"
               "100<Enter>20<Enter>10<Enter>5<Enter>15<Enter>"  // cattle: stock, bought, born, lost, sold
               "30<Enter><Dump typed>" + kLeave);
  EXPECT_TRUE(contains(r.screen("herd"), "(7) MOVIMENTAÇÃO DO REBANHO")) << r.screen("herd");
  EXPECT_TRUE(contains(r.screen("herd"), "<Esc> Tela inicial <TAB/PgDn> Bens | <SHIFT+TAB> Cálculo")) << r.screen("herd");
  EXPECT_EQ(row_of(p, 15, {"I7_1B", "I7_2B", "I7_3B", "I7_4B", "I7_5B", "I7_1S"}),
            (std::map<std::string, std::string>{
                {"I7_1B", "100"}, {"I7_2B", "20"}, {"I7_3B", "10"}, {"I7_4B", "5"}, {"I7_5B", "15"}, {"I7_1S", "30"}}));
}

TEST(VariableIncomeScreen, TheSheetIsTypedStoredAndLoadedAgain) {
  Program p = with_client("variable-income");
  const std::string down13 = "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>";
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><Alt+G>o<Dump sheet>"
               "-1000,00<Enter>3000,00<Enter>"  // the stock market in January and February
               + down13 + "<Enter><Dump refused><Enter>"  // the month's net result is not typed
               "<Esc><Alt+G>o<Dump again>" + kLeave);
  EXPECT_TRUE(contains(r.screen("sheet"), "01.Mercado à Vista - Açoes")) << r.screen("sheet");
  EXPECT_TRUE(contains(r.screen("sheet"), "ENTER no mês calcula o custo | ESC - Sai")) << r.screen("sheet");
  EXPECT_TRUE(contains(r.screen("refused"), "Não é permitido inserir valor nesse campo.")) << r.screen("refused");
  EXPECT_TRUE(contains(r.line("again", 4), "-1.000,00")) << r.screen("again");
  EXPECT_TRUE(contains(r.line("again", 4), "3.000,00")) << r.screen("again");

  // Stored twice (on each way out of the sheet), kept once: the typed line and the lines
  // worked out from it (15% of February's 2,000.00 after January's loss).
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(7));
  vormel::storage::WorkArea& a = t.db.area(7);
  std::vector<std::string> rows;
  for (a.go_top(); !a.eof(); a.skip())
    if (trim(a.text("CPF")) == kClient)
      rows.push_back(a.number("TIPO_BEM").to_string() + " " + a.number("RVAR_NRO").to_string() + " " +
                     a.text("DAY_TRADE") + " " + a.number("REC_MES01").to_string() + " " +
                     a.number("REC_MES02").to_string() + " " + a.number("REC_MES03").to_string());
  EXPECT_EQ(rows, (std::vector<std::string>{"4 1 1 -1000.00 3000.00 0.00", "4 14 1 -1000.00 3000.00 0.00",
                                            "4 15 1 0.00 -1000.00 0.00", "4 16 1 0.00 2000.00 0.00",
                                            "4 17 1 -1000.00 0.00 0.00", "4 18 1 0.00 300.00 0.00",
                                            "4 20 1 0.00 300.00 0.00", "4 27 1 0.00 300.00 0.00"}));
}

}  // namespace
