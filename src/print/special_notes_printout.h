// The special notes of a client (`ANOTE_ESP`): the notes and pending items kept with the
// declaration (IMP11), under a block that says whose they are, the declaration's status and
// the office's telephones, on as many sheets as they take.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "print/page_writer.h"

namespace vormel::print {

// What the block above the notes shows besides the client's row.
struct NotesHeading {
  std::string status_name;  // the description of the client's ESTATUS
  std::string terminal;     // NUSU
  core::DateTime now;
};

// The status range of the notes run (`QUESTAT` 2 with `STAT_INIC`..`STAT_FINAL`; every
// status with `QUESTAT` 1). The batch walks only the clients in it (one client chosen by
// name prints whatever its status).
struct StatusRange {
  int QUESTAT = 1;
  int STAT_INIC = 1, STAT_FINAL = 99;
  bool holds(const core::Record& client) const;
};

class SpecialNotesPrintout {
 public:
  SpecialNotesPrintout(PageWriter& out, bool nao_dos);
  // `client` is the client's row (IMP09); `notes` its OBSERV texts in their order (CODERR).
  // Nothing for a client without notes.
  void ANOTE_ESP(const core::Record& client, const std::vector<std::string>& notes, const NotesHeading& heading);

 private:
  void heading_block(const core::Record& client, const NotesHeading& heading);

  PageWriter& out_;
  std::string LIN_DIV1;
};

}  // namespace vormel::print
