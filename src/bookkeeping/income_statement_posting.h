// What the income statements of one client change in his declaration (GRAVA_VALOR,
// TRANSF_DADO), worked out on the declaration's data before anything is written.
//
// A statement is the whole of what one paying source paid the client in the year, so
// it replaces what the declaration holds of that source: the holder's income rows ("J",
// and "A" of the holder) whose CPF/CNPJ of the source has the same digits go, and the
// statements' rows come in their place. Transferring the same statements again gives
// the same rows. The rows of other sources, of dependants and of every other kind stay
// as they are.
//
// Rows, in the order they are appended for each statement:
//   - the main "J" row: income, tax withheld, official social security, thirteenth and
//     its tax (I1_39), dividends, partner's payments, the exempt portion from age 65 and
//     indemnities;
//   - daily allowances, other exempt and other exclusive income, each on its own "J" row
//     with its description (I1_35), the first of them on the main row;
//   - a serious-illness pension (PENSAOREC and the cumulative VALMOLRRA together) on the
//     main row when that row has no taxable income, otherwise on a "J" row of its own:
//     the computation takes the thirteenth of a row with such a pension as exempt;
//   - the cumulative income (RRA) as an "A" row taxed exclusively, received in December,
//     net of the legal costs, with its tax (I1_20) worked out.
// The exempt portion from age 65 goes through the limit typed rows have (LIMIT3): what
// the person's limit does not take becomes taxable income of the row, never lost.
// Alimony paid (code 30) and private pension (code 38) go into the payment row of that
// code whose name is the statement's complement (the beneficiary), the amount of all the
// client's statements with that name; a row is appended when there is none.
#pragma once
#include <string>
#include <vector>

#include "core/record.h"
#include "tax/declaration_data.h"

namespace vormel::bookkeeping {

struct StatementPosting {
  std::vector<size_t> replaced_income;  // rows of the declaration's income (by index) that go
  std::vector<core::Record> income;     // rows appended
  struct PaymentAmount {
    size_t row;  // index into the declaration's payments
    core::Money amount;
  };
  std::vector<PaymentAmount> payment_amounts;  // existing payment rows and their new amount
  std::vector<core::Record> payments;          // payment rows appended
  std::vector<std::string> notes;              // what the row limits said (CP850)
  std::string refusal;                         // why nothing can be posted; "" when it can
};

// The statements are one client's (FOLHAPG rows with the same CPF); `d` is his
// declaration as loaded (the identification in d.vars gives the birth date the limits use).
StatementPosting post_statements(const std::vector<core::Record>& statements, const tax::DeclarationData& d);

}  // namespace vormel::bookkeeping
