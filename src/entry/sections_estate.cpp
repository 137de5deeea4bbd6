// The partition of an estate's assets (final espólio): the partition number of each
// asset, the partition form of an asset (whether its heirs' shares are given, and for
// real estate its address and registry), and section 21, the heirs' shares of an asset
// (the IMP20 copy, work area 40).
#include <algorithm>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/identification_form.h"
#include "entry/screen_frames.h"
#include "entry/sections_assets.h"
#include "entry/validation.h"
#include "screen/lookups.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

// Edits how an estate's assets are split among heirs. partition_form opens a form on one asset row
// in work area 24 and writes each accepted field straight back to it. Its yes/no question on
// shares hands off to heirs_shares, which first makes sure the asset has a partition number
// (number_partitions). It then builds or refreshes one row per heir in area 40 under that number
// and edits them as section 21. Heirs are area 23 rows with CODIDEPEN 100, and states and
// municipalities are checked against area 64, which is opened only for the check when it was
// closed. write_field and the section editor move the selected area and record, so callers
// reselect area 24 and go back to the asset after each step.
constexpr int kDependants = 23;
constexpr int kAssets = 24;
constexpr int kShares = 40;
constexpr int kMunicipalities = 64;  // TABMUNI
constexpr int kPartitionWindow = 6;  // the window of the partition frame

// Turns a string_view into a std::string, for the literals handed to MENSSIMNAO.
std::string s(std::string_view v) { return std::string(v); }

// Codes 1 through 19 inclusive count as real estate and get the layout with address and registry
// fields: 19 is real estate, 20 is not.
bool real_estate(const Decimal& code) { return code >= Decimal(1) && code <= Decimal(19); }

// The fields of the asset row the partition form edits.
constexpr const char* kFormFields[] = {"ENDEIMO", "NUMIMO",  "COMPIMO",  "BAIRIMO", "CEPIMO",  "UFIMO",  "MUNICIMO",
                                       "CODMIMO", "REGISTRO", "AREAIMO", "UNIDADE", "CARTORIO", "MATRICU", "LIVRORG"};

struct Heir {
  std::string name, document;
  Decimal number;
  // The trimmed document when there is one, else the trimmed name. Heirs without documents who
  // share a name therefore share a key, and heirs_shares gives them a single share row.
  std::string key() const { return core::trim(document).empty() ? core::trim(name) : core::trim(document); }
};

// Every row of area 23 with CODIDEPEN 100, in the area's order. The result is empty when the area
// is not open, and the area is left at end of file.
std::vector<Heir> heirs_of(storage::Database& db) {
  std::vector<Heir> out;
  storage::WorkArea& persons = db.area(kDependants);
  if (!persons.used()) return out;
  for (persons.go_top(); !persons.eof(); persons.skip())
    if (persons.number("CODIDEPEN") == Decimal(100))
      out.push_back({persons.text("NOMEDEPEN"), persons.text("CPFHERDE"), persons.number("NRODEPEN")});
  return out;
}

// Selects area 24 whatever area a is, then sets one field under a record lock. It returns false,
// writing nothing, when the lock is refused, and area 24 stays selected either way.
bool write_field(storage::Database& db, storage::WorkArea& a, uint32_t recno, const std::string& field,
                 const Value& value) {
  db.select(kAssets);
  a.go_to(recno);
  if (!db.REC_LOCK()) return false;
  a.set(field, value);
  a.unlock();
  return true;
}

// The municipality typed, of the state in the form: found, its name and code; not found,
// the state's list of municipalities.
void municipality_of_state(screen::Ui& ui, storage::Database& db, core::Record& row, Value& typed) {
  const std::string uf = core::cp850::upper(core::trim(row.text("UFIMO")));
  const std::string city = core::cp850::upper(core::trim(text_of(typed)));
  // A blank name, or a state that is_state rejects, is left as typed and still accepted by the
  // caller.
  if (!is_state(uf) || city.empty()) return;
  const bool open = db.area(kMunicipalities).used();
  // The table is opened quietly only when it was closed, and closed again below, so the caller's
  // open or closed state is kept. If it can't be opened, the typed name stays.
  if (!open) {
    storage::QuietOpens quiet(db);
    if (!db.ABERTURA(kMunicipalities)) return;
  }
  storage::WorkArea& m = db.area(kMunicipalities);
  std::string name, code;
  // Linear scan for the first row of that state whose uppercased, trimmed name equals the typed
  // one. The field then gets the table's spelling.
  for (m.go_top(); !m.eof(); m.skip())
    if (m.text("UNIFED") == uf && core::cp850::upper(core::trim(m.text("NOMEMUNI"))) == city) {
      name = core::trim(m.text("NOMEMUNI"));
      code = m.text("NROMUNI");
      break;
    }
  // With no exact match, the lookup lists only that state's municipalities. A choice supplies both
  // name and code, while leaving the list keeps the typed text and the old CODMIMO.
  if (name.empty()) {
    screen::LookupRequest r("MUNICIMO");
    r.rows = [uf](storage::WorkArea& row) { return row.text("UNIFED") == uf; };
    screen::Lookups lists(ui, db);
    screen::LookupResult chosen = lists.GERAL(r);
    if (chosen.chosen) {
      name = text_of(chosen.values["MUNICIMO"]);
      code = text_of(chosen.values["CODMIMO"]);
    }
  }
  if (!open) db.close_area(kMunicipalities);
  if (!name.empty()) {
    // CODMIMO goes into the form's row so that the MUNICIMO acceptance in partition_form can write
    // it along with the name.
    typed = same_width(typed, name);
    put_text(row, "CODMIMO", code);
  }
}

// The state typed must be one; otherwise the list of the states offers one.
bool state_abbreviation(screen::Ui& ui, storage::Database& db, Value& typed) {
  const std::string uf = core::cp850::upper(core::trim(text_of(typed)));
  // A blank state is accepted as well as a valid one.
  if (uf.empty() || is_state(uf)) return true;
  screen::LookupRequest r("MUNICIMO");
  r.state_field = "UFIMO";
  r.rows = [](storage::WorkArea& row) { return core::trim(row.text("UNIFED")).empty(); };
  screen::Lookups lists(ui, db);
  const bool open = db.area(kMunicipalities).used();
  if (!open) {
    storage::QuietOpens quiet(db);
    db.ABERTURA(kMunicipalities);
  }
  screen::LookupResult chosen = lists.GERAL(r);
  if (!open) db.close_area(kMunicipalities);
  if (chosen.chosen)
    if (auto it = chosen.values.find("UFIMO"); it != chosen.values.end()) {
      typed = same_width(typed, text_of(it->second));
      return true;
    }
  // Reached when the list is left without a choice or the choice has no UFIMO; the field is then
  // refused.
  screen::AVISOSN(ui, "Informe a Sigla do Estado", 0);
  return false;
}

}  // namespace

void number_partitions(storage::Database& db) {
  storage::WorkArea& a = db.area(kAssets);
  if (!a.used()) return;
  const uint32_t here = a.recno();
  long highest = 0;
  // First pass: the highest partition number among undeleted assets, walking physical record
  // numbers rather than the area's order.
  for (uint32_t r = 1; r <= a.record_count(); ++r) {
    a.go_to(r);
    if (!a.deleted()) highest = std::max<long>(highest, long(a.number("I7_6").to_int()));
  }
  // In table order, every asset still without one.
  for (uint32_t r = 1; r <= a.record_count(); ++r) {
    a.go_to(r);
    if (a.deleted() || !a.number("I7_6").is_zero()) continue;
    // Example: with partitions 3, 0 and 0, the two unnumbered assets get 4 and 5.
    write_field(db, a, r, "I7_6", Value(Decimal(++highest)));
  }
  // The record is restored only when it was a real one; from end of file the area stays on the
  // last record visited.
  if (here >= 1 && here <= a.record_count()) a.go_to(here);
}

Section heirs_shares_section(int reference, int heirs) {
  Section s;
  s.number = 21;
  s.area = kShares;
  s.declaration_rows = true;
  // Only the shares under this partition number are listed, and any row added gets it.
  s.filter = [reference](storage::WorkArea& a) { return a.number("REFEREN") == Decimal(reference); };
  s.defaults = [reference](storage::WorkArea& a, EditContext&) { a.set("REFEREN", Value(Decimal(reference))); };
  Column share = Column::of("Perct.", "PERCENT", "@Z999.99");
  // A share belongs to an heir: no share is typed without one.
  share.check = [](CellEdit& e) {
    // Existing shares can be edited, but a new row is always refused, because heirs_shares creates
    // one row per heir before the grid opens.
    if (!e.new_row) return true;
    screen::AVISOSN(e.ui, "Cadastre antes os nomes e CPF/CNPJ dos herdeiros", 0);
    return false;
  };
  s.columns = {Column::of("Nome Completo", "NOMEDEPEN", "@S41"), share};
  s.frozen = 1;
  // In a box from row 5, as high as the heirs need (to row 19 at most), columns 9-60.
  const int bottom = std::min(5 + heirs + 3, 19);
  s.window = {6, 10, bottom - 1, 59};
  s.frame = 1;
  s.keys = keys_for(21);
  return s;
}

// Returns false with a warning when there are no heirs, and false without editing when area 40 is
// not open; otherwise true once the grid is closed.
bool heirs_shares(screen::Ui& ui, storage::Database& db, EditContext& context, const Decimal& code) {
  const std::vector<Heir> heirs = heirs_of(db);
  if (heirs.empty()) {
    screen::AVISOSN(ui, "Cadastre antes os nomes e CPF/CNPJ dos herdeiros", 0);
    return false;
  }
  storage::WorkArea& asset = db.area(kAssets);
  const uint32_t here = asset.recno();
  // Numbering this asset numbers every unnumbered asset as well. The go_to is needed because
  // number_partitions may leave the area elsewhere.
  if (asset.number("I7_6").is_zero()) number_partitions(db);
  asset.go_to(here);
  const Decimal reference = asset.number("I7_6");
  // Copied onto each share row of the asset, so the shares carry its current value, description,
  // code, I7_7 and I7_8.
  const storage::WorkArea::FieldValues about_asset = {
      {"VALORBEM", asset.get("I7_4")}, {"DESCRBEM", asset.get("I7_2")}, {"CODIGBEM", Value(code)},
      {"I7_7", asset.get("I7_7")},     {"I7_8", asset.get("I7_8")}};
  storage::WorkArea& shares = db.area(kShares);
  if (!shares.used()) return false;
  db.select(kShares);
  // The shares there are get the asset as it is now; an heir without one gets a row.
  std::vector<std::string> have;
  for (shares.go_top(); !shares.eof(); shares.skip()) {
    if (!(shares.number("REFEREN") == reference)) continue;
    have.push_back(Heir{shares.text("NOMEDEPEN"), shares.text("CPFHERDE"), Decimal(0)}.key());
    bool stale = false;
    for (const auto& [field, value] : about_asset) stale = stale || shares.get(field) != value;
    // A stale row whose lock is refused keeps its old copy.
    if (stale && db.REC_LOCK()) {
      for (const auto& [field, value] : about_asset) shares.set(field, value);
      shares.unlock();
    }
  }
  // Only heirs with no row under this reference get one; existing rows, including those of heirs
  // no longer in area 23, are kept.
  for (const Heir& h : heirs) {
    if (std::find(have.begin(), have.end(), h.key()) != have.end()) continue;
    storage::WorkArea::FieldValues row = {{"CPF", Value(context.cpf)},
                                          {"REFEREN", Value(reference)},
                                          {"NOMEDEPEN", Value(h.name)},
                                          {"CPFHERDE", Value(h.document)},
                                          {"NRODEPEN", Value(h.number)}};
    row.insert(row.end(), about_asset.begin(), about_asset.end());
    if (db.ADD_REC(5, row)) shares.unlock();
  }
  EDITA(ui, db, heirs_shares_section(int(reference.to_int()), int(heirs.size())), context);
  db.select(kAssets);
  asset.go_to(here);
  return true;
}

void partition_form(screen::Ui& ui, storage::Database& db, EditContext& context, const Decimal& code) {
  storage::WorkArea& a = db.area(kAssets);
  const uint32_t asset = a.recno();
  // Read before numbering; together with the layout and registration it chooses the frame.
  const bool had_partition = !a.number("I7_6").is_zero();
  if (!had_partition) number_partitions(db);
  a.go_to(asset);
  const int layout = real_estate(code) ? 1 : 2;
  // Abroad (I7_7 "S"), the postal code and state are skipped and the municipality is not checked.
  const bool abroad = a.text("I7_7") == "S";

  // The form edits the asset's own fields; each accepted one is written at once.
  core::Record row;
  // The form edits a copy, but accepted writes each field back at once, so leaving with Esc does
  // not undo earlier fields.
  for (const char* name : kFormFields) row.set(name, a.get(name));
  // Asked afresh on every pass and never stored: it is not an asset field, and accepted skips it.
  row.set_text("CPEGPERC", " ");
  auto width = [&a](const char* name) { return a.table().field(name)->width; };
  auto decimals = [&a](const char* name) { return a.table().field(name)->decimals; };
  auto in_brazil = [abroad] { return !abroad; };

  for (;;) {
    // Re-read on each pass, so a changed REGISTRO answer brings the frame with or without the
    // registry rows.
    const bool registered = row.text("REGISTRO") == "S";
    const Frame frame = estate_partition_frame(layout, registered, had_partition);
    draw_frame(ui, frame);
    Form form(ui, row, frame.top(), frame.left());
    auto put_unit = [&] {
      // Beside the unit: the other one, as a reminder of what the letter means.
      const std::string unit = row.text("UNIDADE");
      // Only for a registered asset whose UNIDADE is S or N. It shows the other letter on row 11,
      // column 37 of the frame.
      if (!registered || (unit != "S" && unit != "N")) return;
      ui.con.grid().write(frame.top() + 11, frame.left() + 37, unit == "S" ? "N" : "S",
                          screen::attr_of(screen::colour_part(ui.con.colour, 1)));
    };
    form.accepted = [&](const std::string& var) {
      if (var == "CPEGPERC") return;
      write_field(db, a, asset, var, *row.find(var));
      // municipality_of_state may have set CODMIMO in the row while checking MUNICIMO, so it is
      // written too.
      if (var == "MUNICIMO") write_field(db, a, asset, "CODMIMO", *row.find("CODMIMO"));
      if (var == "UNIDADE") put_unit();
    };
    form.add({2, 36, "CPEGPERC", "@!", 1, 0, [&](Value& x) {
                const std::string answer = text_of(x);
                // N passes at once; any answer other than S goes to MENSSIMNAO through
                // accepted_by.
                if (answer == "N") return true;
                if (answer != "S")
                  return accepted_by(FormEnv(ui, db, row), MENSSIMNAO(s("para digitar o percentual de cada herdeiro"_cp)));
                // The shares take the window's place for a while.
                screen::FECHAJAN(ui, kPartitionWindow);
                // Its result is ignored. The area, record, frame and form are restored afterwards
                // because write_field and the shares grid move or cover them.
                heirs_shares(ui, db, context, code);
                db.select(kAssets);
                a.go_to(asset);
                draw_frame(ui, frame);
                form.show();
                put_unit();
                return true;
              }});
    if (layout == 1) {
      form.add({6, 7, "ENDEIMO", "@s30", width("ENDEIMO")});
      form.add({7, 5, "NUMIMO", "", width("NUMIMO")});
      form.add({7, 19, "COMPIMO", "@s18", width("COMPIMO")});
      form.add({8, 8, "BAIRIMO", "@s16", width("BAIRIMO")});
      form.add({8, 29, "CEPIMO", "@r 99999-999", width("CEPIMO"), 0, nullptr, in_brazil});
      form.add({9, 4, "UFIMO", "@!", width("UFIMO"), 0, [&](Value& x) { return state_abbreviation(ui, db, x); },
                in_brazil});
      form.add({9, 17, "MUNICIMO", "@s21", width("MUNICIMO"), 0, [&](Value& x) {
                  if (!abroad) municipality_of_state(ui, db, row, x);
                  return true;
                }});
      form.add({10, 35, "REGISTRO", "@!", 1, 0, [&](Value& x) {
                  const std::string answer = text_of(x);
                  if (answer != "S" && answer != "N")
                    return accepted_by(FormEnv(ui, db, row), MENSSIMNAO(s("se o imóvel está  registrado em Cartório!"_cp)));
                  // With or without the registry rows the frame is another one.
                  if ((answer == "S") != registered) form.stop();
                  return true;
                }});
      form.add({11, 15, "AREAIMO", "@z 999,999.9", width("AREAIMO"), decimals("AREAIMO"), nullptr,
                [&] { return registered; }});
      // Only S or N is taken, which the warning reads as square metres or hectares; anything else
      // is refused with a two-line warning.
      form.add({11, 29, "UNIDADE", "@!", 1, 0,
                [&](Value& x) {
                  const std::string unit = text_of(x);
                  if (unit == "S" || unit == "N") return true;
                  screen::AVISOSN(ui,
                                  std::vector<std::string>{s("Informe com S (sim) se a unidade de medida do imóvel é M2"_cp),
                                                           s("ou N (Não) se a unidade de medida do imóvel é Ha   "_cp)},
                                  0);
                  return false;
                },
                [&] { return registered; }});
      form.add({12, 15, "CARTORIO", "@S23", width("CARTORIO"), 0, nullptr, [&] { return registered; }});
      form.add({13, 11, "MATRICU", "@S27", width("MATRICU"), 0, nullptr, [&] { return registered; }});
      form.add({14, 11, "LIVRORG", "@S27", width("LIVRORG"), 0, nullptr, [&] { return registered; }});
    }
    form.show();
    put_unit();
    // Esc ends the loop. Any other key that ends the form, including form.stop after a REGISTRO
    // change, draws the form again.
    const Key k = form.read();
    screen::FECHAJAN(ui, kPartitionWindow);
    if (k == Key(Key::Esc)) break;  // otherwise the form again (a new frame after REGISTRO)
  }
  // Leaves area 24 selected on the asset the form was opened on.
  db.select(kAssets);
  a.go_to(asset);
}

}  // namespace vormel::entry
