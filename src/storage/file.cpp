/*
 * Wraps one POSIX descriptor per File and does every read, write, size query, truncate, flush and
 * byte-range lock of the storage layer through it, with helpers for temporary files, folder
 * flushes and "KEY=value" files built on top. Every write first passes the test hook, whose
 * file-scope counters are set by WriteFaults and can stop the process, fail the write, or write
 * half of it and then fail. The size is cached only while exclusive opens are counted. Locks try
 * open-file-description locks first, and the whole process switches to classic locks once a file
 * system refuses them.
 */
#include "storage/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

// Set once and never cleared: after a single EINVAL, every later lock call of every File uses
// classic locks.
bool g_classic_locks = false;
long g_fail_at = 0;  // counts down; the write that brings it to zero fails
// When true, the write that fails first writes half of its bytes, as a crash mid-write would leave
// them.
bool g_cut = false;
// Counts down like g_fail_at; the write that brings it to zero stops the process before anything
// is written.
long g_stop_at = 0;

// Must run right after the failing call, while errno still holds that call's error.
std::string system_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool classic_locks_in_use() { return g_classic_locks; }

void WriteFaults::fail_write(long nth) { g_fail_at = nth; g_cut = false; }
void WriteFaults::cut_write(long nth) { g_fail_at = nth; g_cut = true; }
void WriteFaults::stop_before_write(long nth) { g_stop_at = nth; }
// g_cut is left as it is; fail_write and cut_write each set it anew when arming the hook.
void WriteFaults::clear() { g_fail_at = 0; g_stop_at = 0; }

// If fstat fails, device and inode stay 0.
File::File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  struct stat st {};
  if (::fstat(fd_, &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

File::~File() { ::close(fd_); }

std::unique_ptr<File> File::open_existing(const std::string& path, bool read_only) {
  int fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is an answer (nullptr), not an error; any other failure throws.
    if (errno == ENOENT) return nullptr;
    throw StorageError(system_error("Não foi possível abrir", path));
  }
  std::unique_ptr<File> file(new File(fd, path));
  file->read_only_ = read_only;
  return file;
}

std::unique_ptr<File> File::create_new(const std::string& path) {
  // O_EXCL makes the call fail when the path already exists, so two processes cannot both create
  // it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw StorageError(system_error("Não foi possível criar", path));
  return std::unique_ptr<File>(new File(fd, path));
}

size_t File::read_at(void* data, size_t n, off_t offset) const {
  size_t done = 0;
  while (done < n) {
    // pread at an absolute offset leaves the descriptor's position alone, and the loop gathers
    // short reads until n bytes or the end.
    ssize_t got = ::pread(fd_, static_cast<char*>(data) + done, n - done, offset + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StorageError(system_error("Erro de leitura em", path_));
    }
    // End of file: asking 512 bytes at offset 1000 of a 1200-byte file returns 200.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void File::write_at(const void* data, size_t n, off_t offset) {
  // Both hooks act before any byte is written.
  if (g_stop_at > 0 && --g_stop_at == 0) ::raise(SIGSTOP);
  if (g_fail_at > 0 && --g_fail_at == 0) {
    if (g_cut && n > 1) (void)!::pwrite(fd_, data, n / 2, offset);
    errno = EIO;
    throw StorageError(system_error("Erro de gravação em", path_));
  }
  dirty_ = true;
  const off_t known = known_size_;
  known_size_ = -1;  // a write that fails halfway leaves the size to be asked
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::pwrite(fd_, static_cast<const char*>(data) + done, n - done, offset + done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw StorageError(system_error("Erro de gravação em", path_));
    }
    done += static_cast<size_t>(put);
  }
  // Only a size already known is moved on: 100 bytes written at 4000 of a known 4050-byte file
  // make it 4100.
  if (known >= 0) known_size_ = std::max(known, offset + off_t(n));
}

off_t File::size() const {
  // Outside an exclusive open every call asks fstat, since another process may have appended.
  if (exclusive_opens > 0 && known_size_ >= 0) return known_size_;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw StorageError(system_error("Erro de leitura em", path_));
  // The first fstat under an exclusive open fills the cache that later calls return.
  if (exclusive_opens > 0) known_size_ = st.st_size;
  return st.st_size;
}

void File::truncate(off_t length) {
  // The cache is dropped before ftruncate, so a failed truncate leaves the size to be asked again.
  known_size_ = -1;
  if (::ftruncate(fd_, length) != 0) throw StorageError(system_error("Erro de gravação em", path_));
  dirty_ = true;
}

void File::sync() {
  if (::fdatasync(fd_) != 0) throw StorageError(system_error("Erro de gravação em", path_));
  dirty_ = false;
  flushed_once_ = true;
}

bool File::lock_call(int command_ofd, int command_classic, short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  for (;;) {
    if (!g_classic_locks) {
      if (::fcntl(fd_, command_ofd, &fl) == 0) return true;
      if (errno == EINVAL) {
        // The file system does not know open-file-description locks: the classic
        // ones are safe here because the process holds every file exactly once.
        g_classic_locks = true;
        continue;
      }
    } else {
      fl.l_pid = 0;
      if (::fcntl(fd_, command_classic, &fl) == 0) return true;
    }
    if (errno == EINTR) continue;
    // A lock held elsewhere gives false; wait_lock ignores the result, since a waiting call
    // returns only on success or error.
    if (errno == EACCES || errno == EAGAIN) return false;
    throw StorageError(system_error("Erro de bloqueio em", path_));
  }
}

bool File::try_lock(off_t start, off_t length, LockKind kind) {
  // Read asks for a shared lock, Write for an exclusive one.
  return lock_call(F_OFD_SETLK, F_SETLK, kind == LockKind::Read ? F_RDLCK : F_WRLCK, start, length);
}

void File::wait_lock(off_t start, off_t length, LockKind kind) {
  lock_call(F_OFD_SETLKW, F_SETLKW, kind == LockKind::Read ? F_RDLCK : F_WRLCK, start, length);
}

void File::unlock(off_t start, off_t length) {
  // Unlocking takes the same path, so it also uses classic locks once the process has switched.
  lock_call(F_OFD_SETLK, F_SETLK, F_UNLCK, start, length);
}

// A leftover file of the same name is removed first.
TemporaryName::TemporaryName(std::string path) : path_(std::move(path)) { ::unlink(path_.c_str()); }

TemporaryName::~TemporaryName() {
  if (!renamed_) ::unlink(path_.c_str());
}

void replace_file(const std::string& temporary, const std::string& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    throw StorageError(system_error("Não foi possível substituir", target));
  // Flushing the folder after the rename makes the new entry survive a power cut.
  sync_folder_of(target);
}

std::string temporary_name(const std::string& target) {
  // The process id keeps two processes rewriting the same target apart.
  return target + ".tmp" + std::to_string(::getpid());
}

void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void sync_folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  // The folder keeps its trailing slash: "data/T.DBF" flushes "data/", a bare name flushes ".".
  sync_folder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
}

bool write_whole_file(const std::string& path, std::string_view bytes, bool flush) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write returning 0 counts as failure, so the loop cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // The descriptor is closed even when the flush failed, and the call succeeds only when both the
  // flush and the close do.
  const bool flushed = !flush || ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && flushed;
}

std::string key_values_text(const KeyValues& values) {
  std::string text;
  for (const auto& [key, value] : values) text += key + "=" + value + "\n";
  return text;
}

void write_key_values(const std::string& path, const KeyValues& values) {
  const std::string text = key_values_text(values);
  TemporaryName temporary(temporary_name(path));
  {
    auto file = File::create_new(temporary.path());
    file->write_at(text.data(), text.size(), 0);
    file->sync();
  }
  replace_file(temporary.path(), path);
  // Marking it renamed keeps the destructor from unlinking the name after the rename.
  temporary.renamed();
}

std::shared_ptr<File> overwrite_key_values(const std::string& path, const KeyValues& values, bool* made) {
  const std::string text = key_values_text(values);
  auto [folder, name] = split_path(path);
  const std::optional<std::string> found = find_file(folder, name);
  std::shared_ptr<File> file = found ? File::open_existing(*found) : nullptr;
  if (made) *made = !file;
  if (!file) file = File::create_new(path);
  file->write_at(text.data(), text.size(), 0);
  // A shorter state leaves no tail of the old one: a 60-byte file given 40 bytes of text is cut to
  // 40.
  if (file->size() > off_t(text.size())) file->truncate(off_t(text.size()));
  return file;
}

std::optional<std::vector<std::pair<std::string, std::string>>> read_key_values(const std::string& path,
                                                                               size_t limit) {
  auto [folder, name] = split_path(path);
  const std::optional<std::string> found = find_file(folder, name);
  if (!found) return std::nullopt;
  std::string text;
  try {
    auto file = File::open_existing(*found);
    if (!file) return std::nullopt;
    // At most `limit` bytes are read; a longer file is cut there and its last partial line still
    // parsed.
    text.resize(limit);
    text.resize(file->read_at(text.data(), text.size(), 0));
  } catch (const StorageError&) {
    // Any read error gives nullopt, the same as a missing file.
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> values;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Lines without '=' are skipped, and the value keeps everything after the first '=': "A=b=c"
    // yields "A" and "b=c".
    if (const size_t eq = line.find('='); eq != std::string::npos) values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    start = end + 1;
  }
  return values;
}

}  // namespace vormel::storage
