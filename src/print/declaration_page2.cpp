// Page 2 of the declaration printout: exempt income, exclusive taxation, suspended and
// accumulated income, tax paid, payments and donations.
#include "print/declaration_printout.h"

#include <cstdlib>
#include <iterator>
#include <span>

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::print {

using namespace core::literals;

namespace {

// A line of the exempt or the exclusive-taxation table: its text as printed, the memory
// value beside it, and the list of the sources behind it (0: none).
struct IncomeLine {
  // The label exactly as printed at column 0; the exempt labels are blank-padded to a common
  // width.
  std::string_view text;
  // Name of the memory field read through m() for the amount printed beside the label.
  std::string_view value;
  // Number of the list in kDetailLists, counted from 1, handed to TRIBUPJ right after the line is
  // printed; 0 prints the line alone.
  int detail;
};

// Value at column 64.
const IncomeLine kExemptLines[] = {
    {"01.Bolsa de Estudo que nao representa Vantagem ou Servico      ", "I3_01", 1},
    {"02.Capital ou Premio de seguro pago por morte ou invalidez     ", "I3_02", 0},
    {"03.Indenizacoes por rescisao ou acidentes de trabalho,PDV, FGTS", "I3_03", 2},
    {"04.Lucro venda bens de peq.valor,ou unico imovel, reducao ganho", "I3_04", 0},
    {"05.Lucros e dividendos recebidos pelo titular e dependentes    ", "I3_05", 3},
    {"06.Parcela isenta da reserva remunerada/aposentad.Maior 65 anos", "I3_06", 4},
    {"07.Pensao,aposentadoria ou reforma por molestia grave/invalidez", "I3_07", 5},
    {"08.Rendimentos de caderneta de poupanca e letras hipotecarias  ", "I3_08", 6},
    {"09.Rendimentos de Socio ou Titular de ME ou EPP exceto ProLabor", "I3_09", 7},
    {"10.Transferencia patrimonial  - doacoes e heranças             "_cp, "I3_10", 8},
    {"11.Parcela isenta correspondente a atividade rural             ", "I3_11", 0},
    {"12.IR de anos anteriores compensado judicialmente nesse ano    ", "I3_12", 9},
    {"13.75% rend. recebido por servidor no exterior convertido R$   ", "I3_13", 10},
    {"14.Incorporacao de reservas ao capital/Bonificação em acoes    "_cp, "I3_14", 11},
    {"15.Bolsa de estudo recebida como doacao por Medico residente   ", "I3_15", 12},
    {"16.Beneficios indiretos voluntario FIFA na org. copa 2014      ", "I3_16", 13},
    {"17.Transferencia patrimonial- meacoes,dissolucao soc.conjugal  ", "I3_17", 14},
    {"18.Ganhos liquido em mercado a vista na bolsa ate 20mil ao mes ", "I3_18", 15},
    {"19.Ganhos liquido em ouro, ativo financeiro ate 20mil ao mes   ", "I3_19", 16},
    {"20.Recuperação de prejuizos em Renda Variável                  "_cp, "I3_20", 0},
    {"21.Rendimentos bruto ate 90% transp. carga,trator,terraplan.   ", "I3_21", 0},
    {"22.Rendimentos bruto ate 40% transporte de passageiros         ", "I3_22", 0},
    {"23.Restituicao do imposto de renda de anos anteriores          ", "I3_23", 0},
    {"24.Outros                                                      ", "I3_24", 17},
};

// Unlike the exempt labels these are not padded; income_lines still places every value at column
// 64.
const IncomeLine kExclusiveLines[] = {
    {"01.Decimo terceiro salario do Titular", "I4_01", 0},
    {"02.Ganhos de capital na alienacao de bens e ou direitos", "I4_02", 0},
    {"03.Ganhos liquidos em renda variavel(bolsa,mercadorias,futuros)", "I4_03", 0},
    {"04.Rendimentos de aplicacoes financeiras", "I4_04", 18},
    {"05.Rendimentos recebido acumuladamente pelo titular", "I4_05", 0},
    {"06.Decimo terceiro salario dos Dependentes", "I4_06", 0},
    {"07.Rendimentos recebido acumuladamente pelos dependentes", "I4_07", 0},
    {"08.Juros Sobre Capital Próprio"_cp, "I4_08", 19},
    {"09.Participação nos Lucros e Resultados"_cp, "I4_09", 20},
    {"10.Outros ", "I4_10", 21},
};

// A table with its heading and the memory field of its printed TOTAL; the total is read, not
// summed from the lines.
struct IncomeSection {
  std::string_view title;
  std::span<const IncomeLine> lines;
  std::string_view total;
};

// Index 0 is the exempt table and 1 the exclusive one; income_lines, income_title and
// section_of_detail all take these same indices.
const IncomeSection kIncomeSections[] = {
    {"RENDIMENTOS ISENTOS E NAO-TRIBUTAVEIS", kExemptLines, "I13_44"},
    {"RENDIMENTOS SUJEITOS A TRIBUTACAO EXCLUSIVA /DEFINITIVA", kExclusiveLines, "I13_45"},
};

// How the sources of a line are listed.
enum class Listing {
  Sources,           // CPF, CNPJ and name of the source, amount
  SourcesDescribed,  // the same and a line with the item's own description
  Beneficiaries,     // the beneficiary's CPF and the amount (no source to name)
};

// The sources behind a line (detail number k = 1..21): the income items' field that holds
// the line's amount.
struct DetailList {
  // The money field of each income item that holds this list's amount; it is summed and listed
  // over d_.income.
  std::string_view field;
  Listing listing;
};

// Entry k-1 serves detail number k, so the order must match the detail numbers in both line
// tables; the array's size also bounds the k that detail_sources accepts.
const DetailList kDetailLists[] = {
    {"I1_29", Listing::Sources},           // 1
    {"I1_30", Listing::Sources},           // 2
    {"I1_15", Listing::Sources},           // 3
    {"I1_17", Listing::Sources},           // 4
    {"I1_18", Listing::Sources},           // 5
    {"I1_37", Listing::Sources},           // 6
    {"I1_16", Listing::Sources},           // 7
    {"I1_23", Listing::Sources},           // 8
    {"I1_31", Listing::Sources},           // 9
    {"I1_13", Listing::Sources},           // 10
    {"I1_14", Listing::Sources},           // 11
    {"I1_24", Listing::Sources},           // 12
    {"I1_25", Listing::Sources},           // 13
    {"I1_26", Listing::Beneficiaries},     // 14
    {"I1_27", Listing::Beneficiaries},     // 15
    {"I1_28", Listing::Beneficiaries},     // 16
    {"I1_9", Listing::SourcesDescribed},   // 17
    {"I1_38", Listing::Sources},           // 18
    {"I1_32", Listing::Sources},           // 19
    {"I1_33", Listing::Sources},           // 20
    {"I1_34", Listing::SourcesDescribed},  // 21
};

// Column header for the Sources and SourcesDescribed listings.
constexpr std::string_view kSourcesColumns =
    "  CPF           CNPJ               Fonte Pagadora                    VALOR";
// Column header for Beneficiaries listings, which print only a CPF and a value.
constexpr std::string_view kBeneficiariesColumns =
    "                                  CPF                               VALOR";
constexpr std::string_view kInReais = "(Valores em Reais)";
// Picture for shown(): eleven digits set out as 999.999.999-99.
constexpr std::string_view kCpf = "@R 999.999.999-99";

// The section whose table has the line of detail k.
int section_of_detail(int k) {
  // Only the exclusive table is searched; any detail it lacks, even one used by neither table,
  // maps to section 0.
  for (const IncomeLine& line : kExclusiveLines)
    if (line.detail == k) return 1;
  return 0;
}

// Chooses the header matching how detail_sources lays out each row of the list.
std::string_view columns_of(const DetailList& list) {
  return list.listing == Listing::Beneficiaries ? kBeneficiariesColumns : kSourcesColumns;
}

// The line tax paid outside the adjustment (mode 1), between dividers.
const PageTemplate kTaxPaid{
    {"Imposto Complementar:                  Imposto Pago no Exterior:"},
    {{0, 24, "I13_31", kAmount}, {0, 65, "I13_32", kAmount}},
};

constexpr std::string_view kPaymentsTitle = "PAGAMENTOS E DOACOES EFETUADOS ";

// Inclusive at both ends: in_range(99, 1, 99) is true.
bool in_range(int value, int first, int last) { return value >= first && value <= last; }

// Zero-pads to two digits: 7 gives "07", 12 stays "12".
std::string two_digits(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

}  // namespace

void DeclarationPrintout::PAGINA2() {
  const int pages = choice_.pages;
  // Page choice 7 with CSOPAG 'S' prints only the payments whose codes lie from NDESINI to NDESFIM
  // and closes the page; none of the income tables is printed.
  if (pages == 7 && choice_.CSOPAG == 'S') {
    REL_PAGAMENTO(choice_.NDESINI, choice_.NDESFIM);
    out_.end_page();
    return;
  }
  if (pages == 6) return;  // page 17 serves it
  if (pages == 7) {
    out_.end_page();
    header();
  } else if (out_.QLIN() == 0) {
    header();
  } else if (out_.QLIN() >= 50) {
    out_.blank();
  }

  // The exempt table first, then the exclusive one, each listing its sources under its lines.
  income_lines(0);
  income_lines(1);

  // Each PULA_PAG asks for room before the block that follows it; details 22 and 23 belong to
  // neither income table and are printed on their own here.
  PULA_PAG(7);
  TRIBUPJ(22);
  PULA_PAG(8);
  TRIBUPJ(23);
  PULA_PAG(5);

  // Only mode 1 prints the tax-paid block: its heading in normal type, the two amounts between
  // compressed dividers.
  if (choice_.mode == 1) {
    out_.normal();
    out_.line(LIN_DIV1);
    out_.line({{0, "IMPOSTO PAGO"}, {61, std::string(kInReais)}});
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.block(kTaxPaid, v_);
    out_.line(LIN_DIV2);
  }

  // Payments of every code from 1 to 99.
  REL_PAGAMENTO(1, 99);
  out_.normal();
  out_.line(LIN_DIV1);
  // Only page choices above 4 close the page here; the others leave the rest of the sheet to
  // whatever prints next.
  if (pages > 4) out_.end_page();
}

// Also reprinted by income_lines and detail_sources after a page break, so a continued table keeps
// its heading.
void DeclarationPrintout::income_title(int section) {
  out_.normal();
  out_.line({{0, std::string(kIncomeSections[section].title)}, {61, std::string(kInReais)}});
  out_.line(LIN_DIV1);
}

void DeclarationPrintout::income_lines(int section) {
  const IncomeSection& s = kIncomeSections[section];
  PULA_PAG(5);
  income_title(section);
  for (const IncomeLine& line : s.lines) {
    out_.line({{0, std::string(line.text)}, {64, amount(m(line.value))}});
    // A line's sources are listed right under it, before room is checked for the next line.
    if (line.detail != 0) TRIBUPJ(line.detail);
    // When PULA_PAG reports true, the section heading is printed again before the next line.
    if (PULA_PAG(4)) income_title(section);
  }
  // The total is the section's own memory field, not a sum of the printed values.
  out_.line({{0, "TOTAL"}, {64, amount(m(s.total))}});
}

void DeclarationPrintout::detail_sources(int k) {
  // Any k outside 1..21, such as 0 or the 22 and 23 that PAGINA2 passes, prints nothing.
  if (k < 1 || k > static_cast<int>(std::size(kDetailLists))) return;
  const DetailList& list = kDetailLists[k - 1];
  const int section = section_of_detail(k);
  const core::Money marker = core::Money::from_units(1);  // 0.01 only marks a source kept from last year
  bool columns = false;
  // The holder's items ("J") come before the dependants' ("D"); a kind whose field sums to zero is
  // skipped whole.
  for (const char* type : {"J", "D"}) {
    core::Money sum;
    for (const tax::Record& item : d_.income)
      if (item.text("I1_1") == type) sum += item.money(list.field);
    if (sum.is_zero()) continue;
    for (const tax::Record& item : d_.income) {
      const core::Money value = item.money(list.field);
      // Only positive amounts are listed, and the column header prints once, before the first
      // listed row, so a list with no positive amount prints no header.
      if (item.text("I1_1") != type || value <= core::Money()) continue;
      if (!columns) {
        out_.line(columns_of(list));
        columns = true;
      }
      // "J" items show the declarant's own CPF from memory; "D" items show the dependant's CPF
      // kept on the item.
      const std::string cpf = shown(std::string(type) == "J" ? v_.text("CPF") : item.text("I1_8"), kCpf);
      // A value of exactly 0.01 prints blank: the source's CPF, CNPJ and name still show, without
      // an amount.
      const std::string shown_value = value > marker ? amount(value) : "";
      if (list.listing == Listing::Beneficiaries) {
        out_.line({{37, cpf}, {65, shown_value}});
      } else {
        out_.line({{0, cpf}, {16, item.text("I1_3")}, {35, item.text("I1_2").substr(0, 30)}, {65, shown_value}});
        if (list.listing == Listing::SourcesDescribed) out_.line({{0, " Descricao:"}, {12, item.text("I1_35")}});
      }
      // After a break both the section heading and the column header are repeated, so the list
      // reads on under them.
      if (PULA_PAG(3)) {
        income_title(section);
        out_.line(columns_of(list));
      }
    }
  }
}

void DeclarationPrintout::suspended_income() {
  constexpr std::string_view kColumns =
      "NOME DA FONTE PAGADORA        CNPJ/CPF            REND.SUSPENSO   DEPOSITO JUD.";
  // Two passes, the holder's "J" items then the dependants' "D" items, each under its own heading.
  for (const bool dependants : {false, true}) {
    const char* type = dependants ? "D" : "J";
    auto title = [&] {
      out_.normal();
      out_.line(LIN_DIV1);
      out_.line("RENDIMENTOS TRIBUTAVEIS RECEBIDOS DE PESSOAS JURIDICAS");
      out_.line(std::string(dependants ? "PELOS DEPENDENTES " : "PELO TITULAR ") + "COM EXIGIBILIDADE SUSPENSA");
      out_.line(LIN_DIV1);
    };
    title();
    core::Money suspended, deposits;
    // Both totals are summed first, so a kind with nothing to show prints "Sem informacoes"
    // without a column header.
    for (const tax::Record& item : d_.income) {
      if (item.text("I1_1") != type) continue;
      suspended += item.money("I1_19");
      deposits += item.money("I1_20");
    }
    if (suspended.is_zero() && deposits.is_zero()) {
      out_.line("Sem informacoes");
    } else {
      out_.line(kColumns);
      for (const tax::Record& item : d_.income) {
        // An item with both amounts zero is skipped, though it is of the kind being printed.
        if (item.text("I1_1") != type || (item.money("I1_19").is_zero() && item.money("I1_20").is_zero())) continue;
        out_.line({{0, item.text("I1_2").substr(0, 29)},
                   {31, item.text("I1_3")},
                   {50, amount(item.money("I1_19"))},
                   {65, amount(item.money("I1_20"))}});
        if (PULA_PAG(7)) {
          title();
          out_.line(kColumns);
        }
      }
      // The totals are the sums gathered before the rows, so they also include no skipped amounts.
      out_.line({{0, "TOTAIS"}, {50, amount(suspended)}, {65, amount(deposits)}});
    }
    PULA_PAG(5);
  }
}

void DeclarationPrintout::accumulated_income() {
  constexpr std::string_view kColumns =
      "       NOME DA FONTE PAGADORA               CNPJ/CPF               RENDIMENTO     CONTR.PREVID.    "
      "IMPOSTO NA FONTE        PENSAO";
  // Parallel arrays in the header's order: the n-th field prints at the n-th column and sums[n]
  // totals it.
  static constexpr const char* kAmounts[] = {"I1_4", "I1_6", "I1_5", "I1_12"};
  static constexpr int kColumnsAt[] = {64, 81, 102, 117};
  for (const bool dependants : {false, true}) {
    auto title = [&] {
      out_.normal();
      out_.line(LIN_DIV1);
      out_.line(std::string("RENDIMENTOS TRIBUTAVEIS RECEBIDOS DE P.JURIDICAS ACUMULADAMENTE DO") +
                (dependants ? "S DEPENDENTES " : " TITULAR "));
      out_.line(LIN_DIV1);
    };
    // A holder's item is marked "S"; anything else is a dependant's.
    auto listed = [&](const tax::Record& item) {
      // Each "A" item is listed in exactly one of the two passes: "S" on the first, any other mark
      // on the second.
      return item.text("I1_1") == "A" && (item.text("I1_11") == "S") != dependants;
    };
    title();
    core::Money sums[4];
    for (const tax::Record& item : d_.income)
      if (listed(item))
        for (int n = 0; n < 4; ++n) sums[n] += item.money(kAmounts[n]);
    // A kind is reported as empty when its income total is zero, whatever the other three sums
    // hold.
    if (sums[0].is_zero()) {
      out_.line("Sem informacoes");
      PULA_PAG(5);
      continue;
    }
    out_.compressed();
    out_.line(kColumns);
    for (const tax::Record& item : d_.income) {
      if (!listed(item)) continue;
      std::vector<Piece> row{{1, item.text("I1_2").substr(0, 40)}, {42, item.text("I1_3")}};
      for (int n = 0; n < 4; ++n) row.push_back({kColumnsAt[n], amount(item.money(kAmounts[n]))});
      out_.line(row);
      if (dependants) out_.line({{1, "CPF do dependente:"}, {20, shown(item.text("I1_8"), kCpf)}});
      // TIPOCR "S" prints "Ajuste"; any other value prints "Exclusiva" and adds the RRA tax due,
      // read from I1_20.
      const bool adjustment = item.text("TIPOCR") == "S";
      const std::string month = core::trim(item.text("I1_36"));
      std::vector<Piece> terms{{1, "Tributado"},
                               {11, adjustment ? "Ajuste" : "Exclusiva"},
                               {22, "Recebimento"},
                               {34, month.empty() ? "" : two_digits(std::atoi(month.c_str())) + "/2015"},
                               {44, "Nro. Meses"},
                               {55, shown(item.number("I1_21"), "@Z 999.9")}};
      if (!adjustment) {
        terms.push_back({64, "Imposto devido RRA"});
        terms.push_back({83, amount(item.money("I1_20"))});
      }
      out_.line(terms);
      // After a break the heading, compressed type and column header are restored before the next
      // item.
      if (PULA_PAG(7)) {
        title();
        out_.compressed();
        out_.line(kColumns);
      }
    }
    // The totals line is followed by a return to normal type, so the next heading prints as the
    // others do.
    out_.line(LIN_DIV2);
    std::vector<Piece> totals{{0, "TOTAIS"}};
    for (int n = 0; n < 4; ++n) totals.push_back({kColumnsAt[n], amount(sums[n])});
    out_.line(totals);
    out_.normal();
    out_.line(LIN_DIV1);
    PULA_PAG(5);
  }
}

void DeclarationPrintout::REL_PAGAMENTO(int first, int last) {
  std::vector<const tax::Record*> rows;
  for (const tax::Record& r : d_.payments)
    if (in_range(r.integer("I6_3"), first, last)) rows.push_back(&r);
  const bool range_only = choice_.CSOPAG == 'S';
  // With no payment in range nothing prints, unless CSOPAG is 'S': then a sheet of its own says
  // there is no information.
  if (rows.empty() && !range_only) return;
  // The payments start a sheet of their own, with its header.
  out_.end_page();
  header();
  if (rows.empty()) {
    out_.line(kPaymentsTitle);
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.line("Sem informacoes");
    return;
  }
  reopen_payments_table();
  for (const tax::Record* r : rows) {
    const std::string person = person_named(r->integer("I6_6"));
    // A payment with a dependant's name needs two lines, so two are asked for; CABEC_PAG(6) is
    // called when they do not fit.
    if (out_.lacks_room(person.empty() ? 1 : 2)) CABEC_PAG(6);
    // Code at column 0, beneficiary at 8, CPF or CNPJ at 65, amount paid at 88, non-deductible
    // part at 117.
    out_.line({{0, two_digits(r->integer("I6_3"))},
               {8, r->text("I6_1")},
               {65, r->text("I6_2")},
               {88, amount(r->money("I6_4"))},
               {117, amount(r->money("I6_5"))}});
    if (!person.empty()) out_.line({{8, "Nome do dependente/alimentando:"}, {40, person}});
  }
}

std::string DeclarationPrintout::person_named(int number) const {
  // A copy, so the fallback below can fill it without changing dependant_names_.
  std::vector<std::string> names = dependant_names_;
  if (names.empty())  // page 1 did not run: the same list, from the rows
    for (const tax::Record& p : d_.dependants)
      if (p.integer("CODIDEPEN") != 100) names.push_back(core::trim(p.text("NOMEDEPEN")));
  // Numbers count from 1; 0 or one past the list gives an empty name, which REL_PAGAMENTO takes as
  // no dependant line.
  if (number < 1 || number > static_cast<int>(names.size())) return "";
  return names[static_cast<std::size_t>(number - 1)];
}

// Title, compressed type and column header of the payments table, printed as one block at the top
// of each of its sheets.
void DeclarationPrintout::reopen_payments_table() {
  out_.line(kPaymentsTitle);
  out_.compressed();
  out_.line(
      "CODIGO       NOME DO BENEFICIARIO                                 CPF ou CNPJ             VALOR PAGO          "
      "PARC. NAO DEDUTIVEL");
  out_.line(LIN_DIV2);
}

}  // namespace vormel::print
