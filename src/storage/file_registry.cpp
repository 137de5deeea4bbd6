#include "storage/file_registry.h"

#include <sys/stat.h>

#include <exception>
#include <map>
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

void sync_files(const std::vector<SharedFile>& files) {
  if (files.size() == 1) files.front()->sync();
  if (files.size() <= 1) return;
  // The disk flushes several files about as fast as one when they are asked together.
  std::vector<std::exception_ptr> failed(files.size());
  std::vector<std::thread> flushes;
  for (size_t i = 0; i < files.size(); ++i)
    flushes.emplace_back([&, i] {
      try {
        files[i]->sync();
      } catch (...) {
        failed[i] = std::current_exception();
      }
    });
  for (auto& t : flushes) t.join();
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
