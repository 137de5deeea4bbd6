/*
 * Runs an outside program with its arguments in a given folder, with its standard streams on
 * /dev/null, and waits at most a given number of seconds. A close-on-exec pipe tells the parent
 * whether exec succeeded. The parent then polls waitpid every 20 ms until the child ends or the
 * deadline passes, at which point the child's process group is killed. The returned ProgramRun
 * says whether the program started, whether it timed out, and its exit status.
 */
#include "interchange/outside_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vormel::interchange {

ProgramRun run_program(const std::vector<std::string>& argv, const std::string& folder, int seconds) {
  ProgramRun run;
  if (argv.empty()) return run;
  // execvp takes non-const char*, so the words are copied and args points into the copies, which
  // must outlive the call.
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);

  // The child writes its errno here when exec fails; a successful exec closes it.
  int report[2];
  // A failure to make the pipe returns run as it was constructed.
  if (pipe2(report, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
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
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  // Read gives 0 when a successful exec closes the pipe, so started is true. A full errno read
  // means exec failed, and a read error also counts as started.
  run.started = got <= 0;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return run;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The negative pid signals the group that setpgid made. The second kill still reaches the
      // child if it has not yet made its group.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      // Waiting reaps the killed child so it does not stay a zombie.
      waitpid(pid, &status, 0);
      run.timed_out = true;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal leaves exit_status at ProgramRun's own value.
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace vormel::interchange
