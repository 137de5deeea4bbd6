/*
 * Keeps each terminal's printer settings and profile strings in CONFIMP, one record per terminal,
 * found by an exact seek on the terminal. CRIA_SEQ reads that record or appends one built from the
 * defaults; write_terminal_printer rewrites an existing record under its lock. Both build the
 * record through record_values, so every field is written whole. Storage errors go to the
 * database's reporter instead of propagating.
 */
#include "print/printer_profiles.h"

#include "core/text.h"
#include "storage/database.h"
#include "storage/error.h"

namespace vormel::print {
namespace {

constexpr int kCONFIMP = 57;

storage::WorkArea::FieldValues record_values(const std::string& terminal, const TerminalPrinter& p) {
  const PrinterSettings& s = p.settings;
  // NROIMPR and VERMELHO have no member in TerminalPrinter, so every add and every rewrite writes
  // them as 1 and "N".
  return {{"NRO_TERM", core::Value(terminal)},
          {"NROIMPR", core::Value(core::Decimal(1))},
          {"NROLPT", core::Value(core::Decimal(s.NROLPT))},
          {"NROCOM", core::Value(core::Decimal(s.NROCOM))},
          {"LOCIMPR", core::Value(s.LOCIMPR)},
          {"VERMELHO", core::Value(std::string("N"))},
          {"SAIDAPR", core::Value(s.SAIDAPR)},
          {"NOMEIMP", core::Value(s.NOMEIMP)},
          {"NOMEREDE", core::Value(s.NOMEREDE)},
          {"SEQ0", core::Value(p.SEQ0)},
          {"SEQ1", core::Value(p.SEQ1)},
          {"SEQ2", core::Value(p.SEQ2)},
          {"SEQ3", core::Value(p.SEQ3)}};
}

void read_record(const storage::WorkArea& a, TerminalPrinter& p) {
  PrinterSettings& s = p.settings;
  // The settings are trimmed as they are read. The four SEQ texts below are not, so any padding in
  // the stored field reaches convert_profile.
  s.NOMEIMP = core::trim(a.text("NOMEIMP"));
  s.LOCIMPR = core::trim(a.text("LOCIMPR"));
  s.NROLPT = static_cast<int>(a.number("NROLPT").to_int());
  s.NROCOM = static_cast<int>(a.number("NROCOM").to_int());
  s.SAIDAPR = core::trim(a.text("SAIDAPR"));
  s.NOMEREDE = core::trim(a.text("NOMEREDE"));
  p.SEQ0 = a.text("SEQ0");
  p.SEQ1 = a.text("SEQ1");
  p.SEQ2 = a.text("SEQ2");
  p.SEQ3 = a.text("SEQ3");
}

}  // namespace

bool CRIA_SEQ(storage::Database& db, const std::string& terminal, TerminalPrinter& printer,
              const DefaultQueue& default_queue) {
  bool read = false;
  try {
    if (db.ABERTURA(kCONFIMP)) {
      storage::WorkArea& a = db.area(kCONFIMP);
      if (a.seek(core::Value(terminal), storage::Seek::Exact)) {
        read_record(a, printer);
      } else {
        // Reset first, so nothing left in printer from an earlier call goes into the new record.
        printer = TerminalPrinter{};
        // An empty function, or a nullopt answer, leaves NOMEREDE at its default.
        if (auto queue = default_queue ? default_queue() : std::nullopt) printer.settings.NOMEREDE = *queue;
        db.select(kCONFIMP);
        if (db.ADD_REC(5, record_values(terminal, printer))) a.unlock();
      }
      // Set whenever the table opened, whether the record was found or added, and even when the
      // add returned false.
      read = true;
    }
  } catch (const storage::StorageError& e) {
    db.reporter().message(e.text_cp850());
  }
  // Runs on every path, including a failed open or a caught error, so strings always follows the
  // SEQs in hand.
  printer.strings = convert_profile(printer.SEQ0, printer.SEQ1, printer.SEQ2, printer.SEQ3);
  return read;
}

bool write_terminal_printer(storage::Database& db, const std::string& terminal, const TerminalPrinter& printer) {
  try {
    if (!db.area(kCONFIMP).used() && !db.ABERTURA(kCONFIMP)) return false;
    storage::WorkArea& a = db.area(kCONFIMP);
    db.select(kCONFIMP);
    // No record is made here: a terminal without one gives false.
    if (!a.seek(core::Value(terminal), storage::Seek::Exact) || !db.REC_LOCK(5)) return false;
    a.replace_record(a.new_record(record_values(terminal, printer)));
    a.unlock();
    return true;
  } catch (const storage::StorageError& e) {
    db.reporter().message(e.text_cp850());
    return false;
  }
}

}  // namespace vormel::print
