// A streaming writer of the official program's XML: the declaration line, then every
// element on one single line. Whatever the tables hold, what it writes is well-formed:
// every attribute value goes through the text folding (printable ASCII without markup
// characters), and elements are closed in the order they were opened.
#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::interchange {

class XmlOut {
 public:
  // `declaration`: the document starts with the XML declaration line.
  explicit XmlOut(std::ostream& out, bool declaration = true);

  // Opens an element; attributes follow until the next element, text or end.
  void start(std::string_view name);
  // An attribute of the element just started; the value is CP850 text, folded.
  void attr(std::string_view name, std::string_view value);
  // A value the formatters made (amount, date, …), kept as it is, blanks included; any
  // byte that is not printable ASCII or is markup becomes a blank all the same.
  void formatted(std::string_view name, std::string_view value);
  // A payee name: folded without its punctuation.
  void payee_attr(std::string_view name, std::string_view value);
  // Closes the element just started as "/>".
  void empty();
  // Closes the innermost open element by its end tag (a childless one as "<x ...></x>").
  void end();
  // One blank between elements, where the official layout has one.
  void blank();

  int depth() const { return int(open_.size()); }

 private:
  void finish_start_tag();
  void write_attr(std::string_view name, const std::string& folded);

  std::ostream& out_;
  std::vector<std::string> open_;
  bool start_pending_ = false;
};

}  // namespace vormel::interchange
