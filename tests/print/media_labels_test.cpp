/*
 * Exercises MediaLabels by printing client lists through FAZ_ETI and reading the captured pages
 * back as text lines. labels_of builds each printer from one layout and one nao_dos flag, and gets
 * its settings from media_label_settings. The tests cover several cases: rows filled left to
 * right, a short last row, one client repeated across a row, sheet breaks, configured margins and
 * lines per label, and a continuous strip when nao_dos is false.
 */
#include "print/media_labels.h"

#include <gtest/gtest.h>

#include "clients_fixture.h"

namespace vormel::print {
namespace {

using namespace clients_testing;

// The settings come from media_label_settings with the same layout and nao_dos that go to the
// constructor, so the printer and its settings always agree. configured defaults to empty
// settings.
ClientsPrint labels_of(int layout, const std::vector<core::Record>& clients, int QUECON,
                      LabelSettings configured = {}, bool nao_dos = true) {
  return printed([&](PageWriter& out) {
    MediaLabels(out, layout, MediaLabels::media_label_settings(layout, nao_dos, configured), nao_dos)
        .FAZ_ETI(clients, QUECON);
  });
}

TEST(MediaLabels, TwoAcrossFillARowThenLeaveTheRightLabelBlank) {
  std::vector<core::Record> clients = three_clients();
  clients[1].set_text("IMPRE", "S");  // three marked
  const ClientsPrint out = labels_of(kTwoByFive, clients, 2);
  ASSERT_EQ(out.pages.size(), 1u);
  const auto& page = out.pages[0];
  EXPECT_EQ(page[1], " =========================    =========================");
  EXPECT_EQ(page[5], " CPF : 529.982.247-25         CPF : 111.444.777-35");
  EXPECT_EQ(page[6], " --_Nome-------------------   --Nome-------------------");
  // The name is cut to the 25 columns of the label's rule: "ANTONIO CARLOS SOUZA DE O" is 25
  // characters.
  EXPECT_EQ(page[7], " JOANA PEREIRA LIMA           ANTONIO CARLOS SOUZA DE O");
  // The second row, 13 lines below: Helena's label alone, her name in capitals.
  EXPECT_EQ(page[14], " =========================");
  EXPECT_EQ(page[18], " CPF : 390.533.447-05");
  EXPECT_EQ(page[20], " HELENA MARTINS");
  // The page ends at 22 lines, after the last printed label, with no blank rows to fill the sheet.
  EXPECT_EQ(page.size(), 22u);
}

// A fourth client is appended after the three. Only Joana's and Helena's labels come out, each
// name once. The header appears twice, once per printed label, so the table ending on an unmarked
// record does not repeat Helena's label.
TEST(MediaLabels, TheUnmarkedEndOfTheTablePrintsTheLastMarkedOnce) {
  std::vector<core::Record> clients = three_clients();
  clients.push_back(client("86288366757", "PAULO SOUZA", 1, day(1990, 1, 1), "0", "N",
                           {"RUA", "A", "1", "", "", "", "", ""}));
  const ClientsPrint out = labels_of(kEightPerSheet, clients, 2);
  EXPECT_EQ(lines_holding(out.pages, "HELENA MARTINS"), 1);
  EXPECT_EQ(lines_holding(out.pages, "JOANA PEREIRA LIMA"), 1);
  EXPECT_EQ(lines_holding(out.pages, "ANTONIO"), 0);
  EXPECT_EQ(lines_holding(out.pages, "PAULO"), 0);
  EXPECT_EQ(lines_holding(out.pages, "Declaracao de ajuste anual 2016"), 2);
}

// With a single client and QUECON 1, the one record is copied into all three labels of the row.
TEST(MediaLabels, OneClientFillsEveryLabelOfARow) {
  const std::vector<core::Record> one{three_clients()[2]};
  const ClientsPrint out = labels_of(kPimaco8296, one, 1);
  ASSERT_EQ(out.pages.size(), 1u);
  const auto& page = out.pages[0];
  // Three lines down and a line break before the labels; the CPFs and name rules where the
  // stock has them.
  EXPECT_EQ(page[4], std::string(25, '=') + "  " + std::string(25, '=') + "  " + std::string(25, '='));
  // The CPF's offset differs in each of the three labels, so exact strings are compared rather
  // than a fixed pitch.
  EXPECT_EQ(page[9], "CPF :  390.533.447-05      CPF :   390.533.447-05     CPF : 390.533.447-05");
  EXPECT_EQ(page[11], "--Nome-------------------  --Nome-------------------     --Nome-------------------");
  EXPECT_EQ(page[12], "HELENA MARTINS             HELENA MARTINS             HELENA MARTINS");
}

TEST(MediaLabels, RowsOfASheetThenANewSheet) {
  std::vector<core::Record> clients;
  for (int n = 0; n < 4; ++n)
    for (const core::Record& c : three_clients()) clients.push_back(c);
  struct Case {
    int layout;
    size_t sheets;
    size_t rows_on_first;
  };
  // 12 clients: layout 3 puts ten on the first sheet (five rows of two), layout 4 nine.
  for (const Case c : {Case{kTwoByFive, 2, 5}, Case{kPimaco8296, 2, 3}}) {
    SCOPED_TRACE(c.layout);
    const ClientsPrint out = labels_of(c.layout, clients, 3);
    ASSERT_EQ(out.pages.size(), c.sheets);
    // The count takes lines starting with a rule, with or without a leading space. The expectation
    // is two such lines for each row on the first sheet.
    EXPECT_EQ(size_t(std::count_if(out.pages[0].begin(), out.pages[0].end(),
                                   [](const std::string& l) { return l.rfind(" =====", 0) == 0 || l.rfind("=====", 0) == 0; })),
              2 * c.rows_on_first);
    // Every sheet, including the second and partial one, stays within 60 lines of at most 136
    // columns.
    for (const auto& page : out.pages) {
      EXPECT_LE(page.size(), 60u);
      for (const std::string& line : page) EXPECT_LE(line.size(), 136u);
    }
  }
}

TEST(MediaLabels, OneAcrossTakeTheMarginAndLinesOfTheSettings) {
  // On the virtual printer: margin 2, from line 1, 7 lines a label, 16 lines a sheet.
  const ClientsPrint eight = labels_of(kEightPerSheet, three_clients(), 3, label_settings(2, 1, 7, 16));
  ASSERT_EQ(eight.pages.size(), 2u);
  const auto& page = eight.pages[0];
  EXPECT_EQ(page[1], "   Declaracao de ajuste anual 2016");
  EXPECT_EQ(page[3], "   CPF : 529.982.247-25");
  EXPECT_EQ(page[4], "   Nome: JOANA PEREIRA LIMA");
  EXPECT_EQ(page[5], "   " + std::string(40, '_'));
  EXPECT_EQ(page[8], "   Declaracao de ajuste anual 2016");
  EXPECT_EQ(page[11], "   Nome: ANTONIO CARLOS SOUZA DE O");
  EXPECT_EQ(eight.pages[1][1], "   Declaracao de ajuste anual 2016");
  // A line printer: no margin, 9 lines a label (layout 1) or 6 (layout 2), one continuous
  // strip, the long name kept to 53 in layout 2.
  const ClientsPrint strip = labels_of(kTwelvePerSheet, three_clients(), 3, label_settings(2, 1, 7, 16), false);
  ASSERT_EQ(strip.pages.size(), 1u);
  EXPECT_EQ(strip.pages[0][0], " Declaracao de ajuste anual 2016 - (Ano Base 2015)");
  EXPECT_EQ(strip.pages[0][6], " Declaracao de ajuste anual 2016 - (Ano Base 2015)");
  EXPECT_EQ(strip.pages[0][8], " Nome: ANTONIO CARLOS SOUZA DE OLIVEIRA E ALBUQUERQUE");
  EXPECT_EQ(MediaLabels::media_label_settings(kEightPerSheet, false, {}).NLINE, 9);
  // A configured 3 lines a label comes back as NLINE 5, so the result is not simply the configured
  // value.
  EXPECT_EQ(MediaLabels::media_label_settings(kEightPerSheet, true, label_settings(0, 0, 3, 60)).NLINE, 5);
}

}  // namespace
}  // namespace vormel::print
