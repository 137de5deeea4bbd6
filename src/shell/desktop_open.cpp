/*
 * Finds a program to open a file with and starts it detached from this process. configured_browser
 * prefers the first entry of $BROWSER; only when that is empty does it fall back to xdg-open, and
 * then only if a desktop display is set and runnable finds the handler. open_with then spawns the
 * chosen program with the file as its only argument, its standard streams tied to /dev/null. The
 * child is never waited for.
 */
#include "shell/desktop_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

extern char** environ;

namespace vormel::shell {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Whether a program name (or path) can be run from PATH.
bool runnable(const std::string& program) {
  // A name containing "/" is a path, so it is checked where it stands rather than searched for in
  // PATH.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const std::string path = env("PATH");
  size_t start = 0;
  // Each ":"-separated entry is tried in turn, and an empty entry means the current folder. For
  // example, "/usr/bin::/bin" tries "/usr/bin", ".", "/bin". An empty or unset PATH tries "."
  // once.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> configured_browser() {
  // $BROWSER is a list of programs separated by ":"; the first one is taken.
  const std::string listed = env("BROWSER");
  // With no ":", find gives npos and the whole value is kept: "a:b" gives "a", and "a" gives "a".
  // An unset $BROWSER gives "", which leads to the xdg-open fallback.
  const std::string first = listed.substr(0, listed.find(':'));
  if (!first.empty()) return first;
  if ((env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty()) || !runnable("xdg-open")) return std::nullopt;
  return std::string("xdg-open");
}

bool open_with(const std::string& program, const std::string& file) {
  // The handler's output must not land on the program's screen.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
#ifdef POSIX_SPAWN_SETSID
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // it outlives the program
#endif
  // argv needs writable, NUL-terminated char arrays, so both strings are copied into vectors that
  // live until the spawn returns.
  std::vector<char> name(program.begin(), program.end()), path(file.begin(), file.end());
  name.push_back('\0');
  path.push_back('\0');
  char* argv[] = {name.data(), path.data(), nullptr};
  pid_t pid = 0;
  // The spawnp variant searches PATH for the name. Only a failure to start is reported; how the
  // handler ends is never looked at.
  const int r = posix_spawnp(&pid, name.data(), &files, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  return r == 0;
}

}  // namespace vormel::shell
