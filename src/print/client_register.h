// The client register ("Cadastro"): the clients of a folder as a complete sheet each, one
// line each, or address labels, in the order and with the filters the operator chose. It
// prints from the rows of the client table as they are given and changes nothing.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "print/label_settings.h"
#include "print/page_writer.h"

namespace vormel::print {

// Told when no client passed the filters.
extern const std::string_view kNoClientInConditions;  // CP850

// The choices of one register run.
struct RegisterChoice {
  int QUECON = 3;           // whom: 1 one client, 2 marked ("Vários"), 3 all, 4 every folder, 5 a group
  std::string CNOMEGRUPO;   // the group's name, for the heading (QUECON 5)
  int QUEMOD = 2;           // 1 address labels, 2 the sheet
  int OPC_IND = 1;          // order: 1 CPF, 2 name, 3 status, 4 month of birth, 5 tax, 6 fee
  char QUESTAT = 'S';       // 'S' every status, 'N' the range below
  int STAT_INIC = 1, STAT_FINAL = 99;
  int SEPIMP = 1;           // 1 any tax, 2 exempt only, 3 refunds only, 4 tax to pay only
  char OPC_CAD = 'N';       // 'S' one line per client, 'N' the complete sheet
  int QUEMES = 1;           // order 4: 1 every month, 2 one month, 3 a range of months
  int MES_INIC = 1, MES_FINAL = 12;
  bool reduced = false;     // labels in compressed print (asked on the virtual printer)
};

// Status code -> description (the status table).
using StatusNames = std::map<int, std::string>;

class ClientRegister {
 public:
  ClientRegister(PageWriter& out, RegisterChoice choice, LabelSettings labels, bool nao_dos, core::Date today,
                 StatusNames statuses);

  // One folder's clients (the client table's rows; for one client, that
  // client's row alone), ordered and filtered, printed. `folder` names the folder in the
  // heading. Gives the number printed (NRO_IMPRES); 0: tell kNoClientInConditions.
  int IMPR_CAD(const std::vector<core::Record>& clients, const std::string& folder);

  // Asked after each client (the operator's Esc); true ends the run there.
  std::function<bool()> stop_between_clients;
  bool stopped() const { return stopped_; }

  // The rows in the order chosen (ties keep the order they come in).
  static std::vector<const core::Record*> in_order(const std::vector<core::Record>& clients, int OPC_IND);
  // Whether a client passes the marks, status and tax filters (not the month of birth).
  bool selected(const core::Record& client) const;
  // The month-of-birth filter of order 4.
  bool born_in_months(const core::Record& client) const;

 private:
  void CABEC_CAD(int kind);
  void CAD_COMPL(const core::Record& client);
  void CAD_SIMPL(const core::Record& client);
  void CAD_ETI(const core::Record& client);
  void total_line();
  // The count so far, a divider, a blank line, and a new sheet.
  void close_sheet();
  bool one_client() const { return choice_.QUECON == 1; }
  bool summary() const { return choice_.QUEMOD == 2 && choice_.OPC_CAD == 'S'; }

  PageWriter& out_;
  RegisterChoice choice_;
  LabelSettings labels_;
  bool nao_dos_;
  core::Date today_;
  StatusNames statuses_;
  std::string folder_;
  std::string LIN_DIV1;
  int NRO_IMPRES = 0;
  bool stopped_ = false;
};

}  // namespace vormel::print
