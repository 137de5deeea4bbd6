// The extraction of a restore: one run of the archiver into the scratch folder. It
// checks every file's CRC as it writes it, so a damaged archive fails the run and no
// separate test pass is needed. While it runs, the files it has written are already
// sent to the disk, so the flush before the swap waits only for the last of them.
#pragma once
#include <string>

#include "core/outside_program.h"
#include "shell/backup_archive.h"

namespace vormel::shell::backup {

// `archive` extracted whole into `folder` (a folder with its "/"); the archiver's run as
// it ended. Only a run that succeeded extracted every file whole.
core::ProgramRun extract_archive(const std::string& archive, const std::string& folder, const Archiver& archiver);

}  // namespace vormel::shell::backup
