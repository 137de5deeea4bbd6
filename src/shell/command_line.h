// The command line of a batch command, read by one parser from a table of the command's
// options, so that every command takes its words the same way: "--cpf A B" and
// "--cpf A --cpf B" alike, the same messages for an unknown or incomplete option, and a
// usage line made from the same table.
#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::shell {

enum class Takes {
  Nothing,  // a switch: "--grava"
  One,      // one word after it: "--pasta DIR"
  Several,  // one or more words after it, up to the next option: "--cpf A B"
};

// What a value must look like; a value that does not is a wrong command line.
enum class ValueKind {
  Any,
  Cpf,  // eleven digits, with or without the dots and the dash; kept as the digits
};

struct OptionSpec {
  std::string_view name = {};   // "--cpf"
  Takes takes = Takes::Nothing;
  std::string_view value_name = {};  // "CPF", as the usage line shows it
  bool repeatable = false;      // may be given again (the values add up)
  bool required = false;
  ValueKind kind = ValueKind::Any;
};

struct CommandSpec {
  std::string_view name = {};  // "calcula"
  std::vector<OptionSpec> options = {};
  // The words that are not options ("ARQUIVO_OU_PASTA"); empty when the command takes none.
  std::string_view operands = {};
  bool operands_required = false;
  std::string_view operands_missing = {};  // the message when required operands are missing
  // The option that names the program folder instead of DVORMEL, when the command has one.
  std::string_view program_folder_option = {};
  // Works with the terminal of TERMINAL (its working copies), which must then be a number.
  bool uses_terminal = false;
};

class ParsedLine {
 public:
  bool has(std::string_view option) const { return values_.count(std::string(option)) > 0; }
  // Every value given to the option, in order (empty when it was not given).
  const std::vector<std::string>& values(std::string_view option) const;
  // The option's value, or `fallback` when it was not given.
  std::string value(std::string_view option, const std::string& fallback = "") const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  friend std::optional<ParsedLine> parse_command_line(const CommandSpec&, const std::vector<std::string>&,
                                                      std::ostream&);
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> operands_;
};

// "uso: vormel calcula [--pasta PASTA] [--cpf CPF ...] [--grava]".
std::string usage_line(const CommandSpec& spec);

// The words after the command's name. A wrong line is told on `err` ("vormel NAME: why"
// and the usage line) and gives nullopt: the command ends with status 2.
std::optional<ParsedLine> parse_command_line(const CommandSpec& spec, const std::vector<std::string>& args,
                                             std::ostream& err);

}  // namespace vormel::shell
