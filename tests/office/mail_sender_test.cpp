/*
 * Sends mail with send_mail to a local test SMTP server, which saves each received message as a
 * numbered .eml file, and checks what arrives and how failures are reported. Also tests pure
 * helpers: header_fault for line breaks in header values, smtp_url, login_needs_tls and
 * base64_lines.
 */
#include "office/mail_sender.h"

#include <gtest/gtest.h>

#include "../support/smtp_server.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "office/mail_message.h"

namespace vormel::office {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using vormel::testing::part_after;
using vormel::testing::SmtpServer;

// Each test gets a fresh folder and its own server. The server must be listening before a test
// runs, and it is stopped before the folder is removed.
class MailSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = fs::temp_directory_path() / ("vormel-mail-" + std::to_string(getpid()));
    fs::remove_all(out_);
    fs::create_directories(out_);
    server_ = std::make_unique<SmtpServer>(out_);
    ASSERT_TRUE(server_->listening());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(out_);
  }
  // The test server accepts the password "certa"; with "errada" the login is denied.
  MailAccount account(const std::string& password = "certa") const {
    return {server_->address(), "escritorio", password};
  }
  // The accented subject exercises header encoding, and the CRLF body must arrive unchanged.
  static MailMessage message(const std::string& to = "cliente@example.com") {
    return {"escritorio@example.com", to, "Pendências da declaração", "Falta o informe do banco.\r\nSegunda linha.\r\n",
            std::nullopt};
  }
  fs::path out_;
  std::unique_ptr<SmtpServer> server_;
};

TEST_F(MailSenderTest, TheServerReceivesTheSubjectTheBodyAndTheAttachmentByteForByte) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += char(i * 7 % 256);  // every byte value, CR, LF and NUL among them
  MailMessage mail = message();
  mail.attachment = MailAttachment{"pendencias.pdf", bytes};

  const MailResult result = send_mail(account(), mail);

  ASSERT_TRUE(result.sent) << result.error;
  const std::string received = read_file(out_ / "1.eml");
  // The non-ASCII subject must go out as a UTF-8 base64 encoded word. The plain-text part and the
  // attachment must arrive exactly as sent.
  EXPECT_NE(received.find("Subject: =?UTF-8?B?UGVuZMOqbmNpYXMgZGEgZGVjbGFyYcOnw6Nv?="), std::string::npos) << received;
  EXPECT_NE(received.find("To: <cliente@example.com>"), std::string::npos);
  EXPECT_EQ(part_after(received, "Content-Type: text/plain"), "Falta o informe do banco.\r\nSegunda linha.\r\n");
  EXPECT_EQ(part_after(received, "filename=\"pendencias.pdf\""), bytes);
}

TEST_F(MailSenderTest, AFailedSendingIsNeverReportedAsSentAndTellsTheServersReason) {
  struct Case {
    const char* what;
    MailAccount account;
    std::string to;
    const char* said;
  };
  // Port 1 on loopback has no listener, so the connection itself fails; only "onnect" is matched,
  // so either capitalisation passes.
  const Case cases[] = {
      {"wrong password", account("errada"), "cliente@example.com", "Login denied"},
      {"refused recipient", account(), "ninguem@recusa.example", "550"},
      {"server down", {"127.0.0.1:1", "escritorio", "certa"}, "cliente@example.com", "onnect"},
  };
  for (const Case& c : cases) {
    const MailResult result = send_mail(c.account, message(c.to));
    EXPECT_FALSE(result.sent) << c.what;
    EXPECT_NE(result.error.find(c.said), std::string::npos) << c.what << ": " << result.error;
  }
  // None of the failed attempts left a message at the server.
  EXPECT_FALSE(fs::exists(out_ / "1.eml"));
}

TEST(MailMessage, ALineBreakInAHeaderValueIsRefusedBeforeAnyConnection) {
  const MailMessage good{"a@example.com", "b@example.com", "Assunto", "corpo", MailAttachment{"x.txt", "x"}};
  struct Case {
    const char* what;
    MailMessage message;
  };
  MailMessage subject = good, to = good, from = good, file = good;
  subject.subject = "Assunto\r\nBcc: outro@example.com";
  to.to = "b@example.com\nBcc: outro@example.com";
  // A lone CR is refused too, not only a CRLF pair.
  from.from = "a@example.com\r";
  file.attachment->file_name = "x.txt\r\nX-Injected: 1";
  for (const MailMessage& bad : {subject, to, from, file}) {
    EXPECT_NE(header_fault(bad), "");
    const MailResult result = send_mail({"127.0.0.1:1", "u", "p"}, bad);
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.error, header_fault(bad));  // refused before connecting
  }
  EXPECT_EQ(header_fault(good), "");
}

TEST(MailMessage, TheServerAddressNeverCarriesCredentials) {
  // Blanks around the host are trimmed, port 587 is added when none is given, and an IPv6 literal
  // keeps its brackets.
  EXPECT_EQ(smtp_url("smtp.example.com"), "smtp://smtp.example.com:587");
  EXPECT_EQ(smtp_url(" smtp.example.com:2525 "), "smtp://smtp.example.com:2525");
  EXPECT_EQ(smtp_url("[::1]"), "smtp://[::1]:587");
}

TEST(MailMessage, ALoginCrossesTheNetworkOnlyEncrypted) {
  EXPECT_TRUE(login_needs_tls("smtp.example.com"));
  EXPECT_TRUE(login_needs_tls("10.0.0.5:25"));
  EXPECT_FALSE(login_needs_tls("127.0.0.1:2525"));
  EXPECT_FALSE(login_needs_tls("localhost"));
  EXPECT_FALSE(login_needs_tls("[::1]"));
}

TEST(MailMessage, Base64OfEveryTailLength) {
  // One or two trailing bytes are padded with '=' up to four characters. Output lines break after
  // 76 characters: 60 bytes give 80 characters, so the first CRLF is at 76.
  EXPECT_EQ(base64_lines(""), "");
  EXPECT_EQ(base64_lines("M"), "TQ==\r\n");
  EXPECT_EQ(base64_lines("Ma"), "TWE=\r\n");
  EXPECT_EQ(base64_lines("Man"), "TWFu\r\n");
  EXPECT_EQ(base64_lines(std::string(60, 'a')).find("\r\n"), 76u);
}

}  // namespace
}  // namespace vormel::office
