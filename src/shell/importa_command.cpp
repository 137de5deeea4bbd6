#include "shell/importa_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/carne_leao_file.h"
#include "interchange/official_import.h"
#include "shell/pending_operations.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

std::string upper_extension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ext;
}

std::string first_bytes(const fs::path& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), std::streamsize(n));
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

// A name the official program gives its declaration files.
bool declaration_name(const fs::path& p) {
  const std::string ext = upper_extension(p);
  return ext == ".DEC" || ext == ".DBK" || ext == ".BAK";
}

// The import choice the menu would take for the file; none for a file of no kind known.
std::optional<interchange::ImportMode> kind_of(const fs::path& p, bool given) {
  using interchange::ImportMode;
  const std::string head = first_bytes(p, 8);
  if (interchange::is_carne_leao_export_name(p.filename().string()) || head.rfind("01CLEAO2", 0) == 0)
    return ImportMode::CarneLeao;
  if (head.rfind("RASCU", 0) == 0) return ImportMode::Draft;
  const std::string ext = upper_extension(p);
  if (given || declaration_name(p)) return ImportMode::Whole;
  return std::nullopt;
}

struct Job {
  fs::path path;
  interchange::ImportMode mode;
};

// The files of a folder: backups, then declarations, then older backups (as the
// official program's list has them), then drafts and exports found by their headers;
// by name within each. Something named as a declaration that is no file (a folder, a
// pipe) is taken too, for the import to refuse it saying what it is.
std::vector<Job> jobs_in_folder(const fs::path& folder) {
  std::vector<std::pair<std::pair<int, std::string>, Job>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const bool file = entry.is_regular_file(ec);
    if (!file && !declaration_name(entry.path())) continue;
    const auto mode = file ? kind_of(entry.path(), false) : interchange::ImportMode::Whole;
    if (!mode) continue;
    const std::string ext = upper_extension(entry.path());
    const int rank = ext == ".DBK" ? 0 : ext == ".DEC" ? 1 : ext == ".BAK" ? 2 : 3;
    found.push_back({{rank, entry.path().filename().string()}, {entry.path(), *mode}});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Job> jobs;
  for (auto& f : found) jobs.push_back(f.second);
  return jobs;
}

// The batch's answers to the import's questions, and its notices on standard error.
class BatchQuestions : public interchange::ImportQuestions {
 public:
  explicit BatchQuestions(std::ostream& err) : err_(err) {}
  std::string file;  // the file being imported, named in the notices

  bool yes_no(const std::vector<std::string>& lines) override {
    const bool yes = answer(lines);
    tell(lines, yes ? "Sim" : std::string("Não"_cp));
    return yes;
  }
  void notice(const std::vector<std::string>& lines) override { tell(lines, ""); }

 private:
  static bool has(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // A son or stepson over the age stays (he may be disabled, and the official program
  // took him); an exempt amount over its limit has its excess taxed; a value the file
  // gives under another occupation code is kept; nothing is created from a part alone.
  static bool answer(const std::vector<std::string>& lines) {
    if (has(lines, "Retira-o da rela"_cp)) return false;
    if (has(lines, "Deseja que o programa fa"_cp)) return true;
    if (has(lines, "com o código errado"_cp)) return true;
    if (has(lines, "Você deseja usá-lo assim mesmo"_cp)) return true;
    return false;
  }
  void tell(const std::vector<std::string>& lines, const std::string& answer) {
    std::string text;
    for (const auto& l : lines) text += (text.empty() ? "" : " ") + core::trim(l);
    err_ << "vormel importa: " << file << ": " << core::cp850::to_utf8(text);
    if (!answer.empty()) err_ << " -> " << core::cp850::to_utf8(answer);
    err_ << "\n";
  }
  std::ostream& err_;
};

const char* situation_word(interchange::ImportSituation s) {
  switch (s) {
    case interchange::ImportSituation::Included: return "incluido";
    case interchange::ImportSituation::Replaced: return "substituido";
    case interchange::ImportSituation::AlreadyPresent: return "ja-existente";
    case interchange::ImportSituation::InUse: return "em-uso";
    default: return "recusado";
  }
}

// The terminal's work-file folder (DIRTRAB of its CONFIG row) when it exists, else the
// program folder; and its list of folders (DIRET + terminal).
void terminal_folders(storage::Database& db, std::string& work_files, std::vector<std::string>& folders) {
  work_files = db.folders.ARQDEF;
  constexpr int kConfig = 42, kFolders = 50;
  storage::QuietOpens quiet(db);
  if (storage::file_exists(db.folders.ARQDEF, "CONFIG.DBF") && db.ABERTURA(kConfig)) {
    storage::WorkArea& a = db.area(kConfig);
    for (a.go_top(); !a.eof(); a.skip())
      if (a.text("NRO_TERM") == db.folders.NUSU) {
        const std::string dir = core::trim(a.text("DIRTRAB"));
        if (!dir.empty() && storage::folder_exists(core::BAR_DIR(dir))) work_files = core::BAR_DIR(dir);
        break;
      }
    db.close_area(kConfig);
  }
  const std::string list = "DIRET" + db.folders.NUSU;
  if (storage::file_exists(db.folders.ARQDEF, list + ".DBF") && db.ABREARQ("50", false, db.folders.ARQDEF + list)) {
    storage::WorkArea& a = db.area(kFolders);
    for (a.go_top(); !a.eof(); a.skip()) {
      const std::string dir = core::trim(a.text("DIRETOR"));
      if (!dir.empty()) folders.push_back(core::BAR_DIR(dir));
    }
    db.close_area(kFolders);
  }
}

}  // namespace

const CommandSpec kImportaLine{
    .name = "importa",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"}, {.name = "--substitui"}},
    .operands = "ARQUIVO_OU_PASTA",
    .operands_required = true,
    .operands_missing = "falta o arquivo ou a pasta a importar",
    .uses_terminal = true,
};

int importa_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  const std::string& terminal = run.terminal;
  const std::string folder = line.value("--pasta");
  const bool replace = line.has("--substitui");
  auto usage = [&](const std::string& why) {
    err << "vormel importa: " << why << "\n" << usage_line(kImportaLine) << "\n";
    return 2;
  };
  std::vector<Job> jobs;
  for (const auto& g : line.operands()) {
    std::error_code ec;
    const fs::file_status given = fs::status(g, ec);
    if (!fs::exists(given)) return usage("arquivo ou pasta não encontrado: " + g);
    if (fs::is_regular_file(given)) {
      jobs.push_back({g, *kind_of(g, true)});
    } else if (fs::is_directory(given) && !declaration_name(g)) {
      for (auto& j : jobs_in_folder(g)) jobs.push_back(j);
    } else {
      // A device, a pipe, a folder named as a declaration file: the import refuses it,
      // saying what it is, and the run fails.
      jobs.push_back({g, interchange::ImportMode::Whole});
    }
  }
  BatchReporter reporter(err, "importa");
  storage::Database db(reporter, {with_slash(run.program_folder), "", terminal});
  db.folders.LOCARQ = folder.empty() ? default_work_folder(db) : with_slash(folder);
  if (!storage::folder_exists(db.folders.LOCARQ)) return usage("a pasta " + db.folders.LOCARQ + " não existe");
  complete_interrupted_operations(db);
  // The terminal's working copies are the import's: no program of that terminal may be
  // working on them meanwhile.
  bool held = false;
  try {
    held = db.hold_terminal();
  } catch (const storage::StorageError& e) {
    err << "vormel importa: o terminal " << terminal << " não pode ser reservado: " << e.what() << "\n";
    return 1;
  }
  if (!held) {
    err << "vormel importa: o terminal " << terminal
        << " está em uso por outro programa (escolha outro com TERMINAL=nn)\n";
    return 1;
  }
  interchange::ImportRequest request;
  request.work_folder = db.folders.LOCARQ;
  request.program_folder = db.folders.ARQDEF;
  request.terminal = std::stoi(terminal);
  request.replace_existing = replace;
  terminal_folders(db, request.work_files, request.other_folders);

  int status = 0;
  BatchQuestions questions(err);
  interchange::ImportRun imports(request, questions);
  // The clients are saved in groups; a client's line is printed once its group is on the
  // disk, so a line printed is a client imported whatever happens next.
  size_t reported = 0;
  auto report = [&](const std::vector<interchange::ImportOutcome>& outcomes) {
    for (const interchange::ImportOutcome& o : outcomes) {
      const Job& job = jobs[reported++];
      if (o.situation == interchange::ImportSituation::Refused || o.situation == interchange::ImportSituation::NotConverted)
        status = 1;
      std::string reason = o.reason;
      if (o.cpf.find_first_not_of(' ') == std::string::npos && reason.empty())
        reason = "arquivo " + core::cp850::from_utf8(job.path.string());
      out << "CPF=" << core::trim(o.cpf) << " NOME=" << quoted_text(o.name) << " SITUACAO=" << situation_word(o.situation)
          << " MOTIVO=" << quoted_text(reason) << "\n";
    }
    out.flush();
  };
  for (const Job& job : jobs) {
    request.mode = job.mode;
    questions.file = job.path.filename().string();
    report(imports.import_in_group(job.path.string()));
  }
  report(imports.end_group());
  return status;
}

}  // namespace vormel::shell
