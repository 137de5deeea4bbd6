#include "shell/darf_command.h"

#include <map>
#include <optional>
#include <ostream>

#include "bookkeeping/darf.h"
#include "bookkeeping/due_dates.h"
#include "bookkeeping/selic_table.h"
#include "core/cp850.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

namespace {

using bookkeeping::Date;
using bookkeeping::Money;

bool digits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Exactly "dd/mm/aaaa", a date of the calendar.
std::optional<Date> strict_date(const std::string& s) {
  if (s.size() != 10 || s[2] != '/' || s[5] != '/' || !digits(s, 0, 2) || !digits(s, 3, 2) || !digits(s, 6, 4))
    return std::nullopt;
  return Date::from_ymd(std::stoi(s.substr(6, 4)), std::stoi(s.substr(3, 2)), std::stoi(s.substr(0, 2)));
}

// Digits with a point and at most two decimals, above zero.
std::optional<Money> strict_amount(const std::string& s) {
  const size_t point = s.find('.');
  const size_t whole = point == std::string::npos ? s.size() : point;
  if (whole == 0 || whole > 12 || !digits(s, 0, whole)) return std::nullopt;
  if (point != std::string::npos) {
    const size_t decimals = s.size() - point - 1;
    if (decimals < 1 || decimals > 2 || !digits(s, point + 1, decimals)) return std::nullopt;
  }
  const auto value = Money::parse(s);
  if (!value || value->is_zero()) return std::nullopt;
  return value;
}

std::string amount(Money m) { return m.to_decimal().to_string(2); }

}  // namespace

const CommandSpec kDarfLine{
    .name = "darf",
    .options = {{.name = "--codigo", .takes = Takes::One, .value_name = "CODIGO", .required = true},
     {.name = "--apuracao", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--vencimento", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--pagamento", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--valor", .takes = Takes::One, .value_name = "N.NN", .required = true},
     {.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"}},
    .program_folder_option = "--pasta",
};

int darf_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  auto refuse = [&](const std::string& why) {
    err << "vormel darf: " << why << "\n";
    return 2;
  };
  std::map<std::string, std::string> given;
  for (const char* option : {"--codigo", "--apuracao", "--vencimento", "--pagamento", "--valor"})
    given[option] = line.value(option);

  const std::string& code = given["--codigo"];
  if (code.size() != 4 || !digits(code, 0, 4)) return refuse("código de receita inválido: " + code + " (4 algarismos)");
  std::map<std::string, Date> dates;
  for (const char* option : {"--apuracao", "--vencimento", "--pagamento"}) {
    const auto d = strict_date(given[option]);
    if (!d) return refuse(std::string("data inválida em ") + option + ": " + given[option] + " (use dd/mm/aaaa)");
    dates[option] = *d;
  }
  const auto principal = strict_amount(given["--valor"]);
  if (!principal) return refuse("valor inválido: " + given["--valor"] + " (use N.NN, maior que zero)");
  if (dates["--apuracao"] > dates["--vencimento"])
    return refuse("o período de apuração " + given["--apuracao"] + " é posterior ao vencimento " +
                  given["--vencimento"]);

  bookkeeping::DarfRequest request;
  request.kind = bookkeeping::kind_of_code(code);
  request.IMPO_REAL = *principal;
  // A due date on a weekend or holiday is the working day before it.
  request.DF_VCTO = bookkeeping::working_day_on_or_before(dates["--vencimento"]);
  request.DF_PGTO = dates["--pagamento"];

  const std::string folder = with_slash(run.program_folder);
  BatchReporter reporter(err, "darf");
  storage::Database db(reporter, {folder, folder, "00"});
  db.read_only = true;  // the rates are only read
  std::optional<bookkeeping::SelicRates> rates;
  try {
    rates = bookkeeping::read_selic(db);
  } catch (const storage::StorageError& e) {
    err << "vormel darf: " << e.what() << "\n";
    return 1;
  }
  if (!rates) {
    err << "vormel darf: não foi possível ler a tabela da Selic (UFIRM) de " << folder << "\n";
    return 1;
  }

  const bookkeeping::DarfResult result = bookkeeping::darf_figures(request, *rates);
  if (!result.ok()) return refuse(core::cp850::to_utf8(result.refusal));
  const bookkeeping::DarfFigures& f = result.figures;
  out << "PRINCIPAL=" << amount(f.IMPO_REAL) << " MULTA=" << amount(f.VAL_MULTA) << " JUROS=" << amount(f.VAL_JURO)
      << " TOTAL=" << amount(f.VAL_TOTAL) << " VENCIMENTO=" << core::DTOC(f.DF_VCTO) << "\n";
  if (bookkeeping::below_minimum(f)) out << bookkeeping::kBelowMinimumNotice << "\n";
  return 0;
}

}  // namespace vormel::shell
