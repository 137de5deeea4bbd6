// Imports one official file in a separate process that stops itself before the Nth
// write, for the tests that kill it there (as a crash would).
//   import_probe ROOT FILE NTH   imports FILE into ROOT/pasta/ with terminal 07, its
//                                working copies in ROOT/work/
//   import_probe ROOT FILE NTH FILE...   imports the files in groups of two, as importa
//                                does, printing each client's CPF once its group is
//                                on the disk
// It prints "ready" before the stop is armed, and "done" when the import ended first.
#include <cstdio>
#include <string>

#include "interchange/official_import.h"
#include "storage/file.h"

using namespace vormel;

namespace {

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

struct Yes : interchange::ImportQuestions {
  bool yes_no(const std::vector<std::string>&) override { return true; }
  void notice(const std::vector<std::string>&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string root = std::string(argv[1]) + "/";
  interchange::ImportRequest request;
  request.work_folder = root + "pasta/";
  request.work_files = root + "work/";
  request.program_folder = root;
  request.terminal = 7;
  Yes questions;
  say("ready");
  storage::WriteFaults::stop_before_write(std::stol(argv[3]));
  if (argc > 4) {
    interchange::ImportRun run(request, questions);
    auto print = [](const std::vector<interchange::ImportOutcome>& outcomes) {
      for (const auto& o : outcomes) say(o.cpf.c_str());
    };
    for (int i = 2; i < argc; ++i)
      if (i != 3) print(run.import_in_group(argv[i], {.clients = 2, .wait = std::chrono::hours(1)}));
    print(run.end_group());
    storage::WriteFaults::clear();
    say("done");
    return 0;
  }
  const auto outcome = interchange::import_official_file(request, argv[2], questions);
  storage::WriteFaults::clear();
  say("done");
  return outcome.situation == interchange::ImportSituation::Replaced ? 0 : 1;
}
