// The paged tree every index order is kept in. An entry is the key's bytes followed by
// the record number (4 bytes, most significant first), so all entries differ and sort by
// key, then record. Pages are 4 KiB, each with a checksum, its own number and the number
// of the commit that wrote it.
//
// File layout: page 0 holds what never changes (format, key, the table it belongs to);
// page 1 holds two header slots, written in turn; the other pages are leaves, branches
// and free pages. A change never writes over a page the current tree uses: the pages it
// changes are copied into free pages, and the new tree becomes the current one when its
// slot is written (with a higher commit number than the other slot). A crash before
// that leaves the previous tree whole; a slot cut short fails its checksum and the
// other slot is used. Pages a commit replaces are free only from the commit after the
// next, so the previous tree also stays whole while a reader may still use it.
//
// Readers take no lock: they read the slots, then pages; a page written by a later
// commit than the slot they started from tells them the tree moved, and they start
// again (`Stale`). Anything that cannot be a page of this tree (checksum, number, kind,
// counts, pointers out of range, entries out of order) is `Damaged`: the order is
// rebuilt from its table, never trusted.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/error.h"
#include "storage/file_registry.h"

namespace vormel::storage::btree {

constexpr size_t kPageSize = 4096;
constexpr uint32_t kFirstTreePage = 2;
constexpr size_t kSlotSize = 512;
constexpr size_t kMaxListed = 56;  // free and pending pages a slot names (each list)

struct Damaged : StorageError {
  using StorageError::StorageError;
};
// The tree moved under a reader: look again from the header.
struct Stale {};

// One header slot: the tree as of commit `seq`.
struct Slot {
  uint64_t seq = 0;
  uint32_t root = 0;    // 0: no entries
  uint32_t height = 0;  // levels; 1 = the root is a leaf
  uint32_t page_count = kFirstTreePage;
  uint32_t covered = 0;  // table records the order has taken in
  uint64_t entries = 0;
  uint32_t flags = 0;
  uint32_t leaked = 0;  // pages freed that no list could hold (a rebuild gets them back)
  uint64_t stamp = 0;   // the table's change time the tree answers for (0: none told)
  std::vector<uint32_t> free;     // for the next commit to use
  std::vector<uint32_t> pending;  // freed by this commit: free from the next one on
  static constexpr uint32_t kReplaced = 1;  // a new file took this one's place

  std::string encode() const;                                // kSlotSize bytes
  static bool decode(const uint8_t* bytes, Slot& out);       // false: cut or damaged
};

using Page = std::array<uint8_t, kPageSize>;

// Where pages live: an index file, or memory (an order a reader builds for itself).
class Pages {
 public:
  explicit Pages(SharedFile file) : file_(std::move(file)) {}
  Pages() = default;  // in memory
  bool in_memory() const { return !file_; }
  File* file() const { return file_.get(); }
  const SharedFile& shared_file() const { return file_; }
  // The page as stored; false when the file ends before it.
  bool read(uint32_t n, Page& out) const;
  void write(uint32_t n, const Page& page);
  void read_slots(uint8_t out[2 * kSlotSize]) const;
  void write_slot(int which, const std::string& bytes);
  // The first bytes of both slots' commit numbers, for a quick look.
  void glance(uint64_t& a, uint64_t& b) const;
  uint64_t size() const;

 private:
  SharedFile file_;
  std::vector<std::unique_ptr<Page>> memory_;
  std::string memory_slots_ = std::string(2 * kSlotSize, '\0');
};

// A place in the tree: the entry there, and the path to it as of commit `seq` (a hint:
// when the tree moved the entry is sought again).
struct Cursor {
  std::string entry;
  uint64_t seq = 0;
  uint64_t generation = 0;  // of the tree object's pages: a new file starts its commits anew
  std::vector<std::pair<uint32_t, uint16_t>> path;  // page, index of the child or entry
  bool valid() const { return !entry.empty(); }
  void clear() {
    entry.clear();
    path.clear();
    seq = 0;
    generation = 0;
  }
};

class Tree {
 public:
  Tree(Pages& pages, size_t entry_size);
  size_t entry_size() const { return entry_; }
  size_t leaf_capacity() const { return leaf_cap_; }
  size_t branch_capacity() const { return branch_cap_; }
  const Slot& slot() const { return slot_; }
  int current_slot() const { return int(slot_.seq % 2); }

  // Takes the newest sound slot (Damaged when neither is); true when it is another
  // commit than the one in hand (the page cache is dropped then).
  bool load_slot();
  // A cheap look: true when a commit newer than the one in hand may have been made.
  bool moved() const;
  // Drops the pages in hand; cursors made before do not trust their paths any more.
  void clear_cache() {
    cache_.clear();
    ++generation_;
  }

  // Reads (Stale or Damaged may come out of any of them).
  bool first(Cursor& c);
  bool last(Cursor& c);
  bool seek(std::string_view target, Cursor& c);  // first entry ≥ target
  bool next(Cursor& c);                           // the entry after c's
  bool prev(Cursor& c);                           // the entry before c's
  bool contains(std::string_view entry);

  // A commit: the changes go to copies of the pages they touch, and become the tree
  // when commit() writes the slot. The caller holds the index's write lock and has just
  // taken the newest slot.
  void begin();
  // False when the entry is already there (insert) or is not there (erase).
  bool insert(std::string_view entry);
  bool erase(std::string_view entry);
  void set_covered(uint32_t covered) { next_.covered = covered; }
  void set_stamp(uint64_t stamp) { next_.stamp = stamp; }
  // Pages this commit freed so far (a long run of changes is cut into several commits).
  size_t freed() const { return freed_.size(); }
  void commit();
  void abandon();

  // A whole tree from entries in order, as pages 2, 3, … and slot 0 (commit 1).
  static Slot bulk(Pages& pages, size_t entry_size, const std::vector<std::string>& sorted, uint32_t covered,
                   uint64_t stamp = 0);

 private:
  struct Node {
    bool leaf = true;
    std::vector<std::string> keys;   // leaf: entries; branch: the lowest entry of each child
    std::vector<uint32_t> children;  // branch only
    std::vector<uint32_t> counts;    // branch only: the entries under each child
  };
  static uint32_t total(const Node& node);
  const Page& page(uint32_t n);
  void check_page(uint32_t n, const Page& p) const;
  bool descend_to(std::string_view target, Cursor& c, bool leftmost, bool rightmost);
  bool step(Cursor& c, int direction);
  bool settle(Cursor& c, int direction);
  Node& writable(uint32_t n, uint32_t* renumbered);
  Node decode(uint32_t n);
  uint32_t allocate();
  void encode(uint32_t n, const Node& node, Page& out) const;
  std::vector<std::pair<uint32_t, size_t>> writable_path(std::string_view target);
  void split_upwards(std::vector<std::pair<uint32_t, size_t>>& path);
  std::string_view entry_at(const Page& p, size_t i) const;
  uint32_t child_at(const Page& p, size_t i) const;
  uint32_t count_at(const Page& p, size_t i) const;
  uint64_t total_of(const Page& p) const;
  std::string_view separator_at(const Page& p, size_t i) const;

  Pages& pages_;
  size_t entry_, leaf_cap_, branch_cap_;
  Slot slot_;
  uint64_t generation_ = 1;
  std::string from_, padded_;  // room kept for the moves
  std::unordered_map<uint32_t, std::unique_ptr<Page>> cache_;
  // The commit being made.
  bool writing_ = false;
  Slot next_;
  std::unordered_map<uint32_t, Node> dirty_;
  std::vector<uint32_t> freed_;
  size_t free_used_ = 0;
};

}  // namespace vormel::storage::btree
