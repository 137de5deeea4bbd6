// TRANSFERE: the statements of FOLHAPG into the declarations, client by client (the rows
// of one CPF together). Each client's declaration is loaded into this terminal's working
// copies, the statements' rows are built there (income_statement_posting.h), and it is
// computed and saved as any declaration is saved: the client's rows of each table are
// rewritten under the table's lock, other clients' rows are never touched, and until the
// save has ended the copies hold the whole declaration for recovery. Only then do the
// statements leave FOLHAPG. A statement that cannot go (its CPF or data refused, its
// client's declaration open at a terminal, a save that failed) stays in the table.
#include <optional>

#include "bookkeeping/income_statement_posting.h"
#include "bookkeeping/income_statements.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/other_folders.h"
#include "declaration/saved_declaration.h"
#include "declaration/working_copies.h"
#include "declaration/workspace.h"
#include "entry/form_env.h"
#include "entry/validation.h"
#include "storage/paths.h"

namespace vormel::bookkeeping {

using core::Key;
using namespace core::literals;

namespace {

constexpr int kStatements = 63, kClients = 9, kIncomeCopy = 22, kPaymentsCopy = 26;
std::string s(std::string_view v) { return std::string(v); }
std::string four(int n) { return core::pad_left(std::to_string(n), 4); }
std::string punctuated(const std::string& cpf) { return core::TRANSFORM(core::Value(core::pad_right(cpf, 11)), "@R 999.999.999-99"); }

class Transfer {
 public:
  Transfer(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings)
      : ui_(ui), db_(db), settings_(settings) {}

  void run() {
    if (!clients().used()) return;
    if (unfinished_here()) return;
    skip_existing_ = screen::AVISOSN(ui_,
                                     std::vector<std::string>{" Encontrando um CPF igual", " Sim - Salte o CPF       ",
                                                              s(" Não - É novo lançamento "_cp)},
                                     1)
                         .yes;
    storage::WorkArea& statements = db_.area(kStatements);
    statements.set_order(1);
    statements.go_top();
    while (!statements.eof()) {
      // The client's statements: the rows of one CPF.
      const std::string cpf = statements.text("CPF");
      std::vector<uint32_t> rows;
      std::vector<core::Record> group;
      for (; !statements.eof() && statements.text("CPF") == cpf; statements.skip()) {
        rows.push_back(statements.recno());
        group.push_back(declaration::record_of(statements));
      }
      const uint32_t next = statements.eof() ? 0 : statements.recno();
      if (!client(core::trim(cpf), rows, group)) break;
      if (next == 0) break;
      statements.go_to(next);
    }
    db_.FECHA_TODO();
    clients();
    screen::MENS(ui_, 0, "");
    screen::AVISOSN(ui_,
                    std::vector<std::string>{"De ..........." + four(read_) + " registros", "Saltou........" + four(skipped_),
                                             "CPF Invalido.." + four(invalid_), "Lancou........" + four(posted_),
                                             "Novos........." + four(new_)},
                    0, {}, s("Transferência"_cp));
  }

 private:
  enum class Answer { None, Include, IncludeAll, Skip, SkipAll, Abandon };

  // One client's statements; false ends the run.
  bool client(const std::string& cpf, const std::vector<uint32_t>& rows, const std::vector<core::Record>& group) {
    const int n = int(rows.size());
    read_ += n;
    if (cpf.empty() || !entry::VAL_CPF(cpf, true, 2).ok) {
      // Kept in the table, to be corrected in the list and transferred again.
      invalid_ += n;
      return true;
    }
    if (escape_typed() && screen::AVISOSN(ui_, "Sai da tranferencia?", 1).yes) return false;
    const std::string name = group.front().text("NOMECONTR");
    screen::MENS(ui_, 0, four(read_) + " - " + punctuated(cpf) + " " + name);
    if (!clients().used()) return false;
    if (clients().seek(core::pad_right(cpf, 11), storage::Seek::Exact)) {
      if (skip_existing_) return skip(rows);
      return post(cpf, name, rows, group, false) != Outcome::Stop;
    }
    if (const std::string other = other_folder_with(cpf); !other.empty()) {
      // Found in another folder of the list: that folder is the current one from now on.
      db_.close_area(kClients);
      db_.folders.LOCARQ = other;
      if (settings_.folder_changed) settings_.folder_changed(other);
      if (!db_.ABERTURA(kClients)) return false;
      const Outcome o = post(cpf, name, rows, group, false);
      if (o == Outcome::Posted) ++new_;
      return o != Outcome::Stop;
    }
    Answer a = remembered_;
    if (a == Answer::None) {
      const auto box = screen::AVISOSN(ui_,
                                       std::vector<std::string>{"O CPF " + cpf + " - " + name.substr(0, 25),
                                                                s("não está cadastrado nos diretórios indicado! "_cp)},
                                       6, {"Inclui", "inclui Todos", "Salta", "Pula todos", "Abandona"});
      a = box.button == 1 ? Answer::Include : box.button == 2 ? Answer::IncludeAll : box.button == 3 ? Answer::Skip
        : box.button == 5 ? Answer::Abandon : Answer::SkipAll;
      if (a == Answer::IncludeAll || a == Answer::SkipAll) remembered_ = a;
    }
    switch (a) {
      case Answer::Include:
      case Answer::IncludeAll: {
        const Outcome o = post(cpf, name, rows, group, true);
        if (o == Outcome::Posted) ++new_;
        return o != Outcome::Stop;
      }
      case Answer::Abandon: return false;
      default: return skip(rows);
    }
  }

  bool skip(const std::vector<uint32_t>& rows) {
    skipped_ += int(rows.size());
    consume(rows);
    return true;
  }

  void consume(const std::vector<uint32_t>& rows) {
    storage::WorkArea& statements = db_.area(kStatements);
    for (uint32_t recno : rows) {
      statements.go_to(recno);
      statements.erase();
    }
  }

  enum class Outcome { Posted, Kept, Stop };

  // GRAVA_VALOR: the statements into the client's declaration, saved whole.
  Outcome post(const std::string& cpf, const std::string& name, const std::vector<uint32_t>& rows,
               const std::vector<core::Record>& group, bool new_client) {
    const int n = int(rows.size());
    if (!new_client) {
      // Open at a terminal (this one's unfinished declaration included): that terminal's
      // save would put back what it loaded, so the statements wait for it to be closed.
      if (!clients().used() || !clients().seek(core::pad_right(cpf, 11), storage::Seek::Exact)) return Outcome::Stop;
      const std::string user = clients().text("NUSUAT");
      if (!core::trim(user).empty()) {
        notice({s("A declaração do CPF "_cp) + punctuated(cpf) + s(" está aberta no terminal "_cp) + user + ".",
                s("Os comprovantes dele ficam na tabela para a próxima transferência."_cp)});
        skipped_ += n;
        return Outcome::Kept;
      }
      mark_in_use(cpf, settings_.NUSU);
    }
    screen::MENS(ui_, 13, "Transferindo o cpf " + punctuated(cpf) + " " + name.substr(0, 20));
    auto close_box = [&] { screen::FECHAJAN(ui_, 10); };
    declaration::Workspace ws(db_, settings_.LOCTRAB, hooks());
    ws.operator_name = settings_.NOMEAG;
    if (!ws.load(cpf, new_client)) {
      close_box();
      if (!new_client) mark_in_use(cpf, "  ");
      notice({s("A declaração do CPF "_cp) + punctuated(cpf) + s(" não pôde ser carregada."_cp),
              s("A transferência parou; os comprovantes que faltam ficam na tabela."_cp)});
      return Outcome::Stop;
    }
    if (new_client) {
      ws.vars.set_text("NOMECONTR", name);
      ws.vars.set_number("ESTATUS", core::Decimal(1));
    }
    ws.vars.set_number("NVALDOLAR", settings_.VAL_DOLAR);
    ws.vars.set_text("CVALDOLAR", core::STR(settings_.VAL_DOLAR, 6, 4));
    const StatementPosting posting = post_statements(group, ws.data());
    if (!posting.refusal.empty()) {
      close_box();
      for (int table : declaration::copied_tables()) db_.close_area(table + 20);
      if (!new_client) mark_in_use(cpf, "  ");
      notice({s("Os comprovantes do CPF "_cp) + punctuated(cpf) + s(" não foram transferidos:"_cp), posting.refusal,
              s("Eles ficam na tabela para serem corrigidos."_cp)});
      invalid_ += n;
      return Outcome::Kept;
    }
    apply(posting);
    ws.keep_variables();
    ws.BALANCO(ui_.con.clock().today());
    const declaration::SaveResult saved = ws.save(true);
    close_box();
    if (!saved.ok) {
      // The copies hold the declaration and it stays marked in use here: Alt+I recovers it.
      notice({s("ATENÇÃO! A declaração do CPF "_cp) + punctuated(cpf) + s(" não foi gravada por inteiro."_cp),
              s("Recupere-a (Alt+I) neste terminal. A transferência parou; os"_cp),
              s("comprovantes dele e os que faltam ficam na tabela."_cp)});
      return Outcome::Stop;
    }
    consume(rows);
    posted_ += n;
    if (!posting.notes.empty()) {
      std::vector<std::string> lines{"CPF " + punctuated(cpf) + " - " + name.substr(0, 40)};
      lines.insert(lines.end(), posting.notes.begin(), posting.notes.end());
      notice(lines);
    }
    return Outcome::Posted;
  }

  // The rows of the posting into the working copies: the replaced income rows deleted,
  // the new ones appended, the payments' amounts set.
  void apply(const StatementPosting& p) {
    auto rows_of = [](storage::WorkArea& a) {
      std::vector<uint32_t> out;
      for (a.go_top(); !a.eof(); a.skip()) out.push_back(a.recno());
      return out;
    };
    storage::WorkArea& income = db_.area(kIncomeCopy);
    const std::vector<uint32_t> income_rows = rows_of(income);
    for (size_t i : p.replaced_income) {
      income.go_to(income_rows[i]);
      income.erase();
    }
    for (const core::Record& r : p.income) income.try_append(income.new_record(r.values()));
    storage::WorkArea& payments = db_.area(kPaymentsCopy);
    const std::vector<uint32_t> payment_rows = rows_of(payments);
    for (const auto& pa : p.payment_amounts) {
      payments.go_to(payment_rows[pa.row]);
      payments.set("I6_4", pa.amount.to_decimal());
    }
    for (const core::Record& r : p.payments) payments.try_append(payments.new_record(r.values()));
  }

  // IMP09 of the current folder (the loads and saves of declarations close and open it).
  storage::WorkArea& clients() {
    if (!db_.area(kClients).used()) db_.ABERTURA(kClients);
    return db_.area(kClients);
  }

  void mark_in_use(const std::string& cpf, const std::string& user) {
    storage::WorkArea& clients = this->clients();
    if (!clients.used()) return;
    db_.select(kClients);
    if (clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact) && db_.REC_LOCK(5)) {
      clients.set("NUSUAT", user);
      clients.unlock();
    }
  }

  // This terminal's working copies hold a declaration not finished here: they are its
  // only recovery, and a transfer would load over them.
  bool unfinished_here() {
    const auto held = declaration::whole_copies_cpf(settings_.LOCTRAB, settings_.NUSU);
    if (!held) return false;
    storage::WorkArea& clients = this->clients();
    if (!clients.seek(core::pad_right(*held, 11), storage::Seek::Exact) || clients.text("NUSUAT") != settings_.NUSU) return false;
    notice({s("A declaração do CPF "_cp) + punctuated(*held) + s(" não terminou neste terminal."_cp),
            s("Recupere-a (Alt+I) antes de transferir os comprovantes."_cp)});
    return true;
  }

  // The last key read was Esc (a question of the run closed with it).
  bool escape_typed() { return ui_.con.last_key() == Key(Key::Esc); }

  // BUSCA_OUTRO: the first other folder of the list that has the CPF; "" when none.
  std::string other_folder_with(const std::string& cpf) { return declaration::folder_holding_client(db_, cpf); }

  declaration::WorkspaceHooks hooks() {
    declaration::WorkspaceHooks h;
    h.wait_for_table = [this](const std::string& file) {
      return screen::AVISOSN(ui_, std::vector<std::string>{"Outro terminal esta usando o arquivo " + file, "                Aguarde ?"}, 1)
          .yes;
    };
    return h;
  }

  void notice(const std::vector<std::string>& lines) { screen::AVISOSN(ui_, lines, 0); }

  screen::Ui& ui_;
  storage::Database& db_;
  const IncomeStatementSettings& settings_;
  bool skip_existing_ = false;
  Answer remembered_ = Answer::None;
  int read_ = 0, skipped_ = 0, invalid_ = 0, posted_ = 0, new_ = 0;
};

}  // namespace

void TRANSFERE(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings) {
  Transfer(ui, db, settings).run();
}

}  // namespace vormel::bookkeeping
