// The divider of the office's own lists (register, income receipts), which are not pages of
// the declaration: a rule as wide as the normal page, underscores on the virtual printer,
// dots on a line printer.
#pragma once
#include <string>

namespace vormel::print {

inline std::string office_divider(bool nao_dos) { return nao_dos ? std::string(80, '_') : std::string(79, '.'); }

}  // namespace vormel::print
