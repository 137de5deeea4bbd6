/*
 * Implements the Target row operations over the terminal's working copies, plus two helpers for
 * reading official files. Table n of a declaration is reached as work area n + 20, and its rows
 * are read as Records, erased, appended with the client's CPF, or rewritten in place. set_typed
 * converts file text by the field's declared type and throws ImportFault on a bad number or an
 * unknown field.
 */
#include "interchange/import_target.h"

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/catalogue.h"
#include "storage/error.h"

namespace vormel::interchange::importing {

using namespace core::literals;

std::vector<core::Record> Target::rows(int table) {
  std::vector<core::Record> out;
  storage::WorkArea& a = db_.area(table + 20);
  for (a.go_top(); !a.eof(); a.skip()) out.push_back(declaration::record_of(a));
  return out;
}

void Target::remove_rows(int table, const std::function<bool(const core::Record&)>& drop) {
  storage::WorkArea& a = db_.area(table + 20);
  // Record numbers are gathered first and erased afterwards, so erasing does not disturb the scan.
  std::vector<uint32_t> gone;
  for (a.go_top(); !a.eof(); a.skip())
    if (!drop || drop(declaration::record_of(a))) gone.push_back(a.recno());
  for (uint32_t recno : gone) {
    a.go_to(recno);
    a.erase();
  }
}

void Target::add_row(int table, const core::Record& values) {
  storage::WorkArea& a = db_.area(table + 20);
  // CPF always comes from the workspace owner and any CPF in values is ignored; a failed append
  // throws StorageError naming TMP_ plus the table.
  storage::WorkArea::FieldValues fields{{"CPF", cpf()}};
  for (const auto& [name, value] : values.values())
    if (name != "CPF") fields.emplace_back(name, value);
  if (!a.try_append(a.new_record(fields))) throw storage::StorageError("TMP_" + std::to_string(table));
}

void Target::update_rows(int table, const std::function<bool(core::Record&)>& change) {
  storage::WorkArea& a = db_.area(table + 20);
  std::vector<uint32_t> all;
  for (a.go_top(); !a.eof(); a.skip()) all.push_back(a.recno());
  for (uint32_t recno : all) {
    a.go_to(recno);
    core::Record row = declaration::record_of(a);
    if (change(row)) declaration::write_fields(a, row);
  }
}

core::Date file_date(const std::string& ddmmyyyy) {
  const std::string t = core::trim(ddmmyyyy);
  if (t.size() != 8 || !core::all_digits(t)) return {};
  // For example "31122015" gives year 2015, month 12, day 31; an impossible date gives the empty
  // date.
  const auto d = core::Date::from_ymd(std::stoi(t.substr(4, 4)), std::stoi(t.substr(2, 2)), std::stoi(t.substr(0, 2)));
  return d ? *d : core::Date();
}

void Target::set_typed(core::Record& row, int table, const std::string& field, const std::string& text) {
  for (const storage::FieldSpec& f : storage::layout_of(table)) {
    if (f.name != field) continue;
    if (f.type == 'N') {
      const std::string t = core::trim(text);
      // A blank number reads as 0.
      const auto n = t.empty() ? std::optional<core::Decimal>(core::Decimal(0)) : core::Decimal::parse(t);
      if (!n) throw ImportFault{std::string("valor inválido para "_cp) + field + ": \"" + t + "\""};
      row.set_number(field, *n);
    } else if (f.type == 'D') {
      row.set(field, file_date(text));
    } else {
      row.set_text(field, text);
    }
    return;
  }
  throw ImportFault{"campo desconhecido: " + field};
}

std::vector<const CheckedRecord*> records_of(const OfficialDeclaration& file, std::initializer_list<int> types) {
  std::vector<const CheckedRecord*> out;
  for (const CheckedRecord& r : file.other_records)
    for (int t : types)
      if (r.type == core::pad_left(std::to_string(t), 2, '0')) out.push_back(&r);
  return out;
}

}  // namespace vormel::interchange::importing
