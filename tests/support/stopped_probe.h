// Crash tests: a probe program that stops itself (SIGSTOP) before its Nth write, after
// saying "ready", is killed there with SIGKILL, as a power cut or kill -9 would end it.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vormel::testing {

// Runs `program` with `args` (its own name first); true when it stopped at the write it was
// told and was killed there, false when it ended before reaching it. `printed`, when
// given, gets the lines it wrote after "ready".
inline bool killed_when_stopped(const std::string& program, std::vector<std::string> args,
                                std::vector<std::string>* printed = nullptr) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char ch;
  std::string line;
  while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  EXPECT_EQ(line, "ready");
  int status = 0;
  ::waitpid(pid, &status, WUNTRACED);
  const bool stopped = WIFSTOPPED(status);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (printed) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      printed->push_back(text.substr(start, end - start));
  }
  ::close(out[0]);
  return stopped;
}

}  // namespace vormel::testing
