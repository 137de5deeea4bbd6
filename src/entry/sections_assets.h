// The asset and debt lists in their three layouts (screen 5, the zoomed screen 22, the
// single lists of screen 23) with their totals, the partition data of an estate's assets
// and the heirs' shares, the auxiliary list of descriptions, the losses on sales of
// small-value assets, the upkeep expenses of the assets and the cost parts of a
// capital-gain operation.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/decimal.h"
#include "entry/item_editor.h"

namespace vormel::entry {

// --- assets and debts ---
// The building blocks of the three layouts: what every asset (or debt) list does (its
// area in line order, numbering by tens, Ins after a line, the clipboard lines, the
// totals, the keys of its own) and its columns with their checks.
struct AssetColumns {
  Column item, description, start, end, code, abroad, country, line, previous;
};
struct DebtColumns {
  Column item, description, start, end, paid, code, line, previous;
};
// A list of numbered lines (by tens, in `line` order, Ins after a line, the clipboard
// on `description`) of the declaration's rows in that area.
Section numbered_list_base(int number, int area, const std::string& line, const std::string& description);
Section asset_list_base(int number);
Section debt_list_base(int number);
AssetColumns asset_columns(const EditContext& context);
DebtColumns debt_columns(const EditContext& context);
// The headings of the two value columns by the kind of declaration (final espólio,
// saída definitiva, any other).
std::pair<std::string, std::string> asset_headings(const core::Record* vars);
std::pair<std::string, std::string> debt_headings(const core::Record* vars);
// The three totals of a list on a row of the screen frame (columns 20, 48, 65): the
// previous year's total in the alert colour when it differs from this year's start in a
// declaration that is not a rectifying one, "0.00" at column 30 when it is zero.
void draw_year_totals(screen::Ui& ui, const core::Record& vars, int row, const core::Decimal& previous,
                      const core::Decimal& start, const core::Decimal& end);

// Section 6: the debts under the assets on screen 5 (rows 14-19), totals on rows 21, 22.
Section debts_section(const EditContext& context);
// Sections 8 and 9: one list zoomed over the whole of screen 22, the description first.
Section zoomed_assets_section(const EditContext& context);
Section zoomed_debts_section(const EditContext& context);
// Sections 22 and 23: the assets only, or the debts only, on screen 23 with their totals.
Section single_assets_section(const EditContext& context);
Section single_debts_section(const EditContext& context);

// FI8_T: I13_41 = Σ I8_3, I13_42 = Σ I8_4, NTOTDANT1 = Σ I8_6, I13_51 = Σ I8_7 and the
// amortisation AMORT = I13_41 − I13_42, over the debt rows (work area 25).
void FI8_T(storage::Database& db, core::Record& vars);
// Draws them on the screen frame's two debt rows (grid rows 21 and 22): the previous
// year's total by the alert rule of the assets, this year's start and end; then the
// payments less the amortisation, the amortisation and the payments.
void draw_debt_totals(screen::Ui& ui, const core::Record& vars);

// The fields of a numbered list (assets, debts, rural assets, rural debts) that hold the
// line, the item, the description and the code a description comes with.
struct NumberedFields {
  std::string line, item, description, code;
};
// By section number (5, 8, 22 assets; 6, 9, 23 debts; 35 rural assets; 36 rural debts).
std::optional<NumberedFields> numbered_fields(int section);

// Adds keys to a section's own: `owns` says which keys it takes before the bar, `act`
// acts on them (true when it did); the keys the section had keep their handlers.
void add_keys(Section& s, std::function<bool(const core::Key&)> owns, std::function<bool(SectionKey&)> act);

// --- the auxiliary list of descriptions (section 31, AUXBENS in the program folder) ---
Section descriptions_section();
// Ctrl+Enter on a row of a numbered list stores its description (and code) in AUXBENS,
// unless an entry with that description is there already; Alt+F5 opens section 31, and
// Ctrl+Enter there appends the entry to the list as a new row numbered after the
// current one. Given to sections 5, 6, 8, 9, 22, 23, 35 and 36.
void add_description_keys(Section& s);
// AUXBENS: the description stored, with its code; false when it was there already or
// the table could not be written.
bool store_description(storage::Database& db, const std::string& description, const core::Decimal& code);

// --- Alt+U on the value columns of the assets and debts ---
// Sections 5, 6, 22 (columns 3, 4) and 8, 9, 23 (columns 5, 6) open the monthly converter
// on month ULT_MES with an empty grid and put its positive total into the cell. The
// converter grid comes with the item editor's monthly detail: this is where it is called
// from; until it is there the key does nothing on these lists.
bool asset_value_converter(SectionKey& key);

// --- the partition of an estate's assets (final espólio) ---
// The check of the code column of sections 5, 8 and 22: in a final espólio the partition
// form of the asset (MTELAVER) runs first, then the code check.
Check partition_then_code_check();
// The assets without a partition number (I7_6) get the next numbers after the highest
// in use, in table order (work area 24).
void number_partitions(storage::Database& db);
// The partition form of the asset the area is on, for its code: the heirs' question,
// and for real estate (codes 1 to 19) its address and registry, repeated until Esc.
void partition_form(screen::Ui& ui, storage::Database& db, EditContext& context, const core::Decimal& code);
// Section 21: the heirs' shares (IMP20 copy, work area 40) of the asset with that
// partition number; every heir (CODIDEPEN 100 in the dependants' copy) has a row.
Section heirs_shares_section(int reference, int heirs);
// Opens the shares of the asset the assets' area is on (of that code): "Cadastre antes os
// nomes e CPF/CNPJ dos herdeiros" without heirs, and false; otherwise the missing heirs'
// rows are created, the asset's own data brought up to date in every share, and the
// list edited.
bool heirs_shares(screen::Ui& ui, storage::Database& db, EditContext& context, const core::Decimal& code);

// --- losses on sales of small-value assets (section 13, Alt+F6 on sections 5, 8, 22) ---
Section losses_section();
// The list with PREJVEN1 kept from it: the sum of the losses when the list opens (when
// there are any) and as they change; leaving with no losses while PREJVEN1 holds a value
// asks "Já  existe valor lançado no Prejuizo! Zera o valor?".
core::Key losses_list(screen::Ui& ui, storage::Database& db, EditContext& context);
core::Decimal losses_total(storage::Database& db);

// --- upkeep expenses of the assets (section 15, from the balance) ---
Section upkeep_section();
// The expenses guessed from the assets when there are none yet: one row per asset item
// whose kind of expense (DESPBEM of its code) and value are known, a month's expense
// being 10% of the value a year; gives the rows added.
int fill_upkeep_from_assets(storage::Database& db, const std::string& cpf);
// The list in its frame, filled first when empty; afterwards DESPNAO = Σ VALODESP × 12.
core::Key upkeep_list(screen::Ui& ui, storage::Database& db, EditContext& context);

// --- cost parts of a capital-gain operation (section 10) ---
// Over the IMP08 copy (work area 28) rows of the operation M->BEM_NRO, by its kind
// M->TIPO_BEM (1 real estate, 2 other goods, 3 holdings).
Section gain_costs_section(const EditContext& context);
// Every capital-gain operation of the IMP07 copy computed afresh with its cost parts
// (the declaration's SOMA_NTRIB): the computed fields written into the rows of both
// copies and the year's gain totals into the variables.
void recompute_gains(storage::Database& db, core::Record& vars);
// The recomputation after every accepted cell of the cost parts (FCALGAN(10)), and the
// checks of the holdings' kind and movement (VER_GAN), which name the kind in LOTE.
void FCALGAN(storage::Database& db, EditContext& context, int mode);
bool VER_GAN(CellEdit& cell);

}  // namespace vormel::entry
