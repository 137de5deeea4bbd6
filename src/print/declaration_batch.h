// A batch of declaration printouts on one page writer: each client read afresh from the
// folder's tables and computed before its pages print, so that nothing of one client is
// ever printed for the next; its pages in as many copies as asked, each client on sheets
// of its own.
#pragma once
#include <functional>
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include <optional>

#include "core/date.h"
#include "declaration/balance_screen_parts.h"
#include "print/activity_report.h"
#include "print/cash_book_printout.h"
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
  std::string nothing; // CP850: why a client found printed nothing ("" when it printed)
};

// The documents of a client's declaration besides the declaration itself (the selection
// menu's `QUEIMP`), with what their questions answered.
struct ClientDocument {
  int QUEIMP = 1;           // 1, 2 the declaration; 3 rural annex; 4, 10 livro caixa; 6 capital
                            // gains; 7 variable income; 8 a letter; 9 special notes; 15 the
                            // users' activity
  int rural_pages = 1;      // 3: QUEPAG 1 both pages, 2 page 1, 3 page 2
  CashBookChoice cash_book; // 4, 10
  std::string NUSU = "00";  // 9: the terminal, in the notes' heading
  core::DateTime now;       // 9
  std::string CNOMEUSU;     // 15: one user's sessions (blank: every user)
  std::string letter;       // 8: the letter's bytes (its layout header included)
  declaration::FeeRates rates;  // 8: the office's rates, for the letter's cost fields
};

// Whether a document prints from a client's declaration through DeclarationBatch.
bool is_client_document(int QUEIMP);

class DeclarationBatch {
 public:
  // The declaration tables must be open in areas 1–20 on their CPF orders (as the batch
  // commands open them).
  DeclarationBatch(storage::Database& db, PageWriter& out, DeclarationChoice choice, int copies,
                   const CountryNames& countries, core::Date today, core::Decimal dollar,
                   ClientDocument document = {});

  // Prints one client. Throws StorageError when the client's rows cannot be read (bad data,
  // a save cut short): nothing of it is printed then.
  ClientPrintout print(const std::string& cpf);

  // Asked between pages (the operator's Esc); true stops the batch.
  std::function<bool()> stop_between_pages;
  bool stopped() const { return stopped_; }

 private:
  void print_document(const tax::DeclarationData& d, const std::string& cpf, int copies, ClientPrintout& result);

  storage::Database& db_;
  ClientLoader clients_;
  ClientDocument document_;
  std::optional<ActivityReport> activity_;  // one report for the whole run
  PageWriter& out_;
  DeclarationChoice choice_;
  int copies_;
  const CountryNames& countries_;
  bool stopped_ = false;
};

}  // namespace vormel::print
