// Commands 71 and 74 of the Backup menu: a folder's tables copied as they are (live rows
// only, no index files) into the backup folder and brought back, or the tax authority
// program's sent declarations copied both ways (COPI_RECEITA).
#include <algorithm>
#include <filesystem>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "shell/application.h"
#include "shell/backup_archive.h"
#include "shell/backup_restore.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

}  // namespace

bool Application::FAZ_COPIA(int which) {
  auto chosen = backup_folders(which == 1 ? 2 : 4);
  if (!chosen) return false;
  const auto [origin, destination] = *chosen;
  if (which == 2) return COPI_RECEITA(origin, destination);
  // Each table's live rows, copied whole under its lock; the disk's room is read once and
  // again when the operator changes the disk.
  uint64_t room = backup::free_bytes(destination), used = 0;
  for (int n = 1; n <= 20; ++n) {
    const std::string name = "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
    const auto path = storage::find_file(origin, name);
    if (!path) continue;
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(*path, ec);
    while (used + size > room) {
      const auto a = screen::AVISOSN(ui_, s("Espaço insuficente no Disco. (T)roque ou (A)bandona"_cp), 6, {"T", "A"});
      if (a.button != 1) return false;
      room = backup::free_bytes(destination);
      used = 0;
    }
    con_.status_text("Copiando para " + destination + " o arquivo " + name);
    for (;;) {
      const backup::TableCopy copied = backup::copy_live_rows(*path, destination, 2);
      if (copied == backup::TableCopy::Copied) break;
      if (copied == backup::TableCopy::Busy &&
          screen::AVISOSN(ui_, "O arquivo " + name + s(" está sendo usado em algum terminal. Aguarde?"_cp), 1).yes)
        continue;
      con_.status_text("");
      screen::AVISOSN(ui_, copied == backup::TableCopy::Busy ? s("Cópia encerrada sem terminar."_cp)
                                                             : s("Não foi possível copiar inteiro o arquivo "_cp) + name,
                      0);
      return false;
    }
    used += size;
  }
  con_.status_text("");
  return true;
}

bool Application::TRAZ_COPIA(int which) {
  auto chosen = backup_folders(which == 1 ? 3 : 5);
  if (!chosen) return false;
  const auto [origin, destination] = *chosen;
  if (which == 2) return COPI_RECEITA(origin, destination);
  // This terminal lets go of the folder's tables while they are replaced; another
  // terminal holding one is waited for while the operator wants.
  for (;;) {
    db_.close_all();
    con_.status_text("Copiando para " + destination);
    const backup::Result r = backup::restore_copy(origin, destination);
    con_.status_text("");
    if (r.outcome == backup::Outcome::Done) {
      storage::Database restored(reporter_, {g_.ARQDEF, destination, g_.NUSU});
      backup::rebuild_indexes(restored);
      restored.close_all();
    }
    db_.SAI_ABRE(0);
    db_.ABERTURA(9);
    if (r.outcome == backup::Outcome::Done) return true;
    if (!r.busy_table.empty()) {
      if (screen::AVISOSN(ui_, "O arquivo " + r.busy_table + s(" está sendo usado em algum terminal. Aguarde?"_cp), 1)
              .yes)
        continue;
      screen::AVISOSN(ui_, s("Cópia encerrada sem terminar."_cp), 0);
      return false;
    }
    screen::AVISOSN(ui_, r.message, 0);
    return false;
  }
}

bool Application::COPI_RECEITA(const std::string& origin, const std::string& destination) {
  // The tax authority program's declarations and their copies, each put in place whole.
  std::vector<std::string> names;
  for (const char* extension : {".DBK", ".DEC", ".BAK", ".REC"}) {
    std::vector<std::string> of_kind;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(origin, ec)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file(ec) || name.size() <= 4) continue;
      std::string tail = name.substr(name.size() - 4);
      for (char& ch : tail) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      if (tail == extension) of_kind.push_back(name);
    }
    std::sort(of_kind.begin(), of_kind.end());
    names.insert(names.end(), of_kind.begin(), of_kind.end());
  }
  if (names.empty()) {
    screen::AVISOSN(ui_, s("O local escolhido não contém dados do Programa da Receita"_cp), 0);
    return false;
  }
  for (const std::string& name : names) {
    const std::string target = destination + name, temporary = storage::temporary_name(destination + name);
    std::error_code ec;
    std::filesystem::copy_file(origin + name, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    try {
      if (ec) throw storage::StorageError("");
      if (auto f = storage::File::open_existing(temporary, true)) f->sync();
      storage::replace_file(temporary, target);
    } catch (const storage::StorageError&) {
      std::filesystem::remove(temporary, ec);
      screen::AVISOSN(ui_, s("Não foi possível copiar o arquivo "_cp) + origin + name, 0);
      return false;
    }
  }
  const bool many = names.size() > 1;
  screen::AVISOSN(ui_, std::string("Copiado") + (many ? "s" : "") + " " + core::pad_left(std::to_string(names.size()), 3) +
                           " arquivo" + (many ? "s" : ""),
                  0);
  return true;
}

}  // namespace vormel::shell
