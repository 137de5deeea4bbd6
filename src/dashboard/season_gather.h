// The season's figures read from the work folders, only read, as `calcula` without
// --grava reads them: each saved declaration loaded once, computed as calcula computes it
// and checked as `confere` checks it (its notes left as they are), with its status, its
// time and its fee; the usage log's rows of these clients; and, where last year's
// declarations were converted in, the changes from last year.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/date.h"
#include "dashboard/season_figures.h"
#include "storage/database.h"

namespace vormel::dashboard {

struct GatherSettings {
  std::string program_folder;  // where the office's tables are (CONFIG, STATUS, USOLOG, …)
  core::Date today;            // the day the computation and the check take as today
  std::string command = "painel";  // named at the start of every problem line
  // Makes `folder` (with its "/") the tables' LOCARQ and readies it as the batch commands do; false, with
  // the lines that say why on `err`. Unset: the folder must exist and hold IMP0916.DBF.
  std::function<bool(storage::Database& db, const std::string& folder, std::ostream& err)> open_folder;
  // Where each problem line is also told as it is found (standard error); none when null.
  std::ostream* err = nullptr;
};

// `folders` in the order given (each as given; "" is the program folder). A folder that
// cannot be read is a problem and the others are read all the same.
SeasonFigures gather_season(const std::vector<std::string>& folders, const GatherSettings& settings);

// Last year's tables (IMP0915.DBF …) for a work folder: beside its own tables, else in the
// folder terminal 00 converts from (ROTAANTER of its CONFIG row); "" when neither has them.
std::string last_year_folder(const std::string& program_folder, const std::string& work_folder);

}  // namespace vormel::dashboard
