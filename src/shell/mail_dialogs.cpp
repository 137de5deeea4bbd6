/*
 * Holds the e-mail dialogs: the account settings, the draft and its sending. DraftFields turns the
 * shared draft (c.g.mail) into fixed-width screen values and trims them back on confirmation.
 * MANDA_EMAIL builds the body in CP850 from the pending items and/or a merged letter, adds any
 * attachment, gets the password from the store or by asking, and converts everything to UTF-8 for
 * office::send_mail. The account lives in DEFINE; the password lives only in MailPasswordStore.
 */
#include "shell/mail_dialogs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/balance_screen_parts.h"
#include "declaration/saved_declaration.h"
#include "entry/validation.h"
#include "office/mail_sender.h"
#include "office/pending_items.h"
#include "print/letter_file.h"
#include "print/letter_merge.h"
#include "shell/dialog_fields.h"
#include "shell/letter_editor.h"
#include "shell/locali_cpf.h"
#include "shell/mail_password.h"
#include "shell/settings.h"

namespace vormel::shell {

using core::Value;
using namespace core::literals;

namespace {

// Work area numbers of the client list and the notes used for the pending items.
constexpr int kClients = 9, kNotes = 11;

// Turns the `_cp` literal views into owned strings.
std::string s(std::string_view v) { return std::string(v); }
// Expects a Value holding text; std::get throws bad_variant_access otherwise.
std::string text_of(const Value& v) { return std::get<std::string>(v); }
// Pads, then cuts, so the value is exactly `width` long: "abc" at width 5 becomes "abc  ", and a
// 50-character server at width 47 keeps its first 47.
Value padded(const std::string& text, size_t width) { return Value(core::pad_right(text, width).substr(0, width)); }

// A yes/no field: blank, "S" or "N", anything else told.
bool yes_no_field(screen::Ui& ui, const Value& v) {
  // The field is trimmed first, so a blank one-character field is checked as empty.
  const entry::Verdict verdict = entry::VE_LETRSN(core::trim(text_of(v)));
  if (!verdict.ok) screen::AVISOSN(ui, verdict.notice, 0);
  return verdict.ok;
}

// AJUDA_EMAIL: the status-line help of each field.
std::string AJUDA_EMAIL(int n) {
  // The numbers follow the fields of both dialogs; 3 (the password) is shared by CONF_EMAIL and
  // ask_password.
  switch (n) {
    case 1: return s("Informe o endereço SMTP. ex: smtp.seuprovedor.com.br:587"_cp);
    case 2: return "Normalmente o nome antes do @ no email";
    case 3: return "Informe a sua senha para enviar email";
    case 4: return s("Informe o email de quem vai enviar. Não precisa ser a mesma do usuário"_cp);
    case 5: return s("Ao memorizar a senha ela não será pedida a cada email enviado"_cp);
    case 6: return s("CPF do contribuinte que será mandado o email. F1 mostra todos."_cp);
    case 7: return s("Email do contribuinte. Pode ser alterado. "_cp);
    case 8: return s("Informe o assunto ou título do Email"_cp);
    case 9: return "Caminho e nome do Arquivo a ser enviado.";
    case 10: return s("Se for enviar as pendências marque com a letra S"_cp);
    case 11: return "Marque com S para enviar um texto editado em cartas";
    default: return "";
  }
}

constexpr screen::Rect kAccount{1, 0, 6, 74};  // "Configura o Email"
constexpr screen::Rect kPrepare{1, 0, 5, 68};  // "Prepara o Email"

// The draft's six fields as dialog values at their screen widths (11, 41, 58, 40, 1, 1).
struct DraftFields {
  Value cpf, to, subject, attachment, pending, letter;
  explicit DraftFields(const MailDraft& m)
      : cpf(padded(m.CPFEMAIL, 11)), to(padded(m.CEMAIL_ENV, 41)), subject(padded(m.CASSUNTO, 58)),
        attachment(padded(m.CANEXO, 40)), pending(padded(m.CENVPEND, 1)), letter(padded(m.CEDITEXT, 1)) {}
  // The braced list follows MailDraft's member order (CPFEMAIL, CEMAIL_ENV, CASSUNTO, CANEXO,
  // CENVPEND, CEDITEXT); every field is trimmed.
  MailDraft draft() const {
    return {core::trim(text_of(cpf)),        core::trim(text_of(to)),      core::trim(text_of(subject)),
            core::trim(text_of(attachment)), core::trim(text_of(pending)), core::trim(text_of(letter))};
  }
};

// --- sending ---

// The office's account from the settings; the first thing missing is told.
std::optional<office::MailAccount> account_of(screen::Ui& ui, const core::Record& define, std::string& sender) {
  // Fields are converted from CP850 to UTF-8 for SMTP. The checks run in the order user, server,
  // sender, and only the first gap is reported. `sender` is filled even when the function returns
  // nullopt.
  office::MailAccount account;
  account.server = core::cp850::to_utf8(define.text("SER_SMTP"));
  account.user = core::cp850::to_utf8(define.text("NOM_USUA"));
  sender = core::cp850::to_utf8(define.text("EMA_USUA"));
  std::string missing;
  if (core::trim(account.user).empty()) missing = s("Falta configurar o nome do usuário do email"_cp);
  else if (core::trim(account.server).empty()) missing = s("Falta configurar o servidor SMTP do email"_cp);
  else if (core::trim(sender).empty()) missing = s("Falta configurar o email do usuário"_cp);
  if (missing.empty()) return account;
  screen::AVISOSN(ui, missing, 0);
  return std::nullopt;
}

// The password typed in the "Senha email" dialog; nullopt on Esc.
std::optional<std::string> ask_password(screen::Ui& ui) {
  // "Informe a senha: " is 17 characters starting at column 1, so the hidden input starts at
  // left+18.
  constexpr screen::Rect kPlace{1, 0, 4, 30};
  open_framed_dialog(ui, kPlace, "Senha email", {{1, 1, "Informe a senha: "}});
  ui.con.status_text(AJUDA_EMAIL(3));
  std::optional<std::string> typed = read_hidden_text(ui, kPlace.top + 1, kPlace.left + 18, "");
  ui.con.status_text("");
  ui.con.close_dialog();
  return typed;
}

// The client's letter, chosen by the operator and merged with the client's data.
std::optional<std::string> merged_letter(FolderContext& c, const std::string& cpf) {
  // Any failure (area not opening, CPF not found, no letter chosen) gives nullopt; MANDA_EMAIL
  // then adds no letter text.
  storage::WorkArea& clients = c.db.area(kClients);
  if (!clients.used() && !c.db.ABERTURA(kClients)) return std::nullopt;
  clients.set_order(1);
  if (!clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact)) return std::nullopt;
  const core::Record client = declaration::record_of(clients);
  std::string NOMCART;
  const std::optional<std::string> bytes = PEGA_CARTA(c.ui, c.g.ARQDEF, NOMCART);
  if (!bytes) return std::nullopt;
  // The chosen letter's text is merged with the client record and the fee rates.
  return print::merged_text(print::MEMORDOC(*bytes).text, client, declaration::fee_rates(c.db));
}

// The error_code overload does not throw; missing paths and directories give nullopt.
std::optional<std::string> file_bytes(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// The account fields are edited at their DEFINE widths. On "S", all of them are written together
// and the password store is then updated to match the memorise choice.
void CONF_EMAIL(FolderContext& c) {
  screen::Ui& ui = c.ui;
  core::Record& define = c.g.DEFINE;
  const MailPasswordStore store(c.g.ARQDEF);
  Value server = padded(define.text("SER_SMTP"), 47), user = padded(define.text("NOM_USUA"), 40),
        sender = padded(define.text("EMA_USUA"), 40), memorise = padded(define.text("MEMORIZ"), 1);
  // The password shown in the field is pre-filled only when it was memorised and the store can
  // still be read.
  std::string password = define.text("MEMORIZ") == "S" ? store.recall().value_or("") : "";

  open_framed_dialog(ui, kAccount, "Configura o Email",
                     {{1, 1, s(" Servidor de saída (SMTP):"_cp)},
                      {2, 1, s(" Nome  do usuário:"_cp)},
                      {3, 1, s(" Email do usuário:"_cp)},
                      {4, 1, " Memorizar senha   Senha:"}});
  const int top = kAccount.top, left = kAccount.left;
  // Each column is the label's end plus one or two: " Servidor de saída (SMTP):" is 26 bytes in
  // CP850 from column 1, so the server field starts at 27. The memorise flag at 18 sits between
  // "senha" and "Senha:", which ends at 25; the password goes at 27.
  const std::vector<DialogField> fields = {
      {top + 1, left + 27, &server, "", 47, 0, AJUDA_EMAIL(1)},
      {top + 2, left + 20, &user, "", 40, 0, AJUDA_EMAIL(2)},
      {top + 3, left + 20, &sender, "", 40, 0, AJUDA_EMAIL(4)},
      {top + 4, left + 18, &memorise, "@!", 1, 0, AJUDA_EMAIL(5), [&](const Value& v) { return yes_no_field(ui, v); }},
  };
  // The visible fields are read first, then the hidden password; Esc at either leaves without
  // writing. "N" re-reads with the values just typed, and any answer other than S or N leaves.
  for (;;) {
    if (!read_fields(ui, fields)) break;
    ui.con.status_text(AJUDA_EMAIL(3));
    const std::optional<std::string> typed = read_hidden_text(ui, top + 4, left + 27, password);
    ui.con.status_text("");
    if (!typed) break;
    password = *typed;
    const std::string answer = screen::AVISOSN(ui, "Confirma os dados ?", 3).letter;
    if (answer == "N") continue;
    if (answer != "S") break;  // Ignore: nothing is written
    // Decided before the fields are copied into DEFINE.
    const bool remember = core::trim(text_of(memorise)) == "S";
    define.set("SER_SMTP", server);
    define.set("NOM_USUA", user);
    define.set("EMA_USUA", sender);
    define.set("MEMORIZ", memorise);
    // Never the password itself: the encrypted store keeps it when memorised.
    define.set_text("SEN_USUA", std::string(19, ' '));
    // Only these five keys are written. When the write fails, the password store is left as it
    // was.
    if (!write_define(c.db, c.g, {"SER_SMTP", "NOM_USUA", "EMA_USUA", "SEN_USUA", "MEMORIZ"})) {
      screen::AVISOSN(ui, s("Não foi possível gravar a configuração do email"_cp), 0);
    } else if (remember) {
      if (!store.remember(password)) screen::AVISOSN(ui, s("Não foi possível memorizar a senha"_cp), 0);
    } else {
      // Deletes the stored password, so recall finds nothing until it is memorised again.
      store.forget();
    }
    break;
  }
  ui.con.close_dialog();
}

// Starts from the last confirmed draft, so reopening shows what was prepared before.
void PREP_EMAIL(FolderContext& c) {
  screen::Ui& ui = c.ui;
  DraftFields f(c.g.mail);
  open_framed_dialog(ui, kPrepare, "Prepara o Email",
                     {{1, 1, " CPF:"},
                      {1, 21, "Para:"},
                      {2, 1, " Assunto:"},
                      {3, 1, " Anexar :"},
                      {3, 39, s("Pendências"_cp)},
                      {3, 52, "Texto Editado"}});
  const int top = kPrepare.top, left = kPrepare.left;
  // Declared separately so the CPF check can redraw it once the address is filled in.
  DialogField recipient{top + 1, left + 26, &f.to, "", 41, 0, AJUDA_EMAIL(7)};
  // LOCALI_CPF with use 2 fills only CPFEMAIL and CEMAIL_ENV; the CPF field keeps what was typed.
  // A blank CPF returns true with nothing found, so the address is left as it was.
  auto cpf_found = [&](const Value& v) {
    core::Record found;
    if (!LOCALI_CPF(c, text_of(v), 2, found)) return false;
    if (found.has("CEMAIL_ENV")) {
      f.to = padded(found.text("CEMAIL_ENV"), 41);
      show_fields(ui, {recipient});
    }
    return true;
  };
  const std::vector<DialogField> fields = {
      {top + 1, left + 6, &f.cpf, "@R 999.999.999-99", 11, 0, AJUDA_EMAIL(6), cpf_found, {},
       [&c] { return pick_client(c, "CPFEMAIL"); }},
      recipient,
      {top + 2, left + 10, &f.subject, "", 58, 0, AJUDA_EMAIL(8)},
      {top + 3, left + 10, &f.attachment, "@S28", 40, 0, AJUDA_EMAIL(9)},
      {top + 3, left + 50, &f.pending, "@!", 1, 0, AJUDA_EMAIL(10), [&](const Value& v) { return yes_no_field(ui, v); }},
      {top + 3, left + 66, &f.letter, "@!", 1, 0, AJUDA_EMAIL(11), [&](const Value& v) { return yes_no_field(ui, v); }},
  };
  // On "S" the draft is saved into c.g.mail whether or not it is sent. "Envia Email para outro
  // contribuinte?" loops back to the same fields for the next client.
  for (;;) {
    if (!read_fields(ui, fields)) break;
    const std::string answer = screen::AVISOSN(ui, "Confirma os dados ?", 3).letter;
    if (answer == "N") continue;
    if (answer != "S") break;
    c.g.mail = f.draft();
    if (!screen::AVISOSN(ui, "Envia agora o Email?", 1).yes) break;
    MANDA_EMAIL(c, c.g.mail);
    if (!screen::AVISOSN(ui, "Envia Email para outro contribuinte?", 1).yes) break;
  }
  ui.con.close_dialog();
}

// Checks run cheapest first: account, address, subject, then the body and attachment. The password
// is asked last, so it is never requested for a message that would be refused.
bool MANDA_EMAIL(FolderContext& c, const MailDraft& mail) {
  screen::Ui& ui = c.ui;
  std::string sender;
  std::optional<office::MailAccount> account = account_of(ui, c.g.DEFINE, sender);
  if (!account) return false;
  if (core::trim(mail.CEMAIL_ENV).empty()) {
    screen::AVISOSN(ui, s("Preencha antes o endereço para enviar"_cp), 0);
    return false;
  }
  if (core::trim(mail.CASSUNTO).empty() && !screen::AVISOSN(ui, "Vai enviar um texto sem o assunto?", 1).yes)
    return false;

  // Stays CP850 until the single conversion when the message is built.
  std::string body;  // CP850
  if (mail.CENVPEND == "S") {
    // The current folder's notes: opened here, and closed again, since the folder may have
    // changed since they were last open.
    const bool opened_here = !c.db.area(kNotes).used() && c.db.ABERTURA(kNotes);
    // A missing value means the CPF was not found among the current folder's notes.
    const std::optional<std::string> pending = office::pending_items(c.db, mail.CPFEMAIL);
    if (opened_here) c.db.close_area(kNotes);
    if (!pending) {
      screen::AVISOSN(ui,
                      std::vector<std::string>{"CPF " + core::TRANSFORM(Value(mail.CPFEMAIL), "@R 999.999.999-99") +
                                                   s(" não encontrado!"_cp),
                                               s("Para enviar as pendências ele deve estar na pasta atual"_cp)},
                      0);
      return false;
    }
    body = *pending;
  }
  // The letter is appended after any pending items; if it cannot be produced, the body simply goes
  // without it.
  if (mail.CEDITEXT == "S") {
    if (const std::optional<std::string> letter = merged_letter(c, mail.CPFEMAIL)) body += *letter;
  }
  std::optional<office::MailAttachment> attachment;
  const std::string path = core::trim(mail.CANEXO);
  if (!path.empty()) {
    const std::optional<std::string> bytes = file_bytes(path);
    if (!bytes) {
      screen::AVISOSN(ui, "Arquivo " + path + s(" não encontrado"_cp), 0);
      return false;
    }
    // The attachment is named by the last path component, for example "/tmp/12345678901.TXT"
    // becomes "12345678901.TXT". The default text is used only when there is no other body.
    attachment = office::MailAttachment{std::filesystem::path(path).filename().string(), *bytes};
    if (body.empty()) body = "Veja arquivo anexado";
  }
  if (body.empty() && !screen::AVISOSN(ui, "Email sem texto?", 1).yes) return false;

  // When the memorised password cannot be recalled (a changed key, a damaged store), the operator
  // is asked instead.
  const std::optional<std::string> memorised =
      c.g.DEFINE.text("MEMORIZ") == "S" ? MailPasswordStore(c.g.ARQDEF).recall() : std::nullopt;
  const std::optional<std::string> password = memorised ? memorised : ask_password(ui);
  if (!password) return false;
  account->password = core::cp850::to_utf8(*password);

  // `sender` is already UTF-8 from account_of; only the draft fields are converted here.
  const office::MailMessage message{core::trim(sender), core::cp850::to_utf8(core::trim(mail.CEMAIL_ENV)),
                                    core::cp850::to_utf8(core::trim(mail.CASSUNTO)), core::cp850::to_utf8(body),
                                    attachment};
  ui.con.status_text("Enviando o email...");
  const office::MailResult result = office::send_mail(*account, message);
  ui.con.status_text("");
  if (!result.sent) {
    // The server's error text is UTF-8 and is converted back to CP850 for the screen.
    screen::AVISOSN(ui, "Error: " + core::cp850::from_utf8(result.error), 0);
    return false;
  }
  screen::AVISOSN(ui, "Email enviado", 0);
  return true;
}

// Other option numbers do nothing, and MANDA_EMAIL's result is dropped.
void GERA_EMAIL(FolderContext& c, int option) {
  if (option == 1) CONF_EMAIL(c);
  else if (option == 2) PREP_EMAIL(c);
  else if (option == 3) MANDA_EMAIL(c, c.g.mail);
}

// Each check that fails returns silently. The draft has a fixed subject, no pending items and no
// letter, so the body becomes "Veja arquivo anexado" once the copy is attached.
void offer_printout_by_mail(FolderContext& c, const std::string& cpf, const std::string& copy) {
  storage::WorkArea& clients = c.db.area(kClients);
  if (!clients.used() && !c.db.ABERTURA(kClients)) return;
  clients.set_order(1);
  if (!clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact)) return;
  const std::string address = core::trim(clients.text("EMAIL"));
  if (address.empty()) return;
  if (!screen::AVISOSN(c.ui, "Envia o arquivo gerado para o email do contribuinte?", 1).yes) return;
  MANDA_EMAIL(c, MailDraft{core::trim(cpf), address, "Veja o arquivo anexado", copy, "N", "N"});
}

}  // namespace vormel::shell
