// Page 3 of the declaration printout: assets and rights, debts, the spouse, the estate.
#include "print/declaration_printout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"

namespace vormel::print {

namespace {

using core::Money;
using core::Record;

// The fields of an asset or debt list.
struct ListFields {
  const char* number;  // item number
  const char* code;    // asset or debt code
  const char* description;
  std::vector<const char*> values;  // previous year, this year (, paid in the year)
};

const ListFields kAssetFields{"I7_1", "I7_5", "I7_2", {"I7_3", "I7_4"}};
const ListFields kDebtFields{"I8_1", "I8_5", "I8_2", {"I8_3", "I8_4", "I8_7"}};

// One asset or debt as printed: the rows that make it.
struct ListItem {
  Record row;               // each field as the first of its rows that fills it
  std::string description;  // the rows' texts joined by a blank
  bool valued = false;      // some row has values
};

bool has_values(const Record& r, const ListFields& f) {
  for (const char* name : f.values)
    if (!r.money(name).is_zero()) return true;
  return false;
}

bool empty_value(const core::Value& v) {
  if (const auto* text = std::get_if<std::string>(&v)) return core::trim(*text).empty();
  if (const auto* number = std::get_if<core::Decimal>(&v)) return number->is_zero();
  if (const auto* date = std::get_if<core::Date>(&v)) return date->is_empty();
  return !std::get<bool>(v);
}

// The rows in their line order, gathered into items. Rows without values carry on the item
// in hand (a description too long for one row), until a row of another item number or a
// second row with values; the row with values may come first or last.
std::vector<ListItem> gathered(const std::vector<Record>& rows, const ListFields& f) {
  std::vector<ListItem> items;
  int number = 0;
  for (const Record& r : rows) {
    const bool values = has_values(r, f);
    const int own = r.integer(f.number);
    const std::string text = core::trim(r.text(f.description));
    if (items.empty() || (own != 0 && own != number) || (values && items.back().valued)) {
      items.push_back({r, text, values});
      number = own;
      continue;
    }
    ListItem& item = items.back();
    if (!text.empty()) item.description += (item.description.empty() ? "" : " ") + text;
    for (const auto& [name, value] : r.values())
      if (const core::Value* mine = item.row.find(name); (!mine || empty_value(*mine)) && !empty_value(value))
        item.row.set(name, value);
    item.valued = item.valued || values;
  }
  return items;
}

// The text in pieces of `width`; one empty piece for no text.
std::vector<std::string> pieces_of(const std::string& text, std::size_t width) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += width) pieces.push_back(text.substr(at, width));
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

std::string code_shown(int code) { return code == 0 ? "" : core::pad_left(std::to_string(code), 2, '0'); }

int country_code(const Record& asset) {
  const std::string code = core::trim(asset.text("I7_8"));
  if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(code);
}

// The country line of an asset: the country's name beside an asset with values, its code
// and name beside one without; an asset in Brazil (no code) shows "BRASIL" in the official
// layout and nothing in the office's own. A code the table lacks shows alone.
std::string country_line(const ListItem& asset, const CountryNames& countries, int mode) {
  const int code = country_code(asset.row);
  if (code == 0) {
    if (mode != 1) return "";
    return asset.valued ? "BRASIL" : "105 BRASIL";
  }
  const auto found = countries.find(code);
  const std::string name = found == countries.end() ? "" : found->second;
  const std::string digits = core::pad_left(std::to_string(code), 3, '0');
  if (asset.valued) return name.empty() ? digits : name;
  return core::rtrim(digits + " " + name);
}

// The address of a property of an estate (asset codes 1 to 19).
const PageTemplate kPropertyAddress{
    {
        "  LOGRADOURO                                NRO.        COMPL.                                BAIRRO",
        "  UF     MUNICIPIO                                 CEP",
    },
    {{0, 13, "ENDEIMO", ""},
     {0, 49, "NUMIMO", ""},
     {0, 63, "COMPIMO", ""},
     {0, 101, "BAIRIMO", ""},
     {1, 5, "UFIMO", ""},
     {1, 19, "MUNICIMO", ""},
     {1, 55, "CEPIMO", "@R 99999-999"}},
};

// Its register at the notary's: the texts in two halves of 20, one over the other.
const PageTemplate kRegistered{
    {
        "  REGISTRADO     MATRICULA                       REGISTRO                       AREA                 NOME",
        "  NO CARTORIO?",
    },
    {{1, 15, "REGISTRADO", ""},
     {0, 27, "MATRICULA1", ""},
     {1, 27, "MATRICULA2", ""},
     {0, 58, "REGISTRO1", ""},
     {1, 58, "REGISTRO2", ""},
     {0, 85, "AREAIMO", "@E 9,999,999.9"},
     {0, 97, "UNIDADE", ""},
     {0, 106, "CARTORIO1", ""},
     {1, 106, "CARTORIO2", ""}},
};
const PageTemplate kNotRegistered{{"  REGISTRADO", "  NO CARTORIO?"}, {{1, 15, "REGISTRADO", ""}}};

// The spouse's values: as typed (CONJPAD "N") or from the spouse's declaration ("S").
const PageTemplate kSpouseTyped{
    {"Base de calculo", "Total do imposto pago", "Rendimentos Isentos e nao-tributaveis",
     "Rendimentos sujeitos a tributacao exclusiva", "RESULTADO"},
    {{0, 119, "I13_1C", kAmount},
     {1, 119, "I13_4C", kAmount},
     {2, 119, "I13_2C", kAmount},
     {3, 119, "I13_3C", kAmount},
     {4, 119, "I9_2", kAmount}},
};
const PageTemplate kSpouseDeclared{
    {"Base de calculo do imposto devido", "Imposto retido na Fonte", "Carne-leao e imposto complementar",
     "Rendimentos Isentos e nao-tributaveis", "Rendimentos sujeitos a tributacao exclusiva (inclusive 13ro)",
     "RESULTADO"},
    {{0, 119, "I13_1C", kAmount},
     {1, 119, "I13_4C", kAmount},
     {2, 119, "I13_5C", kAmount},
     {3, 119, "I13_2C", kAmount},
     {4, 119, "I13_3C", kAmount},
     {5, 119, "I9_2", kAmount}},
};

// The inventor of an estate whose declaration is not the final one.
const PageTemplate kInventor{
    {"CPF do inventariante:", "Nome Inventariante:", "Endereco do inventariante:"},
    {{0, 27, "CPFINVENT", "@R 999.999.999-99"}, {1, 27, "NOMINVENT", ""}, {2, 27, "ENDINVENT", ""}},
};

constexpr std::string_view kHeirsColumns =
    "Nome                                       CPF/CNPJ            %Participacao";

}  // namespace

void DeclarationPrintout::PAGINA3() {
  const bool final_estate = v_.text("DECFINAL") == "S";
  const bool departure = v_.text("DECSAIDA") == "S";
  if (final_estate) {
    CANOAN = " Data Partilha";
    CANOBA = " Val. Transf. ";
    CDIVBA = " Data Partilha";
  } else if (departure) {
    CANOAN = " 31/12/2014  ";
    CANOBA = CDIVBA = " Dt.Nao Resid.";
  } else {
    CANOAN = " 31/12/2014 ";
    CANOBA = CDIVBA = " 31/12/2015 ";
  }
  CDIVAN = "31/12/2014 ";

  if (choice_.pages == 7 || choice_.pages == 8) {
    out_.end_page();
    header();
  } else if (out_.QLIN() == 0) {
    header();
  }
  PULA_PAG(10);
  RASCBENS();
  PULA_PAG(10);
  RASCDIV();
  PULA_PAG(9);
  spouse();
  // A departure keeps its attorney in the inventor's fields: no estate there.
  if (!final_estate && !departure && !core::trim(v_.text("CPFINVENT")).empty()) {
    PULA_PAG(6);
    out_.normal();
    out_.line("DECLARACAO DE ESPOLIO ");
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.block(kInventor, v_);
    out_.normal();
    out_.line(LIN_DIV1);
  }
  out_.end_page();
}

void DeclarationPrintout::spouse() {
  out_.normal();
  out_.line("INFORMACOES DO CONJUGE");
  out_.compressed();
  out_.line(LIN_DIV2);
  const std::string typed_or_declared = v_.text("CONJPAD");
  if (typed_or_declared == "N") {
    out_.block(kSpouseTyped, v_);
  } else if (typed_or_declared == "S") {
    out_.block(kSpouseDeclared, v_);
  } else {
    out_.line("Sem informacoes");
  }
  out_.normal();
  out_.line(LIN_DIV1);
  PULA_PAG(5);
}

void DeclarationPrintout::RASCBENS() {
  running_.assets_before = running_.assets_now = Money();
  // Page choice 8 may ask for the assets of some codes only; an asset's rows go or stay
  // together, by the code of the asset.
  const bool range = choice_.pages == 8 && choice_.CSOPAG == 'S';
  std::vector<ListItem> assets;
  for (ListItem& item : gathered(d_.assets, kAssetFields)) {
    const int code = item.row.integer("I7_5");
    if (!range || (code >= choice_.NDESINI && code <= choice_.NDESFIM)) assets.push_back(std::move(item));
  }
  out_.normal();
  if (assets.empty()) {
    out_.line("DECLARACAO DE BENS E DIREITOS");
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.line("Sem Informacoes");
    out_.line(LIN_DIV2);
    return;
  }
  reopen_assets_table();
  const bool final_estate = v_.text("DECFINAL") == "S";
  for (const ListItem& asset : assets) {
    const std::vector<std::string> pieces = pieces_of(asset.description, 90);
    const std::string country = country_line(asset, countries_, choice_.mode);
    // An asset starts where its lines fit; only one longer than a page is cut.
    const int lines = static_cast<int>(pieces.size()) + (country.empty() ? 0 : 1);
    if (lines <= 20) assets_room(lines);
    for (std::size_t n = 0; n < pieces.size(); ++n) {
      std::vector<Piece> line{{11, pieces[n]}};
      if (n == 0) {
        line.push_back({2, shown(asset.row.number("I7_1"), "@EZ 999")});
        line.push_back({7, code_shown(asset.row.integer("I7_5"))});
      }
      const bool last = n + 1 == pieces.size();
      if (last) {
        line.push_back({102, amount(asset.row.money("I7_3"))});
        line.push_back({118, amount(asset.row.money("I7_4"))});
      }
      assets_room(1);
      out_.line(line);
      if (last) {  // in the subtotal of the page the values printed on
        running_.assets_before += asset.row.money("I7_3");
        running_.assets_now += asset.row.money("I7_4");
      }
    }
    if (!country.empty()) {
      assets_room(1);
      out_.line({{20, country}});
    }
    if (final_estate) estate_asset_details(asset.row);
    out_.line(LIN_DIV2);  // the subtotal still fits below it
  }
  out_.line({{0, "TOTAL "}, {102, amount(running_.assets_before)}, {118, amount(running_.assets_now)}});
}

void DeclarationPrintout::assets_room(int lines) {
  // The rows of the table end on line 57: the divider under the last and the subtotal fit
  // below them.
  if (out_.QLIN() + lines > 58) CABEC_PAG(3);
}

void DeclarationPrintout::estate_asset_details(const core::Record& asset) {
  const int code = asset.integer("I7_5");
  if (code >= 1 && code <= 19) {
    assets_room(2);  // each block of two lines on one page
    out_.block(kPropertyAddress, asset);
    core::Record values;
    const bool registered = asset.text("REGISTRO") == "S";
    values.set_text("REGISTRADO", registered ? "Sim" : "Nao");
    struct Halves {
      const char* field;
      std::string slot;
    };
    for (const Halves& h :
         {Halves{"MATRICU", "MATRICULA"}, Halves{"LIVRORG", "REGISTRO"}, Halves{"CARTORIO", "CARTORIO"}}) {
      const std::string text = core::pad_right(asset.text(h.field), 40);
      values.set_text(h.slot + "1", text.substr(0, 20));
      values.set_text(h.slot + "2", text.substr(20, 20));
    }
    values.set("AREAIMO", asset.number("AREAIMO"));
    values.set_text("UNIDADE", asset.text("UNIDADE") == "N" ? "ha" : "m2");
    assets_room(2);
    out_.block(registered ? kRegistered : kNotRegistered, values);
  }
  // The shares are kept by the asset's number in the partition.
  const int reference = asset.integer("I7_6");
  assets_room(1);
  out_.line({{7, std::string(kHeirsColumns)}});
  for (const tax::Record& share : d_.heir_shares) {
    if (reference == 0 || share.integer("REFEREN") != reference) continue;
    assets_room(1);
    out_.line({{7, share.text("NOMEDEPEN")},
               {50, core::trim(core::CONTAPONTO(share.text("CPFHERDE")))},  // as in the list of heirs
               {77, shown(share.number("PERCENT"), "@E 999.99")}});
  }
}

void DeclarationPrintout::close_assets_table() {
  out_.line({{0, "SUBTOTAL"}, {102, amount(running_.assets_before)}, {118, amount(running_.assets_now)}});
}

void DeclarationPrintout::reopen_assets_table() {
  out_.line("DECLARACAO DE BENS E DIREITOS");
  out_.compressed();
  out_.line({{0, LIN_DIV3}, {115, "SITUACAO EM"}});
  // The estate's first caption is one longer than the others: the second moves over for it.
  const int second = std::max(119, 106 + static_cast<int>(CANOAN.size()));
  out_.line({{0, "ITEM CODIGO"}, {32, "DISCRIMINACAO"}, {106, CANOAN}, {second, CANOBA}});
  out_.line(LIN_DIV2);
}

void DeclarationPrintout::RASCDIV() {
  running_.debts_before = running_.debts_now = running_.debts_paid = Money();
  const std::vector<ListItem> debts = gathered(d_.debts, kDebtFields);
  out_.normal();
  if (debts.empty()) {
    out_.line("DIVIDAS E ONUS REAIS");
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.line("Sem Informacoes");
    out_.line(LIN_DIV2);
    return;
  }
  reopen_debts_table();
  // As the assets': rows end on line 57, the divider and the subtotal below them.
  auto room = [this] {
    if (out_.QLIN() + 1 > 58) CABEC_PAG(4);
  };
  for (const ListItem& debt : debts) {
    const std::vector<std::string> pieces = pieces_of(debt.description, 75);
    if (pieces.size() <= 20 && out_.QLIN() + static_cast<int>(pieces.size()) > 58) CABEC_PAG(4);
    for (std::size_t n = 0; n < pieces.size(); ++n) {
      std::vector<Piece> line{{11, pieces[n]}};
      if (n == 0) {
        line.push_back({2, shown(debt.row.number("I8_1"), "@EZ 999")});
        line.push_back({7, code_shown(debt.row.integer("I8_5"))});
      }
      const bool last = n + 1 == pieces.size();
      if (last) {
        line.push_back({89, amount(debt.row.money("I8_3"))});
        line.push_back({104, amount(debt.row.money("I8_4"))});
        line.push_back({119, amount(debt.row.money("I8_7"))});
      }
      room();
      out_.line(line);
      if (last) {
        running_.debts_before += debt.row.money("I8_3");
        running_.debts_now += debt.row.money("I8_4");
        running_.debts_paid += debt.row.money("I8_7");
      }
    }
    out_.line(LIN_DIV2);
  }
  out_.line({{0, "TOTAL "},
             {89, amount(running_.debts_before)},
             {104, amount(running_.debts_now)},
             {119, amount(running_.debts_paid)}});
}

void DeclarationPrintout::close_debts_table() {
  out_.line({{0, "SUBTOTAL"},
             {89, amount(running_.debts_before)},
             {104, amount(running_.debts_now)},
             {119, amount(running_.debts_paid)}});
}

void DeclarationPrintout::reopen_debts_table() {
  out_.line("DIVIDAS E ONUS REAIS");
  out_.compressed();
  out_.line({{0, LIN_DIV3.substr(0, 92)}, {97, "SITUACAO EM         -----------------"}});
  out_.line({{0, "ITEM CODIGO"}, {32, "DISCRIMINACAO"}, {92, CDIVAN}, {105, CDIVBA}, {120, "Pagos no Ano"}});
  out_.line(LIN_DIV2);
}

}  // namespace vormel::print
