// Pieces of the season's page's tables, appended to the page as it is written: headings,
// rows, cells of text, counts, amounts and times, and the notes under a table. Numbers
// sit in right-aligned cells ("num"); a cell a test reads carries `data-figure` with the
// figure in machine form in `data-value`.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/fixed.h"

namespace vormel::dashboard {

struct Column {
  std::string_view heading;  // UTF-8, fixed
  bool number = false;
};

void headings(std::string& out, std::initializer_list<Column> columns);
// Opens a table with its caption and headings; the caller closes it.
void open_table(std::string& out, std::string_view caption, std::initializer_list<Column> columns);
// A row of a long list: the ones from `printed` on are left off paper.
void open_row(std::string& out, std::size_t position, std::size_t printed);

void cell(std::string& out, std::string_view html);
void cpf_cell(std::string& out, const std::string& cpf);
void number_cell(std::string& out, std::string_view text, std::string_view figure = {}, std::string_view value = {});
void count_cell(std::string& out, long count, std::string_view figure = {});
void amount_cell(std::string& out, core::Money amount, std::string_view figure = {});
void time_cell(std::string& out, long seconds, std::string_view figure = {});
// The fee per hour, or a dash when no time was spent.
void fee_per_hour_cell(std::string& out, core::Money fee, long seconds);

void note(std::string& out, std::string_view html, std::string_view extra_class = {});
// Said under a list whose rows were cut.
void cut_note(std::string& out, std::size_t listed, std::size_t all, std::string_view what);

}  // namespace vormel::dashboard
