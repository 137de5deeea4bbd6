/*
 * Tests the bank remittance file. Its header, detail and trailer records are each 400 characters,
 * with every field at a fixed 1-based position. Records are joined with CRLF in nosso número
 * order. A file is named C, then the date as YYMMDD, then the first letter free in the folder, and
 * files can be read back to list the nosso números they carried.
 */
#include "office/remittance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vormel::office {
namespace {

namespace fs = std::filesystem;
using core::Date;
using core::Decimal;

// Takes day, month and year, in that order.
Date day(int d, int m, int y) { return *Date::from_ymd(y, m, d); }

Issuer office_issuer() {
  return {"0123", "45678X", "ESCRITORIO MODELO LTDA", "12345678000190", "", "109"};
}

// A slip due 20/12/2016 whose street name is longer than its field, so truncation shows.
SlipToSend slip(int64_t nosso, int64_t document, const char* amount) {
  SlipToSend s;
  s.slip = {document, nosso, day(20, 12, 2016), *Decimal::parse(amount), "MARIA DA SILVA", "12345678909"};
  s.address = {"RUA", "DAS FLORES DO CAMPO VERDE GRANDE", "1234", "JARDIM BOTANICO", "22460030",
               "RIO DE JANEIRO", "RJ"};
  return s;
}

struct Expected {
  int position;
  int width;
  std::string text;
};

// Checks that the expected fields tile the record from position 1 to 400 with no gap or overlap,
// and that each expected text has its stated width. An error in the expectations is then reported
// apart from an error in the record.
void expect_fields(const std::string& record, const std::vector<Expected>& fields) {
  ASSERT_EQ(record.size(), 400u);
  int next = 1;
  for (const Expected& f : fields) {
    EXPECT_EQ(f.position, next) << "gap or overlap before position " << f.position;
    ASSERT_EQ(f.text.size(), static_cast<size_t>(f.width)) << "bad expectation at " << f.position;
    EXPECT_EQ(record.substr(f.position - 1, f.width), f.text) << "field at position " << f.position;
    next = f.position + f.width;
  }
  EXPECT_EQ(next, 401);
}

std::string blanks(int n) { return std::string(n, ' '); }
std::string zeros(int n) { return std::string(n, '0'); }

TEST(RemittanceFile, HeaderPositions) {
  // Dates are written DDMMYY, so 14/12/2016 gives 141216, and the header carries sequence 000001.
  expect_fields(header_record(office_issuer(), day(14, 12, 2016)),
                {{1, 26, "01REMESSA01COBRANCA       "},
                 {27, 4, "0123"},
                 {31, 2, "00"},
                 {33, 6, "45678X"},
                 {39, 8, blanks(8)},
                 {47, 30, "ESCRITORIO MODELO LTDA        "},
                 {77, 3, "341"},
                 {80, 15, "BANCO ITAU SA  "},
                 {95, 6, "141216"},
                 {101, 294, blanks(294)},
                 {395, 6, "000001"}});
}

TEST(RemittanceFile, DetailPositions) {
  // The last argument, 2, is the record's sequence. The record opens with 1 and 02 for an issuer
  // with a CNPJ. The nosso número fills 8 digits, the document number 5 and the amount 13 digits
  // in cents. The address holds the street type cut to five characters, the street cut to 27 and
  // the number in 6.
  expect_fields(detail_record(office_issuer(), slip(77, 12, "150.00"), day(14, 12, 2016), 2),
                {{1, 17, "10212345678000190"},
                 {18, 4, "0123"},
                 {22, 2, "00"},
                 {24, 6, "45678X"},
                 {30, 33, blanks(33)},
                 {63, 8, "00000077"},
                 {71, 13, zeros(13)},
                 {84, 3, "109"},
                 {87, 21, blanks(21)},
                 {108, 3, "I01"},
                 {111, 5, "00012"},
                 {116, 5, blanks(5)},
                 {121, 6, "201216"},
                 {127, 13, "0000000015000"},
                 {140, 11, "3410000017N"},
                 {151, 6, "141216"},
                 {157, 62, zeros(62)},
                 {219, 2, "01"},
                 {221, 14, "00012345678909"},
                 {235, 40, "MARIA DA SILVA" + blanks(26)},
                 {275, 40, "RUA   DAS FLORES DO CAMPO VERDE G 1234  "},
                 {315, 12, "JARDIM BOTAN"},
                 {327, 8, "22460030"},
                 {335, 15, "RIO DE JANEIRO "},
                 {350, 2, "RJ"},
                 {352, 34, blanks(34)},
                 {386, 9, "00000000 "},
                 {395, 6, "000002"}});
}

TEST(RemittanceFile, IssuerWithoutCnpjIsKeyedByCpf) {
  Issuer issuer = office_issuer();
  issuer.cnpj = "";
  issuer.cpf = "98765432100";
  // Without a CNPJ, the type becomes 01 and the CPF is zero-padded to 14 digits.
  EXPECT_EQ(detail_record(issuer, slip(1, 1, "1"), day(14, 12, 2016), 2).substr(0, 17), "10100098765432100");
}

TEST(RemittanceFile, TrailerPositions) {
  // The trailer writes the number it is given as its sequence.
  expect_fields(trailer_record(5), {{1, 1, "9"}, {2, 393, blanks(393)}, {395, 6, "000005"}});
}

TEST(RemittanceFile, AmountsInCents) {
  struct Case {
    const char* amount;
    const char* written;
  } cases[] = {{"150.00", "0000000015000"}, {"150", "0000000015000"}, {"0.01", "0000000000001"},
               {"1234567.89", "0000123456789"}};
  // Amounts are whole cents, so "150" and "150.00" both give 15000, and 1234567.89 gives
  // 123456789.
  for (const Case& c : cases)
    EXPECT_EQ(detail_record(office_issuer(), slip(1, 1, c.amount), day(1, 1, 2016), 2).substr(126, 13),
              c.written)
        << c.amount;
}

TEST(RemittanceFile, RecordsAreSequencedInNossoNumeroOrderAndEndWithCrLf) {
  // The slips go in unsorted as 30, 10, 20 and come out sorted. Each record takes 402 bytes with
  // its CRLF, and the sequences run from 1 for the header to 5 for the trailer.
  std::string text =
      remittance_text(office_issuer(), {slip(30, 3, "3"), slip(10, 1, "1"), slip(20, 2, "2")}, day(14, 12, 2016));
  ASSERT_EQ(text.size(), 5u * 402u);
  std::vector<std::string> records;
  for (size_t at = 0; at < text.size(); at += 402) {
    EXPECT_EQ(text.substr(at + 400, 2), "\r\n");
    records.push_back(text.substr(at, 400));
  }
  EXPECT_EQ(records[0][0], '0');
  EXPECT_EQ(records[4][0], '9');
  const char* nosso[] = {"00000010", "00000020", "00000030"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i + 1].substr(62, 8), nosso[i]);
  // Five leading zeros fit here only because each sequence is a single digit.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i].substr(394, 6), "00000" + std::to_string(i + 1));
}

class RemittanceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder by the random seed and the test name keeps tests from sharing files.
    folder_ = fs::temp_directory_path() /
              ("remessa-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(RemittanceFolder, TwoFilesTheSameDayTakeLettersAAndB) {
  Date today = day(14, 12, 2016);
  // The letter is chosen from the files already present, so it moves from A to B to C as files are
  // written.
  EXPECT_EQ(remittance_file_name(folder_, today), "C161214A.txt");
  auto first = write_remittance_file(folder_, office_issuer(), {slip(1, 1, "10")}, today);
  auto second = write_remittance_file(folder_, office_issuer(), {slip(2, 2, "10")}, today);
  EXPECT_EQ(first.path, folder_ / "C161214A.txt") << first.error;
  EXPECT_EQ(second.path, folder_ / "C161214B.txt") << second.error;
  EXPECT_EQ(remittance_file_name(folder_, today), "C161214C.txt");

  std::ifstream in(first.path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), remittance_text(office_issuer(), {slip(1, 1, "10")}, today));
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(RemittanceFolder, FilesTellWhichNossoNumerosTheyCarried) {
  Date today = day(14, 12, 2016);
  auto written = write_remittance_file(folder_, office_issuer(), {slip(41, 1, "10"), slip(42, 2, "10")}, today);
  std::ofstream(folder_ / "C161214Z.doc") << "not a remittance";
  // The .doc file adds nothing: only the two written slips are listed, in order.
  auto carried = slips_carried_by_files(folder_);
  ASSERT_EQ(carried.size(), 2u);
  EXPECT_EQ(carried[0].nosso_numero, 41);
  EXPECT_EQ(carried[1].nosso_numero, 42);
  EXPECT_EQ(carried[0].file, written.path);
}

TEST_F(RemittanceFolder, AnUnwritableFolderGivesTheReasonAndNoFile) {
  // The missing subfolder is not created.
  auto written = write_remittance_file(folder_ / "missing", office_issuer(), {slip(1, 1, "10")}, day(1, 1, 2016));
  EXPECT_TRUE(written.path.empty());
  EXPECT_FALSE(written.error.empty());
}

}  // namespace
}  // namespace vormel::office
