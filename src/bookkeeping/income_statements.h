// CONVFOLHA: the income statements that paying sources issue, collected for many
// clients at once in the staging table FOLHAPG (program folder, work area 63, opened
// exclusively), reviewed, and transferred into the declarations.
//
//   1 IMPORTA   reads "folha.txt" of a folder the operator gives (the whole file is
//               checked first; a bad line refuses it and the table stays as it was);
//   2 PEGACOM   types statements one by one in a form laid out like the paper one;
//   3 EDITA 47  the whole table in the item editor ("Edicao de grupo ");
//   4 TRANSFERE posts every statement into its client's declaration (IMP02 income rows,
//               IMP06 alimony and private pension, IMP09 for a client registered
//               nowhere), one client at a time, loaded, changed, computed and saved as a
//               declaration is saved; a statement leaves FOLHAPG only once its client's
//               declaration is saved (or the operator chose to skip it).
#pragma once
#include <functional>
#include <string>

#include "core/decimal.h"
#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::bookkeeping {

struct IncomeStatementSettings {
  std::string NUSU = "00";
  std::string LOCTRAB;    // the terminal's work-file folder (the transfer's working copies), with "/"
  std::string ROTADOANO;  // the current work folder: the folder the import proposes
  std::string NOMEAG;     // the operator, saved as the declarations' last operator
  core::Decimal VAL_DOLAR;  // the office's dollar rate, for the computation of the declarations
  // The transfer found a client in another folder of the list (work area 50, when open):
  // that folder (with "/") is the current one from then on; the caller keeps it.
  std::function<void(const std::string& folder)> folder_changed;
};

// Runs operation 1 to 4 with FOLHAPG open exclusively and closes it again. When another
// terminal holds the table the operation does not run (the opening said why).
void CONVFOLHA(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings, int operation);

// CPFCNPJ: the payer's CPF or CNPJ of a statement, with or without separators, checked
// (CPFCGC); when valid, `value` receives it with its separators. An empty one is refused.
bool CPFCNPJ(screen::Ui& ui, std::string& value);

// The parts of CONVFOLHA, FOLHAPG open in area 63.
void IMPORTA(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings);
void PEGACOM(screen::Ui& ui, storage::Database& db);
void TRANSFERE(screen::Ui& ui, storage::Database& db, const IncomeStatementSettings& settings);

}  // namespace vormel::bookkeeping
