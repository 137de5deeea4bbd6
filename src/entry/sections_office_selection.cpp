// The client selections (sections 51 to 56): the folder's declarations (IMP09, another
// folder's in work area 29, or the list of declarations found for import) with a mark
// "S" on those chosen. "-" takes every mark away, Alt++ marks them all, and F1, F2, F3
// order the list by name, CPF and status.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"

namespace vormel::entry {

using core::Key;
using core::Value;
using namespace core::literals;

// Sections 51, 53, 54, 55 and 56 show this line; 52 has no message. Plain "-" and Alt- both take
// the marks away (mark_all with "N"), and Alt+ sets "S" on every row.
const char* const kSelectionMessage =
    "[F1 Ordem Nome][F2 Ordem CPF][F3 Ordem Status][Marque com S nos nomes][Esc termina][Alt+ Marca todos][ALT- Desmarca]";

namespace {

// The work area that edit_client_selection opens for the status column; status_name reads it only
// while it is open.
constexpr int kStatusNames = 66;  // STATUS

// Turns the _cp literals into the std::string that column headings and footings take.
std::string str(std::string_view v) { return std::string(v); }

// The name of a client's status (blank when the status has none).
std::string status_name(storage::WorkArea& row, storage::Database& db) {
  storage::WorkArea& names = db.area(kStatusNames);
  // The name is also blank when STATUS is not open or has no index. The row's ESTATUS is sought
  // exactly in order 1, so each call moves STATUS's record pointer and sets its order.
  if (!names.used() || names.order_count() < 1) return {};
  names.set_order(1);
  return names.seek(row.get("ESTATUS"), storage::Seek::Exact) ? names.text("DESCRICAO") : std::string();
}

// The column is bound to ESTATUS with picture @s12, but its display shows the name looked up in
// STATUS instead of the stored code.
Column status_column(std::string heading) {
  Column c = Column::of(std::move(heading), "ESTATUS", "@s12", 12);
  c.display = status_name;
  return c;
}

// Every row of the list marked (or every mark taken away).
void mark_all(SectionKey& k, const std::string& mark) {
  // The list's area is selected first because REC_LOCK takes no area. Rows that already carry the
  // mark are passed by without a lock, and a row whose lock fails keeps its old mark with no
  // notice.
  k.db.select(k.section.area);
  for (uint32_t r : *k.rows) {
    k.area.go_to(r);
    if (k.area.text("IMPRE") == mark || !k.db.REC_LOCK()) continue;
    k.area.set("IMPRE", Value(mark));
    k.area.unlock();
  }
}

// marks is false only for 52, which has no IMPRE column. by_status is false only for 56, whose
// LISNOME rows have no status column.
void selection_keys(Section& s, bool marks, bool by_status) {
  const auto owned = [marks](const Key& k) {
    if (k == Key(Key::F1) || k == Key(Key::F2) || k == Key(Key::F3)) return true;
    // The mark keys are claimed only when the list has marks; otherwise they go to the editor's
    // own handling.
    return marks && (k == Key::ch('-') || k == Key::alt('-') || k == Key::alt('+'));
  };
  s.owns_key = owned;
  s.on_key = [owned, marks, by_status](SectionKey& k) {
    if (!owned(k.key)) return false;
    // Name order goes through UPPER, so case does not split the list; F2 and F3 order by the
    // stored CPF and ESTATUS fields.
    if (k.key == Key(Key::F1)) k.order = "UPPER(NOMECONTR)";
    else if (k.key == Key(Key::F2)) k.order = "CPF";
    else if (k.key == Key(Key::F3)) {
      // Without a status column, F3 is still owned and swallowed, so the order stays as it was.
      if (by_status) k.order = "ESTATUS";
    } else if (marks && k.rows) {
      mark_all(k, k.key == Key::alt('+') ? "S" : "N");
    }
    // Every key that reaches here was owned, so the editor never handles it further.
    return true;
  };
}

}  // namespace

// Each selection starts on IMP09 (area 9) with the keys of its own number; 51 in mode 1 and 56
// move to other areas below.
Section client_selection_section(int number, int mode) {
  Section s;
  s.number = number;
  s.area = 9;
  s.keys = keys_for(number);
  // The leading CPF, name and third column are frozen; in 54 and 55 the third column is an entry
  // (Sel, Valor), so only two stay frozen.
  s.frozen = number == 54 || number == 55 ? 2 : 3;
  const Column cpf = Column::of(" CPF ", "CPF", "");
  // Only the shown width of the name changes between lists: 30, 23 or 20.
  auto name = [](int shown) { return Column::of(" Nome do Contribuinte ", "NOMECONTR", "", shown); };
  switch (number) {
    case 51:
      // Deleting, or transferring from another folder (its list in area 29), or sending.
      if (mode == 1) s.area = 29;
      // Mode 0 heads the mark column "Elim."; transferring and sending (modes 1 and 2) both head
      // it "Trans". The @! picture takes the mark in upper case.
      s.columns = {cpf, name(30), status_column("Status"), Column::of(mode == 0 ? "Elim." : "Trans", "IMPRE", "@!")};
      s.window = {5, 5, 23, 69};  // in a box on rows 4-24, columns 4-70
      s.frame = 1;
      s.message = kSelectionMessage;
      break;
    case 52:
      s.columns = {cpf,
                   name(23),
                   status_column(str("Descrição"_cp)),
                   Column::of("St.", "ESTATUS", "@ 99"),
                   Column::of("Cobrar", "VALOREC", "@EZ 999,999.99"),
                   Column::of("Tempo(s)", "TEM_USO", "@Ez 999,999"),
                   Column::of("Recibo 2016", "RECIBOATU", "@r 999999999999"),
                   Column::of("Recibo 2015", "RECIBOANT", "@r 999999999999")};
      s.dialog = "Ajuste do Status, valor a cobrar, tempo de uso e numero do recibo";
      s.window = {1, 1, 22, 78};
      break;
    case 53:
      s.columns = {cpf, name(30), status_column("Status"), Column::of("Selec", "IMPRE", "@!")};
      s.dialog = "Impressao de varios contribuintes";
      s.window = {10, 4, 22, 70};
      s.message = kSelectionMessage;
      break;
    case 54: {
      constexpr const char* kMoney = "@Ez 999,999.99";
      s.columns = {cpf,
                   name(20),
                   Column::of("Sel", "IMPRE", "@!"),
                   Column::of("Deb.A.", "DEBITAUT", "@!"),
                   Column::of("Qt", "NRQUOTA", "@Z 9"),
                   Column::of("Quota IR", "DFQUOTA", kMoney),
                   Column::of("Qt", "NRCLEAO", "@Z 99"),
                   Column::of(str("Carnê Leao"_cp), "DFCLEAO", kMoney),
                   Column::of("Qt", "NRGCAPIT", "@Z 99"),
                   Column::of("Gan.Capital", "DFGCAPIT", kMoney),
                   Column::of("Qt", "NRRVARIV", "@Z 99"),
                   Column::of(str("R.Variável"_cp), "DFRVARIV", kMoney)};
      s.wrap = 3;
      s.dialog = "Impressao de Darf de varios contribuintes";
      s.window = {10, 1, 22, 78};
      s.message = kSelectionMessage;
      break;
    }
    case 55:
      s.columns = {cpf, name(30), Column::of("Valor ", "VALOREC", "@EZ 999,999.99"), Column::of("Selec", "IMPRE", "@!")};
      s.dialog = "Selecao para Impressao de boletos";
      s.window = {10, 4, 22, 70};
      s.message = kSelectionMessage;
      break;
    case 56: {
      s.area = 70;  // LISNOME
      Column counted = name(30);
      // Under the name column goes the label, and under Origem goes the count of rows with picture
      // @e 9999.
      counted.footing = str("Nro. de Declarações."_cp);
      Column origin = Column::of("Origem", "ORIGEM", "@s12");
      origin.footing_count = "@e 9999";
      s.columns = {cpf, counted, origin, Column::of("Conve", "IMPRE", "@!")};
      s.dialog = "Selecao para a importacao -  Alt + Marca todos / Alt - Desmarca";
      s.window = {4, 4, 22, 70};
      s.message = kSelectionMessage;
      break;
    }
    // An unknown number gives area 9 with no columns, no dialog and no key handlers.
    default:
      return s;
  }
  // The key handlers are set last, so the one list of them serves every number that reaches here.
  selection_keys(s, number != 52, number != 56);
  return s;
}

void edit_client_selection(screen::Ui& ui, storage::Database& db, const Section& section, int area) {
  // Same value as the file's STATUS constant.
  constexpr int kStatusNames = 66;
  // STATUS is closed afterwards only when this opening reported success.
  const bool statuses = db.ABERTURA(kStatusNames);
  EditContext context;
  // The caller's area is selected before EDITA, and a fresh EditContext is used, so the edit has
  // no declaration variables.
  db.select(area);
  EDITA(ui, db, section, context);
  if (statuses) db.close_area(kStatusNames);
}

}  // namespace vormel::entry
