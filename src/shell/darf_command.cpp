/*
 * This file computes a DARF's fine, interest and total from command-line options and can print the
 * slip to a text file, a PDF or both. Every option is checked strictly first, and any refusal
 * exits with 2 before a file is opened. The Selic rates are then read read-only from the program
 * folder; a read failure exits with 1. The slip bytes are made once and fed to each output asked
 * for. One result line goes to out, followed by extra lines for the minimum notice and the output
 * paths.
 */
#include "shell/darf_command.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "bookkeeping/darf.h"
#include "bookkeeping/due_dates.h"
#include "bookkeeping/selic_table.h"
#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/text.h"
#include "print/darf_slip.h"
#include "print/pdf_printout.h"
#include "print/print_output.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

namespace {

using bookkeeping::Date;
using bookkeeping::Money;

// The check fails when the range runs past the end of s. A count of 0 passes, so an empty range
// counts as digits.
bool digits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Exactly "dd/mm/aaaa", a date of the calendar.
std::optional<Date> strict_date(const std::string& s) {
  // Only the shape is checked here. Example: "5/3/2024" is refused for its length. Whether the day
  // exists is left to Date::from_ymd.
  if (s.size() != 10 || s[2] != '/' || s[5] != '/' || !digits(s, 0, 2) || !digits(s, 3, 2) || !digits(s, 6, 4))
    return std::nullopt;
  return Date::from_ymd(std::stoi(s.substr(6, 4)), std::stoi(s.substr(3, 2)), std::stoi(s.substr(0, 2)));
}

// Digits with a point and at most two decimals, above zero.
std::optional<Money> strict_amount(const std::string& s) {
  const size_t point = s.find('.');
  const size_t whole = point == std::string::npos ? s.size() : point;
  // The whole part must have 1 to 12 digits, so a sign or a leading point is refused. Example:
  // ".5" is refused.
  if (whole == 0 || whole > 12 || !digits(s, 0, whole)) return std::nullopt;
  if (point != std::string::npos) {
    const size_t decimals = s.size() - point - 1;
    // Example: "10.5" and "10.50" pass, while "10." and "10.505" are refused.
    if (decimals < 1 || decimals > 2 || !digits(s, point + 1, decimals)) return std::nullopt;
  }
  const auto value = Money::parse(s);
  // "0.00" passes the shape checks but is refused here as zero.
  if (!value || value->is_zero()) return std::nullopt;
  return value;
}

std::string amount(Money m) { return m.to_decimal().to_string(2); }

// A whole number from `low` to `high`, nothing else.
std::optional<int> strict_number(const std::string& s, int low, int high) {
  // At most two digits are allowed, so stoi cannot overflow. Example: "05" gives 5.
  if (s.empty() || s.size() > 2 || !digits(s, 0, s.size())) return std::nullopt;
  const int n = std::stoi(s);
  if (n < low || n > high) return std::nullopt;
  return n;
}

// A text for the slip: printable characters only (a line feed or a form feed would move the
// printer's paper).
bool printable(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// What the slip shows besides the figures, from the command line; the refusal in `why`.
std::optional<print::DarfSlip> slip_texts(const ParsedLine& line, std::string& why) {
  print::DarfSlip slip;
  // The CPF is optional. When given, it must pass the check-digit test.
  if (line.has("--cpf")) {
    slip.CPF = line.value("--cpf");
    if (!core::is_valid_cpf(slip.CPF)) {
      why = "CPF inválido: " + line.value("--cpf");
      return std::nullopt;
    }
  }
  slip.NOMECONTR = core::cp850::from_utf8(line.value("--nome"));
  if (!printable(slip.NOMECONTR)) {
    why = "o nome tem caracteres de controle";
    return std::nullopt;
  }
  const std::string phone = line.value("--telefone");
  // An empty phone passes, since a zero-length range counts as digits. It is then padded to 9 by
  // pad_left.
  if (phone.size() > 9 || !digits(phone, 0, phone.size())) {
    why = "telefone inválido: " + phone + " (até 9 algarismos)";
    return std::nullopt;
  }
  slip.TELEFO = core::pad_left(phone, 9);
  const std::vector<std::string>& lines = line.values("--linha");
  if (lines.size() > slip.DF_OUTR.size()) {
    why = "no máximo 5 linhas de texto (--linha)";
    return std::nullopt;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    slip.DF_OUTR[n] = core::cp850::from_utf8(lines[n]);
    // The length is counted after conversion to CP850, in bytes of that encoding.
    if (slip.DF_OUTR[n].size() > 35) {
      why = "linha de texto com mais de 35 caracteres: " + lines[n];
      return std::nullopt;
    }
    if (!printable(slip.DF_OUTR[n])) {
      why = "linha de texto com caracteres de controle";
      return std::nullopt;
    }
  }
  return slip;
}

// How the slips are printed: the form (--modelo), copies (--vias), the offset (--deslocamento).
std::optional<print::DarfPrinting> slip_printing(const ParsedLine& line, std::string& why) {
  print::DarfPrinting printing;
  const auto form = strict_number(line.value("--modelo", "1"), 1, 3);
  const auto copies = strict_number(line.value("--vias", "1"), 1, 9);
  const auto offset = strict_number(line.value("--deslocamento", "0"), 0, 99);
  if (!form) why = "modelo inválido: " + line.value("--modelo") + " (1, 2 ou 3)";
  else if (!copies) why = "número de vias inválido: " + line.value("--vias") + " (de 1 a 9)";
  else if (!offset) why = "deslocamento inválido: " + line.value("--deslocamento") + " (de 0 a 99)";
  if (!why.empty()) return std::nullopt;
  printing.form = static_cast<print::DarfForm>(*form);
  printing.NRO_VIAS = *copies;
  printing.NDESLOC = *offset;
  return printing;
}

// The slip as the print channel's bytes, with the normal print of the virtual printer.
std::string printed_slip(const print::DarfSlip& slip, const print::DarfPrinting& printing) {
  print::StringSink bytes;
  print::PrintChannel channel(bytes);
  print::PageWriter out(channel, print::convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  print::DarfPrinter darf(out, printing);
  darf.print(slip);
  darf.finish();
  return bytes.text();
}

// A path as a result line shows it.
std::string shown_path(const std::string& path) { return quoted_text(core::cp850::from_utf8(path)); }

}  // namespace

const CommandSpec kDarfLine{
    .name = "darf",
    .options = {{.name = "--codigo", .takes = Takes::One, .value_name = "CODIGO", .required = true},
     {.name = "--apuracao", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--vencimento", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--pagamento", .takes = Takes::One, .value_name = "dd/mm/aaaa", .required = true},
     {.name = "--valor", .takes = Takes::One, .value_name = "N.NN", .required = true},
     {.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--texto", .takes = Takes::One, .value_name = "ARQUIVO"},
     {.name = "--pdf", .takes = Takes::One, .value_name = "ARQUIVO"},
     {.name = "--cpf", .takes = Takes::One, .value_name = "CPF", .kind = ValueKind::Cpf},
     {.name = "--nome", .takes = Takes::One, .value_name = "NOME"},
     {.name = "--telefone", .takes = Takes::One, .value_name = "TELEFONE"},
     {.name = "--linha", .takes = Takes::One, .value_name = "TEXTO", .repeatable = true},
     {.name = "--modelo", .takes = Takes::One, .value_name = "1|2|3"},
     {.name = "--vias", .takes = Takes::One, .value_name = "N"},
     {.name = "--deslocamento", .takes = Takes::One, .value_name = "N"}},
    .program_folder_option = "--pasta",
};

int darf_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  auto refuse = [&](const std::string& why) {
    err << "vormel darf: " << why << "\n";
    return 2;
  };
  // These five options are required by kDarfLine, so each one has a value here.
  std::map<std::string, std::string> given;
  for (const char* option : {"--codigo", "--apuracao", "--vencimento", "--pagamento", "--valor"})
    given[option] = line.value(option);

  const std::string& code = given["--codigo"];
  // Example: "190" and "19a0" are refused, while "0190" passes.
  if (code.size() != 4 || !digits(code, 0, 4)) return refuse("código de receita inválido: " + code + " (4 algarismos)");
  std::map<std::string, Date> dates;
  for (const char* option : {"--apuracao", "--vencimento", "--pagamento"}) {
    const auto d = strict_date(given[option]);
    if (!d) return refuse(std::string("data inválida em ") + option + ": " + given[option] + " (use dd/mm/aaaa)");
    dates[option] = *d;
  }
  const auto principal = strict_amount(given["--valor"]);
  if (!principal) return refuse("valor inválido: " + given["--valor"] + " (use N.NN, maior que zero)");
  // Apuração and vencimento may be the same day; only an apuração after the due date is refused.
  if (dates["--apuracao"] > dates["--vencimento"])
    return refuse("o período de apuração " + given["--apuracao"] + " é posterior ao vencimento " +
                  given["--vencimento"]);

  std::string why;
  // why is still empty here, because each earlier refusal returned before using it.
  auto slip = slip_texts(line, why);
  if (!slip) return refuse(why);
  const auto printing = slip_printing(line, why);
  if (!printing) return refuse(why);
  const std::string text_file = line.value("--texto"), pdf_file = line.value("--pdf");
  // Giving the same path to both would make one output overwrite the other, so it is refused.
  if (line.has("--texto") && line.has("--pdf") && text_file == pdf_file)
    return refuse("--texto e --pdf precisam de arquivos diferentes: " + text_file);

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
  // A refusal from the computation is converted from CP850 to UTF-8. It exits with 2 like the
  // option checks above.
  if (!result.ok()) return refuse(core::cp850::to_utf8(result.refusal));
  const bookkeeping::DarfFigures& f = result.figures;

  int pages = 0;
  // The slip fields are filled in only when an output file is asked for. Without one, just the
  // figures are printed.
  if (line.has("--texto") || line.has("--pdf")) {
    slip->DF_CODIG = code;
    slip->DF_PERIODO = dates["--apuracao"];
    slip->DF_PGTO = request.DF_PGTO;
    slip->figures = f;
    const std::string bytes = printed_slip(*slip, *printing);
    try {
      if (line.has("--texto")) {
        print::PrintOutput file(print::Destination{print::DestinationKind::File, text_file, text_file});
        file.channel().write_here(bytes);
        file.finish();
      }
      // pages stays 0 unless --pdf is given. It is reported only on the PDF line.
      if (line.has("--pdf")) pages = print::write_pdf_printout(bytes, pdf_file);
    } catch (const print::PrintError& e) {
      err << "vormel darf: " << core::cp850::to_utf8(e.what()) << "\n";
      return 1;
    }
  }

  out << "PRINCIPAL=" << amount(f.IMPO_REAL) << " MULTA=" << amount(f.VAL_MULTA) << " JUROS=" << amount(f.VAL_JURO)
      << " TOTAL=" << amount(f.VAL_TOTAL) << " VENCIMENTO=" << core::DTOC(f.DF_VCTO) << "\n";
  // This notice is printed as an extra line after the figures and does not change the exit status
  // of 0.
  if (bookkeeping::below_minimum(f)) out << bookkeeping::kBelowMinimumNotice << "\n";
  if (line.has("--texto")) out << "TEXTO=" << shown_path(text_file) << "\n";
  if (line.has("--pdf")) out << "PDF=" << shown_path(pdf_file) << " PAGINAS=" << pages << "\n";
  return 0;
}

}  // namespace vormel::shell
