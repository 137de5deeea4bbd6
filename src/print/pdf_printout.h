// Lays the channel's bytes out as a PDF: one sheet of A4 per printed page, the characters
// in a monospace font at the widths the printer would give them (80 columns of normal print
// or 136 of compressed print across the sheet).
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace vormel::print {

struct PrintError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the PDF to `path` (through a file beside it renamed at the end, so a reader never
// finds half a PDF); returns the number of pages. Throws PrintError (its text in CP850, as
// every message of the program) when it cannot.
int write_pdf_printout(std::string_view channel_bytes, const std::string& path);

}  // namespace vormel::print
