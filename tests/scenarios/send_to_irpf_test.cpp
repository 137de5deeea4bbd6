// Sending declarations to the tax authority's program from the menu and at the end of a
// declaration, and rebuilding its list of declarations, on the real program with a fake
// "java" first on PATH: the documents delivered, the status changed only after a good
// transfer, the batch's questions asked once, and the list rebuilt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using scenario::contains;
using scenario::FolderTables;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

// ANA comes from with_client and CAIO is added by two_clients. Every test below looks up
// documents, receipts and statuses by these two CPFs.
const std::string kAna = "11144477735";
const std::string kCaio = "00000000191";
// Alt+E opens the sending pad and each Down moves one item. kSendOne takes the first item,
// kSendFolder the third and kRecoverList the eighth, so a change to the pad's order means changing
// these counts.
const std::string kSendOne = "<Alt+E><Enter>";
const std::string kSendFolder = "<Alt+E><Down><Down><Enter>";
const std::string kRecoverList = "<Alt+E><Down><Down><Down><Down><Down><Down><Down><Enter>";

// Reads the whole file as bytes. If the file is missing, the stream fails, the iterator starts at
// its end and the result is an empty string.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// xmllint with --noout prints nothing and exits 0 only when the file parses. A missing file or a
// missing xmllint gives a non-zero exit and so false.
bool well_formed(const fs::path& p) { return scenario::run_command({"xmllint", "--noout", p.string()}) == 0; }

// The tax program's data folder (with its IHash.jar) and a "java" that runs
// "-jar IHash.jar PATH" by writing the receipt beside the file, or fails.
struct Irpf {
  // folder is the tax program's data folder. bin holds only the fake java script.
  fs::path folder, bin;
  // bin comes first, so the program finds the fake java before any other. /usr/bin and /bin stay
  // on the path for the shell and the tools the script runs.
  std::string path_env() const { return bin.string() + ":/usr/bin:/bin"; }
  // Each client's files sit in a subfolder named by the CPF. For ANA these are
  // irpf/11144477735/11144477735.xml and the .conf beside it.
  fs::path document(const std::string& cpf) const { return folder / cpf / (cpf + ".xml"); }
  fs::path receipt(const std::string& cpf) const { return folder / cpf / (cpf + ".conf"); }
  // Any call other than "-jar IHash.jar FILE" exits 9. When works is true, it writes "hash" into
  // FILE with .xml replaced by .conf (x.xml gives x.conf) and exits 0. When works is false, it
  // exits 1 without writing, which the failure test relies on.
  void java(bool works) const {
    std::ofstream(bin / "java") << "#!/bin/sh\n[ \"$1 $2\" = \"-jar IHash.jar\" ] || exit 9\n"
                                << (works ? "echo hash > \"${3%.xml}.conf\"\n" : "exit 1\n");
    // Without the execute bit the script cannot be run, and every transfer would fail even when
    // works is true.
    chmod((bin / "java").c_str(), 0755);
  }
};

// The terminal's settings as the program made them, with the tax program's folder and
// the transfer options changed.
void configure(Program& p, const Irpf& irpf, int OPTTRAN, int ENV_STAT, int SOESTE = 9) {
  // The program is run once and left with Alt+T so that it creates the terminal's records itself;
  // only record "07" of table 42 is changed afterwards. An ASSERT in this void helper returns from
  // configure only, not from the test.
  ASSERT_EQ(run(p, "<Alt+T><Enter>").status, 0);
  vormel::storage::QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  vormel::storage::Database db(reporter, {folder, folder, "07"});
  ASSERT_TRUE(db.ABERTURA(42));
  vormel::storage::WorkArea& config = db.area(42);
  // An existing record is changed in this order: exact seek on the terminal, select the area,
  // lock, set the fields, unlock.
  ASSERT_TRUE(config.seek(std::string("07"), vormel::storage::Seek::Exact));
  db.select(42);
  ASSERT_TRUE(db.REC_LOCK());
  // Both routes point to the fake tax folder. The trailing slash lets file names be joined
  // straight onto them.
  config.set("ROTAJAVA", irpf.folder.string() + "/");
  config.set("ROTARECEI", irpf.folder.string() + "/");
  // OPTTRAN, ENV_STAT and SOESTE come from each test, and OPC_TRAN is pinned to 7. The only
  // meanings shown are in the last test: OPTTRAN 2 with SOESTE 9 leaves ANA unsent, and OPTTRAN 1
  // sends her on finishing.
  config.set("OPTTRAN", Decimal(OPTTRAN));
  config.set("ENV_STAT", Decimal(ENV_STAT));
  config.set("OPC_TRAN", Decimal(7));
  config.set("SOESTE", Decimal(SOESTE));
  config.unlock();
}

Irpf irpf_for(Program& p, bool java_works) {
  // Both folders sit under the test's own folder, so different tests never share a tax folder or a
  // fake java.
  Irpf irpf{p.cwd / "irpf", p.cwd / "bin"};
  fs::create_directories(irpf.folder);
  fs::create_directories(irpf.bin);
  // The fake java compares only its argument text and never reads the jar, so an empty file is
  // written.
  std::ofstream(irpf.folder / "IHash.jar") << "";
  irpf.java(java_works);
  // The program runs java through this PATH. Every later run of p finds the fake script, including
  // the run inside configure.
  p.env["PATH"] = irpf.path_env();
  return irpf;
}

// ANA (status 2) with an employer; CAIO with a receipt of this year already recorded.
Program two_clients(const std::string& name) {
  Program p = scenario::with_client(name);
  FolderTables t(p);
  // Both tables must be opened before any select or ADD_REC on them.
  for (int n : {2, 9}) EXPECT_TRUE(t.db.ABERTURA(n));
  t.db.select(2);
  // ANA's row in table 2 is added with an employer.
  EXPECT_TRUE(t.db.ADD_REC(1, {{"CPF", kAna},
                               {"I1_1", std::string("J")},
                               {"I1_11", std::string("S")},
                               {"I1_2", std::string("EMPRESA")},
                               {"I1_4", Decimal(60000)}}));
  // The new record is unlocked before table 9 is selected, as after every ADD_REC in these tests.
  t.db.area(2).unlock();
  // ANA chose no automatic debit of her quotas: no question about it.
  t.db.select(9);
  // Seek, lock, set, unlock: ANA's existing client row is changed in place.
  EXPECT_TRUE(t.db.area(9).seek(kAna));
  EXPECT_TRUE(t.db.REC_LOCK());
  t.db.area(9).set("DEBITAUT", std::string("N"));
  t.db.area(9).unlock();
  // CAIO has status 2 like ANA, plus a receipt already recorded in RECIBOATU. That receipt is what
  // makes the folder send ask its "already delivered" question for him.
  EXPECT_TRUE(t.db.ADD_REC(1, {{"CPF", kCaio},
                               {"NOMECONTR", std::string("CAIO")},
                               {"ESTATUS", Decimal(2)},
                               {"USAPADRAO", std::string("S")},
                               {"EBRASIL", std::string("S")},
                               {"RECIBOATU", std::string("123456789012")}}));
  t.db.area(9).unlock();
  return p;
}

// Gives -1 when the CPF has no client row, so a missing client can never match a real status such
// as 2 or 7.
int status_of(const Program& p, const std::string& cpf) {
  FolderTables t(p);
  auto* client = t.client(cpf);
  return client ? int(client->number("ESTATUS").to_int()) : -1;
}

TEST(SendToIrpf, OneClientIsDeliveredHashedAndItsStatusChanges) {
  Program p = two_clients("send-one");
  Irpf irpf = irpf_for(p, true);
  configure(p, irpf, 0, 1);
  // The warning is dumped and dismissed, ANA's CPF is typed, and Wait 1 leaves time for the fake
  // java before the screen is dumped and the program left.
  auto r = run(p, kSendOne + "<Dump warned><Enter>" + kAna + "<Enter><Wait 1><Dump sent><Alt+T><Enter>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("warned"), "Não envie declaração com o IRPF da Receita aberto.")) << r.screen("warned");
  EXPECT_TRUE(contains(r.screen("sent"), "A declaração foi transferida para o programa da receita!")) << r.screen("sent");
  ASSERT_TRUE(fs::exists(irpf.document(kAna)));
  EXPECT_TRUE(fs::exists(irpf.receipt(kAna)));
  EXPECT_TRUE(well_formed(irpf.document(kAna)));
  EXPECT_TRUE(contains(read(irpf.document(kAna)), " nome=\"ANA\""));
  // ANA goes from 2 to 7 after a good transfer. CAIO was not chosen and keeps 2.
  EXPECT_EQ(status_of(p, kAna), 7);
  EXPECT_EQ(status_of(p, kCaio), 2);
}

TEST(SendToIrpf, AFailedHashTellsTheOperatorKeepsTheOldDocumentAndTheStatus) {
  Program p = two_clients("send-fails");
  Irpf irpf = irpf_for(p, false);
  configure(p, irpf, 0, 1);
  // An earlier document is put in place before the failing attempt. It must come out byte for byte
  // unchanged.
  fs::create_directories(irpf.folder / kAna);
  std::ofstream(irpf.document(kAna)) << "old document";
  auto r = run(p, kSendOne + "<Enter>" + kAna + "<Enter><Wait 1><Dump failed><Enter><Alt+T><Enter>");
  EXPECT_EQ(r.status, 0);
  const std::string failed = r.screen("failed");
  EXPECT_TRUE(contains(failed, "A declaração NÃO foi transferida para o programa da receita!")) << failed;
  EXPECT_TRUE(contains(failed, "Confira a versão do Java! Deve ser 1.8")) << failed;
  EXPECT_EQ(read(irpf.document(kAna)), "old document");
  EXPECT_EQ(status_of(p, kAna), 2);
}

TEST(SendToIrpf, WithoutTheTaxProgramsFolderNothingIsSent) {
  Program p = two_clients("send-no-folder");
  Irpf irpf = irpf_for(p, true);
  configure(p, irpf, 0, 1);
  {
    FolderTables t(p, "07");
    ASSERT_TRUE(t.db.ABERTURA(42));
    ASSERT_TRUE(t.db.area(42).seek(std::string("07"), vormel::storage::Seek::Exact));
    t.db.select(42);
    ASSERT_TRUE(t.db.REC_LOCK());
    // Only ROTAJAVA is emptied; all other settings from configure stay. The block closes the
    // tables before the program runs.
    t.db.area(42).set("ROTAJAVA", std::string(""));
    t.db.area(42).unlock();
  }
  auto r = run(p, kSendFolder + "<Dump told><Enter><Alt+T><Enter>");
  EXPECT_TRUE(contains(r.screen("told"), "Preencha abaixo em Pasta do IRPF a pasta do programa da receita"))
      << r.screen("told");
  // No client subfolder may appear when the folder route is empty.
  EXPECT_FALSE(fs::exists(irpf.folder / kAna));
}

TEST(SendToIrpf, TheWholeFolderAsksEachQuestionOnceBeforeTheFirstClient) {
  Program p = two_clients("send-folder");
  Irpf irpf = irpf_for(p, true);
  configure(p, irpf, 0, 1);
  // Two warnings, then the one question for CAIO's receipt: "Não" leaves him out.
  auto r = run(p, kSendFolder + "<Enter><Enter><Dump asked>N<Wait 1><Dump summary><Enter><Alt+T><Enter>");
  EXPECT_EQ(r.status, 0);
  const std::string asked = r.screen("asked");
  EXPECT_TRUE(contains(asked, "ATENÇÃO! Essa declaração já foi entregue na receita.")) << asked;
  EXPECT_TRUE(contains(asked, "Declarações nessa condição: 1")) << asked;
  const std::string summary = r.screen("summary");
  EXPECT_TRUE(contains(summary, "Declarações transferidas: 1")) << summary;
  EXPECT_TRUE(contains(summary, "Não transferidas: 1")) << summary;
  EXPECT_TRUE(fs::exists(irpf.document(kAna)));
  // CAIO was left out by "N", so not even his subfolder is made.
  EXPECT_FALSE(fs::exists(irpf.folder / kCaio));
  EXPECT_EQ(status_of(p, kAna), 7);
  EXPECT_EQ(status_of(p, kCaio), 2);

  // "Sim" sends both; Esc before the first client abandons the batch.
  auto both = run(p, kSendFolder + "<Enter><Enter>S<Wait 1><Dump summary><Enter><Alt+T><Enter>");
  EXPECT_TRUE(contains(both.screen("summary"), "Declarações transferidas: 2")) << both.screen("summary");
  EXPECT_TRUE(fs::exists(irpf.document(kCaio)));
  EXPECT_TRUE(well_formed(irpf.document(kCaio)));
  // ANA's folder is removed, so the abandoned run proves it writes nothing. Had the batch gone on,
  // her folder would come back.
  fs::remove_all(irpf.folder / kAna);
  // S answers CAIO's question, Esc comes before the first client is sent, and S confirms the
  // abandon question.
  auto abandoned = run(p, kSendFolder + "<Enter><Enter>S<Esc><Dump abandon>S<Wait 1><Dump summary><Enter><Alt+T><Enter>");
  EXPECT_TRUE(contains(abandoned.screen("abandon"), "Abandona a transferência para a receita?"))
      << abandoned.screen("abandon");
  EXPECT_TRUE(contains(abandoned.screen("summary"), "Declarações transferidas: 0")) << abandoned.screen("summary");
  EXPECT_FALSE(fs::exists(irpf.folder / kAna));
}

TEST(SendToIrpf, OnlyTheMarkedClientsAreSent) {
  Program p = two_clients("send-marked");
  Irpf irpf = irpf_for(p, true);
  configure(p, irpf, 0, 0);
  // The marking list; "-" takes every mark away, so nothing goes; then Alt++ marks all.
  auto none = run(p, "<Alt+E><Down><Enter><Enter><Dump list>-<Esc><Wait 1><Dump after><Alt+T><Enter>");
  EXPECT_TRUE(contains(none.screen("list"), "Selecione os contribuintes para enviar para a receita."))
      << none.screen("list");
  EXPECT_TRUE(contains(none.screen("list"), "Trans")) << none.screen("list");
  EXPECT_FALSE(fs::exists(irpf.folder / kAna));
  // Alt++ marks both clients, Esc closes the list, and S answers CAIO's question, so two are
  // transferred.
  auto all = run(p, "<Alt+E><Down><Enter><Enter><Alt++><Esc><Enter>S<Wait 1><Dump summary><Enter><Alt+T><Enter>");
  EXPECT_TRUE(contains(all.screen("summary"), "Declarações transferidas: 2")) << all.screen("summary");
  EXPECT_TRUE(fs::exists(irpf.document(kAna)));
  EXPECT_TRUE(fs::exists(irpf.document(kCaio)));
}

TEST(SendToIrpf, AFinishedDeclarationIsSentWhenTheTerminalSaysSo) {
  Program p = two_clients("send-auto");
  Irpf irpf = irpf_for(p, true);
  // Only status 9: ANA (status 2) is not sent.
  configure(p, irpf, 2, 1, 9);
  // The program opens ANA's declaration and leaves its first screen with Esc, then Alt+F and Enter
  // finish it. Wait 100 gives time for any automatic send.
  const std::string finish = "<Alt+I>" + kAna + "<Enter><Esc><Alt+F><Enter><Wait 100>";
  auto kept = run(p, finish + "<Dump left><Alt+T><Enter>");
  EXPECT_EQ(kept.status, 0);
  EXPECT_FALSE(fs::exists(irpf.folder / kAna));
  // Every finished declaration: the warning, then the line that names the client.
  configure(p, irpf, 1, 1);
  auto sent = run(p, finish + "<Dump warned><Enter><Wait 1><Dump sent><Alt+T><Enter>");
  EXPECT_EQ(sent.status, 0);
  EXPECT_TRUE(contains(sent.screen("warned"), "Se ele estiver aberto poderá causar problemas")) << sent.screen("warned");
  EXPECT_TRUE(contains(sent.screen("sent"), "Declaração de ANA foi transferida !")) << sent.screen("sent");
  EXPECT_TRUE(fs::exists(irpf.receipt(kAna)));
  EXPECT_TRUE(well_formed(irpf.document(kAna)));
  EXPECT_EQ(status_of(p, kAna), 7);
}

TEST(SendToIrpf, TheListOfDeclarationsIsRebuiltFromTheFolders) {
  Program p = two_clients("recover-list");
  Irpf irpf = irpf_for(p, true);
  configure(p, irpf, 0, 0);
  // ANA's document lost its copy of the identification; an empty folder; an old list.
  fs::create_directories(irpf.folder / kAna);
  // A parsable document with CRLF line ends and no copiaIdentificador. Rebuilding the list adds
  // that element and must keep the file well formed.
  std::ofstream(irpf.document(kAna)) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<classe xmlns=\"x\"><a b=\"1\"/></classe>";
  fs::create_directories(irpf.folder / kCaio);
  // The old list is not XML. It must be replaced by a rebuilt, parsable one.
  std::ofstream(irpf.folder / "iddeclaracoes.xml") << "old";
  auto r = run(p, kRecoverList + "<Dump asked>S<Wait 1><Dump summary><Enter><Alt+T><Enter>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("asked"), "Essa opção deve ser usada para recuperar a lista dos CPFs")) << r.screen("asked");
  const std::string summary = r.screen("summary");
  EXPECT_TRUE(contains(summary, "Recuperação de CPF´s do IRPF")) << summary;
  EXPECT_TRUE(contains(summary, "Do total de 2 pastas foram:")) << summary;
  EXPECT_TRUE(contains(summary, "Recuperadas 1 declarações")) << summary;
  EXPECT_TRUE(contains(summary, "Pasta Vazia  1 sem arquivo XML")) << summary;
  const std::string list = read(irpf.folder / "iddeclaracoes.xml");
  EXPECT_TRUE(contains(list, "<item cpf=\"111.444.777-35\"")) << list;
  EXPECT_TRUE(well_formed(irpf.folder / "iddeclaracoes.xml"));
  EXPECT_TRUE(contains(read(irpf.document(kAna)), "<copiaIdentificador cpf=\"111.444.777-35\""));
  EXPECT_TRUE(well_formed(irpf.document(kAna)));
  // A client folder holding no XML is counted as empty and removed.
  EXPECT_FALSE(fs::exists(irpf.folder / kCaio));
}

}  // namespace
