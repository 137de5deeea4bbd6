// The season's dashboard as one self-contained HTML page: no script, font or style from
// outside, charts as inline SVG, every text escaped, UTF-8.
#pragma once
#include <string>

#include "dashboard/season_figures.h"

namespace vormel::dashboard {

std::string season_page_html(const SeasonFigures& figures);

}  // namespace vormel::dashboard
