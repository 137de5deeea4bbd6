// The register, the media labels and the receipts as a batch calls them client by client,
// on a folder's client table and a scripted console.
#include "shell/office_batches.h"

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "print/media_labels.h"
#include "print/print_channel.h"

namespace vormel::shell {
namespace {

using testing::ConsoleFixture;

// Opens area 9 as the folder's client table and adds two clients, unlocking each new row so the
// batches can read it.
struct OfficeBatches : ConsoleFixture {
  OfficeBatches() {
    EXPECT_TRUE(db.ABERTURA(9));
    db.select(9);
    for (auto [cpf, name] : {std::pair{"52998224725", "ZELIA"}, {"11144477735", "ANTONIO"}}) {
      EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string(cpf)}, {"NOMECONTR", std::string(name)}}));
      db.area(9).unlock();
    }
  }
  int count(const std::string& text) const {
    int n = 0;
    // The search restarts one byte after each match, so overlapping matches are counted too.
    for (size_t at = sink.text().find(text); at != std::string::npos; at = sink.text().find(text, at + 1)) ++n;
    return n;
  }
  const std::vector<std::string> cpfs{"52998224725", "11144477735"};
  print::StringSink sink;
  print::PrintChannel channel{sink};
  // A page writer over the string sink, with a fixed conversion profile so the printed bytes are
  // the same on every run.
  print::PageWriter writer{channel, print::convert_profile("<018>", "<015>", "<027>A", "<014>//<020>")};
  // A fixed date keeps any dated output stable.
  core::Date today = *core::Date::from_ymd(2016, 4, 20);
};

TEST_F(OfficeBatches, TheFolderPrintsOnceAtItsFirstClient) {
  RegisterRun run;
  run.choice.QUECON = 3;
  run.choice.OPC_CAD = 'S';
  RegisterBatch reg(db, writer, run, true, today);
  for (const std::string& cpf : cpfs) reg.print(cpf);
  EXPECT_EQ(reg.printed(), 2);
  // The folder's heading is printed once for the whole batch, while printed() still counts both
  // clients.
  EXPECT_EQ(count("RELACAO TOTAL/RESUMIDO"), 1);
  EXPECT_EQ(count("ANTONIO"), 1);

  MediaLabelBatch sheets(db, writer, print::kTwoByFive, 3, {}, true);
  for (const std::string& cpf : cpfs) sheets.print(cpf);
  // With two labels a row, both clients land on one row, so the title appears twice.
  EXPECT_EQ(count("Declaracao de ajuste 2016"), 2);  // one row of two labels
  sheets.finish();
  EXPECT_EQ(sink.text().back(), '\r');  // the sheet of labels ejected (FF CR)
  const size_t before = sink.text().size();
  MediaLabelBatch strip(db, writer, print::kEightPerSheet, 1, print::label_settings(0, 0, 6, 60), true);
  strip.print("11144477735");
  strip.finish();  // continuous labels: no eject after the last
  // Only bytes written after the sheet batch are searched, so the form feed that ejected the sheet
  // is not counted.
  EXPECT_EQ(sink.text().find('\f', before), std::string::npos);
  EXPECT_EQ(count("Nome: ANTONIO"), 1);
  // The Nome line appears for the strip's one client and not for ZELIA, who was not printed on the
  // strip.
  EXPECT_EQ(count("Nome: ZELIA"), 0);
}

TEST_F(OfficeBatches, ReceiptsWithoutTheirTableAreToldOnce) {
  ReceiptBatch receipts(ui, db, writer, "RESPONSAVEL", true, today);
  backend.type("\n");
  for (const std::string& cpf : cpfs) receipts.print(cpf);
  // The missing receipts table stops the batch at its first client.
  EXPECT_TRUE(receipts.stopped());
  EXPECT_TRUE(backend.showed("Não foi criado ainda o arquivo nesta pasta!"));
  // The one Enter typed dismissed the single message, so the second client raised no further
  // prompt, and nothing was printed.
  EXPECT_TRUE(backend.keys.empty());
  EXPECT_TRUE(sink.text().empty());
}

}  // namespace
}  // namespace vormel::shell
