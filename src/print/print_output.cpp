#include "print/print_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/cp850_literal.h"
#include "print/pdf_printout.h"
#include "print/system_queues.h"

namespace vormel::print {
using namespace core::literals;

// Writes what the channel sends, remembering the first error for `finish` (a printout is
// written in thousands of small pieces; one check at the end says whether all arrived).
class PrintOutput::FileSink final : public PrintSink {
 public:
  FileSink(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {
    if (fd_ < 0) error_ = errno;
  }
  // A new file named `base` + a suffix of its own (the name it got is left in `base`).
  struct NewFile {};
  FileSink(NewFile, std::string& base, mode_t mode) : fd_(-1) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x", random());
      fd_ = ::open((base + suffix).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        base += suffix;
        return;
      }
      if (errno != EEXIST) break;
    }
    error_ = errno;
  }
  ~FileSink() override { close(); }
  void put(std::string_view bytes) override {
    while (!error_ && !bytes.empty()) {
      const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        error_ = wrote < 0 ? errno : ENOSPC;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
  }
  // The error met so far, 0 when none; a file is closed (and its error counted) here.
  int close() {
    if (fd_ >= 0 && ::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
    return error_;
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

namespace {

std::string spool_name() {
  return (std::filesystem::temp_directory_path() / "vormel-impressao").string();
}

[[noreturn]] void fail(const std::string& what, const std::string& where, int error) {
  throw PrintError(what + where + ": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<PrintOutput::FileSink> PrintOutput::open_sink(const Destination& to, std::string& written) {
  switch (to.kind) {
    case DestinationKind::Port:
      written = to.path;
      return std::make_unique<FileSink>(written, O_WRONLY | O_NOCTTY);
    case DestinationKind::File:
      // A name of this batch's own beside the file: two terminals printing to one work
      // folder never write into each other's batch.
      written = to.path;
      return std::make_unique<FileSink>(FileSink::NewFile{}, written, 0666);  // as every file the program makes
    case DestinationKind::Queue:
      break;
  }
  written = spool_name();
  return std::make_unique<FileSink>(FileSink::NewFile{}, written, 0600);  // a client's figures, in a shared folder
}

PrintOutput::PrintOutput(Destination destination, int copies)
    : destination_(std::move(destination)),
      copies_(copies),
      sink_(open_sink(destination_, written_)),
      channel_(*sink_) {
  if (const int error = sink_->error()) {
    fail(std::string("não foi possível abrir "_cp), destination_.name, error);
  }
}

PrintOutput::~PrintOutput() {
  if (finished_) return;
  sink_->close();
  if (destination_.kind != DestinationKind::Port) std::remove(written_.c_str());
}

void PrintOutput::finish() {
  finished_ = true;
  if (const int error = sink_->close()) {
    if (destination_.kind != DestinationKind::Port) std::remove(written_.c_str());
    fail(std::string("a impressão não foi gravada inteira em "_cp), destination_.name, error);
  }
  if (destination_.kind == DestinationKind::File) {
    std::error_code error;
    std::filesystem::rename(written_, destination_.path, error);
    if (error) {
      std::remove(written_.c_str());
      fail(std::string("a impressão não foi gravada em "_cp), destination_.path, error.value());
    }
  } else if (destination_.kind == DestinationKind::Queue) {
    struct Remove {
      const std::string& path;
      ~Remove() { std::remove(path.c_str()); }
    } remove{written_};
    send_to_queue(destination_.name, written_, QueueData::Raw, copies_);
  }
}

}  // namespace vormel::print
