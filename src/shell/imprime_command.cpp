#include "shell/imprime_command.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "bookkeeping/selic_table.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "print/country_names.h"
#include "print/darf_batch.h"
#include "print/declaration_batch.h"
#include "print/fees_printout.h"
#include "print/income_receipt.h"
#include "print/letter_file.h"
#include "print/label_settings.h"
#include "print/media_labels.h"
#include "print/office_printouts.h"
#include "print/printout_tables.h"
#include "declaration/balance_screen_parts.h"
#include "declaration/saved_declaration.h"
#include "print/pdf_printout.h"
#include "print/print_output.h"
#include "print/printer_profiles.h"
#include "shell/calcula_command.h"
#include "shell/print_selection.h"
#include "storage/damaged_rows.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

const CommandSpec kImprimeLine{
    .name = "imprime",
    .options = {{.name = "--que", .takes = Takes::One, .value_name = "N", .required = true},
     {.name = "--modelo", .takes = Takes::One, .value_name = "M"},
     {.name = "--paginas", .takes = Takes::One, .value_name = "P"},
     {.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .kind = ValueKind::Cpf},
     {.name = "--todos"},
     {.name = "--texto", .takes = Takes::One, .value_name = "ARQUIVO"},
     {.name = "--pdf", .takes = Takes::One, .value_name = "ARQUIVO"},
     {.name = "--fila", .takes = Takes::One, .value_name = "FILA"},
     {.name = "--vias", .takes = Takes::One, .value_name = "N"},
     {.name = "--responsavel", .takes = Takes::One, .value_name = "NOME"},
     {.name = "--carta", .takes = Takes::One, .value_name = "NOME"},
     {.name = "--deslocamento", .takes = Takes::One, .value_name = "N"},
     {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"}},
};

using namespace core::literals;

namespace {

constexpr int kClients = 9;

// A selection number of the menu within its range; nullopt when it is no such number.
std::optional<int> selection_number(const std::string& text, int most) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int n = std::stoi(text);
  if (n < 1 || n > most) return std::nullopt;
  return n;
}

// Where the batch's bytes go: a file or a queue through the print output, or memory for a PDF.
struct Output {
  std::unique_ptr<print::PrintOutput> output;  // --texto, --fila
  std::unique_ptr<print::StringSink> memory;   // --pdf
  std::unique_ptr<print::PrintChannel> channel;
  std::string pdf;

  print::PrintChannel& on() { return output ? output->channel() : *channel; }
  void finish() {
    if (output) output->finish();
    else print::write_pdf_printout(memory->text(), pdf);
  }
};

struct ClientLine {
  std::string cpf;
  int sheets = 0;
  std::string refusal;  // CP850; empty when printed
  std::string note;     // CP850: why a client printed had nothing to print
};

std::string result_line(const ClientLine& c) {
  return "CPF=" + c.cpf + " PAGINAS=" + std::to_string(c.sheets) +
         " SITUACAO=" + (c.refusal.empty() ? "impresso" : "recusado") +
         " MOTIVO=" + quoted_text(c.refusal.empty() ? c.note : c.refusal);
}

// Whether the program folder has the office's settings (DEFINE); a folder only read is
// never given the table, and without it the defaults hold.
bool has_office_settings(storage::Database& db) {
  constexpr int kDefine = 43;
  const auto [folder, base] = storage::split_path(db.table_path(kDefine));
  return storage::file_exists(folder, base + ".DBF");
}

// The quota due dates of the office's settings; a date they lack is the one the settings
// are created with.
bookkeeping::QuotaDueDates office_due_dates(storage::Database& db) {
  constexpr int kDefine = 43;
  bookkeeping::QuotaDueDates due = bookkeeping::default_quota_due_dates();
  if (!has_office_settings(db) || !db.ABERTURA(kDefine)) return due;
  storage::WorkArea& settings = db.area(kDefine);
  settings.go_top();
  if (!settings.eof()) {
    const bookkeeping::QuotaDueDates typed = bookkeeping::quota_due_dates(declaration::record_of(settings));
    for (std::size_t n = 0; n < due.size(); ++n)
      if (!typed[n].is_empty()) due[n] = typed[n];
  }
  db.close_area(kDefine);
  return due;
}

// The office's fee rates, or the default ones.
declaration::FeeRates office_fee_rates(storage::Database& db) {
  return has_office_settings(db) ? declaration::fee_rates(db) : declaration::FeeRates{};
}

// A client who got no DARF: automatic debit is a refusal (he owes tax, and the bank takes
// it: a slip would have him pay twice); nothing to pay is not (the run did all it had to).
void tell_no_darf(const print::ClientDarfs& printed, const print::QuotaRange& range, ClientLine& line) {
  switch (printed.why) {
    case print::NoDarf::None: break;
    case print::NoDarf::AutomaticDebit:
      line.refusal = std::string("Quotas em débito automático: o DARF não é impresso"_cp);
      break;
    case print::NoDarf::NoTaxToPay: line.note = "Sem imposto a pagar"; break;
    case print::NoDarf::NoQuotaInRange:
      line.note = "Nenhuma quota a pagar de " + std::to_string(range.QUE_QUOTA) + " a " + std::to_string(range.ULT_QUOTA);
      break;
  }
}

}  // namespace

int imprime_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  auto wrong = [&](const std::string& why) {
    err << "vormel imprime: " << why << "\n" << usage_line(kImprimeLine) << "\n";
    return 2;
  };
  const auto what = selection_number(line.value("--que"), 15);
  if (!what) return wrong("--que deve ser um número de 1 a 15: " + line.value("--que"));
  // The media labels have four layouts; the other documents at most three sheets.
  const int most_sheet = *what == 14 ? 4 : 3;
  const auto sheet = selection_number(line.value("--modelo", "1"), most_sheet);
  if (!sheet) return wrong("--modelo deve ser um número de 1 a " + std::to_string(most_sheet) + ": " + line.value("--modelo"));
  const auto pages = selection_number(line.value("--paginas", "1"), 11);
  if (!pages) return wrong("--paginas deve ser um número de 1 a 11: " + line.value("--paginas"));
  const auto copies = selection_number(line.value("--vias", "1"), 9);
  if (!copies) return wrong("--vias deve ser um número de 1 a 9: " + line.value("--vias"));
  int offset = 0;
  if (line.has("--deslocamento")) {
    if (*what != 5 || *sheet != 3) return wrong("--deslocamento só vale para os DARFs pré-impressos (--que 5 --modelo 3)");
    const std::string given = line.value("--deslocamento");
    if (given.empty() || given.size() > 2 || given.find_first_not_of("0123456789") != std::string::npos)
      return wrong("--deslocamento deve ser um número de 0 a 99: " + given);
    offset = std::stoi(given);
  }
  if (*what == 5 && *pages != 1) return wrong("--paginas não vale para os DARFs (--que 5)");
  const int destinations = int(line.has("--texto")) + int(line.has("--pdf")) + int(line.has("--fila"));
  if (destinations != 1) return wrong("diga um destino: --texto ARQUIVO, --pdf ARQUIVO ou --fila FILA");
  if (line.has("--cpf") == line.has("--todos")) return wrong("diga --cpf CPF ... ou --todos");

  // The documents that print today: those of a client's declaration, the DARFs and the
  // fees list; the letters, registers, receipts, labels and capital gains come later.
  if (!print::is_client_document(*what) && *what != 5 && !(*what >= 11 && *what <= 14)) {
    err << "vormel imprime: a impressão " << *what << " ("
        << core::cp850::to_utf8(core::trim(ALISTIMP(*what))) << ") ainda não existe nesta versão; nada foi impresso\n";
    return 1;
  }
  if (*what == 8 && !line.has("--carta")) return wrong("--que 8 precisa de --carta NOME");
  if (line.has("--carta") && *what != 8) return wrong("--carta só vale para a carta personalizada (--que 8)");
  if (*what == 8 && !print::letter_file_name(line.value("--carta")))
    return wrong("nome de carta inválido: " + line.value("--carta") + " (um nome simples da pasta do programa)");
  if (*what == 3 && *pages > 3) return wrong("--paginas do anexo rural (--que 3) é 1, 2 ou 3: " + line.value("--paginas"));

  BatchReporter reporter(err, "imprime");
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  db.read_only = true;  // printing reads the folder and changes nothing in it
  if (!work_folder_ready(db, line.value("--pasta"), "imprime", err)) return 1;
  const core::Decimal dollar = office_dollar_rate(db);
  if (!open_saved_tables(db)) {
    err << "vormel imprime: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  std::optional<bookkeeping::SelicRates> rates;
  bookkeeping::QuotaDueDates due;
  if (*what == 5) {
    try {
      rates = bookkeeping::read_selic(db);
    } catch (const storage::StorageError& e) {
      err << "vormel imprime: " << e.what() << "\n";
      return 1;
    }
    if (!rates) {
      err << "vormel imprime: não foi possível ler a tabela da Selic (UFIRM) de " << with_slash(run.program_folder) << "\n";
      return 1;
    }
    due = office_due_dates(db);
  }
  std::vector<std::string> cpfs = line.has("--todos") ? storage::registered_cpfs(db) : line.values("--cpf");

  Output to;
  try {
    if (line.has("--pdf")) {
      to.memory = std::make_unique<print::StringSink>();
      to.channel = std::make_unique<print::PrintChannel>(*to.memory);
      to.pdf = line.value("--pdf");
    } else if (line.has("--texto")) {
      const std::string file = line.value("--texto");
      to.output = std::make_unique<print::PrintOutput>(print::Destination{print::DestinationKind::File, file, file});
    } else {
      const std::string queue = line.value("--fila");
      to.output = std::make_unique<print::PrintOutput>(print::Destination{print::DestinationKind::Queue, queue, ""});
    }
  } catch (const print::PrintError& e) {
    err << "vormel imprime: " << core::cp850::to_utf8(e.what()) << "\n";
    return 1;
  }

  // The terminal's profile as a new terminal has it: the virtual printer's strings.
  print::TerminalPrinter printer;
  printer.strings = print::convert_profile(printer.SEQ0, printer.SEQ1, printer.SEQ2, printer.SEQ3);
  print::PageWriter writer(to.on(), printer.strings, *sheet == 1 && printer.strings.laser);
  print::DeclarationChoice choice;
  choice.mode = *what;
  choice.sheet = *sheet;
  choice.pages = *pages;
  choice.nao_dos = true;
  choice.CSOPAG = 'N';  // no questions in batch: the whole page of payments or of assets
  const print::CountryNames countries = print::read_country_names(db);
  std::optional<print::DeclarationBatch> declarations;
  std::optional<print::DarfBatch> darfs;
  print::DarfRun darf_run;
  if (*what == 5) {
    // The run's start values: every quota, paid today; no pause, nobody stands at the printer.
    darf_run.printing.form = static_cast<print::DarfForm>(*sheet);
    darf_run.printing.NRO_VIAS = *copies;
    darf_run.printing.NDESLOC = offset;
    darf_run.printing.sheet_per_form = line.has("--pdf");
    darf_run.range.DF_PGTO = run.clock.today();
    darf_run.due = due;
    darf_run.rates = *rates;
    darfs.emplace(db, writer, darf_run, run.clock.today(), dollar);
  } else if (print::is_client_document(*what)) {
    print::ClientDocument document;
    document.QUEIMP = *what;
    document.rural_pages = *pages;
    document.now = run.clock.now();
    if (*what == 8) {
      const std::optional<std::string> letter = print::read_letter(with_slash(run.program_folder), line.value("--carta"));
      if (!letter) {
        err << "vormel imprime: " << core::cp850::to_utf8(std::string(print::kLetterNotFound)) << " ("
            << line.value("--carta") << ")\n";
        return 1;
      }
      document.letter = *letter;
      document.rates = office_fee_rates(db);
    }
    declarations.emplace(db, writer, choice, *copies, countries, run.clock.today(), dollar, document);
  }

  std::vector<ClientLine> lines;
  bool any_printed = false;
  for (const std::string& cpf : cpfs) {
    ClientLine client;
    client.cpf = cpf;
    try {
      bool found = false;
      if (*what == 11 || *what == 12 || *what == 14) {
        // The fees list, the register and the labels are one list of the clients asked
        // for, printed after the walk.
        found = db.area(kClients).seek(core::pad_right(cpf, 11), storage::Seek::Exact);
      } else if (*what == 13) {
        const int before = writer.sheets();
        found = db.area(kClients).seek(core::pad_right(cpf, 11), storage::Seek::Exact);
        if (found) {
          const std::optional<int> receipts = print::print_income_receipts(
              db, writer, cpf, core::cp850::from_utf8(line.value("--responsavel")), run.clock.today(), true);
          if (!receipts) client.refusal = std::string(print::kNoStatementsFile[0]);
          else if (*receipts == 0) client.note = "Sem comprovantes de rendimentos";
          writer.end_page();
        }
        client.sheets = writer.sheets() - before;
      } else if (darfs) {
        const print::ClientDarfs printed = darfs->print(cpf);
        found = printed.found;
        client.sheets = printed.sheets;
        tell_no_darf(printed, darf_run.range, client);
      } else {
        const print::ClientPrintout printed = declarations->print(cpf);
        found = printed.found;
        client.sheets = printed.sheets;
        client.note = printed.nothing;
      }
      if (!found) client.refusal = core::cp850::from_utf8("CPF não encontrado em " + db.folders.LOCARQ);
      // A client may be found and still have nothing to print (a DARF nobody owes).
      any_printed |= found && client.sheets > 0;
    } catch (const storage::StorageError& e) {
      client.refusal = e.what();
    }
    lines.push_back(client);
  }
  if (darfs) darfs->finish();
  if (*what == 11) {
    std::vector<core::Record> rows;
    storage::WorkArea& clients = db.area(kClients);
    for (ClientLine& c : lines) {
      if (!c.refusal.empty() || !clients.seek(core::pad_right(c.cpf, 11), storage::Seek::Exact)) continue;
      rows.push_back(declaration::record_of(clients));
    }
    const int before = writer.sheets();
    print::FeesPrintout(writer, true).FAZ_PRECO(rows, db.folders.LOCARQ, office_fee_rates(db));
    writer.end_page();
    // Every client of the list counts the list's sheets.
    for (ClientLine& c : lines)
      if (c.refusal.empty()) c.sheets = writer.sheets() - before;
    any_printed = !rows.empty();
  }

  if (*what == 12 || *what == 14) {
    std::vector<core::Record> rows = print::clients_of_run(db, 3, "");
    std::vector<std::string> listed;
    for (const ClientLine& c : lines)
      if (c.refusal.empty()) listed.push_back(core::pad_right(c.cpf, 11));
    print::mark_listed(rows, listed);
    const int before = writer.sheets();
    if (*what == 12) {
      print::RegisterChoice register_choice;
      register_choice.QUECON = 2;  // the clients listed, as marked
      register_choice.QUEMOD = *sheet;  // 1 address labels, 2 the sheet
      const int printed = print::print_register(db, writer, register_choice, print::label_settings(0, 0, 6, 60), true,
                                                run.clock.today(), rows);
      writer.end_page();
      any_printed = printed > 0;
    } else {
      print::print_media_labels(writer, *sheet, 2, print::MediaLabels::media_label_settings(*sheet, true, {}), true,
                                rows);
      if (!print::MediaLabels::ends_without_eject(*sheet)) writer.end_page();
      any_printed = writer.sheets() > before;
    }
    for (ClientLine& c : lines)
      if (c.refusal.empty()) c.sheets = writer.sheets() - before;
  }
  if (*what == 15) {
    // The activity report runs on from client to client: it printed when it has sheets.
    any_printed = writer.sheets() > 0;
    for (ClientLine& c : lines)
      if (c.refusal.empty() && !any_printed) c.note = "Nada para imprimir";
  }
  int status = 0;
  if (any_printed) {
    try {
      to.finish();
    } catch (const print::PrintError& e) {
      // Nothing reached its destination: no client counts as printed.
      for (ClientLine& c : lines)
        if (c.refusal.empty()) c.refusal = e.what(), c.sheets = 0;
    }
  }
  for (const ClientLine& c : lines) {
    out << result_line(c) << "\n";
    if (!c.refusal.empty()) status = 1;
  }
  if (db.damaged_rows() > 0) status = 1;
  if (lines.empty()) {
    err << "vormel imprime: nenhuma declaração para imprimir em " << db.folders.LOCARQ << "\n";
    status = 1;
  }
  return status;
}

}  // namespace vormel::shell
