// The report of who worked on each client's declaration and for how long (page 16): the
// sessions of the usage log (USOLOG) of every user or of one, client by client, with the
// time of each session and the client's total.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "print/page_writer.h"

namespace vormel::print {

// A session as the usage log keeps it (times "hh:mm:ss"; the end and the time are blank
// for a session that never ended: the program stopped while the declaration was open).
struct UsageSession {
  std::string NOMEAG;
  core::Date DATAUSO;
  std::string INIUSO, FIMUSO, TEMUSO;
};

// Seconds of a "hh:mm:ss" time; nothing when it is no such time (blank, cut, garbled).
std::optional<long> seconds_of(const std::string& hh_mm_ss);

class ActivityReport {
 public:
  // `user` blank: every user (`CNOMEUSU`).
  ActivityReport(PageWriter& out, bool nao_dos, std::string user);

  // One client's sessions (of the chosen user), in the log's order; nothing for a client
  // without any. A session that never ended prints its start and "em aberto" where its
  // time would be, and adds nothing to the total.
  void client(const std::string& folder, const std::string& cpf, const std::string& name,
              const std::vector<UsageSession>& sessions);

 private:
  void CABEC_RELAT(const std::string& folder);
  bool chosen(const UsageSession& s) const;

  PageWriter& out_;
  std::string LIN_DIV1;
  std::string user_;
  std::string folder_;
  bool first_ = true;
};

}  // namespace vormel::print
