// A print service of the test's own: a CUPS scheduler started in a scratch folder, listening
// on a socket there, with queues whose device appends each job to a file. The program talks
// to it through CUPS_SERVER, as it would to the office's.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/outside_program.h"

namespace vormel::testing {

class PrintService {
 public:
  // Empty when the scheduler can run here (it needs root and Debian's cups-daemon); else why not.
  static std::string unavailable() {
    if (geteuid() != 0) return "the test's own print scheduler needs root";
    if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists("/usr/lib/cups/daemon/cups-exec"))
      return "cups-daemon is not installed";
    return "";
  }

  PrintService() : folder_(std::filesystem::temp_directory_path() / ("vormel-cups-" + std::to_string(getpid()))) {
    namespace fs = std::filesystem;
    fs::remove_all(folder_);
    for (const char* sub : {"spool", "cache", "state", "logs", "bin/backend"}) fs::create_directories(folder_ / sub);
    for (const char* sub : {"tmp", "out"}) {
      fs::create_directories(folder_ / sub);
      fs::permissions(folder_ / sub, fs::perms::all);
    }
    fs::create_directory_symlink("/usr/lib/cups/daemon", folder_ / "bin/daemon");
    write(folder_ / "bin/backend/arquivo",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct arquivo \"Unknown\" \"Arquivo de teste\"'; exit 0; fi\n"
          "out=\"${DEVICE_URI#arquivo:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    fs::permissions(folder_ / "bin/backend/arquivo", fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_read |
                                                         fs::perms::others_exec);
    const std::string f = folder_.string();
    write(folder_ / "cupsd.conf", "Listen " + f + "/cups.sock\nLogLevel warn\nWebInterface No\n"
                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    write(folder_ / "cups-files.conf", "ServerRoot " + f + "\nServerBin " + f + "/bin\nCacheDir " + f +
                                           "/cache\nStateDir " + f + "/state\nRequestRoot " + f + "/spool\nTempDir " +
                                           f + "/tmp\nErrorLog " + f + "/logs/error_log\nAccessLog " + f +
                                           "/logs/access_log\nPageLog " + f +
                                           "/logs/page_log\nSystemGroup root\nUser lp\nGroup lp\n");
    scheduler_ = fork();
    if (scheduler_ == 0) {
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (f + "/cupsd.conf").c_str(), "-s", (f + "/cups-files.conf").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    setenv("CUPS_SERVER", (f + "/cups.sock").c_str(), 1);
    for (int i = 0; i < 100 && !fs::exists(folder_ / "cups.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  ~PrintService() {
    unsetenv("CUPS_SERVER");
    if (scheduler_ > 0) {
      kill(scheduler_, SIGTERM);
      waitpid(scheduler_, nullptr, 0);
    }
    std::filesystem::remove_all(folder_);
  }

  // A queue whose jobs land in a file of the scratch folder.
  bool add_queue(const std::string& name, bool as_default = false) {
    const std::string device = "arquivo:" + output_of(name).string();
    if (!run({"lpadmin", "-p", name, "-E", "-v", device, "-m", "raw"})) return false;
    return !as_default || run({"lpadmin", "-d", name});
  }
  bool stop_queue(const std::string& name) { return run({"cupsdisable", name}); }

  std::filesystem::path output_of(const std::string& queue) const { return folder_ / "out" / (queue + ".out"); }

  // What the queue printed, once it has `bytes` at least (the scheduler prints in its own time).
  std::string printed(const std::string& queue, std::size_t bytes) const {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(output_of(queue), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().size() >= bytes) return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

 private:
  static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

  static bool run(const std::vector<std::string>& argv) { return core::run_program(argv, "", 30).succeeded(); }

  std::filesystem::path folder_;
  pid_t scheduler_ = -1;
};

}  // namespace vormel::testing
