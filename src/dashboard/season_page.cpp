#include "dashboard/season_page.h"

namespace vormel::dashboard {

// A first page: the clients in a table. The page proper replaces it.
std::string season_page_html(const SeasonFigures& figures) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Painel</title></head><body><table>\n";
  for (const auto& c : figures.clients) out += "<tr><td>" + c.cpf + "</td></tr>\n";
  out += "</table></body></html>\n";
  return out;
}

}  // namespace vormel::dashboard
