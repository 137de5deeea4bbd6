// The "Envia p/ Receita" commands: one client (61), the marked ones (62), every client of
// the folder (63), the automatic transfer when a declaration is finished (OPTTRAN,
// SOESTE), and the rebuilding of the official program's list of declarations (68).
//
// Every transfer reads the client's saved declaration, computes it and asks its
// questions before anything is written; a batch asks each question once, for all the
// clients it concerns, before the first one goes. The status becomes OPC_TRAN (ENV_STAT
// 1) only after the document was delivered with its hash.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "interchange/declaration_list.h"
#include "interchange/transfer.h"
#include "shell/application.h"
#include "shell/calcula_command.h"
#include "storage/damaged_rows.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

// Turns a view, such as a _cp literal, into an owned string so it can be concatenated or stored in
// the line vectors below.
std::string s(std::string_view v) { return std::string(v); }

// The tables a transfer reads, and the list of declarations left open as it was.
struct SavedTables {
  // ok holds what open_saved_tables returned; every caller returns at once when it is false,
  // before asking or writing anything.
  explicit SavedTables(storage::Database& db) : db_(db), quiet_(db) { ok = open_saved_tables(db); }
  ~SavedTables() {
    // Area 9, the clients list that send_many walks and leaves at its top, is not closed, so it
    // stays open as it was.
    for (int n = 1; n <= 20; ++n)
      if (n != 9) db_.close_area(n);
  }
  bool ok = false;

 private:
  storage::Database& db_;
  storage::QuietOpens quiet_;
};

// Built once and kept; the question is the last line, which for_batch relies on when it inserts
// the count before it.
const std::vector<std::string>& negative_cash_lines() {
  static const std::vector<std::string> lines{s("ATENÇÃO! Essa declaração NÂO DEVE ser transferida "_cp),
                                              s("nessas condições. Ela está com PROBLEMAS de CAIXA."_cp),
                                              "            Continua assim mesmo ?            "};
  return lines;
}

const std::vector<std::string>& delivered_lines() {
  static const std::vector<std::string> lines{s("ATENÇÃO! Essa declaração já foi entregue na receita.  "_cp),
                                              "Se transferir novamente pode alterar dados já transmitidos",
                                              "             Continua assim mesmo ?                "};
  return lines;
}

const std::vector<std::string>& debit_lines() {
  static const std::vector<std::string> lines{s("Não está marcado a opção para o débito automático"_cp),
                                              "    Deseja marcar agora?"};
  return lines;
}

// A transfer's question asked once for a batch: the clients it concerns are counted
// before its last line.
std::vector<std::string> for_batch(std::vector<std::string> lines, int clients) {
  // Needs at least one line, since it inserts before end() - 1. Example: the three negative-cash
  // lines with 4 clients become four lines, with "Declarações nessa condição: 4" third and the
  // question still last.
  lines.insert(lines.end() - 1, s("Declarações nessa condição: "_cp) + std::to_string(clients));
  return lines;
}

}  // namespace

// What the questions of a transfer decided, for one client or for a batch.
struct TransferAnswers {
  // True by default, so a client is sent when its question never arose, for instance when a batch
  // counted no client in that condition; automatic_debit starts false and is set only by a yes.
  bool negative_cash = true;
  bool already_delivered = true;
  bool automatic_debit = false;
};

bool Application::transfer_folder_set(bool automatic) {
  // Any non-blank LOCIRPF passes; otherwise the OK box names the setting to fill, worded for the
  // automatic or the menu transfer, and the caller stops.
  if (!core::trim(g_.LOCIRPF).empty()) return true;
  screen::AVISOSN(ui_,
                  automatic ? s("Preencha abaixo em Pasta do IRPF a pasta do programa da receita"_cp)
                            : s("Preencha em Env Receita o Local onde está o programa da receita"_cp),
                  0);
  return false;
}

bool Application::AVISOSRF() {
  if (core::trim(g_.LOCIRPF).empty()) {
    screen::AVISOSN(ui_, s("Preencha abaixo em Pasta do IRPF a pasta do programa da receita"_cp), 0);
    return false;
  }
  // With the folder set, this warning is always shown and the command always goes on.
  screen::AVISOSN(ui_,
                  std::vector<std::string>{s("Não envie declaração com o IRPF da Receita aberto. "_cp),
                                           s("Se ele estiver aberto poderá causar problemas"_cp)},
                  0);
  return true;
}

// PREPARA for one client whose questions were answered: loaded, written, delivered, told.
bool Application::PREPARA(const std::string& cpf, const TransferAnswers& answers, bool automatic,
                          const interchange::DocumentLookups& lookups) {
  // The clock is read once, so the load and the delivery use the same moment.
  const core::DateTime now = con_.clock().now();
  tax::DeclarationData d;
  bool loaded = false;
  try {
    loaded = interchange::load_for_transfer(db_, cpf, now.date, g_.DEFINE.number("VAL_DOLAR"), d);
  } catch (const storage::StorageError& e) {
    // The storage error is shown with its own text; loaded stays false, so the general "not
    // transferred" box follows it.
    screen::AVISOSN(ui_, std::vector<std::string>{e.text_cp850()}, 0);
  }
  if (!loaded) {
    screen::AVISOSN(ui_, s("Os dados não foram transferidos para o programa da receita!"_cp), 0);
    return false;
  }
  const interchange::TransferQuestions q = interchange::questions_of(d);
  // The questions are recomputed from this load. A client is skipped when a question applies and
  // the answer given earlier was no; in a batch that one answer covers every client in the
  // condition.
  if ((q.negative_cash && !answers.negative_cash) || (q.already_delivered && !answers.already_delivered)) return false;
  // The debit is marked only in the loaded data, and only when the question applies and the answer
  // was yes.
  if (q.automatic_debit && answers.automatic_debit) interchange::mark_automatic_debit(d);

  interchange::HashTool tool = interchange::official_hash_tool(g_.LOCIRPF);
  tool.required = true;
  const interchange::Transfer t = interchange::send_declaration(d, g_.LOCIRPF, now, lookups, tool);
  // Every notice the transfer collected is shown, whether it succeeded or not.
  for (const auto& notice : t.notices) screen::AVISOSN(ui_, notice, 0);
  if (!t.succeeded()) {
    std::vector<std::string> lines{s("A declaração NÃO foi transferida para o programa da receita!"_cp),
                                   "CPF " + core::TRANSFORM(core::Value(core::pad_right(cpf, 11)), "@R 999.999.999-99")};
    // A failed hash that carries a problem text points to the Java version and the installation
    // folder instead of showing the problem itself.
    if (t.delivery.hash == interchange::HashOutcome::Failed && !t.delivery.problem.empty()) {
      lines.push_back(s("Confira a versão do Java! Deve ser 1.8"_cp));
      lines.push_back(s("Confira se a pasta de instalação do IRPF é: "_cp));
      lines.push_back(g_.LOCIRPF);
    } else if (!t.delivery.problem.empty()) {
      lines.push_back(t.delivery.problem);
    }
    screen::BEEP_ERRO(ui_);
    screen::AVISOSN(ui_, lines, 0);
    return false;
  }
  // The automatic transfer rings and names the taxpayer from NOMECONTR; the menu commands show a
  // fixed message.
  if (automatic) {
    con_.bell();
    con_.status_text(s("Declaração de "_cp) + core::trim(d.vars.text("NOMECONTR")) + " foi transferida !");
  } else {
    con_.status_text(s("A declaração foi transferida para o programa da receita!"_cp));
  }
  // The status changes only when ENV_STAT is 1, to the value of OPC_TRAN. A failed change is told,
  // but the client still counts as transferred.
  if (g_.CONFIG.integer("ENV_STAT") == 1 &&
      !interchange::set_transferred_status(db_, cpf, g_.CONFIG.integer("OPC_TRAN")))
    screen::AVISOSN(ui_, s("O Status da declaração não foi alterado."_cp), 0);
  return true;
}

// The questions of one client, asked when they apply; false when the operator stopped it.
bool Application::ask_transfer_questions(const std::string& cpf, TransferAnswers& answers) {
  tax::DeclarationData d;
  try {
    // A failed load or a storage error returns true, so PREPARA runs, loads again and tells the
    // operator what went wrong.
    if (!interchange::load_for_transfer(db_, cpf, con_.clock().today(), g_.DEFINE.number("VAL_DOLAR"), d)) return true;
  } catch (const storage::StorageError&) {
    return true;  // PREPARA tells it
  }
  const interchange::TransferQuestions q = interchange::questions_of(d);
  if (q.negative_cash) {
    screen::BEEP_ERRO(ui_);
    // A no to either warning stops this client before anything is written.
    if (!screen::AVISOSN(ui_, negative_cash_lines(), 1).yes) return false;
  }
  if (q.already_delivered && !screen::AVISOSN(ui_, delivered_lines(), 1).yes) return false;
  // A no to the debit question does not stop the transfer. The bank warning appears only when both
  // BANCO and AGENCIA are blank, and it changes no answer.
  if (q.automatic_debit && screen::AVISOSN(ui_, debit_lines(), 1).yes) {
    answers.automatic_debit = true;
    if (core::trim(d.vars.text("BANCO")).empty() && core::trim(d.vars.text("AGENCIA")).empty())
      screen::AVISOSN(ui_, s("Para débito automático precisa preencher nro do Banco/Agência"_cp), 0);
  }
  return true;
}

void Application::send_chosen(const std::string& cpf) {
  // Order kept by every path: folder check, saved tables, questions, then PREPARA; each earlier
  // step returns before anything is written.
  if (!transfer_folder_set(false)) return;
  SavedTables tables(db_);
  if (!tables.ok) return;
  TransferAnswers answers;
  if (!ask_transfer_questions(cpf, answers)) return;
  PREPARA(cpf, answers, false, interchange::reference_lookups(db_));
}

void Application::transfer_after_saving(const std::string& cpf) {
  const int option = g_.CONFIG.integer("OPTTRAN");
  // OPTTRAN 1 transfers after every save, 2 only when the saved declaration's ESTATUS equals
  // SOESTE; any other value does nothing.
  if (option != 1 && option != 2) return;
  SavedTables tables(db_);
  if (!tables.ok) return;
  if (option == 2) {
    tax::DeclarationData d;
    try {
      // With option 2 a failed load ends here silently, before the folder is even checked.
      if (!interchange::load_for_transfer(db_, cpf, con_.clock().today(), g_.DEFINE.number("VAL_DOLAR"), d)) return;
    } catch (const storage::StorageError&) {
      return;  // a save cut short: PREPARA would say so, nothing goes
    }
    if (d.vars.integer("ESTATUS") != g_.CONFIG.integer("SOESTE")) return;
  }
  // Not configured: said every time, never skipped in silence.
  if (!transfer_folder_set(true)) return;
  screen::AVISOSN(ui_,
                  std::vector<std::string>{s("Não envie declaração com o IRPF da Receita aberto. "_cp),
                                           s("Se ele estiver aberto poderá causar problemas"_cp)},
                  0);
  con_.status_text(s("Transferindo os dados para o programa da Receita...."_cp));
  TransferAnswers answers;
  if (!ask_transfer_questions(cpf, answers)) {
    // The progress text is cleared when the operator stops at a question.
    con_.status_text("");
    return;
  }
  PREPARA(cpf, answers, true, interchange::reference_lookups(db_));
}

void Application::send_one() {
  if (!AVISOSRF()) return;
  open_declaration(61);
}

void Application::send_many(int command) {
  if (!AVISOSRF()) return;
  // Area 9 is opened with ABERTURA only when it is not already in use; a failed opening ends the
  // command.
  if (!db_.area(9).used() && !db_.ABERTURA(9)) return;
  if (command == 62) {
    // The marking list: "S" in IMPRE on the clients to send.
    entry::Section list = entry::client_selection_section(51, 0);
    list.columns.back().heading = "Trans";
    list.dialog = s("Selecione os contribuintes para enviar para a receita."_cp);
    list.window = {4, 4, 24, 70};
    list.frame = 0;
    entry::edit_client_selection(ui_, db_, list, 9);
  }
  storage::WorkArea& clients = db_.area(9);
  // Clients are collected in order 1, and go_top afterwards leaves the list at its first row
  // again.
  clients.set_order(1);
  std::vector<std::string> cpfs;
  for (clients.go_top(); !clients.eof(); clients.skip()) {
    // A row whose CPF is not eleven digits is nobody's declaration: told, never sent.
    if (!storage::is_stored_cpf(clients.text("CPF"))) {
      db_.report_damaged_row(clients, clients.recno());
      continue;
    }
    if (command == 63 || clients.text("IMPRE") == "S") cpfs.push_back(clients.text("CPF"));
  }
  clients.go_top();
  // With nobody to send, the command ends before the warning and before any table is opened.
  if (cpfs.empty()) return;
  screen::AVISOSN(ui_,
                  std::vector<std::string>{s("Não envie declarações com o IRPF da Receita aberto"_cp),
                                           "Se ele estiver aberto podem causar problemas"},
                  0);
  SavedTables tables(db_);
  if (!tables.ok) return;

  // Every question once, before the first client goes.
  int negative = 0, delivered = 0, debit = 0, debit_without_bank = 0;
  for (const std::string& cpf : cpfs) {
    tax::DeclarationData d;
    try {
      if (!interchange::load_for_transfer(db_, cpf, con_.clock().today(), g_.DEFINE.number("VAL_DOLAR"), d)) continue;
    } catch (const storage::StorageError&) {
      continue;
    }
    const interchange::TransferQuestions q = interchange::questions_of(d);
    negative += q.negative_cash;
    delivered += q.already_delivered;
    debit += q.automatic_debit;
    debit_without_bank +=
        q.automatic_debit && core::trim(d.vars.text("BANCO")).empty() && core::trim(d.vars.text("AGENCIA")).empty();
  }
  // A question with a zero count is never asked and keeps its default; for example, no client with
  // negative cash leaves negative_cash true.
  TransferAnswers answers;
  if (negative > 0) {
    screen::BEEP_ERRO(ui_);
    answers.negative_cash = screen::AVISOSN(ui_, for_batch(negative_cash_lines(), negative), 1).yes;
  }
  if (delivered > 0) answers.already_delivered = screen::AVISOSN(ui_, for_batch(delivered_lines(), delivered), 1).yes;
  if (debit > 0) {
    answers.automatic_debit = screen::AVISOSN(ui_, for_batch(debit_lines(), debit), 1).yes;
    if (answers.automatic_debit && debit_without_bank > 0)
      screen::AVISOSN(ui_,
                      std::vector<std::string>{s("Para débito automático precisa preencher nro do Banco/Agência"_cp),
                                               s("Declarações nessa condição: "_cp) + std::to_string(debit_without_bank)},
                      0);
  }

  // The reference lookups are read once and shared by every client of the batch.
  const interchange::DocumentLookups lookups = interchange::reference_lookups(db_);
  int sent = 0;
  for (const std::string& cpf : cpfs) {
    // Checks for a key without waiting between clients: Esc asks whether to abandon, and a no
    // carries on; any other key is pushed back so it is not lost.
    if (auto k = con_.inkey(0)) {
      if (*k == core::Key(core::Key::Esc)) {
        if (screen::AVISOSN(ui_, s("Abandona a transferência para a receita? "_cp), 1).yes) break;
      } else {
        con_.push_key(*k);
      }
    }
    if (PREPARA(cpf, answers, false, lookups)) ++sent;
  }
  // "Não transferidas" is the listed clients minus those sent, so clients skipped by an answer,
  // failed, or left after abandoning all count there.
  screen::AVISOSN(ui_,
                  std::vector<std::string>{s("Declarações transferidas: "_cp) + std::to_string(sent),
                                           s("Não transferidas: "_cp) + std::to_string(int(cpfs.size()) - sent)},
                  0);
}

}  // namespace vormel::shell
