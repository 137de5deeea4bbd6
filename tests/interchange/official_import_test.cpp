// Importing official files into a work folder: the known cases of the import as one
// table, the replacing of a client's sections (and of nothing else), the in-use mark,
// re-imports that must not count income twice, and a failure at every write of the save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "../support/stopped_probe.h"
#include "../support/raw_dbf.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "declaration/workspace.h"
#include "interchange/official_import.h"
#include "official_file_writer.h"
#include "storage/database.h"
#include "storage/file.h"


namespace vormel::interchange {
namespace {

using namespace core::literals;
using testing::header_line;
using testing::join;
using testing::Line;
namespace r = testing::records;

constexpr std::string_view kAna = "11144477735", kBruno = "39053344705";

// The questions asked, answered as told.
struct Recorder : ImportQuestions {
  bool answer = true;
  std::vector<std::vector<std::string>> asked, told;
  bool yes_no(const std::vector<std::string>& lines) override {
    asked.push_back(lines);
    return answer;
  }
  void notice(const std::vector<std::string>& lines) override { told.push_back(lines); }
};

class Import : public ::testing::Test {
 public:
  void SetUp() override {
    char name[] = "/tmp/vm-import-XXXXXX";
    root_ = std::string(::mkdtemp(name)) + "/";
    std::filesystem::create_directories(folder() );
    std::filesystem::create_directories(work());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string folder() const { return root_ + "pasta/"; }
  std::string work() const { return root_ + "work/"; }

  ImportRequest request(ImportMode mode = ImportMode::Whole) const {
    ImportRequest q;
    q.work_folder = folder();
    q.work_files = work();
    q.program_folder = root_;
    q.mode = mode;
    q.terminal = 7;
    return q;
  }
  std::string write_file(const std::vector<std::string>& lines, const std::string& name = "ANA.DEC") {
    const std::string path = root_ + name;
    std::ofstream(path, std::ios::binary) << join(lines);
    return path;
  }
  ImportOutcome import(const std::vector<std::string>& lines, ImportRequest q, Recorder& questions) {
    return import_official_file(q, write_file(lines), questions);
  }
  ImportOutcome import(const std::vector<std::string>& lines, ImportMode mode = ImportMode::Whole) {
    Recorder questions;
    return import(lines, request(mode), questions);
  }

  // A client's rows of a folder table, each as the given fields (numbers with their
  // decimals, dates yyyymmdd, texts trimmed).
  std::vector<std::vector<std::string>> rows(int table, std::string_view cpf, const std::vector<std::string>& fields) {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {root_, folder(), "99"});
    std::vector<std::vector<std::string>> out;
    if (!db.ABERTURA(table)) return out;
    storage::WorkArea& a = db.area(table);
    for (a.go_top(); !a.eof(); a.skip()) {
      if (a.text("CPF") != cpf) continue;
      std::vector<std::string> row;
      for (const auto& f : fields) {
        const core::Value v = a.get(f);
        if (const auto* d = std::get_if<core::Decimal>(&v)) row.push_back(d->to_string());
        else if (const auto* t = std::get_if<std::string>(&v)) row.push_back(core::trim(*t));
        else if (const auto* date = std::get_if<core::Date>(&v)) row.push_back(core::DTOS(*date));
        else row.push_back(std::get<bool>(v) ? "T" : "F");
      }
      out.push_back(row);
    }
    return out;
  }
  std::string field(int table, std::string_view cpf, const std::string& name) {
    const auto r = rows(table, cpf, {name});
    return r.empty() ? "<none>" : r.front().front();
  }
  // Every live row of every declaration table, as bytes, by table: what a refused or
  // failed import must leave as it was. `free`: the identification's in-use mark blanked.
  std::map<int, std::vector<std::string>> live_rows(std::string_view cpf, bool free = false) const {
    std::map<int, std::vector<std::string>> out;
    for (int n = 1; n <= 20; ++n) {
      const auto t = vormel::testing::read_raw_dbf(folder() + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
      for (size_t i = 0; i < t.records.size(); ++i)
        if (t.live(i) && t.field(i, "CPF") == cpf) {
          std::string row = t.records[i];
          if (free && n == 9) {
            const auto [offset, width] = t.fields.at("NUSUAT");
            row.replace(offset, width, width, ' ');
          }
          out[n].push_back(row);
        }
      std::sort(out[n].begin(), out[n].end());
    }
    return out;
  }
  static std::map<int, std::vector<std::string>> with_empty_tables(std::map<int, std::vector<std::string>> rows) {
    for (int n = 1; n <= 20; ++n) rows[n];
    return rows;
  }
  // What a reader of the folder (calcula, confere) says of the client instead of reading
  // her: "" when she is read.
  std::string reader_says(std::string_view cpf) {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {root_, folder(), "99"});
    for (int n = 1; n <= 20; ++n)
      if (!db.ABERTURA(n)) return "tables";
    tax::DeclarationData d;
    try {
      declaration::SavedDeclarationReader reader(db);
      return reader.load(std::string(cpf), d) ? "" : "not found";
    } catch (const storage::StorageError& e) {
      return e.what();
    }
  }

  // What opening the client on terminal 03 says instead of loading her: "" when loaded.
  std::string opening_says(std::string_view cpf) {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {root_, folder(), "03"});
    const std::string work03 = root_ + "work03/";
    std::filesystem::create_directories(work03);
    declaration::Workspace w(db, work03);
    if (w.load(std::string(cpf), false)) return "";
    return reporter.messages.empty() ? "refused" : core::cp850::to_utf8(reporter.messages.back());
  }

  std::string root_;
};

std::vector<std::string> declaration(std::string_view cpf, std::string_view name, std::vector<std::string> body,
                                     std::string_view year = "2016", std::string_view receipt = "0000000000") {
  std::vector<std::string> lines{header_line(year, year == "2016" ? "2600" : "2500", receipt),
                                 r::identification(cpf, name).record()};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(r::closing(cpf).record());
  return lines;
}

// The cases the import is known for, each on a folder of its own.
TEST_F(Import, TheKnownCases) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // a file imported first ({} none)
    std::vector<std::string> file;
    ImportSituation situation;
    std::function<void(Import&)> check;
  };
  const std::vector<std::string> this_year = declaration(kAna, "ANA ATUAL", {r::employer(kAna, 5000000, 0, 0).record()});
  const Case cases[] = {
      {"last year's file of a client already here leaves the client as it was", this_year,
       declaration(kAna, "ANA DO ANO PASSADO", {r::employer(kAna, 100, 0, 0).record()}, "2015"),
       ImportSituation::AlreadyPresent,
       [](Import& t) {
         EXPECT_EQ(t.field(9, kAna, "NOMECONTR"), "ANA ATUAL");
         EXPECT_EQ(t.rows(2, kAna, {"I1_4"}), (std::vector<std::vector<std::string>>{{"50000.00"}}));
       }},
      {"an asset of code 45 in last year's file comes with 0.01 for this year", {},
       declaration(kAna, "ANA", {r::asset(kAna, "45", 0, 120000, "DEPOSITO").record()}, "2015"),
       ImportSituation::Included,
       [](Import& t) {
         EXPECT_EQ(t.rows(4, kAna, {"I7_5", "I7_3", "I7_4", "I7_9"}),
                   (std::vector<std::vector<std::string>>{{"45", "1200.00", "0.01", "1200.00"}}));
       }},
      {"an asset worth nothing at the end of 2014 is not taken from last year's file", {},
       declaration(kAna, "ANA", {r::asset(kAna, "11", 5000000, 0, "CASA VENDIDA").record(),
                                 r::asset(kAna, "12", 0, 7000000, "CASA").record()}, "2015"),
       ImportSituation::Included,
       [](Import& t) {
         EXPECT_EQ(t.rows(4, kAna, {"I7_2", "I7_4"}),
                   (std::vector<std::vector<std::string>>{{"CASA", "70000.00"}}));
       }},
      // The law of 2015 (Lei 13.149) limits education to 3561.50 a person; the limit of
      // the year before (3375.83) would make 1624.17 of it non-deductible.
      {"an education payment of 5000.00 has 1438.50 over the year's limit", {},
       declaration(kAna, "ANA", {r::payment(kAna, "01", 500000).record()}), ImportSituation::Included,
       [](Import& t) {
         EXPECT_EQ(t.rows(6, kAna, {"I6_3", "I6_4", "I6_5", "I6_6"}),
                   (std::vector<std::vector<std::string>>{{"1", "5000.00", "1438.50", "0"}}));
       }},
      {"a university student born in 1989 is no dependant any more", {},
       declaration(kAna, "ANA", {r::dependant(kAna, "00001", "22", "PEDRO", "10051989", "22233344405").record(),
                                 r::dependant(kAna, "00002", "21", "LUIZA", "01012005", "98765432100").record(),
                                 r::payment(kAna, "01", 300000, "00001", "FACULDADE").record(),
                                 r::payment(kAna, "01", 200000, "00002", "ESCOLA").record()}),
       ImportSituation::Included,
       [](Import& t) {
         EXPECT_EQ(t.rows(3, kAna, {"NOMEDEPEN", "NRODEPEN"}),
                   (std::vector<std::vector<std::string>>{{"LUIZA", "1"}}));
         // His payment does not become the declarant's own.
         EXPECT_EQ(t.rows(6, kAna, {"I6_1", "I6_6"}), (std::vector<std::vector<std::string>>{{"ESCOLA", "1"}}));
       }},
      {"the receipt is the file's ten digits and two module-11 digits", {},
       declaration(kAna, "ANA", {}, "2016", "1234567890"), ImportSituation::Included,
       [](Import& t) { EXPECT_EQ(t.field(9, kAna, "RECIBOATU"), "123456789091"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (!c.before.empty()) {
      ASSERT_EQ(import(c.before).situation, ImportSituation::Included);
    }
    const ImportOutcome o = import(c.file);
    EXPECT_EQ(o.situation, c.situation) << o.reason;
    EXPECT_EQ(o.cpf, kAna);
    c.check(*this);
  }
}

// ANA's declaration as the office had it: income, a dependant, a payment, an asset.
std::vector<std::string> ana_before() {
  return declaration(kAna, "ANA ANTIGA", {r::employer(kAna, 4000000, 400000, 100000).record(),
                                          r::dependant(kAna, "00001", "21", "LUIZA", "01012005", "98765432100").record(),
                                          r::payment(kAna, "10", 150000, "00001", "CLINICA").record(),
                                          r::asset(kAna, "11", 10000000, 10000000, "CASA").record()});
}
// Her declaration of this year: other figures, two assets, no dependant, a debt.
std::vector<std::string> ana_now() {
  return declaration(kAna, "ANA NOVA", {r::employer(kAna, 6000000, 600000, 300000).record(),
                                        r::payment(kAna, "01", 500000).record(),
                                        r::asset(kAna, "11", 10000000, 10000000, "CASA").record(),
                                        r::asset(kAna, "21", 0, 3000000, "CARRO").record(),
                                        r::debt(kAna, "11", 0, 1000000).record()},
                     "2016", "1234567890");
}
std::vector<std::string> bruno() {
  return declaration(kBruno, "BRUNO", {r::employer(kBruno, 3000000, 0, 0).record(),
                                       r::asset(kBruno, "11", 500000, 500000, "TERRENO").record()});
}

constexpr std::string_view kCarla = "52998224725", kDora = "12345678909";
std::vector<std::string> new_client(std::string_view cpf, std::string_view name) {
  return declaration(cpf, name, {r::employer(cpf, 2000000, 100000, 0).record(),
                                 r::asset(cpf, "21", 0, 4000000, "CARRO").record()});
}

// The carnê-leão export of ANA: rents of 1,000.00 every month, 50.00 paid, and two
// receipts of the livro-caixa.
std::string carne_leao_export() {
  std::string text = Line(120).put(1, "01CLEAO2").put(21, kAna).put(32, "ANA").put(92, "255").put(96, "CRM 1234").header();
  for (int month = 1; month <= 12; ++month)
    text += Line(160).put(1, "02").amount(31, 100000).amount(148, 5000).header();
  text += Line(47).put(1, "03").put(3, "07").put(13, "22233344405").put(24, "22233344405").amount(35, 35000).header();
  text += Line(50).put(1, "03").put(3, "X").put(4, "15").put(6, "08").put(16, "22233344405").amount(38, 20000).header();
  return text;
}

// Each of the other import choices takes its part of the file and leaves every other
// section of the client byte for byte as it was.
TEST_F(Import, EachChoiceTakesItsPartOnly) {
  Line rural_property("50", kAna, 155);
  rural_property.put(14, "0").put(15, "12345678").put(23, "SITIO BOA VISTA").put(83, "ESTRADA 5")
      .amount(138, 1255, 10).amount(148, 10000, 5).put(153, "1").put(154, "01");
  Line rural_result("52", kAna, 171);
  rural_result.put(14, "0").amount(54, 1234500).amount(119, 0).amount(132, 0).put(171, "0");
  Line gain("60", kAna, 579);
  gain.put(14, "1").put(16, "APARTAMENTO VENDIDO").put(168, "10031980").put(176, "01").put(236, "RUA A")
      .put(578, "01");
  Line sale("63", kAna, 342);
  sale.put(14, "1").put(76, "15062015").put(84, "N").amount(85, 50000000).amount(98, 10000000).put(341, "01");
  Line paid("64", kAna, 342);  // the tax paid in the month of the sale only
  paid.put(14, "1").put(17, "06").amount(89, 150000).put(341, "01");
  Line parcel("68", kAna, 126);
  parcel.put(16, "1980").put(20, "03").amount(22, 8000000).put(125, "01");
  const auto parts = declaration(kAna, "ANA", {rural_property.record(), rural_result.record(), gain.record(),
                                               sale.record(), paid.record(), parcel.record()},
                                 "2016", "2222222222");

  struct Case {
    const char* what;
    ImportMode mode;
    std::function<std::string(Import&)> file;
    std::vector<int> tables;  // the tables the choice may change
    std::function<void(Import&)> check;
  };
  const Case cases[] = {
      {"receipt numbers", ImportMode::ReceiptNumbers, [&](Import& t) { return t.write_file(parts, "R.DEC"); }, {9},
       [](Import& t) { EXPECT_EQ(t.field(9, kAna, "RECIBOATU"), "222222222220"); }},
      {"the rural activity", ImportMode::RuralOnly, [&](Import& t) { return t.write_file(parts, "R.DEC"); },
       {9, 1, 15, 16},
       [](Import& t) {
         EXPECT_EQ(t.field(9, kAna, "TEMRURAL"), "S");
         EXPECT_EQ(t.rows(16, kAna, {"I2R_01", "I2R_03", "I2R_02", "I2R_04", "ATV_BRASIL"}),
                   (std::vector<std::vector<std::string>>{{"SITIO BOA VISTA", "12345678", "125.50", "100.00", "S"}}));
         EXPECT_EQ(t.rows(15, kAna, {"I4R_04", "OPT_20"}), (std::vector<std::vector<std::string>>{{"12345.00", "S"}}));
       }},
      {"the capital gains", ImportMode::CapitalGains, [&](Import& t) { return t.write_file(parts, "G.DEC"); },
       {9, 1, 7, 8},
       [](Import& t) {
         EXPECT_EQ(t.rows(7, kAna, {"TIPO_BEM", "REFIRPF", "ESPC_BEM", "NATUOPER", "DATA_ALI", "VAL_ALI", "CUS_ATUAL"}),
                   (std::vector<std::vector<std::string>>{
                       {"1", "101", "APARTAMENTO VENDIDO", "Venda", "20150615", "500000.00", "100000.00"}}));
         // A sale received at once keeps its tax paid for the whole operation.
         EXPECT_EQ(t.rows(7, kAna, {"IMPPAGO", "IMP_PAG06"}),
                   (std::vector<std::vector<std::string>>{{"1500.00", "1500.00"}}));
         // The acquisition parcel is the operation's first cost part, dated on the day
         // of the acquisition; the sale adds its cost.
         EXPECT_EQ(t.rows(8, kAna, {"BEM_NRO", "VALOR_CUST", "DATA_CUST"}),
                   (std::vector<std::vector<std::string>>{{"1", "80000.00", "19800310"},
                                                          {"1", "100000.00", "20150615"}}));
       }},
      {"the carnê-leão export, twice", ImportMode::CarneLeao,
       [](Import& t) {
         std::ofstream(t.root_ + "CL.TXT", std::ios::binary) << carne_leao_export();
         Recorder once;
         EXPECT_EQ(import_official_file(t.request(ImportMode::CarneLeao), t.root_ + "CL.TXT", once).situation,
                   ImportSituation::Replaced);
         return t.root_ + "CL.TXT";
       },
       {9, 1, 2},
       [](Import& t) {
         EXPECT_EQ(t.field(9, kAna, "CODAT"), "11");
         EXPECT_EQ(t.field(9, kAna, "REGPROF"), "CRM 1234");
         core::Decimal rents(0), paid(0);
         int receipts = 0;
         for (const auto& row : t.rows(2, kAna, {"I1_1", "I1_2", "I1_4", "DT_LC", "I1_40"})) {
           if (row[1] == "Rendimento de Alugueis") rents += *core::Decimal::parse(row[2]);
           if (row[0] == "I") paid += *core::Decimal::parse(row[2]);
           if (row[1] == "Trabalho nao assalariado") {
             ++receipts;
             EXPECT_TRUE(row[3] == "20150701" || row[3] == "20150815") << row[3];
             EXPECT_EQ(row[4], "");  // the payer is the beneficiary
           }
         }
         EXPECT_EQ(rents.to_string(), "12000.00");
         EXPECT_EQ(paid.to_string(), "600.00");
         EXPECT_EQ(receipts, 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
    const auto before = live_rows(kAna);
    Recorder questions;
    const ImportOutcome o = import_official_file(request(c.mode), c.file(*this), questions);
    EXPECT_EQ(o.situation, ImportSituation::Replaced) << o.reason;
    const auto after = live_rows(kAna);
    for (int n = 1; n <= 20; ++n)
      if (std::find(c.tables.begin(), c.tables.end(), n) == c.tables.end()) {
        EXPECT_EQ(after.at(n), before.at(n)) << "table " << n;
      }
    c.check(*this);
  }
}

TEST_F(Import, AChoiceThatFindsNothingToTakeWritesNothing) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  const auto before = live_rows(kAna);
  struct Case {
    ImportMode mode;
    std::vector<std::string> file;
    ImportSituation situation;
    std::string notice;
  };
  const Case cases[] = {
      {ImportMode::CapitalGains, ana_now(), ImportSituation::NotConverted,
       std::string("Esse contribuinte não tem ganho de capital"_cp)},
      {ImportMode::RuralOnly, ana_now(), ImportSituation::NotConverted,
       std::string("Esse contribuinte não tem Atividade Rural"_cp)},
      {ImportMode::IndividualsIncome, ana_now(), ImportSituation::NotConverted,
       std::string("Esse contribuinte não tem Rendimento de Pessoa Física"_cp)},
      {ImportMode::IndividualsIncome, declaration(kAna, "ANA", {}, "2015"), ImportSituation::Refused,
       std::string("Essa opção é valida só para o ANO 2016"_cp)},
      {ImportMode::ReceiptNumbers, declaration(kBruno, "BRUNO", {}), ImportSituation::Refused,
       std::string("não será possível gravar o número do recibo"_cp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    Recorder questions;
    const ImportOutcome o = import(c.file, request(c.mode), questions);
    EXPECT_EQ(o.situation, c.situation);
    ASSERT_FALSE(questions.told.empty());
    EXPECT_NE(questions.told.back().back().find(c.notice), std::string::npos);
    EXPECT_EQ(live_rows(kAna), before);
  }
}

// The age rules of dependants: the operator decides for a son over 21 (he may be
// disabled); the others over their age are left out with a notice.
TEST_F(Import, OldDependantsAreAskedAboutOrLeftOut) {
  const auto file = declaration(kAna, "ANA", {r::dependant(kAna, "00001", "21", "FILHO", "01011990", "22233344405").record(),
                                              r::dependant(kAna, "00002", "41", "MENOR", "01011992", "98765432100").record(),
                                              r::dependant(kAna, "00003", "25", "NETA", "01011989", "11144477735").record(),
                                              r::dependant(kAna, "00004", "22", "FILHA", "01011990", "39053344705").record()});
  for (bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "kept");
    TearDown();
    SetUp();
    Recorder questions;
    questions.answer = remove;
    ASSERT_EQ(import(file, request(), questions).situation, ImportSituation::Included);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0], (std::vector<std::string>{
                                      "Dependente:  FILHO", std::string("O dependente completou 22 anos. A menos que ele seja  "_cp),
                                      std::string("incapacitado física ou mentalmente não pode permanecer"_cp),
                                      std::string("mais como dependente. Retira-o da relação?        "_cp)}));
    ASSERT_EQ(questions.told.size(), 2u);
    EXPECT_EQ(questions.told[0][0], "Dependente:MENOR");
    EXPECT_EQ(questions.told[1][1], "O dependente completou 25 anos e não pode ficar"_cp);
    const auto kept = rows(3, kAna, {"NOMEDEPEN", "NRODEPEN"});
    const std::vector<std::vector<std::string>> expected =
        remove ? std::vector<std::vector<std::string>>{{"FILHA", "1"}}
               : std::vector<std::vector<std::string>>{{"FILHO", "1"}, {"FILHA", "2"}};
    EXPECT_EQ(kept, expected);
  }
}

TEST_F(Import, ThisYearsFileReplacesTheClientsSectionsAndNothingElse) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  ASSERT_EQ(import(bruno()).situation, ImportSituation::Included);
  const auto bruno_rows = live_rows(kBruno);

  Recorder questions;
  ImportRequest keep = request();
  keep.replace_existing = false;
  EXPECT_EQ(import(ana_now(), keep, questions).situation, ImportSituation::AlreadyPresent);
  EXPECT_EQ(field(9, kAna, "NOMECONTR"), "ANA ANTIGA");

  const ImportOutcome o = import(ana_now());
  ASSERT_EQ(o.situation, ImportSituation::Replaced) << o.reason;
  EXPECT_EQ(field(9, kAna, "NOMECONTR"), "ANA NOVA");
  EXPECT_EQ(field(9, kAna, "RECIBOATU"), "123456789091");
  EXPECT_EQ(field(9, kAna, "NUSUAT"), "");  // free again
  EXPECT_EQ(rows(2, kAna, {"I1_1", "I1_4", "I1_6", "I1_5"}),
            (std::vector<std::vector<std::string>>{{"J", "60000.00", "6000.00", "3000.00"}}));
  EXPECT_TRUE(rows(3, kAna, {"NOMEDEPEN"}).empty());
  EXPECT_EQ(rows(6, kAna, {"I6_3", "I6_4", "I6_5"}),
            (std::vector<std::vector<std::string>>{{"1", "5000.00", "1438.50"}}));
  EXPECT_EQ(rows(4, kAna, {"I7_2", "I7_1", "I7_3", "I7_4"}),
            (std::vector<std::vector<std::string>>{{"CASA", "1", "100000.00", "100000.00"},
                                                   {"CARRO", "2", "0.00", "30000.00"}}));
  EXPECT_EQ(rows(5, kAna, {"I8_3", "I8_4"}), (std::vector<std::vector<std::string>>{{"0.00", "10000.00"}}));
  EXPECT_EQ(live_rows(kBruno), bruno_rows);
}

TEST_F(Import, AClientOpenOnAnotherTerminalIsSkipped) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {root_, folder(), "03"});
    ASSERT_TRUE(db.ABERTURA(9));
    db.select(9);
    ASSERT_TRUE(db.area(9).seek(std::string(kAna)));
    ASSERT_TRUE(db.REC_LOCK());
    db.area(9).set("NUSUAT", std::string("03"));
    db.area(9).unlock();
  }
  const auto before = live_rows(kAna);
  const ImportOutcome o = import(ana_now());
  EXPECT_EQ(o.situation, ImportSituation::InUse);
  EXPECT_NE(o.reason.find("03"), std::string::npos) << o.reason;
  EXPECT_EQ(live_rows(kAna), before);
}

// Income from individuals brought in twice (the same file, or the carnê-leão export
// after the declaration) replaces what the import brought before: the income is counted
// once, and the rows the user typed stay.
TEST_F(Import, IncomeFromIndividualsImportedTwiceCountsOnce) {
  std::vector<std::string> body;
  for (int month = 1; month <= 12; ++month) body.push_back(r::individuals(kAna, month, 100000, 0, 5000).record());
  const auto file = declaration(kAna, "ANA", body);
  ASSERT_EQ(import(file).situation, ImportSituation::Included);
  auto total = [&] {
    core::Decimal sum(0);
    for (const auto& row : rows(2, kAna, {"I1_1", "I1_4"}))
      if (row[0] == "F") sum += *core::Decimal::parse(row[1]);
    return sum.to_string();
  };
  EXPECT_EQ(total(), "12000.00");
  // The rents of each month are an item of their own, with that month's amount.
  const auto rents = rows(2, kAna, {"I1_2", "I1_4", "I1_403", "DT_LC", "TIPOCR"});
  ASSERT_EQ(rents.size(), 13u);  // 12 months of rents, the carnê-leão paid
  EXPECT_EQ(rents[2], (std::vector<std::string>{"Rendimento de Alugueis", "1000.00", "1000.00", "20150301", "C"}));
  {
    // A row the user typed himself.
    storage::QuietReporter reporter;
    storage::Database db(reporter, {root_, folder(), "99"});
    ASSERT_TRUE(db.ABERTURA(2));
    db.select(2);
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(kAna)}, {"I1_1", std::string("F")},
                               {"I1_2", std::string("JOAO PACIENTE")}, {"I1_4", core::Decimal(700)}}));
  }
  ImportRequest again = request(ImportMode::IndividualsIncome);
  Recorder questions;
  const ImportOutcome o = import(file, again, questions);
  ASSERT_EQ(o.situation, ImportSituation::Replaced) << o.reason;
  EXPECT_EQ(total(), "12700.00");
}

// A failure at any write of the save (a full disk, an I/O error) leaves the client as
// it was, or as the file says once the next import of the terminal completes the
// interrupted save; the other client's rows never move.
TEST_F(Import, AFailedWriteAnywhereLeavesTheClientWholeAndTheOthersUntouched) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  ASSERT_EQ(import(bruno()).situation, ImportSituation::Included);
  const std::string saved = root_ + "saved/";
  std::filesystem::create_directories(saved);
  std::filesystem::copy(folder(), saved + "pasta", std::filesystem::copy_options::recursive);
  std::filesystem::copy(work(), saved + "work", std::filesystem::copy_options::recursive);
  const auto ana_was = live_rows(kAna), bruno_was = live_rows(kBruno);
  ASSERT_EQ(import(ana_now()).situation, ImportSituation::Replaced);
  const auto ana_file = live_rows(kAna);
  ASSERT_NE(ana_file, ana_was);

  long nth = 1;
  for (; nth < 5000; ++nth) {
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(work());
    std::filesystem::copy(saved + "pasta", folder(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(saved + "work", work(), std::filesystem::copy_options::recursive);
    const std::string path = write_file(ana_now());
    Recorder questions;
    storage::WriteFaults::fail_write(nth);
    const ImportOutcome o = import_official_file(request(), path, questions);
    storage::WriteFaults::clear();
    if (o.situation == ImportSituation::Replaced) break;  // no write failed any more
    SCOPED_TRACE("write " + std::to_string(nth) + " failed: " + o.reason);
    EXPECT_EQ(o.situation, ImportSituation::Refused);
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    // Refused: the rows the save had written are put back, the client is as she was.
    EXPECT_EQ(live_rows(kAna), ana_was);
    EXPECT_EQ(reader_says(kAna), "");

    // The next import of the terminal (of any file) completes what was cut short.
    Recorder again;
    ImportRequest keep = request();
    keep.replace_existing = false;
    EXPECT_EQ(import_official_file(keep, write_file(bruno(), "BRUNO.DEC"), again).situation,
              ImportSituation::AlreadyPresent);
    const auto after = live_rows(kAna);
    EXPECT_TRUE(after == ana_was || after == ana_file);
    if (after != ana_was) {
      EXPECT_EQ(field(9, kAna, "NUSUAT"), "");
    }
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 20);
}

// The probe importing `file` into ROOT, stopped before its Nth write and killed there;
// false when it finished before that write.
bool killed_at(const std::string& root, const std::string& file, long nth) {
  return vormel::testing::killed_when_stopped(IMPORT_PROBE, {IMPORT_PROBE, root, file, std::to_string(nth)});
}

// The program killed at any write of an import: the client is as it was, or marked in
// use by the terminal until its next import completes the save from the working copies;
// the other client's rows never move.
TEST_F(Import, AKilledImportLeavesTheClientAsItWasOrAsTheFileSays) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  ASSERT_EQ(import(bruno()).situation, ImportSituation::Included);
  const std::string saved = root_ + "saved/";
  std::filesystem::create_directories(saved);
  std::filesystem::copy(folder(), saved + "pasta", std::filesystem::copy_options::recursive);
  std::filesystem::copy(work(), saved + "work", std::filesystem::copy_options::recursive);
  const auto ana_was = live_rows(kAna), bruno_was = live_rows(kBruno);
  ASSERT_EQ(import(ana_now()).situation, ImportSituation::Replaced);
  const auto ana_file = live_rows(kAna);
  const auto ana_was_free = with_empty_tables(ana_was), ana_file_free = with_empty_tables(ana_file);

  long nth = 1;
  for (; nth < 5000; ++nth) {
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(work());
    std::filesystem::copy(saved + "pasta", folder(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(saved + "work", work(), std::filesystem::copy_options::recursive);
    if (!killed_at(root_, write_file(ana_now()), nth)) break;
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    // Each row, read without the program's storage code, is as it was or as the file says
    // (the identification with the terminal's in-use mark while the save is under way).
    const auto ana = live_rows(kAna, true);
    for (const auto& [table, rows] : ana)
      for (const auto& row : rows) {
        const auto& was = ana_was_free.at(table);
        const auto& now = ana_file_free.at(table);
        EXPECT_TRUE(std::count(was.begin(), was.end(), row) || std::count(now.begin(), now.end(), row))
            << "table " << table << ": " << row;
      }
    if (ana != ana_was_free && ana != ana_file_free) {
      EXPECT_EQ(field(9, kAna, "NUSUAT"), "07");  // half saved: marked in use
      // Every reader says the save was cut short instead of reading half of her: the
      // batch commands' reader, and opening her on another terminal.
      EXPECT_NE(reader_says(kAna).find("interrompida no terminal 07"), std::string::npos) << reader_says(kAna);
      EXPECT_NE(opening_says(kAna).find("interrompida no terminal 07"), std::string::npos) << opening_says(kAna);
    }

    Recorder again;
    ImportRequest keep = request();
    keep.replace_existing = false;
    EXPECT_EQ(import_official_file(keep, write_file(bruno(), "BRUNO.DEC"), again).situation,
              ImportSituation::AlreadyPresent);
    const auto after = live_rows(kAna);
    EXPECT_TRUE(after == ana_was || after == ana_file);
    EXPECT_EQ(field(9, kAna, "NUSUAT"), "");
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 20);
}

// Imported in groups the folder's tables end byte for byte as imported one by one (their
// index files carry the time they were written), and the outcomes are the same, in the
// order of the files.
TEST_F(Import, GroupsWriteWhatSingleImportsWrite) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  const std::vector<std::string> files{write_file(ana_now(), "1ANA.DEC"), write_file(new_client(kCarla, "CARLA"), "2CARLA.DEC"),
                                       write_file(new_client(kDora, "DORA"), "3DORA.DEC"), write_file(bruno(), "4BRUNO.DEC"),
                                       write_file({"not a declaration"}, "5BAD.DEC")};
  const std::string start = root_ + "start/";
  std::filesystem::copy(folder(), start, std::filesystem::copy_options::recursive);
  auto contents = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder())) {
      if (e.path().extension() != ".DBF") continue;
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  };
  auto lines = [](const std::vector<ImportOutcome>& outcomes) {
    std::vector<std::string> out;
    for (const auto& o : outcomes) out.push_back(o.cpf + " " + std::to_string(int(o.situation)) + " " + o.reason);
    return out;
  };
  const ImportRequest q = request();
  Recorder questions;
  std::vector<ImportOutcome> one_by_one;
  {
    ImportRun run(q, questions);
    for (const auto& f : files) one_by_one.push_back(run.import(f));
  }
  const auto single = contents();
  std::filesystem::remove_all(folder());
  std::filesystem::copy(start, folder(), std::filesystem::copy_options::recursive);
  std::vector<ImportOutcome> grouped;
  {
    ImportRun run(q, questions);
    for (const auto& f : files)
      for (auto& o : run.import_in_group(f, {.clients = 2, .wait = std::chrono::hours(1)})) grouped.push_back(o);
    for (auto& o : run.end_group()) grouped.push_back(o);
  }
  EXPECT_EQ(lines(grouped), lines(one_by_one));
  auto in_groups = contents();
  std::vector<std::string> differ;
  for (const auto& [name, bytes] : single)
    if (!in_groups.count(name) || in_groups[name] != bytes) differ.push_back(name);
  EXPECT_EQ(in_groups.size(), single.size());
  EXPECT_EQ(differ, std::vector<std::string>{});
}

// The probe importing `files` in groups of two, stopped before its Nth write and killed
// there; the CPFs it printed (each once its group was on the disk). Empty `stopped`: it
// finished first.
std::vector<std::string> printed_before_kill(const std::string& root, std::vector<std::string> files, long nth,
                                             bool& stopped) {
  std::vector<std::string> args{IMPORT_PROBE, root, files[0], std::to_string(nth)};
  args.insert(args.end(), files.begin() + 1, files.end());
  std::vector<std::string> printed;
  stopped = vormel::testing::killed_when_stopped(IMPORT_PROBE, args, &printed);
  return printed;
}

// Clients imported in groups, the program killed at any write: before the recovery each
// client, read without the program's storage code, is as it was or as its file says, or
// else refused by every reader as a save cut short; the next import of the terminal
// (or the program's start there) leaves each of them wholly as it was or wholly as its file says, every client whose
// line was printed as its file says, and the client of no file byte for byte as he was.
TEST_F(Import, AKilledGroupImportLeavesEachClientWhollyInOrOut) {
  ASSERT_EQ(import(ana_before()).situation, ImportSituation::Included);
  ASSERT_EQ(import(bruno()).situation, ImportSituation::Included);
  const std::vector<std::string> files{write_file(ana_now(), "1ANA.DEC"), write_file(new_client(kCarla, "CARLA"), "2CARLA.DEC"),
                                       write_file(new_client(kDora, "DORA"), "3DORA.DEC")};
  const std::string saved = root_ + "saved/";
  std::filesystem::create_directories(saved);
  std::filesystem::copy(folder(), saved + "pasta", std::filesystem::copy_options::recursive);
  std::filesystem::copy(work(), saved + "work", std::filesystem::copy_options::recursive);
  auto restore = [&] {
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(work());
    std::filesystem::copy(saved + "pasta", folder(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(saved + "work", work(), std::filesystem::copy_options::recursive);
  };
  const std::vector<std::string_view> clients{kAna, kCarla, kDora};
  std::map<std::string_view, std::map<int, std::vector<std::string>>> before, after;
  for (auto c : clients) before[c] = with_empty_tables(live_rows(c));
  const auto bruno_was = live_rows(kBruno);
  {
    Recorder questions;
    const ImportRequest q = request();
    ImportRun run(q, questions);
    std::vector<ImportOutcome> outcomes;
    for (const auto& f : files)
      for (auto& o : run.import_in_group(f, {.clients = 2, .wait = std::chrono::hours(1)})) outcomes.push_back(o);
    for (auto& o : run.end_group()) outcomes.push_back(o);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].situation, ImportSituation::Replaced);
    EXPECT_EQ(outcomes[1].situation, ImportSituation::Included);
    EXPECT_EQ(outcomes[2].situation, ImportSituation::Included);
  }
  for (auto c : clients) after[c] = with_empty_tables(live_rows(c));
  for (auto c : clients) ASSERT_NE(before[c], after[c]);

  long nth = 1;
  for (; nth < 5000; ++nth) {
    restore();
    bool stopped = false;
    const std::vector<std::string> printed = printed_before_kill(root_, files, nth, stopped);
    if (!stopped) break;
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    for (auto c : clients) {
      const auto now = with_empty_tables(live_rows(c, true));
      if (now == before[c] || now == after[c]) continue;
      EXPECT_NE(reader_says(c).find("interrompida no terminal 07"), std::string::npos) << c << ": " << reader_says(c);
      EXPECT_NE(opening_says(c).find("interrompida no terminal 07"), std::string::npos) << c << ": " << opening_says(c);
    }
    // The next import of the terminal completes what the note still names; so does the
    // program's start at that terminal (every other sweep step).
    if (nth % 2) {
      EXPECT_EQ(complete_interrupted_import_group(request()), "");
    } else {
      Recorder again;
      ImportRequest keep = request();
      keep.replace_existing = false;
      EXPECT_EQ(import_official_file(keep, write_file(bruno(), "BRUNO.DEC"), again).situation,
                ImportSituation::AlreadyPresent);
    }
    for (auto c : clients) {
      const auto now = with_empty_tables(live_rows(c));
      EXPECT_TRUE(now == before[c] || now == after[c]) << c;
      if (std::count(printed.begin(), printed.end(), std::string(c))) EXPECT_EQ(now, after[c]) << c << " was printed";
      EXPECT_EQ(reader_says(c), now == before[c] && c != kAna ? "not found" : "") << c;
    }
    EXPECT_EQ(live_rows(kBruno), bruno_was);
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 30);
}

}  // namespace
}  // namespace vormel::interchange
