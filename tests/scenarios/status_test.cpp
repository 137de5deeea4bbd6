// Command 27 on the real program: a client's status typed in the list, a status name
// registered, the locking status stored; a declaration open at a terminal keeps its status.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

// Opens the menu with Alt+O, moves down six items and presses Enter; every scenario here starts
// command 27 through it.
const std::string kStatusMenu = "<Alt+O><Down><Down><Down><Down><Down><Down><Enter>";
// CPF of the client the fixture folders hold; status_of and the scenarios find that client by it.
const std::string kAna = "11144477735";

// Opens the folder's tables on its own after the run has ended and reads the client's ESTATUS; a
// missing client gives -1, so comparisons with 5 or 2 fail instead of dereferencing null.
Decimal status_of(const Program& p, const std::string& cpf) {
  scenario::FolderTables t(p);
  vormel::storage::WorkArea* row = t.client(cpf);
  return row ? row->number("ESTATUS") : Decimal(-1);
}

TEST(StatusCommand, StatusNamesLockAndAClientsStatusAreStored) {
  Program p = scenario::with_client("status-all");
  // Three trips through the menu: the third item sets the locking status to 7, the second lists
  // the names and types 11 and Revisar ten rows down, and the first opens the client list where 5
  // is typed.
  auto r = run(p, kStatusMenu + "<Down><Down><Enter>7<Enter>" +            // the locking status
                      kStatusMenu + "<Down><Enter><Dump names>" +            // the names
                      "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>11<Enter>Revisar<Enter><Esc>" +
                      kStatusMenu + "<Enter><Dump list>5<Enter><Dump changed><Esc><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("list"), "Ajuste do Status, valor a cobrar, tempo de uso e numero do recibo"))
      << r.screen("list");
  EXPECT_TRUE(contains(r.screen("changed"), "Conferida")) << r.screen("changed");
  EXPECT_EQ(status_of(p, kAna), Decimal(5));
  scenario::FolderTables t(p);
  // Table 43 is read from its top row, where the locking status typed as 7 must have been stored.
  ASSERT_TRUE(t.db.ABERTURA(43));
  t.db.area(43).go_top();
  EXPECT_EQ(t.db.area(43).number("STATRAVA"), Decimal(7));
  ASSERT_TRUE(t.db.ABERTURA(66));
  // An exact seek on key 11 in table 66 proves the new name row exists; on failure the names dump
  // shows what the list held.
  ASSERT_TRUE(t.db.area(66).seek(Decimal(11), vormel::storage::Seek::Exact)) << r.screen("names");
  EXPECT_EQ(vormel::core::trim(t.db.area(66).text("DESCRICAO")), "Revisar");
}

TEST(StatusCommand, ADeclarationOpenAtATerminalKeepsItsStatus) {
  Program p = scenario::with_client("status-in-use");
  {
    scenario::FolderTables t(p);
    vormel::storage::WorkArea* row = t.client(kAna);
    ASSERT_NE(row, nullptr);
    // The client row is changed only while its record lock is held; after unlock, NUSUAT = "03"
    // marks the declaration as open at terminal 03, which the refusal must name.
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    row->set("NUSUAT", std::string("03"));
    row->unlock();
  }
  auto r = run(p, kStatusMenu + "<Enter>5<Dump refused><Enter><Esc><Dump end>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.screen("refused"), "aberta no terminal 03")) << r.screen("refused");
  // The 5 typed was refused, so the status is still the 2 the fixture gives.
  EXPECT_EQ(status_of(p, kAna), Decimal(2));
}

TEST(StatusCommand, TheLockingStatusKeepsADeclarationFromBeingSaved) {
  Program p = scenario::with_client("status-lock");  // ANA has status 2
  auto r = run(p, kStatusMenu + "<Down><Down><Enter>2<Enter><Alt+I>" + kAna + "<Enter><Wait 100><Alt+W><Dump saved>");
  EXPECT_TRUE(contains(r.screen("saved"), "Declaração com Status de proteção contra alteração.")) << r.screen("saved");
}

}  // namespace
