/*
 * Finishes a virtual printout by laying its text file out as a PDF with the same base name and
 * ".PDF".
 */
#include "print/virtual_printer.h"

#include <fstream>
#include <sstream>

#include "print/pdf_printout.h"
#include "print/read_stream.h"

namespace vormel::print {

std::string pdf_beside(const std::string& text_file) {
  const auto slash = text_file.rfind('/');
  const auto dot = text_file.rfind('.');
  // A dot counts as an extension only after the last slash: "out.d/NAO-DOS" gives
  // "out.d/NAO-DOS.PDF".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? text_file.substr(0, dot) : text_file) + ".PDF";
}

FinishedPrintout finish_virtual_printout(const std::string& text_file) {
  FinishedPrintout done;
  // When READSTREAM is false, the result is unprinted, with no PDF name and 0 pages.
  if (!READSTREAM(text_file)) return done;
  std::ifstream in(text_file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  done.pdf = pdf_beside(text_file);
  done.pages = write_pdf_printout(bytes.str(), done.pdf);
  done.printed = true;
  return done;
}

}  // namespace vormel::print
