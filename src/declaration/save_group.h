// Several saves of one terminal written together and flushed once (an import's clients):
// before the first row of any of them changes, all their rows go to the terminal's
// journal beside its working copies, flushed, and the folder's save note names them all,
// flushed. Their rows are then written and the folder's tables flushed once. A crash in
// between leaves the note naming them: every client it still names is written again from
// the journal (the next import of the terminal does it), and opening one of them at the
// terminal meanwhile is refused as a save cut short.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration/workspace.h"

namespace vormel::declaration {

struct SaveGroup {
  std::string folder;  // the work folder they are saved into, with its "/"
  std::vector<PreparedSave> saves;
};

// "TMP_GR" + terminal + ".DAT" in the work-file folder.
std::string group_journal_path(const std::string& work_files, const std::string& terminal);

// The journal's bytes, closed by the checksum of all before it.
std::string group_journal_bytes(const SaveGroup& group);
// The group those bytes hold; nullopt unless they are a whole journal (a journal cut
// short, or overwritten in place and cut short, is none).
std::optional<SaveGroup> parse_group_journal(std::string_view bytes);

// The journal written over the file in place and flushed (its folder too, when it was
// made). Throws StorageError.
void write_group_journal(const std::string& path, const SaveGroup& group);
// The group of the journal at `path`; nullopt when there is none whole.
std::optional<SaveGroup> read_group_journal(const std::string& path);
// The journal emptied (not flushed: a journal left whole only counts for the clients the
// note still names, whose rows it holds as they are to be).
void drop_group_journal(const std::string& path);
// True when the terminal's journal holds a save of `cpf` into `folder`.
bool group_journal_holds(const std::string& work_files, const std::string& terminal, const std::string& folder,
                         const std::string& cpf);

}  // namespace vormel::declaration
