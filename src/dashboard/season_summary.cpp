/*
 * Builds the season page's tallies from the figures alone. Each row names a client by its index
 * into the clients vector. Every ordering that can tie breaks it the same way, by folder and then
 * CPF, so equal amounts always come out in the same order. Folder names are matched with one
 * trailing slash added, so "a" and "a/" land on one line. Fee splits and fees per hour multiply in
 * __int128 before dividing, so cents times seconds cannot overflow int64.
 */
#include "dashboard/season_summary.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace vormel::dashboard {
namespace {

// Folders are compared with one trailing "/", as the clients carry them.
std::string folder_key(const std::string& folder) {
  // An empty folder stays empty, so clients without a folder share the "" key rather than "/".
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

bool before_by_folder_and_cpf(const ClientFigures& a, const ClientFigures& b) {
  return std::tie(a.folder, a.cpf) < std::tie(b.folder, b.cpf);
}

// A sign of 1 keeps positive balances and -1 keeps negative ones; multiplying by the sign makes
// larger mean bigger on both sides. For example, a balance of -500 with sign -1 gives 500 and is
// kept, while a zero balance is skipped on both sides.
BalanceSide balance_side(const std::vector<ClientFigures>& clients, int sign) {
  constexpr std::size_t kLargest = 10;
  BalanceSide side;
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const auto& c = clients[i];
    if (!c.computed || c.balance.units() * sign <= 0) continue;
    ++side.count;
    side.total += sign > 0 ? c.balance : -c.balance;
    members.push_back(i);
  }
  auto larger = [&](std::size_t a, std::size_t b) {
    auto amount_a = clients[a].balance.units() * sign;
    auto amount_b = clients[b].balance.units() * sign;
    if (amount_a != amount_b) return amount_a > amount_b;
    return before_by_folder_and_cpf(clients[a], clients[b]);
  };
  // With 25 members only the ten largest are sorted into place; resize then drops the rest, and
  // with fewer than ten all are kept.
  auto kept = std::min(kLargest, members.size());
  std::partial_sort(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(kept), members.end(), larger);
  members.resize(kept);
  side.largest = std::move(members);
  return side;
}

// a / b rounded half away from zero; b above zero.
__int128 rounded_quotient(__int128 a, __int128 b) {
  // b must be above zero. For example, 7/2 gives (14+2)/4 = 4, -7/2 gives -4, and 5/3 gives
  // (10+3)/6 = 2.
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

}  // namespace

// The std::map keeps codes ascending. A code whose first client has no name takes the first
// non-empty name met later.
std::vector<StatusCount> count_by_status(const std::vector<ClientFigures>& clients) {
  std::map<int, StatusCount> by_code;
  for (const auto& c : clients) {
    auto& line = by_code[c.status];
    line.status = c.status;
    if (line.name.empty()) line.name = c.status_name;
    ++line.count;
  }
  std::vector<StatusCount> out;
  out.reserve(by_code.size());
  for (auto& [code, line] : by_code) out.push_back(std::move(line));
  return out;
}

std::vector<FolderCount> count_by_folder(const SeasonFigures& figures) {
  std::vector<FolderCount> out;
  std::unordered_map<std::string, std::size_t> line_of;
  auto line_for = [&](const std::string& folder) -> FolderCount& {
    // The lookup uses the normalised key, but the line keeps the folder as first written. The map
    // stores an index rather than a reference because push_back may reallocate out.
    auto [it, added] = line_of.try_emplace(folder_key(folder), out.size());
    if (added) out.push_back(FolderCount{.folder = folder});
    return out[it->second];
  };
  // Seeding from the folder list first puts listed folders in their given order, with zero counts,
  // ahead of folders that only clients mention.
  for (const auto& f : figures.folders) line_for(f);
  for (const auto& c : figures.clients) {
    auto& line = line_for(c.folder);
    ++line.declarations;
    if (c.computed) {
      ++line.computed;
      // A computed client with a zero balance counts as computed but as neither paying nor
      // refunded.
      if (c.balance.units() > 0) ++line.to_pay;
      if (c.balance.units() < 0) ++line.to_refund;
    }
    if (!c.findings.empty()) ++line.with_findings;
  }
  return out;
}

BalanceSide to_pay(const std::vector<ClientFigures>& clients) { return balance_side(clients, 1); }
BalanceSide to_refund(const std::vector<ClientFigures>& clients) { return balance_side(clients, -1); }

std::vector<FindingCount> findings_per_client(const std::vector<ClientFigures>& clients) {
  std::vector<FindingCount> out;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    if (clients[i].findings.empty()) continue;
    FindingCount line{.client = i};
    for (const auto& f : clients[i].findings) {
      // Severities are compared exactly, so any other spelling or an empty one goes to others.
      if (f.severity == "ERRO") ++line.errors;
      else if (f.severity == "PERIGO") ++line.dangers;
      else if (f.severity == "ATENCAO") ++line.warnings;
      else ++line.others;
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end(), [&](const FindingCount& a, const FindingCount& b) {
    if (a.total() != b.total()) return a.total() > b.total();
    return before_by_folder_and_cpf(clients[a.client], clients[b.client]);
  });
  return out;
}

std::optional<core::Money> fee_per_hour(core::Money fee, long seconds) {
  if (seconds <= 0) return std::nullopt;
  // Fee cents times 3600 over seconds gives cents per hour. For example, 10000 cents over 5400
  // seconds is 6666.67, which rounds to 6667.
  __int128 cents = rounded_quotient(static_cast<__int128>(fee.units()) * 3600, seconds);
  return core::Money::from_units(static_cast<int64_t>(cents));
}

std::vector<ClientTime> time_per_client(const std::vector<ClientFigures>& clients) {
  std::vector<ClientTime> out;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const auto& c = clients[i];
    // Clients with neither time nor a fee are left out.
    if (c.seconds_used == 0 && c.fee.is_zero()) continue;
    out.push_back({.client = i, .seconds = c.seconds_used, .fee = c.fee});
  }
  std::sort(out.begin(), out.end(), [&](const ClientTime& a, const ClientTime& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return before_by_folder_and_cpf(clients[a.client], clients[b.client]);
  });
  return out;
}

OperatorTimes time_per_operator(const SeasonFigures& figures) {
  const auto& clients = figures.clients;
  // A log row finds its client by folder and CPF; the program folder's log (no folder)
  // and a folder written differently fall back to the first client with the CPF.
  std::map<std::pair<std::string, std::string>, std::size_t> by_folder_and_cpf;
  std::unordered_map<std::string, std::size_t> by_cpf;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    // try_emplace keeps the first index for a repeated key, so duplicate folder-and-CPF or CPF
    // entries resolve to the earliest client.
    by_folder_and_cpf.try_emplace({folder_key(clients[i].folder), clients[i].cpf}, i);
    by_cpf.try_emplace(clients[i].cpf, i);
  }
  auto client_of = [&](const UsageEntry& e) -> std::optional<std::size_t> {
    if (!e.folder.empty()) {
      auto it = by_folder_and_cpf.find({folder_key(e.folder), e.cpf});
      if (it != by_folder_and_cpf.end()) return it->second;
    }
    auto it = by_cpf.find(e.cpf);
    if (it != by_cpf.end()) return it->second;
    return std::nullopt;
  };

  OperatorTimes result;
  std::map<std::string, OperatorTime> by_name;
  std::map<std::string, std::set<std::size_t>> clients_of;
  // Per client, each operator's logged seconds in the order first met, for the fee's split.
  std::map<std::size_t, std::vector<std::pair<std::string, long>>> logged;
  for (const auto& e : figures.usage) {
    // Every row adds to its operator's time, even an unmatched one. Only matched rows reach
    // clients_of and logged.
    auto& op = by_name[e.operator_name];
    op.name = e.operator_name;
    op.seconds += e.seconds;
    auto client = client_of(e);
    if (!client) {
      result.unmatched_seconds += e.seconds;
      continue;
    }
    clients_of[e.operator_name].insert(*client);
    auto& shares = logged[*client];
    // The linear search keeps operators in first-met order, and that order decides who absorbs
    // rounding cents.
    auto it = std::find_if(shares.begin(), shares.end(), [&](const auto& s) { return s.first == e.operator_name; });
    if (it == shares.end()) shares.emplace_back(e.operator_name, e.seconds);
    else it->second += e.seconds;
  }
  // Cumulative rounding: the shares of a client always add up to its fee to the cent.
  for (const auto& [client, shares] : logged) {
    // For example, a fee of 100 cents with three operators at 1 second each gives running totals
    // that round to 33, 67 and 100. The shares are therefore 33, 34 and 33.
    long total = 0;
    for (const auto& s : shares) total += s.second;
    // A client whose logged seconds sum to zero or less is not split, so no operator gets any of
    // its fee.
    if (total <= 0) continue;
    __int128 fee = clients[client].fee.units();
    long running = 0;
    __int128 given = 0;
    for (const auto& [name, seconds] : shares) {
      running += seconds;
      __int128 upto = rounded_quotient(fee * running, total);
      by_name[name].fee_share += core::Money::from_units(static_cast<int64_t>(upto - given));
      given = upto;
    }
  }
  for (auto& [name, op] : by_name) {
    // An operator with only unmatched rows gets an empty set here, so it shows zero clients.
    op.clients = static_cast<long>(clients_of[name].size());
    result.operators.push_back(std::move(op));
  }
  // by_name iterates in name order, so the stable sort leaves equal times ordered by name.
  std::stable_sort(result.operators.begin(), result.operators.end(),
                   [](const OperatorTime& a, const OperatorTime& b) { return a.seconds > b.seconds; });
  return result;
}

WorkPerDay work_per_day(const std::vector<UsageEntry>& usage) {
  constexpr int kLongestFilledSpan = 366;
  WorkPerDay result;
  std::map<core::Date, long> by_day;
  for (const auto& e : usage) {
    // Rows with an empty date count toward undated_seconds and never reach the day list.
    if (e.day.is_empty()) result.undated_seconds += e.seconds;
    else by_day[e.day] += e.seconds;
  }
  if (by_day.empty()) return result;
  auto first = by_day.begin()->first;
  auto last = by_day.rbegin()->first;
  // Short spans are filled day by day, with idle days at zero. Longer spans list only the worked
  // days, which bounds the output size.
  if (last - first < kLongestFilledSpan) {
    for (auto day = first; day <= last; day = day + 1) {
      auto it = by_day.find(day);
      result.days.push_back({day, it == by_day.end() ? 0 : it->second});
    }
  } else {
    for (const auto& [day, seconds] : by_day) result.days.push_back({day, seconds});
  }
  return result;
}

}  // namespace vormel::dashboard
