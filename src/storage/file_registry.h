// One open file object per file (device and inode) in the process, shared by every
// work area and order that opens it. Open-file-description locks would conflict
// between two opens inside the process, and classic locks vanish when any descriptor
// of the file is closed: holding each file once avoids both. This is process-wide on
// purpose, like the locks themselves.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "storage/file.h"

namespace vormel::storage {

using SharedFile = std::shared_ptr<File>;

// The file at `path`, opened once for the process; nullptr when it does not exist.
// `read_only` opens it only for reading; a file the process holds that way is refused
// (StorageError) to whoever wants to write it.
SharedFile open_shared(const std::string& path, bool read_only = false);
// Forgets the file object of `path` (after a rename replaced it) so the next
// open_shared opens the new file. Holders of the old object keep it until they drop it.
void forget_shared(const std::string& path);
// Flushes every file of the process written since its last flush (scratch files
// excepted), so that what was written survives a power cut: a save says it is saved only
// after this.
void sync_written_files();
// Flushes these files together (each in its own thread: the disk commits flushes asked
// at once about as fast as one), scratch or not. Throws the first failure.
void sync_files(const std::vector<SharedFile>& files);
// Makes `file` the process's object for its device and inode (a file this process
// just renamed into place).
void adopt_shared(const SharedFile& file);

}  // namespace vormel::storage
