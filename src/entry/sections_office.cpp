// The office's lists that are plain tables: the cash-book postings of a client (25), the
// corrected tax (26), the chart of accounts (28), the status names (29), the fee slips
// (45), the income statements (47) and the previous year's folders (57).
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_office.h"
#include "entry/validation.h"
#include "storage/catalogue.h"

namespace vormel::entry {

using core::Value;
using namespace core::literals;

namespace {

// Copies the view into a std::string, so the cp850 literals can be used as headings.
std::string str(std::string_view v) { return std::string(v); }

// The common base of the office lists: the section's number, its work area, and the keys of that
// number.
Section list_of(int number, int area) {
  Section s;
  s.number = number;
  s.area = area;
  s.keys = keys_for(number);
  return s;
}

// The cell's text, trimmed; a value that is not text gives an empty string.
std::string text_of(const CellEdit& e) {
  return core::is_text(e.value) ? core::trim(std::get<std::string>(e.value)) : std::string();
}

}  // namespace

Section cash_postings_section() {
  // Section 25 edits the rows of work area 33.
  Section s = list_of(25, 33);
  s.declaration_rows = true;
  s.columns = {Column::of("Cod.", "CDCONTA", "@R 9.999"),
               Column::of(str("Descrição"_cp), "DESCONTA", "", 40),
               Column::of("Valor ", "VALODESP", "@Ez 9,999,999,999.99"),
               Column::of(str("Mês I"_cp), "MESINI", "@Z 99"),
               Column::of(str("Mês F"_cp), "MESFIM", "@Z 99"),
               Column::of("CPF ou CPNJ", "NROCGCCPF", "@s18"),
               Column::of("CPF depend", "CPFDEPEN", ""),
               Column::of("Lan.", "LANCADO", "@!"),
               Column::of("Descr. Outros", "DESCRI", "@s30")};
  s.window = {1, 2, 19, 73};  // in a box on rows 0-20, columns 1-74
  s.frame = 1;
  s.wrap = 8;
  return s;
}

Section corrected_tax_section() {
  // Section 26 edits the rows of work area 44.
  Section s = list_of(26, 44);
  s.columns = {Column::of(" CPF ", "CPF", ""),
               Column::of(" Nome do Contribuinte ", "NOMECONTR", "@S23", 23),
               Column::of("Quota", "QTD_QUOTA", "@ez 9"),
               Column::of("Imposto", "IMPOSTO", "@EZ 999,999.99"),
               Column::of("Restitucao", "RESTITU", "@EZ 999,999.99"),
               Column::of("Corrigido", "CORRIGI", "@EZ 999,999.99")};
  s.dialog = "Imposto Corrigido";
  s.window = {2, 1, 20, 79};
  return s;
}

Section chart_of_accounts_section() {
  // Section 28 edits the rows of work area 62.
  Section s = list_of(28, 62);
  s.columns = {Column::of("Cod.", "CDCONTA", "@R 9.999"),
               Column::of(str("Descrição"_cp), "NMDESCRICA", "", 62),
               Column::of("Posi", "CDSTATUS", "@!"),
               Column::of(str("Pág."_cp), "PAGINA", "@Z99"),
               Column::of("Lin.", "LINHA", "@Z99"),
               Column::of("Cpf?", "TEMCPF", "@!"),
               Column::of("Cnpj?", "TEMCGC", "@!"),
               Column::of("L.CX.", "LIVROCX", "@!"),
               Column::of("Desc.", "TEMDESCR", "@!"),
               Column::of("Obsv", "TEMOBSV", "@!")};
  s.window = {1, 2, 19, 73};  // in a box on rows 0-20, columns 1-74
  s.frame = 1;
  return s;
}

Section status_names_section() {
  // Section 29 edits the rows of work area 66.
  Section s = list_of(29, 66);
  s.columns = {Column::of("Cod", "COD", "@z 99"), Column::of(str("Descrição"_cp), "DESCRICAO", "@s13")};
  s.dialog = "Status";
  s.window = {5, 2, 17, 22};
  return s;
}

Section fee_slips_section() {
  // Section 45 edits the rows of work area 67.
  Section s = list_of(45, 67);
  s.columns = {Column::of("Nro Doc.", "NOSSONRO", "@Z 99999999"),
               Column::of("Nome do Sacado", "NOMESAC", "@S30"),
               Column::of("Data Venc.", "DATADOC", "@D"),
               Column::of("Valor", "VALORDOC", "@Ez 999,999,999.99")};
  s.window = {11, 5, 21, 69};  // in a box on rows 10-22, columns 4-70
  s.frame = 1;
  return s;
}

Section income_statements_section() {
  // Section 47 edits the rows of work area 63, whose layout also gives each column's type.
  Section s = list_of(47, 63);
  constexpr const char* kMoney = "@Ez 99,999,999.99";
  struct Def {
    const char* heading;
    const char* field;
  };
  // The texts are shown 26 wide (and edited whole), the amounts as money.
  const Def defs[] = {{" CPF ", "CPF"},
                      {" Nome do Contribuinte ", "NOMECONTR"},
                      {"Nome Fonte Pagadora", "NOMEFONTE"},
                      {"CNPJ fonte", "CNPJFONTE"},
                      {"Rendimento", "RENDIMENT"},
                      {"Previdência", "PREVOFICA"},
                      {"FAPI", "PREVPRIVA"},
                      {"Pensão paga", "PENSAOPAG"},
                      {"IR Retido", "IRRETIDO"},
                      {"Isento Apos.65", "ISENTOAPO"},
                      {"Diárias", "DIARIAS"},
                      {"Apos. molestia", "PENSAOREC"},
                      {"Lucro", "LUCRODIV"},
                      {"Sócio", "SOCIO"},
                      {"Idenizações", "IDENIZA"},
                      {"Descr. Outros Isento", "OUTROS"},
                      {"Outros Isentos", "VALOUTRO"},
                      {"13ro Salário", "DECIMO3RO"},
                      {"IRRF 13ro", "IRRF13"},
                      {"Descr. Outros Tribut.", "OUTROSEXC"},
                      {"Outros Trib.", "VALOUTRE"},
                      {"Meses", "QTDMES"},
                      {"Valor RRA", "VALRENRRA"},
                      {"Valor Acao", "VALACAO"},
                      {"Prev. RRA", "VALPRERRA"},
                      {"Pensao RRA", "VALPENRRA"},
                      {"IRRF RRA", "VALIRFRRA"},
                      {"Pens Mol.RRA", "VALMOLRRA"},
                      {"Complemento", "COMPLENTA"}};
  // A field missing from the layout keeps type 'C' and is shown as 26-wide text.
  const storage::Layout layout = storage::layout_of(63);
  for (const Def& d : defs) {
    char type = 'C';
    for (const auto& f : layout)
      if (f.name == d.field) type = f.type;
    // The headings are written in UTF-8 and converted to cp850 for the screen.
    const std::string heading = core::cp850::from_utf8(d.heading);
    const std::string field = d.field;
    // QTDMES, CPF and CNPJFONTE get their own pictures; other numeric fields such as IRRETIDO show
    // as money; text fields such as NOMEFONTE show 26 wide.
    if (field == "QTDMES") s.columns.push_back(Column::of(heading, d.field, "@ez 9999.9"));
    else if (field == "CPF") s.columns.push_back(Column::of(heading, d.field, "@r 999.999.999-99"));
    else if (field == "CNPJFONTE") s.columns.push_back(Column::of(heading, d.field, "@s18"));
    else if (type == 'N') s.columns.push_back(Column::of(heading, d.field, kMoney));
    else s.columns.push_back(Column::of(heading, d.field, "@s26", 26));
  }
  // The taxpayer's CPF must be right; the payer's CPF or CNPJ gets its separators.
  s.columns[0].check = [](CellEdit& e) {
    // Column 0 is CPF, the first entry of defs; the notice is shown only when the value is
    // refused, and the verdict decides the edit.
    const Verdict v = VAL_CPF(text_of(e), true, 0);
    if (!v.notice.empty() && !v.ok) screen::AVISOSN(e.ui, v.notice, 0);
    return v.ok;
  };
  // Column 3 is CNPJFONTE; a refused value keeps the cell in edit, and an accepted one with empty
  // text keeps what was typed.
  s.columns[3].check = [](CellEdit& e) {
    const DocumentVerdict v = CPFCGC(text_of(e), false);
    if (!v.ok) {
      if (!v.notice.empty()) screen::AVISOSN(e.ui, v.notice, 0);
      return false;
    }
    if (!v.text.empty()) e.value = Value(v.text);
    return true;
  };
  s.dialog = "Edicao de grupo ";
  s.window = {1, 1, 23, 78};
  return s;
}

Section previous_folders_section() {
  // Section 57 edits the rows of work area 50.
  Section s = list_of(57, 50);
  s.columns = {Column::of(str("Drive e diretório"_cp), "DIRETOR", "@!")};
  s.dialog = "Pastas usadas em no VORMEL15 ";
  s.window = {1, 4, 12, 70};
  return s;
}

}  // namespace vormel::entry
