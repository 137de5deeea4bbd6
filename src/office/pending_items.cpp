/*
 * Collects the e-mail body of a client's pending notes from IMP11, which the caller must already
 * have open in area 11.
 */
#include "office/pending_items.h"

#include "core/text.h"

namespace vormel::office {

std::optional<std::string> pending_items(storage::Database& db, const std::string& cpf) {
  constexpr int kNotes = 11;
  storage::WorkArea& notes = db.area(kNotes);
  if (!notes.used()) return std::nullopt;
  notes.set_order(1);  // CPF
  bool any = false;
  std::string body;
  notes.for_each_with_key(core::Value(core::pad_right(cpf, 11)), [&] {
    // Any row of the client counts, so a client whose rows all have nonzero codes gets an empty
    // body, not nullopt.
    any = true;
    if (notes.number("CODERR").is_zero()) body += core::trim(notes.text("OBSERV")) + "\r\n";
  });
  return any ? std::optional(body) : std::nullopt;
}

}  // namespace vormel::office
