// The divider lines of the batch's own printouts (the cash book, the rural annex, the notes,
// the fees and the activity report): underscores on the virtual printer, whose text is laid
// out as a PDF, dots on a line printer. The declaration's pages draw theirs with "-".
#pragma once
#include <string>

namespace vormel::print {

struct BatchDividers {
  std::string LIN_DIV1;  // the width of normal print
  std::string LIN_DIV2;  // the width of compressed print
};

inline BatchDividers batch_dividers(bool nao_dos) {
  return nao_dos ? BatchDividers{std::string(80, '_'), std::string(135, '_')}
                 : BatchDividers{std::string(79, '.'), std::string(132, '.')};
}

}  // namespace vormel::print
