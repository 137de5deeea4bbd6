// The virtual printer "NAO DOS": a batch's printout is kept as a text file of the work
// folder; when the batch ends the file loses its empty last sheet and is laid out as a PDF
// beside it, which is what is shown, sent to a queue or mailed.
#pragma once
#include <string>

namespace vormel::print {

struct FinishedPrintout {
  bool printed = false;  // false: nothing to print ("Nada para imprimir!!")
  std::string pdf;       // the PDF beside the text file
  int pages = 0;
};

// The PDF's name beside a text file: "NAO-DOS.TXT" → "NAO-DOS.PDF".
std::string pdf_beside(const std::string& text_file);

// Throws PrintError when the PDF cannot be written.
FinishedPrintout finish_virtual_printout(const std::string& text_file);

inline constexpr const char* kNothingToPrint = "Nada para imprimir!!";

}  // namespace vormel::print
