// Command 51 for the documents besides the declaration and the DARFs: the questions each one
// asks before the run (the months of the livro caixa, the notes' status range, whose
// activity), and the fees list, printed once for the clients the run walked.
#include <algorithm>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/balance_screen_parts.h"
#include "declaration/saved_declaration.h"
#include "print/fees_printout.h"
#include "print/special_notes_printout.h"
#include "shell/application.h"
#include "shell/letter_editor.h"
#include "shell/office_batches.h"
#include "shell/print_run.h"
#include "shell/register_questions.h"
#include "shell/settings.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

// Turns the converted cp850 literals into owned std::string values for the screen calls.
std::string s(std::string_view v) { return std::string(v); }

// The work area of the clients' table; print_groups.cpp uses the same number for the same table.
constexpr int kClients = 9;

// A two-digit number asked in an input box; nullopt on Esc.
std::optional<int> ask_number(screen::Ui& ui, const std::string& prompt, int value, int least, int most) {
  // The box opens on the given value, so Enter alone accepts it: the start of the status range
  // opens on 1 and the end on 99.
  core::Value typed = core::Decimal(value);
  auto args = screen::MensArgs::input(17, 20, &typed, "@z 99", 2);
  // Input outside least..most is refused. The end of the range is asked with least set to the
  // start typed, so a start of 5 refuses an end of 3.
  args.valid = [least, most](const core::Value& v) {
    const auto n = std::get<core::Decimal>(v).to_int();
    return n >= least && n <= most;
  };
  screen::MENS(ui, 4, prompt, args);
  // Esc is read from the last key and not from MENS's result; the number typed is read back
  // through the pointer given to the args.
  if (ui.con.last_key() == core::Key(core::Key::Esc)) return std::nullopt;
  return static_cast<int>(std::get<core::Decimal>(typed).to_int());
}

// The notes' status range: every status, or a range typed (at least 1, the end not below
// the start). Nothing when the operator left with Esc.
std::optional<print::StatusRange> ask_status_range(screen::Ui& ui) {
  const auto how = screen::AVISOSN(ui, std::vector<std::string>{"Imprimir", " Todos os status   ", " do status   ao    "},
                                   6, {"Todos", "Faixa"});
  print::StatusRange range;
  if (how.button == 1) return range;
  if (how.button != 2) return std::nullopt;
  const auto first = ask_number(ui, "do status ", 1, 1, 99);
  if (!first) return std::nullopt;
  const auto last = ask_number(ui, "ao status ", 99, *first, 99);
  if (!last) return std::nullopt;
  // QUESTAT 2 marks a typed range, and document_questions only builds the status filter when it
  // sees this value.
  range.QUESTAT = 2;
  range.STAT_INIC = *first;
  range.STAT_FINAL = *last;
  return range;
}

// The fees list: the rows of the clients walked, printed as one list when the folder ends.
class FeesClients : public ClientBatch {
 public:
  FeesClients(storage::Database& db, print::PageWriter& writer, bool nao_dos)
      : db_(db), writer_(writer), nao_dos_(nao_dos) {}
  // Clients are looked up by exact CPF in order 1. A CPF with no row adds nothing to the list and
  // raises no error.
  void print(const std::string& cpf) override {
    storage::WorkArea& clients = db_.area(kClients);
    clients.set_order(1);  // the run's order is in the list it walks
    if (clients.seek(cpf, storage::Seek::Exact)) rows_.push_back(declaration::record_of(clients));
  }
  // The batch never stops on its own: the fees list has no abandon check.
  bool stopped() const override { return false; }
  void finish() override {
    // A folder where no client was found prints nothing, not even a blank page.
    if (rows_.empty()) return;
    writer_.end_page();
    print::FeesPrintout(writer_, nao_dos_).FAZ_PRECO(rows_, db_.folders.LOCARQ, declaration::fee_rates(db_));
    writer_.end_page();
  }

 private:
  storage::Database& db_;
  print::PageWriter& writer_;
  bool nao_dos_;
  std::vector<core::Record> rows_;
};

}  // namespace

// Fills the fields every document needs, then asks the questions of the chosen document. False
// means the operator left with Esc and the run must not start.
bool Application::document_questions(print::ClientDocument& document, PrintJob& job) {
  document.NUSU = g_.NUSU;
  document.now = con_.clock().now();
  // The rural page count is kept within 1..3, so a setting of 0 becomes 1 and 5 becomes 3.
  document.rural_pages = std::clamp(g_.print.QUEPAG, 1, 3);
  switch (document.QUEIMP) {
    case 4: case 10: {
      MonthChoice months;
      // Book 2 is passed only for document 4; ESCOLHE_COMO asks the "summary of all months"
      // question only for that book.
      if (!ESCOLHE_COMO(ui_, document.QUEIMP == 4 ? 2 : 1, months)) return false;
      // The "S"/"N" answers of the month questions become the cash book's booleans.
      document.cash_book = {months.QUEMES, months.MES_INIC, months.MES_FINAL, months.AVANCA_PAG == "S",
                            months.CALC_SALD == "S", months.IMPR_RESU == "S"};
      return true;
    }
    case 9: {
      const auto range = ask_status_range(ui_);
      if (!range) return false;
      // One client chosen by name prints whatever his status; the others walk the range.
      if (g_.print.QUECON != 1 && range->QUESTAT == 2) {
        // The lambda keeps its own copy of the range, because `range` ends with this case.
        const print::StatusRange taken = *range;
        job.takes = [taken](storage::WorkArea& client) {
          // Both ends are included: a range of 3 to 7 takes statuses 3 and 7 and skips 8.
          const auto status = client.number("ESTATUS").to_int();
          return status >= taken.STAT_INIC && status <= taken.STAT_FINAL;
        };
      }
      return true;
    }
    case 8: {
      std::string NOMCART;
      const std::optional<std::string> letter = PEGA_CARTA(ui_, g_.ARQDEF, NOMCART);
      if (!letter) return false;  // Esc, no name, or "Carta não encontrada!" said
      document.letter = *letter;
      document.rates = declaration::fee_rates(db_);
      return true;
    }
    case 15: {
      // Yes returns at once and leaves CNOMEUSU as it was.
      if (screen::AVISOSN(ui_, s("Relatório de todos usuários?"_cp), 1).yes) return true;
      core::Value name = std::string(22, ' ');
      auto args = screen::MensArgs::input(17, 10, &name, "@!", 22);
      const core::Value typed = screen::MENS(ui_, 4, s("Informe o nome do Usuário:"_cp), args);
      // A blank or abandoned entry stores an empty name, and the questions still answer true.
      document.CNOMEUSU = core::trim(std::get<std::string>(typed));
      return true;
    }
    default: return true;
  }
}

// Asks nothing and always returns a job; only the page set-up and the batch are filled in.
std::optional<PrintJob> Application::fees_print_job() {
  PrintJob job;
  job.laser_pages = g_.print.QUEMOD == 1 && g_.printer.strings.laser;
  const bool nao_dos = print::is_virtual_printer(g_.printer.settings);
  // The run's abandon flag is ignored, since FeesClients never stops.
  job.batch_for = [this, nao_dos](print::PageWriter& writer, bool&) -> std::unique_ptr<ClientBatch> {
    return std::make_unique<FeesClients>(db_, writer, nao_dos);
  };
  return job;
}

// Asks the questions of the office documents 12, 13 and 14 and builds their batches. Any other
// document, or Esc in a question, gives no job.
std::optional<PrintJob> Application::office_print_job() {
  const bool nao_dos = print::is_virtual_printer(g_.printer.settings);
  const core::Date today = con_.clock().today();
  const PrintSelection& sel = g_.print;
  PrintJob job;
  job.laser_pages = sel.QUEMOD == 1 && g_.printer.strings.laser;
  switch (sel.QUEIMP) {
    case 12: {
      MonthChoice months;
      const std::optional<RegisterRun> run = ask_register(ui_, sel.QUECON, sel.QUEMOD, nao_dos, g_.CONFIG, months);
      if (!run) return std::nullopt;
      // The layout fields are written back as soon as the questions are answered, before any
      // client is printed.
      write_config(db_, g_, {"MARESQ", "INIFOL", "LINETI", "NRO_LIN"});
      job.batch_for = [this, run = *run, nao_dos, today](print::PageWriter& writer,
                                                         bool& CAN_IMP) -> std::unique_ptr<ClientBatch> {
        // The stop check captures CAN_IMP by reference, so each PAREIMP call reads and sets the
        // flag of the run that made this batch.
        return std::make_unique<RegisterBatch>(db_, writer, run, nao_dos, today,
                                               [this, &CAN_IMP] { return PAREIMP(ui_, CAN_IMP); });
      };
      return job;
    }
    case 13:
      // No Esc path here: the receipts job is returned whatever the answer.
      ask_responsible(ui_, g_.CNOMERES);
      job.batch_for = [this, nao_dos, today](print::PageWriter& writer, bool&) -> std::unique_ptr<ClientBatch> {
        return std::make_unique<ReceiptBatch>(ui_, db_, writer, g_.CNOMERES, nao_dos, today);
      };
      return job;
    case 14: {
      const std::optional<print::LabelSettings> labels = ask_media_labels(ui_, sel.QUEMOD, nao_dos, g_.CONFIG);
      if (!labels) return std::nullopt;
      write_config(db_, g_, {"MARESQ", "INIFOL", "LINETI", "NRO_LIN"});
      // Mode and client choice are copied at question time, so the batch does not read g_.print
      // later.
      const int QUEMOD = sel.QUEMOD, QUECON = sel.QUECON;
      job.batch_for = [this, labels = *labels, nao_dos, QUEMOD, QUECON](print::PageWriter& writer,
                                                                         bool&) -> std::unique_ptr<ClientBatch> {
        return std::make_unique<MediaLabelBatch>(db_, writer, QUEMOD, QUECON, labels, nao_dos);
      };
      return job;
    }
    default: return std::nullopt;
  }
}

}  // namespace vormel::shell
