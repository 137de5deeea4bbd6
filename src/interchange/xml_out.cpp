#include "interchange/xml_out.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "interchange/xml_values.h"

namespace vormel::interchange {

namespace {

// The bytes of a name: letters, digits and "_" (digits not first).
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> t{};
  for (int ch = 0; ch < 256; ++ch)
    t[ch] = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
  return t;
}();

// Element and attribute names are the program's own constants: a wrong one is a bug.
// Some of the official names carry "_", and the month elements of variable income are
// padded with blanks to nine characters (legal before ">" and the attributes).
void check_name(std::string_view name) {
  const size_t end = name.find_last_not_of(' ');
  if (end != std::string_view::npos) name = name.substr(0, end + 1);
  bool ok = !name.empty() && end != std::string_view::npos;
  for (char ch : name) ok &= kNameBytes[uint8_t(ch)];
  if (!ok || (name[0] >= '0' && name[0] <= '9')) throw std::logic_error("bad XML name: " + std::string(name));
}

// Room for `size` more bytes at the end of `out`; where they start.
char* extend(std::string& out, size_t size) {
  const size_t at = out.size();
  out.resize(at + size);
  return out.data() + at;
}

constexpr std::string_view kDeclarationLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

}  // namespace

XmlOut::XmlOut(std::string& out, bool declaration) : out_(out) {
  if (declaration) out_ += kDeclarationLine;
}

XmlOut::XmlOut(std::ostream& out, bool declaration) : out_(own_), stream_(&out) {
  if (declaration) out_ += kDeclarationLine;
  pass_on();
}

void XmlOut::pass_on() {
  if (!stream_) return;
  stream_->write(out_.data(), std::streamsize(out_.size()));
  out_.clear();
}

void XmlOut::finish_start_tag() {
  if (start_pending_) out_ += '>';
  start_pending_ = false;
}

void XmlOut::start(std::string_view name) {
  check_name(name);
  finish_start_tag();
  out_ += '<';
  out_ += name;
  open_.push_back(names_.size());
  names_ += name;
  start_pending_ = true;
  pass_on();
}

void XmlOut::open_attr(std::string_view name) {
  check_name(name);
  if (!start_pending_) throw std::logic_error("XML attribute outside a start tag: " + std::string(name));
  char* at = extend(out_, name.size() + 3);
  *at++ = ' ';
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = '=';
  at[name.size() + 1] = '"';
}

// The folding leaves no quote, "<" or "&": nothing needs an entity.
void XmlOut::folded_attr(std::string_view name, std::string_view value, bool payee) {
  open_attr(name);
  append_folded(out_, value, payee);
  out_ += '"';
  pass_on();
}

void XmlOut::attr(std::string_view name, std::string_view value) { folded_attr(name, value, false); }

void XmlOut::payee_attr(std::string_view name, std::string_view value) { folded_attr(name, value, true); }

void XmlOut::formatted(std::string_view name, std::string_view value) {
  open_attr(name);
  char* at = extend(out_, value.size() + 1);
  for (char ch : value)
    *at++ = ch < 32 || ch > 126 || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || ch == '&' ? ' ' : ch;
  *at = '"';
  pass_on();
}

void XmlOut::empty() {
  if (!start_pending_) throw std::logic_error("XML empty element without a start tag");
  out_ += "/>";
  names_.resize(open_.back());
  open_.pop_back();
  start_pending_ = false;
  pass_on();
}

void XmlOut::end() {
  if (open_.empty()) throw std::logic_error("XML end without an open element");
  finish_start_tag();
  out_ += "</";
  out_.append(names_, open_.back());
  out_ += '>';
  names_.resize(open_.back());
  open_.pop_back();
  pass_on();
}

void XmlOut::blank() {
  finish_start_tag();
  out_ += ' ';
  pass_on();
}

}  // namespace vormel::interchange
