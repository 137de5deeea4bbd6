/*
 * Says, for each part a copy may take, which declaration tables it reads and which of their rows
 * it keeps: tables 7 and 8 are split between capital gains and variable income by TIPO_BEM and
 * RVAR_NRO, and the rural parts by the origin's activity.
 */
#include "upkeep/declaration_parts.h"

#include "core/cp850_literal.h"

namespace vormel::upkeep {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }

// The variable-income operations and their details carry the number of the
// variable-income operation; the capital gains' do not.
bool variable_income(storage::WorkArea& row) { return !row.number("RVAR_NRO").is_zero(); }
}  // namespace

// Part 1 takes tables 1 to 20 except 9, in number order. Part 8 and any number not listed fall to
// the default and take no tables.
std::vector<PartTable> tables_of_part(int part) {
  switch (part) {
    case 1: {
      std::vector<PartTable> all;
      for (int n = 1; n <= 20; ++n)
        if (n != 9) all.push_back({n, ""});
      return all;
    }
    case 2: return {{4, s("Sem Bens para copiar!")}};
    case 3: return {{2, s("Sem Livro caixa para copiar!")}};
    case 4: return {{2, s("Sem rendimentos para copiar!")}};
    case 5: return {{6, s("Sem pagamentos para copiar!")}};
    case 6: return {{7, s("Sem ganho de capital para copiar!")}, {8, ""}};
    case 7: return {{7, s("Sem renda variavel para copiar!")}, {8, ""}};
    case 9: return {{15, ""}, {16, ""}, {17, ""}, {18, ""}, {19, ""}};
    case 10: return {{17, ""}, {18, ""}};
    case 11: return {{19, s("Esse contribuinte não tem Livro Caixa Rural!"_cp)}};
    case 12: return {{16, s("Esse contribuinte não tem imoveis rurais!")}};
    default: return {};
  }
}

// Parts without a case here fall to the default: a rural part keeps only rows whose ATV_BRASIL
// equals the activity, and any other part keeps every row.
bool row_in_part(int part, int table, storage::WorkArea& row, const std::string& activity) {
  switch (part) {
    case 1: return true;
    case 3: return row.text("I1_1") == "L" || row.text("I1_1") == "F";
    case 4: return row.text("I1_1") == "J";
    case 6:
      return table == 7 ? row.number("TIPO_BEM") < core::Decimal(4) : !variable_income(row);
    case 7:
      return table == 7 ? row.number("TIPO_BEM") == core::Decimal(4) : variable_income(row);
    default:
      if (rural_part(part)) return row.text("ATV_BRASIL") == activity;
      return true;
  }
}

// Table 7 with TIPO_BEM 4 is replaced and with TIPO_BEM 2 it is not. Any table other than 1, 7, 8
// and 15 is never replaced.
bool replaced_when_kept(int table, storage::WorkArea& row) {
  if (table == 1 || table == 15) return true;
  if (table == 7) return row.number("TIPO_BEM") == core::Decimal(4);
  if (table == 8) return variable_income(row);
  return false;
}

bool capital_gain_row(int table, storage::WorkArea& row) {
  if (table == 7) return row.number("TIPO_BEM") < core::Decimal(4);
  return table == 8 && !variable_income(row);
}

bool rural_part(int part) { return part >= kFirstRuralPart && part <= kLastPart; }

}  // namespace vormel::upkeep
