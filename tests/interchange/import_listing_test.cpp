// The listing of the official files of a folder and the per-file loop of the import
// window: which files count, how they are labelled, and how each outcome is counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "interchange/import_runs.h"
#include "interchange/official_listing.h"

namespace vormel::interchange {
namespace {

namespace fs = std::filesystem;

// A temporary folder made from the mkdtemp template, with a trailing '/' so file names can be
// appended directly; it is removed with all its contents when the test ends.
struct Folder {
  Folder() {
    char name[] = "/tmp/vormel-listing-XXXXXX";
    path = std::string(::mkdtemp(name)) + "/";
  }
  ~Folder() { fs::remove_all(path); }
  // Binary mode keeps "\r\n" and "\n" exactly as each test writes them.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + name, std::ios::binary) << bytes;
  }
  std::string path;
};

// A header of the official program: type at 1..8, year at 9..12, code at 17..20.
std::string header(const std::string& year, const std::string& code = "2600") {
  // "IRPF" plus four blanks fills positions 1..8, the four-character year 9..12, four blanks, then
  // the code 17..20; zeros pad the header to 230 characters.
  std::string h = "IRPF    " + year + "    " + code;
  return h + std::string(230 - h.size(), '0');
}

// A record starting with "16", then the CPF and the name, padded with 100 blanks.
std::string identification(const std::string& cpf, const std::string& name) {
  std::string line = "16" + cpf + name;
  return line + std::string(100, ' ');
}

const std::string kName = "11144477735-IRPF-A-2016-2015-ORIGI.DEC";

TEST(OfficialListing, OnlyFilesOf2015And2016AreListed) {
  Folder f;
  f.write("11144477735-IRPF-A-2014-2013-ORIGI.DEC", header("2014") + "\r\n" + identification("11144477735", "ANA"));
  f.write("22233344405-IRPF-A-2014-2013-ORIGI.DBK", header("2014") + "\n");
  f.write("leia-me.txt", "nada");
  // Of the three files only the two official names count in total; leia-me.txt does not, and
  // neither 2014 file is of the years.
  Listing old = list_official_files(f.path, ImportMode::Whole);
  EXPECT_EQ(old.total, 2);
  EXPECT_EQ(old.of_the_years, 0);
  EXPECT_TRUE(old.files.empty());

  // NOMECONTR is expected as "ANA MARIA" without the blanks that pad the identification record,
  // and TIPO as the header's first 12 characters.
  f.write(kName, header("2016") + "\r\n" + identification("11144477735", "ANA MARIA") + "\r\nT9\r\n");
  f.write("99988877766-IRPF-A-2016-2015-RETIF.bak", header("2016", "2420") + "\n" + identification("99988877766", "SAIU"));
  f.write("55566677788-IRPF-A-2015-2014-ORIGI.DBK", header("2015") + "\n" + "17 nao e a identificacao");
  f.write("vazio.DEC", "");
  // total now counts six files, including the empty vazio.DEC and the lower-case .bak;
  // of_the_years counts three, those of 2015 and 2016 with a header.
  Listing now = list_official_files(f.path, ImportMode::Whole);
  EXPECT_EQ(now.total, 6);
  EXPECT_EQ(now.of_the_years, 3);
  ASSERT_EQ(now.files.size(), 2u);  // *.DBK first (refused: no record 16), then *.DEC, then *.BAK
  EXPECT_EQ(now.files[0].NOMEARQ, kName);
  EXPECT_EQ(now.files[0].CPF, "11144477735");
  EXPECT_EQ(now.files[0].NOMECONTR, "ANA MARIA");
  // ORIGEM joins a kind read from the header code with the name's ORIGI/RETIF mark and the
  // two-digit year: code 2600 gives "IRPF ", code 2420 "Saida".
  EXPECT_EQ(now.files[0].ORIGEM, "IRPF ORIGI16");
  EXPECT_EQ(now.files[0].TIPO, "IRPF    2016");
  EXPECT_EQ(now.files[1].ORIGEM, "SaidaRETIF16");
}

TEST(OfficialListing, LabelsByKindOfFile) {
  struct Case {
    ImportMode mode;
    std::string name, head, origin, type;
    bool listed;
  } cases[] = {
      {ImportMode::Whole, kName, header("2015", "2421"), "FinalORIGI15", "IRPF    2015", true},
      {ImportMode::Whole, kName, header("2013"), "", "", false},
      // Drafts: the year at 20..23, the name's mark at 18..19; the type alone for 2016.
      {ImportMode::Draft, "11144477735-RASC-XY.DEC", "RASCUNHO" + std::string(11, ' ') + "2016", "RASCUXY16",
       "RASCUNHO", true},
      // Carne-leao exports: 01CLEAO2 is of 2016, the name's mark at 13..21.
      {ImportMode::CarneLeao, "11144477735-LEAOABCDE-EXPORTA-IRPF2016.DEC", "01CLEAO2" + std::string(30, ' '),
       "LEAOABCDE16", "01CLEAO2", true},
  };
  for (const Case& c : cases) {
    // The name and the first 12 header characters identify the failing case.
    SCOPED_TRACE(c.name + " " + c.head.substr(0, 12));
    ListedFile f;
    EXPECT_EQ(label_of(c.name, c.head, c.mode, f), c.listed);
    if (!c.listed) continue;
    // ORIGEM is always 12 characters, padded on the right with blanks.
    EXPECT_EQ(f.ORIGEM, c.origin + std::string(12 - c.origin.size(), ' '));
    EXPECT_EQ(f.TIPO, c.type);
  }
}

// Answers are taken in order, and once they run out every question is answered no; each question
// and notice is kept for the checks.
struct ScriptedQuestions : ImportQuestions {
  std::deque<bool> answers;
  std::vector<std::vector<std::string>> asked, told;
  bool yes_no(const std::vector<std::string>& lines) override {
    asked.push_back(lines);
    bool a = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void notice(const std::vector<std::string>& lines) override { told.push_back(lines); }
};

// Included and Replaced both count in NCONV, AlreadyPresent in NJACONV, and the other three
// situations in NNAOCONV.
TEST(ImportLoop, EachOutcomeIsCountedOnce) {
  struct Case {
    ImportSituation situation;
    int ImportCounts::*counter;
  } cases[] = {{ImportSituation::Included, &ImportCounts::NCONV},
               {ImportSituation::Replaced, &ImportCounts::NCONV},
               {ImportSituation::AlreadyPresent, &ImportCounts::NJACONV},
               {ImportSituation::InUse, &ImportCounts::NNAOCONV},
               {ImportSituation::NotConverted, &ImportCounts::NNAOCONV},
               {ImportSituation::Refused, &ImportCounts::NNAOCONV}};
  for (const Case& c : cases) {
    ImportCounts counts;
    // With one file expected, QTFALTA must be 0 once that single file is counted.
    counts.NQTDREG = 1;
    ScriptedQuestions q;
    ImportOutcome outcome;
    outcome.situation = c.situation;
    outcome.reason = "Leiaute diferente do esperado";
    std::string converted;
    // The converter gets the listed file's name; the outcome reason must reach the notice only for
    // a refused file, as its second line.
    convert_file({kName, "IRPF ORIGI16"}, counts, q, [&](const std::string& name) {
      converted = name;
      return outcome;
    });
    EXPECT_EQ(converted, kName);
    EXPECT_EQ(counts.*c.counter, 1) << int(c.situation);
    EXPECT_EQ(counts.NCONV + counts.NJACONV + counts.NNAOCONV, 1);
    EXPECT_EQ(counts.QTFALTA(), 0);
    // A refused file is said with its reason.
    EXPECT_EQ(q.told.size(), c.situation == ImportSituation::Refused ? 1u : 0u);
    if (!q.told.empty()) {
      EXPECT_EQ(q.told[0][1], "Leiaute diferente do esperado");
    }
  }
}

// For labels beginning "Saida" or "Final" a yes/no question comes before converting; its first
// line names the label's first five letters.
TEST(ImportLoop, DepartureAndFinalEstateFilesAreAskedAboutFirst) {
  for (const char* label : {"SaidaRETIF16", "FinalORIGI16"}) {
    for (bool yes : {false, true}) {
      ImportCounts counts;
      ScriptedQuestions q;
      q.answers = {yes};
      bool called = false;
      convert_file({kName, label}, counts, q, [&](const std::string&) {
        called = true;
        return ImportOutcome{"", "", ImportSituation::Included, ""};
      });
      ASSERT_EQ(q.asked.size(), 1u);
      EXPECT_EQ(q.asked[0][0], "Essa foi uma declaracao " + std::string(label).substr(0, 5) + ".");
      EXPECT_EQ(called, yes);
      // A no means the converter is never called and the file counts as not converted; a yes
      // converts and counts it in NCONV.
      EXPECT_EQ(yes ? counts.NCONV : counts.NNAOCONV, 1);
    }
  }
}

}  // namespace
}  // namespace vormel::interchange
