/*
 * Checks DarfPrinter::print on single DarfSlip values in each DarfForm, along with darf_copies,
 * interest_withheld and gets_darf_in_batch. carne_leao() gives a late slip with every figure set,
 * and tests copy it and change one field. printed() chains a StringSink, PrintChannel, PageWriter
 * and DarfPrinter, prints the slips in order and calls finish. It can hand back the raw bytes, and
 * it returns them split into pages of lines. The loose sheet prints the whole drawn form;
 * continuous and pre-printed forms get only the values, at fixed lines and columns from the form's
 * top, which at() and expect_placed read back.
 */
#include "print/darf_slip.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "print/printed_pages.h"

namespace vormel::print {
namespace {

using Pages = std::vector<std::vector<std::string>>;

core::Date day(int d, int m, int y) { return *core::Date::from_ymd(y, m, d); }
// Units are cents: cents(61030) prints as 610,30.
core::Money cents(int64_t units) { return core::Money::from_units(units); }

// Carnê-leão of November paid two months late.
DarfSlip carne_leao() {
  DarfSlip s;
  s.CPF = "12345678909";
  // Cut to 35 columns when printed, ending in "SOUZ".
  s.NOMECONTR = "FULANO DE TAL DA SILVA SAURO E SOUZA FILHO";  // longer than the box
  // Printed split as 98765-4321.
  s.TELEFO = "987654321";
  s.DF_CODIG = "0190";
  s.DF_PERIODO = day(30, 11, 2015);
  // Falls after the due date of 30/12/2015, so the slip is valid only up to this day.
  s.DF_PGTO = day(29, 2, 2016);
  s.figures.IMPO_REAL = cents(50000);
  s.figures.VAL_MULTA = cents(10000);
  s.figures.VAL_JURO = cents(1030);
  // 500.00 principal + 100.00 fine + 10.30 interest = 610.30.
  s.figures.VAL_TOTAL = cents(61030);
  s.figures.DF_VCTO = day(30, 12, 2015);
  // The last line fills the box beside the principal; the first four print below it, and only on
  // the loose sheet.
  s.DF_OUTR = {"Rendimentos....... R$ 3.000,00", "Livro Caixa....... R$ 0,00", "Deducoes.......... R$ 0,00",
               "Imposto........... R$ 500,00", "Carne Leao do mes de Novembro /2015"};
  return s;
}

// When given, bytes receives a copy of the whole sink, for tests that compare raw output.
Pages printed(const DarfPrinting& printing, const std::vector<DarfSlip>& slips, StringSink* bytes = nullptr) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter out(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  DarfPrinter darf(out, printing);
  for (const DarfSlip& s : slips) darf.print(s);
  darf.finish();
  if (bytes) *bytes = sink;
  return printed_text(sink.text());
}

// The text printed on a line from a column (what the line holds there, blanks included).
std::string at(const std::vector<std::string>& page, int line, int column, std::size_t length) {
  // Lines or columns past the page's end read as empty rather than failing in substr.
  if (line >= static_cast<int>(page.size())) return "";
  const std::string& text = page[static_cast<std::size_t>(line)];
  if (column >= static_cast<int>(text.size())) return "";
  return text.substr(static_cast<std::size_t>(column), length);
}

// Holds expected text, at a line counted from the form's top and at a column.
struct Placed {
  int line, column;
  std::string text;
};

// The length comes from the expected text, so its trailing blanks are compared too.
void expect_placed(const std::vector<std::string>& page, int top, const std::vector<Placed>& expected) {
  for (const Placed& p : expected) {
    EXPECT_EQ(at(page, top + p.line, p.column, p.text.size()), p.text) << "line " << p.line << ", column " << p.column;
  }
}

TEST(DarfSlip, TheLooseSheetIsTheWholeFormWithItsValues) {
  const Pages pages = printed({}, {carne_leao()});
  ASSERT_EQ(pages.size(), 1u);
  const auto& page = pages[0];
  // Two copies of 26 lines with a line between them.
  ASSERT_EQ(page.size(), 53u);
  EXPECT_EQ(page[0], "+-----------------------------------+----------------------+-----------------+");
  EXPECT_EQ(page[1], "|    MINISTERIO DA FAZENDA          |02-Periodo de apuracao|       30/11/2015|");
  EXPECT_EQ(page[3], "|Doc. Arrecada. de Receitas Federais|03-Numero do CPF/CGC  | 123.456.789-09  |");
  EXPECT_EQ(page[5], "|                                   |04-Codigo da receita  |      0190       |");
  EXPECT_EQ(page[8], "|FULANO DE TAL DA SILVA SAURO E SOUZ+----------------------+-----------------+");
  EXPECT_EQ(page[9], "|98765-4321                         |06-Data de Vencimento |     30/12/2015  |");
  EXPECT_EQ(page[11], "|Carne Leao do mes de Novembro /2015|07-Valor do principal |           500,00|");
  EXPECT_EQ(page[13], "+-----------------------------------+08-Valor da Multa     |           100,00|");
  EXPECT_EQ(page[14], "|Rendimentos....... R$ 3.000,00     +----------------------+-----------------+");
  EXPECT_EQ(page[15], "|Livro Caixa....... R$ 0,00         |09-Valor dos juros    |            10,30|");
  EXPECT_EQ(page[16], "|Deducoes.......... R$ 0,00         +----------------------+-----------------+");
  EXPECT_EQ(page[17], "|Imposto........... R$ 500,00       |10-Valor Total        |           610,30|");
  // Late: payable up to the day the fine and interest were reckoned for.
  EXPECT_EQ(page[19], "|Valido p/ pagamento ate 29/02/2016 |11-Autenticacao bancaria                |");
  for (int line : {20, 21, 22}) EXPECT_EQ(page[line], page[23]) << line;  // no notice
  EXPECT_EQ(page[24], "|Modelo Aprovado pela IN/SRF 81/96  |                                        |");
  EXPECT_EQ(page[25], "+-----------------------------------+----------------------------------------+");
  // The blank line between the two copies.
  EXPECT_EQ(page[26], "");
  // The second copy is the first again.
  EXPECT_EQ(std::vector<std::string>(page.begin() + 27, page.end()),
            std::vector<std::string>(page.begin(), page.begin() + 26));

  // Paid on time: payable up to the due date.
  DarfSlip on_time = carne_leao();
  // Paid before the due date, the slip stays valid until 30/12/2015.
  on_time.DF_PGTO = day(28, 12, 2015);
  EXPECT_EQ(printed({}, {on_time})[0][19].substr(0, 37), "|Valido p/ pagamento ate 30/12/2015 |");
}

TEST(DarfSlip, TheFormsGetOnlyTheValuesWhereTheirBoxesAre) {
  struct Case {
    DarfForm form;
    int NDESLOC;
    int top;  // the line the form starts on
    int period_column, due_column;
  };
  // The pre-printed top is 7 plus NDESLOC (7, or 11 for an offset of 4). Continuous forms start at
  // 0 even with NDESLOC 5, and print the period and due dates one column further left.
  for (const Case& c : {Case{DarfForm::Continuous, 5, 0, 66, 65}, Case{DarfForm::PrePrinted, 0, 7, 67, 66},
                        Case{DarfForm::PrePrinted, 4, 11, 67, 66}}) {
    // The trace key is the form number times 100 plus NDESLOC.
    SCOPED_TRACE(static_cast<int>(c.form) * 100 + c.NDESLOC);
    DarfPrinting printing;
    printing.form = c.form;
    printing.NDESLOC = c.NDESLOC;
    const Pages pages = printed(printing, {carne_leao()});
    ASSERT_FALSE(pages.empty());
    const auto& page = pages[0];
    for (int line = 0; line < c.top + 1; ++line) EXPECT_EQ(page[static_cast<std::size_t>(line)], "") << line;
    expect_placed(page, c.top,
                  {{1, c.period_column, "30/11/2015"},
                   {3, 61, "123.456.789-09"},
                   {5, 66, "0190"},
                   {8, 1, "FULANO DE TAL DA SILVA SAURO E SOUZ"},
                   {9, 1, "98765-4321"},
                   {9, c.due_column, "30/12/2015"},
                   {11, 1, "Carne Leao do mes de Novembro /2015"},
                   {11, 63, "        500,00"},
                   {13, 63, "        100,00"},
                   {15, 63, "         10,30"},
                   {17, 63, "        610,30"}});
    // Nothing of the drawn form, and the text lines 1 to 4 stay off the printed form.
    for (const auto& line : page) {
      // No border characters appear on these forms.
      EXPECT_EQ(line.find_first_of("|+"), std::string::npos) << line;
      // Of DF_OUTR, only the fifth line, in the principal's box, reaches the form.
      EXPECT_EQ(line.find("Rendimentos"), std::string::npos) << line;
    }
  }
}

TEST(DarfSlip, CopiesAreAtLeastTwoOnLooseSheetsAndPrePrintedForms) {
  struct Case {
    DarfForm form;
    int NRO_VIAS, copies;
  };
  // LooseSheet and PrePrinted raise an NRO_VIAS of 1 to 2; Continuous keeps 1 and raises 0 to 1.
  // Higher counts pass through unchanged.
  for (const Case& c : {Case{DarfForm::LooseSheet, 1, 2}, Case{DarfForm::LooseSheet, 3, 3},
                        Case{DarfForm::PrePrinted, 1, 2}, Case{DarfForm::PrePrinted, 4, 4},
                        Case{DarfForm::Continuous, 1, 1}, Case{DarfForm::Continuous, 0, 1},
                        Case{DarfForm::Continuous, 3, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.form) * 100 + c.NRO_VIAS);
    DarfPrinting printing;
    printing.form = c.form;
    printing.NRO_VIAS = c.NRO_VIAS;
    EXPECT_EQ(darf_copies(printing), c.copies);
    int cpfs = 0;
    for (const auto& page : printed(printing, {carne_leao()}))
      for (const auto& line : page) cpfs += line.find("123.456.789-09") != std::string::npos;
    EXPECT_EQ(cpfs, c.copies);
  }
}

TEST(DarfSlip, ASheetIsChangedWhenMoreThanFiftyLinesAreUsed) {
  // Loose sheets: two DARFs (26 lines, a line between) use 53 lines; the third starts a sheet.
  const Pages loose = printed({}, {carne_leao(), carne_leao()});
  ASSERT_EQ(loose.size(), 2u);
  for (const auto& page : loose) {
    ASSERT_EQ(page.size(), 53u);
    // Both copies start with the same top border.
    EXPECT_EQ(page[0], page[27]);
    EXPECT_NE(page[1].find("MINISTERIO"), std::string::npos);
  }

  // Pre-printed: each sheet starts below its offset plus 7 lines.
  DarfPrinting pre;
  pre.form = DarfForm::PrePrinted;
  pre.NDESLOC = 3;
  const Pages sheets = printed(pre, {carne_leao(), carne_leao()});
  ASSERT_EQ(sheets.size(), 2u);
  for (const auto& page : sheets) {
    EXPECT_EQ(at(page, 10 + 3, 61, 14), "123.456.789-09");       // first DARF of the sheet
    // The second copy starts 27 lines below the first, with one blank line between them.
    EXPECT_EQ(at(page, 10 + 27 + 3, 61, 14), "123.456.789-09");  // the next one, a line below it
  }

  // Continuous forms follow one another without a new sheet.
  DarfPrinting continuous;
  continuous.form = DarfForm::Continuous;
  continuous.NRO_VIAS = 3;
  const Pages forms = printed(continuous, {carne_leao()});
  ASSERT_EQ(forms.size(), 1u);
  // Continuous copies are 26 lines apart, with no blank line and no new sheet.
  for (int top : {0, 26, 52}) EXPECT_EQ(at(forms[0], top + 3, 61, 14), "123.456.789-09") << top;
}

TEST(DarfSlip, ATotalUnderTenIsNotToBePaidAlone) {
  struct Case {
    DarfForm form;
    int64_t total;
    std::vector<Placed> notice;  // empty: no notice
  };
  const std::vector<Placed> loose = {{21, 0, "|VALOR INFERIOR R$ 10,00 - NAO PAGAR|"},
                                     {22, 0, "|SOME C/OUTROS DARFS DO MESMO CODIGO|"}};
  const std::vector<Placed> form = {{15, 0, "VALOR INFERIOR A R$ 10,00 - NAO PAGAR"},
                                    {16, 0, " SOME C/OUTROS DARFS DO MESMO CODIGO"}};
  // 999 cents is 9,99 and gets the notice; exactly 10,00 does not.
  for (const Case& c : {Case{DarfForm::LooseSheet, 999, loose}, Case{DarfForm::LooseSheet, 1000, {}},
                        Case{DarfForm::Continuous, 999, form}, Case{DarfForm::PrePrinted, 999, form},
                        Case{DarfForm::PrePrinted, 1000, {}}}) {
    // The trace key is the form number times 10000 plus the total in cents.
    SCOPED_TRACE(static_cast<int>(c.form) * 10000 + c.total);
    DarfSlip s = carne_leao();
    // Figures are cleared and principal and total set equal, so only the total decides the notice.
    s.figures = {};
    s.figures.IMPO_REAL = s.figures.VAL_TOTAL = cents(c.total);
    s.figures.DF_VCTO = day(30, 12, 2015);
    DarfPrinting printing;
    printing.form = c.form;
    const auto page = printed(printing, {s})[0];
    const int top = c.form == DarfForm::PrePrinted ? 7 : 0;
    expect_placed(page, top, c.notice);
    int notices = 0;
    for (const auto& line : page) notices += line.find("10,00 - NAO PAGAR") != std::string::npos;
    // One notice prints per copy.
    EXPECT_EQ(notices, c.notice.empty() ? 0 : darf_copies(printing));
  }
}

TEST(DarfSlip, ALaterQuotaDatedInTheFutureMayLeaveInterestAndTotalEmpty) {
  struct Case {
    int quota;
    core::Date payment;
    bool CDARFUTU;
    bool withheld;
  };
  // Quota 2, paid on 29/04 before its 30/06 due date with CDARFUTU off, is withheld. Turning
  // CDARFUTU on, taking quota 1, or paying quota 3 on its due date each prints the interest.
  for (const Case& c : {Case{2, day(29, 4, 2016), false, true}, Case{2, day(29, 4, 2016), true, false},
                        Case{1, day(29, 4, 2016), false, false}, Case{3, day(30, 6, 2016), false, false}}) {
    SCOPED_TRACE(c.quota * 10 + c.CDARFUTU);
    DarfSlip s = carne_leao();
    s.DF_CODIG = "0211";
    s.quota = c.quota;
    s.CDARFUTU = c.CDARFUTU;
    s.DF_PGTO = c.payment;
    s.figures.DF_VCTO = day(30, 6, 2016);
    EXPECT_EQ(interest_withheld(s), c.withheld);
    // With interest_known false, the interest is withheld in every case.
    s.interest_known = false;
    EXPECT_TRUE(interest_withheld(s));
    s.interest_known = true;
    for (DarfForm form : {DarfForm::LooseSheet, DarfForm::Continuous}) {
      DarfPrinting printing;
      printing.form = form;
      const auto page = printed(printing, {s})[0];
      // rtrim is needed because a blank field prints as spaces; when withheld, both interest and
      // total are left empty.
      EXPECT_EQ(core::rtrim(at(page, 15, 63, 14)), c.withheld ? "" : "         10,30");
      EXPECT_EQ(core::rtrim(at(page, 17, 63, 14)), c.withheld ? "" : "        610,30");
      // The fine prints either way.
      EXPECT_EQ(at(page, 13, 63, 14), "        100,00");
      if (form == DarfForm::LooseSheet) {
        EXPECT_EQ(at(page, 20, 0, 37), c.withheld ? "|NOS JUROS POR A CORRECAO DA SELIC  |"
                                                  : "|                                   |");
      }
    }
  }
}

TEST(DarfSlip, ADarfWithoutPrincipalPrintsNothing) {
  DarfSlip s = carne_leao();
  // Cleared figures leave no principal, so nothing at all is sent, not even the offset's lines.
  s.figures = {};
  for (DarfForm form : {DarfForm::LooseSheet, DarfForm::Continuous, DarfForm::PrePrinted}) {
    StringSink bytes;
    DarfPrinting printing;
    printing.form = form;
    printing.NDESLOC = 5;
    printed(printing, {s}, &bytes);
    EXPECT_EQ(bytes.text(), "");
  }
  // Between two DARFs it leaves no gap either.
  StringSink with, without;
  printed({}, {carne_leao(), s, carne_leao()}, &with);
  printed({}, {carne_leao(), carne_leao()}, &without);
  // The slip without a principal leaves the byte stream as if it were absent.
  EXPECT_EQ(with.text(), without.text());
}

TEST(DarfSlip, TheFineAdjustmentPausesUntilTheOperatorSaysNo) {
  std::vector<bool> answers = {true, false};
  int asked = 0;
  DarfPrinting printing;
  printing.form = DarfForm::PrePrinted;
  printing.FEZ_TES = true;
  // Returns the answers in order and counts the questions; pre-printed with FEZ_TES on, so the
  // pause is offered before forms until a "No".
  printing.ask_pause = [&] { return answers[static_cast<std::size_t>(asked++)]; };
  StringSink bytes;
  const Pages pages = printed(printing, {carne_leao(), carne_leao()}, &bytes);
  EXPECT_EQ(asked, 2);  // before the first two forms; "No" ends the pauses
  // The CPF stays at 7 + 3, where it prints without a pause, so whatever the pause writes shifts
  // no line.
  EXPECT_EQ(at(pages[0], 7, 61, 14), "");  // the pause's blank moves nothing
  EXPECT_EQ(at(pages[0], 7 + 3, 61, 14), "123.456.789-09");

  // Off, or on another form: no pause.
  for (DarfForm form : {DarfForm::PrePrinted, DarfForm::LooseSheet}) {
    asked = 0;
    printing.form = form;
    // Neither case asks: pre-printed with FEZ_TES off, or a loose sheet with it on.
    printing.FEZ_TES = form != DarfForm::PrePrinted;
    printed(printing, {carne_leao()});
    EXPECT_EQ(asked, 0);
  }
}

TEST(DarfSlip, ClientsOnAutomaticDebitGetNoDarfInABatch) {
  // Only "S" takes a client out of the batch; "N", a blank and an empty flag all get a DARF.
  EXPECT_FALSE(gets_darf_in_batch("S"));
  for (const char* flag : {"N", " ", ""}) EXPECT_TRUE(gets_darf_in_batch(flag)) << flag;
}

}  // namespace
}  // namespace vormel::print
