// The declaration printout: one client's declaration on the page writer, page by page, in
// the official layout (mode 1, every section, "Sem informacoes" where one is empty) or the
// office's own (mode 2: empty income tables with their columns, no tax-paid block, no
// "RESUMO" title, no "BRASIL" lines under the assets).
//
// It prints a computed declaration (the batch loads it fresh and recomputes it) and changes
// nothing of it: the running sums, captions and marks it needs are its own.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/fixed.h"
#include "print/country_names.h"
#include "print/page_writer.h"
#include "tax/declaration_data.h"

namespace vormel::print {

// What the operator chose for the run (the selection menu and the document's questions).
struct DeclarationChoice {
  int mode = 1;         // QUEIMP 1 "IRenda modo Receita", 2 the office's own layout
  int sheet = 1;        // QUEMOD (1 "folha Avulsa")
  int pages = 1;        // QUEPAG 1..11
  bool nao_dos = true;  // the terminal prints on the virtual printer "NAO DOS" (wider dividers)
  char CSOPAG = 'N';    // page choices 7 and 8: 'S' prints only the code range below, 'N' the whole page
  int NDESINI = 1, NDESFIM = 99;  // the code range of payments (7) or assets (8)
  int page17 = 3;       // page 17: 1 receipts only, 2 livro-caixa expenses only, 3 both
};

// The page header of the declaration and of the statements printed with it (`CABEC_PAG(0)`):
// name, CPF, kind of declaration and exercise between two dividers.
void declaration_header(PageWriter& out, const core::Record& vars, const std::string& divider);

class DeclarationPrintout {
 public:
  DeclarationPrintout(PageWriter& out, const tax::DeclarationData& declaration, DeclarationChoice choice,
                      const CountryNames& countries);

  // The page dispatcher: pages 1..5 and 17 of the declaration.
  void FOLHA(int page);
  // The page numbers a page choice prints, in order (pages 1 and 2 share sheets with choice 1).
  static std::vector<int> pages_of(int QUEPAG);
  // Whether page 4 prints the cash balance (not for page choices 2, 3 and 10).
  bool with_balance() const;

 private:
  // Page header (n = 0) or the continuation of table n on a new page.
  void CABEC_PAG(int n);
  // When `lines` more do not fit: page break and header, true (the caller repeats its title).
  bool PULA_PAG(int lines);
  void header();

  // Page 1 (declaration_page1.cpp).
  void PAGINA1();
  void IDENTIFICA();
  void estate_or_departure();
  void LISTA_DEPEN();
  // TRIBUPJ(0) is the legal-entity table of page 1; 1..21 the sources behind an exempt or
  // exclusive line, 22 suspended income, 23 accumulated income (page 2's).
  void TRIBUPJ(int k);
  void legal_entity_income();
  void QUADRO2();
  void close_income_table();   // CABEC_PAG(1), before the page break
  void reopen_income_table();  // CABEC_PAG(1), after the header
  void reopen_dependants_table();  // CABEC_PAG(2)
  void reopen_alimony_table();     // CABEC_PAG(7)
  struct PersonTable;  // one of the lists of persons: dependants, alimentandos, heirs
  void person_table(const PersonTable& table);
  void person_table_heads(const PersonTable& table);
  void legal_entity_heads();
  void monthly_table(const core::Record* row, const std::string& dependant_cpf);  // QUADRO2(1 or 2)
  core::Money thirteenth_tax_running_;  // the legal-entity table's IRRF 13ro column so far

  // Page 2 (declaration_page2.cpp).
  void PAGINA2();
  void REL_PAGAMENTO(int first, int last);
  void detail_sources(int k);    // TRIBUPJ(1..21)
  void suspended_income();       // TRIBUPJ(22)
  void accumulated_income();     // TRIBUPJ(23)
  void reopen_payments_table();  // CABEC_PAG(6)
  void income_lines(int section);  // 0 the exempt lines, 1 the exclusive-taxation lines
  void income_title(int section);
  std::string person_named(int number) const;  // a payment's dependant or alimentando

  // Page 3 (declaration_page3.cpp).
  void PAGINA3();
  void RASCBENS();
  void RASCDIV();
  void close_assets_table();   // CABEC_PAG(3)
  void reopen_assets_table();
  void close_debts_table();    // CABEC_PAG(4)
  void reopen_debts_table();
  // A new page, with the subtotal, when `lines` more do not fit in the assets table.
  void assets_room(int lines);
  void estate_asset_details(const core::Record& asset);  // address, register, heirs' shares
  void spouse();

  // Page 4 (declaration_page4.cpp) and page 5 (declaration_page5.cpp).
  void PAGINA4();
  void summary();
  void bank_data();
  void patrimonial_evolution();
  void MOSBALAN();
  void PAGINA5();
  void malha_receipts();
  void malha_expenses();
  void malha_verdict();
  // Pages 4 and 5 start a sheet of their own (the laser set-up goes with it).
  void new_sheet();
  // LIN_DIV2 in compressed print, so that it is as wide as the page; normal print after it.
  void wide_rule();
  // A figure of the page: a variable, or a small sum of them as the line adds them
  // ("I13_03+I13_49", "I13_23-I13_24").
  core::Money figure(std::string_view sum) const;
  // Page 17 (declaration_page17.cpp).
  void PAGINA17();
  void LISTA_PF(const core::Record& item);

  // A value of the declaration's memory, as cents.
  core::Money m(std::string_view name) const { return v_.money(name); }

  PageWriter& out_;
  const tax::DeclarationData& d_;
  const core::Record& v_;
  DeclarationChoice choice_;
  const CountryNames& countries_;
  std::string LIN_DIV1, LIN_DIV2, LIN_DIV3;

  // Print-time state of the pages (never written into the declaration).
  struct Running {
    core::Money income, social_security, withheld, thirteenth;  // the legal-entity table
    core::Money assets_before, assets_now;                      // the assets table
    core::Money debts_before, debts_now, debts_paid;            // the debts table
  } running_;
  bool dependants_table_ = false;  // the legal-entity table running is the dependants'
  std::vector<std::string> dependant_names_;  // for the payments section, by dependant number
  std::string CANOAN, CANOBA, CDIVAN, CDIVBA;  // the year captions of assets and debts
};

}  // namespace vormel::print
