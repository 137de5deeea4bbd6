/*
 * Writes the assets (`bens`) and debts (`dividas`) lists of the declaration document. `list_items`
 * first gathers each list's rows into items, merging continuation rows into the item before them.
 * Each item is then written as a fixed, ordered table of `Attribute`s: the `Kind` chooses the
 * formatting and the `Source` supplies either a row field or a rule over the item. Each asset item
 * also carries a `participacoesInventario` block built from the heir-share rows. The list totals
 * come from declaration variables, and `ultimoIndiceGerado` is computed from all rows, including
 * those whose items are later skipped.
 */
#include "interchange/document_assets.h"

#include <concepts>
#include <functional>
#include <utility>

#include "core/text.h"
#include "interchange/xml_values.h"

namespace vormel::interchange {

namespace {

using core::Money;
using core::Record;

// How an attribute's value is written.
enum class Kind {
  Text,        // text of the tables, folded
  Formatted,   // made by a rule of ours, written as it is
  Amount,      // a number as "1.234,50"
  OneDecimal,  // a number as "12,5"
};

// Where an attribute's value comes from: a field of the item's row (by its name), or a
// rule over the item that gives the value's text.
struct Source {
  using Rule = std::function<std::string(const ListItem&)>;
  // The constructors are not explicit, so the attribute tables can mix plain string literals
  // (field names) with lambdas (rules) in the same position.
  Source(const char* field) : field(field) {}  // NOLINT: a field, by its name
  template <std::invocable<const ListItem&> F>
  Source(F f) : rule(std::move(f)) {}  // NOLINT: a rule
  const char* field = nullptr;
  Rule rule;
};

struct Attribute {
  const char* name;
  Kind kind;
  Source source;
};

// `Text` uses the rule when there is one, otherwise the named field. `Formatted` always calls the
// rule, so every `Formatted` attribute must be given a rule. `Amount` and `OneDecimal` only ever
// read the field.
void write(XmlOut& x, const Attribute& a, const ListItem& item) {
  const Record& r = item.row;
  const Source& s = a.source;
  switch (a.kind) {
    case Kind::Text: x.attr(a.name, s.rule ? s.rule(item) : r.text(s.field)); break;
    case Kind::Formatted: x.formatted(a.name, s.rule(item)); break;
    case Kind::Amount: x.formatted(a.name, amount(r.money(s.field))); break;
    case Kind::OneDecimal: x.formatted(a.name, one_decimal(r.number(s.field))); break;
  }
}

void write(XmlOut& x, const std::vector<Attribute>& attributes, const ListItem& item) {
  for (const Attribute& a : attributes) write(x, a, item);
}

// Rules shared by both lists.
Source always(const char* text) {
  return [text](const ListItem&) { return std::string(text); };
}
// A code in two digits; `unset` stands for a row without one.
Source code_of(const char* field, int unset) {
  // A row code of 3 gives "03". A code of 0 is replaced by `unset` first, so with 99 it gives
  // "99".
  return [field, unset](const ListItem& item) {
    const int code = item.row.integer(field);
    return core::pad_left(std::to_string(code == 0 ? unset : code), 2, '0');
  };
}
Source number_of(const char* field) {
  return [field](const ListItem& item) { return std::to_string(item.row.integer(field)); };
}
Source description() {
  return [](const ListItem& item) { return item.description; };
}

// Blank text, a zero decimal, an empty date and false all count as empty. Any other alternative is
// read as a bool.
bool empty_value(const core::Value& v) {
  if (const auto* text = std::get_if<std::string>(&v)) return core::trim(*text).empty();
  if (const auto* number = std::get_if<core::Decimal>(&v)) return number->is_zero();
  if (const auto* date = std::get_if<core::Date>(&v)) return date->is_empty();
  return !std::get<bool>(v);
}

// An item has values when any of the list's value fields holds a non-zero amount. This decides
// whether a later unnumbered row with values starts a new item.
bool has_values(const Record& r, const ListFields& f) {
  for (const char* name : f.values)
    if (!r.money(name).is_zero()) return true;
  return false;
}

const ListFields kAssetFields{"I7_1", "I7_2", {"I7_3", "I7_4"}};
const ListFields kDebtFields{"I8_1", "I8_2", {"I8_3", "I8_4", "I8_7"}};

// An asset item in the order the official program reads it.
std::vector<Attribute> asset_attributes(const tax::DeclarationData& d, const DocumentLookups& lookups) {
  // Read once per `write_assets` call and captured by value in the `nomePais` rule.
  const bool final_estate = d.vars.text("DECFINAL") == "S";
  auto abroad = [](const ListItem& item) { return item.row.text("I7_7") == "S"; };
  auto country = [](const ListItem& item) { return core::trim(item.row.text("I7_8")); };
  return {
      {"areaTotal", Kind::OneDecimal, "AREAIMO"},
      {"bairro", Kind::Text, "BAIRIMO"},
      {"cep", Kind::Text, "CEPIMO"},
      {"cidade", Kind::Formatted, always("")},
      {"codigo", Kind::Formatted, code_of("I7_5", 99)},
      {"complemento", Kind::Text, "COMPIMO"},
      {"discriminacao", Kind::Text, description()},
      {"indice", Kind::Formatted, number_of("I7_1")},
      {"logradouro", Kind::Text, "ENDEIMO"},
      {"matricula", Kind::Text, "MATRICU"},
      {"municipio", Kind::Text, "CODMIMO"},
      {"nomeCartorio", Kind::Text, "CARTORIO"},
      {"nomeMunicipio", Kind::Text, "MUNICIMO"},
      // Abroad "249 - ESTADOS UNIDOS" (a code the country table lacks, alone); in Brazil
      // "Brasil", or "105 - Brasil" in a final estate.
      {"nomePais", Kind::Text,
       [=, &lookups](const ListItem& item) -> std::string {
         // If the country lookup is unset or returns a blank name, only the trimmed code is
         // written.
         if (!abroad(item)) return final_estate ? "105 - Brasil" : "Brasil";
         const std::string code = country(item);
         const std::string name = lookups.country_name ? core::trim(lookups.country_name(code)) : "";
         return name.empty() ? code : code + " - " + name;
       }},
      {"numero", Kind::Text, "NUMIMO"},
      {"pais", Kind::Text,
       [=](const ListItem& item) { return !abroad(item) || country(item).empty() ? "105" : country(item); }},
      {"registrado", Kind::Formatted,
       [](const ListItem& item) {
         const std::string registered = item.row.text("REGISTRO");
         // Anything other than "S" or "N", including a blank field, gives "2".
         return registered == "S" ? "1" : registered == "N" ? "0" : "2";
       }},
      {"registro", Kind::Text, "LIVRORG"},
      {"uf", Kind::Text, "UFIMO"},
      // S: square metres, N: hectares.
      {"unidade", Kind::Formatted,
       [](const ListItem& item) {
         const std::string unit = item.row.text("UNIDADE");
         // As with `registrado`, an unknown or blank unit gives "2".
         return unit == "S" ? "0" : unit == "N" ? "1" : "2";
       }},
      {"valorExercicioAnterior", Kind::Amount, "I7_3"},
      {"valorExercicioAtual", Kind::Amount, "I7_4"},
  };
}

const std::vector<Attribute>& debt_attributes() {
  // Built once and kept, because these attributes depend on nothing in the declaration. Asset
  // attributes, by contrast, capture `d` and `lookups` and are rebuilt on each call.
  static const std::vector<Attribute> attributes = {
      {"codigo", Kind::Formatted, code_of("I8_5", 16)},
      {"discriminacao", Kind::Text, description()},
      {"valorExercicioAnterior", Kind::Amount, "I8_3"},
      {"valorExercicioAtual", Kind::Amount, "I8_4"},
      {"valorPgtoAnual", Kind::Amount, "I8_7"},
  };
  return attributes;
}

// The heirs' shares of one asset of a final estate (the IMP20 rows of its reference).
void heirs_shares(XmlOut& x, const tax::DeclarationData& d, const Record& asset) {
  std::vector<const Record*> shares;
  // I7_6 links the asset to the IMP20 rows whose REFEREN matches. Without a final estate, or with
  // a reference of 0, the block is still written, with a total of 0 and no items.
  const int reference = asset.integer("I7_6");
  if (d.vars.text("DECFINAL") == "S" && reference != 0)
    for (const Record& share : d.heir_shares)
      if (share.integer("REFEREN") == reference) shares.push_back(&share);
  core::Decimal total;
  for (const Record* share : shares) total += share->number("PERCENT");
  x.start("participacoesInventario");
  x.formatted("tipoItens", "serpro.ppgd.irpf.bens.ItemPercentualParticipacaoInvetario");
  // A whole number: three heirs of 33.33 % make 100, not 99.
  x.formatted("totalPercentual", whole(total.rescaled(0, core::Rounding::HalfUp).to_int()));
  for (const Record* share : shares) {
    x.start("item");
    x.attr("ni", share->text("CPFHERDE"));
    x.attr("nome", share->text("NOMEDEPEN"));
    x.formatted("percentual", amount(share->money("PERCENT")));
    x.empty();
  }
  x.end();
}

}  // namespace

std::vector<ListItem> list_items(const std::vector<Record>& rows, const ListFields& fields) {
  std::vector<ListItem> items;
  // Tracks whether any row merged into the current item so far had values.
  bool valued = false;  // the item in hand has its values
  for (const Record& r : rows) {
    const bool values = has_values(r, fields);
    // For example, the rows (1, "CASA", 100), (0, "NA RUA X", 0) and (0, "", 50) give two items.
    // The first is "CASA NA RUA X". The third row has values while the first item already has
    // them, so it starts a second item with an empty description, which the writers then skip.
    if (items.empty() || r.integer(fields.number) != 0 || (values && valued)) {
      items.push_back({r, core::trim(r.text(fields.description))});
      valued = values;
      continue;
    }
    ListItem& item = items.back();
    const std::string piece = core::trim(r.text(fields.description));
    if (!piece.empty()) item.description += (item.description.empty() ? "" : " ") + piece;
    // A field is copied only when the item lacks it or holds an empty value, and the incoming
    // value is not empty. This is why the first row that fills a field wins.
    for (const auto& [name, value] : r.values())
      if (const core::Value* mine = item.row.find(name); (!mine || empty_value(*mine)) && !empty_value(value))
        item.row.set(name, value);
    // Once set, this stays true for the item, so any later valued row starts a new item.
    valued = valued || values;
  }
  return items;
}

int last_item_number(const std::vector<Record>& rows, const char* number) {
  int last = 0;
  for (const Record& r : rows)
    if (r.integer(number) != 0) last = r.integer(number);
  return last;
}

void write_assets(XmlOut& x, const tax::DeclarationData& d, const DocumentLookups& lookups) {
  x.start("bens");
  x.formatted("tipoItens", "serpro.ppgd.irpf.bens.Bem");
  x.formatted("totalExercicioAnterior", amount(d.vars.money("I13_39")));
  x.formatted("totalExercicioAtual", amount(d.vars.money("I13_40")));
  x.formatted("ultimoIndiceGerado", std::to_string(last_item_number(d.assets, kAssetFields.number)));
  // Built once before the loop rather than per item, since the rules only read `d` and `lookups`.
  const std::vector<Attribute> attributes = asset_attributes(d, lookups);
  for (const ListItem& item : list_items(d.assets, kAssetFields)) {
    // Rows with no description end up in an item that is dropped here, although they still count
    // toward `ultimoIndiceGerado`.
    if (item.description.empty()) continue;
    x.start("item");
    write(x, attributes, item);
    // Written inside every asset item, even when there are no shares to list.
    heirs_shares(x, d, item.row);
    x.end();
  }
  x.end();
}

void write_debts(XmlOut& x, const tax::DeclarationData& d) {
  x.start("dividas");
  x.formatted("tipoItens", "serpro.ppgd.irpf.dividas.Divida");
  x.formatted("totalExercicioAnterior", amount(d.vars.money("I13_41")));
  x.formatted("totalExercicioAtual", amount(d.vars.money("I13_42")));
  x.formatted("totalPgtoAnual", amount(d.vars.money("I13_51")));
  x.formatted("ultimoIndiceGerado", std::to_string(last_item_number(d.debts, kDebtFields.number)));
  for (const ListItem& item : list_items(d.debts, kDebtFields)) {
    // As with assets, an item whose joined description is empty is not written.
    if (item.description.empty()) continue;
    x.start("item");
    write(x, debt_attributes(), item);
    x.empty();
  }
  x.end();
}

}  // namespace vormel::interchange
