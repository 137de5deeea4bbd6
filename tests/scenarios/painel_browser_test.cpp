// The season's dashboard as a browser shows it: two folders built here, `vormel painel`
// over them, the page opened in headless Chromium, and the figures read back from the
// browser's own DOM checked against `vormel calcula` and `vormel confere` on the same
// folders. A screenshot of the page is kept beside the build's test results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "core/decimal.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using Fields = vormel::storage::WorkArea::FieldValues;

// Unwraps Decimal::parse directly, so it is only given fixed amounts written in this file, such as
// "350.00".
Decimal D(const char* text) { return *Decimal::parse(text); }

// One client as build_folder writes it. Name, status and fee go to a row of table 9, and income
// and withheld tax go to a row of table 2; both rows carry the same CPF. Amounts stay as text here
// and are parsed with D.
struct Client {
  std::string cpf, name;
  int status;
  const char* fee;
  const char* income;     // a salary of the year
  const char* withheld;   // tax withheld from it
};

// Tables 9, 1 and 2 are opened with ABERTURA(n, true) before any row is added, and table 1 gets no
// rows here. A failing ASSERT inside this void helper returns only from build_folder, as gtest's
// fatal assertions do, so the test goes on.
void build_folder(const std::string& folder, const std::vector<Client>& clients) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  for (int n : {9, 1, 2}) ASSERT_TRUE(db.ABERTURA(n, true));
  for (const auto& c : clients) {
    // ADD_REC writes to the selected area, so the area is set again before each of the two rows of
    // every client.
    db.select(9);
    ASSERT_TRUE(db.ADD_REC(1, Fields{{"CPF", c.cpf}, {"NOMECONTR", c.name}, {"USAPADRAO", std::string("S")},
                                     {"ESTATUS", Decimal(c.status)}, {"VALOREC", D(c.fee)}}));
    db.select(2);
    ASSERT_TRUE(db.ADD_REC(1, Fields{{"CPF", c.cpf}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
                                     {"I1_4", D(c.income)}, {"I1_5", D(c.withheld)}}));
  }
}

// The value of " NAME=" in a calcula line.
std::string field_of(const std::string& line, const std::string& name) {
  const std::string key = name + "=";
  size_t at = line.rfind(" " + key);
  at = at == std::string::npos ? (line.rfind(key, 0) == 0 ? 0 : std::string::npos) : at + 1;
  // A field that is absent gives an empty string.
  if (at == std::string::npos) return "";
  at += key.size();
  // When no space follows the value, the length is huge and substr stops at the end of the line.
  return line.substr(at, line.find(' ', at) - at);
}

// "1.234,56" as the page shows amounts → "1234.56"; anything else as it stands.
std::string plain_amount(std::string text) {
  // Spaces and points are both dropped, so "1 234,56" also gives "1234.56". A point is read only
  // as a thousands separator.
  std::string out;
  for (char ch : text)
    if (ch == ',') out += '.';
    else if (ch != '.' && ch != ' ') out += ch;
  return out;
}

// The headless shell is tried before full Chromium. `command -v` prints the path, and only its
// first line is kept. An empty result means neither was found, which the test reports as a
// failure.
std::string browser() {
  for (const char* name : {"chromium-headless-shell", "chromium"}) {
    std::string out;
    if (scenario::run_command({"/bin/sh", "-c", std::string("command -v ") + name}, &out) == 0 && !out.empty())
      return out.substr(0, out.find('\n'));
  }
  return "";
}

// These flags are shared by the DOM dump and the screenshot, and each call asks fresh_dir for its
// own profile directory.
std::vector<std::string> browser_args(const std::string& binary) {
  return {binary, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
          "--user-data-dir=" + scenario::fresh_dir("chromium-profile").string()};
}

TEST(Painel, TheBrowserShowsTheFiguresOfCalculaAndConfere) {
  const std::string chromium = browser();
  ASSERT_FALSE(chromium.empty()) << "headless Chromium is missing: scripts/setup installs chromium-headless-shell";

  const std::string one = scenario::fresh_dir("painel-a").string() + "/";
  const std::string two = scenario::fresh_dir("painel-b").string() + "/";
  // The statuses give the counts checked at the end: 2 clients with status 2 (ANA PAGA and the
  // markup name), 2 with status 5 (BETO and DORA), 3 declarations in the first folder and 1 in the
  // second. The second name carries markup, an ampersand and quotes so the page's escaping is
  // tested.
  build_folder(one, {{"11144477735", "ANA PAGA", 2, "350.00", "90000.00", "0.00"},
                     {"00000000191", "<script>alert(1)</script> & \"CAIO\"", 2, "200.00", "30000.00", "900.00"},
                     {"39053344705", "BETO", 5, "0.00", "20000.00", "0.00"}});
  build_folder(two, {{"52998224725", "DORA", 5, "410.50", "150000.00", "12000.00"}});

  const fs::path page = scenario::fresh_dir("painel-page") / "painel.html";
  std::string out, err;
  // The date for "today" is passed in, so the page does not depend on the clock.
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "painel", "--pasta", one, two, "--saida", page.string(), "--hoje",
                                   "30/04/2016"},
                                  &out, &err),
            0)
      << out << err;
  ASSERT_TRUE(fs::exists(page)) << out;

  // What calcula says of the same folders: declarations, tax to pay, refunds.
  int declarations = 0, to_pay = 0, refunds = 0;
  // Positive balances are summed as tax to pay. Negative ones are subtracted, so refund_total
  // comes out positive: a balance of -900.00 adds 900.00.
  Decimal paid_total, refund_total;
  for (const auto& folder : {one, two}) {
    std::string lines;
    ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, &lines), 0) << lines;
    // Each calcula line is one declaration, so four lines are expected over the two folders.
    for (const auto& line : scenario::lines_of(lines)) {
      ++declarations;
      const Decimal balance = *Decimal::parse(field_of(line, "IMPPGRE"));
      if (balance > Decimal(0)) ++to_pay, paid_total = paid_total + balance;
      if (balance < Decimal(0)) ++refunds, refund_total = refund_total - balance;
    }
  }
  ASSERT_EQ(declarations, 4);
  // There must be at least one balance of each sign, so neither total compared below is a zero
  // from an empty sum.
  ASSERT_GT(to_pay, 0);
  ASSERT_GT(refunds, 0);

  // What confere finds in them, per client (it rewrites the notes, so it runs after the page).
  std::map<std::string, int> findings;
  for (const auto& folder : {one, two}) {
    std::string lines;
    // The exit status is not checked. Each line starting with "CPF=" is one finding, keyed by the
    // 11 digits after it: two such lines for 00000000191 make findings["00000000191"] equal 2.
    scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &lines);
    for (const auto& line : scenario::lines_of(lines))
      if (line.rfind("CPF=", 0) == 0) ++findings[line.substr(4, 11)];
  }

  // The browser's DOM, and a screenshot kept for whoever looks at the run.
  const fs::path dom = page.parent_path() / "dom.html";
  std::string dumped;
  auto dump = browser_args(chromium);
  // --dump-dom prints the page's DOM after it has loaded, and that output is kept in dom.html for
  // the figure reader.
  dump.insert(dump.end(), {"--dump-dom", "file://" + page.string()});
  ASSERT_EQ(scenario::run_command(dump, &dumped), 0);
  std::ofstream(dom) << dumped;
  const fs::path artifacts = fs::path(TEST_ARTIFACTS_DIR);
  fs::create_directories(artifacts);
  const fs::path shot = artifacts / "painel.png";
  // Any old screenshot is removed first, so a file from an earlier run cannot pass the size check.
  fs::remove(shot);
  auto screenshot = browser_args(chromium);
  screenshot.insert(screenshot.end(), {"--window-size=1240,1754", "--screenshot=" + shot.string(),
                                       "file://" + page.string()});
  // The exit status is ignored, and the check uses EXPECT rather than ASSERT so the figure checks
  // still run when no screenshot came.
  scenario::run_command(screenshot);
  EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000) << "no screenshot at " << shot;

  std::string figures_text;
  // python3 runs PAGE_FIGURES over the dumped DOM, which prints NAME=VALUE lines. Lines without
  // '=' are skipped, a value may itself contain '=', and emplace keeps the first value when a name
  // repeats.
  ASSERT_EQ(scenario::run_command({"python3", PAGE_FIGURES, dom.string()}, &figures_text), 0);
  std::map<std::string, std::string> figure;
  for (const auto& line : scenario::lines_of(figures_text)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) figure.emplace(line.substr(0, eq), line.substr(eq + 1));
  }

  // operator[] gives "" for a name the page lacks, so a missing figure fails as a mismatch instead
  // of throwing.
  EXPECT_EQ(figure["total-declaracoes"], std::to_string(declarations)) << figures_text;
  EXPECT_EQ(figure["a-pagar-quantidade"], std::to_string(to_pay)) << figures_text;
  EXPECT_EQ(plain_amount(figure["a-pagar-total"]), paid_total.to_string(2)) << figures_text;
  EXPECT_EQ(figure["restituir-quantidade"], std::to_string(refunds)) << figures_text;
  EXPECT_EQ(plain_amount(figure["restituir-total"]), refund_total.to_string(2)) << figures_text;
  EXPECT_EQ(figure["status-2"], "2") << figures_text;
  EXPECT_EQ(figure["status-5"], "2") << figures_text;
  EXPECT_EQ(figure["pasta-1"], "3") << figures_text;
  EXPECT_EQ(figure["pasta-2"], "1") << figures_text;
  // Only CPFs with at least one finding are looked up; a client without findings is not checked
  // here.
  for (const auto& [cpf, count] : findings)
    EXPECT_EQ(figure["pendencias-" + cpf], std::to_string(count)) << cpf << "\n" << figures_text;

  // The hostile name is text on the page, never an element.
  EXPECT_EQ(figure["script-elements"], "0");
  EXPECT_NE(dumped.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // No "<script" may appear anywhere in the DOM, so the page itself must show its figures without
  // any script element.
  EXPECT_EQ(dumped.find("<script"), std::string::npos);
}

}  // namespace

namespace {

const std::string kDashboard = "<Alt+S><Up><Right><Up><Enter>";  // Impressão: Painel da temporada
// This is typed at the end of each menu run to leave the program.
const std::string kLeave = "<Alt+T><Enter>";

// With BROWSER unset, the menu writes PAINEL07.HTML in the program's working folder and shows its
// path on screen. The page holds the single client from with_client, counted as 1 declaration.
TEST(Painel, TheMenuWritesThePageOfTheListedFoldersAndSaysWhereWithoutABrowser) {
  auto p = scenario::with_client("painel-menu");
  auto r = scenario::run(p, kDashboard + "<Wait 1><Dump told><Enter>" + kLeave);
  const fs::path page = p.cwd / "PAINEL07.HTML";
  EXPECT_TRUE(scenario::contains(r.screen("told"), "Painel da temporada gravado em")) << r.screen("told");
  EXPECT_TRUE(scenario::contains(r.screen("told"), "PAINEL07.HTML")) << r.screen("told");
  ASSERT_TRUE(fs::exists(page));
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("data-figure=\"total-declaracoes\" data-value=\"1\""), std::string::npos);
  EXPECT_NE(html.find("ANA"), std::string::npos);
}

TEST(Painel, TheMenuHandsThePageToTheConfiguredBrowser) {
  auto p = scenario::with_client("painel-browser");
  const fs::path opened = p.cwd / "opened.txt";
  const fs::path browser = p.cwd / "browser.sh";
  // The script given as BROWSER writes its first argument, the page's path, to opened.txt, and
  // owner_all makes the script executable.
  std::ofstream(browser) << "#!/bin/sh\necho \"$1\" > '" << opened.string() << "'\n";
  fs::permissions(browser, fs::perms::owner_all);
  p.env["BROWSER"] = browser.string();
  auto r = scenario::run(p, kDashboard + "<Wait 1><Dump after>" + kLeave);
  // When a browser is set, the "gravado em" message is not shown.
  EXPECT_FALSE(scenario::contains(r.screen("after"), "gravado em")) << r.screen("after");
  // The file is awaited for up to 50 × 100 ms, which is 5 seconds, and is read once it exists or
  // the wait ends.
  for (int i = 0; i < 50 && !fs::exists(opened); ++i) usleep(100000);
  std::ifstream in(opened);
  std::string told;
  std::getline(in, told);
  EXPECT_EQ(told, (p.cwd / "PAINEL07.HTML").string());
  EXPECT_TRUE(fs::exists(p.cwd / "PAINEL07.HTML"));
}

}  // namespace
