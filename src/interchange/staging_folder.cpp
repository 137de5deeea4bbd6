#include "interchange/staging_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace vormel::interchange {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".vormel-envio-";

// mkdtemp's names: the prefix and six letters or digits.
bool staging_name(const std::string& name) {
  if (name.size() != kPrefix.size() + 6 || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  for (size_t i = kPrefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

int open_folder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Whether `fd` is still the folder at `path` (a run that removed it as a leftover in the
// instant before it was locked leaves the descriptor on a folder no longer there).
bool still_there(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

void remove_leftover_staging(const std::string& official_folder) {
  std::error_code ec;
  for (fs::directory_iterator it(official_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!staging_name(name)) continue;
    const std::string path = it->path().string();
    const int fd = open_folder(path);  // a file or a link of that name is not ours
    if (fd < 0) continue;
    // The lock is free only when the run that made the folder has ended; held here, no
    // new run can take the folder up while it goes.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_there(fd, path)) {
      std::error_code removed;
      fs::remove_all(path, removed);
    }
    ::close(fd);
  }
}

std::unique_ptr<StagingFolder> StagingFolder::make(const std::string& official_folder) {
  remove_leftover_staging(official_folder);
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = (fs::path(official_folder) / (std::string(kPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(name.data())) return nullptr;
    const int fd = open_folder(name);
    if (fd < 0) {
      ::rmdir(name.c_str());
      return nullptr;
    }
    // Waits for a run removing it as a leftover in the instant before the lock (then it
    // is gone and another name is made). Where the file system has no such locks the
    // folder is used unheld: no other run can then remove it either.
    if (::flock(fd, LOCK_EX) == 0 && !still_there(fd, name)) {
      ::close(fd);
      continue;
    }
    return std::unique_ptr<StagingFolder>(new StagingFolder(std::move(name), fd));
  }
  return nullptr;
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace vormel::interchange
