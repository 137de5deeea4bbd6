/*
 * Prints one client's declaration on a PageWriter, page by page. pages_of turns the operator's
 * page choice into an ordered list of page numbers, and FOLHA sets up each page and hands it to
 * its page routine. The constructor picks the divider widths once, and every page uses them. When
 * a table runs past the bottom of a page, CABEC_PAG and PULA_PAG break the page: they close the
 * running table, reprint the header and then reopen the table.
 */
#include "print/declaration_printout.h"

#include "core/text.h"

namespace vormel::print {

namespace {

// The header's name and CPF lines, between the dividers; the kind of declaration and the
// exercise follow them.
const PageTemplate kHeaderNames{
    {
        "Nome:",
        "CPF:                                        IMPOSTO DE RENDA - PESSOA FISICA",
    },
    {{0, 6, "NOMECONTR", ""}, {1, 6, "CPF", "@R 999.999.999-99"}},
};

}  // namespace

DeclarationPrintout::DeclarationPrintout(PageWriter& out, const tax::DeclarationData& declaration,
                                         DeclarationChoice choice, const CountryNames& countries)
    : out_(out), d_(declaration), v_(declaration.vars), choice_(choice), countries_(countries) {
  // On the "NAO DOS" printer the normal-print divider is one column wider (80 against 79) and the
  // compressed one three wider (135 against 132); LIN_DIV3 is 105 either way.
  LIN_DIV1 = std::string(choice_.nao_dos ? 80 : 79, '-');
  LIN_DIV2 = std::string(choice_.nao_dos ? 135 : 132, '-');
  LIN_DIV3 = std::string(105, '-');
}

// Choices 1 and 2 give all five declaration pages, 3 and 4 the first four, and 5 to 11 one page
// each, with choice 6 giving page 17; any other value gives an empty list, so nothing prints.
std::vector<int> DeclarationPrintout::pages_of(int QUEPAG) {
  switch (QUEPAG) {
    case 1: case 2: return {1, 2, 3, 4, 5};
    case 3: case 4: return {1, 2, 3, 4};
    case 5: return {1};
    case 6: return {17};
    case 7: return {2};
    case 8: return {3};
    case 9: case 10: return {4};
    case 11: return {5};
    default: return {};
  }
}

bool DeclarationPrintout::with_balance() const { return choice_.pages != 2 && choice_.pages != 3 && choice_.pages != 10; }

void DeclarationPrintout::FOLHA(int page) {
  out_.page_setup();
  switch (page) {
    case 1: PAGINA1(); break;
    case 2: PAGINA2(); break;
    case 3: PAGINA3(); break;
    case 4: PAGINA4(); break;
    case 5: PAGINA5(); break;
    case 17: PAGINA17(); break;
    default: break;  // the other pages are other printouts'
  }
}

// The name is trimmed and the CPF is masked by the template. A DECFINAL of "S" wins over DECSAIDA,
// and with neither marked the annual adjustment title prints.
void declaration_header(PageWriter& out, const core::Record& vars, const std::string& divider) {
  core::Record values;
  values.set_text("NOMECONTR", core::trim(vars.text("NOMECONTR")));
  values.set_text("CPF", vars.text("CPF"));
  out.normal();
  out.line(divider);
  out.block(kHeaderNames, values);
  const char* kind = vars.text("DECFINAL") == "S"   ? "DECLARACAO DE FINAL DE ESPOLIO"
                     : vars.text("DECSAIDA") == "S" ? "DECLARACAO DE SAIDA DEFINITIVA"
                                                    : "DECLARACAO DE AJUSTE ANUAL";
  out.line({{0, kind}, {44, "EXERCICIO 2016 Ano-Calendario 2015"}});
  out.line(divider);
}

void DeclarationPrintout::header() { declaration_header(out_, v_, LIN_DIV1); }

// A positive n closes table n on the current page, or prints the compressed LIN_DIV2 for n = 2,
// then adds a blank line and ends the page. For n of 6 or 7 the page ends with nothing closed
// first, and n = 0 prints only the header.
void DeclarationPrintout::CABEC_PAG(int n) {
  if (n > 0) {
    switch (n) {
      case 1: close_income_table(); break;
      case 2: out_.compressed(); out_.line(LIN_DIV2); break;
      case 3: close_assets_table(); break;
      case 4: close_debts_table(); break;
      default: break;
    }
    out_.blank();
    out_.end_page();
  }
  header();
  switch (n) {
    case 1: reopen_income_table(); break;
    case 2: reopen_dependants_table(); break;
    case 3: reopen_assets_table(); break;
    case 4: reopen_debts_table(); break;
    case 6: reopen_payments_table(); break;
    case 7: reopen_alimony_table(); break;
    default: break;
  }
}

// Returns false and prints nothing while `lines` still fit. After a break only the header is
// reprinted, so the caller must repeat its own title.
bool DeclarationPrintout::PULA_PAG(int lines) {
  if (!out_.lacks_room(lines)) return false;
  out_.end_page();
  header();
  return true;
}

}  // namespace vormel::print
