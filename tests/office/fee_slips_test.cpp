/*
 * Tests which clients get a fee slip and how slip numbers run on, and tests the nosso número
 * counter that two terminals share through one database folder.
 */
#include "office/fee_slips.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "storage/reporter.h"

namespace vormel::office {
namespace {

namespace fs = std::filesystem;
using core::Decimal;

TEST(FeeSlips, OnlyMarkedClientsWithAnAmountGetASlipNumberedOn) {
  const core::Date today = *core::Date::from_ymd(2016, 12, 14);
  const std::vector<ClientCharge> clients = {
      {"52998224725", "ZELIA", Decimal(150), true},
      {"11144477735", "ANTONIO", Decimal(0), true},   // nothing to charge
      {"39053344705", "BEATRIZ", Decimal(80), false},  // not marked
      {"86288366757", "CARLOS", *Decimal::parse("99.90"), true},
  };
  // Numbers count only the slips issued: document numbers start at 10 and nosso números at 500, so
  // CARLOS gets 501 after two clients are skipped.
  const std::vector<Slip> slips = slips_for_clients(clients, 10, 500, today);
  ASSERT_EQ(slips.size(), 2u);
  EXPECT_EQ(slips[0].payer_cpf, "52998224725");
  EXPECT_EQ(slips[0].document_number, 10);
  EXPECT_EQ(slips[0].nosso_numero, 500);
  EXPECT_EQ(slips[0].due, today);
  EXPECT_EQ(slips[1].payer_name, "CARLOS");
  EXPECT_EQ(slips[1].nosso_numero, 501);
  EXPECT_EQ(slips[1].amount, *Decimal::parse("99.90"));
}

TEST(FeeSlips, TheCounterNeverHandsOutANumberTwice) {
  // The process id in the folder name keeps separate runs apart.
  const std::string folder = (fs::temp_directory_path() / ("vormel-slips-" + std::to_string(getpid()))).string() + "/";
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {folder, folder, "00"});
    storage::Database other(reporter, {folder, folder, "01"});
    // The call returns the first number of the block it reserves. Terminal 01 gets 2 to 4, a floor
    // of 100 lifts the counter to 100, and a lower floor of 50 is passed over, giving 101.
    EXPECT_EQ(take_nosso_numeros(db, 1), 1);     // one slip, then "No"
    EXPECT_EQ(take_nosso_numeros(other, 3), 2);  // another terminal goes on after it
    EXPECT_EQ(take_nosso_numeros(db, 1, 100), 100);
    EXPECT_EQ(take_nosso_numeros(db, 1, 50), 101);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vormel::office
