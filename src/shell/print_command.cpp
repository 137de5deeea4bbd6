// Command 51, "Imprime os itens selecionados": whom to print (one client, the marked ones,
// every client of the folder, of every folder of the list, a saved group), the questions of
// the page choice, then one channel for the whole batch on the terminal's printer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "bookkeeping/selic_table.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "print/country_names.h"
#include "print/darf_batch.h"
#include "print/declaration_batch.h"
#include "print/pdf_printout.h"
#include "screen/lookups.h"
#include "shell/application.h"
#include "shell/calcula_command.h"
#include "shell/mail_dialogs.h"
#include "shell/print_run.h"
#include "storage/damaged_rows.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

constexpr int kClients = 9;
constexpr int kFolderList = 50;

// The tables a batch reads its clients from, closed again when it ends (the list of
// declarations stays open as it was).
struct PrintTables {
  explicit PrintTables(storage::Database& db) : db_(db), quiet_(db) { ok = open_saved_tables(db); }
  ~PrintTables() {
    for (int n = 1; n <= 20; ++n)
      if (n != kClients) db_.close_area(n);
  }
  bool ok = false;

 private:
  storage::Database& db_;
  storage::QuietOpens quiet_;
};

// The clients of the open list of declarations, in its order; `marked` keeps only the rows
// whose IMPRE is "S". A row that is nobody's is told and skipped.
std::vector<std::string> clients_of(storage::Database& db, bool marked,
                                    const std::function<bool(storage::WorkArea&)>& takes = {}) {
  std::vector<std::string> cpfs;
  storage::WorkArea& clients = db.area(kClients);
  for (clients.go_top(); !clients.eof(); clients.skip()) {
    if (!storage::is_stored_cpf(clients.text("CPF"))) {
      db.report_damaged_row(clients, clients.recno());
      continue;
    }
    if ((!marked || clients.text("IMPRE") == "S") && (!takes || takes(clients))) cpfs.push_back(clients.text("CPF"));
  }
  clients.go_top();
  return cpfs;
}

// An asset code typed in the range: its description told, or, when there is no such code,
// the list of asset codes to pick one from (Esc leaves the code as typed).
void check_asset_code(screen::Ui& ui, storage::Database& db, core::Value& code) {
  constexpr int kAssetCodes = 46;  // CODBENS
  if (!core::is_number(code) || std::get<core::Decimal>(code).is_zero()) return;
  const int caller = db.selected();
  storage::WorkArea& codes = db.area(kAssetCodes);
  const bool opened = !codes.used() && db.ABERTURA(kAssetCodes);
  std::optional<std::string> description;
  bool loaded = false;
  if (codes.used()) {
    codes.set_order(1);
    codes.go_top();
    loaded = !codes.eof();
    if (loaded && codes.seek(code, storage::Seek::Exact)) description = core::trim(codes.text("DESCBENS"));
  }
  if (opened) db.close_area(kAssetCodes);
  db.select(caller);
  if (!loaded) return;  // no list to check against: the code stands
  if (description) {
    screen::AVISOSN(ui, *description, 0);
    return;
  }
  screen::Lookups lookups(ui, db);
  if (const auto chosen = lookups.GERAL2(screen::LookupRequest("I7_5")); chosen && core::is_number(*chosen))
    code = *chosen;
}

// A code range typed in a "Selecione" dialog: the two numbers at their columns, each
// checked as it is typed when `check` is given.
void ask_code_range(screen::Ui& ui, screen::Console& con, const std::string& text, int first_col, int last_col,
                    int& first, int& last, const std::function<void(core::Value&)>& check = {}) {
  const int width = static_cast<int>(text.size()) + 2;
  con.show_dialog(screen::Rect{0, 0, 3, width}, "Selecione");
  con.grid().write(1, 1, text, screen::attr_of(screen::colour_part(ui.colours.CORNORM, 0)));
  core::Value from = core::Decimal(first), to = core::Decimal(last);
  auto f1 = screen::FieldSpec::at(1, first_col, &from, "@z 99", 2);
  auto f2 = screen::FieldSpec::at(1, last_col, &to, "@z 99", 2);
  screen::show_field(ui, f1);
  screen::show_field(ui, f2);
  // The Part's dialog has no way out: what stands in the fields is taken.
  screen::edit_field(ui, f1);
  if (check) {
    check(from);
    screen::show_field(ui, f1);
  }
  screen::edit_field(ui, f2);
  if (check) check(to);
  first = static_cast<int>(std::get<core::Decimal>(from).to_int());
  last = static_cast<int>(std::get<core::Decimal>(to).to_int());
  if (first < 1) first = 1;
  if (last < first) last = first == 1 ? 99 : first;
  con.close_dialog();
}

// The order of a whole folder: 1 by CPF ("CPF"), 2 by name (anything else).
int ask_print_order(screen::Ui& ui) {
  const auto answer = screen::AVISOSN(ui,
                                      std::vector<std::string>{"Informe a ordem de impressao",
                                                               "1 - Ordenado pelo CPF       ",
                                                               "2 - Ordenado pelo Nome      "},
                                      6, {"CPF", "Nome"});
  return answer.button == 1 ? 1 : 2;
}

// The declaration of each client, its pages in the run's copies; the abandon key asked
// between pages.
class DeclarationClients : public ClientBatch {
 public:
  DeclarationClients(screen::Ui& ui, storage::Database& db, print::PageWriter& writer,
                     const print::DeclarationChoice& choice, int copies, core::Date today, core::Decimal dollar,
                     bool& CAN_IMP, const print::ClientDocument& document = {}, bool tell_nothing = false)
      : ui_(ui), tell_nothing_(tell_nothing), countries_(print::read_country_names(db)),
        batch_(db, writer, choice, copies, countries_, today, dollar, document) {
    batch_.stop_between_pages = [&ui, &CAN_IMP] { return PAREIMP(ui, CAN_IMP); };
  }
  void print(const std::string& cpf) override {
    const print::ClientPrintout printed = batch_.print(cpf);
    // One client chosen by name hears why nothing printed (no rural activity, …).
    if (tell_nothing_ && !printed.nothing.empty()) screen::AVISOSN(ui_, printed.nothing, 0);
  }
  bool stopped() const override { return batch_.stopped(); }

 private:
  screen::Ui& ui_;
  bool tell_nothing_;
  print::CountryNames countries_;
  print::DeclarationBatch batch_;
};

// The DARFs of each client's quotas; a client on automatic debit or with nothing to pay
// prints nothing. The abandon key is asked between clients.
class DarfClients : public ClientBatch {
 public:
  DarfClients(screen::Ui& ui, storage::Database& db, print::PageWriter& writer, const print::DarfRun& run,
              core::Date today, core::Decimal dollar, bool& CAN_IMP)
      : ui_(ui), CAN_IMP_(CAN_IMP), batch_(db, writer, run, today, dollar) {}
  void print(const std::string& cpf) override {
    batch_.print(cpf);
    PAREIMP(ui_, CAN_IMP_);
  }
  bool stopped() const override { return CAN_IMP_; }
  void finish() override { batch_.finish(); }

 private:
  screen::Ui& ui_;
  bool& CAN_IMP_;
  print::DarfBatch batch_;
};

}  // namespace

bool Application::declaration_print_questions(print::DeclarationChoice& choice) {
  const PrintSelection& sel = g_.print;
  choice.mode = sel.QUEIMP;
  choice.sheet = sel.QUEMOD;
  choice.pages = sel.QUEPAG;
  choice.nao_dos = print::is_virtual_printer(g_.printer.settings);
  choice.CSOPAG = 'N';
  choice.NDESINI = g_.NDESINI;
  choice.NDESFIM = g_.NDESFIM;
  if (sel.QUEPAG == 7) {
    const auto answer = screen::AVISOSN(
        ui_, std::vector<std::string>{" Sim - Imprime os Isentos/Trib Exclus. e Pagamentos ",
                                      s(" Não - Imprime só Pagamentos podendo ser selecionado"_cp)},
        1);
    // The pages take "S" for a code range: the answer "Não".
    choice.CSOPAG = answer.yes ? 'N' : 'S';
    if (!answer.yes)
      ask_code_range(ui_, con_, s("Imprime os pagamentos do código    ao código   "_cp), 33, 46, choice.NDESINI,
                     choice.NDESFIM);
  } else if (sel.QUEPAG == 8) {
    const auto answer = screen::AVISOSN(
        ui_, std::vector<std::string>{" Sim - Imprime todos os bens       ", s(" Não - Imprime só determinados bens"_cp)},
        1);
    choice.CSOPAG = answer.yes ? 'N' : 'S';
    if (!answer.yes)
      ask_code_range(ui_, con_, s("Imprime os Bens do código    ao código   "_cp), 27, 40, choice.NDESINI,
                     choice.NDESFIM, [this](core::Value& code) { check_asset_code(ui_, db_, code); });
  } else if (sel.QUEPAG == 6) {
    const auto answer = screen::AVISOSN(
        ui_, std::vector<std::string>{s("(1) - Imprime só as Receitas           "_cp), s("(2) - Imprime só as despesas do L.Caixa"_cp),
                                      "(3) - Imprime Receitas e as Despesas"},
        5);
    if (answer.letter != "1" && answer.letter != "2" && answer.letter != "3") return false;
    choice.page17 = answer.letter[0] - '0';
  }
  g_.NDESINI = choice.NDESINI;
  g_.NDESFIM = choice.NDESFIM;
  return true;
}

std::optional<PrintJob> Application::print_job() {
  const int what = g_.print.QUEIMP;
  if (what == 5) return darf_print_job();
  if (what == 11) return fees_print_job();
  if (what >= 12 && what <= 14) return office_print_job();
  print::DeclarationChoice choice;
  print::ClientDocument document;
  document.QUEIMP = what;
  PrintJob job;
  if (what == 1 || what == 2) {
    if (!declaration_print_questions(choice)) return std::nullopt;
  } else {
    if (!document_questions(document, job)) return std::nullopt;
    choice.sheet = g_.print.QUEMOD;
    choice.nao_dos = print::is_virtual_printer(g_.printer.settings);
  }
  job.laser_pages = choice.sheet == 1 && g_.printer.strings.laser;
  const bool one_client = g_.print.QUECON == 1;
  job.batch_for = [this, choice, document, one_client](print::PageWriter& writer,
                                                        bool& CAN_IMP) -> std::unique_ptr<ClientBatch> {
    return std::make_unique<DeclarationClients>(ui_, db_, writer, choice, g_.NRO_VIAS, con_.clock().today(),
                                                g_.DEFINE.number("VAL_DOLAR"), CAN_IMP, document, one_client);
  };
  return job;
}

std::optional<PrintJob> Application::darf_print_job() {
  const int form = std::clamp(g_.print.QUEMOD, 1, 3);
  if (form == 3) {
    core::Value offset = core::Decimal(g_.NDESLOC);
    auto args = screen::MensArgs::input(17, 20, &offset, "@z 99", 2);
    screen::MENS(ui_, 4, "Informe deslocamento vertical: ", args);
    if (ui_.con.last_key() == core::Key(core::Key::Esc)) return std::nullopt;
    g_.NDESLOC = std::clamp(static_cast<int>(std::get<core::Decimal>(offset).to_int()), 0, 99);
  }
  std::optional<bookkeeping::SelicRates> rates;
  try {
    rates = bookkeeping::read_selic(db_);
  } catch (const storage::StorageError& e) {
    screen::AVISOSN(ui_, std::string(e.what()), 0);
    return std::nullopt;
  }
  if (!rates) return std::nullopt;  // the open said why

  // The run's start values: every quota, paid today.
  print::DarfRun run;
  run.printing.form = static_cast<print::DarfForm>(form);
  run.printing.NRO_VIAS = g_.NRO_VIAS;
  run.printing.NDESLOC = g_.NDESLOC;
  // Pre-printed forms pause for the paper to be aligned, when there is paper: a file is
  // printed whole later, and a pause in it aligns nothing.
  run.printing.FEZ_TES = form == 3 && print::resolve_destination(g_.printer.settings, g_.LOCTRAB).kind !=
                                          print::DestinationKind::File;
  run.printing.ask_pause = [this] { return ask_fine_adjustment(ui_); };
  run.range.DF_PGTO = con_.clock().today();
  run.due = bookkeeping::quota_due_dates(g_.DEFINE);
  run.rates = std::move(*rates);
  PrintJob job;
  job.laser_pages = form == 1 && g_.printer.strings.laser;
  job.batch_for = [this, run](print::PageWriter& writer, bool& CAN_IMP) -> std::unique_ptr<ClientBatch> {
    return std::make_unique<DarfClients>(ui_, db_, writer, run, con_.clock().today(), g_.DEFINE.number("VAL_DOLAR"),
                                         CAN_IMP);
  };
  return job;
}

void Application::print_selected() {
  const PrintSelection& sel = g_.print;
  // The declaration and the documents of a client's declaration, the DARFs and the fees list
  // print today; the letters, registers, receipts, labels and capital gains come later.
  if (!print::is_client_document(sel.QUEIMP) && sel.QUEIMP != 5 && !(sel.QUEIMP >= 11 && sel.QUEIMP <= 14)) {
    not_available();
    return;
  }
  if (sel.QUECON == 1) {
    open_declaration(51);
    return;
  }
  if (!db_.area(kClients).used() && !db_.ABERTURA(kClients)) return;
  storage::WorkArea& clients = db_.area(kClients);
  std::vector<std::string> cpfs;
  switch (sel.QUECON) {
    case 2: {
      // The DARFs' list shows each client's debit and what he has to pay.
      entry::Section list = entry::client_selection_section(sel.QUEIMP == 5 ? 54 : 53, 0);
      entry::EditContext context;
      db_.select(kClients);
      clients.set_order(2);
      entry::EDITA(ui_, db_, list, context);
      cpfs = clients_of(db_, true);
      break;
    }
    case 3: {
      clients.set_order(sel.QUEIMP == 12 ? 1 : ask_print_order(ui_));  // the register asks its own order
      cpfs = clients_of(db_, false);
      break;
    }
    case 4: {
      const int order = ask_print_order(ui_);
      if (const std::optional<PrintJob> job = print_job()) print_every_folder(*job, order);
      return;
    }
    case 5: {
      if (!BUSGRUPO()) return;
      clients.set_order(1);
      cpfs = clients_of(db_, true);
      break;
    }
    default: return;
  }
  if (cpfs.empty()) return;
  const std::optional<PrintJob> job = print_job();
  if (!job) return;
  if (job->takes) {
    // The run walks only the rows its questions took (the notes of a status range).
    std::vector<std::string> taken;
    clients.set_order(1);
    for (const std::string& cpf : cpfs)
      if (clients.seek(cpf, storage::Seek::Exact) && job->takes(clients)) taken.push_back(cpf);
    cpfs = std::move(taken);
  }
  print_clients(cpfs, *job, false);
}

namespace {

// One client printed on the batch, its failure shown (bad data, a save cut short) and the
// batch going on with the next.
void print_one(screen::Ui& ui, ClientBatch& batch, const std::string& cpf) {
  try {
    batch.print(cpf);
  } catch (const storage::StorageError& e) {
    screen::AVISOSN(ui, std::string("CPF ") + core::TRANSFORM(cpf, "@R 999.999.999-99") + ": " + e.what(), 0);
  }
}

// The clients of one folder on the batch, until the operator abandons it; then the folder's
// last form leaves the printer.
void print_folder(screen::Ui& ui, ClientBatch& batch, const std::vector<std::string>& cpfs) {
  for (const std::string& cpf : cpfs) {
    if (batch.stopped()) break;
    ui.con.status_text("Processando.......");
    print_one(ui, batch, cpf);
  }
  batch.finish();
}

}  // namespace

void Application::print_clients(const std::vector<std::string>& cpfs, const PrintJob& job, bool one_client) {
  PrintTables tables(db_);
  if (!tables.ok) return;
  auto output = PREP_IMP(ui_, g_.printer.settings, g_.LOCTRAB, g_.NUSU);
  if (!output) return;
  print::PageWriter writer(output->channel(), g_.printer.strings, job.laser_pages);
  bool CAN_IMP = false;
  const std::unique_ptr<ClientBatch> batch = job.batch_for(writer, CAN_IMP);
  print_folder(ui_, *batch, cpfs);
  end_print_run(*output, batch->stopped(), one_client && !cpfs.empty() ? cpfs.front() : "");
}

void Application::end_print_run(print::PrintOutput& output, bool abandoned, const std::string& client_cpf) {
  con_.status_text("");
  try {
    output.finish();
  } catch (const print::PrintError& e) {
    screen::AVISOSN(ui_, std::string(e.what()), 0);
    return;
  }
  if (abandoned) return;
  const std::string copy = IMP_TXT(ui_, 1, output.destination().path, g_.printer.settings,
                                   virtual_printer_options(g_.CONFIG), g_.LOCTRAB, client_cpf);
  if (!copy.empty()) {
    FolderContext c{ui_, db_, g_};
    offer_printout_by_mail(c, client_cpf, copy);
  }
}

void Application::print_every_folder(const PrintJob& job, int order) {
  // The folders of the terminal's list that exist; a folder gone is skipped in silence.
  std::vector<std::string> folders;
  if (!db_.area(kFolderList).used() && !db_.ABERTURA(kFolderList)) return;
  storage::WorkArea& list = db_.area(kFolderList);
  for (list.go_top(); !list.eof(); list.skip()) {
    const std::string folder = core::trim(list.text("DIRETOR"));
    if (!folder.empty() && storage::folder_exists(core::BAR_DIR(folder))) folders.push_back(core::BAR_DIR(folder));
  }
  const std::string current = db_.folders.LOCARQ;
  auto output = PREP_IMP(ui_, g_.printer.settings, g_.LOCTRAB, g_.NUSU);
  if (!output) return;
  print::PageWriter writer(output->channel(), g_.printer.strings, job.laser_pages);
  bool CAN_IMP = false;
  for (const std::string& folder : folders) {
    if (CAN_IMP) break;
    db_.close_area(kClients);
    db_.folders.LOCARQ = folder;
    if (!db_.ABERTURA(kClients)) continue;
    db_.area(kClients).set_order(order);
    const std::vector<std::string> cpfs = clients_of(db_, false, job.takes);
    PrintTables tables(db_);
    if (!tables.ok) continue;
    const std::unique_ptr<ClientBatch> batch = job.batch_for(writer, CAN_IMP);
    print_folder(ui_, *batch, cpfs);
  }
  // The work folder is current again, with its list of declarations.
  db_.close_area(kClients);
  db_.folders.LOCARQ = current;
  db_.ABERTURA(kClients);
  end_print_run(*output, CAN_IMP, "");
}

}  // namespace vormel::shell
