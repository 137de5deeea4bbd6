// What the season's dashboard shows, gathered from the folders once and then only summed
// and laid out: the page never reads a table itself, so every figure on it comes from one
// reading that agrees with `calcula` and `confere`.
//
// Texts are CP850, as in the tables; the page turns them into UTF-8 at its edge.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "core/fixed.h"

namespace vormel::dashboard {

// One finding of the consistency check, as `confere` prints it.
struct Finding {
  int code = 0;              // CODERR
  std::string severity;      // "ERRO", "PERIGO", "ATENCAO" or "" (as confere's GRAVIDADE)
  std::string text;          // the line as the notes screen shows it (CP850)
};

// One saved declaration of a folder.
struct ClientFigures {
  std::string folder;        // the work folder it was read from, as given (ends in "/")
  std::string cpf;           // 11 digits
  std::string name;          // NOMECONTR, trailing blanks removed
  int status = 0;            // ESTATUS
  std::string status_name;   // its description in STATUS; "" when the table has none
  bool computed = false;     // false: it could not be read or computed (see `problem`)
  std::string problem;       // the line calcula gives on standard error for it (UTF-8)
  core::Money balance;       // IMPPGRE as calcula prints it: above 0 tax to pay, below 0 refund
  std::string model;         // "S" simplified, "N" complete (USAPADRAO as calcula prints it)
  std::vector<Finding> findings;  // confere's findings for it, in confere's order
  long seconds_used = 0;     // TEM_USO: working time accumulated on the declaration
  core::Money fee;           // VALOREC: the fee to charge
};

// One row of the usage log (USOLOG): who worked on which declaration, when, how long.
struct UsageEntry {
  std::string folder;        // where the log was read ("" for the program folder's)
  std::string operator_name; // NOMEAG, trailing blanks removed
  std::string cpf;
  std::string name;          // NOMECONTR
  core::Date day;            // DATAUSO
  long seconds = 0;          // TEMUSO as seconds
};

// A change from last year that the tax authority's cross-checks catch.
enum class ChangeKind {
  AssetOpeningDiffers,   // this year's previous-year value of an asset differs from last year's filed closing value
  SourceVanished,        // a paying source of last year has no income this year
  DependantChanged,      // a dependant of last year is gone, or a new one appears
};

struct ChangeToLook {
  std::string folder;
  std::string cpf;
  std::string name;          // NOMECONTR
  ChangeKind kind = ChangeKind::AssetOpeningDiffers;
  std::string detail;        // what changed, one line (CP850): the asset and both values, the source's
                             // name and CNPJ/CPF, the dependant's name and CPF
  core::Money last_year;     // the amounts compared, where there are some (else zero)
  core::Money this_year;
};

// A folder that could not be read at all, or a table of it: said on the page and by the command.
struct FolderProblem {
  std::string folder;
  std::string text;          // UTF-8, as the command prints it on standard error
};

struct SeasonFigures {
  core::Date today;                      // the day the page is about (--hoje or the clock)
  std::vector<std::string> folders;      // the folders read, in the order given
  std::vector<ClientFigures> clients;    // every saved declaration, by folder then CPF order
  std::vector<UsageEntry> usage;         // the usage log's rows of these clients
  std::vector<ChangeToLook> changes;     // clients to look at; empty where no last year was converted in
  std::vector<FolderProblem> problems;
};

}  // namespace vormel::dashboard
