#include "storage/work_area.h"

#include <algorithm>
#include <cstdint>

#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

// A client's rows are read together up to this many bytes.
constexpr uint64_t kRunBytes = 64 * 1024;

}  // namespace

void WorkArea::attach(std::unique_ptr<Table> table, std::string alias, bool exclusive) {
  close();
  table_ = std::move(table);
  alias_ = std::move(alias);
  exclusive_ = exclusive;
  active_ = 0;
  go_top();
}

void WorkArea::close() {
  if (!table_) return;
  unlock();
  // Pages that changes could not list as free are got back while nobody else has the
  // table open; otherwise they wait for another time.
  bool alone = false;
  for (auto& o : orders_) {
    if (o->leaked_pages() < 1024) continue;
    if (!alone && !(alone = table_->try_become_alone())) break;
    try {
      o->compact();
    } catch (const StorageError&) {
    }
  }
  if (alone) table_->stop_being_alone();
  orders_.clear();
  table_.reset();
  record_.clear();
  cursor_.clear();
  eof_ = bof_ = true;
  recno_ = 0;
}

void WorkArea::set_order(size_t n) {
  active_ = n <= orders_.size() ? n : 0;
  if (!eof_) cursor_at_record();
}

void WorkArea::load(uint32_t recno) {
  recno_ = recno;
  if (!table_->read(recno, record_)) {
    position_at_end();
    return;
  }
  eof_ = false;
}

void WorkArea::position_at_end() {
  // A reader that runs off a client's rows asks nothing of the file; the blank record
  // keeps the room of the last one.
  recno_ = 0;
  record_.assign(size_t(table_->record_length()), ' ');
  eof_ = true;
  cursor_.clear();
}

uint32_t WorkArea::recno() const {
  if (recno_ == 0 && table_) recno_ = table_->record_count() + 1;
  return recno_;
}

void WorkArea::reread() {
  if (!eof_) load(recno_);
}

void WorkArea::cursor_at_record() {
  cursor_.clear();
  if (active_) cursor_.entry = order(active_).entry_of(recno_, record_);
}

bool WorkArea::load_at_cursor() {
  // The record an entry names must have the entry's key. When it does not, either
  // another terminal is between its table write and its order commit, or the order is
  // damaged (then made again from the table): either way the move starts again.
  IndexOrder& o = order(active_);
  const uint32_t r = IndexOrder::recno_of(cursor_);
  if (table_->read(r, scratch_) && o.fits(r, scratch_, cursor_.entry)) {
    recno_ = r;
    record_.swap(scratch_);
    eof_ = false;
    return true;
  }
  o.rebuilt_for_mismatch(r, cursor_);
  return false;
}

void WorkArea::read_run(const std::vector<std::string>& entries) {
  run_count_ = 0;
  if (entries.size() < 2) return;
  uint32_t low = UINT32_MAX, high = 0;
  for (const std::string& e : entries) {
    const uint32_t r = IndexOrder::recno_of(IndexCursor{e});
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // Together only when at most half of what is read lies between them.
  const uint64_t span = uint64_t(high) - low + 1;
  if (low == 0 || span > 2 * entries.size() || span * uint64_t(table_->record_length()) > kRunBytes) return;
  run_first_ = low;
  run_count_ = table_->read_records(low, uint32_t(span), run_);
}

bool WorkArea::load_in_run(const std::string& entry) {
  cursor_.clear();
  cursor_.entry = entry;
  const uint32_t r = IndexOrder::recno_of(cursor_);
  if (r < run_first_ || r - run_first_ >= run_count_) return load_at_cursor();
  const size_t length = size_t(table_->record_length());
  scratch_.assign(run_, size_t(r - run_first_) * length, length);
  IndexOrder& o = order(active_);
  if (o.fits(r, scratch_, entry)) {
    recno_ = r;
    record_.swap(scratch_);
    eof_ = false;
    return true;
  }
  // The record changed since the entries were read: looked at again on its own.
  run_count_ = 0;
  return load_at_cursor();
}

WorkArea::Settled WorkArea::settle(int direction) {
  // From the cursor (or the record number) on to a record not deleted.
  if (active_) {
    IndexOrder& o = order(active_);
    while (cursor_.valid()) {
      if (!load_at_cursor()) return Settled::Again;
      if (!deleted()) return Settled::Live;
      if (!(direction > 0 ? o.next(cursor_) : o.prev(cursor_))) break;
    }
    return Settled::End;
  }
  const uint32_t count = table_->record_count();
  for (uint32_t r = recno_; r >= 1 && r <= count; r += uint32_t(direction)) {
    load(r);
    if (!deleted()) return Settled::Live;
  }
  return Settled::End;
}

bool WorkArea::move_in_order(const std::function<bool()>& place, int direction) {
  // An entry that turned out not to fit its record makes the move start again, from
  // the same place, on the order as it is now.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!place()) return false;
    switch (settle(direction)) {
      case Settled::Live: return true;
      case Settled::End: return false;
      case Settled::Again: break;
    }
  }
  throw StorageError("O índice " + order(active_).path() + " não corresponde à tabela " + table_->path() + ".");
}

void WorkArea::go_top() {
  require_table();
  bof_ = false;
  found_ = false;
  bool live;
  if (active_) {
    IndexOrder& o = order(active_);
    o.refresh();
    live = move_in_order([&] { return o.first(cursor_); }, +1);
  } else {
    recno_ = 1;
    live = settle(+1) == Settled::Live;
  }
  if (!live) position_at_end();
  bof_ = eof_;
}

void WorkArea::go_bottom() {
  require_table();
  bof_ = false;
  found_ = false;
  bool live;
  if (active_) {
    IndexOrder& o = order(active_);
    o.refresh();
    live = move_in_order([&] { return o.last(cursor_); }, -1);
  } else {
    recno_ = table_->record_count();
    live = settle(-1) == Settled::Live;
  }
  if (!live) {
    position_at_end();
    bof_ = true;
  }
}

bool WorkArea::step(int direction) {
  if (!active_) {
    if (direction < 0 && recno_ <= 1) return false;
    recno_ += uint32_t(direction);
    return settle(direction) == Settled::Live;
  }
  // From the current record's entry (its key as it is now), one entry on.
  IndexOrder& o = order(active_);
  const std::string from = o.entry_of(recno_, record_);
  return move_in_order(
      [&] {
        cursor_.clear();
        cursor_.entry = from;
        return direction > 0 ? o.next(cursor_) : o.prev(cursor_);
      },
      direction);
}

void WorkArea::skip(long n) {
  require_table();
  bof_ = false;
  if (n == 0) {
    reread();
    return;
  }
  if (eof_ && n > 0) return;
  if (eof_ && n < 0) {
    go_bottom();
    ++n;
    if (eof_) return;
  }
  if (active_) order(active_).refresh(false);
  for (; n > 0; --n)
    if (!step(+1)) {
      position_at_end();
      return;
    }
  for (; n < 0; ++n) {
    const uint32_t here = recno_;
    if (!step(-1)) {
      // Nothing live before: stay on the first record, at the beginning.
      load(here);
      cursor_at_record();
      bof_ = true;
      return;
    }
  }
}

void WorkArea::go_to(uint32_t recno) {
  require_table();
  bof_ = false;
  found_ = false;
  if (recno == 0 || recno > table_->record_count()) {
    position_at_end();
    return;
  }
  load(recno);
  cursor_at_record();
}

bool WorkArea::seek(const core::Value& value, Seek how) {
  require_table();
  bof_ = false;
  if (!active_) throw StorageError("Não há índice ativo em " + alias_ + " para a busca.");
  IndexOrder& o = order(active_);
  o.refresh();
  std::string bytes = o.key().seek_bytes(value);
  if (how == Seek::Exact && !o.key().numeric()) bytes.resize(size_t(o.key().length()), ' ');
  const bool live = move_in_order([&] { return o.seek(bytes, cursor_); }, +1);
  found_ = live && o.key_of(cursor_).substr(0, bytes.size()) == bytes;
  if (!live || (!found_ && how != Seek::Soft)) position_at_end();
  return found_;
}

void WorkArea::for_each_with_key(const core::Value& prefix, const std::function<void()>& visit) {
  require_table();
  if (!active_) throw StorageError("Não há índice ativo em " + alias_ + " para a busca.");
  IndexOrder& o = order(active_);
  o.refresh();
  const std::string bytes = o.key().seek_bytes(prefix);
  bof_ = false;
  found_ = false;
  std::string last;  // the entry of the last record looked at
  for (int attempt = 0; attempt < 4; ++attempt) {
    bool more;
    if (last.empty()) {
      more = o.seek(bytes, cursor_);
    } else {
      // An entry did not fit its record: on from the last one that did, in the order as it is now.
      cursor_.clear();
      cursor_.entry = last;
      more = o.next(cursor_);
    }
    // The run's entries first (the order's pages are in memory), then its records.
    run_entries_.clear();
    for (; more && o.key_of(cursor_).substr(0, bytes.size()) == bytes; more = o.next(cursor_))
      run_entries_.push_back(cursor_.entry);
    read_run(run_entries_);
    bool again = false;
    for (const std::string& entry : run_entries_) {
      if (!load_in_run(entry)) {
        again = true;
        break;
      }
      last = cursor_.entry;
      if (deleted()) continue;
      found_ = true;
      visit();
    }
    run_count_ = 0;
    if (!again) break;
  }
  if (!found_) position_at_end();
}

void WorkArea::for_each_in_order(const std::function<void()>& visit) {
  require_table();
  bof_ = false;
  found_ = false;
  // In an order of a table others may be changing, each record is checked against its
  // entry as it is read, the usual way. In record order there is no entry to check: the
  // records are read a large run at a time, each once, as a faster reader would.
  if (!exclusive_ && active_) {
    for (go_top(); !eof(); skip()) visit();
    return;
  }
  // The records in the order (its entries only), then read a large run at a time.
  std::vector<uint32_t> order_of;
  std::vector<std::string> entries;
  bool ascending = true;
  if (active_) {
    IndexOrder& o = order(active_);
    o.refresh();
    IndexCursor c;
    for (bool more = o.first(c); more; more = o.next(c)) {
      const uint32_t r = IndexOrder::recno_of(c);
      ascending = ascending && (order_of.empty() || r > order_of.back());
      order_of.push_back(r);
      entries.push_back(c.entry);
    }
  }
  auto place = [&](uint32_t r, std::string_view record, size_t i) {
    recno_ = r;
    record_.assign(record);
    if (deleted()) return;
    eof_ = false;
    cursor_.clear();
    if (active_) cursor_.entry = entries[i];
    visit();
  };
  const size_t length = size_t(table_->record_length());
  if (!active_ || ascending) {
    size_t next = 0;  // in order_of
    table_->for_each_record([&](uint32_t r, std::string_view record) {
      if (!active_) return place(r, record, 0);
      if (next < order_of.size() && order_of[next] == r) place(r, record, next++);
    });
  } else {
    std::string all;
    table_->for_each_record([&](uint32_t r, std::string_view record) {
      if (all.size() < size_t(r) * length) all.resize(size_t(r) * length);
      all.replace(size_t(r - 1) * length, length, record);
    });
    for (size_t i = 0; i < order_of.size(); ++i)
      if (size_t(order_of[i]) * length <= all.size())
        place(order_of[i], std::string_view(all).substr(size_t(order_of[i] - 1) * length, length), i);
  }
  position_at_end();
}

core::Value WorkArea::get(std::string_view name) const {
  const Field* f = table_->field(name);
  if (!f) throw StorageError("O campo " + std::string(name) + " não existe em " + table_->path() + ".");
  return get(*f);
}

core::Value WorkArea::get(const Field& field) const {
  try {
    return table_->get(field, record_);
  } catch (const BadValue& e) {
    throw StorageError(e.at_record(recno()));
  }
}

std::string WorkArea::unsound_record() const {
  const Field* f = table_->unsound_field(record_);
  if (!f) return {};
  try {
    table_->get(*f, record_);
  } catch (const BadValue& e) {
    return e.at_record(recno());
  }
  return {};
}

std::string WorkArea::text(std::string_view name) const {
  core::Value v = get(name);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

core::Decimal WorkArea::number(std::string_view name) const {
  core::Value v = get(name);
  if (auto* n = std::get_if<core::Decimal>(&v)) return *n;
  return 0;
}

void WorkArea::require_table() const {
  // A move in an empty area is a fault of the caller: said plainly, never a crash.
  if (!table_) throw StorageError("Nenhuma tabela aberta na área de trabalho.");
}

void WorkArea::require_lock(const char* what) const {
  if (eof_) throw StorageError(std::string("Não há registro atual em ") + alias_ + " para " + what + ".");
  if (!exclusive_ && !table_locked_ && locked_recno_ != recno_)
    throw StorageError(std::string("O registro ") + std::to_string(recno()) + " de " + alias_ +
                       " não está bloqueado para " + what + ".");
}

void WorkArea::check_required(const std::string& record) const {
  if (required_.empty() || Table::is_deleted(record)) return;
  const Field* f = table_->field(required_);
  if (!f) return;
  for (int i = 0; i < f->width; ++i)
    if (record[size_t(f->offset + i)] != ' ' && record[size_t(f->offset + i)] != '\0') return;
  throw StorageError("Registro sem " + required_ + " recusado em " + split_path(table_->path()).second + ".");
}

std::string WorkArea::new_record(const FieldValues& values) const {
  std::string record = table_->blank_record();
  for (const auto& [name, value] : values) {
    const Field* f = table_->field(name);
    if (!f) throw StorageError("O campo " + name + " não existe em " + table_->path() + ".");
    table_->put(*f, record, value);
  }
  return record;
}

void WorkArea::write_through_orders(const std::string& record, const Field* changed, bool append) {
  // Every order, locked in their order (every terminal takes them so) before the table
  // is written, committed after: those the change moves with their entries, the others
  // with the table's new state they answer for. A reader that meets the record in
  // between waits for them.
  std::vector<IndexOrder*> moved;
  for (auto& o : orders_) moved.push_back(o.get());
  struct Unlock {
    std::vector<IndexOrder*>& orders;
    ~Unlock() {
      for (auto it = orders.rbegin(); it != orders.rend(); ++it) (*it)->unlock_after_change();
    }
  } unlock{moved};
  for (IndexOrder* o : moved) o->lock_for_change();
  const std::string before = record_;
  if (append) {
    recno_ = table_->append(record);
  } else if (changed) {
    table_->write_field(recno_, *changed, record);
  } else {
    table_->write(recno_, record);
  }
  record_ = record;
  for (IndexOrder* o : moved) o->record_changed(recno_, append ? nullptr : &before, record_);
}

void WorkArea::write_rows(const std::vector<RowWrite>& rows) {
  require_table();
  if (rows.empty()) return;
  if (!exclusive_ && !table_locked_)
    throw StorageError(std::string("A tabela ") + alias_ + " não está bloqueada para gravar.");
  const size_t length = size_t(table_->record_length());
  std::vector<std::string> wholes;
  wholes.reserve(rows.size());
  bool appends = false;
  const uint32_t count = table_->record_count();
  for (const RowWrite& r : rows) {
    if (r.recno > count)
      throw StorageError("O registro " + std::to_string(r.recno) + " não existe em " + alias_ + ".");
    wholes.push_back(r.record);
    wholes.back().resize(length, ' ');
    check_required(wholes.back());
    appends = appends || r.recno == 0;
  }
  // As for one row: the append lock (held already under the table lock), then the
  // orders, in their order, before the table is written.
  if (appends) table_->lock_append();
  struct Release {
    WorkArea& area;
    bool appends;
    ~Release() {
      for (auto it = area.orders_.rbegin(); it != area.orders_.rend(); ++it) (*it)->abandon_batch();
      if (appends) area.table_->unlock_append();
    }
  } release{*this, appends};
  for (auto& o : orders_) o->begin_batch();
  // Every row in the table first, then the orders, so that each order's commit answers
  // for the table as the batch left it.
  std::vector<uint32_t> recnos;
  std::vector<std::string> befores;
  recnos.reserve(rows.size());
  befores.reserve(rows.size());
  for (size_t i = 0; i < rows.size();) {
    if (rows[i].recno == 0) {
      // A run of appends in one write.
      size_t end = i + 1;
      while (end < rows.size() && rows[end].recno == 0) ++end;
      std::string run;
      run.reserve((end - i) * length);
      for (size_t j = i; j < end; ++j) run += wholes[j];
      uint32_t recno = table_->append_records(std::move(run));
      for (; i < end; ++i) {
        recnos.push_back(recno++);
        befores.emplace_back();
      }
      continue;
    }
    std::string before;
    if (!table_->read(rows[i].recno, before))
      throw StorageError("O registro " + std::to_string(rows[i].recno) + " de " + alias_ + " não pôde ser lido.");
    table_->write(rows[i].recno, wholes[i]);
    recnos.push_back(rows[i].recno);
    befores.push_back(std::move(before));
    ++i;
  }
  for (auto& o : orders_) {
    for (size_t i = 0; i < rows.size(); ++i)
      o->record_changed(recnos[i], rows[i].recno == 0 ? nullptr : &befores[i], wholes[i]);
    o->end_batch();
  }
  recno_ = recnos.back();
  record_ = wholes.back();
  eof_ = bof_ = false;
  cursor_at_record();
}

void WorkArea::set(std::string_view name, const core::Value& value) {
  require_lock("gravar");
  const Field* f = table_->field(name);
  if (!f) throw StorageError("O campo " + std::string(name) + " não existe em " + table_->path() + ".");
  std::string changed = record_;
  table_->put(*f, changed, value);
  check_required(changed);
  write_through_orders(changed, f, false);
}

void WorkArea::replace_record(const std::string& record) {
  require_lock("gravar");
  std::string whole = record;
  whole.resize(size_t(table_->record_length()), ' ');
  check_required(whole);
  write_through_orders(whole, nullptr, false);
}

void WorkArea::erase() {
  require_lock("apagar");
  std::string gone = record_;
  gone[0] = '*';
  write_through_orders(gone, nullptr, false);
}

std::string WorkArea::released_record() const {
  std::string gone = record_;
  gone[0] = '*';
  if (const Field* cpf = table_->field("CPF"))
    gone.replace(size_t(cpf->offset), size_t(cpf->width), size_t(cpf->width), ' ');
  return gone;
}

void WorkArea::recall() {
  require_lock("recuperar");
  std::string back = record_;
  back[0] = ' ';
  write_through_orders(back, nullptr, false);
}

bool WorkArea::try_lock_record() {
  if (eof_) return false;
  if (locked_recno_ == recno_) return true;
  if (locked_recno_) table_->unlock_record(locked_recno_);
  locked_recno_ = 0;
  if (!table_->try_lock_record(recno_)) return false;
  locked_recno_ = recno_;
  reread();  // what another terminal wrote before we got the lock
  return true;
}

bool WorkArea::try_lock_table() {
  if (table_locked_) return true;
  if (!table_->try_lock_table()) return false;
  table_locked_ = true;
  reread();
  return true;
}

bool WorkArea::try_append(const std::string& record) {
  std::string whole = record;
  whole.resize(size_t(table_->record_length()), ' ');
  check_required(whole);
  if (!table_->try_lock_append()) return false;
  try {
    // The record is written whole before it counts: no reader and no crash sees it half made.
    write_through_orders(whole, nullptr, true);
    // The new record comes back locked: nobody can take it between append and write.
    if (locked_recno_) table_->unlock_record(locked_recno_);
    locked_recno_ = table_->try_lock_record(recno_) ? recno_ : 0;
    eof_ = bof_ = false;
  } catch (...) {
    table_->unlock_append();
    throw;
  }
  table_->unlock_append();
  cursor_at_record();
  return true;
}

std::vector<SharedFile> WorkArea::files() const {
  std::vector<SharedFile> out;
  if (!table_) return out;
  out.push_back(table_->file());
  for (const auto& o : orders_)
    if (o->file()) out.push_back(o->file());
  return out;
}

void WorkArea::replace_all_records(const std::vector<std::string>& records) {
  require_table();
  if (!exclusive_) throw StorageError("A tabela " + alias_ + " precisa estar aberta com exclusividade.");
  for (const std::string& r : records) check_required(r);
  unlock();
  table_->replace_all(records);
  for (auto& o : orders_) o->refill();
  cursor_.clear();
  go_top();
}

void WorkArea::mark_scratch() {
  table_->file()->scratch = true;
  for (auto& o : orders_) o->mark_scratch();
}

void WorkArea::unlock() {
  if (!table_) return;
  if (locked_recno_) table_->unlock_record(locked_recno_);
  if (table_locked_) table_->unlock_table();
  locked_recno_ = 0;
  table_locked_ = false;
}

}  // namespace vormel::storage
