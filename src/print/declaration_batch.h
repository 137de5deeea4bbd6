// A batch of declaration printouts on one page writer: each client read afresh from the
// folder's tables and computed before its pages print, so that nothing of one client is
// ever printed for the next; its pages in as many copies as asked, each client on sheets
// of its own.
#pragma once
#include <functional>
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include "print/client_loader.h"
#include "print/declaration_printout.h"
#include "print/page_writer.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

struct ClientPrintout {
  bool found = false;  // the folder has the client
  int sheets = 0;      // sheets printed for it (copies included)
};

class DeclarationBatch {
 public:
  // The declaration tables must be open in areas 1–20 on their CPF orders (as the batch
  // commands open them).
  DeclarationBatch(storage::Database& db, PageWriter& out, DeclarationChoice choice, int copies,
                   const CountryNames& countries, core::Date today, core::Decimal dollar);

  // Prints one client. Throws StorageError when the client's rows cannot be read (bad data,
  // a save cut short): nothing of it is printed then.
  ClientPrintout print(const std::string& cpf);

  // Asked between pages (the operator's Esc); true stops the batch.
  std::function<bool()> stop_between_pages;
  bool stopped() const { return stopped_; }

 private:
  ClientLoader clients_;
  PageWriter& out_;
  DeclarationChoice choice_;
  int copies_;
  const CountryNames& countries_;
  bool stopped_ = false;
};

}  // namespace vormel::print
