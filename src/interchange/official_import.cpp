// One official file into a work folder: read and checked whole, the client found (or
// made), its sections built in the terminal's working copies, then saved together the
// way a declaration is saved. A refusal at any step before the save writes nothing.
#include "interchange/official_import.h"

#include <filesystem>
#include <fstream>

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/cut_short.h"
#include "declaration/save_group.h"
#include "declaration/working_copies.h"
#include "declaration/workspace.h"
#include "interchange/carne_leao_file.h"
#include "interchange/import_target.h"
#include "interchange/official_record.h"
#include "interchange/pending_import.h"
#include "interchange/read_checks.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::interchange {

using namespace core::literals;
using importing::ImportFault;

namespace {

// Where a client is looked for in the other folders of the list.
constexpr int kOtherFolderArea = 79;

std::string cp(std::string_view s) { return std::string(s); }

// The storage layer's messages, kept for the outcome.
class CollectingReporter : public storage::QuietReporter {
 public:
  std::string last() const { return messages.empty() ? std::string() : messages.back(); }
};

std::string two_digits(int terminal) { return core::pad_left(std::to_string(terminal), 2, '0'); }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : " ") + core::trim(l);
  return out;
}

// What was read from the file, whichever kind it is.
struct FileRead {
  std::optional<OfficialDeclaration> declaration;
  std::optional<CarneLeaoFile> carne_leao;
  std::string error;
  std::string cpf() const { return declaration ? declaration->identification.CPF : carne_leao ? carne_leao->CPF : ""; }
  std::string name() const {
    return declaration ? declaration->identification.NOMECONTR : carne_leao ? carne_leao->NOMECONTR : "";
  }
  int year() const { return declaration ? declaration->header.year : carne_leao ? carne_leao->year : 0; }
};

// The CPF a file that could not be read still names, so that its refusal says whose it
// is: its identification record ("16" and the CPF at 3..13; in a carnê-leão export the
// "01" record, CPF at 21..31), else the eleven digits the official program starts its
// file names with; "" when neither gives one.
std::string cpf_named_by(const std::string& path) {
  std::ifstream in;
  if (not_a_plain_file(path).empty()) in.open(path, std::ios::binary);  // a pipe is never opened
  std::string line;
  for (int n = 0; n < 4 && in && std::getline(in, line); ++n) {
    if (line.rfind("16", 0) == 0 && line.size() >= 13 && core::all_digits(line.substr(2, 11))) return line.substr(2, 11);
    if (line.rfind("01", 0) == 0 && line.size() >= 31 && core::all_digits(line.substr(20, 11))) return line.substr(20, 11);
  }
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() >= 11 && core::all_digits(name.substr(0, 11)) && (name.size() == 11 || name[11] < '0' || name[11] > '9'))
    return name.substr(0, 11);
  return "";
}

}  // namespace

namespace importing {

class Importer {
 public:
  Importer(const ImportRequest& request, ImportQuestions& questions)
      : request_(request),
        questions_(questions),
        terminal_(two_digits(request.terminal)),
        work_files_(request.work_files.empty() ? request.work_folder : request.work_files),
        db_(reporter_, {request.program_folder.empty() ? request.work_folder : request.program_folder,
                        request.work_folder, terminal_}) {}

  // Never throws: a fault of the file or of the tables is the outcome's reason.
  ImportOutcome run(const std::string& path);

  // The group's saves (see ImportRun::import_in_group).
  std::vector<ImportOutcome> run_in_group(const std::string& path, const ImportGroupLimits& limits);
  std::vector<ImportOutcome> end_group();
  // What a group cut short left, completed on its own (see complete_interrupted_import_group).
  void complete_interrupted_group() { complete_group(); }
  ~Importer();

 private:
  void close_all() {
    db_.close_all();
    ready_folder_.clear();
  }
  ImportOutcome run_steps(const std::string& path);
  ImportOutcome refused(std::string reason) {
    outcome_.situation = ImportSituation::Refused;
    outcome_.reason = std::move(reason);
    return outcome_;
  }
  ImportOutcome ended(ImportSituation situation, std::string reason = "") {
    outcome_.situation = situation;
    outcome_.reason = std::move(reason);
    return outcome_;
  }
  bool tables_ready(const std::string& folder);
  void finish_pending();
  // What a group cut short left: every client the folder's note still names written again
  // from the journal.
  void complete_group();
  // The group's saves written together, flushed, and their outcomes settled.
  void commit_group();
  bool in_group(const std::string& cpf) const;
  // The folder of the list holding the client; "" when none.
  std::string folder_with_client(const std::string& cpf);
  // The client's in-use mark: "" free, else who holds it.
  std::string in_use_by(const std::string& cpf);
  ImportOutcome write_receipts(const FileRead& read);
  ImportOutcome convert(const FileRead& read, bool new_client);
  void notice(std::vector<std::string> lines) { questions_.notice(lines); }

  const ImportRequest& request_;
  ImportQuestions& questions_;
  std::string terminal_;
  std::string work_files_;
  CollectingReporter reporter_;
  storage::Database db_;
  std::string ready_folder_;  // the folder whose tables are known to be there
  bool no_pending_ = false;   // no import of this terminal is left to complete
  ImportOutcome outcome_;
  // Imports in groups: the saves waiting to be written, the outcomes not reported yet
  // (in the order of the files) and which of them are the group's saves.
  bool grouping_ = false;
  bool queued_ = false;  // the file's save joined the group
  declaration::SaveGroup group_;
  std::chrono::steady_clock::time_point group_started_;
  std::vector<ImportOutcome> waiting_;
  std::vector<size_t> grouped_;
  bool journal_written_ = false;  // emptied and flushed at the run's end
};

bool Importer::tables_ready(const std::string& folder) {
  // A run keeps the folder's tables open from one file to the next.
  if (ready_folder_ == folder && db_.folders.LOCARQ == folder) return true;
  close_all();
  db_.folders.LOCARQ = folder;
  storage::QuietOpens quiet(db_);
  // CRIA_BASE: the declaration tables of the folder, made when missing.
  for (int n = 1; n <= 20; ++n) {
    auto [table_folder, base] = storage::split_path(db_.table_path(n));
    if (storage::file_exists(table_folder, base + ".DBF")) continue;
    if (!db_.ABERTURA(n)) return false;
    db_.close_area(n);
  }
  ready_folder_ = folder;
  return true;
}

std::string Importer::in_use_by(const std::string& cpf) {
  storage::QuietOpens quiet(db_);
  if (!db_.area(9).used() && !db_.ABERTURA(9)) throw ImportFault{reporter_.last()};
  storage::WorkArea& clients = db_.area(9);
  clients.set_order(1);
  if (!clients.seek(cpf, storage::Seek::Exact)) return "";
  clients.reread();
  return core::trim(clients.text("NUSUAT"));
}

std::string Importer::folder_with_client(const std::string& cpf) {
  storage::QuietOpens quiet(db_);
  const std::string here = db_.folders.LOCARQ;
  if (storage::file_exists(here, "IMP0916.DBF")) {
    // A register that cannot be opened (its index could not be rebuilt) is not a folder
    // without the client: the file is refused, never taken for a new client.
    if (!db_.area(9).used() && !db_.ABERTURA(9)) throw ImportFault{reporter_.last()};
    storage::WorkArea& clients = db_.area(9);
    clients.set_order(1);
    if (clients.seek(cpf, storage::Seek::Exact)) return here;
  }
  // The other folders of the list, each looked at in an area of its own.
  for (const auto& f : request_.other_folders) {
    const std::string folder = core::BAR_DIR(f);
    if (folder == here || !storage::file_exists(folder, "IMP0916.DBF")) continue;
    db_.close_area(kOtherFolderArea);
    if (!db_.ABREARQ(std::to_string(kOtherFolderArea), false, folder + "IMP0916", "CPF")) continue;
    const bool found = db_.area(kOtherFolderArea).seek(cpf, storage::Seek::Exact);
    db_.close_area(kOtherFolderArea);
    if (found) return folder;
  }
  return "";
}

void Importer::finish_pending() {
  // Within a run the note is known to be gone once its import has ended well.
  if (no_pending_) return;
  complete_group();
  const std::optional<PendingImport> pending = pending_import(work_files_, terminal_);
  if (!pending) {
    no_pending_ = true;
    return;
  }
  if (declaration::copies_hold(work_files_, terminal_, pending->cpf) && storage::folder_exists(pending->folder)) {
    const std::string here = db_.folders.LOCARQ;
    close_all();
    db_.folders.LOCARQ = pending->folder;
    // Nobody else has taken the client meanwhile: the copies are the import's, whole.
    const std::string user = in_use_by(pending->cpf);
    if (user.empty() || user == terminal_) {
      declaration::Workspace workspace(db_, work_files_);
      if (!workspace.load(pending->cpf, false, true) || !workspace.save(true).ok)
        throw ImportFault{cp("a importação interrompida de "_cp) + core::trim(pending->cpf) +
                          cp(" não pôde ser completada: "_cp) + reporter_.last()};
    }
    close_all();
    db_.folders.LOCARQ = here;
  }
  clear_pending_import(work_files_, terminal_);
  no_pending_ = true;
}

ImportOutcome Importer::write_receipts(const FileRead& read) {
  const OfficialHeader& h = read.declaration->header;
  storage::WorkArea& clients = db_.area(9);
  db_.select(9);
  if (!clients.seek(outcome_.cpf, storage::Seek::Exact) || !db_.REC_LOCK(5)) return refused(reporter_.last());
  clients.reread();
  if (h.year == 2016) {
    clients.set("RECIBOATU", h.receipt);
    clients.set("RECIBOANT", h.previous_receipt);
  } else if (core::trim(clients.text("RECIBOANT")).empty()) {
    clients.set("RECIBOANT", h.receipt);
  }
  clients.unlock();
  storage::sync_written_files();
  return ended(ImportSituation::Replaced);
}

ImportOutcome Importer::convert(const FileRead& read, bool new_client) {
  const ImportMode mode = request_.mode;
  declaration::Workspace workspace(db_, work_files_);
  workspace.keep_open = true;
  // While the file's rows go in, the copies are nobody's declaration: the load leaves
  // them marked unfinished.
  if (!workspace.load(outcome_.cpf, new_client, false, true)) return refused(reporter_.last());
  importing::Target target(db_, workspace);
  core::Record& vars = target.vars();
  if (new_client) {
    vars.set_text("NOMECONTR", outcome_.name);
    vars.set_number("ESTATUS", core::Decimal(1));
  }
  if (read.carne_leao) {
    const CarneLeaoFile& f = *read.carne_leao;
    vars.set_text("CODAT", "11");
    vars.set_text("CDPRO", f.CDPRO);
    vars.set_text("REGPROF", f.REGPROF);
    importing::add_individuals_items(target, f.months, f.receipts);
  } else {
    const OfficialDeclaration& file = *read.declaration;
    importing::Conversion c{target, file, mode, questions_};
    switch (mode) {
      case ImportMode::Whole:
      case ImportMode::Draft:
        importing::write_register(c, new_client);
        importing::write_summary_records(c);
        importing::write_persons_and_payments(c);
        importing::write_income_items(c);
        importing::write_individuals_income(c);
        importing::write_assets_and_debts(c);
        if (!c.last_year()) {
          // The carnê-leão tables are rebuilt from the imported entries.
          target.remove_rows(12);
          vars.set_number("CAL_AUTO", core::Decimal(1));
        }
        importing::write_variable_income(c);
        importing::write_rural(c);
        importing::write_capital_gains(c);
        break;
      case ImportMode::CapitalGains:
        if (importing::records_of(file, {60, 61, 62}).empty()) {
          notice({cp("Esse contribuinte não tem ganho de capital"_cp)});
          return ended(ImportSituation::NotConverted, cp("Esse contribuinte não tem ganho de capital"_cp));
        }
        importing::write_capital_gains(c);
        break;
      case ImportMode::RuralOnly:
        if (importing::records_of(file, {50}).empty()) {
          notice({cp("Esse contribuinte não tem Atividade Rural"_cp)});
          return ended(ImportSituation::NotConverted, cp("Esse contribuinte não tem Atividade Rural"_cp));
        }
        importing::write_rural(c);
        break;
      case ImportMode::IndividualsIncome:
        if (file.monthly_individuals.empty() && file.cashbook_receipts.empty()) {
          notice({cp("Esse contribuinte não tem Rendimento de Pessoa Física"_cp)});
          return ended(ImportSituation::NotConverted, cp("Esse contribuinte não tem Rendimento de Pessoa Física"_cp));
        }
        importing::add_individuals_items(target, file.monthly_individuals, file.cashbook_receipts);
        break;
      default:
        break;
    }
  }
  workspace.keep_variables();
  if (grouping_ && (mode == ImportMode::Whole || mode == ImportMode::Draft)) {
    // Written with the rest of its group; the copies are free for the next file.
    declaration::PreparedSave prepared;
    if (!workspace.prepare_save(prepared))
      return refused(cp("não foi possível gravar TMP_09 TMP_01"_cp) + (reporter_.last().empty() ? "" : ": " + reporter_.last()));
    if (group_.saves.empty()) {
      group_.folder = db_.folders.LOCARQ;
      group_started_ = std::chrono::steady_clock::now();
    }
    group_.saves.push_back(std::move(prepared));
    queued_ = true;
    return ended(new_client ? ImportSituation::Included : ImportSituation::Replaced);
  }
  // Once the save has made the copies what it writes, they are the client's new
  // declaration, whole: a save cut short is completed from them, so they are sealed on
  // the disk, with the note that the save is under way, before the folder is touched.
  no_pending_ = false;
  workspace.hooks.copies_ready = [&](const std::vector<storage::SharedFile>& also_flush) {
    declaration::seal_copies_whole(db_, work_files_, terminal_, outcome_.cpf, pending_import_lines(db_.folders.LOCARQ),
                                   also_flush);
  };
  const declaration::SaveResult saved = workspace.save(true);
  if (!saved.ok) {
    // Put back as it was: the copies are no declaration to complete (their state is
    // replaced whole and flushed, so no crash brings the refused save back).
    if (saved.undone) {
      try {
        declaration::mark_copies_unfinished(work_files_, terminal_, outcome_.cpf);
        no_pending_ = true;
      } catch (const storage::StorageError&) {
        clear_pending_import(work_files_, terminal_);
      }
    }
    std::string tables;
    for (const auto& t : saved.failed) tables += " " + t;
    return refused(cp("não foi possível gravar"_cp) + tables + (reporter_.last().empty() ? "" : ": " + reporter_.last()));
  }
  clear_pending_import(work_files_, terminal_);
  no_pending_ = true;
  return ended(new_client ? ImportSituation::Included : ImportSituation::Replaced);
}

bool Importer::in_group(const std::string& cpf) const {
  for (const auto& save : group_.saves)
    if (save.owner.cpf == cpf) return true;
  return false;
}

std::vector<ImportOutcome> Importer::run_in_group(const std::string& path, const ImportGroupLimits& limits) {
  grouping_ = true;
  const ImportOutcome o = run(path);
  waiting_.push_back(o);
  if (queued_) grouped_.push_back(waiting_.size() - 1);
  if (!group_.saves.empty() &&
      (group_.saves.size() >= limits.clients || std::chrono::steady_clock::now() - group_started_ >= limits.wait))
    commit_group();
  if (!group_.saves.empty()) return {};
  return std::exchange(waiting_, {});
}

std::vector<ImportOutcome> Importer::end_group() {
  commit_group();
  if (journal_written_) {
    // The last group's journal goes: nothing is left to complete from it.
    journal_written_ = false;
    try {
      const std::string path = declaration::group_journal_path(work_files_, terminal_);
      declaration::drop_group_journal(path);
      if (auto file = storage::File::open_existing(path)) file->sync();
    } catch (const storage::StorageError&) {
    }
  }
  return std::exchange(waiting_, {});
}

Importer::~Importer() {
  // A group still waiting is written: its clients are the operator's, reported or not.
  try {
    end_group();
  } catch (...) {
  }
}

void Importer::commit_group() {
  if (group_.saves.empty()) return;
  declaration::SaveGroup group = std::exchange(group_, {});
  const std::vector<size_t> slots = std::exchange(grouped_, {});
  auto refuse = [&](size_t i, const std::string& reason) {
    waiting_[slots[i]].situation = ImportSituation::Refused;
    waiting_[slots[i]].reason = reason;
  };
  storage::QuietOpens quiet(db_);
  if (db_.folders.LOCARQ != group.folder) {
    close_all();
    db_.folders.LOCARQ = group.folder;
  }
  const std::string note_path = declaration::save_note_path(group.folder, terminal_);
  // Every save of the group on the disk, and named by the folder's note, before the first
  // row of any of them changes.
  try {
    declaration::write_group_journal(declaration::group_journal_path(work_files_, terminal_), group);
    journal_written_ = true;
    std::vector<std::string> cpfs;
    for (const auto& save : group.saves) cpfs.push_back(save.owner.cpf);
    bool made = false;
    declaration::write_note(note_path, cpfs, &made)->sync();
    if (made) storage::sync_folder(group.folder);
  } catch (const storage::StorageError& e) {
    // Nothing of the folder's tables was written.
    for (size_t i = 0; i < slots.size(); ++i) refuse(i, cp("não foi possível gravar: "_cp) + e.text_cp850());
    try {
      declaration::write_note(note_path, {});
    } catch (const storage::StorageError&) {
    }
    return;
  }
  declaration::Workspace writer(db_, work_files_);
  writer.keep_open = true;
  std::vector<std::string> torn;  // written in part and not put back: the note keeps them
  bool dropped = false;           // a client of the note not written: the note is flushed
  for (size_t i = 0; i < group.saves.size(); ++i) {
    const declaration::PreparedSave& save = group.saves[i];
    try {
      // Another terminal may have opened the client since the file was read.
      const std::string user = in_use_by(save.owner.cpf);
      if (!user.empty() && user != terminal_) {
        waiting_[slots[i]].situation = ImportSituation::InUse;
        waiting_[slots[i]].reason = cp("em uso no terminal "_cp) + user;
        dropped = true;
        continue;
      }
    } catch (const ImportFault& f) {
      refuse(i, f.reason);
      dropped = true;
      continue;
    }
    const declaration::SaveResult saved = writer.write_prepared(save);
    if (!saved.ok) {
      dropped = true;
      if (!saved.undone) torn.push_back(save.owner.cpf);
      std::string tables;
      for (const auto& t : saved.failed) tables += " " + t;
      refuse(i, cp("não foi possível gravar"_cp) + tables + (reporter_.last().empty() ? "" : ": " + reporter_.last()));
    }
  }
  try {
    storage::sync_written_files();
  } catch (const storage::StorageError& e) {
    // Not known to be on the disk: the note keeps naming them all, for the next import
    // of the terminal to write them again.
    for (size_t i = 0; i < slots.size(); ++i)
      if (waiting_[slots[i]].situation == ImportSituation::Included ||
          waiting_[slots[i]].situation == ImportSituation::Replaced)
        refuse(i, cp("não foi possível gravar disco: "_cp) + e.text_cp850());
    return;
  }
  try {
    const storage::SharedFile note = declaration::write_note(note_path, torn);
    if (dropped) note->sync();
  } catch (const storage::StorageError&) {
  }
}

void Importer::complete_group() {
  const std::string path = declaration::group_journal_path(work_files_, terminal_);
  const std::optional<declaration::SaveGroup> group = declaration::read_group_journal(path);
  if (!group) return;
  if (storage::folder_exists(group->folder)) {
    const std::string note_path = declaration::save_note_path(group->folder, terminal_);
    std::vector<std::string> named = declaration::note_cpfs(note_path);
    const bool all = std::find(named.begin(), named.end(), "*") != named.end();
    std::erase(named, "*");
    const std::string here = db_.folders.LOCARQ;
    close_all();
    db_.folders.LOCARQ = group->folder;
    declaration::Workspace writer(db_, work_files_);
    writer.keep_open = true;
    bool wrote = false, any_named = all;
    for (const declaration::PreparedSave& save : group->saves) {
      const auto at = std::find(named.begin(), named.end(), save.owner.cpf);
      if (!all && at == named.end()) continue;
      any_named = true;
      if (at != named.end()) named.erase(at);
      // A client another terminal took meanwhile is that terminal's.
      const std::string user = in_use_by(save.owner.cpf);
      if (!user.empty() && user != terminal_) continue;
      if (!writer.write_prepared(save).ok)
        throw ImportFault{cp("a importação interrompida de "_cp) + core::trim(save.owner.cpf) +
                          cp(" não pôde ser completada: "_cp) + reporter_.last()};
      wrote = true;
    }
    if (wrote) storage::sync_written_files();
    // Before the journal goes, the note no longer names what it completed.
    if (any_named) declaration::write_note(note_path, named)->sync();
    close_all();
    db_.folders.LOCARQ = here;
  }
  declaration::drop_group_journal(path);
  if (auto file = storage::File::open_existing(path)) file->sync();
}

ImportOutcome Importer::run(const std::string& path) {
  outcome_ = ImportOutcome{};
  queued_ = false;
  try {
    return run_steps(path);
  } catch (const ImportFault& f) {
    return refused(f.reason);
  } catch (const RecordFault& f) {
    return refused("linha " + std::to_string(f.line) + ": " + f.reason);
  } catch (const storage::StorageError& e) {
    return refused(e.text_cp850());
  }
}

ImportOutcome Importer::run_steps(const std::string& path) {
  const ImportMode mode = request_.mode;
  FileRead read;
  if (mode == ImportMode::CarneLeao) {
    CarneLeaoRead r = read_carne_leao_file(path);
    read.carne_leao = std::move(r.file);
    read.error = std::move(r.error);
  } else {
    ReadResult r = read_official_file(path, {.draft = mode == ImportMode::Draft});
    read.declaration = std::move(r.declaration);
    read.error = std::move(r.error);
  }
  if (!read.error.empty()) {
    outcome_.cpf = core::pad_right(cpf_named_by(path), 11);
    return refused(read.error);
  }
  outcome_.cpf = core::pad_right(read.cpf(), 11);
  outcome_.name = read.name();
  // A group is written before a file that reads what it writes: its client again, another
  // folder, or a choice that writes by itself.
  if (!group_.saves.empty() && (in_group(outcome_.cpf) || group_.folder != request_.work_folder ||
                                (mode != ImportMode::Whole && mode != ImportMode::Draft)))
    commit_group();
  if (read.declaration && read.declaration->unread_from_line > 0)
    notice({cp("A declaração termina no primeiro registro T9: as linhas a partir da "_cp) +
            std::to_string(read.declaration->unread_from_line) + cp(" não foram lidas."_cp)});
  const std::string cpf = outcome_.cpf;
  const bool last_year = read.year() == 2015;

  if (!storage::folder_exists(request_.work_folder))
    return refused(cp("a pasta "_cp) + request_.work_folder + cp(" não existe"_cp));
  if (!tables_ready(request_.work_folder)) return refused(reporter_.last());
  finish_pending();

  if (mode == ImportMode::IndividualsIncome && last_year) {
    notice({cp("Essa opção é valida só para o ANO 2016"_cp)});
    return refused(cp("Essa opção é valida só para o ANO 2016"_cp));
  }
  // Where the client is: this folder, or (for the parts of a declaration) another of
  // the list.
  std::string folder = folder_with_client(cpf);
  const bool needs_client = mode == ImportMode::ReceiptNumbers || mode == ImportMode::CarneLeao;
  if (folder.empty() && needs_client) {
    const std::vector<std::string> lines{
        "O contribuinte " + core::trim(outcome_.name), cp("não foi localizado em nenhum das pastas logo "_cp),
        mode == ImportMode::CarneLeao ? cp("não será possível gravar o livro caixa"_cp)
                                      : cp("não será possível gravar o número do recibo"_cp)};
    notice(lines);
    return refused(joined(lines));
  }
  if (folder.empty() && mode == ImportMode::CapitalGains) {
    if (last_year) return ended(ImportSituation::NotConverted);
    if (!questions_.yes_no({cp("O contribuinte não foi localizado em nenhum das pastas "_cp),
                            cp("indicadas. Cria assim mesmo com um cadastro incompleto?   "_cp)}))
      return ended(ImportSituation::NotConverted);
  }
  // Only the capital gains, the receipts and the carnê-leão go to a client of another
  // folder of the list; the other choices work on this folder.
  const bool any_folder = mode == ImportMode::CapitalGains || needs_client;
  if (!any_folder && folder != request_.work_folder) folder.clear();
  const bool new_client = folder.empty();
  if (!new_client && !tables_ready(folder)) return refused(reporter_.last());

  if (!new_client) {
    const std::string user = in_use_by(cpf);
    if (!user.empty() && user != terminal_)
      return ended(ImportSituation::InUse, cp("em uso no terminal "_cp) + user);
    if (user == terminal_ && declaration::copies_hold(work_files_, terminal_, cpf))
      return ended(ImportSituation::InUse,
                   cp("a declaração foi interrompida neste terminal: abra-a para recuperar"_cp));
    // Last year's file never overwrites a client (nor does any file, unless asked to).
    if ((last_year && mode != ImportMode::ReceiptNumbers) || !request_.replace_existing)
      return ended(ImportSituation::AlreadyPresent);
    if (mode == ImportMode::ReceiptNumbers) return write_receipts(read);
  }
  return convert(read, new_client);
}

}  // namespace importing

ImportRun::ImportRun(const ImportRequest& request, ImportQuestions& questions)
    : importer_(std::make_unique<importing::Importer>(request, questions)) {}

ImportRun::~ImportRun() = default;

ImportOutcome ImportRun::import(const std::string& path) { return importer_->run(path); }

std::vector<ImportOutcome> ImportRun::import_in_group(const std::string& path, ImportGroupLimits limits) {
  return importer_->run_in_group(path, limits);
}

std::vector<ImportOutcome> ImportRun::end_group() { return importer_->end_group(); }

namespace {
// Completing a journal asks nothing: the user agreed to each import when it ran.
struct NoQuestions : ImportQuestions {
  bool yes_no(const std::vector<std::string>&) override { return false; }
  void notice(const std::vector<std::string>&) override {}
};
}  // namespace

std::string complete_interrupted_import_group(const ImportRequest& request) {
  const std::string work_files = request.work_files.empty() ? request.work_folder : request.work_files;
  std::error_code ec;
  if (!std::filesystem::exists(declaration::group_journal_path(work_files, two_digits(request.terminal)), ec))
    return "";
  NoQuestions questions;
  try {
    importing::Importer(request, questions).complete_interrupted_group();
  } catch (const ImportFault& f) {
    return f.reason;
  } catch (const storage::StorageError& e) {
    return e.text_cp850();
  }
  return "";
}

ImportOutcome import_official_file(const ImportRequest& request, const std::string& path, ImportQuestions& questions) {
  return ImportRun(request, questions).import(path);
}

}  // namespace vormel::interchange
