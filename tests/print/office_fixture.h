// The office printouts on a test channel: whatever a test prints on the page writer, read
// back as bytes and text pages.
#pragma once
#include <functional>

#include "declaration_fixture.h"

namespace vormel::print::testing {

inline Printed printed_by(const std::function<void(PageWriter&)>& print) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  print(writer);
  writer.end_page();
  return {sink.text(), printed_text(sink.text())};
}

inline core::Date day(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }
inline core::Value text(const char* t) { return std::string(t); }

// Every page within the sheet: at most 60 lines of at most 136 columns.
inline void expect_within_sheets(const Pages& pages) {
  for (size_t n = 0; n < pages.size(); ++n) {
    EXPECT_LE(pages[n].size(), 60u) << "page " << n + 1;
    for (const std::string& line : pages[n]) EXPECT_LE(line.size(), 136u) << "page " << n + 1 << ": " << line;
  }
}

}  // namespace vormel::print::testing
