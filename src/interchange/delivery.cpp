#include "interchange/delivery.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/cp850.h"
#include "core/text.h"
#include "core/outside_program.h"
#include "interchange/staging_folder.h"
#include "storage/file.h"

namespace vormel::interchange {

namespace fs = std::filesystem;
using namespace core::literals;

namespace {

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

std::string hash_failed_text(const std::string& official_folder) {
  return std::string("Confira a versão do Java! Deve ser 1.8 "_cp) + std::string("Confira se a pasta de instalação do IRPF é: "_cp) +
         official_folder;
}

struct Paths {
  std::string cpf;
  fs::path folder, final_document, final_receipt, staged_document, staged_receipt;
  Paths(const std::string& official_folder, const std::string& staging, const std::string& cpf)
      : cpf(cpf),
        folder(fs::path(official_folder) / cpf),
        final_document(folder / (cpf + ".xml")),
        final_receipt(folder / (cpf + ".conf")),
        staged_document(fs::path(staging) / (cpf + ".xml")),
        staged_receipt(fs::path(staging) / (cpf + ".conf")) {}
  void clean_staging() const {
    remove_quietly(staged_document);
    remove_quietly(staged_receipt);
  }
};

// Writes the document to `path`, flushed when asked; the open file, or -1 when it could
// not be written whole.
int write_staged(const std::string& path, const std::string& document, bool flush) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  for (size_t done = 0; done < document.size();) {
    const ssize_t n = ::write(fd, document.data() + done, document.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    done += size_t(n);
  }
  if (flush && ::fdatasync(fd) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes the document into the staging folder (flushed when asked) and makes sure the
// CPF folder exists. The staged file, still open, or -1 with the problem in `result`
// when it could not; nothing of the CPF folder's files changed.
int stage(const Paths& p, const std::string& staging, const std::string& document, bool flush, Delivery& result) {
  result.path = p.final_document.string();
  std::error_code ec;
  // Only the CPF's own folder is made, inside the official program's existing one.
  bool ready = !staging.empty();
  if (ready && !fs::is_directory(p.folder, ec)) {
    fs::create_directory(p.folder, ec);
    ready = !ec && fs::is_directory(p.folder, ec);
  }
  if (!ready) {
    result.problem = std::string("Problemas ao criar a pasta indicada abaixo. Confira se o "_cp) + p.folder.string();
    return -1;
  }
  const int fd = write_staged(p.staged_document.string(), document, flush);
  if (fd < 0) {
    result.problem = std::string("Problemas na gravação da Declaração."_cp);
    p.clean_staging();
  }
  return fd;
}

// Hashes the staged document and, on success, renames it (and its receipt) over the old
// pair. The staged document must already be on the disk.
void complete(const Paths& p, const std::string& official_folder, const HashTool* tool, Delivery& result) {
  std::error_code ec;
  bool hashed = false;
  const bool tool_present =
      tool && !tool->folder.empty() && (tool->required_file.empty() || present(fs::path(tool->folder) / tool->required_file));
  if (tool && tool->required && !tool_present) {
    result.hash = HashOutcome::Failed;
    result.problem = hash_failed_text(official_folder);
    p.clean_staging();
    return;
  }
  if (tool_present) {
    std::vector<std::string> argv = tool->command;
    argv.push_back(fs::absolute(p.staged_document).string());
    const core::ProgramRun run = core::run_program(argv, tool->folder, tool->seconds);
    if (!run.started && !tool->required) {
      result.problem = "Java ausente: " + tool->command.front();
    } else if (run.succeeded() && present(p.staged_receipt)) {
      hashed = true;
    } else {
      result.hash = HashOutcome::Failed;
      result.problem = run.timed_out ? "Hash: tempo esgotado (" + std::to_string(tool->seconds) + " s). " +
                                           hash_failed_text(official_folder)
                                     : hash_failed_text(official_folder);
      p.clean_staging();
      return;
    }
  } else if (tool) {
    result.problem = "Programa de hash ausente em " + (tool->folder.empty() ? std::string("(pasta vazia)") : tool->folder);
  }

  // The new pair replaces the old: the document first, then its receipt (or, unhashed,
  // the old receipt goes, as it belongs to the old document).
  fs::rename(p.staged_document, p.final_document, ec);
  if (ec) {
    result.hash = HashOutcome::Failed;
    result.problem = std::string("Problemas na gravação da Declaração."_cp);
    p.clean_staging();
    return;
  }
  if (hashed) fs::rename(p.staged_receipt, p.final_receipt, ec);
  if (!hashed || ec) remove_quietly(p.final_receipt);
  if (hashed && ec) remove_quietly(p.staged_receipt);
  result.delivered = true;
  if (hashed && !ec) {
    result.hash = HashOutcome::Made;
    remove_quietly(p.folder / (p.cpf + ".BKP"));
  } else if (hashed) {
    result.hash = HashOutcome::Failed;
    result.problem = std::string("Recibo do hash não gravado: "_cp) + p.final_receipt.string();
  }
}

// Runs `sync(i)` for i in [0, count), many at once: the disk commits flushes asked
// together about as fast as one. Whether each succeeded.
template <typename Sync>
std::vector<bool> sync_together(size_t count, Sync sync) {
  std::vector<char> ok(count, 0);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next++) < count;) ok[i] = sync(i);
  };
  std::vector<std::thread> workers;
  for (size_t t = 0; t < std::min<size_t>(count, 32); ++t) workers.emplace_back(worker);
  for (auto& w : workers) w.join();
  return std::vector<bool>(ok.begin(), ok.end());
}

// Flushes the folders at `paths` to the disk, together.
void sync_folders(const std::vector<fs::path>& paths) {
  sync_together(paths.size(), [&](size_t i) {
    const int fd = ::open(paths[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  });
}

}  // namespace

Delivery deliver_document(const std::string& official_folder, const std::string& cpf, const std::string& document,
                          const HashTool* tool) {
  Delivery result;
  // The official program's folder itself is never made: where it is missing the program
  // is not installed there, and nothing is delivered (no staging folder).
  const std::unique_ptr<StagingFolder> staging = StagingFolder::make(official_folder);
  const std::string staging_path = staging ? staging->path() : "";
  const Paths p(official_folder, staging_path, cpf);
  if (const int fd = stage(p, staging_path, document, true, result); fd >= 0 && ::close(fd) != 0) {
    result.problem = std::string("Problemas na gravação da Declaração."_cp);
    p.clean_staging();
  } else if (fd >= 0) {
    complete(p, official_folder, tool, result);
    if (result.delivered) storage::sync_folder(p.folder.string());
  }
  return result;
}

DeliveryBatch::~DeliveryBatch() {
  for (const Staged& s : staged_)
    if (s.file >= 0) ::close(s.file);
}

std::string DeliveryBatch::staging_path() const { return staging_ ? staging_->path() : ""; }

void DeliveryBatch::add(const std::string& cpf, const std::string& document) {
  for (const Staged& s : staged_)
    if (s.cpf == cpf) {
      std::vector<Delivery> early = finish();
      done_ = std::move(early);
      break;
    }
  if (!staging_) staging_ = StagingFolder::make(official_folder_);
  Staged s;
  s.cpf = cpf;
  s.file = stage(Paths(official_folder_, staging_path(), cpf), staging_path(), document, false, s.failure);
  s.written = s.file >= 0;
  staged_.push_back(std::move(s));
}

std::vector<Delivery> DeliveryBatch::finish() {
  std::vector<Delivery> results = std::move(done_);
  done_.clear();
  if (staged_.empty()) return results;
  // Every staged document is on the disk before any of them replaces an older one.
  const std::vector<bool> flushed = sync_together(staged_.size(), [&](size_t i) {
    const int fd = std::exchange(staged_[i].file, -1);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
  });
  std::vector<fs::path> renamed_in;
  for (size_t i = 0; i < staged_.size(); ++i) {
    Staged& s = staged_[i];
    const Paths p(official_folder_, staging_path(), s.cpf);
    if (s.written && !flushed[i]) {
      s.written = false;
      s.failure.problem = std::string("Problemas na gravação da Declaração."_cp);
      p.clean_staging();
    }
    if (!s.written) {
      results.push_back(s.failure);
      continue;
    }
    Delivery d;
    d.path = p.final_document.string();
    complete(p, official_folder_, tool_, d);
    if (d.delivered) renamed_in.push_back(p.folder);
    results.push_back(std::move(d));
  }
  sync_folders(renamed_in);  // and the renames
  staged_.clear();
  staging_.reset();
  return results;
}

}  // namespace vormel::interchange
