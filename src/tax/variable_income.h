// Variable income: the monthly sheets of the stock, futures and options markets (common
// operations and day trade) and of real-estate investment funds, kept per person in IMP07
// rows with TIPO_BEM 4 (RVAR_NRO = line, DAY_TRADE = sheet "1", "2" or "3", CPF_DEPE =
// the dependant's CPF or empty, REC_MES01..12 = the months).
//
// Only the typed lines are read (results per market, the January loss of earlier years,
// the taxes withheld and paid): every other line is worked out, so a loss is never carried
// twice and imported sheets compute as typed ones. The two operation sheets of a person
// share one tax of the month: the day-trade tax and its withheld tax reach the tax to pay
// like the common one (Lei 11.033/2004, art. 2; IN RFB 1.585/2015, art. 56 and 65).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tax/record.h"

namespace vormel::tax {

// A sheet: lines 1..28 (funds 1..6) by month 1..12; index 0 unused.
struct Sheet {
  std::array<std::array<Money, 13>, 29> line{};
  Money& at(int l, int month) { return line[size_t(l)][size_t(month)]; }
  Money at(int l, int month) const { return line[size_t(l)][size_t(month)]; }
};

// The three sheets of one person.
struct PersonSheets {
  std::string CPF_DEPE;  // empty for the holder
  Sheet common, day_trade, funds;
};

inline constexpr int kSheetCommon = 1, kSheetDayTrade = 2, kSheetFunds = 3;

// PRENCHE_MAT for every person: the typed lines of the stored rows, by person (the holder
// first, then the dependants in the order they appear). A positive January loss of
// earlier years is made negative.
std::vector<PersonSheets> sheets_of(const std::vector<Record>& rows);
// Whether a line of a sheet is typed (in that month): the others are computed.
bool typed_cell(int sheet, int line, int month);

// SOMA_RENVAR: both operation sheets of a person, month by month.
void SOMA_RENVAR(Sheet& common, Sheet& day_trade);
// The funds sheet: result, loss carried, base and the 20% tax.
void SOMA_FUNDOS(Sheet& funds);

// GRAVA_RV: the rows to store for a person's sheet (the lines with a month not zero).
std::vector<Record> GRAVA_RV(const Sheet& sheet, int which, const std::string& cpf, const std::string& CPF_DEPE);

// The figures of a month's payment slip (revenue code 6015).
struct VariableIncomeDarf {
  int month = 0;
  Money base, tax, to_pay, paid;
};
// The months of a person with tax to pay or paid: the operations (common and day trade
// together) and the funds, each with its own slip.
std::vector<VariableIncomeDarf> operations_darfs(const PersonSheets& p);
std::vector<VariableIncomeDarf> funds_darfs(const PersonSheets& p);

// CALC_GRV: the year's figures over every person's sheets.
struct VariableIncomeYear {
  Money I4_03;    // exclusive line 03: the bases less the taxes borne
  Money I3_20;    // exempt line 20: losses of earlier years absorbed in the year
  Money I13_47;   // taxes paid on variable income (day-trade withheld, paid, funds paid)
  Money I13_48;   // tax withheld under Lei 11.033 (line 24 of the common sheet)
  Money LUCRRVA, PREJRVA;  // the year's gains and losses, for the balance
};
VariableIncomeYear CALC_GRV(std::vector<PersonSheets>& people);
VariableIncomeYear CALC_GRV(const std::vector<Record>& rows);

}  // namespace vormel::tax
