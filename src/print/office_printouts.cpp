/*
 * Connects a batch run to the printers. It picks the client rows a run looks at and marks the CPFs
 * a command lists. It then hands rows and settings to ClientRegister, MediaLabels or FAZ_COMPROV,
 * which do the printing. Table reading goes through office_sources.
 */
#include "print/office_printouts.h"

#include <algorithm>

#include "core/text.h"
#include "print/income_receipt.h"
#include "print/media_labels.h"
#include "print/office_sources.h"
#include "storage/database.h"

namespace vormel::print {

std::vector<core::Record> clients_of_run(storage::Database& db, int QUECON, const std::string& cpf) {
  // Every QUECON other than 1 takes the whole client table; the printouts themselves keep only the
  // marked rows for 2 and 5.
  if (QUECON != 1) return client_table_rows(db);
  std::vector<core::Record> one;
  // A CPF with no row gives an empty list, not an error.
  if (auto row = client_row(db, cpf)) one.push_back(std::move(*row));
  return one;
}

void mark_listed(std::vector<core::Record>& rows, const std::vector<std::string>& cpfs) {
  for (core::Record& row : rows) {
    const bool listed = std::find(cpfs.begin(), cpfs.end(), row.text("CPF")) != cpfs.end();
    // "S" marks a row. The blank is what FAZ_ETI treats as unmarked, since it tests only for "S".
    row.set_text("IMPRE", listed ? "S" : " ");
  }
}

int print_register(storage::Database& db, PageWriter& out, const RegisterChoice& choice, const LabelSettings& labels,
                   bool nao_dos, core::Date today, const std::vector<core::Record>& clients,
                   const std::function<bool()>& stop, bool* stopped) {
  ClientRegister reg(out, choice, labels, nao_dos, today, status_names(db));
  reg.stop_between_clients = stop;
  const int printed = reg.IMPR_CAD(clients, db.folders.LOCARQ);
  // stopped is optional; a null pointer just skips the report.
  if (stopped) *stopped = reg.stopped();
  return printed;
}

void print_media_labels(PageWriter& out, int QUEMOD, int QUECON, const LabelSettings& labels, bool nao_dos,
                        const std::vector<core::Record>& clients) {
  MediaLabels(out, QUEMOD, labels, nao_dos).FAZ_ETI(clients, QUECON);
}

std::optional<int> print_income_receipts(storage::Database& db, PageWriter& out, const std::string& cpf,
                                         const std::string& CNOMERES, core::Date today, bool nao_dos) {
  const auto statements = income_statements_of(db, cpf);
  if (!statements) return std::nullopt;
  // The CPF is trimmed, and the name starts empty and stays empty when the client table has no
  // such row.
  ReceiptPerson person{core::trim(cpf), "", CNOMERES, today};
  if (auto row = client_row(db, cpf)) person.NOMECONTR = row->text("NOMECONTR");
  return FAZ_COMPROV(out, *statements, person, nao_dos);
}

}  // namespace vormel::print
