/*
 * Runs one batch command by name. kCommands pairs each command's option table with its function,
 * and command_named finds the entry. run_batch_command parses the remaining words against that
 * table and fills a BatchContext with the program folder, terminal and clock. It then checks these
 * and calls the command inside a catch that turns any exception into a message and status 1. A
 * wrong line, terminal number or --hoje gives 2; a missing program folder gives 1.
 */
#include "shell/batch_commands.h"

#include <exception>
#include <filesystem>
#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "shell/application.h"
#include "shell/backup_command.h"
#include "shell/calcula_command.h"
#include "shell/confere_command.h"
#include "shell/darf_command.h"
#include "shell/email_command.h"
#include "shell/envia_command.h"
#include "shell/importa_command.h"
#include "shell/imprime_command.h"
#include "shell/painel_command.h"
#include "shell/remessa_command.h"
#include "shell/upkeep_commands.h"

namespace vormel::shell {

namespace {

struct BatchCommand {
  const CommandSpec& spec;
  int (*run)(const ParsedLine&, BatchContext&);
};

const BatchCommand kCommands[] = {
    {kCalculaLine, calcula_command}, {kConfereLine, confere_command}, {kEnviaLine, envia_command},
    {kImportaLine, importa_command}, {kDarfLine, darf_command}, {kImprimeLine, imprime_command},
    {kExcluiLine, exclui_command}, {kRecuperaLine, recupera_command}, {kTransfereLine, transfere_command},
    {kMudaCpfLine, muda_cpf_command}, {kReindexaLine, reindexa_command},
    {kBackupLine, backup_command},   {kRestauraLine, restaura_command},
    {kEmailLine, email_command},
    {kRemessaLine, remessa_command},
    {kPainelLine, painel_command},
};

const BatchCommand* command_named(std::string_view name) {
  for (const BatchCommand& c : kCommands)
    if (c.spec.name == name) return &c;
  return nullptr;
}

}  // namespace

// Storage messages arrive in CP850 and leave in UTF-8, one line each, after the command's name.
void BatchReporter::message(const std::string& cp850) {
  err_ << "vormel " << command_ << ": " << core::cp850::to_utf8(cp850) << "\n";
}

// Trailing blanks are cut before quoting: the CP850 text `ab"c  ` becomes `"ab\"c"`.
std::string quoted_text(const std::string& cp850) {
  std::string out = "\"";
  for (char ch : core::cp850::to_utf8(core::rtrim(cp850))) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

bool is_batch_command(std::string_view name) { return command_named(name) != nullptr; }

int run_batch_command(const std::vector<std::string>& args, const std::string& program_folder,
                      const std::string& terminal, std::ostream& out, std::ostream& err) {
  // args must start with one of kCommands' names: the entry found is used as it is.
  const BatchCommand* command = command_named(args.at(0));
  const std::string name(command->spec.name);
  const auto line = parse_command_line(command->spec, {args.begin() + 1, args.end()}, err);
  if (!line) return 2;

  // An unset TERMINAL counts as "00"; the clock stays the system's unless --hoje replaces it
  // below.
  BatchContext context{program_folder, terminal.empty() ? "00" : terminal, core::Clock(), out, err};
  // The command's own program-folder option wins over DVORMEL, and with neither the current folder
  // is used.
  if (!command->spec.program_folder_option.empty() && line->has(command->spec.program_folder_option))
    context.program_folder = line->value(command->spec.program_folder_option);
  if (context.program_folder.empty()) context.program_folder = std::filesystem::current_path().string();
  // Only commands that work with a terminal's copies need a number; the form terminal_number gives
  // replaces the text.
  if (command->spec.uses_terminal) {
    const auto number = terminal_number(context.terminal);
    if (!number) {
      err << "vormel " << name << ": número de terminal inválido: " << context.terminal << " (use de 00 a 99)\n";
      return 2;
    }
    context.terminal = *number;
  }
  std::error_code ec;
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  if (!std::filesystem::is_directory(context.program_folder, ec)) {
    err << "vormel " << name << ": a pasta do programa " << context.program_folder << " não existe\n";
    return 1;
  }
  // The parser refuses options missing from a command's table, so only commands that list --hoje
  // get here with it.
  if (line->has("--hoje")) {
    const auto when = core::parse_hoje(line->value("--hoje"));
    if (!when) {
      err << "vormel " << name << ": data inválida em --hoje: " << line->value("--hoje")
          << " (use dd/mm/aaaa ou dd/mm/aaaa-hh:mm:ss)\n";
      return 2;
    }
    context.clock = core::Clock::starting_at(*when);
  }
  try {
    return command->run(*line, context);
  } catch (const std::exception& e) {
    // Whatever a command did not expect ends it with its message, never with an abort.
    out.flush();
    err << "vormel " << name << ": " << e.what() << "\n";
    return 1;
  } catch (...) {
    out.flush();
    err << "vormel " << name << ": erro inesperado\n";
    return 1;
  }
}

}  // namespace vormel::shell
