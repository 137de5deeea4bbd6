#include "upkeep/folder_tables.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "storage/error.h"

namespace vormel::upkeep {

using namespace core::literals;

const std::vector<int>& tables_identification_last() {
  static const std::vector<int> order{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 9};
  return order;
}

std::string canonical_folder(const std::string& folder) {
  std::error_code ec;
  const auto path = std::filesystem::canonical(folder.empty() ? "." : folder, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) return "";
  return core::BAR_DIR(path.string());
}

FolderTables::FolderTables(storage::Reporter& reporter, const std::string& program_folder, const std::string& folder,
                           const std::string& terminal)
    : db_(reporter, {core::BAR_DIR(program_folder), core::BAR_DIR(folder), terminal}) {}

namespace {

// How long an operation waits for a table another terminal is writing (a save holds its
// table lock for a moment): beyond that the operation is refused.
constexpr auto kLockWait = std::chrono::seconds(3);

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

}  // namespace

bool FolderTables::take(std::string& why) {
  if (held_) return true;
  storage::QuietOpens quiet(db_);
  storage::ShortWaits short_wait(db_, 3);
  for (int n : tables_identification_last()) {
    bool opened = false;
    try {
      opened = db_.area(n).used() || db_.ABERTURA(n);
    } catch (const storage::StorageError& e) {
      why = e.text_cp850();
    }
    if (!opened) {
      if (why.empty()) why = "IMP" + two(n) + std::string("16.DBF não está disponível"_cp);
      release();
      return false;
    }
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (!db_.area(n).try_lock_table()) {
      if (std::chrono::steady_clock::now() > until) {
        why = "IMP" + two(n) + std::string("16.DBF está sendo gravado em outro terminal"_cp);
        release();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // An append a crash cut before its header: the rows this operation completes may
    // need no further append in the table to set it right.
    db_.area(n).table().settle_header_count();
  }
  held_ = true;
  return true;
}

void FolderTables::release() {
  for (int n = 1; n <= 20; ++n) {
    if (db_.area(n).used()) db_.area(n).unlock();
    db_.close_area(n);
  }
  held_ = false;
}

std::vector<RowAt> FolderTables::rows_of(int n, const std::set<std::string>& cpfs) {
  std::vector<RowAt> rows;
  storage::WorkArea& a = db_.area(n);
  storage::Table& t = a.table();
  const storage::Field* cpf = t.field("CPF");
  if (!cpf) return rows;
  auto cpf_of = [&](std::string_view record) {
    return record.size() < size_t(cpf->offset + cpf->width) ? std::string()
                                                             : std::string(record.substr(size_t(cpf->offset), size_t(cpf->width)));
  };
  // Every order of a declaration table begins with the CPF, and holds every record, the
  // deleted ones too: a client's rows are found without reading the whole table.
  if (a.order_count() > 0 && !a.order(1).key().numeric() && core::cp850::upper(a.order(1).key().text()).rfind("CPF", 0) == 0) {
    storage::IndexOrder& order = a.order(1);
    order.refresh();
    std::string record;
    for (const std::string& key : cpfs) {
      const std::string bytes = order.key().seek_bytes(core::Value(key));
      storage::IndexCursor at;
      for (bool more = order.seek(bytes, at); more && order.key_of(at).substr(0, bytes.size()) == bytes;
           more = order.next(at)) {
        const uint32_t recno = storage::IndexOrder::recno_of(at);
        // The row itself says whose it is.
        if (t.read(recno, record) && cpf_of(record) == key) rows.push_back({recno, storage::Table::is_deleted(record), key});
      }
    }
    std::sort(rows.begin(), rows.end(), [](const RowAt& x, const RowAt& y) { return x.recno < y.recno; });
    return rows;
  }
  t.for_each_record([&](uint32_t recno, std::string_view record) {
    const std::string key = cpf_of(record);
    if (cpfs.count(key)) rows.push_back({recno, !record.empty() && record[0] == '*', key});
  });
  return rows;
}

bool FolderTables::seek_live_identification(const std::string& cpf) {
  storage::WorkArea& clients = db_.area(9);
  clients.set_order(1);
  if (!clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact)) return false;
  clients.reread();
  return !clients.deleted();
}

}  // namespace vormel::upkeep
