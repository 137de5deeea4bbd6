/*
 * These tests turn hand-made SeasonFigures into an HTML page with season_page_html and check the
 * page only by searching its text. Each figure carries a data-figure hook whose data-value holds
 * the machine value, while the shown cells use the Brazilian form. Every text taken from the
 * figures, markup and odd bytes included, must show only as text. The page must stay
 * self-contained, parse as XML and as HTML through xmllint, and stay small and quick with ten
 * thousand clients. Pages and xmllint's error output are written to one scratch folder per
 * process.
 */
#include "dashboard/season_page.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "../support/scratch_cleanup.h"
#include "figures_fixture.h"

// Handed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace {

using namespace dashboard_test;

std::filesystem::path scratch() {
  // A static local, so the folder is made once, on the first call. The process id in its name
  // keeps concurrent runs apart.
  static const std::filesystem::path dir = [] {
    auto d = vormel::testing::removed_when_passed(std::filesystem::temp_directory_path() /
                                                  ("vormel-dashboard-" + std::to_string(getpid())));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The exit status of a program run without a shell; -1 when it cannot be started.
int run(std::vector<std::string> words) {
  std::vector<char*> argv;
  // argv points into the strings of words, which lives until run returns. The null pointer ends
  // the list, as posix_spawnp requires.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptor 2 is opened on stderr.txt and truncated on each run, so xmllint's
  // messages stay out of the test output.
  posix_spawn_file_actions_addopen(&actions, 2, (scratch() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int started = posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp reports failure through its return value. -1 here is what ParsesAsXml takes for
  // "not installed".
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string written(const std::string& page, const std::string& name) {
  auto path = scratch() / name;
  // Written in binary so the page's bytes reach the file unchanged.
  std::ofstream(path, std::ios::binary) << page;
  return path.string();
}

// The machine value of a hooked figure, "" when the page has no such hook.
std::string figure(const std::string& page, const std::string& name) {
  std::smatch m;
  // data-value must follow data-figure after exactly one space, and only the first match counts.
  // The name goes into the pattern as it is, and the hook names hold only letters, digits and
  // hyphens.
  if (!std::regex_search(page, m, std::regex("data-figure=\"" + name + "\" data-value=\"([^\"]*)\"")))
    return "";
  return m[1];
}

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  // The search restarts one byte after each hit, so overlapping hits are counted too.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Two folders, one unreadable declaration, findings, usage, changes and hostile texts.
SeasonFigures small_season() {
  // Five clients and four computed. Balances 150000 and 99 give a-pagar 2 with 1500.99, -32050
  // gives restituir 1 with 320.50, and 0 gives one zero balance; the -1 of the unreadable client
  // is in none of these. The folders are listed with and without a trailing slash, yet pasta-1 is
  // expected to be 3.
  SeasonFigures f;
  f.today = day(14, 4);
  f.folders = {"/dados/escritorio", "/dados/filial/"};
  f.clients = {
      client("/dados/escritorio/", "11111111111", "ANA <b>SILVA</b>", 150000, 1, "EM ANDAMENTO"),
      client("/dados/escritorio/", "22222222222", "<script>alert(1)</script>", -32050, 3, "ENTREGUE"),
      client("/dados/escritorio/", "33333333333", "JO\xC7O & FILHOS \"LTDA\"", 0, 9, ""),
      client("/dados/filial/", "11111111111", "ANA SILVA", 99, 3, "ENTREGUE"),
      client("/dados/filial/", "44444444444", "D'\x80" "ARC", -1, 3, "ENTREGUE"),
  };
  // This uncomputed client plus the one folder problem give problemas-quantidade 2.
  f.clients[4].computed = false;
  f.clients[4].problem = "tabela DECLARA.DBF: registro 4 ilegível";
  // Client 0 has one ERRO and two ATENCAO. Client 3's finding gets severity "<i>" below, so it
  // counts under outras: 4 in total over 2 clients, with PERIGO at 0.
  f.clients[0].findings = {finding("ERRO", "Falta <CNPJ> da fonte"), finding("ATENCAO"), finding("ATENCAO")};
  f.clients[3].findings = {finding("PERIGO")};
  // A fee of 300.00 over 5400 seconds, which is 1:30, gives 200,00 per hour. Client 2's 50.00 with
  // no time shows "—", and the fees add up to 350.00.
  f.clients[0].seconds_used = 5400;
  f.clients[0].fee = reais(30000);
  f.clients[2].fee = reais(5000);  // a fee and no time yet
  // The expected tempo-total of 5400 matches the clients' seconds_used, not the 5460 of these two
  // rows.
  f.usage = {usage("/dados/escritorio/", "MARIA", "11111111111", day(1, 4), 5400),
             usage("/dados/<i>/", "<i>ZE</i>", "55555555555", day(2, 4), 60)};
  // This one AssetOpeningDiffers change gives verificar-bens 1, and fontes and dependentes stay at
  // 0.
  f.changes = {ChangeToLook{.folder = "/dados/escritorio/", .cpf = "22222222222", .name = "X",
                            .kind = ChangeKind::AssetOpeningDiffers, .detail = "APTO <centro>",
                            .last_year = reais(100000), .this_year = reais(120000)}};
  f.problems = {FolderProblem{.folder = "/dados/<i>velha</i>/", .text = "pasta n\xE3o encontrada: <i>"}};  // Latin-1, not UTF-8
  // Markup in every other text the page shows.
  f.clients[1].status_name = "ENTREGUE <i>";
  // With this, the statuses count 1 once, 3 three times and 8 once.
  f.clients[2].status = 8;
  f.clients[2].status_name = "<i>OITO</i>";
  f.clients[3].findings[0].text = "<i>fonte</i>";
  f.clients[3].findings[0].severity = "<i>";
  return f;
}

TEST(SeasonPage, TheFiguresCarryTheirHooks) {
  auto page = season_page_html(small_season());
  struct Case { const char* name; const char* value; };
  for (const auto& c : {Case{"total-declaracoes", "5"}, Case{"total-calculadas", "4"}, Case{"total-nao-calculadas", "1"},
                        Case{"status-1", "1"}, Case{"status-3", "3"}, Case{"status-8", "1"},
                        Case{"pasta-1", "3"}, Case{"pasta-2", "2"},
                        Case{"a-pagar-quantidade", "2"}, Case{"a-pagar-total", "1500.99"},
                        Case{"restituir-quantidade", "1"}, Case{"restituir-total", "320.50"},
                        Case{"saldo-zero-quantidade", "1"},
                        Case{"pendencias-clientes", "2"}, Case{"pendencias-total", "4"}, Case{"pendencias-erro", "1"},
                        Case{"pendencias-perigo", "0"}, Case{"pendencias-outras", "1"}, Case{"pendencias-atencao", "2"},
                        // The CPF is in both folders: the folder's number tells them apart.
                        Case{"pendencias-1-11111111111", "3"}, Case{"pendencias-2-11111111111", "1"},
                        Case{"tempo-total", "5400"}, Case{"honorarios-total", "350.00"},
                        Case{"verificar-bens", "1"}, Case{"verificar-fontes", "0"}, Case{"verificar-dependentes", "0"},
                        Case{"problemas-quantidade", "2"}})
    EXPECT_EQ(figure(page, c.name), c.value) << c.name;
  // Shown in the Brazilian form, R$ only in headings.
  EXPECT_NE(page.find(">1.500,99</td>"), std::string::npos);
  EXPECT_NE(page.find(">320,50</td>"), std::string::npos);
  EXPECT_NE(page.find(">200,00</td>"), std::string::npos);  // fee per hour: 300,00 in 1:30
  EXPECT_NE(page.find(">1:30</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"num\">—</td>"), std::string::npos);  // a fee with no time: no fee per hour
  // The first "R$ " on the page is the one in "R$ por hora", so amounts carry no currency sign.
  EXPECT_EQ(page.find("R$ "), page.find("R$ por hora"));
  EXPECT_NE(page.find("111.111.111-11"), std::string::npos);
}

TEST(SeasonPage, HostileTextShowsOnlyAsText) {
  auto page = season_page_html(small_season());
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_NE(page.find("&lt;i&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<CNPJ>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("JOÃO &amp; FILHOS &quot;LTDA&quot;"), std::string::npos);
  EXPECT_NE(page.find("D&#39;ÇARC"), std::string::npos);
  EXPECT_NE(page.find("APTO &lt;centro&gt;"), std::string::npos);
}

TEST(SeasonPage, ASelfContainedPageWithItsSections) {
  auto page = season_page_html(small_season());
  // rfind from position 0 is a starts-with test.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"pt-BR\">", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\"/>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Painel da temporada IRPF 2016</h1>"), std::string::npos);
  EXPECT_NE(page.find("14/04/2016"), std::string::npos);
  EXPECT_NE(page.find("2. /dados/filial/"), std::string::npos);
  EXPECT_EQ(occurrences(page, "<style>"), 1);
  EXPECT_NE(page.find("@page { size: A4"), std::string::npos);
  // None of these may appear, so the page loads nothing from outside.
  for (const char* outside : {"<script", "<link", "<img", "src=", "href=", "url(", "@import", "http:", "https:"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  for (const char* heading : {"Declarações por situação", "Declarações por pasta", "Imposto a pagar e restituições",
                              "Pendências da conferência", "Tempo e honorários por cliente e por operador",
                              "Trabalho por dia", "Clientes para verificar", "Problemas de leitura"})
    EXPECT_NE(page.find(std::string("<h2>") + heading + "</h2>"), std::string::npos) << heading;
  // Every table opens with a caption.
  EXPECT_EQ(occurrences(page, "<table>"), occurrences(page, "<table><caption>"));
  EXPECT_EQ(occurrences(page, "<svg"), 2);  // by status, and work per day
}

// Stricter than a browser: the page parses as XML, so every element is closed and every
// text escaped; the HTML parser accepts it as well.
TEST(SeasonPage, ParsesAsXmlAndAsHtml) {
  // The checks run on a full season and on an empty one. GTEST_SKIP ends the test when xmllint
  // cannot be started.
  for (const auto& [name, figures] : {std::pair{"small.html", small_season()}, std::pair{"empty.html", SeasonFigures{}}}) {
    auto path = written(season_page_html(figures), name);
    int xml = run({"xmllint", "--noout", "--nonet", path});
    if (xml == -1) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(xml, 0) << name;
    EXPECT_EQ(run({"xmllint", "--html", "--noout", "--nonet", path}), 0) << name;
  }
}

TEST(SeasonPage, AnEmptySeasonSaysSoWithoutCharts) {
  auto page = season_page_html(SeasonFigures{});
  EXPECT_EQ(figure(page, "total-declaracoes"), "0");
  EXPECT_EQ(figure(page, "a-pagar-total"), "0.00");
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("Nenhum trabalho registrado no período."), std::string::npos);
  EXPECT_NE(page.find("data não informada"), std::string::npos);
}

// Ten thousand clients with findings, time, usage and changes: the page stays under 2 MB,
// says what it cut, and is made in well under a second.
TEST(SeasonPage, TenThousandClientsStaySmallAndQuick) {
  // Clients with i % 6 != 0 have findings: 8333 of them, so "Mais 8.133" beyond 200 listed. Every
  // client has a fee, 9700 past the 300 listed. 3334 is the count of i with i % 3 == 0.
  SeasonFigures f;
  f.today = day(29, 4);
  f.folders = {"/dados/escritorio/"};
  for (int i = 0; i < 10000; ++i) {
    auto cpf = std::to_string(10000000000LL + i);
    auto c = client("/dados/escritorio/", cpf, "CONTRIBUINTE N\xA3MERO " + std::to_string(i) + " DA CONCEI\x80\xC7O",
                    (i % 3 - 1) * (1000 + i), i % 5, "SITUA\x80\xC7O " + std::to_string(i % 5));
    for (int k = 0; k < i % 6; ++k)
      c.findings.push_back(finding(k % 2 ? "ERRO" : "ATENCAO", "Rendimento da fonte 12.345.678/0001-90 sem reten\x87\xC6o"));
    c.seconds_used = 60L * (i % 240);
    c.fee = reais(10000 + i);
    f.usage.push_back(usage("/dados/escritorio/", "OPERADOR " + std::to_string(i % 6), cpf, day(1 + i % 30, 3 + i % 2),
                            60L * (i % 90)));
    f.changes.push_back(ChangeToLook{.folder = "/dados/escritorio/", .cpf = cpf, .name = c.name,
                                     .kind = static_cast<ChangeKind>(i % 3), .detail = "IM\xE0VEL NA RUA " + std::to_string(i),
                                     .last_year = reais(i), .this_year = reais(2 * i)});
    f.clients.push_back(std::move(c));
  }
  auto start = std::chrono::steady_clock::now();
  auto page = season_page_html(f);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("bytes", static_cast<int>(page.size()));
  RecordProperty("milliseconds", static_cast<int>(elapsed.count()));
  EXPECT_LT(page.size(), 2u * 1024 * 1024);
  // The clock covers only season_page_html, not building the figures.
  EXPECT_LT(elapsed.count(), 1000);
  EXPECT_EQ(figure(page, "total-declaracoes"), "10000");
  EXPECT_NE(page.find("Mais 8.133 clientes com"), std::string::npos);  // 8,333 with findings, 200 listed
  EXPECT_NE(page.find("Outros 9.700 clientes</td>"), std::string::npos);  // all have a fee, 300 listed
  EXPECT_NE(page.find("Mostrados 300 de 3.334 linhas"), std::string::npos);
  // On paper the long lists keep their first rows only.
  EXPECT_GT(occurrences(page, "<tr class=\"extra\">"), 800);
  EXPECT_NE(page.find("tr.extra, .so-tela { display: none; }"), std::string::npos);
  auto path = written(page, "big.html");
  int xml = run({"xmllint", "--noout", "--nonet", path});
  // Here a missing xmllint only skips the XML check, and the other checks still count.
  if (xml != -1) {
    EXPECT_EQ(xml, 0);
  }
}

}  // namespace
