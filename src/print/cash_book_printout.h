// The livro caixa of a client (`LIVRO_CAIXA`): the self-employed work's receipts and
// livro-caixa expenses (kind 10), or the rural activity's receipts and expenses (kind 4),
// in date order, with the month totals, the balance carried from month to month and, when
// the whole year is printed, the opening and closing terms after the book.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "core/fixed.h"
#include "print/page_writer.h"
#include "tax/declaration_data.h"

namespace vormel::print {

// The operator's answers for the book (the month-range window and its questions).
struct CashBookChoice {
  int QUEMES = 1;                    // 1 every month, 2 one month, 3 a range of months
  int MES_INIC = 1, MES_FINAL = 12;
  bool AVANCA_PAG = true;            // a new page for every month
  bool CALC_SALD = false;            // the balance brought forward is printed
  bool IMPR_RESU = false;            // rural: the summary of every month after the book
};

class CashBookPrintout {
 public:
  // `rural_location` is the activity the rural book lists ("S" Brazil, "N" abroad).
  CashBookPrintout(PageWriter& out, const tax::DeclarationData& declaration, CashBookChoice choice, bool nao_dos,
                   std::string rural_location = "S");

  // 4 the rural book, 10 the normal one. Nothing for a normal book when the client's
  // carnê-leão is not kept in the livro caixa (CAL_AUTO 3), for a rural one typed as totals
  // only (SO_TOTAL), and for a book without entries in the months chosen.
  void LIVRO_CAIXA(int kind);

  struct Entry {
    core::Date date;
    std::string text;
    core::Money value;
    bool expense = false;
  };

 private:
  std::vector<Entry> entries_of(int kind) const;
  void LIVRO_CX(const std::vector<Entry>& entries, core::Money brought_forward);
  void CABECLCX();
  void balance_line();
  void entry_line(const Entry& e);
  void SALDOS(int kind);
  void TRAC_SEP();
  void new_page();
  void ENCERRAMENTO(int pages);
  void term(bool opening, int pages);
  void NOME_IDEN();
  void RES_LIVR();

  PageWriter& out_;
  const tax::DeclarationData& d_;
  CashBookChoice choice_;
  std::string rural_location_;
  std::string LIN_DIV1;
  int kind_ = 10;
  int first_month_ = 1, last_month_ = 12;

  // The book as it prints.
  int page_ = 1, month_ = 1;
  core::Money balance_, month_receipts_, month_expenses_;
};

}  // namespace vormel::print
