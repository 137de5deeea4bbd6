/*
 * Asks the CUPS print service through `lpstat` and `lp`, each started by core::run_program with
 * the same 30-second limit, and reads their text output. The default queue, the queue list and the
 * readiness check turn a failed run into an empty answer or false. Sending a file instead throws
 * PrintError when `lp` cannot start, times out or exits nonzero.
 */
#include "print/system_queues.h"

#include <filesystem>
#include <sstream>

#include "core/cp850_literal.h"
#include "core/outside_program.h"
#include "print/pdf_printout.h"

namespace vormel::print {
using namespace core::literals;
namespace {

// Time limit in seconds passed to every run of lpstat and lp.
constexpr int kSeconds = 30;

// Splits program output at newlines and drops empty lines; a text without a final newline still
// gives its last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<std::string> default_queue() {
  const core::ProgramRun run = core::run_program({"lpstat", "-d"}, "", kSeconds, true);
  if (!run.succeeded()) return std::nullopt;
  // "system default destination: NAME", or a line without a name when there is none.
  for (const std::string& line : lines_of(run.output)) {
    // rfind takes the last ": ", so the name is whatever follows the final colon-space; a line
    // without one is skipped.
    const auto colon = line.rfind(": ");
    if (colon == std::string::npos) continue;
    std::string name = line.substr(colon + 2);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    // A candidate still holding a space is taken as a sentence rather than a queue name, and the
    // next line is tried.
    if (!name.empty() && name.find(' ') == std::string::npos) return name;
  }
  return std::nullopt;
}

std::vector<std::string> queue_names() {
  const core::ProgramRun run = core::run_program({"lpstat", "-e"}, "", kSeconds, true);
  if (!run.succeeded()) return {};
  return lines_of(run.output);
}

bool queue_ready(const std::string& queue) {
  if (queue.empty()) return false;
  const core::ProgramRun run = core::run_program({"lpstat", "-p", queue}, "", kSeconds, true);
  // Ready means lpstat succeeded and its output nowhere contains the word "disabled".
  return run.succeeded() && run.output.find("disabled") == std::string::npos;
}

void send_to_queue(const std::string& queue, const std::string& file, QueueData data, int copies) {
  // Copy counts below 1 are sent as 1; e.g. copies 0 gives "-n 1".
  std::vector<std::string> argv = {"lp", "-d", queue, "-n", std::to_string(copies < 1 ? 1 : copies)};
  if (data == QueueData::Raw) {
    argv.push_back("-o");
    argv.push_back("raw");
  }
  // An absolute path: a name starting with "-" is never read as an option.
  argv.push_back(std::filesystem::absolute(file).string());
  const core::ProgramRun run = core::run_program(argv, "", kSeconds);
  // Checked in order: not started, then timed out, then a nonzero exit.
  if (!run.started) throw PrintError(std::string("o serviço de impressão (lp) não está instalado"_cp));
  if (run.timed_out) throw PrintError(std::string("a fila de impressão "_cp) + queue + std::string(" não respondeu"_cp));
  if (run.exit_status != 0)
    throw PrintError(std::string("a fila de impressão "_cp) + queue + " recusou o arquivo " + file);
}

}  // namespace vormel::print
