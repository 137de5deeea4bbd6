#include "storage/version_update.h"

#include <unistd.h>

#include "core/cp850.h"
#include "core/text.h"
#include "storage/error.h"
#include "storage/layout_check.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

struct Marker {
  int table;
  const char* field;
  char type;
};
constexpr Marker kMarkers[] = {{1, "I13_51", 'N'}, {2, "I1_41", 'C'},   {3, "NITDEPEN", 'C'}, {5, "I8_7", 'N'},
                               {7, "REFIRPF", 'C'}, {9, "NIT_TIT", 'C'}, {20, "VALORBEM", 'N'}};

const Marker* marker_of(int number) {
  for (const auto& m : kMarkers)
    if (m.table == number) return &m;
  return nullptr;
}

std::string two_digits(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// Opens the table shared, without its orders: only its fields are looked at. A table
// another terminal holds is passed over at once and without a word: it is looked at
// again at the next start.
bool open_plain(Database& db, int number) {
  CheckedLayouts off(db, false);
  ShortWaits quick(db, -1);
  return db.ABREARQ(two_digits(number), false, db.table_path(number));
}

// Current: every field of the release is there (the marker with its type); a table of
// an earlier release lacks some.
bool current(Database& db, int number) {
  Table& t = db.area(number).table();
  if (const Marker* m = marker_of(number)) {
    const Field* f = t.field(m->field);
    if (!f || f->type != m->type) return false;
  }
  return compare_layout(t, layout_of(number)).missing.empty();
}

}  // namespace

bool VER_ATUAZ(Database& db, int number) {
  // A table not made yet is made current when it is first opened.
  if (!storage::file_exists(db.folders.LOCARQ, file_base_name(*table_def(number), db.folders.NUSU) + ".DBF"))
    return false;
  if (!open_plain(db, number)) return false;
  if (current(db, number)) {
    db.close_area(number);
    return false;
  }
  return true;
}

int first_outdated_table(Database& db) {
  for (int n = 1; n <= 20; ++n)
    if (VER_ATUAZ(db, n)) return n;
  return 0;
}

bool CORRIGE(Database& db, int number) {
  CheckedLayouts off(db, false);
  if (!open_plain(db, number)) return true;
  if (current(db, number)) {
    db.close_area(number);
    return false;
  }
  // The whole rebuild runs while the old table is ours alone.
  db.close_area(number);
  bool mine;
  {
    ShortWaits quick(db, 2);
    mine = db.ABREARQ(two_digits(number), true, db.table_path(number));
  }
  if (!mine) {
    db.close_area(number);
    return true;
  }
  const std::string path = db.area(number).path();
  try {
    rewrite_with_layout(db.area(number).table(), layout_of(number), db.folders.NUSU);
    db.close_area(number);
  } catch (const StorageError& e) {
    db.close_area(number);
    db.reporter().message(e.text_cp850());
    return true;
  }
  db.reporter().clear_status();
  return true;
}

void CORRECAO(Database& db, int mode) {
  if (mode != 0) return;
  // The tables that grew in this release first, then any other that lacks a field.
  for (int number : {1, 2, 3, 5, 7, 9, 20, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    db.reporter().progress("Atualizando IMP" + two_digits(number) + "16.DBF");
    CORRIGE(db, number);
    db.reporter().close_progress();
  }
}

void update_every_folder(Database& db, const std::string& current_folder) {
  db.close_all();
  if (!db.ABERTURA(50)) return;
  WorkArea& list = db.area(50);
  std::vector<std::string> folders;
  for (list.go_top(); !list.eof(); list.skip()) {
    std::string folder = core::trim(list.text("DIRETOR"));
    if (folder_exists(folder)) {
      folders.push_back(folder.back() == '/' ? folder : folder + "/");
    } else if (list.try_lock_record()) {
      list.erase();
      list.unlock();
    }
  }
  for (const auto& folder : folders) {
    db.folders.LOCARQ = folder;
    CORRECAO(db, 0);
  }
  db.folders.LOCARQ = current_folder;
}

}  // namespace vormel::storage
