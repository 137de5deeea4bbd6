#include "storage/file_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include <utility>

#include "storage/error.h"

namespace vormel::storage {

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::map<FileId, std::weak_ptr<File>>& registry() {
  static std::map<FileId, std::weak_ptr<File>> files;
  return files;
}

}  // namespace

SharedFile open_shared(const std::string& path, bool read_only) {
  auto& files = registry();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  FileId id{st.st_dev, st.st_ino};
  if (auto it = files.find(id); it != files.end()) {
    if (auto held = it->second.lock()) {
      if (held->read_only() && !read_only) throw StorageError("O arquivo " + path + " está aberto só para leitura.");
      return held;
    }
    files.erase(it);
  }
  SharedFile file = File::open_existing(path, read_only);
  if (!file) return nullptr;
  files[{file->device(), file->inode()}] = file;
  return file;
}

void forget_shared(const std::string& path) {
  auto& files = registry();
  for (auto it = files.begin(); it != files.end();) {
    auto held = it->second.lock();
    if (!held || held->path() == path) it = files.erase(it);
    else ++it;
  }
}

namespace {

// Threads that flush files, kept for the life of the process: a save flushes a dozen
// files and an import run does so for every declaration, and starting a thread per file
// each time costs more than the flushes themselves on a fast disk. The pool is never
// destroyed (its threads wait until the process ends), and a process forked from this
// one, which has none of its threads, flushes with threads of its own.
class FlushPool {
 public:
  static FlushPool& get() {
    static FlushPool* pool = new FlushPool;
    return *pool;
  }
  bool ours() const { return ::getpid() == owner_; }
  // Runs every job, at once as far as the threads go, and waits for them all.
  void run_all(const std::vector<std::function<void()>>& jobs) {
    struct Batch {
      size_t left;
      std::condition_variable done;
    } batch{jobs.size(), {}};
    std::unique_lock lock(mutex_);
    for (const auto& job : jobs)
      queue_.push_back([&batch, &job, this] {
        job();
        std::lock_guard done(mutex_);
        if (--batch.left == 0) batch.done.notify_all();
      });
    // A thread for every job waiting, as far as the pool goes.
    while (threads_.size() < kMaxThreads && idle_ < queue_.size()) {
      threads_.emplace_back([this] { work(); });
      ++idle_;
    }
    work_.notify_all();
    batch.done.wait(lock, [&] { return batch.left == 0; });
  }

 private:
  static constexpr size_t kMaxThreads = 32;
  FlushPool() : owner_(::getpid()) {}
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return !queue_.empty(); });
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      --idle_, ++busy_;
      lock.unlock();
      job();  // the batch's own counter is taken under the lock again
      lock.lock();
      --busy_, ++idle_;
    }
  }
  const pid_t owner_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0, busy_ = 0;
};

}  // namespace

void sync_files(const std::vector<SharedFile>& files) {
  if (files.size() == 1) files.front()->sync();
  if (files.size() <= 1) return;
  // The disk flushes several files about as fast as one when they are asked together.
  std::vector<std::exception_ptr> failed(files.size());
  std::vector<std::function<void()>> flushes;
  for (size_t i = 0; i < files.size(); ++i)
    flushes.emplace_back([&, i] {
      try {
        files[i]->sync();
      } catch (...) {
        failed[i] = std::current_exception();
      }
    });
  if (FlushPool::get().ours()) {
    FlushPool::get().run_all(flushes);
  } else {
    std::vector<std::thread> threads;
    for (auto& f : flushes) threads.emplace_back(f);
    for (auto& t : threads) t.join();
  }
  for (auto& e : failed)
    if (e) std::rethrow_exception(e);
}

void sync_written_files() {
  std::vector<SharedFile> written;
  for (auto& [id, weak] : registry())
    if (auto file = weak.lock(); file && file->dirty() && !file->scratch && !file->read_only()) written.push_back(file);
  sync_files(written);
}

void adopt_shared(const SharedFile& file) {
  registry()[{file->device(), file->inode()}] = file;
}

}  // namespace vormel::storage
