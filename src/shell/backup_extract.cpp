#include "shell/backup_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace vormel::shell::backup {

namespace {

namespace fs = std::filesystem;

// Starts the disk writes of what the archiver has put in a folder, again and again
// until stopped. Without it the extracted pages would wait in memory for the flush,
// which would then write the whole folder after the archiver is done; this way the disk
// writes while the archiver decompresses. Nothing here is a flush: the restore still
// flushes every file before the swap.
class EarlyWriteback {
 public:
  explicit EarlyWriteback(std::string folder) : folder_(std::move(folder)), thread_([this] { run(); }) {}
  ~EarlyWriteback() { stop(); }
  EarlyWriteback(const EarlyWriteback&) = delete;
  EarlyWriteback& operator=(const EarlyWriteback&) = delete;

  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      start_writes();
      lock.lock();
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
    }
    lock.unlock();
    for (const auto& [name, fd] : files_) ::close(fd);
  }

  void start_writes() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
      const std::string name = entry.path().filename().string();
      if (files_.count(name)) continue;
      // Plain files only, never followed through a link, never waited on (a pipe).
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        continue;
      }
      files_[name] = fd;
    }
    for (const auto& [name, fd] : files_) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  std::string folder_;
  std::map<std::string, int> files_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the members above are made
};

}  // namespace

std::vector<std::vector<std::string>> extraction_shares(const std::vector<ListedFile>& files, unsigned runs) {
  const bool all_plain = std::all_of(files.begin(), files.end(), [](const ListedFile& f) { return is_table_file(f.path); });
  if (!all_plain || runs <= 1 || files.size() <= 1) return {{}};
  std::vector<const ListedFile*> largest_first;
  for (const ListedFile& f : files) largest_first.push_back(&f);
  std::stable_sort(largest_first.begin(), largest_first.end(),
                   [](const ListedFile* a, const ListedFile* b) { return a->size > b->size; });
  std::vector<std::vector<std::string>> shares(std::min<size_t>(runs, files.size()));
  std::vector<uint64_t> bytes(shares.size(), 0);
  for (const ListedFile* f : largest_first) {
    const size_t lightest = size_t(std::min_element(bytes.begin(), bytes.end()) - bytes.begin());
    shares[lightest].push_back(f->path);
    bytes[lightest] += f->size;
  }
  return shares;
}

core::ProgramRun extract_archive(const std::string& archive, const std::vector<ListedFile>& files,
                                 const std::string& folder, const Archiver& archiver) {
  // A few runs at most: each reads the archive's directory and starts a process.
  const auto shares = extraction_shares(files, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  std::vector<core::ProgramRun> runs(shares.size());
  {
    EarlyWriteback writeback(folder);
    std::vector<std::thread> running;
    for (size_t i = 0; i < shares.size(); ++i)
      running.emplace_back([&, i] {
        std::vector<std::string> argv{archiver.program, "x", "-y", "-bd", kNoPassword, "-o" + folder, archive};
        if (!shares[i].empty()) argv.push_back("--");
        argv.insert(argv.end(), shares[i].begin(), shares[i].end());
        runs[i] = core::run_program(argv, folder, archiver.seconds);
      });
    for (auto& t : running) t.join();
  }
  for (const core::ProgramRun& run : runs)
    if (!run.succeeded()) return run;
  return runs.front();
}

}  // namespace vormel::shell::backup
