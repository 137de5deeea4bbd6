// The print service's queues where the printer routines offer them: the network printer of
// the port dialog, the queue a virtual printout is sent to, a stopped queue before a batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../print/print_service.h"
#include "console_fixture.h"
#include "core/text.h"
#include "print/system_queues.h"
#include "shell/print_run.h"
#include "shell/printer_dialogs.h"

namespace vormel::shell {
namespace {

using core::Key;

struct Queues : testing::ConsoleFixture {
  void SetUp() override {
    if (const std::string why = vormel::testing::PrintService::unavailable(); !why.empty()) GTEST_SKIP() << why;
    service = std::make_unique<vormel::testing::PrintService>();
    ASSERT_TRUE(service->add_queue("escritorio", true));
    ASSERT_TRUE(service->add_queue("recepcao"));
  }
  std::unique_ptr<vormel::testing::PrintService> service;
};

TEST_F(Queues, TheNetworkPrinterIsChosenFromTheQueues) {
  print::TerminalPrinter printer;
  ASSERT_TRUE(print::CRIA_SEQ(db, "07", printer, [] { return print::default_queue(); }));
  EXPECT_EQ(printer.settings.NOMEREDE, "escritorio");
  // Network; the parallel port kept; the list starts on the queue the record has.
  backend.type("R\n\n\n");
  backend.keys.push_back(Key(Key::Down));
  backend.keys.push_back(Key(Key::Enter));
  backend.keys.push_back(Key(Key::Esc));
  MUDA_PORTA(ui, db, "07", printer);
  EXPECT_TRUE(backend.showed(" recepcao"));
  EXPECT_EQ(printer.settings.LOCIMPR, "R");
  EXPECT_EQ(printer.settings.NOMEREDE, "recepcao");
  print::TerminalPrinter stored;
  ASSERT_TRUE(print::CRIA_SEQ(db, "07", stored, {}));
  EXPECT_EQ(stored.settings.NOMEREDE, "recepcao");
  EXPECT_EQ(stored.settings.LOCIMPR, "R");
}

TEST_F(Queues, TheVirtualPrintoutGoesToTheQueueChosen) {
  const std::string file = folder() + "NAO-DOS.TXT";
  std::ofstream(file, std::ios::binary) << "RECIBO\r\n";
  VirtualPrinterOptions options;
  options.MOSTEL = "N";
  backend.keys = {Key(Key::Down), Key(Key::Enter)};
  IMP_TXT(ui, 2, file, print::PrinterSettings{}, options, folder());
  EXPECT_TRUE(backend.showed(" escritorio"));
  EXPECT_EQ(service->printed("recepcao", 5).substr(0, 5), "%PDF-");
}

TEST_F(Queues, AStoppedQueueIsAskedAboutBeforeTheBatch) {
  ASSERT_TRUE(service->stop_queue("recepcao"));
  print::PrinterSettings p;
  p.NOMEIMP = "EPSON";
  p.LOCIMPR = "R";
  p.NOMEREDE = "recepcao";
  backend.type("a");
  EXPECT_FALSE(PREP_IMP(ui, p, folder(), "07"));
  EXPECT_TRUE(backend.showed("Impressora  desligada ou sem papel"));
  // A queue that works opens at once; its spool goes to the queue when the batch ends.
  p.NOMEREDE = "escritorio";
  auto output = PREP_IMP(ui, p, folder(), "07");
  ASSERT_TRUE(output);
  output->channel().write_at(0, 0, "CAIXA");
  output->finish();
  EXPECT_EQ(service->printed("escritorio", 5), "CAIXA");
}

}  // namespace
}  // namespace vormel::shell
