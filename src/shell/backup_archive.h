// The archive of a work folder: one 7-Zip archive per folder ("VM_ZIP16.zip" for the
// program's tables, "RF_ZIP16.zip" for the tax authority program's files), made from a
// copy of each table taken under its lock, written under a name of its own and put in
// place only after the archiver has tested it and its listing names every file it
// should. The archiver is started with an argument vector, never through a shell, and
// its exit status and listing are checked. No screen here: the results carry the texts
// the dialogs and the batch commands show.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::shell::backup {

// What an archive holds: the program's declaration tables (`which` 1) or every file of
// the tax authority program's folder (`which` 2).
enum class Contents { Program, Authority };

std::string archive_name(Contents contents);  // "VM_ZIP16.zip" / "RF_ZIP16.zip"

// "IMP0916.DBF" and its memo "IMP0916.DBT", in any case: the files of a folder that
// belong in the program's archive.
bool is_table_file(std::string_view name);
// The names of the files of `folder` that go into its archive, sorted.
std::vector<std::string> files_to_archive(const std::string& folder, Contents contents);

// An archive that asks for a password is not one of ours: the archiver is given a
// password of its own so that it fails on such an archive instead of waiting for one.
constexpr const char* kNoPassword = "-pvormel";

// The archiver and how long one run of it may take.
struct Archiver {
  std::string program = "7z";
  int seconds = 3600;
};

// One entry of the archiver's technical listing (`7z l -slt`).
struct ListedFile {
  std::string path;
  uint64_t size = 0;
  bool folder = false;
  bool link = false;  // a symbolic link
};
// The entries of a listing; nullopt when the text is not a listing of an archive.
std::optional<std::vector<ListedFile>> parse_listing(std::string_view text);
// Why a listing cannot be restored from ("" when it can): a name with a folder in it, a
// link, a name twice, a file that does not belong in this kind of archive, or (for the program's
// tables) no client list IMP0916.DBF.
std::string unsafe_listing(const std::vector<ListedFile>& files, Contents contents);

// A folder as a path the archiver may be given: absolute, with its "/", without control
// characters (nothing in it can be read as an option); nullopt when it cannot be.
std::optional<std::string> checked_folder(const std::string& folder);

// Whether the table file's bytes are whole: its header's record count is what its
// length holds (with or without the end-of-file byte) and every record starts with a
// deleted mark or a blank.
bool table_bytes_whole(std::string_view bytes);
bool table_file_whole(const std::string& path);

enum class Outcome {
  Done,       // the archive was made (or the folder restored)
  NoData,     // the folder holds no data of this kind: nothing to do
  Refused,    // the folder is in use, the archive is damaged, names are wrong: nothing changed
  Failed,     // the archiver or the disk failed: nothing changed
};

struct Result {
  Outcome outcome = Outcome::Failed;
  std::vector<std::string> message;  // CP850 lines for the user (empty when Done)
  std::string archive;               // the archive's path
  uint64_t archive_size = 0;
  size_t files = 0;                  // files archived or restored
  std::string busy_table;            // the table another terminal held, when refused for it
};

// BKMANUAL's work for one folder: the archive of `origin` written into `destination`
// (both folders with their "/"). Each table is copied whole while its table lock keeps
// other terminals' writes out (waiting up to `lock_seconds` for them); the previous
// archive stays until the new one has been tested.
Result make_archive(const std::string& origin, const std::string& destination, Contents contents,
                    const Archiver& archiver, int lock_seconds = 10);

// FAZ_COPIA's work for one table: its live rows (deleted ones left out) copied whole, under
// the table's lock as for an archive, into `destination` (a folder with its "/"), where
// the table is replaced through a temporary file and its index files removed.
enum class TableCopy { Copied, Busy, Failed };
TableCopy copy_live_rows(const std::string& table_path, const std::string& destination, int lock_seconds);

// The archiver's own test of an archive and its listing; nullopt with `why` when the
// archive is damaged or cannot be read.
std::optional<std::vector<ListedFile>> tested_listing(const std::string& archive, const Archiver& archiver,
                                                      std::string* why = nullptr);
// The listing alone, read from the archive's directory without testing its contents.
std::optional<std::vector<ListedFile>> archive_listing(const std::string& archive, const Archiver& archiver,
                                                       std::string* why = nullptr);

// A folder of this process's own, `prefix` + pid + ".TMP/" in `parent`, removed with what
// it holds when it goes out of scope (unless kept); those of killed runs go first.
class ScratchFolder {
 public:
  ScratchFolder(const std::string& parent, const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool made() const { return made_; }
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }  // without the parent and the "/"
  // Left on disk: a note names it now.
  void keep() { kept_ = true; }

 private:
  std::string name_, path_;
  bool made_ = false;
  bool kept_ = false;
};
// Removes the scratch folders `prefix` + pid + ".TMP" of `parent` whose process is gone.
void remove_stale_scratch(const std::string& parent, const std::string& prefix);

// Free bytes for this user on the folder's file system (all when it cannot be told).
uint64_t free_bytes(const std::string& folder);

}  // namespace vormel::shell::backup
