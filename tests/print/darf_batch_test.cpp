/*
 * Runs DarfBatch against a database built in a temporary folder with three clients of the
 * simplified model, printing DARF slips for a list of CPFs within a quota range. The fixture opens
 * the tables and adds each client's record and income; print() feeds every CPF to one batch, calls
 * finish once after the last, and returns each ClientDarfs with the raw output. The tests check
 * the slip text and columns, the reason a client gets no DARF, and that no client's data reaches
 * another's slips.
 */
#include "print/darf_batch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "print/printed_pages.h"
#include "storage/database.h"

namespace vormel::print {
namespace {

using core::Decimal;
using storage::WorkArea;

Decimal D(const char* text) { return *Decimal::parse(text); }
// Takes day, month and year, the reverse order of from_ymd.
core::Date day(int d, int m, int y) { return *core::Date::from_ymd(y, m, d); }

// kNobody is never added, so looking it up finds no client.
const std::string kOwes = "11144477735", kDebit = "52998224725", kRefund = "00000000191", kNobody = "22222222222";

// A folder of three clients of the simplified model: two owe tax in three quotas (one of
// them on automatic debit), the third is owed a refund.
class DarfBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-darfbatch-XXXXXX";
    // mkdtemp replaces the X's with a fresh unique folder; that folder, with a trailing slash,
    // serves as both storage folders.
    folder_ = std::string(::mkdtemp(name)) + "/";
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "00"});
    for (int n : {9, 1, 2, 3, 4, 5, 6, 10, 12, 14, 15}) ASSERT_TRUE(db_->ABERTURA(n, true));
    // 60,000.00 less the 20% discount: 3,265.98 of tax, 1,234.56 withheld, 2,031.42 to pay.
    for (const auto& [cpf, name, debit] : {std::tuple{kOwes, "ANA DEVEDORA", "N"}, {kDebit, "BIA DEBITO", "S"}}) {
      // Table 9 takes the client record: three quotas, and DEBITAUT "S" only for kDebit.
      add(9, cpf, {{"NOMECONTR", std::string(name)}, {"USAPADRAO", std::string("S")}, {"TELEFO", std::string("987654321")},
                   {"QTD_QUOTA", D("3")}, {"DEBITAUT", std::string(debit)}});
      add(2, cpf, {{"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_3", std::string("11222333000181")},
                   {"I1_4", D("60000")}, {"I1_5", D("1234.56")}});
    }
    add(9, kRefund, {{"NOMECONTR", std::string("CAIO RESTITUI")}, {"USAPADRAO", std::string("S")}});
    add(2, kRefund, {{"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_3", std::string("11222333000181")},
                     {"I1_4", D("30000")}, {"I1_5", D("500")}});
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  void add(int table, const std::string& cpf, WorkArea::FieldValues values) {
    // The CPF goes in front of the given fields before the record is added to the selected table.
    values.insert(values.begin(), {"CPF", cpf});
    db_->select(table);
    ASSERT_TRUE(db_->ADD_REC(1, values));
  }

  struct Run {
    std::vector<ClientDarfs> clients;
    std::string bytes;
  };
  // Quotas 1 to 8 on loose sheets unless asked; one batch per call is shared by every CPF in the
  // list, and finish runs after the last one, before the bytes are read.
  Run print(const std::vector<std::string>& cpfs, int first = 1, int last = 8, DarfForm form = DarfForm::LooseSheet) {
    StringSink sink;
    PrintChannel channel(sink);
    PageWriter out(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
    DarfRun run;
    run.printing.form = form;
    run.range.QUE_QUOTA = first;
    run.range.ULT_QUOTA = last;
    run.range.DF_PGTO = day(29, 4, 2016);
    DarfBatch batch(*db_, out, run, day(15, 4, 2016), D("2.6556"));
    Run r;
    for (const std::string& cpf : cpfs) r.clients.push_back(batch.print(cpf));
    batch.finish();
    r.bytes = sink.text();
    return r;
  }

  storage::QuietReporter reporter_;
  std::string folder_;
  std::unique_ptr<storage::Database> db_;
};

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  // Searching again from one past each hit also counts overlapping matches.
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(DarfBatchTest, EachQuotaOfAClientThatOwesPrintsOnSheetsOfItsOwn) {
  const Run r = print({kOwes});
  ASSERT_EQ(r.clients.size(), 1u);
  EXPECT_TRUE(r.clients[0].found);
  EXPECT_EQ(r.clients[0].why, NoDarf::None);
  EXPECT_EQ(r.clients[0].darfs, 3);
  EXPECT_EQ(r.clients[0].sheets, 3);  // the two copies of a DARF fill a sheet
  const auto pages = printed_text(r.bytes);
  ASSERT_EQ(pages.size(), 3u);
  // 2,031.42 in three quotas of 677.14.
  const char* principal[] = {"        677,14", "        677,14", "        677,14"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    const auto& page = pages[static_cast<std::size_t>(n)];
    ASSERT_GT(page.size(), 11u);
    EXPECT_EQ(page[3].substr(61, 14), "111.444.777-35");
    EXPECT_EQ(page[8].substr(1, 12), "ANA DEVEDORA");
    EXPECT_EQ(page[11].substr(1, 35), "Pagto. da quota " + std::to_string(n + 1) + " de 3 do IRPF/2016");
    EXPECT_EQ(page[11].substr(63, 14), principal[n]);
  }
}

TEST_F(DarfBatchTest, ClientsWithoutADarfPrintNothingAndSayWhy) {
  // Quotas 4 to 8 lie beyond the three that kOwes owes, so it has no quota in range; kDebit pays
  // by debit, kRefund has no tax to pay, and kNobody is not found. None prints a slip.
  const Run r = print({kDebit, kRefund, kNobody, kOwes}, 4, 8);
  ASSERT_EQ(r.clients.size(), 4u);
  const struct {
    bool found;
    NoDarf why;
  } expected[] = {{true, NoDarf::AutomaticDebit}, {true, NoDarf::NoTaxToPay}, {false, NoDarf::None},
                  {true, NoDarf::NoQuotaInRange}};
  for (std::size_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(r.clients[n].found, expected[n].found);
    EXPECT_EQ(r.clients[n].why, expected[n].why);
    EXPECT_EQ(r.clients[n].darfs, 0);
    EXPECT_EQ(r.clients[n].sheets, 0);
  }
  EXPECT_EQ(r.bytes.find("0211"), std::string::npos) << r.bytes;
}

TEST_F(DarfBatchTest, NothingOfOneClientReachesTheNextsSlips) {
  // The debit client between two runs of the one who owes: only the latter's slips print,
  // in a range of one quota, and each slip carries its own client.
  const Run r = print({kOwes, kDebit, kRefund, kOwes}, 2, 2, DarfForm::Continuous);
  EXPECT_EQ(r.clients[0].darfs, 1);
  EXPECT_EQ(r.clients[0].sheets, 1);  // one form on continuous stock: copies as asked
  EXPECT_EQ(r.clients[3].darfs, 1);
  // Each run of kOwes prints exactly one slip, so its CPF and quota text appear twice in all, and
  // nothing of the other two clients appears.
  EXPECT_EQ(count(r.bytes, "111.444.777-35"), 2);
  EXPECT_EQ(count(r.bytes, "Pagto. da quota 2 de 3"), 2);
  for (const char* other : {"BIA DEBITO", "529.982.247-25", "CAIO RESTITUI", "000.000.001-91"})
    EXPECT_EQ(r.bytes.find(other), std::string::npos) << other;
}

}  // namespace
}  // namespace vormel::print
