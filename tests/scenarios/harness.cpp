/*
 * Helpers for the scenario tests that start the program or its probe as child processes and read
 * back what they leave. fresh_dir hands out new folders under one scratch directory named for the
 * process id, and the other helpers place keys, dumps and standard error there. run gives the
 * child a cleared environment, a key script file and a dump folder as options. run_command
 * captures standard output through a pipe and standard error through a file. with_client,
 * client_rows and overwrite_field write or read the program's tables directly, so a test can
 * prepare a folder before a run and check it after.
 */
#include "harness.h"

#include "core/text.h"
#include "storage/database.h"
#include "storage/dbf_table.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "../support/scratch_cleanup.h"

namespace scenario {

namespace fs = std::filesystem;

std::string Run::screen(const std::string& name) const {
  std::ifstream in(dir / (name + ".txt"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Run::line(const std::string& name, int row) const {
  std::istringstream in(screen(name));
  std::string l;
  // Reads row+1 lines, so l ends on the line at index row; row 0 is the first line of the dump.
  for (int i = 0; i <= row && std::getline(in, l); ++i) {
  }
  return l;
}

fs::path fresh_dir(const std::string& name) {
  // Short paths: the program stores folders in fields of 80 characters.
  static std::atomic<int> counter{0};
  static const fs::path scratch =
      vormel::testing::removed_when_passed(fs::temp_directory_path() / ("vm-" + std::to_string(getpid())));
  // The counter keeps names apart when the same name is asked for twice, and remove_all clears
  // anything left at that path.
  fs::path d = scratch / (std::to_string(counter++) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

int run_command(const std::vector<std::string>& argv, std::string* out, std::string* err) {
  int pipefd[2];
  // A failed pipe gives -1, the same value as a child ended by a signal.
  if (pipe(pipefd) != 0) return -1;
  // The path is chosen before the fork, so the child writes to the same file the parent reads
  // afterwards.
  const fs::path err_file = fresh_dir("stderr") / "err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    // Both pipe ends close in the child, so the only write end left is its stdout, and the
    // parent's read sees end of file when the child exits.
    close(pipefd[1]);
    if (err) {
      int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, STDERR_FILENO);
    }
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    // Reached only when exec fails, so the parent sees 127.
    _exit(127);
  }
  close(pipefd[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = text;
  if (err) {
    std::ifstream in(err_file, std::ios::binary);
    *err = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Run run(const Program& p, const std::string& keys) {
  Run r;
  fs::path base = fresh_dir("run");
  // A dump folder given in the Program is used as it stands; otherwise a new one goes under this
  // run's folder.
  r.dir = p.dump.empty() ? base / "dump" : p.dump;
  fs::path keyfile = base / "keys.txt";
  std::ofstream(keyfile, std::ios::binary) << keys;
  fs::path cwd = p.cwd.empty() ? base / "cwd" : p.cwd;
  fs::create_directories(cwd);

  std::vector<std::string> argv{p.binary};
  argv.insert(argv.end(), p.args.begin(), p.args.end());
  for (const char* s : {"--headless", "--keys"}) argv.push_back(s);
  argv.push_back(keyfile.string());
  argv.push_back("--dump");
  argv.push_back(r.dir.string());
  // An empty hoje leaves the option out.
  if (!p.hoje.empty()) {
    argv.push_back("--hoje");
    argv.push_back(p.hoje);
  }
  pid_t pid = fork();
  if (pid == 0) {
    // 126 marks a failed chdir, apart from 127 for a failed exec.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("LANG", "C.UTF-8", 1);
    // p.env is set last, so it can replace PATH or LANG.
    for (const auto& [k, v] : p.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    // execv does not search PATH, so binary must be a path.
    execv(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::optional<std::vector<std::string>> restricted_user() {
  std::vector<std::string> prefix;
  // As root, the command runs through setpriv as uid and gid 65534 with no supplementary groups;
  // without setpriv there is no such user here.
  if (::geteuid() == 0) {
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (!fs::exists(prefix[0])) return std::nullopt;
  }
  for (const char* a : {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"}) prefix.push_back(a);
  // That user must be able to start the program at all (a bad option gives 2).
  std::vector<std::string> probe = prefix;
  probe.push_back(VORMEL_BIN);
  probe.push_back("--opcao-que-nao-existe");
  // Any status other than 2, including 127 from a failed exec or -1, means that user cannot start
  // the program.
  if (run_command(probe) != 2) return std::nullopt;
  return prefix;
}

Program with_rural_client(const std::string& name) {
  Program p = with_client(name);
  FolderTables t(p);
  t.db.ABERTURA(9);
  t.db.select(9);
  vormel::storage::WorkArea& clients = t.db.area(9);
  EXPECT_TRUE(clients.seek(std::string("11144477735")));
  // The row is locked before the two fields are set, and unlocked after them.
  EXPECT_TRUE(t.db.REC_LOCK());
  clients.set("TEMRURAL", std::string("S"));
  clients.set("ATV_BRASIL", std::string("S"));
  clients.unlock();
  return p;
}

std::vector<std::vector<std::string>> client_rows(const Program& p, int table, const std::string& cpf,
                                                  const std::vector<std::string>& fields) {
  FolderTables t(p);
  std::vector<std::vector<std::string>> out;
  if (!t.db.ABERTURA(table)) return out;
  vormel::storage::WorkArea& a = t.db.area(table);
  for (a.go_top(); !a.eof(); a.skip()) {
    // CPF is compared after trimming, so padding in the stored field does not stop a match.
    if (vormel::core::trim(a.text("CPF")) != cpf) continue;
    std::vector<std::string> row;
    for (const std::string& f : fields) {
      const vormel::core::Value v = a.get(f);
      if (vormel::core::is_number(v)) row.push_back(std::get<vormel::core::Decimal>(v).to_string());
      else if (vormel::core::is_date(v)) row.push_back(vormel::core::DTOC(std::get<vormel::core::Date>(v)));
      else row.push_back(vormel::core::trim(std::get<std::string>(v)));
    }
    out.push_back(row);
  }
  return out;
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Only the folder's direct entries are read.
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Size, modification time and content are joined with "|", so a change in any one of them
    // changes the map.
    files[e.path().filename().string()] = std::to_string(e.file_size()) + "|" +
                                          std::to_string(e.last_write_time().time_since_epoch().count()) + "|" +
                                          bytes.str();
  }
  return files;
}

}  // namespace scenario

namespace scenario {

ProbeRun probe(const std::string& routine, const std::string& keys) {
  Program p;
  p.binary = PROBE_BIN;
  p.args = {routine};
  ProbeRun r{run(p, keys), ""};
  std::ifstream in(r.run.dir / "result.txt");
  // Only the first line of result.txt is kept; a missing file leaves the result empty.
  std::getline(in, r.result);
  return r;
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

Program vormel_in(const std::string& name) {
  Program p;
  p.binary = VORMEL_BIN;
  p.args = {"07"};
  p.cwd = fresh_dir(name);
  return p;
}

Program with_client(const std::string& name) {
  Program p = vormel_in(name);
  vormel::storage::QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  // Terminal "99", the same one FolderTables uses by default.
  vormel::storage::Database db(reporter, {folder, folder, "99"});
  db.ABERTURA(9);
  db.select(9);
  db.ADD_REC(1, {{"CPF", std::string("11144477735")}});
  vormel::storage::WorkArea& a = db.area(9);
  a.set("NOMECONTR", std::string("ANA"));
  a.set("ESTATUS", vormel::core::Decimal(2));
  a.set("USAPADRAO", std::string("N"));
  a.set("EBRASIL", std::string("S"));
  a.set("EXTERIOR", std::string("N"));
  a.unlock();
  return p;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

void overwrite_field(const std::string& path, uint32_t recno, const std::string& field, const std::string& bytes) {
  auto t = vormel::storage::Table::open(path);
  std::string record;
  ASSERT_TRUE(t->read(recno, record));
  const vormel::storage::Field* f = t->field(field);
  ASSERT_NE(f, nullptr);
  // The whole record is read and only the field's slice at its offset is replaced, so every other
  // field is written back with its old bytes.
  record.replace(size_t(f->offset), size_t(f->width), vormel::core::pad_left(bytes, size_t(f->width)));
  t->write(recno, record);
}

}  // namespace scenario
