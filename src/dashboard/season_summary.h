// The sums the season's page shows, made from the figures alone: counts by status and by
// folder, tax to pay and refunds, the consistency check's findings per client, time
// against the fee, and work per day. Rows point at clients by their index in
// `SeasonFigures::clients`, so names and texts are taken from there when laid out.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/fixed.h"
#include "dashboard/season_figures.h"

namespace vormel::dashboard {

struct StatusCount {
  int status = 0;
  std::string name;   // the first name the folders give the code; "" when none has one
  long count = 0;
};
// Every client counted under its status, the codes in ascending order.
std::vector<StatusCount> count_by_status(const std::vector<ClientFigures>& clients);

struct FolderCount {
  std::string folder;
  long declarations = 0;
  long computed = 0;
  long to_pay = 0;
  long to_refund = 0;
  long with_findings = 0;
};
// One line per folder read, in the order given (folders without declarations too); a
// client of a folder not in the list adds a line of its own after them.
std::vector<FolderCount> count_by_folder(const SeasonFigures& figures);

// Tax to pay (balance above zero) or refunds (below zero) of the computed declarations.
struct BalanceSide {
  long count = 0;
  core::Money total;                 // refunds as a positive amount
  std::vector<std::size_t> largest;  // up to ten clients, the largest first, ties by folder and CPF
};
BalanceSide to_pay(const std::vector<ClientFigures>& clients);
BalanceSide to_refund(const std::vector<ClientFigures>& clients);

struct FindingCount {
  std::size_t client = 0;
  int errors = 0;     // "ERRO"
  int dangers = 0;    // "PERIGO"
  int warnings = 0;   // "ATENCAO"
  int others = 0;     // any other severity, or none
  int total() const { return errors + dangers + warnings + others; }
};
// The clients with findings, the most first, ties by folder and CPF.
std::vector<FindingCount> findings_per_client(const std::vector<ClientFigures>& clients);

// The fee per hour of work; none when no time was spent. Rounded to the cent, half up.
std::optional<core::Money> fee_per_hour(core::Money fee, long seconds);

struct ClientTime {
  std::size_t client = 0;
  long seconds = 0;   // the time kept on the declaration
  core::Money fee;
};
// The clients with time or a fee, the most time first, ties by folder and CPF.
std::vector<ClientTime> time_per_client(const std::vector<ClientFigures>& clients);

struct OperatorTime {
  std::string name;          // as the log has it ("" when it has none)
  long seconds = 0;
  long clients = 0;          // distinct declarations worked on
  core::Money fee_share;     // each client's fee split among its operators by their logged time
};
struct OperatorTimes {
  std::vector<OperatorTime> operators;  // the most time first, ties by name
  long unmatched_seconds = 0;           // logged on declarations that are not among the clients
};
OperatorTimes time_per_operator(const SeasonFigures& figures);

struct DayWork {
  core::Date day;
  long seconds = 0;
};
struct WorkPerDay {
  std::vector<DayWork> days;  // every day from the first to the last worked (idle days at
                              // zero) when that spans a year at most, else only the days worked
  long undated_seconds = 0;   // log rows without a date
};
WorkPerDay work_per_day(const std::vector<UsageEntry>& usage);

}  // namespace vormel::dashboard
