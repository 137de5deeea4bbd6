// The folder's notes of saves under way, as the readers take them: a note names its
// clients only when it is whole; one cut short in the middle of its rewrite names every
// client, never none; a writer's own note is left to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "declaration/cut_short.h"

namespace vormel::declaration {
namespace {

const std::string kAna = "11144477735", kBruno = "39053344705";

TEST(CutShortNotes, ANoteNamesItsClientsOnlyWhenWhole) {
  char name[] = "/tmp/vm-notes-XXXXXX";
  const std::string folder = std::string(::mkdtemp(name)) + "/";
  write_note(save_note_path(folder, "07"), {kAna});
  const std::string whole = [&] {
    std::ifstream in(folder + "SALVA07.TXT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  struct Case {
    const char* what;
    std::string text;  // of SALVA07.TXT
    std::string ana, bruno;  // the note naming each ("" none)
  } cases[] = {
      {"whole", whole, "SALVA07.TXT", ""},
      {"emptied by its writer", "FIM=00000000\n", "", ""},
      {"just made, not written yet", "", "", ""},
      {"cut short: no checksum", whole.substr(0, whole.find("FIM")), "SALVA07.TXT", "SALVA07.TXT"},
      {"cut short: old bytes under new", "CPF=" + kBruno + "\n" + whole.substr(whole.find("FIM")), "SALVA07.TXT",
       "SALVA07.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder + "SALVA07.TXT", std::ios::binary | std::ios::trunc) << c.text;
    FolderNotes notes;
    EXPECT_EQ(notes.naming(folder, kAna), c.ana);
    EXPECT_EQ(notes.naming(folder, kBruno), c.bruno);
    EXPECT_EQ(notes.naming(folder, kAna, "SALVA07.TXT"), "");  // the writer that completes it
  }
  // A reader that asked before sees a note made since, and its changes in place.
  FolderNotes reader;
  std::ofstream(folder + "SALVA07.TXT", std::ios::binary | std::ios::trunc) << "FIM=00000000\n";
  EXPECT_EQ(reader.naming(folder, kBruno), "");
  SaveNote(folder, "07").add(kBruno, nullptr);
  EXPECT_EQ(reader.naming(folder, kBruno), "SALVA07.TXT");
  write_note(results_note_path(folder), {kAna});
  EXPECT_EQ(reader.naming(folder, kAna), "GRAVA.TXT");
  SaveNote(folder, "07").remove(kBruno);
  EXPECT_EQ(reader.naming(folder, kBruno), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vormel::declaration
