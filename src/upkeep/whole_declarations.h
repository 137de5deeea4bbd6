// The operations on whole declarations of a work folder: delete (whole, or the rural
// annex only), recover deleted ones, transfer between folders (copy or move; whole, or
// the income tax or the rural annex alone), change a CPF, copy a part of one declaration
// into another, give an estate's shares to its heirs (in any folders), and rebuild the
// index files. Each runs over the folder's tables as one unit that
// no crash splits:
//
//  1. every table involved (IMP01..IMP20 of each folder) opened and table-locked before
//     the first change; a table that stays held elsewhere refuses the operation, with
//     nothing changed;
//  2. a declaration open at a terminal (its in-use mark in IMP09), or named by a note of a
//     save cut short, is refused;
//  3. a note "MANUTtt.TXT" (tt: the terminal) in each folder involved, written whole and
//     flushed before the first change, names the operation, its folders, its phase and
//     its CPFs; the readers of the folder refuse those clients while it is there;
//  4. the changes, then the note removed. Every phase is idempotent (rows are found by
//     CPF, never by a remembered position), so a note a crash left is completed by
//     `complete_pending`, which every batch command and the program's start run on the
//     folders they open.
//
// Rows are never split from their CPF: a row a declaration loses is "released" (deleted
// and without its CPF, in one write, as a save does); only a whole deletion leaves rows
// deleted with their CPF, which the recovery can bring back.
//
// No dialogs here: the caller asks first, then calls; no lock is held between calls.
// Texts returned are CP850.
#pragma once
#include <string>
#include <vector>

#include "storage/reporter.h"
#include "upkeep/operation_note.h"

namespace vormel::upkeep {

// Where the operations run: the program folder (with "/") and the terminal's number.
struct Place {
  std::string program_folder;
  std::string terminal = "00";
};

enum class Outcome {
  Done,     // the declaration was changed as asked
  Refused,  // left as it was: not found, in use, already there...
};

struct DeclarationResult {
  std::string cpf;     // eleven digits
  Outcome outcome = Outcome::Refused;
  std::string reason;  // CP850; empty when Done
};

// A deleted declaration the recovery may bring back.
struct DeletedDeclaration {
  std::string cpf;
  std::string name;          // NOMECONTR
  bool recoverable = false;  // false: the folder has a live declaration of that CPF
};

struct TransferOptions {
  bool move = false;       // the origin gives the declaration up once the destination holds it
  bool overwrite = false;  // a declaration of the CPF already in the destination is replaced
  // Whole, or the income tax or the rural annex alone. A part carried replaces the
  // destination's rows of that part only; its identification takes the origin's (the
  // income tax) but keeps saying which rural annex it holds, or only learns that it has
  // the origin's rural annex now (the rural annex; the origin's identification is copied
  // whole when the destination has none). A part moved leaves the origin's declaration
  // with the rest: its identification stays while it holds a rural annex (the income tax
  // moved) and says it has none any more (the rural annex moved).
  TransferRange range = TransferRange::Whole;
};

// An heir of an estate's shares and the folder that holds his declaration, or "" when
// none does: he is then made in the estate's folder with the inherited assets alone.
struct HeirPlace {
  std::string cpf;  // eleven digits
  std::string folder;
};

// The result of a whole operation: one line per declaration, or, when the operation
// could not start at all (tables held elsewhere, a folder missing), `refused` with its
// reason and every declaration refused with it.
struct OperationResult {
  std::vector<DeclarationResult> declarations;
  std::string refused;  // CP850; empty when the operation ran
  bool all_done() const;
};

class WholeDeclarations {
 public:
  WholeDeclarations(storage::Reporter& reporter, Place place) : reporter_(reporter), place_(std::move(place)) {}

  // EXCLUI: every row of each CPF marked deleted (recoverable), or with `rural_only` the
  // rural annex (IMP15..IMP19) given up and IMP09's TEMRURAL "N", ATV_BRASIL blank.
  OperationResult delete_declarations(const std::string& folder, const std::vector<std::string>& cpfs,
                                      bool rural_only = false);
  // The deleted declarations of the folder, in CPF order, for the caller to choose from.
  std::vector<DeletedDeclaration> deleted_declarations(const std::string& folder);
  // DES_DELETA: the chosen deleted declarations brought back whole; a CPF that has a live
  // declaration in the folder is refused (never two of one CPF).
  OperationResult recover(const std::string& folder, const std::vector<std::string>& cpfs);
  // TRANOME/FAZAPP: each declaration copied (or moved) whole from `from` to `to`.
  OperationResult transfer(const std::string& from, const std::string& to, const std::vector<std::string>& cpfs,
                           TransferOptions options);
  // MUDA_CPF: every row of `old_cpf` takes `new_cpf`; refused when the new CPF is not a
  // valid CPF or already has a declaration in the folder.
  OperationResult change_cpf(const std::string& folder, const std::string& old_cpf, const std::string& new_cpf);
  // TRANF_PARTE: the rows of part `part` (1..12 but 8, see declaration_parts.h) of
  // `from_cpf` copied into the declaration of `to_cpf` of the same folder; with `keep` the
  // destination's rows of the part stay (but for its single-row tables), otherwise they
  // are given up first. The copies are made aside first (deleted, under a key of the
  // operation), so the destination ends with its rows as before or as after, never half.
  // Refused when either declaration is missing, the destination is open at a terminal, or
  // the origin has nothing of the part (the reason says what), or the destination's status
  // is `locked_status` (the office's status that protects a declaration against change).
  OperationResult copy_part(const std::string& folder, const std::string& from_cpf, const std::string& to_cpf,
                            int part, bool keep, int locked_status = 0);
  // FAZ_BENS: the shares of the estate `estate_cpf` (a final declaration with its
  // partition in IMP20) added to each heir's declaration as asset items and one row of
  // inheritance received, every folder involved under one note. With `keep` an heir who
  // already holds what an earlier copy of this estate gave him is refused (never given
  // twice); otherwise that earlier copy is replaced. One line per heir.
  OperationResult copy_estate_shares(const std::string& folder, const std::string& estate_cpf,
                                     const std::vector<HeirPlace>& heirs, bool keep, int locked_status = 0);
  // REINDEXA/REORG: every index file of IMP01..IMP20 made anew, each table held alone;
  // with `pack` the deleted rows go for good first (through a temporary file). One result
  // per table ("IMP0116"), Refused when another terminal held it.
  std::vector<DeclarationResult> reindex(const std::string& folder, bool pack);

  // Completes what an operation cut short left in `folder` (its notes, and the other
  // folder of a transfer). Returns the notes that could not be completed now (their
  // tables held by a run still going on, or the other folder missing): their clients stay
  // refused by the readers until a later call completes them.
  std::vector<std::string> complete_pending(const std::string& folder);

 private:
  storage::Reporter& reporter_;
  Place place_;
};

// The note file of terminal `terminal` in `folder`: "MANUT" + terminal + ".TXT".
std::string operation_note_path(const std::string& folder, const std::string& terminal);

}  // namespace vormel::upkeep
