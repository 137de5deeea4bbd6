// The register (QUEIMP 12), the income receipts (13) and the media labels (14) as a batch of
// command 51 runs them: one call for each client of the batch, in a folder whose client
// table is open in area 9 in the order the run chose. The register and the labels print the
// whole folder at its first client (for one client, that client alone) and nothing for the
// others; the receipts print for each client.
#pragma once
#include <functional>
#include <string>

#include "core/date.h"
#include "print/label_settings.h"
#include "print/page_writer.h"
#include "shell/print_job.h"
#include "shell/register_questions.h"

namespace vormel::screen {
struct Ui;
}
namespace vormel::storage {
class Database;
}

namespace vormel::shell {

class RegisterBatch : public ClientBatch {
 public:
  // `stop` is asked after each client of the register (PAREIMP): true abandons the run.
  RegisterBatch(storage::Database& db, print::PageWriter& out, RegisterRun run, bool nao_dos, core::Date today,
                std::function<bool()> stop = {});
  void print(const std::string& cpf) override;
  bool stopped() const override { return stopped_; }
  // The clients printed so far; none at the end of the run: tell print::kNoClientInConditions.
  int printed() const { return printed_; }

 private:
  storage::Database& db_;
  print::PageWriter& out_;
  RegisterRun run_;
  bool nao_dos_;
  core::Date today_;
  std::function<bool()> stop_;
  bool done_ = false, stopped_ = false;
  int printed_ = 0;
};

class MediaLabelBatch : public ClientBatch {
 public:
  MediaLabelBatch(storage::Database& db, print::PageWriter& out, int QUEMOD, int QUECON, print::LabelSettings labels,
                  bool nao_dos);
  void print(const std::string& cpf) override;
  bool stopped() const override { return false; }
  // The last sheet of labels leaves the printer, except on continuous labels (layouts 1, 2).
  void finish() override;

 private:
  storage::Database& db_;
  print::PageWriter& out_;
  int QUEMOD_, QUECON_;
  print::LabelSettings labels_;
  bool nao_dos_;
  bool done_ = false;
};

class ReceiptBatch : public ClientBatch {
 public:
  ReceiptBatch(screen::Ui& ui, storage::Database& db, print::PageWriter& out, std::string CNOMERES, bool nao_dos,
               core::Date today);
  // The client's receipts; without a table of statements it is told once and the batch stops.
  void print(const std::string& cpf) override;
  bool stopped() const override { return no_table_; }

 private:
  screen::Ui& ui_;
  storage::Database& db_;
  print::PageWriter& out_;
  std::string CNOMERES_;
  bool nao_dos_;
  core::Date today_;
  bool no_table_ = false;
};

}  // namespace vormel::shell
