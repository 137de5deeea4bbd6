// A letter on paper: its text cut into lines of the letter's width (words kept whole, tabs
// of four), placed at its left margin between its top and bottom margins, sheet after sheet
// (`IMPR_EDT`); and the same for a letter merged with a client (`IMPR_MAIL`).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/record.h"
#include "declaration/balance_screen_parts.h"
#include "print/letter_file.h"
#include "print/page_writer.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

// The lines of a text at a width: each line of the text (CR LF, LF or CR ends) cut at the
// last blank that fits, or at the width when a word is longer than it; tabs to the next
// multiple of four.
std::vector<std::string> wrapped_lines(std::string_view text, int width);

// IMPR_EDT: prints the letter on the page writer, from where its line counter stands: the
// top margin first, then each line at the left margin; a line that would go past the page's
// bottom margin starts a new sheet below its top margin. An empty text prints nothing.
void IMPR_EDT(PageWriter& out, const LetterDocument& letter);
void IMPR_EDT(PageWriter& out, std::string_view file_bytes);

// IMPR_MAIL: the letter (a file's bytes, header and all) merged with the client's row of the
// list of declarations (IMP09's fields by name), printed with IMPR_EDT.
void IMPR_MAIL(PageWriter& out, std::string_view file_bytes, const core::Record& client,
               const declaration::FeeRates& rates);

// The personalised letter of one client of a batch (document 8): the client's row of the list
// of declarations (open in area 9, in any order; left as it was) merged into the letter and
// printed. The
// rates are the office's (declaration::fee_rates), read once for the batch. False, with
// nothing printed, when the folder has no such client.
bool print_client_letter(storage::Database& db, PageWriter& out, std::string_view letter_bytes,
                         const std::string& cpf, const declaration::FeeRates& rates);

}  // namespace vormel::print
