/*
 * Reads a batch command's words against its CommandSpec table. Each word starting with "--" must
 * name an option of the table; other words are operands, refused when the command takes none.
 * Values follow Takes and are checked by ValueKind. Once all words are read, required options and
 * operands are checked. Every refusal prints the reason and the usage line and gives nullopt.
 */
#include "shell/command_line.h"

#include <ostream>

#include "core/text.h"

namespace vormel::shell {

namespace {

// "--" alone and "-5" are not options, so they are read as values or operands.
bool is_option(const std::string& word) { return word.size() > 2 && word.rfind("--", 0) == 0; }

const OptionSpec* find_option(const CommandSpec& spec, const std::string& word) {
  for (const OptionSpec& o : spec.options)
    if (o.name == word) return &o;
  return nullptr;
}

// The value as the command keeps it, or nullopt when it is not a value of its kind.
std::optional<std::string> checked(const OptionSpec& o, const std::string& word) {
  // Only digits, dots, dashes and spaces pass, then eleven characters must remain: "12345678909"
  // is kept, "1234" is refused.
  if (o.kind == ValueKind::Cpf) {
    for (char c : word)
      if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != ' ') return std::nullopt;
    const std::string digits = core::TIRA_PONTO(word);
    if (digits.size() != 11) return std::nullopt;
    return digits;
  }
  return word;
}

// For example "--cpf CPF ..." for a Several option, or "--grava" for a switch.
std::string value_text(const OptionSpec& o) {
  std::string text(o.name);
  if (o.takes != Takes::Nothing) text += " " + std::string(o.value_name);
  if (o.takes == Takes::Several || o.repeatable) text += " ...";
  return text;
}

}  // namespace

const std::vector<std::string>& ParsedLine::values(std::string_view option) const {
  // A static empty vector lets an absent option still give a reference.
  static const std::vector<std::string> none;
  auto it = values_.find(std::string(option));
  return it == values_.end() ? none : it->second;
}

std::string ParsedLine::value(std::string_view option, const std::string& fallback) const {
  const auto& given = values(option);
  // The last value given wins when a repeatable option was given more than once.
  return given.empty() ? fallback : given.back();
}

std::string usage_line(const CommandSpec& spec) {
  std::string line = "uso: vormel " + std::string(spec.name);
  for (const OptionSpec& o : spec.options) line += " " + (o.required ? value_text(o) : "[" + value_text(o) + "]");
  if (!spec.operands.empty())
    line += " " + (spec.operands_required ? std::string(spec.operands) + " ..." : "[" + std::string(spec.operands) + " ...]");
  return line;
}

std::optional<ParsedLine> parse_command_line(const CommandSpec& spec, const std::vector<std::string>& args,
                                             std::ostream& err) {
  auto refuse = [&](const std::string& why) -> std::optional<ParsedLine> {
    err << "vormel " << spec.name << ": " << why << "\n" << usage_line(spec) << "\n";
    return std::nullopt;
  };
  ParsedLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (!is_option(word)) {
      if (spec.operands.empty()) return refuse("argumento inválido: " + word);
      line.operands_.push_back(word);
      continue;
    }
    const OptionSpec* o = find_option(spec, word);
    if (!o) return refuse("argumento inválido: " + word);
    // Several and repeatable options add their values up, so "--cpf A --cpf B" equals "--cpf A B".
    const bool given_before = line.has(word);
    if (given_before && !o->repeatable && o->takes != Takes::Several) return refuse("opção repetida: " + word);
    auto& values = line.values_[word];
    // A switch stores "" so that has() reports it.
    if (o->takes == Takes::Nothing) {
      values.push_back("");
      continue;
    }
    size_t taken = 0;
    // One takes exactly one word and Several takes words until the next option or the end; a value
    // can therefore never start with "--".
    while (i + 1 < args.size() && !is_option(args[i + 1]) && (taken == 0 || o->takes == Takes::Several)) {
      const std::string& given = args[++i];
      const auto value = checked(*o, given);
      if (!value) return refuse("valor inválido em " + word + ": " + given);
      values.push_back(*value);
      ++taken;
    }
    if (taken == 0) return refuse("falta o valor de " + word);
  }
  // Required options are checked only after every word, so they may come in any order.
  for (const OptionSpec& o : spec.options)
    if (o.required && !line.has(o.name)) return refuse("falta a opção " + std::string(o.name));
  if (spec.operands_required && line.operands_.empty())
    return refuse(std::string(spec.operands_missing));
  return line;
}

}  // namespace vormel::shell
