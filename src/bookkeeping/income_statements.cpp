#include "bookkeeping/income_statements.h"

#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/validation.h"

namespace vormel::bookkeeping {

namespace {

constexpr int kStatements = 63;

// EDITA section 47: every row of FOLHAPG in the dialog "Edicao de grupo ".
void edit_group(screen::Ui& ui, storage::Database& db) {
  entry::EditContext context;
  entry::EDITA(ui, db, 47, context);
}

}  // namespace

bool CPFCNPJ(screen::Ui& ui, std::string& value) {
  const entry::DocumentVerdict v = entry::CPFCGC(value, true);
  if (!v.ok) {
    if (!v.notice.empty()) screen::AVISOSN(ui, v.notice, 0);
    return false;
  }
  value = v.text;
  return true;
}

void CONVFOLHA(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings, int operation) {
  if (!db.ABERTURA(kStatements, true)) return;  // another terminal has it: the opening said so
  switch (operation) {
    case 1: IMPORTA(ui, db, settings); break;
    case 2: PEGACOM(ui, db); break;
    case 3: edit_group(ui, db); break;
    case 4: TRANSFERE(ui, db, settings); break;
    default: break;
  }
  db.close_area(kStatements);
}

}  // namespace vormel::bookkeeping
