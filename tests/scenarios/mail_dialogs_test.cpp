// Command 34 on the real program against the tests' SMTP server on 127.0.0.1: the account
// saved with its password encrypted, an e-mail prepared and received as sent, and every
// refusal of the sending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/smtp_server.h"
#include "core/decimal.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using vormel::storage::WorkArea;
using vormel::testing::part_after;
using vormel::testing::SmtpServer;

// Each constant opens the mail menu with Alt+O and "e", then picks its first, second or third
// entry by the number of Down presses; tests append the keys that the chosen dialog then reads.
const std::string kAccount = "<Alt+O>e<Enter>";
const std::string kPrepare = "<Alt+O>e<Down><Enter>";
const std::string kSend = "<Alt+O>e<Down><Down><Enter>";

// Reads in binary so CRLF line ends and attachment bytes compare exactly; a file that cannot be
// opened gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ADD_REC works on the area picked by the select before it; the record is unlocked before the
// database is dropped. A failed ASSERT here only returns from this helper, so the calling test
// goes on.
void add(Database& db, int area, const WorkArea::FieldValues& fields) {
  ASSERT_TRUE(db.ABERTURA(area));
  db.select(area);
  ASSERT_TRUE(db.ADD_REC(1, fields));
  db.area(area).unlock();
}

// ANA (with_client) gets an address, two pending items and a check result.
void add_notes(const Program& p) {
  // Table 9 holds the client and table 11 the notes. Only notes with CODERR 0 count as pending
  // items: the first test expects the body to carry the first and third notes but not the one with
  // code 12.
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "99"});
  ASSERT_TRUE(db.ABERTURA(9));
  ASSERT_TRUE(db.area(9).seek(std::string("11144477735")));
  db.select(9);
  ASSERT_TRUE(db.REC_LOCK(1));
  db.area(9).set("EMAIL", std::string("ana@example.com"));
  db.area(9).unlock();
  add(db, 11, {{"CPF", std::string("11144477735")}, {"OBSERV", std::string("Falta o informe do banco")}, {"CODERR", Decimal(0)}});
  add(db, 11, {{"CPF", std::string("11144477735")}, {"OBSERV", std::string("Erro de outra natureza")}, {"CODERR", Decimal(12)}});
  add(db, 11, {{"CPF", std::string("11144477735")}, {"OBSERV", std::string("Falta o recibo do medico")}, {"CODERR", Decimal(0)}});
}

// The office's account written straight into DEFINE (the program creates the record on its
// first start), the password not memorised.
void set_account(const Program& p, const std::string& server, const std::string& user) {
  // The record is edited, not added, so the program must have run once before (see with_account);
  // eof right after go_top means no record yet. MEMORIZ "N" makes the program ask the password at
  // each sending.
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "99"});
  ASSERT_TRUE(db.ABERTURA(43));
  WorkArea& define = db.area(43);
  define.go_top();
  ASSERT_FALSE(define.eof());
  db.select(43);
  ASSERT_TRUE(db.REC_LOCK(1));
  define.set("SER_SMTP", server);
  define.set("NOM_USUA", user);
  define.set("EMA_USUA", std::string("escritorio@example.com"));
  define.set("MEMORIZ", std::string("N"));
  define.unlock();
}

// Returns the field untrimmed, so callers compare padded text or use substr; "?" marks a table
// that did not open.
std::string define_text(const Program& p, const char* field) {
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "99"});
  if (!db.ABERTURA(43)) return "?";
  db.area(43).go_top();
  return db.area(43).text(field);
}

class MailDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    received_ = scenario::fresh_dir("mail-dialogs-received");
    // The old server is destroyed before the new one is made, so two never listen at once when
    // SetUp is called again by the refusal test.
    server_.reset();  // first: a server started while another runs would keep its input open
    server_ = std::make_unique<SmtpServer>(received_);
    ASSERT_TRUE(server_->listening());
    p_ = scenario::with_client("mail-dialogs");
    add_notes(p_);
    attachment_ = p_.cwd / "recibo.bin";
    std::string bytes;
    // Since 7 and 256 share no factor, the 300 bytes cover all 256 values, zero and CR/LF included
    // (i = 37 gives 259 % 256 = 3), so the attachment must pass through unaltered.
    for (int i = 0; i < 300; ++i) bytes += char(i * 7 % 256);
    std::ofstream(attachment_, std::ios::binary) << bytes;
  }
  // The first start creates DEFINE; the account is then written into it.
  void with_account(const std::string& user = "escritorio", bool server = true) {
    // An empty key list starts and leaves the program, which creates the DEFINE record set_account
    // needs.
    run(p_, "");
    // server false writes an empty server name, the case the "no server" refusal needs.
    set_account(p_, server ? server_->address() : "", user);
  }
  // The "Prepara o Email" dialog filled (CPF, subject, attachment, pending items) and
  // confirmed; the keys after "Envia agora o Email?" follow.
  std::string prepared(const std::string& subject, const std::string& attachment, const std::string& pending) {
    // pending answers whether the client's pending items form the body; the trailing "S" answers
    // "Envia agora o Email?" after the dump.
    return kPrepare + "11144477735<Enter><Enter>" + subject + "<Enter>" + attachment + "<Enter>" + pending +
           "<Enter>N<Enter>S<Dump prepared>S";
  }
  fs::path received_, attachment_;
  std::unique_ptr<SmtpServer> server_;
  Program p_;
};

TEST_F(MailDialogs, TheAccountIsSavedWithThePasswordEncryptedAndAMemorisedPasswordIsNotAsked) {
  run(p_, "");
  // "X" at the memorise question is refused; Backspace clears it and "S" memorises the password
  // "certa".
  const std::string account = kAccount + server_->address() + "<Enter>escritorio<Enter>escritorio@example.com<Enter>" +
                              "X<Enter><Dump bad-flag><Enter><Backspace>S<Enter>certa<Enter>S";
  auto r = run(p_, account + prepared("Documentos", "", "S") + "<Wait 300><Dump sent><Enter><Dump other>N<Esc>");
  EXPECT_TRUE(contains(r.screen("bad-flag"), "Digite S de sim ou N de não")) << r.screen("bad-flag");
  EXPECT_EQ(define_text(p_, "SER_SMTP").substr(0, server_->address().size()), server_->address());
  EXPECT_EQ(define_text(p_, "NOM_USUA").substr(0, 10), "escritorio");
  EXPECT_EQ(define_text(p_, "MEMORIZ"), "S");
  // With the password memorised, the DEFINE field stays blank; it lives only in EMAILSEN.DAT, in a
  // form without the typed text, and EMAILKEY.DAT must be readable and writable by its owner
  // alone.
  EXPECT_EQ(define_text(p_, "SEN_USUA"), std::string(19, ' '));  // never the password
  const std::string store = read_file(p_.cwd / "EMAILSEN.DAT");
  EXPECT_TRUE(store.starts_with("VORMEL-EMAIL 1 ")) << store;
  EXPECT_EQ(store.find("certa"), std::string::npos);
  EXPECT_EQ(fs::status(p_.cwd / "EMAILKEY.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_TRUE(contains(r.screen("prepared"), "Envia agora o Email?")) << r.screen("prepared");
  EXPECT_TRUE(contains(r.screen("prepared"), "ana@example.com")) << r.screen("prepared");  // from the client
  EXPECT_TRUE(contains(r.screen("sent"), "Email enviado")) << r.screen("sent");
  EXPECT_TRUE(contains(r.screen("other"), "Envia Email para outro contribuinte?")) << r.screen("other");
  const std::string mail = read_file(received_ / "1.eml");
  EXPECT_TRUE(contains(mail, "To: <ana@example.com>")) << mail;
  EXPECT_TRUE(contains(mail, "Subject: Documentos")) << mail;
  // Each pending note ends with CRLF in the plain-text part.
  EXPECT_EQ(part_after(mail, "text/plain"), "Falta o informe do banco\r\nFalta o recibo do medico\r\n");
}

TEST_F(MailDialogs, APasswordNotMemorisedIsAskedAtEverySendingAndTheAttachmentArrives) {
  with_account();
  // PgDn and "SS" send the prepared mail again; the password is asked a second time because it is
  // not memorised.
  auto r = run(p_, prepared("Recibo", attachment_.string(), "N") + "<Dump password>certa<Enter><Wait 300>" +
                       "<Dump sent><Enter>S<Dump again><PgDn>SS<Dump password2>certa<Enter><Wait 300><Enter>N<Esc>");
  EXPECT_TRUE(contains(r.screen("password"), "Senha email")) << r.screen("password");
  EXPECT_TRUE(contains(r.screen("password"), "Informe a senha:")) << r.screen("password");
  EXPECT_FALSE(contains(r.screen("password"), "certa"));
  EXPECT_TRUE(contains(r.screen("sent"), "Email enviado")) << r.screen("sent");
  EXPECT_TRUE(contains(r.screen("again"), "Prepara o Email")) << r.screen("again");
  EXPECT_TRUE(contains(r.screen("password2"), "Senha email")) << r.screen("password2");
  const std::string mail = read_file(received_ / "1.eml");
  EXPECT_EQ(part_after(mail, "text/plain"), "Veja arquivo anexado\r\n");
  EXPECT_EQ(part_after(mail, "filename=\"recibo.bin\""), read_file(attachment_));
  // Two sends give 1.eml and 2.eml.
  EXPECT_TRUE(fs::exists(received_ / "2.eml"));  // the same e-mail sent again
}

TEST_F(MailDialogs, EveryRefusalOfTheSendingIsTold) {
  struct Case {
    const char* what;
    std::string user, keys, told;
    // Defaults to a configured server; only the "no server" case sets it false.
    bool server = true;
  };
  const Case cases[] = {
      {"no user name", "", kSend, "Falta configurar o nome do usuário do email"},
      {"no server", "escritorio", kSend, "Falta configurar o servidor SMTP do email", false},
      {"nothing prepared", "escritorio", kSend, "Preencha antes o endereço para enviar"},
      {"no subject", "escritorio", prepared("", "", "S"), "Vai enviar um texto sem o assunto?"},
      {"missing attachment", "escritorio", prepared("Oi", "/nao/existe.pdf", "N"),
       "Arquivo /nao/existe.pdf não encontrado"},
      {"no text", "escritorio", prepared("Oi", "", "N"), "Email sem texto?"},
      {"wrong password", "escritorio", prepared("Oi", "", "S") + "errada<Enter><Wait 300>", "Error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again per case, so each case starts with a new folder, account and empty
    // received_ directory; otherwise one case's mail or settings would reach the next.
    SetUp();
    with_account(c.user, c.server);
    auto r = run(p_, c.keys + "<Dump told><Esc><Esc><Esc><Esc>");
    EXPECT_TRUE(contains(r.screen("told"), c.told)) << r.screen("told");
    // No refusal lets any mail reach the server, the wrong password included.
    EXPECT_FALSE(fs::exists(received_ / "1.eml"));
  }
}

// ZELIA is added with no notes in table 11, so asking for pending items ("S") is refused with her
// formatted CPF and the hint about the current folder.
TEST_F(MailDialogs, PendingItemsOfAClientWithoutNotesAreRefused) {
  with_account();
  {
    QuietReporter reporter;
    const std::string folder = p_.cwd.string() + "/";
    Database db(reporter, {folder, folder, "99"});
    add(db, 9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")},
                {"EMAIL", std::string("zelia@example.com")}});
  }
  auto r = run(p_, kPrepare + "52998224725<Enter><Enter>Oi<Enter><Enter>S<Enter>N<Enter>SS<Dump told><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("told"), "CPF 529.982.247-25 não encontrado!")) << r.screen("told");
  EXPECT_TRUE(contains(r.screen("told"), "Para enviar as pendências ele deve estar na pasta atual")) << r.screen("told");
}

TEST_F(MailDialogs, AClientOfAnotherListedFolderMakesItTheCurrentOne) {
  with_account();
  // The folder list of terminal 07 (table 50) names a second folder holding ZELIA; the chooser
  // finds her there.
  const std::string other = scenario::fresh_dir("mail-dialogs-other").string() + "/";
  {
    QuietReporter reporter;
    Database there(reporter, {other, other, "99"});
    add(there, 9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")},
                   {"EMAIL", std::string("zelia@example.com")}});
    const std::string folder = p_.cwd.string() + "/";
    Database list(reporter, {folder, folder, "07"});
    // BAR_FORA is applied here and again in the final comparison, so both sides have the same
    // form.
    add(list, 50, {{"DIRETOR", vormel::core::BAR_FORA(other)}});
  }
  auto r = run(p_, kPrepare + "52998224725<Enter><Dump found><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("found"), "zelia@example.com")) << r.screen("found");
  // The terminal works in that folder from now on.
  QuietReporter reporter;
  const std::string folder = p_.cwd.string() + "/";
  Database db(reporter, {folder, folder, "07"});
  ASSERT_TRUE(db.ABERTURA(42));
  ASSERT_TRUE(db.area(42).seek(std::string("07"), vormel::storage::Seek::Exact));
  // Finding the client in the listed folder rewrites terminal 07's work folder (ROTADOANO) to it.
  EXPECT_EQ(vormel::core::trim(db.area(42).text("ROTADOANO")), vormel::core::BAR_FORA(other));
}

// A one-client printout on the virtual printer, kept under the CPF, is offered to the
// client's address and arrives as its attachment.
TEST_F(MailDialogs, AOneClientPrintoutKeptUnderTheCpfIsSentToTheClient) {
  with_account();
  // CUPS_SERVER points at a socket that is never created, so no print server is reached.
  p_.env["CUPS_SERVER"] = (p_.cwd / "sem-servidor.sock").string();
  {
    QuietReporter reporter;
    const std::string folder = p_.cwd.string() + "/";
    Database db(reporter, {folder, folder, "07"});
    ASSERT_TRUE(db.ABERTURA(42));
    ASSERT_TRUE(db.area(42).seek(std::string("07"), vormel::storage::Seek::Exact));
    db.select(42);
    // The terminal's print settings are changed under a record lock before the program runs;
    // MOSCPF "S" is what makes the printout kept under the CPF.
    ASSERT_TRUE(db.REC_LOCK(1));
    WorkArea& config = db.area(42);
    config.set("QUEIMP", Decimal(1));
    config.set("QUECON", Decimal(1));
    config.set("QUEPAG", Decimal(5));
    config.set("MOSCPF", std::string("S"));
    config.set("MOSTEL", std::string("N"));
    config.set("MOSIMP", std::string("N"));
    config.unlock();
  }
  const std::string print_one = "<Alt+S><Up><Right><Enter>11144477735<Enter><Wait 1><Enter>";
  auto r = run(p_, print_one + "<Dump asked>S<Dump password>certa<Enter><Wait 300><Dump sent><Enter>");
  EXPECT_TRUE(contains(r.screen("asked"), "Envia o arquivo gerado para o email do contribuinte?")) << r.screen("asked");
  EXPECT_TRUE(contains(r.screen("password"), "Senha email")) << r.screen("password");
  EXPECT_TRUE(contains(r.screen("sent"), "Email enviado")) << r.screen("sent");
  const std::string mail = read_file(received_ / "1.eml");
  EXPECT_TRUE(contains(mail, "To: <ana@example.com>")) << mail;
  EXPECT_TRUE(contains(mail, "Subject: Veja o arquivo anexado")) << mail;
  // The printout kept as 11144477735.TXT must equal the attachment byte for byte.
  const std::string copy = read_file(p_.cwd / "11144477735.TXT");
  EXPECT_TRUE(contains(copy, "ANA")) << copy;
  EXPECT_EQ(part_after(mail, "filename=\"11144477735.TXT\""), copy);
}

TEST_F(MailDialogs, TheBodyCanBeALetterMergedWithTheClientsData) {
  with_account();
  // Field names sit between the \xAE and \xAF bytes. The literal is split before "CPF" because a
  // hex escape takes every hex digit that follows, so \xAECPF would not end at AE.
  std::ofstream(p_.cwd / "AVISO.TXT", std::ios::binary) << "Prezada \xAENome\xAF,\r\nseu CPF \xAE" "CPF\xAF.\r\n";
  // "AVISO" names the letter file without its extension; the merged text becomes the body, with
  // Nome as ANA and CPF as 111.444.777-35.
  const std::string keys = kPrepare + "11144477735<Enter><Enter>Aviso<Enter><Enter>N<Enter>S<Enter>SS" +
                           "AVISO<Enter>certa<Enter><Wait 300><Dump sent><Enter>N";
  auto r = run(p_, keys);
  EXPECT_TRUE(contains(r.screen("sent"), "Email enviado")) << r.screen("sent");
  const std::string body = part_after(read_file(received_ / "1.eml"), "text/plain");
  EXPECT_TRUE(body.starts_with("Prezada ANA")) << body;
  EXPECT_TRUE(contains(body, "111.444.777-35")) << body;
}

}  // namespace
