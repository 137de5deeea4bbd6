// Declarations built in the tests of the XML document, and the document as tags.
#pragma once
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "interchange/declaration_document.h"
#include "tax/declaration_data.h"
#include "xml_check.h"

namespace interchange_test {

// A row from name/value pairs: "#123.45" is a number, "@20150131" a date, else text.
inline vormel::core::Record row(std::initializer_list<std::pair<const char*, const char*>> fields) {
  vormel::core::Record r;
  for (const auto& [name, value] : fields) {
    const std::string v = value;
    if (!v.empty() && v[0] == '#') r.set(name, *vormel::core::Decimal::parse(v.substr(1)));
    else if (!v.empty() && v[0] == '@') r.set(name, vormel::core::STOD(v.substr(1)));
    else r.set_text(name, v);
  }
  return r;
}

inline vormel::core::DateTime stamp() { return {vormel::core::STOD("20160310"), 14 * 3600 + 30 * 60 + 5}; }

// Countries and municipalities as the reference tables would give them.
inline vormel::interchange::DocumentLookups lookups() {
  vormel::interchange::DocumentLookups l;
  l.country_name = [](const std::string& code) {
    return code == "249" ? std::string("ESTADOS UNIDOS") : code == "063" ? std::string("ARGENTINA") : std::string();
  };
  l.municipality = [](const std::string& name, const std::string& uf) {
    return name == "CAMPINAS" && uf == "SP" ? std::string("6291") : std::string();
  };
  return l;
}

inline std::string document(const vormel::tax::DeclarationData& d, vormel::interchange::DocumentNotices* notices = nullptr) {
  std::ostringstream out;
  vormel::interchange::write_declaration(d, stamp(), out, lookups(), notices);
  return out.str();
}

// The document one tag a line: the declaration line, then each start or end tag.
inline std::vector<std::string> tags_of(const std::string& doc) {
  std::vector<std::string> tags;
  const size_t first = doc.find("\r\n");
  tags.push_back(doc.substr(0, first));
  std::string current;
  for (size_t i = first + 2; i < doc.size(); ++i) {
    current += doc[i];
    if (doc[i] == '>') {
      tags.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) tags.push_back(current);
  return tags;
}

// The value of attribute `name` in the first element `element` of `doc` (the element's
// name followed by a blank).
inline std::string attribute(const std::string& doc, const std::string& element, const std::string& name) {
  const size_t at = doc.find("<" + element + " ");
  if (at == std::string::npos) return "(no element)";
  const size_t end = doc.find('>', at);
  const size_t a = doc.find(" " + name + "=\"", at);
  if (a == std::string::npos || a > end) return "(no attribute)";
  const size_t from = a + name.size() + 3;
  return doc.substr(from, doc.find('"', from) - from);
}

// The part of `doc` from the first `<element ` (or `<element>`) to its end tag.
inline std::string section(const std::string& doc, const std::string& element) {
  size_t at = doc.find("<" + element + " ");
  if (at == std::string::npos) at = doc.find("<" + element + ">");
  if (at == std::string::npos) return "";
  const size_t end = doc.find("</" + element + ">", at);
  return doc.substr(at, end == std::string::npos ? std::string::npos : end - at + element.size() + 3);
}

}  // namespace interchange_test
