// The office's printouts of three clients (the register in its three forms, the media
// labels in their four layouts, the income receipts) against the page texts kept under
// goldens/ (VORMEL_UPDATE_GOLDENS=1 rewrites them, to be read line by line before they are
// committed); and what every one of them must respect: the width of the page, the length of
// the sheet (the label settings' for the labels), one form feed between sheets.
#include <gtest/gtest.h>

#include "golden_pages.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "clients_fixture.h"
#include "print/client_register.h"
#include "print/income_receipt.h"
#include "print/media_labels.h"

namespace vormel::print {
namespace {

using namespace clients_testing;

const StatusNames kStatuses{{1, "Nao iniciada"}, {2, "Em andamento"}, {7, "Enviada"}};

struct OfficeRun {
  const char* file;
  int sheet_lines;  // the most lines a sheet may hold
  std::function<void(PageWriter&)> print;
};

void register_run(PageWriter& out, RegisterChoice choice, LabelSettings labels = {}) {
  ClientRegister(out, choice, labels, true, day(2016, 7, 4), kStatuses).IMPR_CAD(three_clients(), "/escritorio/2016/");
}

void labels_run(PageWriter& out, int layout, LabelSettings configured) {
  MediaLabels(out, layout, MediaLabels::media_label_settings(layout, true, configured), true)
      .FAZ_ETI(three_clients(), 3);
}

std::vector<OfficeRun> all_runs() {
  const LabelSettings labels = label_settings(2, 1, 7, 30);
  RegisterChoice complete, summary, addresses;
  summary.OPC_CAD = 'S';
  summary.OPC_IND = 2;
  addresses.QUEMOD = 1;
  return {
      {"office_register_complete.txt", 60, [=](PageWriter& w) { register_run(w, complete); }},
      {"office_register_summary.txt", 60, [=](PageWriter& w) { register_run(w, summary); }},
      {"office_register_labels.txt", labels.NNROL, [=](PageWriter& w) { register_run(w, addresses, labels); }},
      {"office_media_labels_layout1.txt", labels.NNROL, [=](PageWriter& w) { labels_run(w, kEightPerSheet, labels); }},
      {"office_media_labels_layout2.txt", labels.NNROL, [=](PageWriter& w) { labels_run(w, kTwelvePerSheet, labels); }},
      {"office_media_labels_layout3.txt", 60, [=](PageWriter& w) { labels_run(w, kTwoByFive, labels); }},
      {"office_media_labels_layout4.txt", 60, [=](PageWriter& w) { labels_run(w, kPimaco8296, labels); }},
      {"office_income_receipts.txt", 60,
       [](PageWriter& w) {
         FAZ_COMPROV(w, two_statements(), {"52998224725", "JOANA PEREIRA LIMA", "CARLOS ALBERTO CONTADOR", day(2016, 4, 20)},
                     true);
       }},
  };
}

TEST(ClientsGoldens, EveryPrintoutPrintsAsKept) {
  for (const OfficeRun& run : all_runs()) {
    SCOPED_TRACE(run.file);
    testing::expect_golden(run.file, printed(run.print).pages);
  }
}

TEST(ClientsGoldens, EverySheetKeepsToItsPaper) {
  for (const OfficeRun& run : all_runs()) {
    SCOPED_TRACE(run.file);
    const ClientsPrint out = printed(run.print);
    ASSERT_FALSE(out.pages.empty());
    // One form feed between sheets, none with nothing printed on it.
    size_t feeds = 0;
    for (char c : out.bytes) feeds += c == '\f';
    EXPECT_EQ(feeds, out.pages.size());
    for (size_t n = 0; n < out.pages.size(); ++n) {
      SCOPED_TRACE("page " + std::to_string(n + 1));
      const auto& page = out.pages[n];
      EXPECT_LE(page.size(), size_t(run.sheet_lines));
      bool printed_on = false;
      for (const std::string& line : page) {
        EXPECT_LE(line.size(), 136u) << line;
        printed_on |= !line.empty();
      }
      EXPECT_TRUE(printed_on);
    }
  }
}

}  // namespace
}  // namespace vormel::print
