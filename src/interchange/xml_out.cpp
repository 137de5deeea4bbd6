#include "interchange/xml_out.h"

#include <stdexcept>

#include "interchange/xml_values.h"

namespace vormel::interchange {

namespace {

// Element and attribute names are the program's own constants: a wrong one is a bug.
// Some of the official names carry "_", and the month elements of variable income are
// padded with blanks to nine characters (legal before ">" and the attributes).
void check_name(std::string_view name) {
  const size_t end = name.find_last_not_of(' ');
  if (end != std::string_view::npos) name = name.substr(0, end + 1);
  bool ok = !name.empty() && end != std::string_view::npos;
  for (char ch : name)
    ok = ok && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_');
  if (!ok || (name[0] >= '0' && name[0] <= '9')) throw std::logic_error("bad XML name: " + std::string(name));
}

}  // namespace

XmlOut::XmlOut(std::ostream& out, bool declaration) : out_(out) {
  if (declaration) out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
}

void XmlOut::finish_start_tag() {
  if (start_pending_) out_ << '>';
  start_pending_ = false;
}

void XmlOut::start(std::string_view name) {
  check_name(name);
  finish_start_tag();
  out_ << '<' << name;
  open_.emplace_back(name);
  start_pending_ = true;
}

void XmlOut::write_attr(std::string_view name, const std::string& folded) {
  check_name(name);
  if (!start_pending_) throw std::logic_error("XML attribute outside a start tag: " + std::string(name));
  // The folding leaves no quote, "<" or "&": nothing needs an entity.
  out_ << ' ' << name << "=\"" << folded << '"';
}

void XmlOut::attr(std::string_view name, std::string_view value) { write_attr(name, fold_text(value)); }

void XmlOut::formatted(std::string_view name, std::string_view value) {
  std::string safe(value);
  for (char& ch : safe)
    if (ch < 32 || ch > 126 || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || ch == '&') ch = ' ';
  write_attr(name, safe);
}

void XmlOut::payee_attr(std::string_view name, std::string_view value) { write_attr(name, fold_text(value, true)); }

void XmlOut::empty() {
  if (!start_pending_) throw std::logic_error("XML empty element without a start tag");
  out_ << "/>";
  open_.pop_back();
  start_pending_ = false;
}

void XmlOut::end() {
  if (open_.empty()) throw std::logic_error("XML end without an open element");
  finish_start_tag();
  out_ << "</" << open_.back() << '>';
  open_.pop_back();
}

void XmlOut::blank() {
  finish_start_tag();
  out_ << ' ';
}

}  // namespace vormel::interchange
