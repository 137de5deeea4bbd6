// Command 31 on the real program: the income from companies of one client copied into
// another's, his own replaced; a destination missing from the folder is said.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

// These menu keys lead to the list of parts, and each test then moves down to the part it copies.
const std::string kPartMenu = "<Alt+O><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";
// The four CPFs used in this file.
const std::string kAna = "11144477735", kCaio = "00000000191", kDora = "39053344705", kEdu = "52998224725";

// Opens the area with ABERTURA before each row and unlocks the row after writing it.
void add(scenario::FolderTables& t, int area, const vormel::storage::WorkArea::FieldValues& fields) {
  ASSERT_TRUE(t.db.ABERTURA(area));
  t.db.select(area);
  ASSERT_TRUE(t.db.ADD_REC(1, fields));
  t.db.area(area).unlock();
}

// Before the copy, ANA has one J row (ACME, 60000), and CAIO has a J row (VELHA, 100) and an L row
// (CAIXA, 5). Afterwards, CAIO's J row is ANA's, his L row stays and VELHA is gone, while ANA's
// rows are unchanged.
TEST(PartCopyCommand, IncomeFromCompaniesReplacesTheDestinations) {
  Program p = scenario::with_client("part-copy");
  {
    scenario::FolderTables t(p);
    add(t, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_2", std::string("ACME")}, {"I1_4", Decimal(60000)}});
    add(t, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(t, 2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_2", std::string("VELHA")}, {"I1_4", Decimal(100)}});
    add(t, 2, {{"CPF", kCaio}, {"I1_1", std::string("L")}, {"I1_2", std::string("CAIXA")}, {"I1_4", Decimal(5)}});
  }
  // Three Downs pick income from companies. F1 in the destination field lists clients, CAIO among
  // them, and Esc closes the list before his CPF is typed. <Right><Enter> at the keep question
  // gives the answer that removes CAIO's previous rows, as the expected rows show.
  auto r = run(p, kPartMenu + "<Down><Down><Down><Enter><Dump dialog>" + kAna + "<Enter><F1><Dump list><Esc>" + kCaio +
                      "<Enter><Dump confirm><Enter><Dump keep><Right><Enter><Dump done><Enter><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("dialog"), "Transfere parte da declaração -  Rendime. P.Jurídica")) << r.screen("dialog");
  EXPECT_TRUE(contains(r.screen("list"), "CAIO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("confirm"), "Copia apenas os rendimentos Recebido de P. Jurídica."))
      << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("keep"), "Não - Retire os dados anteriores")) << r.screen("keep");
  EXPECT_TRUE(contains(r.screen("done"), "Dados  transferidos")) << r.screen("done");
  const auto rows = scenario::client_rows(p, 2, kCaio, {"I1_1", "I1_2", "I1_4"});
  // The L row comes first, then the copied J row.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"L", "CAIXA", "5.00"}, {"J", "ACME", "60000.00"}}));
  EXPECT_EQ(scenario::client_rows(p, 2, kAna, {"I1_1", "I1_2", "I1_4"}),
            (std::vector<std::vector<std::string>>{{"J", "ACME", "60000.00"}}));
}

TEST(PartCopyCommand, ADestinationMissingFromTheFolderIsSaid) {
  Program p = scenario::with_client("part-copy-missing");
  // CAIO was never added to this folder, so the destination is refused and the message shows his
  // CPF formatted.
  auto r = run(p, kPartMenu + "<Down><Enter>" + kAna + "<Enter>" + kCaio + "<Enter><Dump missing><Enter><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("missing"), "CPF Destino 000.000.001-91 não foi encontrado nessa pasta."))
      << r.screen("missing");
  EXPECT_TRUE(contains(r.screen("missing"), "Cadastre-o ou se ele existe em outra pasta transfira-o para:"));
}

// ANA's declaration made the final one of an estate whose house goes half to CAIO (in
// the folder), 30% to DORA (in another folder of the list) and 20% to EDU (nowhere).
TEST(PartCopyCommand, EstateSharesGoToTheHeirsWhereverTheyAreAndOneFoundNowhereIsMade) {
  Program p = scenario::with_client("part-copy-estate");
  const std::filesystem::path other = p.cwd / "outra";
  std::filesystem::create_directories(other);
  {
    // ANA's table-1 row gets DECFINAL "S", changed in place when the seek finds the row and added
    // otherwise.
    scenario::FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(1));
    t.db.select(1);
    if (t.db.area(1).seek(kAna, vormel::storage::Seek::Exact)) {
      ASSERT_TRUE(t.db.REC_LOCK());
      t.db.area(1).set("DECFINAL", std::string("S"));
      t.db.area(1).unlock();
    } else {
      add(t, 1, {{"CPF", kAna}, {"DECFINAL", std::string("S")}});
    }
    const std::pair<const char*, const char*> heirs[] = {
        {"CAIO", "000.000.001-91"}, {"DORA", "390.533.447-05"}, {"EDU", "529.982.247-25"}};
    // The shares of the house worth 1000 are CAIO 500, DORA 300 and EDU 200, the amounts checked
    // at the end.
    const int percent[] = {50, 30, 20};
    for (int i = 0; i < 3; ++i) {
      // Each heir gets a table-3 row with code 100 and the heir's formatted CPF, and a table-20
      // row with the heir's share of the house.
      add(t, 3, {{"CPF", kAna}, {"NOMEDEPEN", std::string(heirs[i].first)}, {"CODIDEPEN", Decimal(100)},
                 {"CPFHERDE", std::string(heirs[i].second)}});
      add(t, 20, {{"CPF", kAna}, {"REFEREN", Decimal(1)}, {"NOMEDEPEN", std::string(heirs[i].first)},
                  {"CPFHERDE", std::string(heirs[i].second)}, {"PERCENT", Decimal(percent[i])},
                  {"VALORBEM", Decimal(1000)}, {"DESCRBEM", std::string("CASA")}, {"CODIGBEM", Decimal(11)}});
    }
    // Only CAIO is registered in the work folder; DORA goes into the other folder below, and EDU
    // goes nowhere.
    add(t, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    // The list table, area 50, opened with "07", gains the other folder as a place where heirs are
    // looked for.
    scenario::FolderTables list(p, "07");
    add(list, 50, {{"DIRETOR", other.string() + "/"}});
  }
  {
    vormel::storage::QuietReporter reporter;
    const std::string f = other.string() + "/";
    // A separate Database on the other folder's path opens all twenty areas before DORA's row goes
    // into table 9.
    vormel::storage::Database db(reporter, {p.cwd.string() + "/", f, "99"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n));
    db.select(9);
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", kDora}, {"NOMECONTR", std::string("DORA")}}));
    db.area(9).unlock();
  }
  // Seven more Downs pick the estate's goods.
  const std::string part8 = kPartMenu + "<Down><Down><Down><Down><Down><Down><Down><Enter>";
  // CAIO's declaration is no estate's: said, and the CPF asked again.
  auto refused = run(p, part8 + "<Dump dialog>" + kCaio + "<Enter><Dump notfinal><Enter><Esc><Dump end>");
  EXPECT_TRUE(contains(refused.screen("dialog"), "Transfere parte da declaração -  Bens do Espólio"))
      << refused.screen("dialog");
  EXPECT_TRUE(contains(refused.screen("dialog"), "CPF do Espolio")) << refused.screen("dialog");
  EXPECT_FALSE(contains(refused.screen("dialog"), "CPF  Destino")) << refused.screen("dialog");
  EXPECT_TRUE(contains(refused.screen("notfinal"), "CPF Origem não e uma declaracao final de espolio."))
      << refused.screen("notfinal");

  // After confirm and keep, Enter at the create question makes EDU, and <Wait 1> comes before the
  // done dump.
  auto r = run(p, part8 + kAna + "<Enter><Dump confirm><Enter><Dump keep><Right><Enter><Dump create><Enter><Wait 1>"
                          "<Dump done><Enter><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("confirm"), "Copia os bens com seus percentuais de heranca")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("confirm"), "para os seguintes herdeiros,")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("confirm"), "DORA,")) << r.screen("confirm");
  EXPECT_TRUE(contains(r.screen("keep"), "Encontrando Dados na declaração?")) << r.screen("keep");
  EXPECT_TRUE(contains(r.screen("create"), "EDU - 529.982.247-25 não foi localizado !")) << r.screen("create");
  EXPECT_TRUE(contains(r.screen("create"), "Cria esse CPF apenas com a Declaracao dos bens herdados?"))
      << r.screen("create");
  EXPECT_TRUE(contains(r.screen("done"), "Dados  transferidos")) << r.screen("done");
  const std::string from = ". Havido de heranca de ";
  const auto caio = scenario::client_rows(p, 4, kCaio, {"I7_1", "I7_2", "I7_4"});
  ASSERT_EQ(caio.size(), 1u);
  EXPECT_EQ(caio[0][0], "1");
  // The description holds the share with two decimals, the property, then the estate's name and
  // formatted CPF; 50% of 1000 gives the 500.00 below.
  EXPECT_EQ(caio[0][1], "50.00% CASA" + from + "ANA 111.444.777-35");
  EXPECT_EQ(caio[0][2], "500.00");
  // CAIO also gets a company-income row with the estate's CPF in I1_3 and his 500.00 share in
  // I1_23.
  EXPECT_EQ(scenario::client_rows(p, 2, kCaio, {"I1_1", "I1_3", "I1_23"}),
            (std::vector<std::vector<std::string>>{{"J", "111.444.777-35", "500.00"}}));
  // EDU, found nowhere, is created with his name and his 200.00 share, which is 20% of 1000.
  EXPECT_EQ(scenario::client_rows(p, 9, kEdu, {"NOMECONTR"}), (std::vector<std::vector<std::string>>{{"EDU"}}));
  EXPECT_EQ(scenario::client_rows(p, 4, kEdu, {"I7_4"}), (std::vector<std::vector<std::string>>{{"200.00"}}));
  // DORA's shares went to her own folder; the work folder stayed.
  Program in_other = p;
  in_other.cwd = other;
  EXPECT_EQ(scenario::client_rows(in_other, 4, kDora, {"I7_4"}), (std::vector<std::vector<std::string>>{{"300.00"}}));
  EXPECT_TRUE(scenario::client_rows(p, 9, kDora, {"NOMECONTR"}).empty());
}

}  // namespace
