// The carnê-leão program's export file ("EXPORTA-IRPF2016" in its name): the declarant,
// the twelve months of income from individuals and abroad with their deductions and
// the tax paid, and the receipts of the livro-caixa. Read whole and checked before the
// import takes anything from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/official_file.h"

namespace vormel::interchange {

struct CarneLeaoFile {
  int year = 0;  // exercise
  std::string CPF, NOMECONTR, CDPRO, REGPROF;
  std::vector<MonthlyIndividuals> months;  // the declarant's, one per month given
  std::vector<CashbookReceipt> receipts;
};

struct CarneLeaoRead {
  std::optional<CarneLeaoFile> file;
  std::string error;  // CP850; empty when read
};

// True when the file name marks a carnê-leão export.
bool is_carne_leao_export_name(std::string_view file_name);

CarneLeaoRead read_carne_leao_text(std::string_view file_name, std::string_view bytes);
CarneLeaoRead read_carne_leao_file(const std::string& path);

}  // namespace vormel::interchange
