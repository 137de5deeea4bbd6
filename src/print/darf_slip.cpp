#include "print/darf_slip.h"

#include <algorithm>

#include "bookkeeping/due_dates.h"
#include "core/text.h"

namespace vormel::print {

namespace {

constexpr std::string_view kDate = "@D";
constexpr std::string_view kSlipAmount = "@E 999,999,999.99";  // 0,00 prints: the boxes are never left empty
constexpr std::string_view kCpf = "@R 999.999.999-99";
constexpr std::string_view kPhone = "@R 99999-9999";

// The loose sheet: the whole form in 78 columns. The left part holds the titles, the name,
// the text lines and the notices (columns 1-35); the boxes 02 to 10 are on the right, their
// values from column 60 to 76.
const PageTemplate kLooseSheet{
    {
        "+-----------------------------------+----------------------+-----------------+",  // 0
        "|    MINISTERIO DA FAZENDA          |02-Periodo de apuracao|                 |",  // 1  period
        "|    Secretaria da Receita Federal  +----------------------+-----------------+",  // 2
        "|Doc. Arrecada. de Receitas Federais|03-Numero do CPF/CGC  |                 |",  // 3  CPF
        "|           D  A  R  F              +----------------------+-----------------+",  // 4
        "|                                   |04-Codigo da receita  |                 |",  // 5  code
        "+-----------------------------------+----------------------+-----------------+",  // 6
        "|01-Nome / Telefone                 |05-Nro de referencia  |                 |",  // 7  reference
        "|                                   +----------------------+-----------------+",  // 8  name
        "|                                   |06-Data de Vencimento |                 |",  // 9  phone, due
        "+-----------------------------------+----------------------+-----------------+",  // 10
        "|                                   |07-Valor do principal |                 |",  // 11 line 5
        "|                                   +----------------------+-----------------+",  // 12
        "+-----------------------------------+08-Valor da Multa     |                 |",  // 13
        "|                                   +----------------------+-----------------+",  // 14 line 1
        "|                                   |09-Valor dos juros    |                 |",  // 15 line 2
        "|                                   +----------------------+-----------------+",  // 16 line 3
        "|                                   |10-Valor Total        |                 |",  // 17 line 4
        "+-----------------------------------+----------------------+-----------------+",  // 18
        "|Valido p/ pagamento ate            |11-Autenticacao bancaria                |",  // 19
        "|                                   |                                        |",  // 20 interest
        "|                                   |                                        |",  // 21 under 10
        "|                                   |                                        |",  // 22
        "|                                   |                                        |",  // 23
        "|Modelo Aprovado pela IN/SRF 81/96  |                                        |",  // 24
        "+-----------------------------------+----------------------------------------+",  // 25
    },
    {
        {1, 67, "DF_PERIODO", kDate},
        {3, 61, "CPF", kCpf},
        {5, 66, "DF_CODIG", ""},
        {7, 60, "DF_REFER", ""},
        {8, 1, "NOMECONTR", ""},
        {9, 1, "TELEFO", kPhone},
        {9, 65, "DF_VCTO", kDate},
        {11, 1, "DF_OUTR5", ""},
        {11, 63, "IMPO_REAL", kSlipAmount},
        {13, 63, "VAL_MULTA", kSlipAmount},
        {14, 1, "DF_OUTR1", ""},
        {15, 1, "DF_OUTR2", ""},
        {15, 63, "VAL_JURO", kSlipAmount},
        {16, 1, "DF_OUTR3", ""},
        {17, 1, "DF_OUTR4", ""},
        {17, 63, "VAL_TOTAL", kSlipAmount},
        {19, 25, "VALIDO", kDate},
        {20, 1, "SEM_JUROS", ""},
        {21, 1, "INFERIOR1", ""},
        {22, 1, "INFERIOR2", ""},
    },
};

// The printed forms are as tall as the loose sheet and have their boxes on the same lines;
// only the values print. The two forms differ by a column in the period and the due date.
std::vector<Slot> form_slots(int period_column, int due_column) {
  return {
      {1, period_column, "DF_PERIODO", kDate},
      {3, 61, "CPF", kCpf},
      {5, 66, "DF_CODIG", ""},
      {8, 1, "NOMECONTR", ""},
      {9, 1, "TELEFO", kPhone},
      {9, due_column, "DF_VCTO", kDate},
      {11, 1, "DF_OUTR5", ""},
      {11, 63, "IMPO_REAL", kSlipAmount},
      {13, 63, "VAL_MULTA", kSlipAmount},
      {15, 0, "INFERIOR1", ""},
      {15, 63, "VAL_JURO", kSlipAmount},
      {16, 0, "INFERIOR2", ""},
      {17, 63, "VAL_TOTAL", kSlipAmount},
  };
}

const PageTemplate kContinuousForm{std::vector<std::string_view>(kLooseSheet.lines.size()), form_slots(66, 65)};
const PageTemplate kPrePrintedForm{std::vector<std::string_view>(kLooseSheet.lines.size()), form_slots(67, 66)};

// The under-10.00 notice: on the loose sheet inside the left part of the form, each line
// the box's 35 characters (the frame's bar stays where the other lines have it).
constexpr std::string_view kLooseBelowMinimum1 = "VALOR INFERIOR R$ 10,00 - NAO PAGAR";
constexpr std::string_view kLooseBelowMinimum2 = "SOME C/OUTROS DARFS DO MESMO CODIGO";
constexpr std::string_view kInterestToCome = "NOS JUROS POR A CORRECAO DA SELIC  ";

std::string left_part(std::string_view text) { return core::rtrim(text.substr(0, std::min<std::size_t>(text.size(), 35))); }

}  // namespace

const PageTemplate& darf_template(DarfForm form) {
  switch (form) {
    case DarfForm::Continuous: return kContinuousForm;
    case DarfForm::PrePrinted: return kPrePrintedForm;
    case DarfForm::LooseSheet: break;
  }
  return kLooseSheet;
}

bool interest_withheld(const DarfSlip& slip) {
  return !slip.interest_known || (slip.quota > 1 && slip.figures.DF_VCTO > slip.DF_PGTO && !slip.CDARFUTU);
}

core::Date valid_until(const DarfSlip& slip) {
  const core::Date due = slip.figures.DF_VCTO;
  // Late, the fine grows by the day: the figures hold on the day they were reckoned for.
  if (slip.DF_PGTO > due) return slip.DF_PGTO;
  // A later quota bears the interest of every month from May, even on time: its figures
  // hold to the end of the month they were reckoned for. (Without its interest printed,
  // the office fills it in for the day it pays.)
  if (slip.quota > 1 && !interest_withheld(slip) && !slip.DF_PGTO.is_empty()) {
    const int year = slip.DF_PGTO.year(), month = slip.DF_PGTO.month();
    const core::Date month_end = *core::Date::from_ymd(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
    return std::min(due, bookkeeping::working_day_on_or_before(month_end));
  }
  return due;
}

core::Record darf_values(const DarfSlip& slip, DarfForm form) {
  const bookkeeping::DarfFigures& f = slip.figures;
  core::Record v;
  v.set("DF_PERIODO", slip.DF_PERIODO);
  v.set_text("CPF", slip.CPF);
  v.set_text("DF_CODIG", slip.DF_CODIG);
  v.set_text("DF_REFER", left_part(slip.DF_REFER));  // the box holds 17 characters
  v.set_text("NOMECONTR", left_part(slip.NOMECONTR));
  if (!core::trim(slip.TELEFO).empty()) v.set_text("TELEFO", slip.TELEFO);
  v.set("DF_VCTO", f.DF_VCTO);
  for (int n = 0; n < 5; ++n) v.set_text("DF_OUTR" + std::to_string(n + 1), left_part(slip.DF_OUTR[n]));
  v.set_money("IMPO_REAL", f.IMPO_REAL);
  v.set_money("VAL_MULTA", f.VAL_MULTA);
  if (interest_withheld(slip)) {
    v.set_text("SEM_JUROS", std::string(kInterestToCome));
  } else {
    v.set_money("VAL_JURO", f.VAL_JURO);
    v.set_money("VAL_TOTAL", f.VAL_TOTAL);
  }
  v.set("VALIDO", valid_until(slip));
  if (slip.interest_known && bookkeeping::below_minimum(f)) {
    const bool loose = form == DarfForm::LooseSheet;
    v.set_text("INFERIOR1", std::string(loose ? kLooseBelowMinimum1 : bookkeeping::kBelowMinimumNotice));
    v.set_text("INFERIOR2", std::string(loose ? kLooseBelowMinimum2 : bookkeeping::kBelowMinimumNotice2));
  }
  return v;
}

int darf_copies(const DarfPrinting& printing) {
  const int asked = std::max(printing.NRO_VIAS, 1);
  return printing.form == DarfForm::Continuous ? asked : std::max(asked, 2);
}

bool gets_darf_in_batch(std::string_view DEBITAUT) { return DEBITAUT != "S"; }

bool DarfPrinter::print(const DarfSlip& slip) {
  if (slip.figures.IMPO_REAL <= core::Money{}) return false;
  const core::Record values = darf_values(slip, printing_.form);
  for (int copy = darf_copies(printing_); copy > 0; --copy) IMPRDARF(values);
  return true;
}

void DarfPrinter::IMPRDARF(const core::Record& values) {
  const bool new_sheet = out_.QLIN() == 0;
  if (new_sheet) {
    out_.page_setup();
    out_.normal();  // the form is 78 columns of normal print, whatever the batch printed before
  }
  if (printing_.form == DarfForm::PrePrinted) {
    if (new_sheet) out_.blank(printing_.NDESLOC + kPrePrintedTop);
    AJUS_FIN();
  }
  out_.block(darf_template(printing_.form), values);
  // Continuous forms follow one another: each form is exactly as long as the template.
  if (printing_.form == DarfForm::Continuous) {
    if (printing_.sheet_per_form) out_.end_page();
    return;
  }
  if (out_.QLIN() > kDarfSheetFull) {
    out_.end_page();
  } else {
    out_.blank();
  }
}

// Stops the printer where the next form starts, so the operator can align the paper.
void DarfPrinter::AJUS_FIN() {
  if (!printing_.FEZ_TES || !printing_.ask_pause) return;
  out_.channel().write_at(out_.QLIN(), 0, " ");  // pushes the line out to the printer
  printing_.FEZ_TES = printing_.ask_pause();
}

}  // namespace vormel::print
