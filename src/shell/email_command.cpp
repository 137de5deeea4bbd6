/*
 * Carries out the batch e-mail command. It reads the office account from DEFINE, gets the password
 * from the memorised store or VORMEL_SENHA_EMAIL, and reads the optional attachment once. It then
 * opens the work folder's client register and builds one message per --cpf. Each client is checked
 * in turn for being found, having an address and, with --pendencias, having pending items, and is
 * then sent. Every CPF gets exactly one output line; any refusal makes the exit status 1 without
 * stopping the rest.
 */
#include "shell/email_command.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "core/cp850.h"
#include "core/text.h"
#include "office/mail_sender.h"
#include "office/pending_items.h"
#include "shell/calcula_command.h"
#include "shell/mail_password.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

const CommandSpec kEmailLine{
    .name = "email",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
                {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .required = true,
                 .kind = ValueKind::Cpf},
                {.name = "--assunto", .takes = Takes::One, .value_name = "TEXTO"},
                {.name = "--anexo", .takes = Takes::One, .value_name = "ARQUIVO"},
                {.name = "--pendencias"}},
};

namespace {

constexpr int kDefine = 43, kRegister = 9, kNotes = 11;

struct Account {
  office::MailAccount server;
  std::string sender;
};

std::string utf8(const std::string& cp850) { return core::cp850::to_utf8(core::trim(cp850)); }

// The office's account from DEFINE; the missing part in `why`.
std::optional<Account> office_account(storage::Database& db, std::string& why) {
  // DEFINE is opened only when its file exists, only its first row is read, and the area is closed
  // again. A missing table or empty row leaves every field blank.
  auto [folder, base] = storage::split_path(db.table_path(kDefine));
  Account account;
  if (storage::file_exists(folder, base + ".DBF") && db.ABERTURA(kDefine)) {
    storage::WorkArea& a = db.area(kDefine);
    a.go_top();
    if (!a.eof()) {
      account.server.server = utf8(a.text("SER_SMTP"));
      account.server.user = utf8(a.text("NOM_USUA"));
      account.sender = utf8(a.text("EMA_USUA"));
    }
    db.close_area(kDefine);
  }
  // Only the first missing item is reported, checked in the order user, server, sender. A missing
  // DEFINE file therefore reads as "user name not configured".
  if (account.server.user.empty()) why = "Falta configurar o nome do usuário do email";
  else if (account.server.server.empty()) why = "Falta configurar o servidor SMTP do email";
  else if (account.sender.empty()) why = "Falta configurar o email do usuário";
  return why.empty() ? std::optional(account) : std::nullopt;
}

bool open_if_present(storage::Database& db, int n) {
  auto [folder, base] = storage::split_path(db.table_path(n));
  return storage::file_exists(folder, base + ".DBF") && db.ABERTURA(n);
}

// The client's pending items, in UTF-8.
std::string pending_items(storage::Database& db, const std::string& cpf) {
  return core::cp850::to_utf8(office::pending_items(db, cpf).value_or(""));
}

// The reason becomes one double-quoted value that cannot break the output line. Quote and
// backslash get a backslash in front, and CR and LF become spaces: a"b, newline, c becomes "a\"b
// c".
std::string quoted(const std::string& utf8_text) {
  std::string out = "\"";
  for (char ch : utf8_text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += (ch == '\r' || ch == '\n') ? ' ' : ch;
  }
  return out + "\"";
}

}  // namespace

int email_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  BatchReporter reporter(err, "email");
  // The database is rooted at the program folder as terminal "00" and opened read-only, since this
  // command only reads tables.
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  db.read_only = true;

  std::string why;
  const auto account_read = office_account(db, why);
  if (!account_read) {
    err << "vormel email: " << why << "\n";
    return 1;
  }
  Account account = *account_read;
  // A memorised password takes precedence over the environment variable. With neither available,
  // nothing is sent and the command fails before any client is looked at.
  if (auto memorised = MailPasswordStore(run.program_folder).recall()) account.server.password = *memorised;
  else if (const char* typed = std::getenv("VORMEL_SENHA_EMAIL")) account.server.password = typed;
  else {
    err << "vormel email: a senha do email não está memorizada: informe-a em VORMEL_SENHA_EMAIL\n";
    return 1;
  }

  std::optional<office::MailAttachment> attachment;
  if (line.has("--anexo")) {
    const std::string path = line.value("--anexo");
    // The attachment is read whole into memory before the loop, and the same bytes go to every
    // client. Only the file's own name, without its folder, is attached.
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
      err << "vormel email: Arquivo " << path << " não encontrado\n";
      return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    attachment = office::MailAttachment{std::filesystem::path(path).filename().string(), bytes.str()};
  }

  if (!work_folder_ready(db, line.value("--pasta"), "email", err)) return 1;
  if (!db.ABERTURA(kRegister)) {
    err << "vormel email: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  const bool pending = line.has("--pendencias");
  if (pending) open_if_present(db, kNotes);

  int status = 0;
  for (const std::string& cpf : line.values("--cpf")) {
    office::MailMessage message{account.sender, "", line.value("--assunto"), "", attachment};
    std::string reason;
    try {
      storage::WorkArea& clients = db.area(kRegister);
      // A CPF whose row is found but marked deleted is treated as not found. The address is
      // trimmed and converted before the emptiness test.
      if (!clients.seek(core::Value(cpf), storage::Seek::Exact) || clients.deleted()) reason = "CPF não encontrado em " + db.folders.LOCARQ;
      else if ((message.to = utf8(clients.text("EMAIL"))).empty()) reason = "O contribuinte não tem email";
      if (reason.empty() && pending) {
        message.body = pending_items(db, cpf);
        if (message.body.empty()) reason = "CPF sem pendências";
      }
    } catch (const storage::StorageError& e) {
      reason = e.what();
    }
    // Pending items, when asked for, become the body. Otherwise an attachment gets a fixed short
    // body, and with neither the client is refused, because a message would have no text.
    if (reason.empty() && message.body.empty()) {
      if (attachment) message.body = "Veja arquivo anexado";
      else reason = "Email sem texto: use --pendencias ou --anexo";
    }
    if (reason.empty()) {
      const office::MailResult result = office::send_mail(account.server, message);
      if (!result.sent) reason = result.error;
    }
    // Any refused client sets the status to 1, and it never returns to 0. The line is printed
    // whether the client was sent or refused.
    if (!reason.empty()) status = 1;
    out << "CPF=" << cpf << " SITUACAO=" << (reason.empty() ? "enviado" : "recusado") << " MOTIVO=" << quoted(reason)
        << "\n";
  }
  return status;
}

}  // namespace vormel::shell
