// The archive's rules without the archiver: which files go in, how its listing is read
// and when a listing may not be restored from, whether a table's bytes are whole, and
// which folders may be handed to the archiver.
#include "shell/backup_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/cp850.h"
#include "shell/backup_command.h"

namespace {

namespace fs = std::filesystem;
using namespace vormel::shell::backup;

// The true rows fix which names count as tables: upper or lower case pass alike, while an index
// extension, a longer stem, a different last pair of digits, a letter among the digits, a trailing
// suffix or a leading prefix each refuse the name.
TEST(BackupArchive, TheTablesOfTheFolderGoInWhateverTheirCase) {
  const struct {
    const char* name;
    bool in;
  } cases[] = {{"IMP0916.DBF", true}, {"imp0116.dbf", true}, {"IMP2016.DBT", true}, {"IMP0916.CDX", false},
               {"IMP0916B.CDX", false}, {"IMP0915.DBF", false}, {"IMPA916.DBF", false}, {"CONFIG.DBF", false},
               {"IMP0916.DBF.tmp123", false}, {"XIMP0916.DBF", false}};
  // Each name is judged alone, and a failing check prints that name, so one bad case does not hide
  // the others.
  for (const auto& c : cases) EXPECT_EQ(is_table_file(c.name), c.in) << c.name;

  const fs::path folder = fs::path(::testing::TempDir()) / "backup-files";
  // Clearing the folder first keeps files from an earlier run out of both listings below.
  fs::remove_all(folder);
  fs::create_directories(folder / "IMP0316.DBF");  // a folder of that name is not a table
  for (const char* name : {"IMP0916.DBF", "imp0116.dbf", "IMP0916.CDX", "VM_ZIP16.zip", "notes.txt"})
    std::ofstream(folder / name) << "x";
  // The expected lists are in byte order, with uppercase before lowercase, so the result must come
  // back sorted rather than in directory order; under Program only table files pass, and the
  // directory named like a table is still left out.
  EXPECT_EQ(files_to_archive(folder.string() + "/", Contents::Program),
            (std::vector<std::string>{"IMP0916.DBF", "imp0116.dbf"}));
  // The tax authority's folder goes whole, but for an archive of its own there.
  std::ofstream(folder / "RF_ZIP16.zip") << "x";
  // Under Authority every plain file passes, including the index and notes, except RF_ZIP16.zip;
  // the table-named directory is left out here too.
  EXPECT_EQ(files_to_archive(folder.string() + "/", Contents::Authority),
            (std::vector<std::string>{"IMP0916.CDX", "IMP0916.DBF", "VM_ZIP16.zip", "imp0116.dbf", "notes.txt"}));
}

// The archiver's technical listing: a block about the archive itself, a dashed separator, then one
// blank-line-separated block per entry. It holds a file with an extra packed-size line, a file
// without one, a folder marked by a plus sign and a D attribute, and an entry with no Folder line
// whose attributes start with l.
const char* kListing =
    "\n7-Zip [64] 26.02 : Copyright (c) 1999-2026 Igor Pavlov\n\nListing archive: /c/VM_ZIP16.zip\n\n--\n"
    "Path = /c/VM_ZIP16.zip\nType = zip\nPhysical Size = 298\n\n----------\n"
    "Path = IMP0916.DBF\nFolder = -\nSize = 1234\nPacked Size = 100\nAttributes =  -rw-r--r--\n\n"
    "Path = IMP0116.DBF\nFolder = -\nSize = 77\nAttributes =  -rw-r--r--\n\n"
    "Path = sub\nFolder = +\nSize = 0\nAttributes = D drwxr-xr-x\n\n"
    "Path = IMP0216.DBF\nSize = 13\nAttributes =  lrwxrwxrwx\n";

TEST(BackupArchive, TheListingGivesEachEntryWithItsSize) {
  const auto files = parse_listing(kListing);
  ASSERT_TRUE(files);
  // Four entries, not five, so the archive's own Path block before the separator must never be
  // read as a member.
  ASSERT_EQ(files->size(), 4u);
  EXPECT_EQ((*files)[0].path, "IMP0916.DBF");
  EXPECT_EQ((*files)[0].size, 1234u);
  EXPECT_FALSE((*files)[0].folder);
  EXPECT_EQ((*files)[1].size, 77u);
  EXPECT_TRUE((*files)[2].folder);
  EXPECT_FALSE((*files)[1].link);
  EXPECT_TRUE((*files)[3].link);
  // Archiver error text with no listing gives no result at all, which is distinct from an empty
  // list of entries.
  EXPECT_FALSE(parse_listing("ERROR: /c/x.zip\nCannot open the file as archive\n"));
}

TEST(BackupArchive, AListingWithAnythingButPlainTablesIsNotRestoredFrom) {
  // Every entry is given size 10; the link flag, the fourth field, is left at its default except
  // where the case sets it.
  auto entry = [](std::string path, bool folder = false) { return ListedFile{std::move(path), 10, folder}; };
  const ListedFile clients = entry("IMP0916.DBF");
  const struct {
    std::vector<ListedFile> files;
    Contents contents;
    // Each refused case below adds one bad entry after a good client table, so the reason names
    // exactly that entry: a path with a parent step, a leading slash or a backslash, a folder
    // entry, a second name that differs only in case, a link, or a name that is not a table. Under
    // Program the client table must be present; under Authority any plain name is accepted, but an
    // empty list is refused.
    const char* why;  // "" when it may be restored
  } cases[] = {
      {{clients, entry("IMP0116.DBF"), entry("IMP0116.DBT")}, Contents::Program, ""},
      {{clients, entry("../IMP0116.DBF")}, Contents::Program, "O arquivo compactado tem um nome com pasta: ../IMP0116.DBF"},
      {{clients, entry("/etc/passwd")}, Contents::Program, "O arquivo compactado tem um nome com pasta: /etc/passwd"},
      {{clients, entry("x\\IMP0116.DBF")}, Contents::Program, "O arquivo compactado tem um nome com pasta: x\\IMP0116.DBF"},
      {{clients, entry("SUB", true)}, Contents::Program, "O arquivo compactado tem um nome com pasta: SUB"},
      {{clients, entry("imp0916.dbf")}, Contents::Program, "O arquivo compactado tem duas vezes o arquivo imp0916.dbf"},
      {{clients, ListedFile{"IMP0116.DBF", 10, false, true}}, Contents::Program,
       "O arquivo compactado tem um atalho: IMP0116.DBF"},
      {{clients, entry("CONFIG.DBF")}, Contents::Program,
       "O arquivo compactado tem um arquivo que não é tabela do VORMEL: CONFIG.DBF"},
      {{entry("IMP0116.DBF")}, Contents::Program, "O arquivo compactado não contém as declarações (IMP0916.DBF)"},
      {{entry("IRPF.DEC")}, Contents::Authority, ""},
      {{}, Contents::Authority, "O arquivo compactado está vazio"},
  };
  // The reasons carry accented letters in CP850, so they are converted to UTF-8 before comparison;
  // the last path labels a failing case.
  for (const auto& c : cases)
    EXPECT_EQ(vormel::core::cp850::to_utf8(unsafe_listing(c.files, c.contents)), c.why)
        << (c.files.empty() ? "" : c.files.back().path);
}

// Builds the smallest table file the check reads: version byte, record count, header length 65 (32
// + one 32-byte field descriptor + the 0x0D terminator), record length 5, then rows_written rows
// of a one-byte mark plus ABCD, and an optional 0x1A. For example, table(3, 3) is 65 + 15 + 1 = 81
// bytes.
std::string table(uint32_t count, uint32_t rows_written, char mark = ' ', bool eof = true) {
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  // Only the low byte of the count is written, so counts here must stay below 256.
  bytes[4] = char(count & 0xFF);
  bytes[8] = 65;  // header: 32 + one descriptor + terminator
  bytes[10] = 5;  // record: mark + 4
  bytes += std::string(32, '\0');
  bytes += '\x0D';
  for (uint32_t r = 0; r < rows_written; ++r) bytes += std::string(1, mark) + "ABCD";
  if (eof) bytes += '\x1A';
  return bytes;
}

// A table is whole when header length + count × record length matches the bytes present, with or
// without one trailing 0x1A, and every row starts with a blank or an asterisk.
TEST(BackupArchive, ATableIsWholeWhenItsHeaderCountsWhatItHolds) {
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"as written", table(3, 3), true},
      {"without the end-of-file byte", table(3, 3, ' ', false), true},
      {"deleted rows", table(2, 2, '*'), true},
      {"empty", table(0, 0), true},
      {"a row appended, header not yet", table(2, 3), false},
      {"header ahead of the rows", table(3, 2), false},
      {"a row cut short", table(3, 3).substr(0, 65 + 12), false},
      {"a row without its mark", table(1, 1, 'X'), false},
      {"not even a header", std::string(20, '\0'), false},
  };
  const fs::path file = fs::path(::testing::TempDir()) / "backup-whole.DBF";
  for (const auto& c : cases) {
    EXPECT_EQ(table_bytes_whole(c.bytes), c.whole) << c.what;
    // Truncating on each write stops a shorter case from keeping the tail of a longer one; the
    // file check must then agree with the byte check.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(table_file_whole(file.string()), c.whole) << c.what << " (file)";
  }
  // A file that cannot be opened is never counted as whole.
  EXPECT_FALSE(table_file_whole((file.parent_path() / "missing.DBF").string()));
}

TEST(BackupArchive, OnlyWholePathsWithoutControlCharactersGoToTheArchiver) {
  // The result is always normalised, with dot and parent steps folded, and ends in one slash.
  EXPECT_EQ(checked_folder("/dados/2016"), "/dados/2016/");
  EXPECT_EQ(checked_folder("/dados/./x/../2016/"), "/dados/2016/");
  // A folder that would read as an option is made a whole path.
  EXPECT_EQ(checked_folder("-sdel"), (fs::current_path() / "-sdel").string() + "/");
  // Empty input, and any path containing a newline or an escape byte, gives no folder at all.
  EXPECT_FALSE(checked_folder(""));
  EXPECT_FALSE(checked_folder("/dados/\n2016"));
  EXPECT_FALSE(checked_folder(std::string("/dados/\x1b[2J")));
}

TEST(BackupArchive, EachFolderOfAListGoesToItsOwnPathOnTheBackupDisk) {
  // The source folder's whole path is appended under the backup root, and the joining slash is
  // supplied whether or not the root ends in one.
  EXPECT_EQ(vormel::shell::mirrored_folder("/mnt/copia/", "/dados/2016/"), "/mnt/copia/dados/2016/");
  EXPECT_EQ(vormel::shell::mirrored_folder("/mnt/copia", "/dados/"), "/mnt/copia/dados/");
}

}  // namespace
