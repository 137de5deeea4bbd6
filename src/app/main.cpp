// vormel [terminal] [--headless --keys FILE --dump DIR] [--hoje dd/mm/aaaa[-hh:mm:ss]]
// vormel COMMAND ...: the batch commands (calcula, confere, envia, importa, darf), whose
// options are listed in shell/batch_commands.cpp and README.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "screen/headless_backend.h"
#include "screen/key_script.h"
#include "screen/terminal_backend.h"
#include "shell/application.h"
#include "shell/batch_commands.h"

namespace {

struct Options {
  std::string terminal;
  bool headless = false;
  std::string keys, dump;
  std::optional<std::string> hoje;  // given, even empty
};

int usage(const std::string& why) {
  std::cerr << "vormel: " << why << "\n"
            << "uso: vormel [terminal] [--headless --keys ARQUIVO --dump PASTA] [--hoje dd/mm/aaaa[-hh:mm:ss]]\n";
  return 2;
}

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vormel;
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  // The batch commands: no screen at all.
  if (!args.empty() && shell::is_batch_command(args[0]))
    return shell::run_batch_command(args, env("DVORMEL"), env("TERMINAL"), std::cout, std::cerr);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--keys") { if (!value(o.keys)) return usage("falta o arquivo de --keys"); }
    else if (a == "--dump") { if (!value(o.dump)) return usage("falta a pasta de --dump"); }
    else if (a == "--hoje") {
      std::string when;
      if (!value(when)) return usage("falta a data de --hoje");
      o.hoje = when;
    }
    else if (a.rfind("--", 0) == 0) return usage("opção desconhecida: " + a);
    else if (o.terminal.empty()) o.terminal = a;
    else return usage("argumento a mais: " + a);
  }

  shell::StartOptions start{o.terminal, env("TERMINAL"), env("DVORMEL"), env("USUAR"), env("EQUIP")};
  const std::string& number = start.terminal_env.empty() ? start.terminal : start.terminal_env;
  if (!number.empty() && !shell::terminal_number(number))
    return usage("número de terminal inválido: " + number + " (use de 00 a 99)");

  core::Clock clock;
  if (o.hoje) {
    auto when = core::parse_hoje(*o.hoje);
    if (!when) return usage("data inválida em --hoje: \"" + *o.hoje + "\" (use dd/mm/aaaa ou dd/mm/aaaa-hh:mm:ss)");
    clock = core::Clock::starting_at(*when);
  }

  std::unique_ptr<screen::Backend> backend;
  screen::HeadlessBackend* headless = nullptr;
  if (o.headless) {
    if (o.keys.empty() || o.dump.empty()) return usage("--headless precisa de --keys e --dump");
    // A folder opens as a stream on this system but reads as nothing: refused like a
    // file that is not there.
    std::ifstream in(o.keys, std::ios::binary);
    if (!in || std::filesystem::is_directory(o.keys)) return usage("não foi possível ler o arquivo " + o.keys);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto steps = screen::parse_key_script(text.str(), &error);
    if (!error.empty()) return usage(o.keys + ": " + error);
    std::error_code ec;
    std::filesystem::create_directories(o.dump, ec);
    if (!std::filesystem::is_directory(o.dump)) return usage("não foi possível criar a pasta " + o.dump);
    auto h = std::make_unique<screen::HeadlessBackend>(screen::KeyScript(std::move(steps)), o.dump);
    headless = h.get();
    backend = std::move(h);
  } else {
    auto size = screen::terminal_size();
    if (!size) return usage("é preciso um terminal (ou use --headless)");
    if (size->rows < screen::kMinTermRows || size->cols < screen::kMinTermCols) {
      std::cerr << "vormel: terminal de " << size->cols << "x" << size->rows << "; use pelo menos "
                << screen::kMinTermCols << " colunas por " << screen::kMinTermRows << " linhas.\n";
      return 2;
    }
    backend = std::make_unique<screen::TerminalBackend>();
  }

  try {
    shell::Application app(*backend, clock);
    return app.MAIN(start);
  } catch (const screen::ScriptExhausted&) {
    if (headless) headless->dump("final");
    return 3;
  }
}
