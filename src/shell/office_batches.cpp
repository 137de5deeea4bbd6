/*
 * Three ClientBatch kinds that hand each call to a print routine. The register and the labels keep
 * a done_ flag, so only the first print call does any work. That call passes print::clients_of_run
 * the run's QUECON and the CPF, which together decide the client list. The receipts print for each
 * CPF until the statements table turns out to be missing, after which stopped() is true and every
 * later call returns at once.
 */
#include "shell/office_batches.h"

#include <vector>

#include "print/income_receipt.h"
#include "print/media_labels.h"
#include "print/office_printouts.h"
#include "screen/ui.h"

namespace vormel::shell {

RegisterBatch::RegisterBatch(storage::Database& db, print::PageWriter& out, RegisterRun run, bool nao_dos,
                             core::Date today, std::function<bool()> stop)
    : db_(db), out_(out), run_(std::move(run)), nao_dos_(nao_dos), today_(today), stop_(std::move(stop)) {}

void RegisterBatch::print(const std::string& cpf) {
  if (done_) return;
  done_ = true;
  // printed_ adds up what print_register returns. stopped_ is handed over only by address, so
  // stopped() reports whatever print_register leaves there.
  printed_ += print::print_register(db_, out_, run_.choice, run_.labels, nao_dos_, today_,
                                    print::clients_of_run(db_, run_.choice.QUECON, cpf), stop_, &stopped_);
}

MediaLabelBatch::MediaLabelBatch(storage::Database& db, print::PageWriter& out, int QUEMOD, int QUECON,
                                 print::LabelSettings labels, bool nao_dos)
    : db_(db), out_(out), QUEMOD_(QUEMOD), QUECON_(QUECON), labels_(labels), nao_dos_(nao_dos) {}

void MediaLabelBatch::print(const std::string& cpf) {
  if (done_) return;
  done_ = true;
  print::print_media_labels(out_, QUEMOD_, QUECON_, labels_, nao_dos_, print::clients_of_run(db_, QUECON_, cpf));
}

void MediaLabelBatch::finish() {
  if (!print::MediaLabels::ends_without_eject(QUEMOD_)) out_.end_page();
}

ReceiptBatch::ReceiptBatch(screen::Ui& ui, storage::Database& db, print::PageWriter& out, std::string CNOMERES,
                           bool nao_dos, core::Date today)
    : ui_(ui), db_(db), out_(out), CNOMERES_(std::move(CNOMERES)), nao_dos_(nao_dos), today_(today) {}

void ReceiptBatch::print(const std::string& cpf) {
  if (no_table_) return;
  // A true result means the client was handled; false is taken as the missing-table case.
  if (print::print_income_receipts(db_, out_, cpf, CNOMERES_, today_, nao_dos_)) return;
  // This is set before the notice, so the notice is shown at most once per batch and the caller's
  // stopped() check ends the run.
  no_table_ = true;
  screen::AVISOSN(ui_,
                  std::vector<std::string>{std::string(print::kNoStatementsFile[0]),
                                           std::string(print::kNoStatementsFile[1])},
                  0);
}

}  // namespace vormel::shell
