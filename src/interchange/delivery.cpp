#include "interchange/delivery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/cp850.h"
#include "core/text.h"
#include "interchange/outside_program.h"

namespace vormel::interchange {

namespace fs = std::filesystem;
using namespace core::literals;

namespace {

// Writes `bytes` as `path` and flushes it to the disk.
bool write_flushed(const fs::path& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += size_t(n);
  }
  const bool flushed = fdatasync(fd) == 0;
  return close(fd) == 0 && flushed;
}

// A rename is durable once the folder holding it is flushed.
void flush_folder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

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

}  // namespace

Delivery deliver_document(const std::string& official_folder, const std::string& cpf, const std::string& document,
                          const HashTool* tool) {
  Delivery result;
  const fs::path folder = fs::path(official_folder) / cpf;
  const fs::path staging = folder / ".vormel-envio";
  const fs::path final_document = folder / (cpf + ".xml");
  const fs::path final_receipt = folder / (cpf + ".conf");
  const fs::path staged_document = staging / (cpf + ".xml");
  const fs::path staged_receipt = staging / (cpf + ".conf");
  result.path = final_document.string();

  std::error_code ec;
  fs::create_directories(staging, ec);
  if (ec) {
    result.problem = std::string("Problemas ao criar a pasta indicada abaixo. Confira se o "_cp) + folder.string();
    return result;
  }
  // Whatever an earlier, interrupted run left in the staging folder is not ours to trust.
  remove_quietly(staged_receipt);
  auto clean_staging = [&] {
    remove_quietly(staged_document);
    remove_quietly(staged_receipt);
    remove_quietly(staging);
  };
  if (!write_flushed(staged_document, document)) {
    result.problem = std::string("Problemas na gravação da Declaração."_cp);
    clean_staging();
    return result;
  }

  bool hashed = false;
  const bool tool_present =
      tool && !tool->folder.empty() && (tool->required_file.empty() || present(fs::path(tool->folder) / tool->required_file));
  if (tool && tool->required && !tool_present) {
    result.hash = HashOutcome::Failed;
    result.problem = hash_failed_text(official_folder);
    clean_staging();
    return result;
  }
  if (tool_present) {
    std::vector<std::string> argv = tool->command;
    argv.push_back(fs::absolute(staged_document).string());
    const ProgramRun run = run_program(argv, tool->folder, tool->seconds);
    if (!run.started && !tool->required) {
      result.problem = "Java ausente: " + tool->command.front();
    } else if (run.succeeded() && present(staged_receipt)) {
      hashed = true;
    } else {
      result.hash = HashOutcome::Failed;
      result.problem = run.timed_out ? "Hash: tempo esgotado (" + std::to_string(tool->seconds) + " s). " +
                                           hash_failed_text(official_folder)
                                     : hash_failed_text(official_folder);
      clean_staging();
      return result;
    }
  } else if (tool) {
    result.problem = "Programa de hash ausente em " + (tool->folder.empty() ? std::string("(pasta vazia)") : tool->folder);
  }

  // The new pair replaces the old: the document first, then its receipt (or, unhashed,
  // the old receipt goes, as it belongs to the old document).
  fs::rename(staged_document, final_document, ec);
  if (ec) {
    result.hash = HashOutcome::Failed;
    result.problem = std::string("Problemas na gravação da Declaração."_cp);
    clean_staging();
    return result;
  }
  if (hashed) fs::rename(staged_receipt, final_receipt, ec);
  if (!hashed || ec) remove_quietly(final_receipt);
  flush_folder(folder);
  clean_staging();
  result.delivered = true;
  if (hashed && !ec) {
    result.hash = HashOutcome::Made;
    remove_quietly(folder / (cpf + ".BKP"));
  } else if (hashed) {
    result.hash = HashOutcome::Failed;
    result.problem = std::string("Recibo do hash não gravado: "_cp) + final_receipt.string();
  }
  return result;
}

}  // namespace vormel::interchange
