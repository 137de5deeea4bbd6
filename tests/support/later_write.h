// A write by another program, after the program's own: a record of a table written over
// behind the program's back (as a failing disk or a DBF tool would), again until the
// file's change time moves. The system stamps files with a clock that goes by ticks, and
// an index tells that its table changed without it by that time.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace vormel::testing {

// Writes `record` (deleted mark first) as record `recno` (from 1) of the table at `path`.
inline bool write_record_later(const std::string& path, uint32_t recno, const std::string& record) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  unsigned char head[12] = {};
  struct stat before {}, after {};
  bool ok = ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) && ::fstat(fd, &before) == 0;
  const off_t header_length = off_t(head[8] | head[9] << 8), record_length = off_t(head[10] | head[11] << 8);
  const off_t at = header_length + off_t(recno - 1) * record_length;
  auto same = [&] { return after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec; };
  for (int tries = 0; ok && tries < 1000; ++tries) {
    ok = ::pwrite(fd, record.data(), record.size(), at) == ssize_t(record.size()) && ::fstat(fd, &after) == 0;
    if (!ok || !same()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::close(fd);
  return ok && !same();
}

}  // namespace vormel::testing
