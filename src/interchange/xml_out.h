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
  // Appends to `out` (a document is built in one string, without a stream's costs).
  explicit XmlOut(std::string& out, bool declaration = true);
  // Writes to `out`, each call's text as it is made.
  explicit XmlOut(std::ostream& out, bool declaration = true);
  XmlOut(const XmlOut&) = delete;
  XmlOut& operator=(const XmlOut&) = delete;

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
  // Starts an attribute: ` name="`; its value and closing quote follow.
  void open_attr(std::string_view name);
  void folded_attr(std::string_view name, std::string_view value, bool payee);
  void pass_on();  // to the stream, when writing to one

  std::string own_;  // the text not yet passed on to the stream
  std::string& out_;
  std::ostream* stream_ = nullptr;
  std::string names_;         // the open elements' names, one after the other
  std::vector<size_t> open_;  // where each open element's name starts in names_
  bool start_pending_ = false;
};

}  // namespace vormel::interchange
