// Command 31 on the real program: the income from companies of one client copied into
// another's, his own replaced; a destination missing from the folder is said.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

const std::string kPartMenu = "<Alt+O><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";
const std::string kAna = "11144477735", kCaio = "00000000191";

void add(scenario::FolderTables& t, int area, const vormel::storage::WorkArea::FieldValues& fields) {
  ASSERT_TRUE(t.db.ABERTURA(area));
  t.db.select(area);
  ASSERT_TRUE(t.db.ADD_REC(1, fields));
  t.db.area(area).unlock();
}

TEST(PartCopyCommand, IncomeFromCompaniesReplacesTheDestinations) {
  Program p = scenario::with_client("part-copy");
  {
    scenario::FolderTables t(p);
    add(t, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_2", std::string("ACME")}, {"I1_4", Decimal(60000)}});
    add(t, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(t, 2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_2", std::string("VELHA")}, {"I1_4", Decimal(100)}});
    add(t, 2, {{"CPF", kCaio}, {"I1_1", std::string("L")}, {"I1_2", std::string("CAIXA")}, {"I1_4", Decimal(5)}});
  }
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
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"L", "CAIXA", "5.00"}, {"J", "ACME", "60000.00"}}));
  EXPECT_EQ(scenario::client_rows(p, 2, kAna, {"I1_1", "I1_2", "I1_4"}),
            (std::vector<std::vector<std::string>>{{"J", "ACME", "60000.00"}}));
}

TEST(PartCopyCommand, ADestinationMissingFromTheFolderIsSaid) {
  Program p = scenario::with_client("part-copy-missing");
  auto r = run(p, kPartMenu + "<Down><Enter>" + kAna + "<Enter>" + kCaio + "<Enter><Dump missing><Enter><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("missing"), "CPF Destino 000.000.001-91 não foi encontrado nessa pasta."))
      << r.screen("missing");
  EXPECT_TRUE(contains(r.screen("missing"), "Cadastre-o ou se ele existe em outra pasta transfira-o para:"));
}

}  // namespace
