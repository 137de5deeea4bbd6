// Command 12 on the real program: postings typed by keys in the client's book, a posting
// for a person the client does not have refused, the book carried into the declaration,
// and the declaration's carnê-leão lines showing the months once it is opened and saved.
// Every row of another client stays as it was, byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "../support/raw_dbf.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using vormel::core::Decimal;

constexpr const char* kClient = "11144477735";
constexpr const char* kOther = "22222222222";

void add_rows(const Program& p, int table, const std::vector<vormel::storage::WorkArea::FieldValues>& rows) {
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(table));
  t.db.select(table);
  for (const auto& values : rows) {
    ASSERT_TRUE(t.db.ADD_REC(1, values));
    t.db.area(table).unlock();
  }
}

// The client's postings in the book: account and whether it was carried.
std::vector<std::pair<std::string, bool>> book_of(const Program& p) {
  scenario::FolderTables t(p);
  std::vector<std::pair<std::string, bool>> out;
  if (!t.db.ABERTURA(13)) return out;
  vormel::storage::WorkArea& a = t.db.area(13);
  for (a.go_top(); !a.eof(); a.skip())
    if (a.text("CPF") == kClient) out.emplace_back(vormel::core::trim(a.text("CDCONTA")), std::get<bool>(a.get("LANCADO")));
  return out;
}

TEST(Postings, TypedPostingsReachTheDeclarationsCarneLeaoAndNothingElse) {
  Program p = scenario::with_client("postings");
  // The client counts the larger of paid and due; another client with rows everywhere.
  add_rows(p, 1, {{{"CPF", std::string(kClient)}, {"CAL_AUTO", Decimal(1)}, {"SO_REC", false}},
                  {{"CPF", std::string(kOther)}, {"CAL_AUTO", Decimal(1)}, {"I13_03", Decimal(7)}}});
  add_rows(p, 9, {{{"CPF", std::string(kOther)}, {"NOMECONTR", std::string("BRUNO")}}});
  add_rows(p, 2, {{{"CPF", std::string(kOther)}, {"I1_1", std::string("F")}, {"I1_11", std::string("S")},
                   {"I1_2", std::string("JOAO")}, {"I1_4", Decimal(10)}, {"I1_401", Decimal(10)}}});
  add_rows(p, 12, {{{"CPF", std::string(kOther)}, {"I2_101", Decimal(10)}}});
  add_rows(p, 13, {{{"CPF", std::string(kOther)}, {"CDCONTA", std::string("2001")}, {"DESCONTA", std::string("JOAO")},
                    {"VALODESP", Decimal(99)}, {"MESINI", Decimal(1)}, {"LANCADO", false}}});
  const std::string folder = p.cwd.string() + "/";
  auto raw = [&](int n) {
    return vormel::testing::read_raw_dbf(folder + "IMP" + vormel::core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
  };
  const std::vector<int> tables{1, 2, 6, 9, 12, 13};
  std::map<int, vormel::testing::RawTable> before;
  for (int n : tables) before[n] = raw(n);

  // Lancar: income from an individual in January (3,000.00) and February (2,000.00);
  // carnê-leão paid in January (100.00); a dependant's income for a CPF the client does
  // not have, refused. Then Transferir and Sair.
  auto r = scenario::run(p,
                         "<Alt+D>l11144477735<Enter><Dump menu>L"
                         "2001<Enter>JOAO<Enter>3000,00<Enter>01<Enter>01<Enter><Enter><Dump typed><Enter>"
                         "<Enter>2000,00<Enter>02<Enter>02<Enter><Enter><Enter><Esc><Esc>"
                         "L2005<Enter>100,00<Enter>01<Enter>01<Enter><Enter><Enter><Esc><Esc>"
                         "L2101<Enter>MARIA<Enter>500,00<Enter>03<Enter>03<Enter>52998224725<Enter><Dump unknown>"
                         "<Enter><Esc><Esc>"
                         "T<Dump done><Enter>S<Wait 100>");
  EXPECT_TRUE(contains(r.screen("menu"), "Transferir")) << r.screen("menu");
  EXPECT_TRUE(contains(r.screen("typed"), "Confirma")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("unknown"), "dependente nao existente")) << r.screen("unknown");
  EXPECT_TRUE(contains(r.screen("done"), "Feitos   3 lancamentos")) << r.screen("done");

  // The book: three postings carried, the refused one never written.
  const auto book = book_of(p);
  ASSERT_EQ(book.size(), 3u);
  for (const auto& [account, carried] : book) EXPECT_TRUE(carried) << account;

  // Opened and saved: January 3,000 (15%: 450.00 − 335.03 = 114.97, more than the 100.00
  // paid) and February 2,000 (7.5%: 150.00 − 134.08 = 15.92): line 03 5,000.00, line 29
  // 114.97 + 15.92 = 130.89.
  scenario::run(p, "<Alt+I>11144477735<Enter><Wait 100><Alt+F><Enter><Wait 100>");
  const auto lines = scenario::client_rows(p, 1, kClient, {"I13_03", "I13_29"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][0], "5000.00");
  EXPECT_EQ(lines[0][1], "130.89");
  const auto table = scenario::client_rows(p, 12, kClient, {"CPFDEPEN", "I2_101", "I2_501", "I2_601", "I2_602", "I2_613"});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"", "3000.00", "100.00", "114.97", "15.92", "130.89"}));

  // The other client's rows, byte for byte.
  for (int n : tables) {
    const auto after = raw(n);
    std::vector<std::string> theirs_before, theirs_after;
    for (size_t i = 0; i < before[n].records.size(); ++i)
      if (before[n].field(i, "CPF") == kOther) theirs_before.push_back(before[n].records[i]);
    for (size_t i = 0; i < after.records.size(); ++i)
      if (after.field(i, "CPF") == kOther) theirs_after.push_back(after.records[i]);
    EXPECT_EQ(theirs_after, theirs_before) << "table " << n;
  }
}

TEST(Postings, NothingIsCarriedWhileTheDeclarationIsOpenSomewhere) {
  Program p = scenario::with_client("postings-in-use");
  add_rows(p, 13, {{{"CPF", std::string(kClient)}, {"CDCONTA", std::string("2005")}, {"DESCONTA", std::string("X")},
                    {"VALODESP", Decimal(50)}, {"MESINI", Decimal(1)}, {"LANCADO", false}}});
  {
    scenario::FolderTables t(p);
    auto* client = t.client(kClient);
    ASSERT_NE(client, nullptr);
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK(1));
    client->set("NUSUAT", std::string("03"));
    client->unlock();
  }
  auto r = scenario::run(p, "<Alt+D>l11144477735<Enter>T<Dump refused><Enter>S<Wait 100>");
  EXPECT_TRUE(contains(r.screen("refused"), "aberta no terminal 03")) << r.screen("refused");
  const auto book = book_of(p);
  ASSERT_EQ(book.size(), 1u);
  EXPECT_FALSE(book[0].second);
}

}  // namespace
