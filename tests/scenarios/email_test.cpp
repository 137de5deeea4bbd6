// vormel email against a real SMTP server on 127.0.0.1 (tests/office/smtp_server.py):
// what the server receives, and every failure told per client with status 1.
#include <gtest/gtest.h>

#include "../support/smtp_server.h"
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/decimal.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using vormel::storage::WorkArea;

// Reads in binary so CR LF pairs and the attachment's raw bytes reach the comparisons below
// unchanged.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using vormel::testing::part_after;
using vormel::testing::SmtpServer;

// Wraps a literal as std::string so the field value is stored as text rather than as a character
// pointer.
std::string S(const char* v) { return v; }

// The office's account and two clients: ANA with two pending items and a note of another
// kind, CAIO whose address the server refuses.
void build_folder(const std::string& folder, const std::string& server) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  // The fields set below show the roles: area 43 holds the sender's SMTP settings, 9 the clients
  // and 11 their notes.
  for (int n : {43, 9, 11}) ASSERT_TRUE(db.ABERTURA(n, true));
  // Each added record is unlocked straight after ADD_REC, so later locks on the same area are not
  // held up.
  auto add = [&](int area, const WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  };
  WorkArea& define = db.area(43);
  define.go_top();
  // A first run finds area 43 empty; one blank record is added so there is a row to edit, and
  // go_top lands on it again.
  if (define.eof()) add(43, {});
  define.go_top();
  db.select(43);
  ASSERT_TRUE(db.REC_LOCK(1));
  define.set("SER_SMTP", server);
  define.set("NOM_USUA", S("escritorio"));
  define.set("EMA_USUA", S("escritorio@example.com"));
  define.unlock();
  add(9, {{"CPF", S("11144477735")}, {"NOMECONTR", S("ANA")}, {"EMAIL", S("ana@example.com")}});
  add(9, {{"CPF", S("39053344705")}, {"NOMECONTR", S("CAIO")}, {"EMAIL", S("caio@recusa.example")}});
  // Only the CODERR 0 notes count as pending items: the test expects these two, in this order, and
  // not the CODERR 12 one.
  add(11, {{"CPF", S("11144477735")}, {"OBSERV", S("Falta o informe do banco")}, {"CODERR", Decimal(0)}});
  add(11, {{"CPF", S("11144477735")}, {"OBSERV", S("Erro de outra natureza")}, {"CODERR", Decimal(12)}});
  add(11, {{"CPF", S("11144477735")}, {"OBSERV", S("Falta o recibo do medico")}, {"CODERR", Decimal(0)}});
}

class EmailCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash is kept because the folder is passed as both DVORMEL and --pasta.
    folder_ = scenario::fresh_dir("email").string() + "/";
    received_ = scenario::fresh_dir("email-received");
    server_ = std::make_unique<SmtpServer>(received_);
    build_folder(folder_, server_->address());
    attachment_ = folder_ + "recibo.bin";
    std::string bytes;
    // Since 11 and 256 share no factor, the first 256 bytes take every byte value once, so 600
    // bytes include CR, LF, NUL and non-ASCII values and test a binary-safe transfer.
    for (int i = 0; i < 600; ++i) bytes += char(i * 11 % 256);
    std::ofstream(attachment_, std::ios::binary) << bytes;
  }
  int email(const std::string& password, std::vector<std::string> options, std::string* out) {
    std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + folder_};
    // An empty password leaves the variable unset altogether, which is how the "no password" case
    // is produced.
    if (!password.empty()) argv.push_back("VORMEL_SENHA_EMAIL=" + password);
    argv.insert(argv.end(), {VORMEL_BIN, "email", "--pasta", folder_});
    argv.insert(argv.end(), options.begin(), options.end());
    std::string err;
    const int status = scenario::run_command(argv, out, &err);
    *out += err;
    return status;
  }
  std::string folder_, attachment_;
  fs::path received_;
  std::unique_ptr<SmtpServer> server_;
};

TEST_F(EmailCommand, ThePendingItemsAndTheAttachmentArriveAsSent) {
  std::string out;
  ASSERT_EQ(email("certa", {"--cpf", "111.444.777-35", "--assunto", "Pendências 2016", "--anexo", attachment_,
                            "--pendencias"},
                  &out),
            0)
      << out;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=enviado MOTIVO=\"\"\n");
  const std::string mail = read_file(received_ / "1.eml");
  EXPECT_NE(mail.find("To: <ana@example.com>"), std::string::npos) << mail;
  // The subject holds a non-ASCII letter, so it is expected as a base64 UTF-8 encoded word.
  EXPECT_NE(mail.find("Subject: =?UTF-8?B?UGVuZMOqbmNpYXMgMjAxNg==?="), std::string::npos) << mail;
  EXPECT_EQ(part_after(mail, "text/plain"), "Falta o informe do banco\r\nFalta o recibo do medico\r\n");
  EXPECT_EQ(part_after(mail, "filename=\"recibo.bin\""), read_file(attachment_));
}

TEST_F(EmailCommand, EveryFailureIsToldPerClientWithStatusOne) {
  struct Case {
    const char* what;
    std::string password;
    std::vector<std::string> options;
    const char* line;  // the start of the output
  };
  const Case cases[] = {
      {"wrong password", "errada", {"--cpf", "11144477735", "--anexo", attachment_},
       "CPF=11144477735 SITUACAO=recusado MOTIVO=\"Login denied"},
      {"refused recipient", "certa", {"--cpf", "39053344705", "--anexo", attachment_},
       "CPF=39053344705 SITUACAO=recusado MOTIVO=\""},
      {"line break in the subject", "certa", {"--cpf", "11144477735", "--assunto", "Oi\r\nBcc: x@y.z", "--anexo", attachment_},
       "CPF=11144477735 SITUACAO=recusado MOTIVO=\"O assunto não pode ter quebra de linha\""},
      {"no password", "", {"--cpf", "11144477735", "--anexo", attachment_}, "vormel email: a senha do email"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(email(c.password, c.options, &out), 1) << c.what << ": " << out;
    EXPECT_TRUE(out.starts_with(c.line)) << c.what << ": " << out;
  }
  // None of the failing cases may leave a message on the server.
  EXPECT_FALSE(fs::exists(received_ / "1.eml"));

  // Destroying the server closes its port, so the next send cannot connect; "onnect" matches both
  // "Connect" and "connect".
  server_.reset();  // the server down
  std::string out;
  EXPECT_EQ(email("certa", {"--cpf", "11144477735", "--anexo", attachment_}, &out), 1) << out;
  EXPECT_TRUE(out.starts_with("CPF=11144477735 SITUACAO=recusado MOTIVO=\"")) << out;
  EXPECT_NE(out.find("onnect"), std::string::npos) << out;
}

}  // namespace
