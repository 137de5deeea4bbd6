// The season's page. Its fixed texts are written here in UTF-8, the page's own encoding;
// the tables' CP850 texts go through html_text on their way in.
//
// Figures a test (or a script) reads from the page carry a `data-figure` name on their
// cell, and the figure in machine form in `data-value` (counts as integers, amounts as
// calcula prints them, "1234.56", refunds as positive amounts; times in seconds):
//   total-declaracoes, total-calculadas, total-nao-calculadas
//   status-<code>                 declarations with that status code
//   pasta-<n>                     declarations of the n-th folder read (from 1)
//   a-pagar-quantidade, a-pagar-total, restituir-quantidade, restituir-total,
//   saldo-zero-quantidade         computed declarations with neither
//   pendencias-clientes, pendencias-total, pendencias-erro, pendencias-perigo,
//   pendencias-atencao, pendencias-outras (only when some finding has another severity)
//                                 the consistency check's findings over all clients
//   pendencias-<cpf>              findings of one listed client; when the CPF is in more
//                                 than one folder, pendencias-<n>-<cpf> with n its folder
//   tempo-total, honorarios-total the time kept on the declarations and their fees
//   verificar-bens, verificar-fontes, verificar-dependentes   changes from last year
//   problemas-quantidade          folders and declarations that could not be read
#include "dashboard/season_page.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/cp850.h"
#include "dashboard/figure_text.h"
#include "dashboard/html_text.h"
#include "dashboard/page_table.h"
#include "dashboard/season_summary.h"
#include "dashboard/svg_chart.h"

namespace vormel::dashboard {
namespace {

// Long lists are cut so a page of thousands of clients stays small; the page says so.
constexpr std::size_t kFindingClientsListed = 200;
// Within one client's findings row only this many are shown; the rest are summed up as "e mais N".
constexpr std::size_t kFindingsListedPerClient = 20;
// Rows beyond these caps are not written at all. This is unlike `kPrintedRows`, which only hides
// rows on paper.
constexpr std::size_t kTimeClientsListed = 300;
constexpr std::size_t kOperatorsListed = 300;
constexpr std::size_t kChangesListedPerKind = 300;
constexpr std::size_t kProblemsListed = 300;
// On paper only the first rows of the long lists, so the page prints on two sheets.
constexpr std::size_t kPrintedRows = 10;
// Used by both the change tables and the problems table as their `open_row` printed limit.
constexpr std::size_t kPrintedChangeRows = 5;  // per kind of change, and problems
// A season of up to about two months is drawn as bars, a longer one as a line.
constexpr std::size_t kMostDayBars = 62;

// The print rules hide `tr.extra` and `.so-tela` and show `.so-impressao`; `open_row`, the chart
// wrapper and the header note depend on these three classes.
constexpr std::string_view kStyle = R"(
@page { size: A4; margin: 12mm 10mm; }
body { font-family: sans-serif; font-size: 10pt; color: #111; max-width: 64em; margin: 1em auto; padding: 0 1em; }
h1 { font-size: 16pt; margin: 0 0 .2em; }
h2 { font-size: 12pt; margin: 1.4em 0 .4em; border-bottom: 1px solid #888; }
table { border-collapse: collapse; width: 100%; margin: 0 0 .8em; }
caption { text-align: left; font-weight: bold; padding: .2em 0; }
th, td { border: 1px solid #bbb; padding: .1em .4em; vertical-align: top; overflow-wrap: anywhere; }
th { background: #eee; text-align: left; }
.num { text-align: right; white-space: nowrap; }
.cpf { white-space: nowrap; }
tfoot td { font-weight: bold; }
.achados ul { margin: 0; padding-left: 1.4em; font-size: 90%; }
.grav { font-weight: bold; }
.nota { color: #555; font-style: italic; }
figure.grafico { margin: .5em 0 1em; }
figure.grafico svg { width: 100%; max-width: 720px; height: auto; }
.so-impressao { display: none; }
@media print {
  body { font-size: 7.5pt; max-width: none; margin: 0; padding: 0; }
  h1 { font-size: 12pt; }
  h2 { font-size: 9pt; margin: .8em 0 .3em; }
  th { background: none; }
  th, td { padding: 0 .3em; }
  table { margin-bottom: .4em; }
  .nota { margin: .2em 0; }
  tr.extra, .so-tela { display: none; }
  .so-impressao { display: block; }
  h2, caption { break-after: avoid; }
  tr, figure { break-inside: avoid; }
  figure.grafico { margin: .2em 0; }
  figure.grafico svg { max-height: 38mm; }
}
)";


// What the page needs of the folders: their numbers, and which CPFs are in more than one.
class Layout {
 public:
  // Folders are numbered from 1 in the order `count_by_folder` returns them. `try_emplace` keeps
  // the first number if two entries normalise to the same key.
  explicit Layout(const SeasonFigures& figures, const std::vector<FolderCount>& folders) : figures_(figures) {
    for (std::size_t i = 0; i < folders.size(); ++i) number_of_.try_emplace(key(folders[i].folder), i + 1);
    // Decided by how many folders were counted, not by how many clients there are, so the "Pasta"
    // column appears even when one of the folders is empty.
    several_folders_ = folders.size() > 1;
    std::unordered_set<std::string> seen;
    // `insert` fails on a CPF's second appearance; a CPF found in folders 1 and 3 lands in
    // `repeated_cpfs_`.
    for (const auto& c : figures.clients)
      if (!seen.insert(c.cpf).second) repeated_cpfs_.insert(c.cpf);
  }

  // The summary results refer to clients by their position in `figures.clients`.
  const ClientFigures& client(std::size_t i) const { return figures_.clients[i]; }
  bool several_folders() const { return several_folders_; }
  // 0 means the folder is not among the counted ones, because real numbers start at 1.
  std::size_t folder_number(const std::string& folder) const {
    auto it = number_of_.find(key(folder));
    return it == number_of_.end() ? 0 : it->second;
  }
  // A CPF found in folders 1 and 2 gets "pendencias-1-<cpf>" and "pendencias-2-<cpf>", so each
  // figure name stays unique on the page.
  std::string finding_figure(const ClientFigures& c) const {
    return repeated_cpfs_.contains(c.cpf) ? "pendencias-" + std::to_string(folder_number(c.folder)) + "-" + c.cpf : "pendencias-" + c.cpf;
  }
  // CPF, name and, when there are several folders, the folder's number.
  void client_cells(std::string& out, const ClientFigures& c) const {
    // Writes the same columns as `client_headings`; `client_columns` must agree with both, or
    // colspans go out of line.
    cpf_cell(out, c.cpf);
    cell(out, html_text(c.name));
    if (several_folders_) folder_cell(out, c.folder);
  }
  // The folder's number, or a dash for one that was not in the list read.
  void folder_cell(std::string& out, const std::string& folder) const {
    auto number = folder_number(folder);
    number_cell(out, number > 0 ? std::to_string(number) : "—");
  }
  // Two client columns, or three when there are several folders.
  void client_headings(std::string& out) const {
    if (several_folders_) headings(out, {{"CPF"}, {"Nome"}, {"Pasta", true}});
    else headings(out, {{"CPF"}, {"Nome"}});
  }

 private:
  // Appends "/" so "A" and "A/" look up the same number; an empty name stays empty.
  static std::string key(const std::string& folder) {
    return !folder.empty() && folder.back() != '/' ? folder + "/" : folder;
  }
  // Held by reference: the Layout must not outlive the figures it was built from.
  const SeasonFigures& figures_;
  std::unordered_map<std::string, std::size_t> number_of_;
  std::unordered_set<std::string> repeated_cpfs_;
  bool several_folders_ = false;
};

// A table whose first columns are a client's: the caption, those headings, then the rest.
void open_client_table(std::string& out, const Layout& layout, std::string_view caption,
                       std::initializer_list<Column> more) {
  // Like `open_table`, but puts the client headings before the caller's columns.
  out += "<table><caption>";
  out += caption;
  out += "</caption><thead><tr>";
  layout.client_headings(out);
  headings(out, more);
  out += "</tr></thead><tbody>\n";
}

// Used for colspans, so it must match the headings `client_headings` writes.
int client_columns(const Layout& layout) { return layout.several_folders() ? 3 : 2; }

void header(std::string& out, const SeasonFigures& figures) {
  out += "<header><h1>Painel da temporada IRPF 2016</h1>\n<p>Situação em ";
  // An empty date still gives the line a readable text rather than a blank.
  out += figures.today.is_empty() ? "data não informada" : date_text(figures.today);
  out += " · ";
  out += count_text(static_cast<long>(figures.clients.size()));
  // Singular only for exactly one; zero takes the plural.
  out += figures.clients.size() == 1 ? " declaração" : " declarações";
  out += " · Pastas: ";
  for (std::size_t i = 0; i < figures.folders.size(); ++i) {
    if (i > 0) out += "; ";
    out += std::to_string(i + 1) + ". " + html_utf8(figures.folders[i]);
  }
  if (figures.folders.empty()) out += "nenhuma";
  out += "</p>\n";
  // Carries "so-impressao", so it is hidden on screen and appears only on paper.
  note(out, "Na impressão as listas longas saem só com as primeiras linhas e sem o texto das pendências; "
            "as listas completas estão na tela.", "so-impressao");
  out += "</header>\n";
}

// A status' name, cut to fit under a bar, in UTF-8.
std::string short_label(const std::string& cp850_name, int code) {
  // A status with no name is labelled by its code.
  if (cp850_name.empty()) return std::to_string(code);
  // The cut is made on the CP850 bytes, one byte per character, before conversion, so it keeps 14
  // characters and never splits a UTF-8 sequence.
  return core::cp850::to_utf8(std::string_view(cp850_name).substr(0, 14));
}

void by_status_section(std::string& out, const SeasonFigures& figures) {
  auto lines = count_by_status(figures.clients);
  out += "<section id=\"situacao\"><h2>Declarações por situação</h2>\n";
  open_table(out, "Declarações por situação", {{"Código", true}, {"Situação"}, {"Declarações", true}});
  Chart chart;
  chart.title = "Declarações por situação";
  chart.x_axis = "Situação";
  chart.y_axis = "Declarações";
  for (const auto& line : lines) {
    out += "<tr>";
    number_cell(out, std::to_string(line.status));
    // A status the folder's table does not name shows its code.
    cell(out, line.name.empty() ? std::to_string(line.status) : html_text(line.name));
    // Each status row carries "status-<code>" for tests.
    count_cell(out, line.count, "status-" + std::to_string(line.status));
    out += "</tr>\n";
    chart.points.push_back({short_label(line.name, line.status), line.count});
  }
  // The colspan covers the code and name columns, so the total sits under "Declarações".
  out += "</tbody><tfoot><tr><td colspan=\"2\">Total</td>";
  // The total is the number of clients read, not a sum of the rows above.
  count_cell(out, static_cast<long>(figures.clients.size()), "total-declaracoes");
  out += "</tr></tfoot></table>\n";
  chart.empty_note = "Nenhuma declaração nas pastas lidas.";
  // The table says the same on paper, where room is short.
  out += "<div class=\"so-tela\">" + svg_bar_chart(chart) + "</div>\n";
  out += "</section>\n";
}

void by_folder_section(std::string& out, const std::vector<FolderCount>& folders) {
  out += "<section id=\"pastas\"><h2>Declarações por pasta</h2>\n";
  open_table(out, "Declarações por pasta",
             {{"Nº", true}, {"Pasta"}, {"Declarações", true}, {"Calculadas", true}, {"A pagar", true},
              {"A restituir", true}, {"Com pendências", true}});
  // Accumulates each column across folders for the footer.
  FolderCount total;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const auto& f = folders[i];
    out += "<tr>";
    number_cell(out, std::to_string(i + 1));
    cell(out, html_utf8(f.folder));
    // Only the declarations count carries "pasta-<n>", where n is the folder's position plus one,
    // the same number Layout gives it.
    count_cell(out, f.declarations, "pasta-" + std::to_string(i + 1));
    count_cell(out, f.computed);
    count_cell(out, f.to_pay);
    count_cell(out, f.to_refund);
    count_cell(out, f.with_findings);
    out += "</tr>\n";
    total.declarations += f.declarations;
    total.computed += f.computed;
    total.to_pay += f.to_pay;
    total.to_refund += f.to_refund;
    total.with_findings += f.with_findings;
  }
  out += "</tbody><tfoot><tr><td colspan=\"2\">Total</td>";
  count_cell(out, total.declarations);
  // Only the computed total is a figure here; the declarations total already carries
  // "total-declaracoes" in the status section.
  count_cell(out, total.computed, "total-calculadas");
  count_cell(out, total.to_pay);
  count_cell(out, total.to_refund);
  count_cell(out, total.with_findings);
  out += "</tr></tfoot></table>\n";
  // Written by hand as a span because it sits inside a note, not a cell: 120 read and 115 computed
  // gives 5.
  note(out, "Não calculadas: <span data-figure=\"total-nao-calculadas\" data-value=\"" +
                std::to_string(total.declarations - total.computed) + "\">" +
                count_text(total.declarations - total.computed) + "</span> (veja Problemas de leitura).");
  out += "</section>\n";
}

void largest_table(std::string& out, const Layout& layout, const BalanceSide& side, std::string_view caption) {
  // No table at all when this side has no declarations listed.
  if (side.largest.empty()) return;
  out += "<table><caption>";
  out += caption;
  out += "</caption><thead><tr><th scope=\"col\" class=\"num\">Nº</th>";
  layout.client_headings(out);
  out += "<th scope=\"col\" class=\"num\">Valor (R$)</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < side.largest.size(); ++i) {
    const auto& c = layout.client(side.largest[i]);
    out += "<tr>";
    number_cell(out, std::to_string(i + 1));
    layout.client_cells(out, c);
    // Refunds are negative balances and are shown as positive amounts: a balance of -350.00 shows
    // 350.00.
    amount_cell(out, c.balance.units() < 0 ? -c.balance : c.balance);
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
}

void balance_section(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  auto pay = to_pay(figures.clients);
  auto refund = to_refund(figures.clients);
  // The declarations whose balance was computed, used to derive the zero-balance row.
  long computed = std::count_if(figures.clients.begin(), figures.clients.end(), [](const auto& c) { return c.computed; });
  out += "<section id=\"saldos\"><h2>Imposto a pagar e restituições</h2>\n";
  open_table(out, "Saldo das declarações calculadas", {{"Saldo"}, {"Declarações", true}, {"Total (R$)", true}});
  out += "<tr><td>Imposto a pagar</td>";
  count_cell(out, pay.count, "a-pagar-quantidade");
  amount_cell(out, pay.total, "a-pagar-total");
  out += "</tr>\n<tr><td>Imposto a restituir</td>";
  count_cell(out, refund.count, "restituir-quantidade");
  amount_cell(out, refund.total, "restituir-total");
  out += "</tr>\n<tr><td>Sem saldo</td>";
  // With 100 computed, 60 to pay and 30 to refund, this gives 10.
  count_cell(out, computed - pay.count - refund.count, "saldo-zero-quantidade");
  // An empty cell keeps the row's column count.
  number_cell(out, "");
  out += "</tr>\n</tbody></table>\n";
  largest_table(out, layout, pay, "Os maiores impostos a pagar");
  largest_table(out, layout, refund, "As maiores restituições");
  out += "</section>\n";
}

void findings_section(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  auto lines = findings_per_client(figures.clients);
  // The grand totals are summed from the per-client lines rather than read separately.
  FindingCount all;
  for (const auto& l : lines) {
    all.errors += l.errors;
    all.dangers += l.dangers;
    all.warnings += l.warnings;
    all.others += l.others;
  }
  // The "Outras" column appears only when some finding has another severity. The summary table and
  // the per-client table make the same choice, so their column counts match.
  bool others = all.others > 0;
  out += "<section id=\"pendencias\"><h2>Pendências da conferência</h2>\n";
  if (others)
    open_table(out, "Pendências de todas as declarações",
               {{"Clientes com pendências", true}, {"ERRO", true}, {"PERIGO", true}, {"ATENCAO", true},
                {"Outras", true}, {"Total", true}});
  else
    open_table(out, "Pendências de todas as declarações",
               {{"Clientes com pendências", true}, {"ERRO", true}, {"PERIGO", true}, {"ATENCAO", true},
                {"Total", true}});
  out += "<tr>";
  // The number of clients with at least one finding line.
  count_cell(out, static_cast<long>(lines.size()), "pendencias-clientes");
  count_cell(out, all.errors, "pendencias-erro");
  count_cell(out, all.dangers, "pendencias-perigo");
  count_cell(out, all.warnings, "pendencias-atencao");
  if (others) count_cell(out, all.others, "pendencias-outras");
  count_cell(out, all.total(), "pendencias-total");
  out += "</tr>\n</tbody></table>\n";
  // With no findings the section closes here and no per-client table is written.
  if (lines.empty()) {
    note(out, "Nenhuma pendência nas declarações lidas.");
    out += "</section>\n";
    return;
  }
  auto listed = std::min(lines.size(), kFindingClientsListed);
  if (others)
    open_client_table(out, layout, "Pendências por cliente, os que têm mais primeiro",
                      {{"ERRO", true}, {"PERIGO", true}, {"ATENCAO", true}, {"Outras", true}, {"Total", true}});
  else
    open_client_table(out, layout, "Pendências por cliente, os que têm mais primeiro",
                      {{"ERRO", true}, {"PERIGO", true}, {"ATENCAO", true}, {"Total", true}});
  // The colspan for the findings row: the client columns, then ERRO, PERIGO, ATENCAO and Total,
  // plus Outras when shown. Several folders and no Outras gives 3 + 4 = 7.
  int columns = client_columns(layout) + (others ? 5 : 4);
  for (std::size_t i = 0; i < listed; ++i) {
    const auto& line = lines[i];
    const auto& c = layout.client(line.client);
    // Only the first `kPrintedRows` clients print.
    open_row(out, i, kPrintedRows);
    layout.client_cells(out, c);
    count_cell(out, line.errors);
    count_cell(out, line.dangers);
    count_cell(out, line.warnings);
    if (others) count_cell(out, line.others);
    count_cell(out, line.total(), layout.finding_figure(c));
    // The findings row is always "extra", so the finding texts never print, as the header note
    // says.
    out += "</tr>\n<tr class=\"achados extra\"><td colspan=\"" + std::to_string(columns) + "\"><ul>";
    auto shown = std::min(c.findings.size(), kFindingsListedPerClient);
    for (std::size_t k = 0; k < shown; ++k) {
      const auto& f = c.findings[k];
      out += "<li><span class=\"grav\">";
      // A finding without a severity shows a dash.
      out += f.severity.empty() ? "—" : html_text(f.severity);
      out += "</span> ";
      out += html_text(f.text);
      out += "</li>";
    }
    // 27 findings shows 20 of them and then "e mais 7".
    if (shown < c.findings.size())
      out += "<li class=\"nota\">e mais " + count_text(static_cast<long>(c.findings.size() - shown)) + "</li>";
    out += "</ul></td></tr>\n";
  }
  out += "</tbody></table>\n";
  // The note sums the findings of the clients left out of the list.
  if (listed < lines.size()) {
    long rest = 0;
    for (std::size_t i = listed; i < lines.size(); ++i) rest += lines[i].total();
    note(out, "Mais " + count_text(static_cast<long>(lines.size() - listed)) + " clientes com " + count_text(rest) +
                  " pendências não listados aqui.");
  }
  out += "</section>\n";
}

void operators_table(std::string& out, const SeasonFigures& figures) {
  auto times = time_per_operator(figures);
  if (times.operators.empty()) {
    note(out, "Nenhum registro de uso nas pastas lidas.");
    return;
  }
  open_table(out, "Tempo por operador (registro de uso) e honorários rateados pelo tempo",
             {{"Operador"}, {"Declarações", true}, {"Tempo (h:min)", true}, {"Honorários (R$)", true},
              {"R$ por hora", true}});
  long seconds = 0;
  core::Money fees;
  // The loop runs over every operator so the footer totals include the unlisted ones; rows are
  // written only for the first `listed`.
  auto listed = std::min(times.operators.size(), kOperatorsListed);
  for (std::size_t i = 0; i < times.operators.size(); ++i) {
    const auto& op = times.operators[i];
    seconds += op.seconds;
    fees += op.fee_share;
    if (i >= listed) continue;
    open_row(out, i, kPrintedRows);
    cell(out, op.name.empty() ? "(sem nome)" : html_text(op.name));
    count_cell(out, op.clients);
    time_cell(out, op.seconds);
    amount_cell(out, op.fee_share);
    fee_per_hour_cell(out, op.fee_share, op.seconds);
    out += "</tr>\n";
  }
  // The colspan covers the operator and declarations columns; the footer has no count of
  // declarations.
  out += "</tbody><tfoot><tr><td colspan=\"2\">Total</td>";
  time_cell(out, seconds);
  amount_cell(out, fees);
  fee_per_hour_cell(out, fees, seconds);
  out += "</tr></tfoot></table>\n";
  cut_note(out, listed, times.operators.size(), "operadores");
  // Time logged on declarations not found in the folders read has no fee to share and is reported
  // apart.
  if (times.unmatched_seconds > 0)
    note(out, hours_text(times.unmatched_seconds) +
                  " registradas em declarações que não estão nas pastas lidas (sem honorários a ratear).");
}

void clients_time_table(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  auto lines = time_per_client(figures.clients);
  if (lines.empty()) {
    note(out, "Nenhuma declaração tem tempo de trabalho ou honorários registrados.");
    return;
  }
  // Up to 300 clients get rows; the rest are folded into one "Outros" row.
  auto listed = std::min(lines.size(), kTimeClientsListed);
  open_client_table(out, layout, "Tempo por cliente (tempo guardado na declaração) e honorários",
                    {{"Tempo (h:min)", true}, {"Honorários (R$)", true}, {"R$ por hora", true}});
  long seconds = 0;
  core::Money fees;
  long rest_seconds = 0;
  core::Money rest_fees;
  // Totals take every line; lines past `listed` go only into the "Outros" sums.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    seconds += line.seconds;
    fees += line.fee;
    if (i >= listed) {
      rest_seconds += line.seconds;
      rest_fees += line.fee;
      continue;
    }
    open_row(out, i, kPrintedRows);
    layout.client_cells(out, layout.client(line.client));
    time_cell(out, line.seconds);
    amount_cell(out, line.fee);
    fee_per_hour_cell(out, line.fee, line.seconds);
    out += "</tr>\n";
  }
  // The "Outros" row uses a plain `tr`, so unlike the rows past `kPrintedRows` it also prints.
  if (listed < lines.size()) {
    out += "<tr><td colspan=\"" + std::to_string(client_columns(layout)) + "\">Outros " +
           count_text(static_cast<long>(lines.size() - listed)) + " clientes</td>";
    time_cell(out, rest_seconds);
    amount_cell(out, rest_fees);
    fee_per_hour_cell(out, rest_fees, rest_seconds);
    out += "</tr>\n";
  }
  // The colspan must match the client columns of this table's headings.
  out += "</tbody><tfoot><tr><td colspan=\"" + std::to_string(client_columns(layout)) + "\">Total</td>";
  time_cell(out, seconds, "tempo-total");
  amount_cell(out, fees, "honorarios-total");
  fee_per_hour_cell(out, fees, seconds);
  out += "</tr></tfoot></table>\n";
}

void time_section(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  out += "<section id=\"tempo\"><h2>Tempo e honorários por cliente e por operador</h2>\n";
  operators_table(out, figures);
  clients_time_table(out, figures, layout);
  out += "</section>\n";
}

void work_per_day_section(std::string& out, const SeasonFigures& figures) {
  auto work = work_per_day(figures.usage);
  out += "<section id=\"trabalho\"><h2>Trabalho por dia</h2>\n";
  Chart chart;
  chart.title = "Horas de trabalho por dia";
  chart.x_axis = "Dia";
  chart.y_axis = "Horas (h:min)";
  long seconds = 0;
  long worked_days = 0;
  for (const auto& d : work.days) {
    auto label = date_text(d.day).substr(0, 5);  // dd/mm
    // The chart works in minutes and ticks every 60, on the hour; `value_text` turns minutes back
    // into h:min, so 5400 seconds becomes 90 and then "1:30".
    chart.points.push_back({label, d.seconds / 60});
    seconds += d.seconds;
    // Only days with some time count as worked days; `work.days` may include days with none.
    if (d.seconds > 0) ++worked_days;
  }
  chart.tick_unit = 60;
  chart.value_text = [](long minutes) { return hours_text(minutes * 60); };
  chart.empty_note = "Nenhum trabalho registrado no período.";
  // Up to 62 days are drawn as bars; anything longer is drawn as a line.
  out += work.days.size() <= kMostDayBars ? svg_bar_chart(chart) : svg_line_chart(chart);
  // The period runs from the first to the last entry of `work.days`.
  if (!work.days.empty())
    note(out, hours_text(seconds) + " de trabalho em " + count_text(worked_days) + " dias, de " +
                  date_text(work.days.front().day) + " a " + date_text(work.days.back().day) + ".");
  // Undated time cannot be placed on a day and is only mentioned here.
  if (work.undated_seconds > 0)
    note(out, hours_text(work.undated_seconds) + " registradas sem data ficaram fora do gráfico.");
  out += "</section>\n";
}

void changes_table(std::string& out, const Layout& layout, const std::vector<const ChangeToLook*>& changes,
                   ChangeKind kind) {
  auto listed = std::min(changes.size(), kChangesListedPerKind);
  // Each kind has its own caption and amount columns; the row writer below follows the same kind
  // tests.
  switch (kind) {
    case ChangeKind::AssetOpeningDiffers:
      open_client_table(out, layout, "Bens cujo valor em 31/12/2014 difere da declaração anterior",
                        {{"Bem"}, {"Declaração anterior (R$)", true}, {"Esta declaração (R$)", true},
                         {"Diferença (R$)", true}});
      break;
    case ChangeKind::SourceVanished:
      open_client_table(out, layout, "Fontes pagadoras da declaração anterior sem rendimentos nesta",
                        {{"Fonte pagadora"}, {"Declaração anterior (R$)", true}, {"Esta declaração (R$)", true}});
      break;
    case ChangeKind::DependantChanged:
      open_client_table(out, layout, "Dependentes que saíram ou entraram", {{"Dependente"}});
      break;
  }
  for (std::size_t i = 0; i < listed; ++i) {
    const auto& change = *changes[i];
    // Five rows of each kind print.
    open_row(out, i, kPrintedChangeRows);
    // Writes the client cells itself because a change carries its own CPF, name and folder rather
    // than a client index; the columns are the same as `client_cells`.
    cpf_cell(out, change.cpf);
    cell(out, html_text(change.name));
    if (layout.several_folders()) layout.folder_cell(out, change.folder);
    cell(out, html_text(change.detail));
    // Dependant changes have no amounts.
    if (kind != ChangeKind::DependantChanged) {
      amount_cell(out, change.last_year);
      amount_cell(out, change.this_year);
    }
    // This year minus last year: 100,000.00 then 120,000.00 gives 20,000.00, and a fall is
    // negative.
    if (kind == ChangeKind::AssetOpeningDiffers) amount_cell(out, change.this_year - change.last_year);
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  cut_note(out, listed, changes.size(), "linhas");
}

void changes_section(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  struct Kind {
    ChangeKind kind;
    std::string_view name;    // UTF-8
    std::string_view figure;
  };
  static constexpr Kind kKinds[] = {
      {ChangeKind::AssetOpeningDiffers, "Bens com valor anterior diferente", "verificar-bens"},
      {ChangeKind::SourceVanished, "Fontes pagadoras que sumiram", "verificar-fontes"},
      {ChangeKind::DependantChanged, "Dependentes que mudaram", "verificar-dependentes"},
  };
  out += "<section id=\"verificar\"><h2>Clientes para verificar</h2>\n";
  // Holds one list per kind, pointing into `figures.changes`, so the lists are valid only while
  // the figures live.
  std::vector<const ChangeToLook*> of_kind[std::size(kKinds)];
  for (const auto& change : figures.changes)
    for (std::size_t k = 0; k < std::size(kKinds); ++k)
      if (change.kind == kKinds[k].kind) of_kind[k].push_back(&change);
  // The summary always has all three rows, even at zero, so every "verificar-*" figure is always
  // on the page.
  open_table(out, "Mudanças desde a declaração anterior", {{"Mudança"}, {"Linhas", true}});
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    out += "<tr>";
    cell(out, kKinds[k].name);
    count_cell(out, static_cast<long>(of_kind[k].size()), kKinds[k].figure);
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  if (figures.changes.empty())
    note(out, "Nada a verificar: nenhuma mudança encontrada, ou nenhuma declaração do ano anterior foi convertida.");
  // Only kinds that have changes get a detail table.
  for (std::size_t k = 0; k < std::size(kKinds); ++k)
    if (!of_kind[k].empty()) changes_table(out, layout, of_kind[k], kKinds[k].kind);
  out += "</section>\n";
}

void problems_section(std::string& out, const SeasonFigures& figures, const Layout& layout) {
  std::vector<const ClientFigures*> unread;
  for (const auto& c : figures.clients)
    if (!c.computed) unread.push_back(&c);
  // Folder problems plus unread declarations: 2 folder problems and 3 unread declarations gives 5.
  auto all = figures.problems.size() + unread.size();
  out += "<section id=\"problemas\"><h2>Problemas de leitura</h2>\n";
  note(out, "Pastas e declarações que não puderam ser lidas ou calculadas: <span data-figure=\"problemas-quantidade\" "
            "data-value=\"" + std::to_string(all) + "\">" + count_text(static_cast<long>(all)) + "</span>.");
  if (all == 0) {
    out += "</section>\n";
    return;
  }
  auto listed = std::min(all, kProblemsListed);
  open_table(out, "Pastas e declarações não lidas", {{"Pasta"}, {"CPF"}, {"Nome"}, {"Problema"}});
  // One list is shown: folder problems first, then unread declarations, with the index shifted
  // past the folder problems.
  for (std::size_t i = 0; i < listed; ++i) {
    open_row(out, i, kPrintedChangeRows);
    if (i < figures.problems.size()) {
      const auto& p = figures.problems[i];
      cell(out, html_utf8(p.folder));
      // Folder problems have no CPF or name, so those cells stay empty to keep the columns.
      cell(out, "");
      cell(out, "");
      cell(out, html_utf8(p.text));
    } else {
      const auto& c = *unread[i - figures.problems.size()];
      auto number = layout.folder_number(c.folder);
      // The folder's number is prefixed when the folder is among the counted ones.
      cell(out, number > 0 ? std::to_string(number) + ". " + html_utf8(c.folder) : html_utf8(c.folder));
      cpf_cell(out, c.cpf);
      cell(out, html_text(c.name));
      cell(out, html_utf8(c.problem));
    }
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  cut_note(out, listed, all, "problemas");
  out += "</section>\n";
}

}  // namespace

std::string season_page_html(const SeasonFigures& figures) {
  // Counted once and shared by the layout and the folder section, so the folder numbers agree
  // across the page.
  auto folders = count_by_folder(figures);
  Layout layout(figures, folders);
  std::string out;
  // Reserves room up front to cut down on reallocations; the string still grows if the page is
  // larger.
  out.reserve(256 * 1024);
  out += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>Painel da temporada IRPF 2016";
  // The date is added to the title only when one is known.
  if (!figures.today.is_empty()) out += " – " + date_text(figures.today);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  // The sections are written in the order they appear on the page.
  header(out, figures);
  by_status_section(out, figures);
  by_folder_section(out, folders);
  balance_section(out, figures, layout);
  findings_section(out, figures, layout);
  time_section(out, figures, layout);
  work_per_day_section(out, figures);
  changes_section(out, figures, layout);
  problems_section(out, figures, layout);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vormel::dashboard
