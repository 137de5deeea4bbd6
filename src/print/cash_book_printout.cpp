/*
 * Prints a client's cash book. `LIVRO_CAIXA` checks that the book applies, takes the dated entries
 * from `entries_of`, keeps the chosen months and sums the earlier ones into a brought-forward
 * balance. `LIVRO_CX` then prints the kept entries page by page. The printing methods share the
 * page number, the current month, the running balance and the month's totals, which `entry_line`
 * feeds and `SALDOS` prints and clears. When the whole year is printed, the opening and closing
 * terms follow the book.
 */
#include "print/cash_book_printout.h"

#include <algorithm>

#include "core/picture.h"
#include "core/record.h"
#include "core/text.h"
#include "print/batch_dividers.h"
#include "print/rural_activity.h"
#include "print/rural_annex_printout.h"
#include "tax/rural.h"

namespace vormel::print {

namespace {

constexpr std::string_view kBookAmount = "@Ez 99,999,999.99";
// Receipts print at column 51 and expenses at 65, so the column shows an amount's kind without a
// sign.
constexpr int kReceipts = 51, kExpenses = 65;
constexpr int kLastBookLine = 49;  // past it the page is closed
constexpr int kCrossedTo = 50;     // the crossing out of a page ends on this row

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }
std::string three(int n) { return core::pad_left(std::to_string(n), 3, '0'); }

// "dd/mm/yy": the book's dates carry two digits of the year.
std::string short_date(const core::Date& d) {
  const std::string full = core::DTOC(d);
  // Keeps the first six characters and the two at positions 8 and 9, so a ten-character
  // "05/03/2015" becomes "05/03/15".
  return full.substr(0, 6) + full.substr(8, 2);
}

// A receipt at the receipts' column, an expense (or a negative figure) at the expenses'.
Piece at_its_side(core::Money m) {
  // Zero counts as a receipt, and a figure of -150.00 prints as 150.00 under Despesas.
  return m < core::Money() ? Piece{kExpenses, amount(-m, kBookAmount)} : Piece{kReceipts, amount(m, kBookAmount)};
}

// The terms of the book as they print, rows 0 to 20 (the identification block follows on
// row 21): the page number, the sentence with the number of sheets and the activity go
// into their slots.
const PageTemplate kOpeningTerm{
    {"",
     "                   LIVRO CAIXA (Lei Numero 9.250/95 , art. 18)         Pag.",
     "                   __________________________________________",
     "",
     "",
     "                       T E R M O   D E   A B E R T U R A",
     "                       _________________________________",
     "", "", "", "", "", "", "", "",
     "",
     " servira para o lancamento das receitas e despesas",
     " no ano calendario 2015, de que trata o artigo 18 da Lei numero 9.250/95,",
     " do contribuinte abaixo identificado:",
     "",
     ""},
    {{1, 76, "PAGINA", ""}, {15, 5, "FOLHAS", ""}, {16, 51, "ATIVIDADE", ""}}};

// Same frame as the opening term with the two sentences swapped; the activity slot follows the
// "serviu" sentence, which is one character shorter than "servira", hence row 17 column 50.
const PageTemplate kClosingTerm{
    {"",
     "                   LIVRO CAIXA (Lei Numero 9.250/95 , art. 18)         Pag.",
     "                   __________________________________________",
     "",
     "",
     "                   T E R M O   D E   E N C E R R A M E N T O",
     "                   _________________________________________",
     "", "", "", "", "", "", "", "",
     "",
     " no ano calendario 2015, de que trata o artigo 18 da Lei numero 9.250/95,",
     " serviu para o lancamento das receitas e despesas",
     " do contribuinte abaixo identificado:",
     "",
     ""},
    {{1, 76, "PAGINA", ""}, {15, 5, "FOLHAS", ""}, {17, 50, "ATIVIDADE", ""}}};

}  // namespace

CashBookPrintout::CashBookPrintout(PageWriter& out, const tax::DeclarationData& declaration, CashBookChoice choice,
                                   bool nao_dos, std::string rural_location)
    : out_(out), d_(declaration), choice_(choice), rural_location_(std::move(rural_location)),
      LIN_DIV1(batch_dividers(nao_dos).LIN_DIV1) {
  // Only one month (2) or a range (3) narrows the book; the last month is clamped to first..12, so
  // MES_INIC 5 with MES_FINAL 3 prints May alone.
  if (choice_.QUEMES == 2 || choice_.QUEMES == 3) {
    first_month_ = std::clamp(choice_.MES_INIC, 1, 12);
    last_month_ = choice_.QUEMES == 2 ? first_month_ : std::clamp(choice_.MES_FINAL, first_month_, 12);
  }
}

std::vector<CashBookPrintout::Entry> CashBookPrintout::entries_of(int kind) const {
  std::vector<Entry> entries;
  if (kind == 4) {
    std::vector<core::Record> properties;
    for (const core::Record& p : d_.rural_properties)
      if (of_location(p, rural_location_)) properties.push_back(p);
    for (const core::Record& e : d_.rural_entries)
      if (of_location(e, rural_location_))
        entries.push_back({e.date("DT_LC"), e.text("DESCR"), tax::entry_value(e, properties), e.text("TIPOCR") == "D"});
  } else {
    // The holder's book: the dependants' rows are theirs.
    for (const core::Record& item : d_.income) {
      const std::string type = item.text("I1_1");
      // Only F and L rows count, and not those marked "N" in I1_11; an L row is always an expense.
      if ((type != "F" && type != "L") || item.text("I1_11") == "N") continue;
      entries.push_back({item.date("DT_LC"), item.text("I1_2").substr(0, 40), item.money("I1_4"),
                         item.text("TIPOCR") == "D" || type == "L"});
    }
  }
  // An entry without a date belongs to no month of the book.
  std::erase_if(entries, [](const Entry& e) { return e.date.is_empty(); });
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date < b.date; });
  return entries;
}

void CashBookPrintout::LIVRO_CAIXA(int kind) {
  kind_ = kind == 4 ? 4 : 10;
  if (kind_ == 4) {
    const std::optional<RuralActivity> activity = rural_activity(d_, rural_location_);
    // Returns before `RES_LIVR` as well, so a missing or totals-only rural activity prints nothing
    // at all.
    if (!activity || activity->summary->logical("SO_TOTAL")) return;
  } else if (d_.vars.integer("CAL_AUTO") != 3) {
    return;
  }
  std::vector<Entry> book;
  core::Money brought_forward;
  for (const Entry& e : entries_of(kind_)) {
    const int m = e.date.month();
    // Entries after the last month are dropped; when every month is printed the first month is 1,
    // so nothing is brought forward.
    if (m >= first_month_ && m <= last_month_) book.push_back(e);
    // What the months before the first one printed leave: the book's own entries, so that
    // the balance carried is the one the book itself would have reached.
    if (choice_.CALC_SALD && m < first_month_) brought_forward += e.expense ? -e.value : e.value;
  }
  // A range without entries skips the book, yet a rural summary that was asked for still prints.
  if (!book.empty()) LIVRO_CX(book, brought_forward);
  if (kind_ == 4 && choice_.IMPR_RESU) RES_LIVR();
}

void CashBookPrintout::LIVRO_CX(const std::vector<Entry>& entries, core::Money brought_forward) {
  const bool every_month = choice_.QUEMES == 1;
  page_ = every_month ? 2 : 1;  // page 1 is the opening term
  // The book starts on the month of its first entry: a month without entries has no page.
  month_ = entries.front().date.month();
  balance_ = brought_forward;
  month_receipts_ = month_expenses_ = core::Money();
  out_.end_page();
  CABECLCX();
  // The "Saldo Anterior" line opens the book and, with a page per month, each month's page;
  // otherwise it prints once.
  bool balance_due = choice_.CALC_SALD;
  for (const Entry& e : entries) {
    // `SALDOS` runs before month_ moves on, so the totals are those of the month just ended; with
    // AVANCA_PAG the rest of the page is crossed out and the next month gets a new page, otherwise
    // the months follow one another on the page.
    if (e.date.month() != month_) {
      if (choice_.AVANCA_PAG) {
        SALDOS(1);
        out_.line(LIN_DIV1);
        month_ = e.date.month();
        new_page();
        balance_due = choice_.CALC_SALD;
      } else {
        SALDOS(2);
        month_ = e.date.month();
      }
    }
    // A full page closes with a divider and the same month goes on to the next page, without
    // repeating the opening balance.
    if (out_.QLIN() > kLastBookLine) {
      out_.line(LIN_DIV1);
      new_page();
    }
    if (balance_due) {
      balance_line();
      balance_due = false;
    }
    entry_line(e);
  }
  if (choice_.AVANCA_PAG) {
    SALDOS(1);
    out_.line(LIN_DIV1);
    out_.blank();
  } else {
    SALDOS(2);
  }
  // With book pages 2 to 4, page_ ends at 4, so the closing term is page 005 and both terms count
  // 5 sheets; the opening term takes sheet 1 even though it prints after the book.
  if (every_month) ENCERRAMENTO(page_ + 1);
  out_.end_page();
}

void CashBookPrintout::new_page() {
  out_.end_page();
  ++page_;
  CABECLCX();
}

void CashBookPrintout::CABECLCX() {
  out_.normal();
  out_.line(LIN_DIV1);
  const std::string name = d_.vars.text("NOMECONTR").substr(0, 38);
  // With a page per month the header names the month by its first three letters; otherwise it
  // shows only the page, since one page may hold several months.
  if (choice_.AVANCA_PAG)
    out_.line({{0, "Livro Caixa de"},
               {15, name},
               {55, "Ref. " + core::TRAZ_MES(month_).substr(0, 3) + "/2015 Pag. " + three(page_)}});
  else
    out_.line({{0, "Livro Caixa de"}, {15, name}, {70, " Pag. " + three(page_)}});
  out_.line(LIN_DIV1);
  out_.line(LIN_DIV1);
  out_.line({{1, "Data       Descricao                                 Receitas      Despesas"}});
  out_.line(LIN_DIV1);
}

void CashBookPrintout::balance_line() {
  out_.line(LIN_DIV1);
  out_.line({{0, "01/" + two(month_) + "/2015"}, {22, "Saldo Anterior"}, at_its_side(balance_)});
}

void CashBookPrintout::entry_line(const Entry& e) {
  if (e.expense) {
    balance_ -= e.value;
    month_expenses_ += e.value;
  } else {
    balance_ += e.value;
    month_receipts_ += e.value;
  }
  out_.line({{0, short_date(e.date)},
             {9, e.text},
             {e.expense ? kExpenses : kReceipts, amount(e.value, kBookAmount)}});
}

void CashBookPrintout::SALDOS(int kind) {
  // Kind 1 crosses out the rest of the page and leaves the closing divider to the caller; kind 2
  // adds its own divider so the next month follows on the same page.
  if (kind == 1) TRAC_SEP();
  out_.line(LIN_DIV1);
  out_.line({{22, "Totais do Mes"},
             {kReceipts, amount(month_receipts_, kBookAmount)},
             {kExpenses, amount(month_expenses_, kBookAmount)}});
  const core::Money result = month_receipts_ - month_expenses_;
  out_.line({{22, result < core::Money() ? "Deficit do Mes" : "Saldo do Mes"}, at_its_side(result)});
  out_.line({{22, balance_ < core::Money() ? "Deficit Acumulado" : "Saldo Acumulado"}, at_its_side(balance_)});
  if (kind == 2) out_.line(LIN_DIV1);
  month_receipts_ = month_expenses_ = core::Money();
}

// The rest of the page crossed out, so that nothing can be written into it: a slope from
// column 10 down to row 46, then a short upright stroke at column 48 to row 50.
void CashBookPrintout::TRAC_SEP() {
  // The slope's step is 45 divided by the rows left before row 50: from row 35 that is 15 rows and
  // a step of 3, so each stroke is four dashes, three columns right of the one above.
  const int lines_left = kCrossedTo - out_.QLIN();
  out_.line("--------");
  if (lines_left <= 0) return;
  const int step = 45 / lines_left;
  int column = 10;
  while (out_.QLIN() <= 46) {
    out_.line({{column, std::string(size_t(step) + 1, '-')}});
    column += step;
  }
  while (out_.QLIN() < kCrossedTo) out_.line({{48, "--"}});
}

void CashBookPrintout::ENCERRAMENTO(int pages) {
  term(true, pages);
  term(false, pages);
}

void CashBookPrintout::term(bool opening, int pages) {
  out_.end_page();
  out_.normal();
  core::Record values;
  // The opening term is always page 001 and the closing term the last page; the sheet count fills
  // both "contem n" and "1 a n".
  values.set_text("PAGINA", three(opening ? 1 : pages));
  const std::string n = std::to_string(pages);
  values.set_text("FOLHAS", "Este livro contem " + n + " folhas numeradas sequencialmente de 1 a " + n + " e");
  values.set_text("ATIVIDADE", kind_ == 10 ? "de trabalho nao assalariado," : "na atividade rural,");
  out_.block(opening ? kOpeningTerm : kClosingTerm, values);
  NOME_IDEN();
}

void CashBookPrintout::NOME_IDEN() {
  const core::Record& v = d_.vars;
  const std::string name = core::trim(v.text("NOMECONTR"));
  out_.line({{1, name + " CPF nro " + core::TRANSFORM(v.text("CPF"), "@R 999.999.999-99")}});
  std::string address;
  // Parts are joined by single blanks and empty ones are left out; the number part starts with a
  // comma, so it is always kept.
  for (const std::string& part : {core::trim(v.text("TIPOEND")), core::trim(v.text("ENDERECO")),
                                  "," + core::trim(v.text("NUMERO")), core::trim(v.text("COMPLEM")),
                                  core::trim(v.text("BAIRRO"))})
    if (!part.empty()) address += (address.empty() ? "" : " ") + part;
  out_.line({{1, address}});
  out_.line({{1, core::TRANSFORM(v.text("CEP"), "@r 99999-999") + " - " + core::trim(v.text("MUNICIPIO")) + " " +
                     v.text("UF")}});
  const std::string phone = core::TRANSFORM(v.text("TELEFO"), "@R #9999-9999");
  // With a fax number, phone and fax share a line and the e-mail gets its own; without one, the
  // e-mail follows the phone.
  if (!core::trim(v.text("NROFAX")).empty()) {
    out_.line({{1, "TEL:"}, {5, "(" + v.text("DDDTEL") + ")"}, {11, phone}, {21, "FAX:"},
               {25, "(" + v.text("DDDFAX") + ")"}, {31, v.text("NROFAX")}});
    out_.line({{1, "Email"}, {7, v.text("EMAIL")}});
  } else {
    out_.line({{1, "TEL:"}, {5, "(" + v.text("DDDTEL") + ")"}, {11, phone}, {25, "Email"}, {31, v.text("EMAIL")}});
  }
  // Twelve blank lines leave room for a signature above a 50-underscore line, with the client's
  // name beneath it.
  out_.blank(12);
  out_.line({{18, std::string(50, '_')}});
  out_.line({{18, name}});
}

// The rural activity's months after the book, on a sheet of their own.
void CashBookPrintout::RES_LIVR() {
  const std::optional<RuralActivity> activity = rural_activity(d_, rural_location_);
  if (!activity) return;
  out_.end_page();
  rural_header(out_, d_.vars, activity->brazil, LIN_DIV1);
  out_.blank(15 - out_.QLIN());
  IMPRECDEC(out_, activity->result, LIN_DIV1);
  out_.end_page();
}

}  // namespace vormel::print
