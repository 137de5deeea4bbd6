// The assets (`bens`) and debts (`dividas`) of the declaration document: the rows of each
// list gathered into items, and each item written as an ordered table of its attributes.
#pragma once
#include <string>
#include <vector>

#include "core/record.h"
#include "interchange/document_annexes.h"
#include "interchange/xml_out.h"
#include "tax/declaration_data.h"

namespace vormel::interchange {

// The fields of an asset or debt list that number its items, describe them and hold
// their values.
struct ListFields {
  const char* number;               // the item number: I7_1, I8_1
  const char* description;          // I7_2, I8_2
  std::vector<const char*> values;  // I7_3, I7_4; I8_3, I8_4, I8_7
};

// One item of the list: its rows merged (each field as the first of them that fills it)
// and their descriptions joined by a blank.
struct ListItem {
  core::Record row;
  std::string description;
};

// The rows of a list, in their line order, as items. A row with an item number starts an
// item, and so does a row with values when the item in hand has its values already; any
// other row carries on the item in hand (its description continued, or the values its
// first rows did not have).
std::vector<ListItem> list_items(const std::vector<core::Record>& rows, const ListFields& fields);

// The item number of the last row that has one; 0 when none has.
int last_item_number(const std::vector<core::Record>& rows, const char* number);

// `bens` with an item per asset that has a description, each with the heirs' shares of
// it in a final estate.
void write_assets(XmlOut& x, const tax::DeclarationData& d, const DocumentLookups& lookups);
// `dividas` with an item per debt that has a description.
void write_debts(XmlOut& x, const tax::DeclarationData& d);

}  // namespace vormel::interchange
