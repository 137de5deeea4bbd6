#include "print/declaration_batch.h"

#include "core/cp850_literal.h"
#include "print/capital_gain_printout.h"
#include "print/letter_printout.h"
#include "print/printout_tables.h"
#include "print/rural_annex_printout.h"
#include "print/special_notes_printout.h"
#include "print/variable_income_printout.h"
#include "storage/database.h"
#include "storage/paths.h"

namespace vormel::print {

using namespace core::literals;

namespace {
constexpr int kNotes = 11, kStatusNames = 66, kUsageLog = 73;

// A table a document reads, opened when the folder has it (a folder only read is never
// given a table it lacks: such a table holds nothing).
bool open_if_present(storage::Database& db, int n) {
  if (db.area(n).used()) return true;
  const auto [folder, base] = storage::split_path(db.table_path(n));
  if (db.read_only && !storage::file_exists(folder, base + ".DBF")) return false;
  return db.ABERTURA(n);
}
}  // namespace

bool is_client_document(int QUEIMP) {
  switch (QUEIMP) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 15: return true;
    default: return false;
  }
}

DeclarationBatch::DeclarationBatch(storage::Database& db, PageWriter& out, DeclarationChoice choice, int copies,
                                   const CountryNames& countries, core::Date today, core::Decimal dollar,
                                   ClientDocument document)
    : db_(db), clients_(db, today, dollar), document_(std::move(document)), out_(out), choice_(choice),
      copies_(copies < 1 ? 1 : copies), countries_(countries) {
  if (document_.QUEIMP == 15) activity_.emplace(out_, choice_.nao_dos, document_.CNOMEUSU);
}

ClientPrintout DeclarationBatch::print(const std::string& cpf) {
  ClientPrintout result;
  tax::DeclarationData d;
  if (!clients_.load(cpf, d)) return result;
  result.found = true;

  const int sheets_before = out_.sheets();
  if (document_.QUEIMP != 1 && document_.QUEIMP != 2) {
    print_document(d, cpf, copies_, result);
    result.sheets = out_.sheets() - sheets_before;
    // The activity report runs on from client to client; the others say why they are empty.
    if (result.sheets == 0 && result.nothing.empty() && document_.QUEIMP != 15) result.nothing = "Nada para imprimir";
    return result;
  }
  out_.end_page();  // every client starts on a sheet of its own
  DeclarationPrintout printout(out_, d, choice_, countries_);
  const std::vector<int> pages = DeclarationPrintout::pages_of(choice_.pages);
  for (int copy = 0; copy < copies_ && !stopped_; ++copy) {
    for (int page : pages) {
      printout.FOLHA(page);
      if (stop_between_pages && stop_between_pages()) {
        stopped_ = true;
        break;
      }
    }
    out_.end_page();
  }
  // The whole declaration brings its statements once, after the copies: each capital gain,
  // the variable income, the special notes and, with a rural activity, the rural annex.
  if (!stopped_ && (choice_.pages == 1 || choice_.pages == 2)) {
    CapitalGainPrintout(out_, d, choice_.nao_dos).IMPGANHO();
    out_.end_page();
    VariableIncomePrintout(out_, d, choice_.nao_dos).GRV_IMP();
    out_.end_page();
    const ClientDocument whole = document_;
    for (int other : {9, 3}) {
      if (other == 3 && d.vars.text("TEMRURAL") != "S") continue;
      document_.QUEIMP = other;
      document_.rural_pages = 1;
      ClientPrintout ignored;
      print_document(d, cpf, 1, ignored);
      out_.end_page();
    }
    document_ = whole;
  }
  result.sheets = out_.sheets() - sheets_before;
  return result;
}

void DeclarationBatch::print_document(const tax::DeclarationData& d, const std::string& cpf, int copies,
                                      ClientPrintout& result) {
  const bool nao_dos = choice_.nao_dos;
  // The office's tables a document reads may be missing from a folder: they hold nothing then.
  storage::QuietOpens quiet(db_);
  if (document_.QUEIMP == 15) {
    const bool log_open = open_if_present(db_, kUsageLog);
    activity_->client(db_.folders.LOCARQ, cpf, d.vars.text("NOMECONTR"),
                      log_open ? usage_sessions(db_.area(kUsageLog), cpf) : std::vector<UsageSession>{});
    return;  // one report for the run, running on from client to client
  }
  for (int copy = 0; copy < copies && !stopped_; ++copy) {
    out_.end_page();  // every client (and every copy) starts on a sheet of its own
    out_.page_setup();
    switch (document_.QUEIMP) {
      case 3: {
        if (d.vars.text("TEMRURAL") != "S") {
          result.nothing = "Contribuinte sem atividade rural";
          return;
        }
        RuralAnnexPrintout annex(out_, d, countries_, nao_dos);
        for (const char* location : {"S", "N"}) {
          if (document_.rural_pages != 3) annex.FAZ_RURAL1(location);
          if (document_.rural_pages != 2) annex.FAZ_RURAL2(location);
        }
        break;
      }
      case 4: case 10:
        if (document_.QUEIMP == 4 && d.vars.text("TEMRURAL") != "S") {
          result.nothing = "Sem atividade rural para o Livro caixa";
          return;
        }
        CashBookPrintout(out_, d, document_.cash_book, nao_dos).LIVRO_CAIXA(document_.QUEIMP);
        break;
      case 6: CapitalGainPrintout(out_, d, nao_dos).IMPGANHO(); break;
      case 7: VariableIncomePrintout(out_, d, nao_dos).GRV_IMP(); break;
      case 8: print_client_letter(db_, out_, document_.letter, cpf, document_.rates); break;
      case 9: {
        const bool notes_open = open_if_present(db_, kNotes);
        const bool names_open = open_if_present(db_, kStatusNames);
        const std::vector<std::string> notes = notes_open ? client_notes(db_.area(kNotes), cpf) : std::vector<std::string>{};
        const std::string status = names_open ? status_name(db_.area(kStatusNames), d.vars.integer("ESTATUS")) : "";
        SpecialNotesPrintout(out_, nao_dos).ANOTE_ESP(d.vars, notes, {status, document_.NUSU, document_.now});
        break;
      }
      default: return;
    }
    if (stop_between_pages && stop_between_pages()) stopped_ = true;
  }
  out_.end_page();
}

}  // namespace vormel::print
