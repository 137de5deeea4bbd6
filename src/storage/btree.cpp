/*
 * A copy-on-write B+ tree of fixed-size entries over numbered pages, which Pages keeps in a file
 * or in memory. Two header slots on page 1 take turns by commit number; the valid slot with the
 * higher number gives the root, height, page count, entry count and the free and pending page
 * lists. Readers go down from that slot and check every page: checksum, number, commit of birth,
 * kind, count, order, and the bounds its parent sets. They throw Damaged or Stale, and cursors
 * keep their path, going down afresh when the commit or generation changed. Writers call begin,
 * then insert or erase, which copy each page they touch to a new number in dirty_; commit writes
 * those pages and only then the slot that makes them the tree.
 */
#include "storage/btree.h"

#include <algorithm>
#include <cstring>

#include "storage/checksum.h"
#include "storage/file.h"

namespace vormel::storage::btree {

namespace {

// Page header: crc of the rest, page number, commit that wrote it, kind, entry count.
constexpr size_t kAtNumber = 4, kAtBirth = 8, kAtKind = 16, kAtCount = 18, kPageHeader = 24;
// Page kinds; any other value in a page is damage.
constexpr uint16_t kLeaf = 1, kBranch = 2;
// A slot that says the tree has more levels than this is refused when decoded.
constexpr uint32_t kMaxHeight = 40;
// A branch item: the child's page, the entries under it, then its lowest entry.
constexpr size_t kBranchItem = 8;
constexpr off_t kSlotsAt = off_t(kPageSize);  // page 1

// Numbers are stored little-endian, byte by byte, whatever the host's order.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint64_t get64(const uint8_t* p) { return get32(p) | (uint64_t(get32(p + 4)) << 32); }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void put64(uint8_t* p, uint64_t v) { put32(p, uint32_t(v)); put32(p + 4, uint32_t(v >> 32)); }

// Slot: commit, root, height, pages, covered, entries, flags, leaked, list sizes, lists,
// the table's stamp (zero in files made before it was kept: they answer for nothing).
constexpr size_t kAtFree = 44, kAtPending = kAtFree + 4 * kMaxListed, kAtStamp = kAtPending + 4 * kMaxListed,
                 kAtSlotCrc = kSlotSize - 4;
// The stamp must end before the slot's checksum in its last four bytes.
static_assert(kAtStamp + 8 <= kAtSlotCrc);

// Compares a.size() bytes of both. Callers pass entry-sized views, and seek pads its target to
// that size.
int compare(std::string_view a, std::string_view b) { return std::memcmp(a.data(), b.data(), a.size()); }

[[noreturn]] void damaged(const std::string& what) { throw Damaged(what); }

}  // namespace

std::string Slot::encode() const {
  std::string bytes(kSlotSize, '\0');
  auto* s = reinterpret_cast<uint8_t*>(bytes.data());
  put64(s, seq);
  put32(s + 8, root);
  put32(s + 12, height);
  put32(s + 16, page_count);
  put32(s + 20, covered);
  put64(s + 24, entries);
  put32(s + 32, flags);
  put32(s + 36, leaked);
  put16(s + 40, uint16_t(free.size()));
  put16(s + 42, uint16_t(pending.size()));
  for (size_t i = 0; i < free.size(); ++i) put32(s + kAtFree + 4 * i, free[i]);
  for (size_t i = 0; i < pending.size(); ++i) put32(s + kAtPending + 4 * i, pending[i]);
  put64(s + kAtStamp, stamp);
  // The checksum covers every byte of the slot before its own four.
  put32(s + kAtSlotCrc, crc32c(s, kAtSlotCrc));
  return bytes;
}

bool Slot::decode(const uint8_t* s, Slot& out) {
  // A slot torn by an interrupted write fails its checksum, and load_slot then falls back to the
  // other slot.
  if (get32(s + kAtSlotCrc) != crc32c(s, kAtSlotCrc)) return false;
  Slot slot;
  slot.seq = get64(s);
  slot.root = get32(s + 8);
  slot.height = get32(s + 12);
  slot.page_count = get32(s + 16);
  slot.covered = get32(s + 20);
  slot.entries = get64(s + 24);
  slot.flags = get32(s + 32);
  slot.leaked = get32(s + 36);
  slot.stamp = get64(s + kAtStamp);
  const size_t nfree = get16(s + 40), npending = get16(s + 42);
  // Every number is bounded before it is used.
  if (slot.seq == 0 || nfree > kMaxListed || npending > kMaxListed || slot.page_count < kFirstTreePage) return false;
  // A root of zero and a height of zero go together, meaning an empty tree.
  if ((slot.root == 0) != (slot.height == 0) || slot.height > kMaxHeight) return false;
  if (slot.root != 0 && (slot.root < kFirstTreePage || slot.root >= slot.page_count)) return false;
  for (size_t i = 0; i < nfree + npending; ++i) {
    const uint32_t p = get32(s + (i < nfree ? kAtFree + 4 * i : kAtPending + 4 * (i - nfree)));
    // A listed free or pending page must lie among the tree's pages, from kFirstTreePage up to
    // page_count.
    if (p < kFirstTreePage || p >= slot.page_count) return false;
    (i < nfree ? slot.free : slot.pending).push_back(p);
  }
  out = std::move(slot);
  return true;
}

// --- pages ---

bool Pages::read(uint32_t n, Page& out) const {
  // A short read, past the end of the file, gives false.
  if (file_) return file_->read_at(out.data(), kPageSize, off_t(n) * off_t(kPageSize)) == kPageSize;
  if (n >= memory_.size() || !memory_[n]) return false;
  out = *memory_[n];
  return true;
}

void Pages::write(uint32_t n, const Page& page) {
  if (file_) {
    file_->write_at(page.data(), kPageSize, off_t(n) * off_t(kPageSize));
    return;
  }
  // The memory vector grows to hold page n. Numbers skipped on the way stay null and read as
  // missing.
  if (n >= memory_.size()) memory_.resize(size_t(n) + 1);
  memory_[n] = std::make_unique<Page>(page);
}

void Pages::read_slots(uint8_t out[2 * kSlotSize]) const {
  if (!file_) {
    std::memcpy(out, memory_slots_.data(), 2 * kSlotSize);
    return;
  }
  const size_t got = file_->read_at(out, 2 * kSlotSize, kSlotsAt);
  // Bytes past the end of a short or new file are read as zeros instead of being left as they
  // were.
  if (got < 2 * kSlotSize) std::memset(out + got, 0, 2 * kSlotSize - got);
}

void Pages::write_slot(int which, const std::string& bytes) {
  if (file_) file_->write_at(bytes.data(), kSlotSize, kSlotsAt + off_t(which) * off_t(kSlotSize));
  else memory_slots_.replace(size_t(which) * kSlotSize, kSlotSize, bytes);
}

// Reads only the commit number at the start of each slot, with no checksum, as a cheap look at
// whether another commit was made.
void Pages::glance(uint64_t& a, uint64_t& b) const {
  uint8_t bytes[kSlotSize + 8];
  if (file_) {
    if (file_->read_at(bytes, sizeof bytes, kSlotsAt) < sizeof bytes) std::memset(bytes, 0, sizeof bytes);
  } else {
    std::memcpy(bytes, memory_slots_.data(), sizeof bytes);
  }
  a = get64(bytes);
  b = get64(bytes + kSlotSize);
}

uint64_t Pages::size() const {
  if (file_) return uint64_t(file_->size());
  // Pages 0 and 1 of a tree in memory are not kept as pages: its slots are apart.
  return uint64_t(std::max<size_t>(memory_.size(), kFirstTreePage)) * kPageSize;
}

// --- the tree ---

Tree::Tree(Pages& pages, size_t entry_size)
    : pages_(pages),
      entry_(entry_size),
      leaf_cap_((kPageSize - kPageHeader) / entry_size),
      branch_cap_((kPageSize - kPageHeader) / (entry_size + kBranchItem)) {
  // With entry size e, a leaf holds (kPageSize - 24) / e entries and a branch (kPageSize - 24) /
  // (e + 8). Fewer than 4 of either is refused.
  if (leaf_cap_ < 4 || branch_cap_ < 4) throw StorageError("Chave de índice longa demais.");
}

bool Tree::load_slot() {
  uint8_t bytes[2 * kSlotSize];
  pages_.read_slots(bytes);
  Slot a, b;
  const bool has_a = Slot::decode(bytes, a), has_b = Slot::decode(bytes + kSlotSize, b);
  if (!has_a && !has_b) damaged("não tem um cabeçalho íntegro");
  // When both slots are valid, the higher commit number wins; when they are equal, the second slot
  // is taken.
  const Slot& newest = !has_b || (has_a && a.seq > b.seq) ? a : b;
  // A slot that counts more pages than the file has means the file was cut short.
  if (uint64_t(newest.page_count) * kPageSize > pages_.size()) damaged("está truncado");
  const bool changed = newest.seq != slot_.seq;
  // Cached pages belong to one commit. A new commit empties the cache, and so does growth past
  // 8192 pages.
  if (changed || cache_.size() > 8192) clear_cache();
  slot_ = newest;
  return changed;
}

// True when either slot's commit number differs from the one loaded. A half-written slot therefore
// also counts as moved.
bool Tree::moved() const {
  uint64_t a = 0, b = 0;
  pages_.glance(a, b);
  return std::max(a, b) != slot_.seq;
}

std::string_view Tree::entry_at(const Page& p, size_t i) const {
  // Leaf entry i starts at byte 24 + i * entry_; branch item i starts at 24 + i * (entry_ + 8).
  return {reinterpret_cast<const char*>(p.data() + kPageHeader + i * entry_), entry_};
}
uint32_t Tree::child_at(const Page& p, size_t i) const {
  return get32(p.data() + kPageHeader + i * (entry_ + kBranchItem));
}
uint32_t Tree::count_at(const Page& p, size_t i) const {
  return get32(p.data() + kPageHeader + i * (entry_ + kBranchItem) + 4);
}
std::string_view Tree::separator_at(const Page& p, size_t i) const {
  return {reinterpret_cast<const char*>(p.data() + kPageHeader + i * (entry_ + kBranchItem) + kBranchItem), entry_};
}
// A leaf's total is its own count; a branch's total is the sum of its children's counts.
uint64_t Tree::total_of(const Page& p) const {
  const uint16_t count = get16(p.data() + kAtCount);
  if (get16(p.data() + kAtKind) == kLeaf) return count;
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) total += count_at(p, i);
  return total;
}

void Tree::check_page(uint32_t n, const Page& p) const {
  if (get32(p.data()) != crc32c(p.data() + 4, kPageSize - 4)) damaged("tem uma página danificada");
  if (get32(p.data() + kAtNumber) != n) damaged("tem uma página fora do lugar");
  // This is not damage: the page was written by a commit later than the slot that was loaded.
  if (get64(p.data() + kAtBirth) > slot_.seq) throw Stale{};
  const uint16_t kind = get16(p.data() + kAtKind), count = get16(p.data() + kAtCount);
  if (kind == kLeaf) {
    if (count == 0 || count > leaf_cap_) damaged("tem uma página com uma contagem impossível");
    for (size_t i = 1; i < count; ++i)
      if (compare(entry_at(p, i - 1), entry_at(p, i)) >= 0) damaged("tem entradas fora de ordem");
  } else if (kind == kBranch) {
    if (count == 0 || count > branch_cap_) damaged("tem uma página com uma contagem impossível");
    for (size_t i = 0; i < count; ++i) {
      const uint32_t c = child_at(p, i);
      // A child must be a tree page below page_count and not the page itself.
      if (c < kFirstTreePage || c >= slot_.page_count || c == n) damaged("aponta para uma página que não existe");
      if (count_at(p, i) == 0) damaged("tem uma página com uma contagem impossível");
      if (i > 0 && compare(separator_at(p, i - 1), separator_at(p, i)) >= 0) damaged("tem entradas fora de ordem");
    }
  } else {
    damaged("tem uma página de tipo desconhecido");
  }
}

const Page& Tree::page(uint32_t n) {
  if (n < kFirstTreePage || n >= slot_.page_count) damaged("aponta para uma página que não existe");
  // A page is checked once, when read; after that it comes from the cache until load_slot empties
  // it.
  if (auto it = cache_.find(n); it != cache_.end()) return *it->second;
  auto p = std::make_unique<Page>();
  if (!pages_.read(n, *p)) damaged("está truncado");
  check_page(n, *p);
  return *(cache_[n] = std::move(p));
}

// Goes from the root to a leaf by target, or along the left or right edge, and fills the cursor's
// path with (page, index) at each level. Each page is checked against its parent's separators and
// count.
bool Tree::descend_to(std::string_view target, Cursor& c, bool leftmost, bool rightmost) {
  c.path.clear();
  c.entry.clear();
  c.seq = slot_.seq;
  c.generation = generation_;
  if (slot_.root == 0) return false;
  uint32_t n = slot_.root;
  // What the branches above say the page's entries lie within, and how many they are: a
  // page that is not so is a pointer or a count gone wrong.
  std::string_view low, high;
  uint64_t expected = slot_.entries;
  for (uint32_t level = 1;; ++level) {
    const Page& p = page(n);
    const uint16_t kind = get16(p.data() + kAtKind), count = get16(p.data() + kAtCount);
    // Leaves must sit exactly at the slot's height, and branches only above it.
    if ((kind == kLeaf) != (level == slot_.height)) damaged("tem níveis desiguais");
    if (total_of(p) != expected) damaged("tem uma contagem que não confere");
    const std::string_view first = kind == kLeaf ? entry_at(p, 0) : separator_at(p, 0);
    const std::string_view last = kind == kLeaf ? entry_at(p, count - 1) : separator_at(p, count - 1);
    if ((!low.empty() && compare(first, low) < 0) || (!high.empty() && compare(last, high) >= 0))
      damaged("tem uma página fora do lugar na árvore");
    if (kind == kLeaf) {
      size_t i;
      // This is a lower bound: the first entry not below target. When every entry is below target,
      // i equals count and settle moves to the next leaf.
      if (leftmost) i = 0;
      else if (rightmost) i = count - 1;
      else {
        size_t lo = 0, hi = count;
        while (lo < hi) {
          const size_t mid = (lo + hi) / 2;
          if (compare(entry_at(p, mid), target) < 0) lo = mid + 1;
          else hi = mid;
        }
        i = lo;
      }
      c.path.emplace_back(n, uint16_t(i));
      if (i < count) {
        c.entry.assign(entry_at(p, i));
        return true;
      }
      return settle(c, +1);
    }
    size_t i = 0;
    if (rightmost) i = count - 1;
    else if (!leftmost) {
      // The last child whose lowest entry is not above the target.
      size_t lo = 0, hi = count;
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (compare(separator_at(p, mid), target) <= 0) lo = mid + 1;
        else hi = mid;
      }
      i = lo == 0 ? 0 : lo - 1;
    }
    c.path.emplace_back(n, uint16_t(i));
    // The upper bound is narrowed only when there is a next sibling; otherwise the bound from
    // above holds.
    low = separator_at(p, i);
    if (i + 1 < count) high = separator_at(p, i + 1);
    expected = count_at(p, i);
    n = child_at(p, i);
  }
}

// Pops levels until one where the index can move by `direction` without leaving the page, then
// goes down the near edge of that child. Running out of levels ends the tree, and the cursor is
// emptied.
bool Tree::settle(Cursor& c, int direction) {
  // From a place just past (or before) a leaf's entries to the next (previous) entry.
  while (!c.path.empty()) {
    c.path.pop_back();
    if (c.path.empty()) break;
    auto& [n, i] = c.path.back();
    const Page& p = page(n);
    const int count = get16(p.data() + kAtCount);
    const int j = int(i) + direction;
    if (j < 0 || j >= count) continue;
    i = uint16_t(j);
    // Down the nearest edge of that child, each page within what its parent says of it.
    uint32_t child = child_at(p, size_t(j));
    std::string_view low = separator_at(p, size_t(j));
    std::string_view high = j + 1 < count ? separator_at(p, size_t(j) + 1) : std::string_view();
    uint64_t expected = count_at(p, size_t(j));
    for (;;) {
      const Page& q = page(child);
      const uint16_t kind = get16(q.data() + kAtKind), cnt = get16(q.data() + kAtCount);
      if (total_of(q) != expected) damaged("tem uma contagem que não confere");
      const std::string_view first = kind == kLeaf ? entry_at(q, 0) : separator_at(q, 0);
      const std::string_view last = kind == kLeaf ? entry_at(q, cnt - 1) : separator_at(q, cnt - 1);
      if (compare(first, low) < 0 || (!high.empty() && compare(last, high) >= 0))
        damaged("tem uma página fora do lugar na árvore");
      const size_t k = direction > 0 ? 0 : size_t(cnt) - 1;
      c.path.emplace_back(child, uint16_t(k));
      // A path longer than the height, or a leaf met before reaching it, means the levels are
      // uneven.
      if (c.path.size() > slot_.height) damaged("tem níveis desiguais");
      if (kind == kLeaf) {
        if (c.path.size() != slot_.height) damaged("tem níveis desiguais");
        c.entry.assign(entry_at(q, k));
        return true;
      }
      low = separator_at(q, k);
      if (k + 1 < cnt) high = separator_at(q, k + 1);
      expected = count_at(q, k);
      child = child_at(q, k);
    }
  }
  c.path.clear();
  c.entry.clear();
  return false;
}

// Moves within the current leaf when it can, and otherwise goes up through settle.
bool Tree::step(Cursor& c, int direction) {
  auto& [n, i] = c.path.back();
  const Page& p = page(n);
  const int count = get16(p.data() + kAtCount);
  const int j = int(i) + direction;
  if (j >= 0 && j < count) {
    i = uint16_t(j);
    c.entry.assign(entry_at(p, size_t(j)));
    return true;
  }
  return settle(c, direction);
}

bool Tree::first(Cursor& c) { return descend_to({}, c, true, false); }
bool Tree::last(Cursor& c) { return descend_to({}, c, false, true); }

bool Tree::seek(std::string_view target, Cursor& c) {
  // The target is cut to or padded with zero bytes up to the entry size. With entry 8, "AB"
  // becomes "AB" and six zero bytes.
  padded_.assign(target.substr(0, entry_));
  padded_.resize(entry_, '\0');
  return descend_to(padded_, c, false, false);
}

bool Tree::next(Cursor& c) {
  if (!c.valid()) return false;
  from_.assign(c.entry);
  bool found;
  // The stored path is used only when it still belongs to this commit and generation. Otherwise
  // the cursor seeks its last entry again: if that entry is still there it steps past it, and if
  // not, the entry found is already the next one.
  if (c.seq == slot_.seq && c.generation == generation_ && c.path.size() == slot_.height) found = step(c, +1);
  else found = descend_to(from_, c, false, false) && (c.entry != from_ || step(c, +1));
  // Entries come in order, or the tree is not what it says.
  if (found && compare(c.entry, from_) <= 0) damaged("tem entradas fora de ordem");
  return found;
}

bool Tree::prev(Cursor& c) {
  if (!c.valid()) return false;
  from_.assign(c.entry);
  bool found;
  if (c.seq == slot_.seq && c.generation == generation_ && c.path.size() == slot_.height) found = step(c, -1);
  else found = descend_to(from_, c, false, false) ? step(c, -1) : last(c);
  if (found && compare(c.entry, from_) >= 0) damaged("tem entradas fora de ordem");
  return found;
}

bool Tree::contains(std::string_view entry) {
  Cursor c;
  return descend_to(entry, c, false, false) && c.entry == entry;
}

// --- commits ---

void Tree::begin() {
  writing_ = true;
  // Pending is cleared because commit moves slot_'s pending pages onto the free list.
  next_ = slot_;
  next_.seq = slot_.seq + 1;
  next_.pending.clear();
  dirty_.clear();
  freed_.clear();
  free_used_ = 0;
}

// Drops the copies of this commit. Page numbers taken from next_.page_count are forgotten when
// begin rebuilds next_.
void Tree::abandon() {
  writing_ = false;
  dirty_.clear();
  freed_.clear();
}

uint32_t Tree::allocate() {
  // Free pages of the loaded slot come first, and then the file grows. Pages freed by the last
  // commit stay pending for one more commit before reuse.
  if (free_used_ < slot_.free.size()) return slot_.free[free_used_++];
  return next_.page_count++;
}

uint32_t Tree::total(const Node& node) {
  if (node.leaf) return uint32_t(node.keys.size());
  uint32_t sum = 0;
  for (uint32_t c : node.counts) sum += c;
  return sum;
}

Tree::Node Tree::decode(uint32_t n) {
  const Page& p = page(n);
  Node node;
  node.leaf = get16(p.data() + kAtKind) == kLeaf;
  const size_t count = get16(p.data() + kAtCount);
  node.keys.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    if (node.leaf) {
      node.keys.emplace_back(entry_at(p, i));
    } else {
      node.keys.emplace_back(separator_at(p, i));
      node.children.push_back(child_at(p, i));
      node.counts.push_back(count_at(p, i));
    }
  }
  return node;
}

// A page already copied in this commit is edited in place. Otherwise it is copied to a new number
// and the old number is freed at commit. The caller must put *renumbered into the parent.
Tree::Node& Tree::writable(uint32_t n, uint32_t* renumbered) {
  if (auto it = dirty_.find(n); it != dirty_.end()) {
    *renumbered = n;
    return it->second;
  }
  Node node = decode(n);
  const uint32_t m = allocate();
  freed_.push_back(n);
  *renumbered = m;
  return dirty_[m] = std::move(node);
}

// Copies every page from root to leaf on the way to target. An empty tree gets a fresh empty leaf
// as its root.
std::vector<std::pair<uint32_t, size_t>> Tree::writable_path(std::string_view target) {
  std::vector<std::pair<uint32_t, size_t>> path;
  if (next_.root == 0) {
    const uint32_t m = allocate();
    dirty_[m] = Node{};
    next_.root = m;
    next_.height = 1;
    path.emplace_back(m, 0);
    return path;
  }
  uint32_t n = 0;
  writable(next_.root, &n);
  next_.root = n;
  for (uint32_t level = 1;; ++level) {
    Node& node = dirty_.at(n);
    if (node.leaf != (level == next_.height)) damaged("tem níveis desiguais");
    if (node.leaf) {
      const auto at = std::lower_bound(node.keys.begin(), node.keys.end(), target,
                                       [](const std::string& a, std::string_view b) { return compare(a, b) < 0; });
      path.emplace_back(n, size_t(at - node.keys.begin()));
      return path;
    }
    const auto after = std::upper_bound(node.keys.begin(), node.keys.end(), target,
                                        [](std::string_view a, const std::string& b) { return compare(a, b) < 0; });
    // The same child choice as descend_to: the last child whose separator is not above target.
    const size_t i = after == node.keys.begin() ? 0 : size_t(after - node.keys.begin()) - 1;
    path.emplace_back(n, i);
    uint32_t child = 0;
    writable(node.children[i], &child);
    dirty_.at(n).children[i] = child;
    n = child;
  }
}

// From the leaf upwards, splits each page that is over capacity into halves. The parent takes the
// right half's lowest entry and count, and a split root gets a new root above it. With capacity 4
// and 5 keys, the left page keeps 2 and the right gets 3.
void Tree::split_upwards(std::vector<std::pair<uint32_t, size_t>>& path) {
  for (size_t level = path.size(); level-- > 0;) {
    const uint32_t n = path[level].first;
    Node& node = dirty_.at(n);
    const size_t cap = node.leaf ? leaf_cap_ : branch_cap_;
    // One insert adds one key per level, so the first level that is not over capacity ends the
    // splitting.
    if (node.keys.size() <= cap) return;
    Node right;
    right.leaf = node.leaf;
    const size_t half = node.keys.size() / 2;
    right.keys.assign(node.keys.begin() + long(half), node.keys.end());
    node.keys.resize(half);
    if (!node.leaf) {
      right.children.assign(node.children.begin() + long(half), node.children.end());
      right.counts.assign(node.counts.begin() + long(half), node.counts.end());
      node.children.resize(half);
      node.counts.resize(half);
    }
    const uint32_t left_total = total(node), right_total = total(right);
    const std::string low_left = node.keys.front(), low_right = right.keys.front();
    const uint32_t m = allocate();
    dirty_[m] = std::move(right);
    if (level == 0) {
      Node root;
      root.leaf = false;
      root.keys = {low_left, low_right};
      root.children = {n, m};
      root.counts = {left_total, right_total};
      const uint32_t r = allocate();
      dirty_[r] = std::move(root);
      next_.root = r;
      ++next_.height;
      return;
    }
    Node& parent = dirty_.at(path[level - 1].first);
    const size_t i = path[level - 1].second;
    parent.keys.insert(parent.keys.begin() + long(i) + 1, low_right);
    parent.children.insert(parent.children.begin() + long(i) + 1, m);
    // The insert already counted the new entry in this child's count, which now has to be split
    // between the two halves.
    parent.counts[i] = left_total;
    parent.counts.insert(parent.counts.begin() + long(i) + 1, right_total);
  }
}

bool Tree::insert(std::string_view entry) {
  auto path = writable_path(entry);
  Node& leaf = dirty_.at(path.back().first);
  const size_t at = path.back().second;
  // An entry already present is refused and the count stays as it was.
  if (at < leaf.keys.size() && leaf.keys[at] == entry) return false;
  leaf.keys.insert(leaf.keys.begin() + long(at), std::string(entry));
  // Each branch names the lowest entry under each child (a lower one lowers it) and
  // counts the entries under it.
  for (size_t level = 0; level + 1 < path.size(); ++level) {
    Node& b = dirty_.at(path[level].first);
    std::string& low = b.keys[path[level].second];
    // Only the leftmost child can take an entry below its separator; a later child's separator is
    // never above target.
    if (compare(entry, low) < 0) low.assign(entry);
    ++b.counts[path[level].second];
  }
  ++next_.entries;
  split_upwards(path);
  return true;
}

bool Tree::erase(std::string_view entry) {
  if (next_.root == 0) return false;
  auto path = writable_path(entry);
  Node& leaf = dirty_.at(path.back().first);
  const size_t at = path.back().second;
  if (at >= leaf.keys.size() || leaf.keys[at] != entry) return false;
  leaf.keys.erase(leaf.keys.begin() + long(at));
  --next_.entries;
  for (size_t level = 0; level + 1 < path.size(); ++level) --dirty_.at(path[level].first).counts[path[level].second];
  // An empty page leaves its parent, and so on up; an empty root leaves an empty tree.
  for (size_t level = path.size(); level-- > 0;) {
    const uint32_t n = path[level].first;
    if (!dirty_.at(n).keys.empty()) break;
    dirty_.erase(n);
    freed_.push_back(n);
    if (level == 0) {
      next_.root = 0;
      next_.height = 0;
      return true;
    }
    Node& parent = dirty_.at(path[level - 1].first);
    const size_t i = path[level - 1].second;
    parent.keys.erase(parent.keys.begin() + long(i));
    parent.children.erase(parent.children.begin() + long(i));
    parent.counts.erase(parent.counts.begin() + long(i));
  }
  // A root with one child gives way to it.
  while (next_.height > 1) {
    uint32_t r = next_.root;
    Node& root = dirty_.at(r);
    if (root.children.size() != 1) break;
    uint32_t only = 0;
    writable(root.children[0], &only);
    dirty_.erase(r);
    freed_.push_back(r);
    next_.root = only;
    --next_.height;
  }
  return true;
}

void Tree::encode(uint32_t n, const Node& node, Page& out) const {
  out.fill(0);
  uint8_t* p = out.data();
  put32(p + kAtNumber, n);
  // Every page is stamped with the commit being written. A reader still on the older slot then
  // meets it as Stale.
  put64(p + kAtBirth, next_.seq);
  put16(p + kAtKind, node.leaf ? kLeaf : kBranch);
  put16(p + kAtCount, uint16_t(node.keys.size()));
  for (size_t i = 0; i < node.keys.size(); ++i) {
    if (node.leaf) {
      std::memcpy(p + kPageHeader + i * entry_, node.keys[i].data(), entry_);
    } else {
      uint8_t* item = p + kPageHeader + i * (entry_ + kBranchItem);
      put32(item, node.children[i]);
      put32(item + 4, node.counts[i]);
      std::memcpy(item + kBranchItem, node.keys[i].data(), entry_);
    }
  }
  put32(p, crc32c(p + 4, kPageSize - 4));
}

void Tree::commit() {
  if (!writing_) return;
  // The pages first, then the slot that makes them the tree.
  for (const auto& [n, node] : dirty_) {
    auto page = std::make_unique<Page>();
    encode(n, node, *page);
    pages_.write(n, *page);
    cache_[n] = std::move(page);
  }
  // The new free list holds the unused free pages plus the pages that were pending. This commit's
  // freed pages become pending.
  next_.free.assign(slot_.free.begin() + long(free_used_), slot_.free.end());
  next_.free.insert(next_.free.end(), slot_.pending.begin(), slot_.pending.end());
  next_.pending = freed_;
  // Pages beyond kMaxListed are dropped from a list and only counted in leaked.
  for (auto* list : {&next_.free, &next_.pending})
    if (list->size() > kMaxListed) {
      next_.leaked += uint32_t(list->size() - kMaxListed);
      list->resize(kMaxListed);
    }
  // The slot chosen alternates by the parity of the commit number, so the previous commit's slot
  // stays whole until this one is written.
  pages_.write_slot(int(next_.seq % 2), next_.encode());
  for (uint32_t n : freed_) cache_.erase(n);
  slot_ = next_;
  abandon();
}

// Builds a tree of commit 1 from entries already sorted, leaves first and then one branch level at
// a time, and writes its slot last.
Slot Tree::bulk(Pages& pages, size_t entry_size, const std::vector<std::string>& sorted, uint32_t covered,
                uint64_t stamp) {
  Tree t(pages, entry_size);
  t.next_.seq = 1;
  t.next_.stamp = stamp;
  t.next_.page_count = kFirstTreePage;
  t.next_.covered = covered;
  t.next_.entries = sorted.size();
  // Leaves filled to seven eighths, so the first changes seldom split them.
  struct Made {
    uint32_t page;
    std::string low;
    uint32_t entries;
  };
  std::vector<Made> level;
  // With a leaf capacity of 40, each leaf gets 35 entries, and always at least one.
  const size_t per_leaf = std::max<size_t>(1, t.leaf_cap_ * 7 / 8);
  Page page;
  for (size_t i = 0; i < sorted.size(); i += per_leaf) {
    Node leaf;
    leaf.keys.assign(sorted.begin() + long(i), sorted.begin() + long(std::min(sorted.size(), i + per_leaf)));
    const uint32_t n = t.next_.page_count++;
    t.encode(n, leaf, page);
    pages.write(n, page);
    level.push_back({n, leaf.keys.front(), uint32_t(leaf.keys.size())});
  }
  uint32_t height = level.empty() ? 0 : 1;
  // At least two children per branch, so each level is smaller than the one below it and the loop
  // ends.
  const size_t per_branch = std::max<size_t>(2, t.branch_cap_ * 7 / 8);
  while (level.size() > 1) {
    std::vector<Made> up;
    for (size_t i = 0; i < level.size(); i += per_branch) {
      Node branch;
      branch.leaf = false;
      for (size_t k = i; k < std::min(level.size(), i + per_branch); ++k) {
        branch.children.push_back(level[k].page);
        branch.keys.push_back(level[k].low);
        branch.counts.push_back(level[k].entries);
      }
      const uint32_t n = t.next_.page_count++;
      t.encode(n, branch, page);
      pages.write(n, page);
      up.push_back({n, branch.keys.front(), total(branch)});
    }
    level = std::move(up);
    ++height;
  }
  // No entries gives root 0 and height 0, the empty tree.
  t.next_.root = level.empty() ? 0 : level.front().page;
  t.next_.height = height;
  pages.write_slot(int(t.next_.seq % 2), t.next_.encode());
  return t.next_;
}

}  // namespace vormel::storage::btree
