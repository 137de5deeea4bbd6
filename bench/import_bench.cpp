// Importing 1,000 declaration files (each a declarant with an employer, a dependant, two
// payments, two assets and a debt) into an empty work folder, one after the other, as
// `vormel importa FOLDER` does (in groups). Target: 1 s for the thousand (1,000 files/s),
// each client still whole or absent after a crash.
//   --files=N  imports N files instead (VORMEL_BENCH_FILES)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/interchange/official_file_writer.h"
#include "core/check_digits.h"
#include "interchange/official_import.h"

namespace {

using namespace vormel;
using interchange::testing::header_line;
using interchange::testing::join;
namespace r = interchange::testing::records;

// Answers every yes/no question with false and drops every notice, so the import never waits for a
// person.
struct Quiet : interchange::ImportQuestions {
  bool yes_no(const std::vector<std::string>&) override { return false; }
  void notice(const std::vector<std::string>&) override {}
};

// Nine digits from 100000000 + n, e.g. n = 5 gives "100000005", followed by the two check digits
// core::cpf_check_digits computes for them. Each n gets its own CPF as long as the sum stays nine
// digits; `base` holds exactly nine digits and the terminator.
std::string cpf_of(int n) {
  char base[10];
  std::snprintf(base, sizeof base, "%09d", 100000000 + n);
  return std::string(base) + core::cpf_check_digits(base);
}

// All records share the client's CPF, and the employer number 5000000 + n differs per file.
std::string file_of(int n) {
  const std::string cpf = cpf_of(n);
  std::vector<std::string> lines{header_line("2016", "2600", "1234567890"),
                                 r::identification(cpf, "CONTRIBUINTE " + std::to_string(n)).record(),
                                 r::employer(cpf, 5000000 + n, 500000, 300000).record(),
                                 r::dependant(cpf, "00001", "21", "FILHO", "01012008", "22233344405").record(),
                                 r::payment(cpf, "01", 400000, "00001").record(),
                                 r::payment(cpf, "10", 120000).record(),
                                 r::asset(cpf, "11", 20000000, 20000000, "CASA").record(),
                                 r::asset(cpf, "21", 3000000, 2500000, "CARRO").record(),
                                 r::debt(cpf, "11", 1000000, 800000).record(),
                                 r::closing(cpf).record()};
  return join(lines);
}

}  // namespace

// The file count starts at 1,000, then VORMEL_BENCH_FILES, then --files=; the last one found wins,
// so the option overrides the variable. atoi turns a non-number into 0.
int main(int argc, char** argv) {
  int files = 1000;
  if (const char* e = std::getenv("VORMEL_BENCH_FILES")) files = std::atoi(e);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--files=", 0) == 0) files = std::atoi(argv[i] + 8);
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path root =
      std::filesystem::path(tmp ? tmp : "/tmp") / ("vormel-import-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "arquivos");
  std::filesystem::create_directories(root / "pasta");
  std::filesystem::create_directories(root / "work");
  // Every file is written before the clock starts, so only the import is timed.
  for (int n = 0; n < files; ++n) std::ofstream(root / "arquivos" / (cpf_of(n) + ".DEC"), std::ios::binary) << file_of(n);

  interchange::ImportRequest request;
  // Each folder is handed over ending in "/".
  request.work_folder = (root / "pasta").string() + "/";
  request.work_files = (root / "work").string() + "/";
  request.program_folder = root.string() + "/";
  request.terminal = 1;
  Quiet questions;
  int included = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    // The run lives only inside this block, so its destructor, which closes its tables, runs
    // before the time is read.
    interchange::ImportRun run(request, questions);
    // Each Included outcome is counted; any other outcome is printed to stderr with its CPF and
    // reason.
    auto count = [&](const std::vector<interchange::ImportOutcome>& outcomes) {
      for (const auto& o : outcomes)
        if (o.situation == interchange::ImportSituation::Included) ++included;
        else std::fprintf(stderr, "%s: %s\n", o.cpf.c_str(), o.reason.c_str());
    };
    // In groups, as `vormel importa` saves them.
    for (int n = 0; n < files; ++n) count(run.import_in_group((root / "arquivos" / (cpf_of(n) + ".DEC")).string()));
    // The outcomes end_group returns are counted too, so files reported only when the last group
    // closes are not lost.
    count(run.end_group());
  }  // the run's tables closed within the time
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove_all(root);
  // The target grows with the count at 1 s per 1,000 files, e.g. 2,500 files gives 2.5 s.
  const double target = 1.0 * files / 1000.0;
  std::printf("%-40s %12s %12s %s\n", "figure", "value", "target", "");
  std::printf("%-40s %10.2f s %10.2f s %s\n", ("import of " + std::to_string(files) + " files").c_str(), seconds, target,
              seconds <= target ? "met" : "MISSED");
  std::printf("%-40s %10.2f ms\n", "per file", 1000.0 * seconds / files);
  std::printf("%-40s %12d\n", "included", included);
  // Exits with 1 when any file was not included, even if the time target was met.
  return included == files ? 0 : 1;
}
