// The work folders the benchmarks run on: N declarations over IMP01..IMP20 (one
// identification and summary row each, one to three incomes, assets, payments, and
// dependants, expenses, monthly and rural rows for some), the first one large (20
// incomes, 20 assets, 20 payments), so that one declaration can be opened and saved.
//
// A folder takes a while to build at 100,000 declarations, so it is built once and kept
// under $TMPDIR/vormel-bench-cache/, by size and generator version; a run that writes
// works on a copy of it.
#pragma once
#include <string>

namespace vormel::bench {

// Bump when the rows the generator writes change: older cached folders are then left
// aside and built again.
constexpr int kGeneratorVersion = 2;

// Rows of each of IMP02, IMP04 and IMP06 of declaration 0.
constexpr int kBigRows = 20;

// The CPF of declaration i: distinct 11-digit numbers in no particular order.
std::string cpf_of(int i);
// How many rows declaration i has in table n (1..20).
int rows_of(int table, int i);

// The cached folder of that many declarations (with a trailing "/"), built when missing.
// Its index files are brought up to date at every call, so a folder cached by another
// build of the index engine is still right. Only readers may use it as it is.
std::string cached_declaration_folder(int declarations);

// A copy of the cached folder for the runs of this program that write (one per size,
// made at the first call); removed by remove_working_copies(), or left in $TMPDIR when
// the program is killed.
std::string working_copy(int declarations);
void remove_working_copies();

// Seconds the last cached_declaration_folder() call spent building (0 when it was cached)
// and the whole count of rows of a folder of that size.
double last_build_seconds();
long rows_in_folder(int declarations);

}  // namespace vormel::bench
