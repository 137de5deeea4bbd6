#include "core/outside_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vormel::core {
namespace {

enum class Took { Some, Nothing, End };

// Reads what the program wrote so far, waiting at most 20 ms for it, so a full pipe never
// holds the program up.
Took take_output(int fd, std::string& into) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 20) <= 0) return Took::Nothing;
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
  if (got > 0 || (got < 0 && errno == EINTR)) return Took::Some;
  return Took::End;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const std::string& folder, int seconds,
                       bool keep_output) {
  ProgramRun run;
  if (argv.empty()) return run;
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);

  // The child writes its errno here when exec fails; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return run;
  int output[2] = {-1, -1};
  if (keep_output && pipe2(output, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {report[0], report[1], output[0], output[1]})
      if (fd >= 0) close(fd);
    return run;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so a time-out kills what it started too
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    if (output[1] >= 0) dup2(output[1], 1);
    int error = 0;
    if (!folder.empty() && chdir(folder.c_str()) != 0) error = errno;
    else {
      execvp(args[0], args.data());
      error = errno;
    }
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  if (output[1] >= 0) close(output[1]);
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  run.started = got <= 0;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    if (output[0] >= 0) take_output(output[0], run.output);
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      close(output[0]);
      return run;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (output[0] >= 0) close(output[0]);
      run.timed_out = true;
      return run;
    }
    if (output[0] < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (output[0] >= 0) {
    // What it wrote before it ended; a process it left behind holding the pipe is not waited for.
    while (take_output(output[0], run.output) == Took::Some) {
    }
    close(output[0]);
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace vormel::core
