/*
 * Prints the activity report client by client. The constructor fixes the chosen user (trimmed,
 * upper-cased) and the divider. client() keeps only that user's sessions and reprints the heading
 * when needed. It breaks the page past row 55 and prints one line per session. It adds up the
 * seconds of the sessions whose start and end both read as times, and prints that as the client's
 * total.
 */
#include "print/activity_report.h"

#include <cctype>

#include "core/picture.h"
#include "core/text.h"
#include "declaration/balance_screen_parts.h"
#include "print/batch_dividers.h"

namespace vormel::print {

namespace {

constexpr int kLastRow = 55;  // past it the report goes on on a new sheet

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The text is trimmed first, so "08:05:30 " gives 8*3600 + 5*60 + 30 = 29130. "8:05:30" (seven
// characters) and "24:00:00" (hour past 23) give nothing.
std::optional<long> seconds_of(const std::string& t) {
  const std::string s = core::trim(t);
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  const long h = std::stol(s.substr(0, 2)), m = std::stol(s.substr(3, 2)), sec = std::stol(s.substr(6, 2));
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  return h * 3600 + m * 60 + sec;
}

ActivityReport::ActivityReport(PageWriter& out, bool nao_dos, std::string user)
    : out_(out), LIN_DIV1(batch_dividers(nao_dos).LIN_DIV1), user_(upper(core::trim(user))) {}

// An empty user chooses every session. Otherwise both sides are trimmed and upper-cased, so "ana "
// matches "ANA".
bool ActivityReport::chosen(const UsageSession& s) const {
  return user_.empty() || upper(core::trim(s.NOMEAG)) == user_;
}

// Besides printing, it records the folder and clears first_. The next client of the same folder on
// the same page then goes without a heading.
void ActivityReport::CABEC_RELAT(const std::string& folder) {
  folder_ = folder;
  first_ = false;
  out_.normal();
  out_.line({{1, "Relatorio do acesso as declaracoes " +
                     (user_.empty() ? std::string("feita por todos usuarios") : "feita por " + user_)}});
  out_.line({{1, "Na pasta " + folder}});
  out_.line(LIN_DIV1);
}

void ActivityReport::client(const std::string& folder, const std::string& cpf, const std::string& name,
                            const std::vector<UsageSession>& sessions) {
  std::vector<const UsageSession*> rows;
  for (const UsageSession& s : sessions)
    if (chosen(s)) rows.push_back(&s);
  if (rows.empty()) return;
  auto client_line = [&] {
    out_.line({{1, core::TRANSFORM(cpf, "@R 999.999.999-99")}, {17, core::trim(name)}});
  };
  if (out_.QLIN() > kLastRow) out_.end_page();
  // A heading is printed at the top of a page, for the very first client, and whenever the folder
  // changes from the last one headed.
  if (out_.QLIN() == 0 || first_ || folder != folder_) CABEC_RELAT(folder);
  client_line();
  long total = 0;
  bool timed = false;
  for (const UsageSession* s : rows) {
    // A break in the middle of a client repeats the heading and the client's line, so every page
    // names whose sessions it lists.
    if (out_.QLIN() > kLastRow) {
      out_.end_page();
      CABEC_RELAT(folder);
      client_line();
    }
    const std::optional<long> start = seconds_of(s->INIUSO), end = seconds_of(s->FIMUSO);
    // A session without an end has no time of its own: what it lasted is not known.
    std::optional<long> spent;
    // The logged time wins when it reads as a time. Otherwise the time is computed from the start
    // and end.
    if (start && end) spent = seconds_of(s->TEMUSO).value_or(core::TEMPO_PAS(s->INIUSO, s->FIMUSO));
    out_.line({{1, s->NOMEAG},
               {23, s->DATAUSO.is_empty() ? std::string() : core::DTOC(s->DATAUSO)},
               {35, start ? core::trim(s->INIUSO) : std::string()},
               {45, end ? core::trim(s->FIMUSO) : std::string()},
               {55, spent ? core::SEG_HORA(*spent) : std::string("em aberto")}});
    if (spent) {
      total += *spent;
      timed = true;
    }
  }
  // No total line when no session had a time or all of them came to zero seconds.
  if (timed && total > 0) {
    out_.line({{0, " Tempo Total "}, {55, declaration::time_spent(total)}});
    out_.blank();
  }
}

}  // namespace vormel::print
