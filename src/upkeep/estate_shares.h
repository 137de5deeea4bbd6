// An estate's shares given to its heirs (command 31, part 8): each heir's share of each
// asset of the partition (IMP20 of the final declaration of the estate) becomes an asset
// item of his declaration, and what he received, one row of inheritance income. The
// heirs' declarations may sit in several folders: the copy runs under the note of the
// whole-declaration operations, in three phases that find their rows again by key:
//
//  1. staging: in each heir's folder the new rows appended deleted, under a key of the
//     operation and the heir (no CPF, so nobody's), what an earlier try left there given
//     up first; nothing of the heir changes;
//  2. clearing: what an earlier copy of this estate gave the heir given up;
//  3. adoption: the staged rows take the heir's CPF, one write each, then his
//     identification (with the summary row of a new declaration) when he has none.
#pragma once
#include <string>
#include <vector>

#include "storage/reporter.h"
#include "upkeep/folder_tables.h"
#include "upkeep/operation_note.h"

namespace vormel::upkeep {

// An heir named by the partition: his document with separators as typed (CPFHERDE), its
// digits when it is a CPF ("" otherwise), and his name.
struct EstateHeir {
  std::string document;
  std::string cpf;
  std::string name;
};

// The estate's declaration as the copy needs it, read from the folder without a lock.
struct Estate {
  bool found = false;  // a live identification
  std::string name;
  bool final = false;                     // IMP01.DECFINAL "S": the final declaration of an estate
  std::vector<std::string> heirs_named;   // its persons with code 100 (heirs), by name
  std::vector<EstateHeir> partition;      // the heirs of its partition, in their order
};
Estate read_estate(storage::Reporter& reporter, const std::string& program_folder, const std::string& folder,
                   const std::string& cpf, const std::string& terminal);

// The description of an inherited item: the share's percentage in 6 positions, the
// asset's description (shortened when the whole would not fit `width`) and where it came
// from, always whole: the mark by which a later copy of the estate finds it.
std::string inherited_description(const core::Decimal& percent, const std::string& asset, const std::string& estate_name,
                                  const std::string& estate_cpf, size_t width);

// The share's value: the asset's value times the percentage, to the cent (half up).
core::Decimal share_value(const core::Decimal& asset_value, const core::Decimal& percent);

// Why the partition cannot be given as it is ("" when it can): an asset whose shares add
// up to more than 100%.
std::string partition_fault(FolderTables& estate_folder, const std::string& estate_cpf);

// Whether the heir's declaration in `f` holds rows an earlier copy of this estate gave it.
bool holds_earlier_copy(FolderTables& estate, FolderTables& f, const std::string& estate_cpf,
                        const std::string& heir_cpf);
// The values of the heir's shares (those above 0%), by asset.
std::vector<core::Decimal> heir_shares(FolderTables& estate, const std::string& estate_cpf, const std::string& heir_cpf);

// The phases (1 to 3); `folders` are the note's folders, held.
void run_estate_phase(const OperationNote& note, const std::vector<FolderTables*>& folders);

}  // namespace vormel::upkeep
