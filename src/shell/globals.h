// The start-up state of one run: the terminal, the folders and the settings the screens
// read. Filled by start-up; one object per run, owned by the application.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "print/printer_profiles.h"
#include "shell/print_selection.h"

namespace vormel::shell {

// The e-mail being prepared (command 34), kept for the run between preparing and sending.
struct MailDraft {
  std::string CPFEMAIL;    // the client's CPF, 11 digits
  std::string CEMAIL_ENV;  // the recipient
  std::string CASSUNTO;    // the subject
  std::string CANEXO;      // the attached file's path ("" = none)
  std::string CENVPEND = "N";  // "S": the body is the client's pending items
  std::string CEDITEXT = "N";  // "S": the body is a letter merged with the client's data
};

struct Globals {
  std::string NUSU = "00";  // terminal number "00"–"99"
  std::string DIRDEF;       // raw value of DVORMEL
  std::string ROTADEF;      // program folder without trailing "/"
  std::string ARQDEF;       // the same with "/"
  std::string ROTADOANO;    // current work folder
  std::string ROTA, LOCARQ;
  std::string DIRTRAB, LOCTRAB;
  std::string VERSAO = "Lib  ";
  std::string CULTIMAVER = "03/05/16";
  std::string NOMEAG;  // agenda user name
  core::Date HOJE;
  int OPCAO_1 = 1;
  bool LESTOUNADECL = false;
  bool QUERSEN = false;
  int TEMP_SAL = 15;
  std::string XDRIVE = "A";
  // The terminal's printer (its CONFIMP record and the converted control strings), loaded
  // at start-up and changed from the menu.
  print::TerminalPrinter printer;
  int NRO_VIAS = 1;
  std::string ULT_CPF, CPF, LOCIRPF, DIRORIG;
  std::string CCONFERE = "A";  // the balance screen's check answer (S, N, A), for the run
  core::Date ULTBACK;
  int NDIASEM = 0;
  bool CAN_IMP = false;  // a run over all folders was abandoned (Esc, then Yes)
  std::string DIRICE;    // the work-file folder the process returns to after a restore
  // The settings records as loaded and changed during the run; the fields mirrored by
  // the typed globals above are copied in and out by settings.cpp.
  core::Record CONFIG, DEFINE;
  // The print selection (kept in CONFIG) and its summary lines ITEM[1..7].
  PrintSelection print;
  std::array<std::string, 8> ITEM;
  // The code range of the payments or assets printed alone (kept between printing runs).
  int NDESINI = 1, NDESFIM = 99;
  // The person responsible printed on the income receipts, asked while blank.
  std::string CNOMERES;
  // How many lines lower the pre-printed DARF forms sit (asked at every run, last answer first).
  int NDESLOC = 0;
  // Today's agenda alarms still to come: time "HHMM" and note.
  std::vector<std::pair<std::string, std::string>> AAGEN;
  MailDraft mail;
};

}  // namespace vormel::shell
