// The extraction of a restore: the archiver run into the scratch folder. It checks every
// file's CRC as it writes it, so a damaged archive fails the run and no separate test
// pass is needed. The files are shared among a few runs at once, one per processor, each
// naming its files; while they run, the files they have written are already sent to the
// disk, so the flush before the swap waits only for the last of them.
#pragma once
#include <string>
#include <vector>

#include "core/outside_program.h"
#include "shell/backup_archive.h"

namespace vormel::shell::backup {

// The names of `files` shared among at most `runs` runs of about the same bytes each,
// largest first. Only the program's table names (plain, nothing the archiver could read
// as a pattern or an option) are given to it; any other listing is extracted by one run
// of the whole archive (one share, empty).
std::vector<std::vector<std::string>> extraction_shares(const std::vector<ListedFile>& files, unsigned runs);

// `archive` (whose listing is `files`) extracted whole into `folder` (a folder with its
// "/"); the archiver's run as it ended (the first that failed, when one did). Only when
// every run succeeded was every file extracted whole.
core::ProgramRun extract_archive(const std::string& archive, const std::vector<ListedFile>& files,
                                 const std::string& folder, const Archiver& archiver);

}  // namespace vormel::shell::backup
