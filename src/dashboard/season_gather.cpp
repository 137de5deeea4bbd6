#include "dashboard/season_gather.h"

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "core/cp850.h"
#include "core/text.h"
#include "dashboard/last_year_changes.h"
#include "dashboard/usage_log.h"
#include "declaration/consistency_run.h"
#include "declaration/saved_declaration.h"
#include "interchange/origin_folder.h"
#include "print/printout_tables.h"
#include "storage/damaged_rows.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "tax/computation.h"

namespace vormel::dashboard {

namespace {

constexpr int kStatusNames = 66;

// The problems of a gathering, each a line as the command tells it on standard error.
class Problems {
 public:
  Problems(SeasonFigures& figures, const GatherSettings& settings) : figures_(figures), settings_(settings) {}
  // "vormel painel: " and the text (UTF-8).
  std::string line(const std::string& utf8) const { return "vormel " + settings_.command + ": " + utf8; }
  void folder(const std::string& folder, const std::string& line) {
    figures_.problems.push_back({folder, line});
    tell(line);
  }
  void client(ClientFigures& c, const std::string& line) {
    c.computed = false;
    c.problem = line;
    tell(line);
  }
  // What a step wrote on a stream: one problem of the folder per line.
  void folder_lines(const std::string& folder, const std::string& text) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) this->folder(folder, l);
  }

 private:
  void tell(const std::string& line) {
    if (settings_.err) *settings_.err << line << "\n";
  }
  SeasonFigures& figures_;
  const GatherSettings& settings_;
};

// The storage layer's messages while a folder is read: problems of that folder.
class FolderReporter : public storage::QuietReporter {
 public:
  FolderReporter(Problems& problems, std::string folder) : problems_(problems), folder_(std::move(folder)) {}
  void message(const std::string& cp850) override { problems_.folder(folder_, problems_.line(core::cp850::to_utf8(cp850))); }

 private:
  Problems& problems_;
  std::string folder_;
};

bool plain_open(storage::Database& db, const std::string& folder, const std::string& command, std::ostream& err) {
  db.folders.LOCARQ = folder;
  if (!storage::folder_exists(db.folders.LOCARQ)) {
    err << "vormel " << command << ": a pasta " << db.folders.LOCARQ << " não existe\n";
    return false;
  }
  if (!storage::file_exists(db.folders.LOCARQ, "IMP0916.DBF")) {
    err << "vormel " << command << ": não há declarações na pasta " << db.folders.LOCARQ << " (falta IMP0916.DBF)\n";
    return false;
  }
  return true;
}

// A field of the first row of a program-folder table whose `key` field is `value`, read
// without the table's lock (nothing is changed); "" when there is none.
std::string program_setting(const std::string& program_folder, const std::string& table, const char* key,
                            const std::string& value, const char* field) {
  const auto path = storage::find_file(core::BAR_DIR(program_folder), table);
  if (!path) return {};
  try {
    const auto t = storage::Table::open(*path, true);
    const storage::Field* k = t->field(key);
    const storage::Field* f = t->field(field);
    if (!k || !f) return {};
    std::string record;
    for (uint32_t n = 1; t->read(n, record); ++n)
      if (!storage::Table::is_deleted(record) && core::trim(std::get<std::string>(t->get(*k, record))) == value)
        return core::trim(std::get<std::string>(t->get(*f, record)));
  } catch (const storage::StorageError&) {
  }
  return {};
}

// Reads one folder's declarations into `figures`.
class FolderGathering {
 public:
  FolderGathering(const GatherSettings& settings, SeasonFigures& figures, Problems& problems, std::string folder)
      : settings_(settings),
        figures_(figures),
        problems_(problems),
        folder_(std::move(folder)),
        reporter_(problems, folder_),
        db_(reporter_, {core::BAR_DIR(settings.program_folder), "", "00"}) {
    // Nothing is written, not even an index: the folder may be one the user can only read.
    db_.read_only = true;
  }

  void run() {
    std::ostringstream why;
    const bool ready = settings_.open_folder ? settings_.open_folder(db_, folder_, why)
                                             : plain_open(db_, folder_, settings_.command, why);
    problems_.folder_lines(folder_, why.str());
    if (!ready) return;
    const core::Decimal dollar = declaration::office_dollar_rate(db_);
    if (!declaration::open_saved_tables(db_)) {
      problems_.folder(folder_, problems_.line("não foi possível abrir as tabelas de " + db_.folders.LOCARQ));
      return;
    }
    open_last_year();
    const declaration::CheckReferences refs = declaration::load_check_references(db_);
    if (refs.catalogue.empty())
      problems_.folder(folder_, problems_.line("a tabela LisErro não pôde ser lida: só os códigos"));
    {
      storage::QuietOpens quiet(db_);
      if (!db_.ABERTURA(kStatusNames)) db_.close_area(kStatusNames);
    }
    declaration::SavedDeclarationReader reader(db_);
    for (const std::string& cpf : storage::registered_cpfs(db_)) read_client(reader, cpf, dollar, refs);
  }

 private:
  void read_client(declaration::SavedDeclarationReader& reader, const std::string& cpf, const core::Decimal& dollar,
                   const declaration::CheckReferences& refs) {
    ClientFigures& c = figures_.clients.emplace_back();
    c.folder = db_.folders.LOCARQ;
    c.cpf = core::trim(cpf);
    const std::string key = core::pad_right(c.cpf, 11);
    try {
      if (!reader.load(key, d_)) {
        problems_.client(c, problems_.line("CPF " + c.cpf + " não encontrado em " + db_.folders.LOCARQ));
        return;
      }
      const tax::Record& v = d_.vars;
      c.name = core::rtrim(v.text("NOMECONTR"));
      c.status = v.integer("ESTATUS");
      c.status_name = status_name(c.status);
      c.seconds_used = v.integer("TEM_USO");
      c.fee = v.money("VALOREC");
      if (origin_) add_changes(c);
      // The check computes a copy the way confere does; the balance is calcula's.
      check_ = d_;
      d_.today = settings_.today;
      d_.vars.set_number("NVALDOLAR", dollar);
      tax::Computation(d_).BALANCO();
      c.balance = d_.vars.money("IMPPGRE");
      c.model = d_.vars.text("USAPADRAO") == "N" ? "N" : "S";
      for (const maintenance::Problem& p : declaration::check_loaded(check_, settings_.today, refs))
        c.findings.push_back({p.code, declaration::severity_name(p.severity), core::rtrim(p.text)});
      c.computed = true;
    } catch (const storage::StorageError& e) {
      c.findings.clear();
      if (c.name.empty()) c.name = name_in_register(key);
      problems_.client(c, problems_.line("CPF " + c.cpf + ": " + e.what()));
    }
  }

  // The name of a client whose declaration could not be read, for the page to say whose.
  std::string name_in_register(const std::string& key) {
    try {
      storage::WorkArea& clients = db_.area(9);
      if (clients.used() && clients.seek(key, storage::Seek::Exact)) return core::rtrim(clients.text("NOMECONTR"));
    } catch (const storage::StorageError&) {
    }
    return {};
  }

  std::string status_name(int status) {
    auto [at, added] = status_names_.try_emplace(status);
    if (added) at->second = print::status_name(db_.area(kStatusNames), status);
    return at->second;
  }

  void open_last_year() {
    const std::string where = last_year_folder(settings_.program_folder, db_.folders.LOCARQ);
    if (where.empty()) return;
    origin_.emplace(db_, where);
    if (!origin_->open()) {
      origin_.reset();
      problems_.folder(folder_, problems_.line("as tabelas do ano anterior em " + core::BAR_DIR(where) +
                                                " não puderam ser lidas"));
      return;
    }
    for (const auto& [cpf, name] : origin_->clients()) last_year_cpfs_.insert(cpf);
  }

  // A row of last year's tables that cannot be read leaves this year's figures as they
  // are: it is a problem of the folder, not of the client.
  void add_changes(const ClientFigures& c) {
    if (!last_year_cpfs_.count(c.cpf)) return;
    try {
      for (ChangeToLook& change : changes_from_last_year(origin_->client(c.cpf), d_)) {
        change.folder = c.folder;
        change.cpf = c.cpf;
        change.name = c.name;
        figures_.changes.push_back(std::move(change));
      }
    } catch (const storage::StorageError& e) {
      problems_.folder(folder_, problems_.line("CPF " + c.cpf + ": " + e.what()));
    }
  }

  const GatherSettings& settings_;
  SeasonFigures& figures_;
  Problems& problems_;
  std::string folder_;
  FolderReporter reporter_;
  storage::Database db_;
  std::optional<interchange::OriginFolder> origin_;
  std::set<std::string> last_year_cpfs_;
  std::map<int, std::string> status_names_;
  tax::DeclarationData d_, check_;  // kept from one declaration to the next: their room is reused
};

}  // namespace

std::string last_year_folder(const std::string& program_folder, const std::string& work_folder) {
  if (interchange::OriginFolder::has_register(work_folder)) return core::BAR_DIR(work_folder);
  const std::string configured = program_setting(program_folder, "CONFIG.DBF", "NRO_TERM", "00", "ROTAANTER");
  if (!configured.empty() && interchange::OriginFolder::has_register(configured)) return core::BAR_DIR(configured);
  return {};
}

SeasonFigures gather_season(const std::vector<std::string>& folders, const GatherSettings& settings) {
  SeasonFigures figures;
  figures.today = settings.today;
  // Each folder with its "/", as the tables take it; "" is the program folder.
  for (const std::string& given : folders)
    figures.folders.push_back(core::BAR_DIR(given.empty() ? settings.program_folder : given));
  Problems problems(figures, settings);
  for (const std::string& folder : figures.folders) {
    // A folder's own failure is said and the next one is read all the same.
    try {
      FolderGathering(settings, figures, problems, folder).run();
    } catch (const storage::StorageError& e) {
      problems.folder(folder, problems.line(e.what()));
    }
  }
  std::set<std::string> cpfs;
  for (const ClientFigures& c : figures.clients) cpfs.insert(c.cpf);
  try {
    figures.usage = usage_of(settings.program_folder, cpfs);
  } catch (const storage::StorageError& e) {
    problems.folder("", problems.line(e.what()));
  }
  return figures;
}

}  // namespace vormel::dashboard
