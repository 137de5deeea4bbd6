/*
 * Reads and writes dBASE tables: the header is checked and turned into a field list on open, field
 * bytes are converted to and from core::Value, and records are read, written, appended, rewritten
 * or packed at offsets computed from the header length and record length. Table::open reads the
 * header once; get, put and memo then work on one record string held by the caller, and append,
 * append_records and replace_all keep the count in the header in step with the records written.
 * Open modes, table, record and append holds are byte-range locks at offsets from lock_layout.h.
 * The exclusive_opens and shared_opens counters on File are shared by every Table of this process
 * that has the same file, so lock_open_mode, unlock_open_mode, try_become_alone and
 * stop_being_alone must be called in pairs.
 */
#include "storage/dbf_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/cp850.h"
#include "core/date.h"
#include "storage/error.h"
#include "storage/lock_layout.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

// The only version bytes read_header accepts; encode_header writes the memo one when any field has
// type 'M'.
constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionMemo = 0x83;
constexpr uint8_t kCodePage850 = 0x02;
constexpr char kEndOfFile = 0x1A;

// Little-endian; p[3] is widened before the shift of 24 so a high byte of 0x80 or more does not
// land in the sign bit of an int.
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }

// Every header fault goes through here and becomes a StorageError that names the file.
[[noreturn]] void bad(const std::string& path, const std::string& why) {
  throw StorageError("O arquivo " + path + " " + why);
}

// Checks a field descriptor against what each type can be.
bool sound_field(const FieldSpec& f) {
  // A character width fills two bytes, hence up to 65535. A number's decimals must leave room for
  // the point and one digit: width 5 allows at most 3 decimals, as in "9.999".
  switch (f.type) {
    case 'C': return f.width >= 1 && f.width <= 65535;
    case 'N': return f.width >= 1 && f.width <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals < f.width - 1);
    case 'D': return f.width == 8;
    case 'L': return f.width == 1;
    case 'M': return f.width == 10;
    default: return false;
  }
}

// Fills bytes 1 to 3 of whatever it is given; write_header_count passes a scratch buffer laid out
// like the header. The year byte is tm_year cut to one byte.
void stamp_date(uint8_t* header) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  header[1] = uint8_t(tm.tm_year);  // years since 1900, as dBASE writes it
  header[2] = uint8_t(tm.tm_mon + 1);
  header[3] = uint8_t(tm.tm_mday);
}

}  // namespace

// The header is 32 bytes, 32 per field and one terminator byte: three fields give 129. The record
// length starts at 1 for the deletion mark. A character width above 255 spreads over descriptor
// bytes 16 and 17; names are upper-cased and cut to 10 characters, so the zeroed bytes after them
// end the name.
std::string encode_header(const Layout& layout, uint32_t count, bool has_memo) {
  size_t header_length = 32 + 32 * layout.size() + 1;
  std::string out(header_length, '\0');
  auto* h = reinterpret_cast<uint8_t*>(out.data());
  h[0] = has_memo ? kVersionMemo : kVersionPlain;
  stamp_date(h);
  put32(h + 4, count);
  put16(h + 8, uint16_t(header_length));
  int record_length = 1;
  for (const auto& f : layout) record_length += f.width;
  put16(h + 10, uint16_t(record_length));
  h[29] = kCodePage850;
  for (size_t i = 0; i < layout.size(); ++i) {
    uint8_t* d = h + 32 + 32 * i;
    const auto& f = layout[i];
    std::string name = core::cp850::upper(f.name).substr(0, 10);
    std::memcpy(d, name.data(), name.size());
    d[11] = uint8_t(f.type);
    if (f.type == 'C') {
      d[16] = uint8_t(f.width & 0xFF);
      d[17] = uint8_t(f.width >> 8);
    } else {
      d[16] = uint8_t(f.width);
      d[17] = uint8_t(f.decimals);
    }
  }
  // read_header requires this terminator as the last descriptor byte.
  h[header_length - 1] = 0x0D;
  return out;
}

// Turns a value into exactly f.width bytes. A value of the wrong kind becomes blanks, or 'F' for a
// logical. A number is right-aligned: a four-character text in width 6 gets two leading blanks,
// and a text wider than the field throws instead of being cut.
std::string encode_field(const FieldSpec& f, const core::Value& value, const std::string& file) {
  std::string out;
  switch (f.type) {
    case 'C':
    case 'M': {
      const std::string* text = std::get_if<std::string>(&value);
      out = text ? *text : std::string();
      break;
    }
    case 'N': {
      const core::Decimal* n = std::get_if<core::Decimal>(&value);
      if (!n) return std::string(size_t(f.width), ' ');
      std::string digits = n->to_string(f.decimals);
      if (int(digits.size()) > f.width)
        throw StorageError("O valor " + digits + " não cabe no campo " + f.name + " (N" +
                           std::to_string(f.width) + "." + std::to_string(f.decimals) + ") de " + file);
      out.assign(size_t(f.width) - digits.size(), ' ');
      out += digits;
      break;
    }
    case 'D': {
      const core::Date* d = std::get_if<core::Date>(&value);
      out = d ? core::DTOS(*d) : std::string(8, ' ');
      break;
    }
    case 'L': {
      const bool* b = std::get_if<bool>(&value);
      out.assign(1, (b && *b) ? 'T' : 'F');
      break;
    }
  }
  // Text longer than the field is cut and shorter text padded, so put's replace never changes the
  // record length.
  out.resize(size_t(f.width), ' ');
  return out;
}

// Whatever open mode this table still holds is given up through unlock_open_mode.
Table::~Table() { unlock_open_mode(); }

// Throws when the file cannot be opened; read_header throws for a file that is not a sound table.
// The memo file is looked for only when some field is a memo. It is searched beside the table
// under the table's base name with ".DBT", and when find_file finds none memo() returns empty
// text.
std::unique_ptr<Table> Table::open(const std::string& path, bool read_only) {
  SharedFile file = open_shared(path, read_only);
  if (!file) throw StorageError("O arquivo " + path + " não existe.");
  std::unique_ptr<Table> table(new Table());
  table->path_ = path;
  table->file_ = file;
  table->read_header();
  for (const auto& f : table->fields_) {
    if (f.type != 'M') continue;
    auto [folder, name] = split_path(path);
    auto dot = name.rfind('.');
    std::string memo_name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".DBT";
    if (auto found = find_file(folder, memo_name)) table->memo_file_ = open_shared(*found, read_only);
    break;
  }
  return table;
}

// A header length of at least 65 means room for at least one descriptor, and it must be 32k+1
// bytes. The field offsets, counted from 1 after the deletion mark, must add up to the record
// length. The announced count may not exceed the whole records the file holds.
void Table::read_header() {
  uint8_t head[32];
  off_t size = file_->size();
  if (file_->read_at(head, 32, 0) < 32) bad(path_, "está truncado: não tem nem o cabeçalho de uma tabela.");
  if (head[0] != kVersionPlain && head[0] != kVersionMemo)
    bad(path_, "não é uma tabela dBASE (cabeçalho desconhecido).");
  version_ = head[0];
  uint32_t count = get32(head + 4);
  header_length_ = get16(head + 8);
  record_length_ = get16(head + 10);
  if (header_length_ < 65 || (header_length_ - 1) % 32 != 0 || record_length_ < 2)
    bad(path_, "não é uma tabela dBASE (cabeçalho inválido).");
  if (size < header_length_) bad(path_, "está truncado: o cabeçalho não está completo.");
  std::string descriptors(size_t(header_length_ - 32), '\0');
  file_->read_at(descriptors.data(), descriptors.size(), 32);
  int offset = 1;
  // With a header length of 129 this gives (129 - 33) / 32 = 3 descriptors.
  size_t n = (size_t(header_length_) - 33) / 32;
  for (size_t i = 0; i < n; ++i) {
    const auto* d = reinterpret_cast<const uint8_t*>(descriptors.data() + 32 * i);
    // A terminator inside the descriptor area means the header length claims more fields than are
    // written.
    if (d[0] == 0x0D) bad(path_, "não é uma tabela dBASE (lista de campos incompleta).");
    Field f;
    // Names take up to 11 bytes and stop at the first NUL.
    f.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
    f.type = char(d[11]);
    if (f.type == 'C') {
      f.width = d[16] | (d[17] << 8);
    } else {
      f.width = d[16];
      f.decimals = d[17];
    }
    if (f.name.empty() || !sound_field(f))
      bad(path_, "tem um campo impossível: \"" + f.name + "\" tipo " + std::string(1, f.type) +
                     " largura " + std::to_string(f.width) + ".");
    f.offset = offset;
    offset += f.width;
    // Two fields of one name: which one a reader takes would be a guess.
    if (!by_name_.emplace(core::cp850::upper(f.name), fields_.size()).second)
      bad(path_, "tem o campo " + f.name + " repetido.");
    fields_.push_back(f);
  }
  if (descriptors.back() != 0x0D) bad(path_, "não é uma tabela dBASE (fim da lista de campos ausente).");
  if (offset != record_length_)
    bad(path_, "não é uma tabela dBASE: os campos somam " + std::to_string(offset) +
                   " bytes e o registro tem " + std::to_string(record_length_) + ".");
  // Bytes after the last whole record, such as the end-of-file byte, are ignored here.
  uint64_t whole = uint64_t(size - header_length_) / uint64_t(record_length_);
  if (count > whole)
    bad(path_, "está truncado: o cabeçalho anuncia " + std::to_string(count) + " registros e o arquivo tem " +
                   std::to_string(whole) + ".");
}

// Names are matched upper-cased through cp850, as they were stored in by_name_; nullptr when the
// table has no such field.
const Field* Table::field(std::string_view name) const {
  auto it = by_name_.find(core::cp850::upper(name));
  return it == by_name_.end() ? nullptr : &fields_[it->second];
}

uint32_t Table::record_count() const {
  // Whole records in the file; the end-of-file byte and a record cut short by a crash
  // in the middle of an append do not count (the next append writes over them).
  off_t size = file_->size();
  if (size <= header_length_) return 0;
  // With header 129, record length 20 and a file of 190 bytes: 61 / 20 gives 3, so the end-of-file
  // byte is dropped.
  return uint32_t(uint64_t(size - header_length_) / uint64_t(record_length_));
}

// The record is resized to the record length even when the read fails. Record 0, or a read that
// comes back short past the end, returns false.
bool Table::read(uint32_t recno, std::string& record) const {
  record.resize(size_t(record_length_));
  if (recno == 0) return false;
  off_t at = header_length_ + off_t(recno - 1) * record_length_;
  return file_->read_at(record.data(), record.size(), at) == record.size();
}

// Returns how many whole records came back from the file; the string stays sized for `count`, so
// bytes past that number are not meaningful.
uint32_t Table::read_records(uint32_t first, uint32_t count, std::string& records) const {
  const size_t length = size_t(record_length_);
  records.resize(size_t(count) * length);
  if (first == 0 || count == 0) return 0;
  const size_t got = file_->read_at(records.data(), records.size(), header_length_ + off_t(first - 1) * record_length_);
  return uint32_t(got / length);
}

// Reads in runs of about 1 MiB: a record length of 100 gives 10485 records a run. The count is
// taken once, so records appended during the walk are not visited, and a run that reads short
// stops at its last whole record.
void Table::for_each_record(const std::function<void(uint32_t, std::string_view)>& visit) const {
  const uint32_t count = record_count();
  const size_t length = size_t(record_length_);
  const uint32_t per_run = uint32_t(std::max<size_t>(1, (1u << 20) / length));
  std::string run;
  for (uint32_t first = 1; first <= count; first += per_run) {
    const uint32_t n = std::min(per_run, count - first + 1);
    run.resize(size_t(n) * length);
    const size_t got = file_->read_at(run.data(), run.size(), header_length_ + off_t(first - 1) * record_length_);
    for (uint32_t i = 0; i < n && (size_t(i) + 1) * length <= got; ++i)
      visit(first + i, std::string_view(run.data() + size_t(i) * length, length));
  }
}

// `record` must hold at least record_length_ bytes; record numbers start at 1.
void Table::write(uint32_t recno, const std::string& record) {
  file_->write_at(record.data(), size_t(record_length_), header_length_ + off_t(recno - 1) * record_length_);
}

// Only this field's bytes are written, taken from the same offset in `record` as on disk, so other
// fields another terminal changed are left alone.
void Table::write_field(uint32_t recno, const Field& f, const std::string& record) {
  file_->write_at(record.data() + f.offset, size_t(f.width),
                  header_length_ + off_t(recno - 1) * record_length_ + f.offset);
}

// The first byte of each record: '*' marks it deleted, a blank marks it live.
void Table::write_deleted_mark(uint32_t recno, bool deleted) {
  char mark = deleted ? '*' : ' ';
  file_->write_at(&mark, 1, header_length_ + off_t(recno - 1) * record_length_);
}

// The new record lands where record_count says the next one goes, over the end-of-file byte and
// any record cut short. It is padded or cut to the record length, then a new end-of-file byte and
// the header count follow.
uint32_t Table::append(const std::string& record) {
  uint32_t recno = record_count() + 1;
  std::string bytes = record;
  bytes.resize(size_t(record_length_), ' ');
  bytes.push_back(kEndOfFile);
  file_->write_at(bytes.data(), bytes.size(), header_length_ + off_t(recno - 1) * record_length_);
  write_header_count(recno);
  return recno;
}

// `records` should hold whole records only: the count is a floor division. The first new record
// number is returned.
uint32_t Table::append_records(std::string records) {
  const uint32_t first = record_count() + 1;
  const uint32_t count = uint32_t(records.size() / size_t(record_length_));
  records.push_back(kEndOfFile);
  file_->write_at(records.data(), records.size(), header_length_ + off_t(first - 1) * record_length_);
  write_header_count(first + count - 1);
  return first;
}

// Raises the header count to the whole records present when it says fewer, such as after an append
// that stopped before its count was written. It never lowers the count, and it returns true only
// when it wrote.
bool Table::settle_header_count() {
  uint8_t stated[4] = {};
  if (file_->read_at(stated, 4, 4) != 4) return false;
  const uint32_t whole = record_count();
  if (get32(stated) >= whole) return false;
  lock_append();
  write_header_count(whole);
  unlock_append();
  return true;
}

void Table::write_header_count(uint32_t count) {
  // Bytes 1 to 7: the date of the last change and the record count.
  uint8_t part[8] = {};
  // part[0] is unused so each index matches its header offset: date at 1 to 3, count at 4 to 7.
  // The version byte is not rewritten.
  stamp_date(part);
  put32(part + 4, count);
  file_->write_at(part + 1, 7, 1);
}

namespace {

// A field's bytes without the blanks (and NULs, which some writers leave in empty
// fields) around them.
std::string_view stripped(std::string_view raw) {
  // Blank or NUL padding on either side does not count as content.
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!raw.empty() && blank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && blank(raw.back())) raw.remove_suffix(1);
  return raw;
}

// What is wrong with a field's bytes for its type; "" when they hold a value (blanks
// included: an empty value). Text and logical fields take any bytes.
std::string unsound_reason(const Field& f, std::string_view raw) {
  // A field of only blanks is an empty value for every type. A date of eight zeros also counts as
  // empty. Any other date must be eight bytes that STOD turns into a non-empty date.
  const std::string_view t = stripped(raw);
  if (t.empty()) return {};
  switch (f.type) {
    case 'N': return core::Decimal::parse(t) ? "" : "não é um número";
    case 'D':
      if (t == "00000000") return {};
      return raw.size() == 8 && !core::STOD(raw).is_empty() ? "" : "não é uma data";
    default: return {};
  }
}

}  // namespace

// The message shows the bytes with control characters replaced and converted from cp850 to UTF-8.
BadValue::BadValue(std::string file, std::string field, std::string bytes, std::string reason)
    : StorageError("O campo " + field + " de " + file + " tem \"" + core::cp850::to_utf8(printable(bytes)) + "\", que " +
                   reason + "."),
      file(std::move(file)), field(std::move(field)), bytes(std::move(bytes)), reason(std::move(reason)) {}

// Control characters and DEL become '?' so a message never carries raw control bytes.
std::string BadValue::printable(const std::string& bytes) {
  std::string out = bytes;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// The same fault as the exception's message, worded for a list that names the record number.
std::string BadValue::at_record(uint32_t recno) const {
  return "Dado inválido em " + file + ", registro " + std::to_string(recno) + ", campo " + field + ": \"" +
         core::cp850::to_utf8(printable(bytes)) + "\" " + reason + ".";
}

// The first field, in layout order, whose bytes are not a value of its type; nullptr when every
// field is sound.
const Field* Table::unsound_field(const std::string& record) const {
  for (const auto& f : fields_)
    if (!unsound_reason(f, std::string_view(record.data() + f.offset, size_t(f.width))).empty()) return &f;
  return nullptr;
}

// Throws BadValue naming the file's base name. A blank number is zero at the field's decimals; any
// other number is rescaled half-up to them. A logical is true only for T, t, Y or y, so a blank
// reads as false.
core::Value Table::get(const Field& f, const std::string& record) const {
  std::string_view raw(record.data() + f.offset, size_t(f.width));
  // Bytes that are not a value of the field's type are never read as one (a number
  // with letters after it is not its first digits): the reader is told which field.
  if (const std::string why = unsound_reason(f, raw); !why.empty())
    throw BadValue(split_path(path_).second, f.name, std::string(raw), why);
  switch (f.type) {
    case 'N': {
      const std::string_view t = stripped(raw);
      if (t.empty()) return core::Decimal(0).rescaled(f.decimals);
      return core::Decimal::parse(t)->rescaled(f.decimals, core::Rounding::HalfUp);
    }
    case 'D': return core::STOD(raw);
    case 'L': return raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y';
    case 'M': return memo(f, record);
    // Only character fields arrive here, since read_header admits no other types; the bytes come
    // back with their padding blanks.
    default: return std::string(raw);
  }
}

// Errors from encode_field name the full path of the table here.
void Table::put(const Field& f, std::string& record, const core::Value& value) const {
  std::string bytes = encode_field(f, value, path_);
  record.replace(size_t(f.offset), size_t(f.width), bytes);
}

// The block number is made of the field's digits, skipping blanks: "        12" reads from offset
// 12 * 512 = 6144. Text is gathered in 512-byte chunks up to the end-of-file byte, a short read,
// or past 1 MiB. Block 0 or no memo file gives empty text.
std::string Table::memo(const Field& f, const std::string& record) const {
  std::string_view raw(record.data() + f.offset, size_t(f.width));
  uint32_t block = 0;
  for (char c : raw)
    if (c >= '0' && c <= '9') block = block * 10 + uint32_t(c - '0');
  if (block == 0 || !memo_file_) return {};
  std::string text;
  char chunk[512];
  for (off_t at = off_t(block) * 512;; at += 512) {
    size_t got = memo_file_->read_at(chunk, sizeof chunk, at);
    for (size_t i = 0; i < got; ++i) {
      if (chunk[i] == kEndOfFile) return text;
      text.push_back(chunk[i]);
    }
    if (got < sizeof chunk || text.size() > (1u << 20)) return text;
  }
}

// Any earlier mode is released first. An exclusive open needs the write lock on the open-mode
// byte, which fails while any other terminal holds a read lock there.
bool Table::lock_open_mode(bool exclusive) {
  unlock_open_mode();
  File& f = *file_;
  if (exclusive) {
    // When another work area of this process has the table, this upgrades the one lock.
    if (!f.try_lock(kOpenModeByte, 1, LockKind::Write)) return false;
    f.enter_exclusive();
    mode_ = Mode::Exclusive;
  } else {
    // While this process has an exclusive open of the file the byte is already write-locked by us,
    // and taking a read lock would downgrade that lock, so only the counter goes up.
    if (f.exclusive_opens == 0 && !f.try_lock(kOpenModeByte, 1, LockKind::Read)) return false;
    ++f.shared_opens;
    mode_ = Mode::Shared;
  }
  return true;
}

// The last user of the file in this process frees the byte. When only shared opens remain, the
// write lock is downgraded back to a read lock.
void Table::unlock_open_mode() {
  if (mode_ == Mode::None || !file_) return;
  File& f = *file_;
  if (mode_ == Mode::Exclusive) f.leave_exclusive();
  else --f.shared_opens;
  mode_ = Mode::None;
  if (f.exclusive_opens == 0 && f.shared_opens == 0) f.unlock(kOpenModeByte, 1);
  else if (f.exclusive_opens == 0) f.try_lock(kOpenModeByte, 1, LockKind::Read);  // downgrade
}

// Takes the file alone for a while without changing mode_; stop_being_alone must follow. Both are
// no-ops for an exclusive open.
bool Table::try_become_alone() {
  if (mode_ == Mode::Exclusive) return true;
  if (file_->read_only()) return false;  // a reader never needs the table alone
  if (!file_->try_lock(kOpenModeByte, 1, LockKind::Write)) return false;
  file_->enter_exclusive();
  return true;
}

// The read lock comes back only when no other exclusive open of this process still needs the write
// lock.
void Table::stop_being_alone() {
  if (mode_ == Mode::Exclusive) return;
  file_->leave_exclusive();
  if (file_->exclusive_opens == 0) file_->try_lock(kOpenModeByte, 1, LockKind::Read);
}

// The table lock covers the append byte and every record's byte. While it is held, the
// record and append locks are ours already: taking them is nothing, and releasing them
// must not cut a hole in the table lock (a lock of one open file description is one
// range, split by any unlock inside it) through which another terminal would append or
// write a record.
bool Table::try_lock_record(uint32_t recno) {
  return table_locked_ || file_->try_lock(record_lock_offset(recno), 1, LockKind::Write);
}
void Table::unlock_record(uint32_t recno) {
  if (!table_locked_) file_->unlock(record_lock_offset(recno), 1);
}
bool Table::try_lock_table() {
  // Taking it again while held is a no-op that returns true.
  if (!table_locked_) table_locked_ = file_->try_lock(kTableLockStart, kTableLockLength, LockKind::Write);
  return table_locked_;
}
// Record and append holds "taken" while the table lock was held were never separate locks, so they
// end here too.
void Table::unlock_table() {
  file_->unlock(kTableLockStart, kTableLockLength);
  table_locked_ = false;
}
bool Table::try_lock_append() { return table_locked_ || file_->try_lock(kAppendByte, 1, LockKind::Write); }
void Table::lock_append() {
  // Blocks until the append byte is free, where try_lock_append gives up at once.
  if (!table_locked_) file_->wait_lock(kAppendByte, 1, LockKind::Write);
}
void Table::unlock_append() {
  if (!table_locked_) file_->unlock(kAppendByte, 1);
}

// `records` must already be encoded at the record length, because they are not padded here. The
// whole file is written under a temporary name and then linked into place. With `durable`, the
// file and its folder are synced. Returns false when a file of that name already exists.
bool Table::create(const std::string& path, const Layout& layout, const std::vector<std::string>& records,
                   bool durable) {
  bool has_memo = false;
  for (const auto& f : layout) has_memo = has_memo || f.type == 'M';
  std::string bytes = encode_header(layout, uint32_t(records.size()), has_memo);
  for (const auto& r : records) bytes += r;
  bytes.push_back(kEndOfFile);
  TemporaryName temporary(temporary_name(path));
  {
    auto file = File::create_new(temporary.path());
    file->write_at(bytes.data(), bytes.size(), 0);
    if (durable) file->sync();
  }
  // link() refuses to replace: when another terminal created the table meanwhile,
  // its file stays and ours is dropped.
  bool made = ::link(temporary.path().c_str(), path.c_str()) == 0;
  if (made && durable) sync_folder_of(path);
  return made;
}

// Each record is padded or cut to the record length: 18 bytes in a record of 20 gain 2 blanks, and
// 25 bytes lose 5.
void Table::replace_all(const std::vector<std::string>& records) {
  if (mode_ != Mode::Exclusive) throw StorageError("A tabela " + path_ + " precisa estar aberta com exclusividade.");
  std::string bytes;
  bytes.reserve(records.size() * size_t(record_length_) + 1);
  for (const std::string& r : records) {
    bytes += r;
    bytes.resize(bytes.size() - r.size() + size_t(record_length_), ' ');
  }
  bytes.push_back(kEndOfFile);
  // `end` counts the end-of-file byte; when the old file was longer it is truncated there so old
  // records do not stay after the new ones.
  const off_t end = header_length_ + off_t(bytes.size());
  const bool shorter = file_->size() > end;
  file_->write_at(bytes.data(), bytes.size(), header_length_);
  if (shorter) file_->truncate(end);
  write_header_count(uint32_t(records.size()));
}

// Live records are copied in 1 MiB chunks under a temporary name, with the old header and the kept
// count. The copy is synced and then replaces the table file. Returns how many deleted records
// were dropped.
uint32_t Table::pack() {
  if (mode_ != Mode::Exclusive) throw StorageError("A tabela " + path_ + " precisa estar aberta com exclusividade.");
  TemporaryName temporary(temporary_name(path_));
  uint32_t count = record_count(), kept = 0;
  std::string header(size_t(header_length_), '\0');
  file_->read_at(header.data(), header.size(), 0);
  SharedFile out = File::create_new(temporary.path());
  // The new file is ours alone before anybody can see it under the table's name.
  out->try_lock(kOpenModeByte, 1, LockKind::Write);
  std::string chunk, record;
  off_t at = header_length_;
  for (uint32_t r = 1; r <= count; ++r) {
    read(r, record);
    if (is_deleted(record)) continue;
    chunk += record;
    ++kept;
    if (chunk.size() > (1u << 20)) {
      out->write_at(chunk.data(), chunk.size(), at);
      at += off_t(chunk.size());
      chunk.clear();
    }
  }
  chunk.push_back(kEndOfFile);
  out->write_at(chunk.data(), chunk.size(), at);
  // Only the record count changes in the copied header.
  put32(reinterpret_cast<uint8_t*>(header.data()) + 4, kept);
  out->write_at(header.data(), header.size(), 0);
  out->sync();
  replace_file(temporary.path(), path_);
  temporary.renamed();
  out->renamed_to(path_);
  forget_shared(path_);
  adopt_shared(out);
  out->enter_exclusive();
  // This must run while file_ is still the old file, so the old file's counters and open-mode lock
  // are the ones released before file_ moves to the new file.
  unlock_open_mode();
  file_ = out;
  mode_ = Mode::Exclusive;
  return count - kept;
}

}  // namespace vormel::storage
