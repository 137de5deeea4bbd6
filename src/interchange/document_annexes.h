// The sections of the declaration document that the official program keeps as annexes,
// written after `saida`: variable income and investment funds (holder and dependants),
// the rural activity in Brazil and abroad, capital gains and foreign currency. They go
// through the document's own writer, so every value is folded like the others.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "interchange/xml_out.h"
#include "tax/declaration_data.h"

namespace vormel::interchange {

// What the document needs of the reference tables; a lookup left empty finds nothing.
struct DocumentLookups {
  // NOMPAIS of a country code ("" when unknown).
  std::function<std::string(const std::string& code)> country_name;
  // NROMUNI of a municipality by its upper-cased name and UF ("" when unknown).
  std::function<std::string(const std::string& name, const std::string& uf)> municipality;
};

// What the writing found worth telling the operator: each notice is the lines of one box.
using DocumentNotices = std::vector<std::vector<std::string>>;

// The annexes of `d` (computed), in their order: rendaVariavel … moedaEstrangeira.
void write_annexes(XmlOut& x, const tax::DeclarationData& d, const DocumentLookups& lookups,
                   DocumentNotices& notices);

}  // namespace vormel::interchange
