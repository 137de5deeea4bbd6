// A small computed-looking declaration for the printout tests: values set by name, rows
// added as records; and the printout of some pages read back as a grid of text.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal.h"
#include "print/declaration_printout.h"
#include "print/page_writer.h"
#include "print/print_channel.h"
#include "print/printed_pages.h"
#include "tax/declaration_data.h"

namespace vormel::print::testing {

using Pages = std::vector<std::vector<std::string>>;
using Field = std::pair<std::string, core::Value>;

inline core::Value money(const char* amount) { return *core::Decimal::parse(amount); }

inline tax::Record record(std::initializer_list<Field> fields) {
  tax::Record r;
  for (const auto& [name, value] : fields) r.set(name, value);
  return r;
}

// A titular with a name and CPF, simplified model, nothing else.
inline tax::DeclarationData plain_declaration() {
  tax::DeclarationData d;
  d.vars = record({{"NOMECONTR", std::string("MARIA DA SILVA")}, {"CPF", std::string("52998224725")},
                   {"USAPADRAO", std::string("S")}, {"DECFINAL", std::string("N")}, {"DECSAIDA", std::string("N")},
                   {"ESTATUS", money("1")}, {"INDALERTA", money("10")}});
  return d;
}

// The channel's bytes of the pages, and the same as text pages.
struct Printed {
  std::string bytes;
  Pages pages;
};

inline Printed print_pages(const tax::DeclarationData& d, const DeclarationChoice& choice,
                           std::initializer_list<int> pages, const CountryNames& countries = {}) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  DeclarationPrintout printout(writer, d, choice, countries);
  for (int page : pages) printout.FOLHA(page);
  writer.end_page();
  return {sink.text(), printed_text(sink.text())};
}

// The first line of a page that holds `text`, or -1.
inline int line_with(const std::vector<std::string>& page, const std::string& text) {
  for (size_t n = 0; n < page.size(); ++n)
    if (page[n].find(text) != std::string::npos) return static_cast<int>(n);
  return -1;
}

}  // namespace vormel::print::testing
