// The issuer's dialog and the slips prepared from the Boletos menu.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "entry/validation.h"
#include "office/fee_slips.h"
#include "shell/dialog_fields.h"
#include "shell/locali_cpf.h"
#include "shell/settings.h"
#include "shell/slips_menu.h"

namespace vormel::shell {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

// Work area numbers. kClients is the area whose rows give CPF, NOMECONTR, VALOREC and IMPRE;
// kSlips is the area listed by option 4.
constexpr int kClients = 9, kSlips = 67;

std::string s(std::string_view v) { return std::string(v); }
std::string text_of(const Value& v) { return std::get<std::string>(v); }
Decimal number_of(const Value& v) { return std::get<Decimal>(v); }
// The text is padded and then cut, so the value has exactly width characters: "ANA" at width 5
// becomes "ANA  ", and a 35-character name at width 30 keeps its first 30.
Value padded(const std::string& text, size_t width) { return Value(core::pad_right(text, width).substr(0, width)); }

// Shows the notice only for a failed verdict that has one, and returns ok, so it can serve as a
// field's check.
bool told(screen::Ui& ui, const entry::Verdict& verdict) {
  if (!verdict.ok && !verdict.notice.empty()) screen::AVISOSN(ui, verdict.notice, 0);
  return verdict.ok;
}

// --- the slip being prepared ---

constexpr screen::Rect kSlip{1, 0, 6, 47};

// The dialog's values. cpf and name start as blanks of their field widths (11 and 30), the numbers
// start at 0, and due is set by SlipDialog's constructor.
struct SlipFields {
  Value cpf = std::string(11, ' '), name = std::string(30, ' ');
  Value due, amount = Decimal(0), document = Decimal(0), nosso = Decimal(0);

  std::string cpf_text() const { return core::trim(text_of(cpf)); }
  int64_t document_number() const { return number_of(document).to_int(); }
  int64_t nosso_numero() const { return number_of(nosso).to_int(); }
};

// one_ chooses the mode. When it is true, slips are made one at a time with the CPF and amount
// typed. When it is false, those two fields are left out and the payers and amounts come from the
// marked client rows.
class SlipDialog {
 public:
  // The proposed nosso número is only shown; take() later replaces it with the counter's when the
  // counter is ahead of it.
  SlipDialog(FolderContext& c, bool one) : c_(c), one_(one) {
    today_ = c.ui.con.clock().today();
    v_.due = today_;
    v_.nosso = Decimal(office::proposed_nosso_numero(c.db));
  }

  void run() {
    open_framed_dialog(c_.ui, kSlip, "Prepara Boleto",
                       {{1, 1, " CPF"},
                        {2, 1, " Nome"},
                        {3, 1, " Vencimento"},
                        {3, 24, " Valor R$"},
                        {4, 1, s(" Nosso Nro."_cp)},
                        {4, 22, s(" Nro. Documento"_cp)}});
    // Both paths can return early; the dialog is closed here in every case.
    if (one_) one_by_one();
    else for_marked_clients();
    c_.ui.con.close_dialog();
  }

 private:
  // The payer's name: shown, never typed.
  DialogField name_field() { return {kSlip.top + 2, kSlip.left + 7, &v_.name, "", 30}; }

  // The field order is: CPF (single mode only), due date, amount (single mode only), document,
  // nosso número.
  std::vector<DialogField> fields() {
    const int top = kSlip.top, left = kSlip.left;
    DialogField name = name_field();
    DialogField amount{top + 3, left + 34, &v_.amount, "@EZ 999,999.99", 10, 2, "Valor do boleto"};
    // This is the CPF field's check. VALORDOC is seeded with the current amount before LOCALI_CPF,
    // and a false from LOCALI_CPF rejects the typed CPF. When the lookup returns NOMESAC, the name
    // (padded to 30) and the VALORDOC amount replace the dialog's values, and both fields are
    // redrawn.
    auto payer = [this, name, amount](const Value& typed) {
      core::Record found;
      found.set_number("VALORDOC", number_of(v_.amount));
      if (!LOCALI_CPF(c_, text_of(typed), 1, found)) return false;
      if (found.has("NOMESAC")) {
        v_.name = padded(found.text("NOMESAC"), 30);
        v_.amount = found.number("VALORDOC");
        show_fields(c_.ui, {name, amount});
      }
      return true;
    };
    std::vector<DialogField> f;
    // F1 on the CPF field calls pick_client with "CPFSAC".
    if (one_)
      f.push_back({top + 1, left + 6, &v_.cpf, "@R 999.999.999-99", 11, 0, "CPF do sacado. F1 mostra todos.", payer, {},
                   [this] { return pick_client(c_, "CPFSAC"); }});
    f.push_back({top + 3, left + 13, &v_.due, "@D", 10, 0, "Data de vencimento do boleto"});
    if (one_) f.push_back(amount);
    f.push_back({top + 4, left + 38, &v_.document, "@ 99999", 5, 0, s("Número interno do documento"_cp)});
    f.push_back({top + 4, left + 13, &v_.nosso, "@ 99999999", 8, 0, s("Nosso número: a referência do Banco"_cp)});
    return f;
  }

  // The first fault of the slip, told; false when there is one.
  bool checked() {
    // The checks run in order and only the first fault is shown. The due date may not be before
    // today_, which was read when the dialog was built.
    std::string fault;
    if (one_ && v_.cpf_text().empty()) fault = "Preencha o CPF do Sacado";
    else if (one_ && number_of(v_.amount).sign() <= 0) fault = "Preencha o Valor do boleto";
    else if (std::get<core::Date>(v_.due).is_empty() || std::get<core::Date>(v_.due) < today_)
      fault = s("Data em branco ou inválida "_cp);
    else if (v_.document_number() <= 0) fault = s("Preencha o nro interno do documento"_cp);
    else if (v_.nosso_numero() <= 0) fault = s("Preencha o nro de referência do Banco"_cp);
    if (fault.empty()) return true;
    screen::AVISOSN(c_.ui, fault, 0);
    return false;
  }

  // The counter gives the numbers; a number typed below it was taken already, and the
  // slip gets the counter's.
  std::optional<int64_t> take(int count) {
    // count numbers are asked for at once. On success the first one is written back to v_.nosso;
    // on nullopt the caller either retries or stops.
    const std::optional<int64_t> first = office::take_nosso_numeros(c_.db, count, v_.nosso_numero());
    if (!first) screen::AVISOSN(c_.ui, s("O contador do nosso número está em uso. Tente de novo."_cp), 0);
    else v_.nosso = Decimal(*first);
    return first;
  }

  // Answering "N" re-edits the fields; any answer other than "S" ends the dialog. A fault or a
  // busy counter also re-edits. After a slip is registered and "Outro boleto" gets a yes, the
  // document and nosso número each advance by one and the payer is cleared, while the due date
  // stays. For example, document 120 with nosso 5000 proposes 121 and 5001 next.
  void one_by_one() {
    const std::vector<DialogField> f = fields();
    for (;;) {
      if (!read_fields(c_.ui, f)) return;
      const std::string answer = screen::AVISOSN(c_.ui, "Confirma os dados ?", 3).letter;
      if (answer == "N") continue;
      if (answer != "S") return;
      if (!checked()) continue;
      const std::optional<int64_t> nosso = take(1);
      if (!nosso) continue;
      // This redraw shows the counter's number when it replaced the typed one.
      show_fields(c_.ui, f);
      const office::Slip slip{v_.document_number(), *nosso, std::get<core::Date>(v_.due), number_of(v_.amount),
                              core::trim(text_of(v_.name)), v_.cpf_text()};
      // When register_slips fails, the dialog ends without asking for another slip.
      if (!office::register_slips(c_.db, {slip})) return;
      if (!screen::AVISOSN(c_.ui, "Outro boleto ? ", 1).yes) return;
      v_.document = Decimal(v_.document_number() + 1);
      v_.nosso = Decimal(*nosso + 1);
      v_.amount = Decimal(0);
      v_.cpf = std::string(11, ' ');
      v_.name = std::string(30, ' ');
      // Only the name is redrawn here; read_fields shows the other cleared values when the loop
      // starts again.
      show_fields(c_.ui, {name_field()});
    }
  }

  // The fields are read until they pass checked(), and Esc ends the call. The operator then marks
  // clients in the selection list, and every row is read into charges.
  void for_marked_clients() {
    const std::vector<DialogField> f = fields();
    do {
      if (!read_fields(c_.ui, f)) return;
    } while (!checked());
    storage::Database& db = c_.db;
    if (!db.area(kClients).used() && !db.ABERTURA(kClients)) return;
    storage::WorkArea& clients = db.area(kClients);
    clients.set_order(1);
    db.select(kClients);
    entry::EditContext context;
    entry::EDITA(c_.ui, db, entry::client_selection_section(55), context);
    std::vector<office::ClientCharge> charges;
    int count = 0;
    for (clients.go_top(); !clients.eof(); clients.skip()) {
      office::ClientCharge charge{core::trim(clients.text("CPF")), core::trim(clients.text("NOMECONTR")),
                                  clients.number("VALOREC"), clients.text("IMPRE") == "S"};
      // Only rows marked "S" in IMPRE with an amount above 0 are counted, and that count is the
      // size of the block taken from the counter.
      if (charge.marked && charge.amount.sign() > 0) ++count;
      charges.push_back(std::move(charge));
    }
    // When the count is zero, no numbers are taken and nothing is registered, but the message
    // still shows the zero.
    if (count > 0) {
      const std::optional<int64_t> first = take(count);
      if (!first) return;
      const auto slips = office::slips_for_clients(charges, v_.document_number(), *first, std::get<core::Date>(v_.due));
      if (!office::register_slips(db, slips)) return;
    }
    // The count is padded to width 3, so 7 reads "  7boletos gerados".
    screen::AVISOSN(c_.ui, core::pad_left(std::to_string(count), 3) + "boletos gerados", 0);
  }

  FolderContext& c_;
  bool one_;
  core::Date today_;
  SlipFields v_;
};

// Option 4: the slips not yet sent; Ins prepares more for marked clients.
void edit_slips(FolderContext& c) {
  // The slips table is opened here only when its area is unused. An empty table gives a message
  // instead of the list.
  storage::Database& db = c.db;
  if (!db.area(kSlips).used() && !db.ABERTURA(kSlips)) return;
  storage::WorkArea& slips = db.area(kSlips);
  slips.go_top();
  if (slips.eof()) {
    screen::AVISOSN(c.ui, s("Sem boletos para editar. Use essa opcão apenas para alterar valor"_cp), 0);
    return;
  }
  entry::Section list = entry::fee_slips_section();
  // A nosso número typed here could repeat one already given: they come from the counter only.
  list.columns[0].locked = s("O nosso número vem do contador: exclua o boleto e crie outro"_cp);
  // Ins belongs to this list; on_key handles it and leaves every other key to the editor.
  list.owns_key = [](const Key& k) { return k == Key(Key::Ins); };
  list.on_key = [&c](entry::SectionKey& k) {
    if (k.key != Key(Key::Ins)) return false;
    SlipDialog(c, false).run();
    // for_marked_clients selects the client area, so the slips area is selected again before the
    // list resumes.
    k.db.select(kSlips);
    return true;
  };
  db.select(kSlips);
  entry::EditContext context;
  entry::EDITA(c.ui, db, list, context);
}

}  // namespace

// The bank is shown but never edited; it is "341" when BOL_BANCO is empty. Each value is padded to
// its field width before editing.
void CONF_BOLETO(FolderContext& c) {
  screen::Ui& ui = c.ui;
  core::Record& define = c.g.DEFINE;
  constexpr screen::Rect kPlace{1, 0, 6, 47};
  const std::string bank = define.text("BOL_BANCO").empty() ? "341" : define.text("BOL_BANCO");
  Value agency = padded(define.text("BOL_AGENCI"), 4), account = padded(define.text("BOL_CONTA"), 6),
        name = padded(define.text("BOL_NOME"), 30), cnpj = padded(define.text("BOL_CNPJ"), 14),
        cpf = padded(define.text("BOL_CPF"), 11), portfolio = padded(define.text("BOL_CARTEI"), 3);
  open_framed_dialog(ui, kPlace, s("Configura o Boleto para o Itaú"_cp),
                     {{1, 1, " Banco"},
                      {1, 8, bank.substr(0, 3)},
                      {1, 12, s(" Agência"_cp)},
                      {2, 1, " Conta Corrente"},
                      {2, 25, " Carteira"},
                      {3, 1, " Nome Cedente"},
                      {4, 1, " CNPJ"},
                      {4, 25, " ou CPF"}});
  const int top = kPlace.top, left = kPlace.left;
  // The CNPJ and CPF fields are checked through told. The CPF field's last callback returns true
  // only while the CNPJ is blank.
  const std::vector<DialogField> fields = {
      {top + 1, left + 21, &agency, "@ 9999", 4, 0, s("Número da agência"_cp)},
      {top + 2, left + 17, &account, "@R 99999-9", 6, 0, s("Conta corrente com o dígito"_cp)},
      {top + 3, left + 15, &name, "", 30, 0, "Nome do cedente"},
      {top + 4, left + 7, &cnpj, "@r 99.999.999/9999-99", 14, 0, "CNPJ do cedente",
       [&](const Value& v) { return told(ui, entry::VAL_CGC(core::trim(text_of(v)), false)); }},
      {top + 4, left + 33, &cpf, "@r 999.999.999-99", 11, 0, s("CPF do cedente, quando não há CNPJ"_cp),
       [&](const Value& v) { return told(ui, entry::VAL_CPF(core::trim(text_of(v)), false)); },
       [&] { return core::trim(text_of(cnpj)).empty(); }},
      {top + 2, left + 35, &portfolio, "@R 999", 3, 0, "Carteira de cobrança"},
  };
  // "N" re-edits the fields, "S" writes them, and any other answer leaves with nothing written.
  for (;;) {
    if (!read_fields(ui, fields)) break;
    const std::string answer = screen::AVISOSN(ui, "Confirma os dados ?", 3).letter;
    if (answer == "N") continue;
    if (answer != "S") break;  // Ignore: nothing is written
    define.set("BOL_AGENCI", agency);
    define.set("BOL_CONTA", account);
    define.set("BOL_NOME", name);
    define.set("BOL_CNPJ", cnpj);
    // A CNPJ makes the CPF void: the file's issuer key takes the CNPJ first.
    define.set("BOL_CPF", core::trim(text_of(cnpj)).empty() ? cpf : padded("", 11));
    define.set("BOL_CARTEI", portfolio);
    // Only these six keys are written. A failure is shown, and the loop ends either way.
    if (!write_define(c.db, c.g, {"BOL_AGENCI", "BOL_CONTA", "BOL_NOME", "BOL_CNPJ", "BOL_CPF", "BOL_CARTEI"}))
      screen::AVISOSN(ui, s("Não foi possível gravar os dados do boleto"_cp), 0);
    break;
  }
  ui.con.close_dialog();
}

// Option 4 opens the list; option 2 runs the single-slip mode, and any other option runs the
// marked-clients mode.
void FAZ_BOLETO(FolderContext& c, int option) {
  if (option == 4) edit_slips(c);
  else SlipDialog(c, option == 2).run();
}

}  // namespace vormel::shell
