#include "print/read_stream.h"

#include <fcntl.h>
#include <unistd.h>

namespace vormel::print {

bool READSTREAM(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t size = lseek(fd, 0, SEEK_END);
  bool read_back = size > 0;
  // The new sheet is FF CR; a file of one byte has no byte before its last one.
  if (read_back && size >= 2) {
    char before_last = 0;
    if (pread(fd, &before_last, 1, size - 2) == 1 && before_last == '\x0c') {
      const char blank = ' ';
      read_back = pwrite(fd, &blank, 1, size - 2) == 1;
    }
  }
  close(fd);
  return read_back;
}

}  // namespace vormel::print
