#include "storage/index_order.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "storage/checksum.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/lock_layout.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

// The first page: what the order is.
constexpr char kMagic[8] = {'V', 'M', 'L', 'I', 'D', 'X', '\r', 0x1A};
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kAtVersion = 8, kAtPageSize = 12, kAtKeyLength = 16, kAtNumeric = 20, kAtRecordLength = 24,
                 kAtFieldCount = 28, kAtFieldsCrc = 32, kAtExpression = 36, kMaxExpression = 400,
                 kAtTableName = 440, kMaxTableName = 32, kAtFirstCrc = btree::kPageSize - 4;
// A long run of changes is committed in parts, so a commit's freed pages stay listable.
constexpr size_t kFreedPerCommit = 40;

uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }

std::string base_name_of(const std::string& path) {
  std::string name = split_path(path).second;
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  for (auto& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The table's fields as the order was built for them.
uint32_t fields_crc(const Table& table) {
  std::string text;
  for (const auto& f : table.fields())
    text += f.name + ':' + f.type + ':' + std::to_string(f.width) + '.' + std::to_string(f.decimals) + ';';
  return crc32c(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

btree::Page first_page(const KeyExpression& key, const Table& table) {
  btree::Page p{};
  uint8_t* h = p.data();
  std::memcpy(h, kMagic, 8);
  put32(h + kAtVersion, kFormatVersion);
  put32(h + kAtPageSize, uint32_t(btree::kPageSize));
  put32(h + kAtKeyLength, uint32_t(key.length()));
  put32(h + kAtNumeric, key.numeric() ? 1 : 0);
  put32(h + kAtRecordLength, uint32_t(table.record_length()));
  put32(h + kAtFieldCount, uint32_t(table.fields().size()));
  put32(h + kAtFieldsCrc, fields_crc(table));
  const std::string expression = key.text().substr(0, kMaxExpression);
  put32(h + kAtExpression, uint32_t(expression.size()));
  std::memcpy(h + kAtExpression + 4, expression.data(), expression.size());
  const std::string table_name = base_name_of(table.path()).substr(0, kMaxTableName);
  std::memcpy(h + kAtTableName, table_name.data(), table_name.size());
  put32(h + kAtFirstCrc, crc32c(h, kAtFirstCrc));
  return p;
}

// When the table last changed (its inode's change time, in nanoseconds; 0 when the
// system does not say). Every commit of an order records it: an order that answers for
// an older state of its table (copied from another folder or an older backup, or kept
// while another program wrote the table) is rebuilt, never trusted. The change time,
// unlike the record count or the header's date, follows every write and no copy can
// set it back.
uint64_t change_stamp(const Table& table) {
  struct stat st {};
  if (::stat(table.path().c_str(), &st) != 0) return 0;
  return uint64_t(st.st_ctim.tv_sec) * 1'000'000'000u + uint64_t(st.st_ctim.tv_nsec);
}

// A terminal's working copy ("TMP_…", see Database::ABREARQ): written by that terminal
// alone, always through its orders, and made again whole at each load; its orders
// answer for it whatever its change time says (a copy of the work-file folder is not
// another state of it).
bool working_copy(const Table& table) { return base_name_of(table.path()).rfind("TMP_", 0) == 0; }

// Every record's entry, in order.
std::vector<std::string> entries_of(const KeyExpression& key, Table& table) {
  const uint32_t count = table.record_count();
  std::vector<std::string> entries;
  entries.reserve(count);
  std::string record, entry;
  for (uint32_t r = 1; r <= count; ++r) {
    table.read(r, record);
    entry = key.evaluate(record);
    for (int b = 3; b >= 0; --b) entry.push_back(char(uint8_t(r >> (8 * b))));
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

IndexOrder::IndexOrder(std::string path, KeyExpression key, Table& table, btree::Pages pages)
    : path_(std::move(path)),
      name_(base_name_of(path_)),
      key_(std::move(key)),
      table_(table),
      pages_(std::move(pages)),
      tree_(pages_, size_t(key_.length()) + 4) {}

IndexOrder::~IndexOrder() {
  if (locked_ && pages_.file()) pages_.file()->unlock(kIndexByte, 1);
}

std::string IndexOrder::entry_of(uint32_t recno, const std::string& record) const {
  std::string entry = key_.evaluate(record);
  for (int b = 3; b >= 0; --b) entry.push_back(char(uint8_t(recno >> (8 * b))));
  return entry;
}

bool IndexOrder::fits(uint32_t recno, const std::string& record, std::string_view entry) const {
  key_.evaluate_into(record, key_buffer_);
  if (entry.size() != key_buffer_.size() + 4 || entry.compare(0, key_buffer_.size(), key_buffer_) != 0) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(entry.data() + key_buffer_.size());
  return (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) == recno;
}

uint32_t IndexOrder::recno_of(const IndexCursor& c) {
  const auto* p = reinterpret_cast<const uint8_t*>(c.entry.data() + c.entry.size() - 4);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void IndexOrder::build(const std::string& path, std::string_view expression, Table& table, bool durable) {
  KeyExpression key = KeyExpression::compile(expression, table);
  // No change of the table goes into the old file while the new one is made from the
  // table: its writers wait for its lock, then find it replaced and take the new one.
  SharedFile old = open_shared(path);
  struct Hold {
    SharedFile file;
    ~Hold() {
      if (file) file->unlock(kIndexByte, 1);
    }
  } hold{nullptr};
  if (old) {
    old->wait_lock(kIndexByte, 1, LockKind::Write);
    hold.file = old;
  }
  const uint64_t stamp = change_stamp(table);  // before the rows are read: a change meanwhile is later
  const uint32_t covered = table.record_count();
  const std::vector<std::string> entries = entries_of(key, table);
  TemporaryName temporary(temporary_name(path));
  {
    SharedFile out(File::create_new(temporary.path()));
    btree::Pages pages(out);
    pages.write(0, first_page(key, table));
    pages.write(1, btree::Page{});  // the slots' page, whole
    btree::Tree::bulk(pages, size_t(key.length()) + 4, entries, covered, stamp);
    if (durable) out->sync();
  }
  if (old) {
    btree::Slot gone;
    gone.seq = UINT64_MAX - 1;
    gone.flags = btree::Slot::kReplaced;
    const std::string bytes = gone.encode();
    for (int which : {0, 1}) old->write_at(bytes.data(), bytes.size(), off_t(btree::kPageSize) + which * off_t(btree::kSlotSize));
  }
  if (durable) replace_file(temporary.path(), path);
  else if (::rename(temporary.path().c_str(), path.c_str()) != 0) throw StorageError("Não foi possível substituir " + path);
  temporary.renamed();
  forget_shared(path);
}

std::unique_ptr<IndexOrder> IndexOrder::open(const std::string& path, std::string_view expression, Table& table,
                                             std::string* why, bool read_only) {
  SharedFile file = open_shared(path, read_only);
  if (!file) {
    if (why) *why = "O índice " + path + " não existe.";
    return nullptr;
  }
  std::unique_ptr<IndexOrder> order(
      new IndexOrder(path, KeyExpression::compile(expression, table), table, btree::Pages(file)));
  order->read_only_ = read_only;
  if (!order->load(why)) return nullptr;
  return order;
}

std::unique_ptr<IndexOrder> IndexOrder::in_memory(const std::string& path, std::string_view expression,
                                                  Table& table) {
  std::unique_ptr<IndexOrder> order(
      new IndexOrder(path, KeyExpression::compile(expression, table), table, btree::Pages()));
  order->read_only_ = true;
  const uint64_t stamp = change_stamp(table);
  btree::Tree::bulk(order->pages_, size_t(order->key_.length()) + 4, entries_of(order->key_, table), table.record_count(),
                    stamp);
  order->tree_.load_slot();
  return order;
}

bool IndexOrder::load(std::string* why) {
  auto unusable = [&](const std::string& text) {
    if (why) *why = "O índice " + path_ + " " + text;
    return false;
  };
  if (scratch_ && pages_.file()) pages_.file()->scratch = true;
  btree::Page h;
  if (!pages_.read(0, h) || std::memcmp(h.data(), kMagic, 8) != 0) return unusable("não é um índice deste programa.");
  if (get32(h.data() + kAtFirstCrc) != crc32c(h.data(), kAtFirstCrc)) return unusable("está danificado (cabeçalho).");
  if (get32(h.data() + kAtVersion) != kFormatVersion || get32(h.data() + kAtPageSize) != btree::kPageSize)
    return unusable("é de outra versão do programa.");
  const uint32_t expression_length = std::min<uint32_t>(get32(h.data() + kAtExpression), kMaxExpression);
  const std::string expression(reinterpret_cast<const char*>(h.data() + kAtExpression + 4), expression_length);
  if (expression != key_.text().substr(0, kMaxExpression) || get32(h.data() + kAtKeyLength) != uint32_t(key_.length()))
    return unusable("foi feito com outra chave.");
  std::string table_name(reinterpret_cast<const char*>(h.data() + kAtTableName), kMaxTableName);
  table_name.resize(strnlen(table_name.c_str(), kMaxTableName));
  if (table_name != base_name_of(table_.path()).substr(0, kMaxTableName) ||
      get32(h.data() + kAtRecordLength) != uint32_t(table_.record_length()) ||
      get32(h.data() + kAtFieldCount) != uint32_t(table_.fields().size()) ||
      get32(h.data() + kAtFieldsCrc) != fields_crc(table_))
    return unusable("é de outra tabela.");
  try {
    tree_.clear_cache();
    tree_.load_slot();
    const btree::Slot& s = tree_.slot();
    if (s.flags & btree::Slot::kReplaced) return unusable("foi substituído.");
    if (s.covered > table_.record_count()) return unusable("tem registros que a tabela não tem.");
    if (s.entries != s.covered) return unusable("não tem uma entrada para cada registro.");
    if (!answers_for_table()) return unusable("é de um estado anterior da tabela.");
    IndexCursor c;
    reading([&] { return tree_.first(c); });  // the root, at least, is read and checked now
  } catch (const btree::Damaged& e) {
    return unusable(std::string(e.what()) + ".");
  } catch (const StorageError& e) {
    return unusable(std::string("está danificado: ") + e.what());
  }
  return true;
}

bool IndexOrder::answers_for_table() {
  if (working_copy(table_) || tree_.slot().stamp >= change_stamp(table_)) return true;
  if (locked_ || pages_.in_memory()) return false;
  // A writer of ours holds every order of the table from before its table write until its
  // commit: under an order's read lock the table and the stamp are compared with no write
  // of ours between them (released before, a busy terminal's next write could always look
  // newer than the commit read just before it).
  File* f = pages_.file();
  if (!f) return false;
  f->wait_lock(kIndexByte, 1, LockKind::Read);
  struct Release {
    File* file;
    ~Release() { file->unlock(kIndexByte, 1); }
  } release{f};
  tree_.load_slot();
  return tree_.slot().stamp >= change_stamp(table_);
}

template <typename F>
bool IndexOrder::reading(F&& f) {
  for (int attempt = 0;; ++attempt) {
    try {
      return f();
    } catch (const btree::Stale&) {
      // A page newer than the slot in hand: another terminal committed meanwhile. A page
      // newer than the newest slot is damage.
      if (!tree_.load_slot() || attempt > 50) throw btree::Damaged("tem uma página mais nova que o cabeçalho");
      if (tree_.slot().flags & btree::Slot::kReplaced) reopen();
    }
  }
}

bool IndexOrder::first(IndexCursor& c) { return moving(c, [&] { return tree_.first(c); }); }
bool IndexOrder::last(IndexCursor& c) { return moving(c, [&] { return tree_.last(c); }); }
bool IndexOrder::seek(std::string_view key_bytes, IndexCursor& c) {
  const std::string target(key_bytes);
  return moving(c, [&] { return tree_.seek(target, c); });
}
bool IndexOrder::next(IndexCursor& c) { return moving(c, [&] { return tree_.next(c); }); }
bool IndexOrder::prev(IndexCursor& c) { return moving(c, [&] { return tree_.prev(c); }); }

template <typename F>
bool IndexOrder::moving(IndexCursor& c, F&& f) {
  // Damage found while moving: the order is made again from the table, and the move
  // done on it from where the cursor was.
  const std::string from = c.entry;
  try {
    return reading(f);
  } catch (const btree::Damaged&) {
    rebuild();
    c.clear();
    c.entry = from;
    return reading(f);
  }
}

void IndexOrder::reopen() {
  // The file was replaced by a new build: take it (a read-only reader of a folder that
  // changes under it builds its own).
  SharedFile file = open_shared(path_, read_only_);
  std::string why;
  if (file) {
    pages_ = btree::Pages(file);
    if (load(&why)) return;
  }
  if (!read_only_) throw StorageError(why.empty() ? "O índice " + path_ + " não existe." : why);
  pages_ = btree::Pages();
  const uint64_t stamp = change_stamp(table_);
  btree::Tree::bulk(pages_, size_t(key_.length()) + 4, entries_of(key_, table_), table_.record_count(), stamp);
  tree_.clear_cache();
  tree_.load_slot();
}

void IndexOrder::refresh(bool look_for_appends) {
  // A reader that writes nothing (calcula without --grava) works on the order as it was
  // committed when opened (a page another terminal rewrote meanwhile is still told by its
  // commit number, and the order then read anew); rows appended are taken in.
  if (!read_only_) {
    try {
      if (tree_.moved() && tree_.load_slot() && (tree_.slot().flags & btree::Slot::kReplaced)) reopen();
      // The table changed without this order (another program wrote it).
      if (!locked_ && !pages_.in_memory() && !answers_for_table()) rebuild();
    } catch (const btree::Damaged&) {
      rebuild();
    }
  }
  // A reader that writes nothing takes in appended rows once, when it opens the order.
  if (read_only_ && looked_for_appends_) return;
  if (look_for_appends) looked_for_appends_ = true;
  if (look_for_appends && table_.record_count() > tree_.slot().covered) catch_up();
}

void IndexOrder::catch_up() {
  if (read_only_ && !pages_.in_memory()) {
    // Nothing may be written: the reader makes its own copy, with the rows in.
    rebuild();
    return;
  }
  // Rows appended by a program that does not keep this order, taken in under the
  // table's append lock so that no append is half done meanwhile. While another
  // terminal appends it waits for a later look.
  if (!pages_.in_memory() && !table_.try_lock_append()) return;
  try {
    lock_for_change();
    const uint32_t count = table_.record_count();
    std::string record;
    for (uint32_t r = tree_.slot().covered + 1; r <= count;) {
      tree_.begin();
      for (; r <= count && tree_.freed() < kFreedPerCommit; ++r) {
        table_.read(r, record);
        if (!tree_.insert(entry_of(r, record))) throw btree::Damaged("tem uma entrada repetida");
        tree_.set_covered(r);
      }
      tree_.commit();
    }
    unlock_after_change();
  } catch (const btree::Damaged&) {
    tree_.abandon();
    unlock_after_change();
    if (!pages_.in_memory()) table_.unlock_append();
    rebuild();
    return;
  } catch (...) {
    tree_.abandon();
    unlock_after_change();
    if (!pages_.in_memory()) table_.unlock_append();
    throw;
  }
  if (!pages_.in_memory()) table_.unlock_append();
}

void IndexOrder::lock_for_change() {
  if (read_only_ && !pages_.in_memory()) throw StorageError("O índice " + path_ + " está aberto só para leitura.");
  for (;;) {
    if (File* f = pages_.file()) f->wait_lock(kIndexByte, 1, LockKind::Write);
    locked_ = true;
    try {
      // Under the lock the newest slot cannot change: read it only when it is not ours.
      if (tree_.moved()) tree_.load_slot();
    } catch (const btree::Damaged&) {
      unlock_after_change();
      rebuild();
      continue;
    }
    // Under the lock no writer of ours is between its table write and its commit: a
    // table newer than the order was changed without it, and the change about to be
    // made must not stamp over that.
    if (!pages_.in_memory() && !(tree_.slot().flags & btree::Slot::kReplaced) && !answers_for_table()) {
      unlock_after_change();
      rebuild();
      continue;
    }
    if (!(tree_.slot().flags & btree::Slot::kReplaced)) return;
    unlock_after_change();
    reopen();
  }
}

void IndexOrder::unlock_after_change() {
  if (!locked_) return;
  locked_ = false;
  if (File* f = pages_.file()) f->unlock(kIndexByte, 1);
}

void IndexOrder::record_changed(uint32_t recno, const std::string* old_record, const std::string& new_record) {
  if (batch_ && batch_rebuilt_) return;
  const std::string fresh = entry_of(recno, new_record);
  const std::string before = old_record ? entry_of(recno, *old_record) : std::string();
  const uint32_t covered = batch_ ? batch_covered_ : tree_.slot().covered;
  if (old_record && before == fresh && recno <= covered) {
    // The entry stays; the order answers for the table's new state (a batch says so
    // once, at its end).
    if (batch_) return;
    const uint64_t stamp = change_stamp(table_);
    if (stamp == tree_.slot().stamp || pages_.in_memory()) return;
    tree_.begin();
    tree_.set_stamp(stamp);
    tree_.commit();
    return;
  }
  try {
    if (!batch_) tree_.begin();
    // Rows appended before this one without the order come first.
    std::string other;
    for (uint32_t r = covered + 1; r < recno; ++r) {
      table_.read(r, other);
      if (!tree_.insert(entry_of(r, other))) throw btree::Damaged("tem uma entrada repetida");
    }
    if (recno <= covered) {
      // Every record has its entry: one that is not where its content says is damage.
      if (!old_record || !tree_.erase(before)) throw btree::Damaged("não tem a entrada de um registro");
    }
    if (!tree_.insert(fresh)) throw btree::Damaged("tem uma entrada repetida");
    tree_.set_covered(std::max(covered, recno));
    if (batch_) {
      batch_covered_ = std::max(covered, recno);
      batch_changed_ = true;
      // A part of a long batch keeps the stamp it had: until the batch's last commit the
      // order does not answer for the table the batch wrote, so a crash meanwhile has it
      // rebuilt.
      if (tree_.freed() >= kFreedPerCommit) {
        tree_.commit();
        tree_.begin();
      }
      return;
    }
    tree_.set_stamp(change_stamp(table_));
    tree_.commit();
  } catch (const btree::Damaged&) {
    // The table has the new content already: the order is made again from it.
    tree_.abandon();
    const bool was_locked = locked_;
    unlock_after_change();
    rebuild();
    if (was_locked) lock_for_change();
    batch_rebuilt_ = batch_;
  }
}

void IndexOrder::begin_batch() {
  lock_for_change();
  batch_ = true;
  batch_changed_ = batch_rebuilt_ = false;
  batch_covered_ = tree_.slot().covered;
  tree_.begin();
}

void IndexOrder::end_batch() {
  if (!batch_) return;
  batch_ = false;
  if (!batch_rebuilt_) {
    const uint64_t stamp = change_stamp(table_);
    if (batch_changed_ || (stamp != tree_.slot().stamp && !pages_.in_memory())) {
      tree_.set_stamp(stamp);
      tree_.commit();
    } else {
      tree_.abandon();
    }
  }
  unlock_after_change();
}

void IndexOrder::abandon_batch() {
  if (batch_) tree_.abandon();
  batch_ = false;
  unlock_after_change();
}

bool IndexOrder::rebuilt_for_mismatch(uint32_t recno, IndexCursor& c) {
  // A writer locks the order before it writes the table: once the lock is free, its
  // change is in the order too.
  if (File* f = pages_.file()) {
    f->wait_lock(kIndexByte, 1, LockKind::Read);
    f->unlock(kIndexByte, 1);
  }
  refresh(false);
  // A change under way has by now taken the old entry away and put the record's own in;
  // an entry that stays, or a record without its entry, is damage.
  auto holds = [&](const std::string& entry) {
    IndexCursor probe;
    return reading([&] { return tree_.seek(entry, probe); }) && probe.entry == entry;
  };
  bool sound = false;
  try {
    std::string record;
    sound = table_.read(recno, record) && holds(entry_of(recno, record)) && !holds(c.entry);
  } catch (const btree::Damaged&) {
    sound = false;
  }
  if (!sound) rebuild();
  // The caller looks again from where it was.
  const std::string from = c.entry;
  c.clear();
  c.entry = from;
  return !sound;
}

void IndexOrder::rebuild() {
  if (read_only_ || pages_.in_memory()) {
    pages_ = btree::Pages();
    const uint64_t stamp = change_stamp(table_);
    btree::Tree::bulk(pages_, size_t(key_.length()) + 4, entries_of(key_, table_), table_.record_count(), stamp);
    tree_.clear_cache();
    tree_.load_slot();
    return;
  }
  // No append and no other change while the table is read: the append lock first (as
  // appenders take it), then the order's.
  table_.lock_append();
  try {
    build(path_, key_.text(), table_);
  } catch (...) {
    table_.unlock_append();
    throw;
  }
  table_.unlock_append();
  std::string why;
  SharedFile file = open_shared(path_);
  pages_ = btree::Pages(file);
  if (!load(&why)) throw StorageError(why);
}

void IndexOrder::refill() {
  if (read_only_ || pages_.in_memory() || !table_.exclusive()) {
    rebuild();
    return;
  }
  // Written over the old tree; the pages past the new one's end are cut off.
  pages_.write(0, first_page(key_, table_));
  pages_.write(1, btree::Page{});  // the slots' page, whole
  const uint64_t stamp = change_stamp(table_);
  const btree::Slot slot =
      btree::Tree::bulk(pages_, size_t(key_.length()) + 4, entries_of(key_, table_), table_.record_count(), stamp);
  const off_t end = off_t(slot.page_count) * off_t(btree::kPageSize);
  if (pages_.file()->size() > end) pages_.file()->truncate(end);
  tree_.clear_cache();
  tree_.load_slot();
}

void IndexOrder::mark_scratch() {
  scratch_ = true;
  if (File* f = pages_.file()) f->scratch = true;
}

void IndexOrder::compact() {
  if (read_only_ || pages_.in_memory() || tree_.slot().leaked == 0) return;
  rebuild();
}

}  // namespace vormel::storage
