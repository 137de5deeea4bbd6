#include "declaration/consistency_run.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/consistency_tables.h"
#include "screen/ui.h"
#include "storage/error.h"
#include "tax/computation.h"

namespace vormel::declaration {

using namespace core::literals;

CheckReferences load_check_references(storage::Database& db) {
  return {load_catalogue(db), load_code_lists(db), load_folder_dependants(db)};
}

namespace {
constexpr int kCheckedAreas[] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16};
constexpr int kNotesArea = 11;
}  // namespace

bool open_check_tables(storage::Database& db) {
  for (int n : kCheckedAreas)
    if (!db.area(n).used() && !db.ABERTURA(n)) return false;
  return true;
}

bool open_check_tables_for_batch(storage::Database& db) {
  // The declarations are read as calcula reads them: their orders as committed when
  // opened, not looked at afresh before every seek. Each is opened as a writer first,
  // so that what that open puts right (an order that no longer answers for its table)
  // is put right on the disk, once, and not in memory at every run.
  const bool was_read_only = db.read_only;
  struct Restore {
    storage::Database& db;
    bool was;
    ~Restore() { db.read_only = was; }
  } restore{db, was_read_only};
  for (int n : kCheckedAreas) {
    if (db.area(n).used()) continue;
    if (!db.ABERTURA(n)) return false;
    if (was_read_only || n == kNotesArea) continue;
    db.close_area(n);
    db.read_only = true;
    const bool opened = db.ABERTURA(n);
    db.read_only = false;
    if (!opened) return false;
  }
  return true;
}

std::optional<std::vector<maintenance::Problem>> check_saved(SavedDeclarationReader& reader, storage::Database&,
                                                             const std::string& cpf, core::Date today,
                                                             const CheckReferences& refs) {
  tax::DeclarationData d;
  return check_saved(reader, cpf, today, refs, d);
}

std::optional<std::vector<maintenance::Problem>> check_saved(SavedDeclarationReader& reader, const std::string& cpf,
                                                             core::Date today, const CheckReferences& refs,
                                                             tax::DeclarationData& d) {
  const std::string key = core::pad_right(cpf, 11);
  // The reader brings the capital gains and the rural properties too.
  if (!reader.load(key, d)) return std::nullopt;
  return check_loaded(d, today, refs);
}

std::vector<maintenance::Problem> check_loaded(tax::DeclarationData& d, core::Date today, const CheckReferences& refs) {
  std::vector<tax::Record> properties = d.rural_properties;  // as saved, before the computation
  d.today = today;
  tax::Computation(d).BALANCO();
  maintenance::CheckInput input;
  input.data = &d;
  const std::string activity = d.vars.text("ATV_BRASIL");
  for (auto& property : properties)
    if (property.text("ATV_BRASIL") == activity) input.rural_properties.push_back(std::move(property));
  input.codes = &refs.codes;
  input.folder_dependants = &refs.dependants;
  return maintenance::CONFERE(input, refs.catalogue);
}

maintenance::Counts check_open_declaration(screen::Ui& ui, storage::Database& db, Workspace& workspace, int mode) {
  ui.con.status_text(checking_line());
  workspace.BALANCO(ui.con.clock().today());
  const tax::DeclarationData d = workspace.data();
  const CheckReferences refs = load_check_references(db);
  maintenance::CheckInput input;
  input.data = &d;
  storage::WorkArea& properties = db.area(36);  // the copy of IMP16: the activity in hand
  if (properties.used())
    for (properties.go_top(); !properties.eof(); properties.skip()) input.rural_properties.push_back(record_of(properties));
  input.codes = &refs.codes;
  input.folder_dependants = &refs.dependants;
  const std::vector<maintenance::Problem> problems = maintenance::CONFERE(input, refs.catalogue);
  const maintenance::Counts counts = maintenance::count(problems);
  try {
    rewrite_working_notes(db.area(31), workspace.vars.text("CPF"), problems);
  } catch (const storage::StorageError& e) {
    screen::AVISOSN(ui, e.text_cp850(), 0);
  }
  ui.con.status_text(result_line(counts));
  if (mode == 2 || (mode != 3 && counts.clean())) screen::AVISOSN(ui, maintenance::result_message(counts), 0);
  return counts;
}

const char* severity_name(int severity) {
  switch (severity) {
    case maintenance::kError: return "ERRO";
    case maintenance::kDanger: return "PERIGO";
    case maintenance::kAttention: return "ATENCAO";
    default: return "";
  }
}

std::string checking_line() { return std::string("Conferindo !!                       Erro     Perigo     Atenção"_cp); }

std::string result_line(const maintenance::Counts& c) {
  auto two = [](int n) { return core::pad_left(std::to_string(std::min(n, 99)), 2, ' '); };
  // Each count under the first two letters of its heading.
  std::string line = core::pad_right("Conferido.  Resultado =======>  ", 36) + two(c.errors);
  line = core::pad_right(line, 45) + two(c.dangers);
  line = core::pad_right(line, 56) + two(c.attentions);
  return line;
}

}  // namespace vormel::declaration
