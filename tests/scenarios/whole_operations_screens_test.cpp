// Commands 16, 22, 29 and 30 on the real program: deleting from the list, recovering the
// deletions chosen, transferring to another folder, rebuilding the index files and
// changing a CPF; the tables read back afterwards, a declaration open at a terminal
// refused with the reason.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/decimal.h"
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

const std::string kAna = "11144477735", kBruno = "00000000191", kCarla = "52998224725", kDavi = "39053344705";
// Used at the end of each run. Alt+T leaves, and Enter answers the question that follows.
const std::string kLeave = "<Alt+T><Enter>";
const std::string kDeleteSeveral = "<Alt+D>ed<Enter>";
const std::string kRecover = "<Alt+D>er";
const std::string kTransfer = "<Alt+O>t";
// kReindex and kChangeCpf reach their items of the Alt+O menu by counting Down presses (8 and 9).
// They depend on the order of that menu's items.
const std::string kReindex = "<Alt+O><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";
const std::string kChangeCpf = "<Alt+O><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";

// Uses the folder as both the program and the work folder, at terminal "99". It writes an
// identification row in table 9 with ESTATUS 2, plus one employer row in table 2 named "EMPRESA DE
// " + name. A non-empty user, such as "03", marks the declaration open at that terminal.
void add_client(const fs::path& folder, const std::string& cpf, const std::string& name, const std::string& user = "") {
  vormel::storage::QuietReporter reporter;
  const std::string f = folder.string() + "/";
  vormel::storage::Database db(reporter, {f, f, "99"});
  for (int n : {2, 9}) ASSERT_TRUE(db.ABERTURA(n));
  db.select(9);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", cpf}, {"NOMECONTR", name}, {"ESTATUS", Decimal(2)}, {"NUSUAT", user}}));
  db.area(9).unlock();
  db.select(2);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_2", "EMPRESA DE " + name},
                             {"I1_4", Decimal(1000)}}));
  db.area(2).unlock();
}

// The live and deleted rows of a CPF in a table of a folder, as "L" and "D", in file order.
std::string rows_of(const fs::path& folder, int table, const std::string& cpf) {
  vormel::storage::QuietReporter reporter;
  const std::string f = folder.string() + "/";
  vormel::storage::Database db(reporter, {f, f, "99"});
  if (!db.ABERTURA(table)) return "?";
  vormel::storage::Table& t = db.area(table).table();
  const vormel::storage::Field* field = t.field("CPF");
  std::string out;
  t.for_each_record([&](uint32_t, std::string_view record) {
    if (record.substr(size_t(field->offset), 11) == cpf) out += record[0] == '*' ? "D" : "L";
  });
  return out;
}

// An office with ANA, BRUNO and CARLA, each with an employer; ANA's declaration is open
// at terminal 03.
Program office(const std::string& name) {
  // The program is run once and left at once, so the folder exists. Then every table from 1 to 20
  // is opened before the clients are added.
  Program p = scenario::vormel_in(name);
  EXPECT_EQ(run(p, kLeave).status, 0);
  {
    vormel::storage::QuietReporter reporter;
    const std::string f = p.cwd.string() + "/";
    vormel::storage::Database db(reporter, {f, f, "99"});
    for (int n = 1; n <= 20; ++n) EXPECT_TRUE(db.ABERTURA(n));
  }
  // Only ANA gets NUSUAT "03". BRUNO and CARLA are left with it empty.
  add_client(p.cwd, kAna, "ANA PRIMEIRA", "03");
  add_client(p.cwd, kBruno, "BRUNO SEGUNDO");
  add_client(p.cwd, kCarla, "CARLA TERCEIRA");
  return p;
}

TEST(WholeOperationsScreens, DeletesTheMarkedDeclarationsAndRefusesOneOpenElsewhere) {
  Program p = office("ops-delete");
  // Every row marked (by CPF: BRUNO, ANA, CARLA); ANA is open at terminal 03.
  auto r = run(p, kDeleteSeveral + "<Dump list><Alt++><Esc><Dump confirm>S<Wait 1><Dump refused><Enter>" + kLeave);
  // S confirms the deletion of all three. ANA's refusal then waits for the Enter that follows
  // before the run goes on.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("list"), "Exclusão de toda a declaração")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "Elim.")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma a Exclusão de 3 contribuintes?")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("refused"), "ficou aberta no")) << r.screen("refused");
  // BRUNO and CARLA deleted whole (recoverable), ANA untouched.
  for (const auto& cpf : {kBruno, kCarla}) {
    // "D" means the one row is marked deleted in place rather than removed, which is what lets
    // recovery bring it back.
    EXPECT_EQ(rows_of(p.cwd, 9, cpf), "D") << cpf;
    EXPECT_EQ(rows_of(p.cwd, 2, cpf), "D") << cpf;
  }
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
  EXPECT_EQ(rows_of(p.cwd, 2, kAna), "L");
  // Nothing marked: nothing asked, nothing deleted.
  auto none = run(p, kDeleteSeveral + "<Esc><Dump after>" + kLeave);
  // With nothing marked, Esc leaves the list without asking for a confirmation.
  EXPECT_FALSE(contains(none.screen("after"), "Confirma")) << none.screen("after");
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
}

// The program runs on its own thread. The main thread sleeps 1.5 s, which lands inside the
// program's 3 s wait in the list, and then locks table 9 as another terminal and writes CARLA's
// VALOREC. That lock succeeds only if the list holds none. After join, BRUNO is deleted and
// CARLA's write is kept.
TEST(WholeOperationsScreens, TheListHoldsNoLockWhileTheOperatorChooses) {
  Program p = office("ops-delete-unlocked");
  // BRUNO marked, then the operator thinks for three seconds in the list.
  scenario::Run r;
  // <End>S marks the last row of the list, which is BRUNO in CPF order. <Wait 3000> keeps the
  // program in the list while the main thread writes.
  std::thread program([&] { r = run(p, kDeleteSeveral + "<End>S<Enter><Wait 3000><Esc>S<Wait 1>" + kLeave); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  {
    // Another terminal meanwhile takes the whole list of declarations and writes in it.
    FolderTables t(p);
    ASSERT_NE(t.client(kCarla), nullptr);
    t.db.select(9);
    EXPECT_TRUE(t.db.FIL_LOCK(1));
    t.db.area(9).set("VALOREC", Decimal(150));
    t.db.area(9).unlock();
  }
  program.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "D");
  EXPECT_EQ(scenario::client_rows(p, 9, kCarla, {"VALOREC"}), (std::vector<std::vector<std::string>>{{"150.00"}}));
}

// Down and Enter pick the single-declaration item. Its chooser takes a typed CPF, and the
// confirmation shows that CPF formatted, with the name.
TEST(WholeOperationsScreens, DeletesOneDeclarationChosenInTheChooser) {
  Program p = office("ops-delete-one");
  auto r = run(p, "<Alt+D>ed<Down><Enter><Dump chooser>" + kBruno + "<Enter><Dump confirm>S<Wait 1><Dump done><Enter>" +
                      kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("chooser"), "F1=Nome F2=CPF")) << r.screen("chooser");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma exclusao do CPF 000.000.001-91")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("confirm"), "Nome:BRUNO SEGUNDO")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("done"), "Excluida a declaracao de BRUNO SEGUNDO")) << r.screen("done");
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "D");
  EXPECT_EQ(rows_of(p.cwd, 2, kBruno), "D");
  EXPECT_EQ(rows_of(p.cwd, 9, kCarla), "L");
}

// Only CARLA is given the annex flags and a table-15 row. Option "ea" deletes the annex only. Her
// table-15 row is removed outright (""), not marked deleted. Her employer stays live, and her
// identification ends with TEMRURAL "N" and ATV_BRASIL empty.
TEST(WholeOperationsScreens, DeletesOnlyTheRuralAnnexOfTheClientsThatHaveIt) {
  Program p = office("ops-delete-rural");
  {
    FolderTables t(p);
    ASSERT_NE(t.client(kCarla), nullptr);
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    t.db.area(9).set("TEMRURAL", std::string("S"));
    t.db.area(9).set("ATV_BRASIL", std::string("S"));
    t.db.area(9).unlock();
    ASSERT_TRUE(t.db.ABERTURA(15));
    t.db.select(15);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", kCarla}, {"ATV_BRASIL", std::string("S")}}));
    t.db.area(15).unlock();
  }
  // Only CARLA has the annex: the list offers her alone.
  auto r = run(p, "<Alt+D>ea<Dump list><End>S<Enter><Esc><Dump confirm>S<Wait 1>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("list"), "CARLA TERCEIRA")) << r.screen("list");
  EXPECT_FALSE(contains(r.screen("list"), "BRUNO SEGUNDO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma a Exclusão de 1 contribuinte?")) << r.screen("confirm");
  EXPECT_EQ(rows_of(p.cwd, 15, kCarla), "");
  EXPECT_EQ(rows_of(p.cwd, 2, kCarla), "L");
  EXPECT_EQ(scenario::client_rows(p, 9, kCarla, {"TEMRURAL", "ATV_BRASIL"}),
            (std::vector<std::vector<std::string>>{{"N", ""}}));
}

// ANA's NUSUAT is cleared so the deletion takes all three. CARLA is then added anew, so she is
// live again and is not offered for recovery, which leaves 2. After S confirms the count, each
// candidate is asked in turn: N keeps BRUNO deleted, and S brings ANA back.
TEST(WholeOperationsScreens, RecoversOnlyTheDeclarationsChosenAndNeverADuplicate) {
  Program p = office("ops-recover");
  // ANA free again; all three deleted, then CARLA typed anew.
  {
    FolderTables t(p);
    ASSERT_NE(t.client(kAna), nullptr);
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    t.db.area(9).set("NUSUAT", std::string("  "));
    t.db.area(9).unlock();
  }
  auto d = run(p, kDeleteSeveral + "<Alt++><Esc>S<Wait 1>" + kLeave);
  EXPECT_EQ(d.status, 0);
  add_client(p.cwd, kCarla, "CARLA NOVA");
  // CPF order: BRUNO (left deleted), ANA (brought back).
  auto r = run(p, kRecover + "<Dump typed>" + "<Enter><Dump count>S<Dump first>N<Dump second>S<Wait 1><Dump end>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("typed"), "529.982.247-25")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("count"), "Confirme! 2 contribuintes podem ser recuperados")) << r.screen("count");
  EXPECT_TRUE(contains(r.screen("first"), "BRUNO SEGUNDO")) << r.screen("first");
  EXPECT_TRUE(contains(r.screen("first"), "Recupera uma Exclusão recente")) << r.screen("first");
  EXPECT_TRUE(contains(r.screen("second"), "ANA PRIMEIRA")) << r.screen("second");
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
  EXPECT_EQ(rows_of(p.cwd, 2, kAna), "L");
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "D");
  EXPECT_EQ(rows_of(p.cwd, 2, kBruno), "D");
  // CARLA: the new declaration only, the deleted one left where it was.
  EXPECT_EQ(scenario::client_rows(p, 9, kCarla, {"NOMECONTR"}), (std::vector<std::vector<std::string>>{{"CARLA NOVA"}}));
  EXPECT_EQ(scenario::client_rows(p, 2, kCarla, {"I1_2"}),
            (std::vector<std::vector<std::string>>{{"EMPRESA DE CARLA NOVA"}}));
}

TEST(WholeOperationsScreens, MovesTheMarkedDeclarationsToAnotherFolder) {
  Program p = office("ops-transfer");
  // The destination's tables are created through a Database whose program folder is the office and
  // whose work folder is "outra". DAVI is added there so the destination is not empty.
  const fs::path other = p.cwd / "outra";
  fs::create_directories(other);
  {
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {p.cwd.string() + "/", other.string() + "/", "99"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n));
  }
  add_client(other, kDavi, "DAVI QUARTO");
  // Every row marked; moved; ANA (open at 03) refused.
  auto r = run(p, kTransfer + "<Dump notice><Enter><Dump folders><Enter>" + other.string() +
                      "<Enter><Dump how>P<Dump kind>M<Dump range>T<Dump list><Alt++><Esc><Dump same>N<Wait 1><Dump refused><Enter>"
                      "<Dump change>N" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("notice"), "Para usar a transferência é preciso estar só.")) << r.screen("notice");
  EXPECT_TRUE(contains(r.screen("folders"), "Transfere Declaração")) << r.screen("folders");
  EXPECT_TRUE(contains(r.screen("how"), "PARCIAL - Copia alguns selecionados")) << r.screen("how") << r.screen("folders");
  EXPECT_TRUE(contains(r.screen("kind"), "MOVER - Copia e APAGA o original")) << r.screen("kind");
  EXPECT_TRUE(contains(r.screen("range"), "So IR - Transfere so o IR")) << r.screen("range");
  EXPECT_TRUE(contains(r.screen("list"), "Trans")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("same"), "Encontrando CPF iguais")) << r.screen("same");
  EXPECT_TRUE(contains(r.screen("refused"), "ficou aberta no")) << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("change"), "Muda para a nova Pasta?")) << r.screen("change");
  // Moved: the origin gives the declaration up whole once the destination holds it.
  for (const auto& cpf : {kBruno, kCarla}) {
    // A moved declaration is removed from the origin ("" in both tables), unlike a deletion, which
    // leaves "D".
    EXPECT_EQ(rows_of(p.cwd, 9, cpf), "") << cpf;
    EXPECT_EQ(rows_of(p.cwd, 2, cpf), "") << cpf;
    EXPECT_EQ(rows_of(other, 9, cpf), "L") << cpf;
    EXPECT_EQ(rows_of(other, 2, cpf), "L") << cpf;
  }
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
  EXPECT_EQ(rows_of(other, 9, kAna), "");
  EXPECT_EQ(rows_of(other, 9, kDavi), "L");
}

TEST(WholeOperationsScreens, CopiesEveryDeclarationAndMovesToTheNewFolder) {
  Program p = office("ops-copy-all");
  const fs::path other = p.cwd / "outra";
  fs::create_directories(other);
  {
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {p.cwd.string() + "/", other.string() + "/", "99"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n));
  }
  add_client(other, kDavi, "DAVI QUARTO");
  add_client(other, kCarla, "CARLA DE LA");
  // Total, Copiar, Não (CARLA, already there, is skipped); then the destination becomes the
  // work folder: its list is the one the deletion shows.
  auto r = run(p, kTransfer + "<Enter><Enter>" + other.string() + "<Enter>TCT<Dump same>N<Wait 1><Dump refused><Enter>"
                      "<Dump change>S<Wait 1>" + kDeleteSeveral + "<Dump list><Esc>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("refused"), "desse CPF na pasta destino")) << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("change"), "Muda para a nova Pasta?")) << r.screen("change");
  EXPECT_TRUE(contains(r.screen("list"), "DAVI QUARTO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "BRUNO SEGUNDO")) << r.screen("list");
  // Copied: the origin keeps its declarations; the destination's CARLA is its own.
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "L");
  EXPECT_EQ(rows_of(other, 9, kBruno), "L");
  EXPECT_EQ(rows_of(other, 2, kBruno), "L");
  EXPECT_EQ(rows_of(other, 9, kAna), "");
  // Copying leaves the origin's CARLA as she was, and the destination keeps its own single live
  // CARLA.
  EXPECT_EQ(scenario::client_rows(p, 9, kCarla, {"NOMECONTR"}), (std::vector<std::vector<std::string>>{{"CARLA TERCEIRA"}}));
  EXPECT_EQ(rows_of(other, 9, kCarla), "L");
  EXPECT_EQ(rows_of(other, 2, kCarla), "L");
}

// CARLA gets a rural annex: the identification says so and IMP15 holds its summary.
void give_rural_annex(Program& p, const std::string& cpf) {
  FolderTables t(p);
  ASSERT_NE(t.client(cpf), nullptr);
  t.db.select(9);
  ASSERT_TRUE(t.db.REC_LOCK());
  t.db.area(9).set("TEMRURAL", std::string("S"));
  t.db.area(9).set("ATV_BRASIL", std::string("S"));
  t.db.area(9).unlock();
  ASSERT_TRUE(t.db.ABERTURA(15));
  t.db.select(15);
  ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", cpf}, {"ATV_BRASIL", std::string("S")}}));
  t.db.area(15).unlock();
}

// Creates "outra" and opens tables 1 to 20 in it, with the office as the program folder. The
// Database is closed when the function returns.
fs::path other_folder(Program& p) {
  const fs::path other = p.cwd / "outra";
  fs::create_directories(other);
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db(reporter, {p.cwd.string() + "/", other.string() + "/", "99"});
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(db.ABERTURA(n));
  return other;
}

TEST(WholeOperationsScreens, MovesOnlyTheRuralAnnexOfTheDeclarationsThatHaveOne) {
  Program p = office("ops-transfer-rural");
  give_rural_annex(p, kCarla);
  const fs::path other = other_folder(p);
  // Parcial, Mover, Só AAR: the list offers CARLA alone.
  auto r = run(p, kTransfer + "<Enter><Enter>" + other.string() + "<Enter>PM<Dump range>A<Dump list><End>S<Enter><Esc>"
                      "<Dump same>N<Wait 1><Dump change>N" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("range"), "Tudo - Transfere IR e AAR")) << r.screen("range");
  EXPECT_TRUE(contains(r.screen("range"), "So AAR Transfere so o AAR")) << r.screen("range");
  EXPECT_TRUE(contains(r.screen("list"), "CARLA TERCEIRA")) << r.screen("list");
  EXPECT_FALSE(contains(r.screen("list"), "BRUNO SEGUNDO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("change"), "Muda para a nova Pasta?")) << r.screen("change");
  // The annex went; the income tax stayed, its identification saying it has no annex now.
  EXPECT_EQ(rows_of(p.cwd, 15, kCarla), "");
  EXPECT_EQ(rows_of(other, 15, kCarla), "L");
  EXPECT_EQ(rows_of(p.cwd, 2, kCarla), "L");
  EXPECT_EQ(rows_of(other, 2, kCarla), "");
  EXPECT_EQ(scenario::client_rows(p, 9, kCarla, {"TEMRURAL", "ATV_BRASIL"}),
            (std::vector<std::vector<std::string>>{{"N", ""}}));
  EXPECT_EQ(rows_of(other, 9, kCarla), "L");
  EXPECT_EQ(rows_of(other, 9, kBruno), "");
}

TEST(WholeOperationsScreens, CopiesOnlyTheIncomeTaxOfEveryDeclaration) {
  Program p = office("ops-transfer-income");
  give_rural_annex(p, kCarla);
  const fs::path other = other_folder(p);
  // Total, Copiar, Só Ir; ANA (open at 03) refused.
  auto r = run(p, kTransfer + "<Enter><Enter>" + other.string() + "<Enter>TCI<Dump same>N<Wait 1><Dump refused><Enter>"
                      "<Dump change>N" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("refused"), "ficou aberta no")) << r.screen("refused");
  for (const auto& cpf : {kBruno, kCarla}) {
    EXPECT_EQ(rows_of(other, 9, cpf), "L") << cpf;
    EXPECT_EQ(rows_of(other, 2, cpf), "L") << cpf;
    EXPECT_EQ(rows_of(p.cwd, 2, cpf), "L") << cpf;
  }
  EXPECT_EQ(rows_of(other, 15, kCarla), "");
  EXPECT_EQ(rows_of(p.cwd, 15, kCarla), "L");
  EXPECT_EQ(rows_of(other, 9, kAna), "");
}

TEST(WholeOperationsScreens, ReindexPacksTheDeletedRowsOfEveryFolderOfTheList) {
  Program p = office("ops-reindex");
  // Leaves BRUNO as a "D" row, then removes IMP0216.CDX so the test can show that reindexing
  // writes it again.
  auto d = run(p, kDeleteSeveral + "<End>S<Enter><Esc>S<Wait 1>" + kLeave);  // BRUNO
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "D");
  fs::remove(p.cwd / "IMP0216.CDX");
  // Another folder of the terminal's list, with a deleted declaration of its own.
  const fs::path other = p.cwd / "outra";
  fs::create_directories(other);
  add_client(other, kDavi, "DAVI QUARTO");
  // DAVI is deleted in the other folder through the batch command run as terminal 07, which leaves
  // a "D" row there.
  ASSERT_EQ(scenario::run_command({"/usr/bin/env", "DVORMEL=" + p.cwd.string(), "TERMINAL=07", VORMEL_BIN, "exclui",
                                   "--pasta", other.string(), "--cpf", kDavi}),
            0);
  EXPECT_EQ(rows_of(other, 9, kDavi), "D");
  {
    FolderTables t(p, "07");
    ASSERT_TRUE(t.db.ABERTURA(50));
    t.db.select(50);
    // Table 50 of terminal 07 gets a DIRETOR row naming the other folder, which puts that folder
    // on the terminal's list. This is why reindexing packs it too.
    ASSERT_TRUE(t.db.ADD_REC(1, {{"DIRETOR", other.string() + "/"}}));
    t.db.area(50).unlock();
  }
  auto r = run(p, kReindex + "<Dump ask>S<Wait 1><Dump end>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("ask"), "Esta opção refará todos arquivos índices (CDX).")) << r.screen("ask");
  // Packing removes the deleted rows entirely (""), while live rows stay "L".
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "");
  EXPECT_EQ(rows_of(p.cwd, 2, kBruno), "");
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
  EXPECT_EQ(rows_of(p.cwd, 2, kCarla), "L");
  EXPECT_TRUE(fs::exists(p.cwd / "IMP0216.CDX"));
  EXPECT_EQ(rows_of(other, 9, kDavi), "");
}

TEST(WholeOperationsScreens, ChangesACpfInEveryTableAndRefusesOneThatExists) {
  Program p = office("ops-cpf");
  // Renaming is checked only on the new CPF: this old, wrong CPF is accepted and renamed to
  // 12345678909.
  add_client(p.cwd, "12345678900", "EDU DIGITADO ERRADO");  // an old CPF may be invalid: the mistake
  // There are three changes in one dialog. BRUNO to DAVI succeeds because DAVI is not in this
  // folder. CARLA to ANA is refused because ANA exists. The third rename succeeds. Enter closes
  // each message, and Esc closes the dialog.
  auto r = run(p, kChangeCpf + "<Dump dialog>" + kBruno + "<Enter>" + kDavi + "<Enter><Wait 1><Dump done><Enter>" +
                      kCarla + "<Enter>" + kAna + "<Enter><Wait 1><Dump exists><Enter>" +
                      "12345678900<Enter>12345678909<Enter><Wait 1><Dump fixed><Enter><Esc>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("dialog"), "Muda CPF")) << r.screen("dialog");
  EXPECT_TRUE(contains(r.screen("dialog"), "CPF  Original")) << r.screen("dialog");
  EXPECT_TRUE(contains(r.screen("done"), "Pronto. CPF Trocado!")) << r.screen("done");
  EXPECT_TRUE(contains(r.screen("exists"), "CPF novo já  existente. Não é possível a troca")) << r.screen("exists");
  // A changed CPF leaves no row under the old number, deleted or live, in tables 9 and 2. Its data
  // is found under the new number.
  EXPECT_EQ(rows_of(p.cwd, 9, kBruno), "");
  EXPECT_EQ(rows_of(p.cwd, 2, kBruno), "");
  EXPECT_EQ(scenario::client_rows(p, 9, kDavi, {"NOMECONTR"}),
            (std::vector<std::vector<std::string>>{{"BRUNO SEGUNDO"}}));
  EXPECT_EQ(scenario::client_rows(p, 2, kDavi, {"I1_2"}),
            (std::vector<std::vector<std::string>>{{"EMPRESA DE BRUNO SEGUNDO"}}));
  EXPECT_EQ(rows_of(p.cwd, 9, kCarla), "L");
  EXPECT_EQ(rows_of(p.cwd, 9, kAna), "L");
  EXPECT_TRUE(contains(r.screen("fixed"), "Pronto. CPF Trocado!")) << r.screen("fixed");
  EXPECT_EQ(rows_of(p.cwd, 9, "12345678900"), "");
  EXPECT_EQ(scenario::client_rows(p, 2, "12345678909", {"I1_2"}),
            (std::vector<std::vector<std::string>>{{"EMPRESA DE EDU DIGITADO ERRADO"}}));
}

}  // namespace
