/*
 * Gives heirs their shares of an estate's partition, across folders. read_estate reads the
 * estate's folder read-only; partition_fault and heir_shares let a caller check the partition
 * first. run_estate_phase then calls stage_heir, clear_heir or adopt_heir on each heir's own
 * FolderTables, according to the note's phase. The phases find their rows again only by the
 * staging key and by the origin mark that ends an item's description or the estate CPF in an
 * income row.
 */
#include "upkeep/estate_shares.h"

#include <algorithm>
#include <map>

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/workspace.h"
#include "storage/database.h"
#include "storage/error.h"

namespace vormel::upkeep {

using core::Decimal;
using namespace core::literals;

namespace {

std::string punctuated(const std::string& cpf) {
  // Pads to 11 before the picture, so eleven digits come out as 999.999.999-99. The same form is
  // written into I1_3 and compared by earlier_copy.
  return core::TRANSFORM(core::Value(core::pad_right(cpf, 11)), "@R 999.999.999-99");
}

// What follows an inherited item's description: where it came from.
std::string origin_mark(const std::string& estate_name, const std::string& estate_cpf) {
  // The same text ends every inherited description and is what earlier_copy searches for. Changing
  // it stops a later copy from finding and replacing an earlier one.
  return ". Havido de heranca de " + core::trim(estate_name) + " " + punctuated(core::trim(estate_cpf));
}

// The key an heir's rows wait under, deleted, until they become his: no CPF.
std::string staging_key(const std::string& terminal, size_t heir) {
  // Heir index 0 gives a key ending in H001. The terminal and the heir make the key differ between
  // heirs and between terminals.
  return "PARTE" + terminal + "H" + core::pad_left(std::to_string(heir + 1), 3, '0');
}

void release(storage::WorkArea& a, uint32_t recno) {
  a.go_to(recno);
  a.replace_record(a.released_record());
}

// Throws on a refused append, so a phase stops at the first row it cannot write.
void append(storage::WorkArea& a, std::string record) {
  if (!a.try_append(record)) throw storage::StorageError("Não foi possível acrescentar à " + a.path());
}

struct Share {
  Decimal percent, value;
  Decimal code_of_asset;
  std::string description, abroad, country;
};

// The heir's shares of the partition, by asset; a share of 0% gives him nothing.
std::vector<Share> shares_of(FolderTables& estate, const std::string& estate_cpf, const std::string& heir_cpf) {
  std::vector<std::pair<Decimal, Share>> found;
  storage::WorkArea& a = estate.table(20);
  for (const RowAt& row : estate.rows_of(20, {estate_cpf})) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    // CPFHERDE is reduced to digits, so a document typed with dots and a dash matches the
    // bare-digit heir CPF. Shares of 0% or less are skipped.
    if (core::digits_of(a.text("CPFHERDE")) != core::trim(heir_cpf) || a.number("PERCENT").sign() <= 0) continue;
    found.push_back({a.number("REFEREN"),
                     {a.number("PERCENT"), a.number("VALORBEM"), a.number("CODIGBEM"), core::trim(a.text("DESCRBEM")),
                      a.text("I7_7"), a.text("I7_8")}});
  }
  // Sorted by REFEREN; the stable sort keeps table order among the rows of one reference.
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Share> out;
  for (auto& [reference, share] : found) out.push_back(std::move(share));
  return out;
}

std::string estate_name(FolderTables& estate, const std::string& estate_cpf) {
  // Empty when the estate has no live identification; the origin mark then carries no name.
  return estate.seek_live_identification(estate_cpf) ? core::trim(estate.table(9).text("NOMECONTR")) : std::string();
}

// The heir's live rows an earlier copy of this estate gave him: items that say they came
// from it, and his inheritance income from it.
std::vector<std::pair<int, uint32_t>> earlier_copy(FolderTables& f, const std::string& heir_cpf,
                                                   const std::string& name, const std::string& estate_cpf) {
  std::vector<std::pair<int, uint32_t>> out;
  const std::string mark = origin_mark(name, estate_cpf);
  storage::WorkArea& assets = f.table(4);
  for (const RowAt& row : f.rows_of(4, {heir_cpf})) {
    if (row.deleted) continue;
    assets.go_to(row.recno);
    // Inherited descriptions are written with the mark at their very end, so an ends-with test on
    // the trimmed text finds them.
    if (core::trim(assets.text("I7_2")).ends_with(mark)) out.push_back({4, row.recno});
  }
  storage::WorkArea& income = f.table(2);
  for (const RowAt& row : f.rows_of(2, {heir_cpf})) {
    if (row.deleted) continue;
    income.go_to(row.recno);
    // Income rows of kind J whose I1_3 holds the estate's punctuated CPF, as stage_heir writes
    // them.
    if (income.text("I1_1") == "J" && core::trim(income.text("I1_3")) == punctuated(core::trim(estate_cpf)))
      out.push_back({2, row.recno});
  }
  return out;
}

// The heir's name as the partition gives it.
std::string heir_name(FolderTables& estate, const std::string& estate_cpf, const std::string& heir_cpf) {
  storage::WorkArea& a = estate.table(20);
  for (const RowAt& row : estate.rows_of(20, {estate_cpf})) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    if (core::digits_of(a.text("CPFHERDE")) == core::trim(heir_cpf)) return core::trim(a.text("NOMEDEPEN"));
  }
  return "";
}

// Phase 1 for one heir: his new items numbered after his own (what the clearing takes
// away left out), and his inheritance income, staged.
void stage_heir(FolderTables& estate, FolderTables& f, const OperationNote& note, size_t heir) {
  const std::string& estate_cpf = note.cpfs.at(0);
  const std::string& cpf = note.cpfs.at(heir + 1);
  // Rows left under this key by an earlier run of phase 1 are released below before anything is
  // staged, so repeating the phase does not stage them twice.
  const std::string key = staging_key(note.terminal, heir);
  const std::string name = estate_name(estate, estate_cpf);
  for (int n : {4, 2})
    for (const RowAt& row : f.rows_of(n, {key})) release(f.table(n), row.recno);
  const auto replaced = earlier_copy(f, cpf, name, estate_cpf);
  Decimal order(0), item(0);
  storage::WorkArea& assets = f.table(4);
  for (const RowAt& row : f.rows_of(4, {cpf})) {
    // Rows that phase 2 will take away are left out of the numbering. With live items at order 10
    // and 20 and an earlier copy at 30, the new items start again at 30.
    if (row.deleted || std::count(replaced.begin(), replaced.end(), std::pair{4, row.recno})) continue;
    assets.go_to(row.recno);
    order = std::max(order, assets.number("I7_0"));
    item = std::max(item, assets.number("I7_1"));
  }
  const size_t width = size_t(assets.table().field("I7_2")->width);
  Decimal total(0);
  for (const Share& share : shares_of(estate, estate_cpf, cpf)) {
    order += Decimal(10);
    item += Decimal(1);
    // The total is the sum of the rounded share values, so the income row matches its items to the
    // cent.
    const Decimal value = share_value(share.value, share.percent);
    total += value;
    std::string record = assets.new_record(
        {{"CPF", key},
         {"I7_0", order},
         {"I7_1", item},
         {"I7_2", inherited_description(share.percent, share.description, name, estate_cpf, width)},
         {"I7_4", value},
         {"I7_5", share.code_of_asset},
         {"I7_7", share.abroad},
         {"I7_8", share.country}});
    // The first byte is the deletion flag: the staged item stays deleted until adoption clears it.
    record[0] = '*';
    append(assets, record);
  }
  storage::WorkArea& income = f.table(2);
  // One income row is staged even when the heir has no share; its total is then zero.
  std::string record = income.new_record({{"CPF", key},
                                          {"I1_1", std::string("J")},
                                          {"I1_2", name},
                                          {"I1_3", punctuated(core::trim(estate_cpf))},
                                          {"I1_23", total}});
  record[0] = '*';
  append(income, record);
}

void clear_heir(FolderTables& estate, FolderTables& f, const OperationNote& note, size_t heir) {
  // Staged rows carry the key, not the heir's CPF. So this finds only the earlier copy's rows,
  // never those that phase 1 staged.
  const std::string& estate_cpf = note.cpfs.at(0);
  for (const auto& [n, recno] : earlier_copy(f, note.cpfs.at(heir + 1), estate_name(estate, estate_cpf), estate_cpf))
    release(f.table(n), recno);
}

// Phase 3 for one heir: his staged rows become his; then, when he has no declaration, one
// is made (identification last) with his name and what a new declaration starts with.
void adopt_heir(FolderTables& estate, FolderTables& f, const OperationNote& note, size_t heir) {
  const std::string& cpf = note.cpfs.at(heir + 1);
  for (int n : {4, 2}) {
    storage::WorkArea& a = f.table(n);
    // rows_of returns deleted rows too, which is how the staged rows are reached. Each one gets
    // the CPF and a cleared flag in a single replace.
    for (const RowAt& row : f.rows_of(n, {staging_key(note.terminal, heir)})) {
      a.go_to(row.recno);
      std::string record = a.record_bytes();
      a.table().put(*a.table().field("CPF"), record, cpf);
      record[0] = ' ';
      a.replace_record(record);
    }
  }
  // An heir who has a live identification keeps his own; only a missing one is made.
  if (f.seek_live_identification(cpf)) return;
  const core::Record start = declaration::new_declaration_values(cpf);
  // Table 1 comes before 9, so the identification is written last. A table where the CPF already
  // has a live row is left as it is, and fields take the new-declaration values by name.
  for (int n : {1, 9}) {
    storage::WorkArea& a = f.table(n);
    bool has_row = false;
    for (const RowAt& row : f.rows_of(n, {cpf})) has_row = has_row || !row.deleted;
    if (has_row) continue;
    storage::WorkArea::FieldValues values;
    for (const auto& field : a.table().fields())
      if (const core::Value* v = start.find(field.name)) values.emplace_back(field.name, *v);
    // The name comes from the partition and is empty when no partition row names his CPF.
    if (n == 9) values.emplace_back("NOMECONTR", heir_name(estate, note.cpfs.at(0), cpf));
    append(a, a.new_record(values));
  }
}

}  // namespace

Estate read_estate(storage::Reporter& reporter, const std::string& program_folder, const std::string& folder,
                   const std::string& cpf, const std::string& terminal) {
  Estate e;
  // The database is opened read-only with quiet opens. If any of the four tables fails to open, an
  // empty Estate with found false is returned.
  storage::Database db(reporter, {core::BAR_DIR(program_folder), core::BAR_DIR(folder), terminal});
  db.read_only = true;
  storage::QuietOpens quiet(db);
  const core::Value key(core::pad_right(core::trim(cpf), 11));
  for (int n : {9, 1, 3, 20})
    if (!db.ABERTURA(n)) return e;
  auto each = [&](int n, const std::function<void(storage::WorkArea&)>& visit) {
    storage::WorkArea& a = db.area(n);
    a.set_order(1);
    a.for_each_with_key(key, [&] { visit(a); });
  };
  each(9, [&](storage::WorkArea& a) {
    e.found = true;
    e.name = core::trim(a.text("NOMECONTR"));
  });
  // final holds once any IMP01 row of the estate has DECFINAL "S".
  each(1, [&](storage::WorkArea& a) { e.final = e.final || a.text("DECFINAL") == "S"; });
  each(3, [&](storage::WorkArea& a) {
    if (a.number("CODIDEPEN") == Decimal(100)) e.heirs_named.push_back(core::trim(a.text("NOMEDEPEN")));
  });
  each(20, [&](storage::WorkArea& a) {
    // Heirs are kept once per document as typed, in partition order. A document of 11 digits also
    // gives the heir's CPF; any other document leaves cpf empty.
    const std::string document = core::trim(a.text("CPFHERDE"));
    const std::string digits = core::digits_of(document);
    for (const EstateHeir& h : e.partition)
      if (h.document == document) return;
    e.partition.push_back({document, digits.size() == 11 ? digits : std::string(), core::trim(a.text("NOMEDEPEN"))});
  });
  return e;
}

std::string inherited_description(const Decimal& percent, const std::string& asset, const std::string& estate_name,
                                  const std::string& estate_cpf, size_t width) {
  const std::string head = core::STR(percent, 6, 2) + "% ";
  const std::string tail = origin_mark(estate_name, estate_cpf);
  // When the whole would exceed width, only the asset's text is cut, never the head or the mark.
  // With width 60, a head of 8 and a mark of 30, at most 22 characters of the asset remain.
  std::string body = core::trim(asset);
  if (head.size() + body.size() + tail.size() > width)
    body = core::trim(body.substr(0, width > head.size() + tail.size() ? width - head.size() - tail.size() : 0));
  return head + body + tail;
}

Decimal share_value(const Decimal& asset_value, const Decimal& percent) {
  // The 0.01 factor turns the percent into a fraction. For example, 100.01 at 50% gives 50.005,
  // which rounds half up to 50.01.
  return (asset_value * percent * Decimal::from_units(1, 2)).rescaled(2, core::Rounding::HalfUp);
}

std::string partition_fault(FolderTables& estate_folder, const std::string& estate_cpf) {
  std::map<Decimal, Decimal> given;
  storage::WorkArea& a = estate_folder.table(20);
  for (const RowAt& row : estate_folder.rows_of(20, {estate_cpf})) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    // Every live row is summed by REFEREN, zero and negative percents included. The map visits
    // references in ascending order, so the lowest asset over 100% is the one reported.
    given[a.number("REFEREN")] += a.number("PERCENT");
  }
  for (const auto& [reference, percent] : given)
    if (percent > Decimal(100))
      return "As partes do bem " + reference.to_string() + " somam " + percent.to_string(2) + "%, mais que 100%";
  return "";
}

bool holds_earlier_copy(FolderTables& estate, FolderTables& f, const std::string& estate_cpf,
                        const std::string& heir_cpf) {
  return !earlier_copy(f, heir_cpf, estate_name(estate, estate_cpf), estate_cpf).empty();
}

std::vector<Decimal> heir_shares(FolderTables& estate, const std::string& estate_cpf, const std::string& heir_cpf) {
  std::vector<Decimal> out;
  for (const Share& s : shares_of(estate, estate_cpf, heir_cpf)) out.push_back(share_value(s.value, s.percent));
  return out;
}

void run_estate_phase(const OperationNote& note, const std::vector<FolderTables*>& folders) {
  FolderTables& estate = *folders.at(0);
  // Each heir's folder is picked by his index in heir_folders, so heirs sharing a folder are
  // handled in turn on the same tables. Any phase other than 1 or 2 adopts.
  for (size_t heir = 0; heir < note.heir_folders.size(); ++heir) {
    FolderTables& f = *folders.at(size_t(note.heir_folders[heir]));
    if (note.phase == 1) stage_heir(estate, f, note, heir);
    else if (note.phase == 2) clear_heir(estate, f, note, heir);
    else adopt_heir(estate, f, note, heir);
  }
}

}  // namespace vormel::upkeep
