// The income lists of screen 1 over the IMP02 copy (work area 22): the income from legal
// entities of the holder (section 1, rows "J") and of the dependants (section 2, rows
// "D"), the income received cumulatively (section 20, rows "A" of the holder or of the
// dependants), and the list of paying sources typed before (section 46, AUXFON), with
// the checks their columns share.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "entry/item_editor.h"
#include "tax/row_limits.h"

namespace vormel::entry {

constexpr int kIncomeArea = 22;      // the working copy of IMP02
constexpr int kPersonsArea = 23;     // the working copy of IMP03
constexpr int kPayersTable = 74;     // AUXFON, in the program folder
constexpr int kBanksTable = 55;      // BANCOS

// Section 1 (holder) or 2 (dependants).
Section income_section(const EditContext& context, int number);
// Section 20: the holder's RRA rows (item 12) or the dependants' (item 14).
Section rra_section(const EditContext& context, bool holder);
// Section 46: the paying sources kept for the office (AUXFON). Ctrl+Enter on an entry
// puts it into `chosen` and ends the list with Ctrl+Enter.
Section payers_section(std::shared_ptr<std::optional<std::pair<std::string, std::string>>> chosen = nullptr);

// --- shared by the income lists ---

// The row limits' questions and notices on the screen.
tax::Dialogue screen_dialogue(screen::Ui& ui);

// The declaration's data as the computation takes it: the workspace's when the context
// has it, else the variables and the open copies of IMP02, IMP03 and IMP06.
tax::DeclarationData declaration_data(storage::Database& db, const EditContext& context);
// The place of record `recno` among the IMP02 rows of declaration_data (the copy's order).
std::optional<size_t> income_row_index(storage::Database& db, uint32_t recno);
// A row of a table as a record of its fields.
core::Record record_of(storage::WorkArea& area);

// FI1_T(0): the income totals computed afresh into the variables.
void compute_income_totals(storage::Database& db, const EditContext& context);
// FI1_T(1): the income totals computed afresh into the variables and, inside the
// declaration, drawn on the summary of screen 1.
void income_totals(screen::Ui& ui, storage::Database& db, EditContext& context);
// The summary of screen 1 (rows 17 to 22 of the screen): income of the holder and of the
// dependants at columns 18 and 31, taxes at 55 and 67.
void draw_income_totals(screen::Ui& ui, const core::Record& vars);

// CPF/CNPJ of a paying source: the separators put in (POEPONTO mode 0) and checked
// (CPFCGC), not required; a refused value keeps the cell in edit.
bool document_check(CellEdit& e);

// The dependant-CPF pattern: the CPF typed must be one of the persons listed (the
// dependants, codes below 98, or the alimentandos, 98 and 99); empty, the list of them
// opens at once; unknown, "CPF digitado não consta na relação dos ..." and then the list.
// `last` keeps the CPF last accepted in this run of the section (M_CPFDEPEN), which the
// cell receives when the list is left without a choice. Gives the CPF the cell receives.
std::string person_cpf(screen::Ui& ui, storage::Database& db, const EditContext& context, std::string cpf,
                       bool alimentandos, std::string& last);
Check person_cpf_check(bool alimentandos, std::shared_ptr<std::string> last);

// The row limits of the exempt columns: LIMIT3 (from age 65) and LIMITFIFA, on `row`, a
// record of income row `recno` (0: a row not yet appended) holding what the screen
// shows. Gives the value the column keeps; the excess the user moves goes into the
// record's taxable income (I1_4).
enum class RowLimit { Age65, Fifa };
core::Money apply_row_limit(RowLimit which, core::Money value, screen::Ui& ui, storage::Database& db,
                            const EditContext& context, uint32_t recno, core::Record& row);
// The same as a column's check; the new taxable income goes with the value. A new row
// of section 2 is the dependant's of `last`.
Check row_limit_check(RowLimit which, std::shared_ptr<std::string> last = nullptr);

// CALC_RAA on an RRA row held as a record: its tax (I1_20) worked out, the notices
// shown; false when it is refused (mode 1: the months are required).
bool rra_tax(screen::Ui& ui, core::Record& row, int mode);

// The paying sources' keys of sections 1 and 2 (each gives true: the key was taken).
// Alt+F1: the list of paying sources; Ctrl+Enter on an entry there takes it into a new
// income row.
bool open_payers(SectionKey& k);
// Alt+F1 on the CNPJ/CPF column: the list of banks, whose choice goes into the row.
bool bank_list(SectionKey& k);
// Ctrl+Enter: the row's payer kept in AUXFON, unless a payer of that name is there.
bool keep_payer(SectionKey& k);
// Alt+B: the bank whose name begins with the payer's name gives the row its CNPJ and
// full name; none such, the list of banks.
bool bank_by_name(SectionKey& k);

// "Alt F1=Tela Aux. Alt +=Todos campos " (MRODAPE 2).
std::string income_message_line();

// The keys of the income lists: Alt+F1, Ctrl+Enter and Alt+B (sections 1, 2), Alt+= and
// Alt+keypad + (1, 2, 20), Alt+U on the amounts with a monthly detail (1, 2).
void income_keys(Section& s, const EditContext& context);

}  // namespace vormel::entry
