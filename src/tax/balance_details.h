// The detail lists of the balance (Alt+F1 to Alt+F9 on the balance screen): the items
// behind each figure of the balance, one row per item that has a value, and the row of
// their total. Also the totals by kind of the payments that only the balance counts.
#pragma once
#include <string>
#include <vector>

#include "core/decimal.h"
#include "tax/declaration_data.h"

namespace vormel::tax {

struct DetailRow {
  std::string description;  // CP850, at most 40 characters
  Money value;
  bool expense = false;     // its share of the expenses is shown too
  bool blank = false;       // a separating line, or a text without a value
};

// B_DETAL_1 .. B_DETAL_9: the rows of list `list` over a computed declaration (its
// variables as the computation left them), the total last; none when there is nothing
// to show ("Nada declarado").
std::vector<DetailRow> B_DETAL(int list, const DeclarationData& d);

// A part as a percentage of a whole, to two places; 0 when the whole is 0 (a declaration
// without receipts or without expenses has no shares).
core::Decimal share_of(Money part, Money whole);

// The payments only the balance counts, by kind (the household rows of the expenses
// list): NADVOGADO (codes 51 to 69), NALUGUEL (70, 76), NADMINS (71), NCORRETOR (72, as
// a negative amount), NDOABENS (80, 81), NAJUSTE (90), NPARTIDO (98), NOUTROS (99).
// Their sum is DESPSIMP.
void balance_expense_groups(const std::vector<Record>& payments, Record& vars);

}  // namespace vormel::tax
