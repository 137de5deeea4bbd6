// The real destinations: a PDF read back by poppler's tools, and a queue of a CUPS
// scheduler the test starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/outside_program.h"
#include "print/pdf_printout.h"
#include "print/print_channel.h"
#include "print/system_queues.h"
#include "print/virtual_printer.h"
#include "print_service.h"

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

// One scratch folder per process, made on demand; repeated calls return files in the same folder.
fs::path scratch(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("vormel-print-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder / name;
}

// Row 1 after row 4 starts a second sheet, and the final eject starts a third, empty one. The
// compressed run of 136 characters sits between the two control strings.
std::string channel_of_two_pages() {
  StringSink sink;
  PrintChannel channel(sink);
  channel.write_at(1, 10, "DECLARA\x80\xc7O DE AJUSTE ANUAL");  // CP850: Ç, Ã
  channel.write_at(3, 0, "CPF: 123.456.789-09");
  channel.write_here("\x0f");
  channel.write_at(4, 0, std::string(136, '9'));
  channel.write_here("\x12");
  channel.write_at(1, 0, "Total do imposto devido 1.234,56");
  channel.eject();
  return sink.text();
}

// write_pdf_printout returns the page count of 2, which pdfinfo confirms. pdftotext -layout shows
// the CP850 letters as Ç and Ã, and keeps the 136 nines on one line. No partial file may remain
// beside the PDF.
TEST(Printers, APdfPrintoutReadsBackWithItsTextAndPages) {
  const fs::path pdf = scratch("saida.pdf");
  EXPECT_EQ(write_pdf_printout(channel_of_two_pages(), pdf), 2);

  const core::ProgramRun info = core::run_program({"pdfinfo", pdf.string()}, "", 30, true);
  ASSERT_TRUE(info.succeeded());
  const auto pages = info.output.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info.output;
  EXPECT_EQ(std::stoi(info.output.substr(pages + 6)), 2) << info.output;
  const core::ProgramRun text = core::run_program({"pdftotext", "-layout", pdf.string(), "-"}, "", 30, true);
  ASSERT_TRUE(text.succeeded());
  EXPECT_NE(text.output.find("DECLARAÇÃO DE AJUSTE ANUAL"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("CPF: 123.456.789-09"), std::string::npos);
  EXPECT_NE(text.output.find(std::string(136, '9')), std::string::npos);  // compressed print fits the sheet
  EXPECT_NE(text.output.find("Total do imposto devido 1.234,56"), std::string::npos);
  EXPECT_FALSE(fs::exists(pdf.string() + ".parcial"));
}

TEST(Printers, APdfThatCannotBeWrittenSaysSo) {
  EXPECT_THROW(write_pdf_printout("A", "/nenhuma/pasta/saida.pdf"), PrintError);
}

// The PDF is written beside the text file with the same stem. The trailing empty sheet is dropped,
// so it has 2 pages.
TEST(Printers, TheVirtualPrintersFileIsLaidOutBesideItWithoutItsEmptyLastSheet) {
  const fs::path text = scratch("NAO-DOS.TXT");
  std::ofstream(text, std::ios::binary) << channel_of_two_pages();  // ends with a new sheet
  const FinishedPrintout done = finish_virtual_printout(text);
  EXPECT_TRUE(done.printed);
  EXPECT_EQ(done.pdf, scratch("NAO-DOS.PDF").string());
  EXPECT_EQ(done.pages, 2);
  EXPECT_TRUE(fs::exists(done.pdf));

  // Truncating the file to nothing leaves nothing to print.
  std::ofstream(text, std::ios::binary | std::ios::trunc);
  EXPECT_FALSE(finish_virtual_printout(text).printed);  // "Nada para imprimir!!"
}

// Runs only where the test's print service can start. escritorio is added as the default queue. A
// raw job must arrive byte for byte, while a document job arrives as the PDF itself. A queue that
// does not exist throws PrintError, and a stopped queue reports not ready.
TEST(Printers, AQueueOfThePrintServicePrintsTheChannelRaw) {
  if (const std::string why = testing::PrintService::unavailable(); !why.empty()) GTEST_SKIP() << why;
  testing::PrintService service;
  ASSERT_TRUE(service.add_queue("escritorio", true));
  ASSERT_TRUE(service.add_queue("recepcao"));

  EXPECT_EQ(default_queue(), "escritorio");
  EXPECT_EQ(queue_names(), (std::vector<std::string>{"escritorio", "recepcao"}));
  EXPECT_TRUE(queue_ready("escritorio"));
  EXPECT_FALSE(queue_ready("nenhuma"));

  const std::string bytes = channel_of_two_pages();
  const fs::path text = scratch("NAO-DOS.TXT");
  std::ofstream(text, std::ios::binary) << bytes;
  send_to_queue("escritorio", text, QueueData::Raw);
  EXPECT_EQ(service.printed("escritorio", bytes.size()), bytes);  // byte for byte, control bytes too

  const fs::path pdf = scratch("NAO-DOS.PDF");
  write_pdf_printout(bytes, pdf);
  send_to_queue("recepcao", pdf, QueueData::Document);
  // Waits until the whole PDF has arrived, then checks its header.
  EXPECT_EQ(service.printed("recepcao", fs::file_size(pdf)).substr(0, 5), "%PDF-");

  EXPECT_THROW(send_to_queue("nenhuma", text, QueueData::Raw), PrintError);
  ASSERT_TRUE(service.stop_queue("recepcao"));
  EXPECT_FALSE(queue_ready("recepcao"));
}

}  // namespace
}  // namespace vormel::print
