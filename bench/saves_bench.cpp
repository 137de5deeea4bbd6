// Processes saving different clients of one folder at the same time, as terminals do:
// 1, 2 and 20 processes (terminals 01..20), each loading its own clients in turn,
// changing the name and the first income, and saving (final save), for a minute (or
// --seconds=N). Afterwards every save that said it was saved is looked for in the
// tables by an independent reader of the DBF files: the client's name, an income row
// with the amount of its last save, and its income rows neither lost nor doubled.
// Targets: no lost save; two processes save more a second than one.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/support/raw_dbf.h"
#include "core/text.h"
#include "declaration/workspace.h"
#include "declaration_folder.h"
#include "figures.h"

namespace {

using namespace vormel;
using Clock = std::chrono::steady_clock;

// How many clients each process takes in turn.
constexpr int kClientsEach = 40;

std::string name_of_save(int run, int process, long amount) {
  return "SAVE R" + std::to_string(run) + " P" + std::to_string(process) + " " + std::to_string(amount);
}

// The declarations process `p` of `processes` saves (never the large declaration 0).
std::vector<int> clients_of(int p, int processes) {
  std::vector<int> out;
  for (int k = 0; k < kClientsEach; ++k) out.push_back(1 + p + processes * k);
  return out;
}

// What a process reports: its saves, and the last amount each client was saved with.
struct Report {
  long saved = 0, failed = 0;
  std::map<int, long> last;  // declaration → amount of its last save that said so
};

// One terminal: saves its clients in turn until `until`, then writes its report to `out`.
[[noreturn]] void terminal(const std::string& folder, int run, int p, int processes, double seconds, int out) {
  char number[3];
  std::snprintf(number, sizeof number, "%02d", p + 1);
  const std::string work = folder + "work" + number + "/";
  std::filesystem::create_directories(work);
  storage::QuietReporter reporter;
  storage::Database db(reporter, {folder, folder, number});
  Report report;
  const std::vector<int> mine = clients_of(p, processes);
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  for (long n = 1; Clock::now() < until; ++n) {
    const int i = mine[size_t(n) % mine.size()];
    const long amount = run * 10'000'000L + p * 100'000L + n;
    declaration::Workspace w(db, work);
    bool ok = w.load(bench::cpf_of(i), false);
    if (ok) {
      w.vars.set_text("NOMECONTR", name_of_save(run, p, amount));
      storage::WorkArea& income = db.area(22);  // the working copy of IMP02
      income.go_top();
      if (!income.eof()) income.set("I1_4", core::Decimal(amount));
      ok = w.save(true).ok;
    }
    db.close_all();
    if (ok) {
      ++report.saved;
      report.last[i] = amount;
    } else {
      ++report.failed;
    }
  }
  std::string text = std::to_string(report.saved) + " " + std::to_string(report.failed) + "\n";
  for (const auto& [i, amount] : report.last) text += std::to_string(i) + " " + std::to_string(amount) + "\n";
  for (size_t at = 0; at < text.size();) {
    ssize_t wrote = ::write(out, text.data() + at, text.size() - at);
    if (wrote <= 0) ::_exit(1);
    at += size_t(wrote);
  }
  ::_exit(0);
}

Report read_report(int in) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
  std::istringstream lines(text);
  Report r;
  lines >> r.saved >> r.failed;
  int i;
  long amount;
  while (lines >> i >> amount) r.last[i] = amount;
  return r;
}

// The saves said to be done that the tables do not hold, by an independent reader.
long lost_saves(const std::string& folder, int run, const std::vector<Report>& reports) {
  const testing::RawTable clients = testing::read_raw_dbf(folder + "IMP0916.DBF");
  const testing::RawTable income = testing::read_raw_dbf(folder + "IMP0216.DBF");
  std::map<std::string, std::vector<size_t>> clients_by_cpf, income_by_cpf;
  for (size_t r = 0; r < clients.records.size(); ++r)
    if (clients.live(r)) clients_by_cpf[clients.field(r, "CPF")].push_back(r);
  for (size_t r = 0; r < income.records.size(); ++r)
    if (income.live(r)) income_by_cpf[income.field(r, "CPF")].push_back(r);
  long lost = 0;
  for (size_t p = 0; p < reports.size(); ++p)
    for (const auto& [i, amount] : reports[p].last) {
      const std::string cpf = bench::cpf_of(i);
      const std::vector<size_t>& rows = clients_by_cpf[cpf];
      bool there = rows.size() == 1 &&
                   clients.field(rows[0], "NOMECONTR") == core::pad_right(name_of_save(run, int(p), amount), 53);
      const std::vector<size_t>& incomes = income_by_cpf[cpf];
      bool amount_there = false;
      for (size_t r : incomes) amount_there = amount_there || core::trim(income.field(r, "I1_4")) == std::to_string(amount) + ".00";
      there = there && amount_there && int(incomes.size()) == bench::rows_of(2, i);
      if (!there) {
        ++lost;
        std::fprintf(stderr, "lost: declaration %d (CPF %s), saved with %ld by process %zu\n", i, cpf.c_str(), amount, p);
      }
    }
  return lost;
}

struct RunFigures {
  double saves_per_second = 0;
  long saved = 0, failed = 0, lost = 0;
};

RunFigures run_terminals(const std::string& folder, int processes, double seconds) {
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int p = 0; p < processes; ++p) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      terminal(folder, processes, p, processes, seconds, fds[1]);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  std::vector<Report> reports;
  for (int fd : pipes) {
    reports.push_back(read_report(fd));
    ::close(fd);
  }
  RunFigures f;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++f.failed;  // a terminal that died
  }
  for (const Report& r : reports) {
    f.saved += r.saved;
    f.failed += r.failed;
  }
  f.saves_per_second = double(f.saved) / seconds;
  f.lost = lost_saves(folder, processes, reports);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  const int seconds = bench::int_option(argc, argv, "seconds", "VORMEL_BENCH_SECONDS", 60);
  const int counts[] = {1, 2, 20};
  bench::Figures figures;
  auto rate_name = [](int processes) { return "saves, " + std::to_string(processes) + " process" + (processes > 1 ? "es" : ""); };
  for (int processes : counts) figures.define(rate_name(processes), "/s");
  figures.define("2 processes / 1 process", "x", bench::Target{bench::Target::Above, 1});
  figures.define("saves lost in all runs", "count", bench::Target{bench::Target::AtMost, 0});
  figures.define("saves refused in all runs", "count");
  for (int n : sizes) {
    const std::string folder = bench::working_copy(n);
    long lost = 0, failed = 0;
    std::map<int, double> rate;
    for (int processes : counts) {
      RunFigures f = run_terminals(folder, processes, seconds);
      std::printf("%s declarations, %d process(es), %d s: %ld saves (%.1f a second), %ld refused, %ld lost\n",
                  bench::with_thousands(n).c_str(), processes, seconds, f.saved, f.saves_per_second, f.failed, f.lost);
      std::fflush(stdout);
      rate[processes] = f.saves_per_second;
      figures.record(rate_name(processes), n, f.saves_per_second);
      lost += f.lost;
      failed += f.failed;
    }
    figures.record("2 processes / 1 process", n, rate[1] > 0 ? rate[2] / rate[1] : 0);
    figures.record("saves lost in all runs", n, double(lost));
    figures.record("saves refused in all runs", n, double(failed));
  }
  figures.note("each run " + std::to_string(seconds) + " s; a refused save is one the program said it could not make");
  figures.print(sizes);
  bench::remove_working_copies();
  return 0;
}
