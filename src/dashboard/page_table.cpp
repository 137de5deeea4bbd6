/*
 * Builds the HTML pieces of the season page's tables by appending them to a string the caller
 * owns. Each function writes only its own element. `open_table` leaves the `tbody` open for the
 * caller's rows. `number_cell` adds the `data-figure`/`data-value` pair only when it is given a
 * figure name. `cell` and `note` insert their HTML exactly as passed, so the caller escapes it,
 * while `cpf_cell` and the figure name are run through `html_utf8` here.
 */
#include "dashboard/page_table.h"

#include "dashboard/figure_text.h"
#include "dashboard/html_text.h"
#include "dashboard/season_summary.h"

namespace vormel::dashboard {

void headings(std::string& out, std::initializer_list<Column> columns) {
  for (const auto& c : columns) {
    // Numeric columns get the "num" class, which the page's style right-aligns and keeps
    // unwrapped.
    out += c.number ? "<th scope=\"col\" class=\"num\">" : "<th scope=\"col\">";
    out += c.heading;
    out += "</th>";
  }
}

void open_table(std::string& out, std::string_view caption, std::initializer_list<Column> columns) {
  out += "<table><caption>";
  out += caption;
  out += "</caption><thead><tr>";
  headings(out, columns);
  out += "</tr></thead><tbody>\n";
}

void open_row(std::string& out, std::size_t position, std::size_t printed) {
  // Rows at index `printed` or later get the "extra" class, which the print style hides; with
  // printed 10, positions 0–9 print and 10 onward show only on screen.
  out += position >= printed ? "<tr class=\"extra\">" : "<tr>";
}

void cell(std::string& out, std::string_view html) {
  out += "<td>";
  out += html;
  out += "</td>";
}

void cpf_cell(std::string& out, const std::string& cpf) {
  out += "<td class=\"cpf\">";
  out += html_utf8(cpf_text(cpf));
  out += "</td>";
}

void number_cell(std::string& out, std::string_view text, std::string_view figure, std::string_view value) {
  out += "<td class=\"num\"";
  // With no figure name the cell is plain; `value` is written unescaped because the callers pass
  // only machine numbers.
  if (!figure.empty()) {
    out += " data-figure=\"";
    out += html_utf8(figure);  // a CPF read from a damaged table may hold anything
    out += "\" data-value=\"";
    out += value;
    out += "\"";
  }
  out += ">";
  out += text;
  out += "</td>";
}

void count_cell(std::string& out, long count, std::string_view figure) {
  number_cell(out, count_text(count), figure, std::to_string(count));
}

void amount_cell(std::string& out, core::Money amount, std::string_view figure) {
  number_cell(out, amount_text(amount), figure, amount.to_string());
}

void time_cell(std::string& out, long seconds, std::string_view figure) {
  number_cell(out, hours_text(seconds), figure, std::to_string(seconds));
}

void fee_per_hour_cell(std::string& out, core::Money fee, long seconds) {
  auto per_hour = fee_per_hour(fee, seconds);
  // When `fee_per_hour` gives no value the cell shows a dash and carries no figure.
  number_cell(out, per_hour ? amount_text(*per_hour) : "—");
}

void note(std::string& out, std::string_view html, std::string_view extra_class) {
  out += "<p class=\"nota";
  if (!extra_class.empty()) {
    out += ' ';
    out += extra_class;
  }
  out += "\">";
  out += html;
  out += "</p>\n";
}

void cut_note(std::string& out, std::size_t listed, std::size_t all, std::string_view what) {
  // Nothing is written when every row was listed; listed 300 of 512 gives "Mostrados 300 de 512
  // …".
  if (listed < all)
    note(out, "Mostrados " + count_text(static_cast<long>(listed)) + " de " + count_text(static_cast<long>(all)) +
                  " " + std::string(what) + "; os demais foram omitidos.");
}

}  // namespace vormel::dashboard
