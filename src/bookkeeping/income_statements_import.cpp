// IMPORTA: "folha.txt" of a folder the operator gives, read whole and checked, then put
// in place of FOLHAPG's rows in one step (a table written beside it and renamed over it),
// so a refused file or an interruption leaves the table as it was.
#include <fstream>
#include <iterator>

#include "bookkeeping/income_statement_file.h"
#include "bookkeeping/income_statements.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "screen/colour.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/layout_check.h"
#include "storage/paths.h"

namespace vormel::bookkeeping {

using namespace core::literals;

namespace {

constexpr int kStatements = 63;
constexpr size_t kFolderField = 40;
std::string s(std::string_view v) { return std::string(v); }

// The folder of the file, asked until it exists; nullopt on Esc. A folder not given from
// the root is taken in the program folder.
std::optional<std::string> ask_folder(screen::Ui& ui, const std::string& proposed, const std::string& program_folder) {
  core::Value folder(core::pad_right(proposed, kFolderField));
  const screen::Rect client{15, 23, 15, 23 + int(kFolderField) + 1};
  for (;;) {
    ui.con.show_dialog(client, "Drive e pasta do Arquivo FOLHA.TXT");
    const core::Key k = screen::edit_field(ui, screen::FieldSpec::at(client.top, client.left + 1, &folder, "@S40", int(kFolderField)));
    ui.con.close_dialog();
    if (k == core::Key(core::Key::Esc)) return std::nullopt;
    std::string typed = core::trim(std::get<std::string>(folder));
    if (!typed.empty() && typed.front() != '/') typed = program_folder + typed;
    const std::string path = core::BAR_DIR(typed);
    if (!typed.empty() && core::VERDIR(path)) return path;
    screen::AVISOSN(ui, "Drive e/ou Pasta " + core::trim(std::get<std::string>(folder)) + " inexistente !!", 0);
  }
}

// "Conteudo            Tipo tamanho" and the 29 fields of the file, in two columns.
void show_layout(screen::Ui& ui) {
  ui.con.show_dialog(screen::Rect{3, 3, 21, 76}, "Leiaute do FOLHA.TXT");
  screen::Grid& g = ui.con.grid();
  const screen::Attr text = screen::attr_of(screen::colour_part(ui.colours.CORNORM, 0));
  const auto& fields = statement_fields();
  const size_t first_column = (fields.size() + 1) / 2;
  for (int column = 0; column < 2; ++column) {
    const int left = 4 + column * 37;
    g.write(4, left, "Conteudo            Tipo tamanho", text);
    g.write(5, left, "--------------------------------", text);
    const size_t from = column == 0 ? 0 : first_column, to = column == 0 ? first_column : fields.size();
    for (size_t i = from; i < to; ++i) g.write(6 + int(i - from), left, fields[i].label, text);
  }
  ui.con.present();
  ui.con.read_key();
  ui.con.close_dialog();
}

// Long problem lines are broken between words to fit the box.
std::vector<std::string> wrapped(const std::string& line, size_t width = 72) {
  std::vector<std::string> out;
  std::string rest = line;
  while (rest.size() > width) {
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    out.push_back(rest.substr(0, cut));
    rest = "   " + core::ltrim(rest.substr(cut));
  }
  out.push_back(rest);
  return out;
}

void tell_problems(screen::Ui& ui, const std::vector<std::string>& problems) {
  constexpr size_t kShown = 8;
  std::vector<std::string> lines{s("O arquivo FOLHA.TXT não foi importado: "_cp) + std::to_string(problems.size()) +
                                 (problems.size() > 1 ? " problemas." : " problema.")};
  for (size_t i = 0; i < problems.size() && i < kShown; ++i)
    for (const std::string& l : wrapped(problems[i])) lines.push_back(l);
  if (problems.size() > kShown) lines.push_back("... e mais " + std::to_string(problems.size() - kShown) + ".");
  lines.push_back(s("Corrija o arquivo e importe de novo: a tabela ficou como estava."_cp));
  screen::AVISOSN(ui, lines, 0);
}

// FOLHAPG (open exclusively in its area) made of these statements in one step; the area
// is open on the new table afterwards. False (told) when it could not be done.
bool replace_statements(screen::Ui& ui, storage::Database& db, const std::vector<core::Record>& statements) {
  storage::WorkArea& area = db.area(kStatements);
  const std::string path = area.path();
  const auto [folder, name] = storage::split_path(path);
  std::string scratch;
  try {
    std::vector<std::string> records;
    for (const core::Record& st : statements) records.push_back(area.new_record(st.values()));
    scratch = storage::temporary_name(path);
    if (!storage::Table::create(scratch, storage::layout_of_table(area.table()), records))
      throw storage::StorageError("A tabela " + scratch + " não pôde ser criada.");  // UTF-8, as storage texts are
    // The index points at the old records: it goes, and is built again at the opening.
    storage::remove_file(folder, name.substr(0, name.rfind('.')) + ".CDX");
    storage::replace_file(scratch, path);
    storage::sync_folder_of(path);
    storage::forget_shared(path);
  } catch (const storage::StorageError& e) {
    if (!scratch.empty()) storage::remove_file(storage::split_path(scratch).first, storage::split_path(scratch).second);
    screen::AVISOSN(ui, std::vector<std::string>{e.text_cp850(), s("Nada foi importado."_cp)}, 0);
    return false;
  }
  db.close_area(kStatements);
  return db.ABERTURA(kStatements, true);
}

}  // namespace

void IMPORTA(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings) {
  const std::optional<std::string> folder = ask_folder(ui, settings.ROTADOANO, db.folders.ARQDEF);
  if (!folder) return;
  const std::optional<std::string> file = storage::find_file(*folder, "folha.txt");
  if (!file) {
    screen::AVISOSN(ui, s("Arquivo para a importação FOLHA.TXT não localizado!"_cp), 0);
    if (screen::AVISOSN(ui,
                        std::vector<std::string>{"Deseja saber o Leiaute dos campos para gerar o arquivo?",
                                                 "O formato do Folha.txt deve ser tipo 'delimited'"},
                        1)
            .yes)
      show_layout(ui);
    return;
  }
  std::ifstream in(*file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (!in.good() && !in.eof()) {
    screen::AVISOSN(ui, s("Não foi possível ler o arquivo "_cp) + *file, 0);
    return;
  }
  const StatementFile read = read_statement_file(bytes);
  if (!read.problems.empty()) return tell_problems(ui, read.problems);
  if (read.statements.empty()) {
    screen::AVISOSN(ui, s("O arquivo FOLHA.TXT não tem nenhum comprovante: a tabela ficou como estava."_cp), 0);
    return;
  }
  if (!replace_statements(ui, db, read.statements)) return;
  const size_t count = db.area(kStatements).record_count();
  const std::string plural = count > 1 ? "s" : "";
  screen::AVISOSN(ui, "Importado" + plural + " " + core::pad_left(std::to_string(count), 4) + " contribuinte" + plural, 0);
}

}  // namespace vormel::bookkeeping
