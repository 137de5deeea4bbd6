// PEGACOM: statements typed one by one in a window laid out like the paper statement.
// The CPF is asked first (again after every Enter, until Esc); a CPF already in FOLHAPG
// edits its first row ("N") or starts another paying source of the same client ("S").
#include "bookkeeping/income_statements.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/form.h"
#include "entry/validation.h"
#include "storage/catalogue.h"

namespace vormel::bookkeeping {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

// Area 63 is FOLHAPG, as in CONVFOLHA; window 12 is the one run defines, opens and closes, so
// those three calls must keep using the same number.
constexpr int kStatements = 63, kWindow = 12;
constexpr const char* kMoney = "@Ez 99,999,999.99";
std::string s(std::string_view v) { return std::string(v); }

// A label's row and column count from the window's text area; run adds top_ and left_ to place it
// on the screen.
struct Label {
  int row, col;
  std::string_view text;
};
// The texts of the window (rows and columns inside its frame).
constexpr Label kLabels[] = {
    {0, 0, "(1) CNPJ:"},
    {0, 27, "Empresa:"},
    {1, 0, "(2) CPF :"},
    {1, 23, "Nome:"},
    {2, 0, "(3) RENDIMENTOS TRIBUTÁVEIS, DEDUÇÕES E IMPOSTO NA FONTE"_cp},
    {3, 2, "01-Total dos Rendimentos (inclusive Férias)"_cp},
    {4, 2, "02-Contribuição Previdenciária Oficial"_cp},
    {5, 2, "03-Contribuição Previdenciária privada ou FAPI"_cp},
    {6, 2, "04-Pensao Alimentícia -Informar nome beneficiário em (7)"_cp},
    {7, 2, "05-Imposto Retido na Fonte"},
    {8, 0, "(4) RENDIMENTOS ISENTOS E NAO TRIBUTÁVEIS"_cp},
    {9, 0, "01-Parcela Isenta Aposen."},
    {9, 42, "02-Diárias e Ajuda"_cp},
    {10, 0, "03-Pensão, Molestia Grave"_cp},
    {10, 42, "04-Lucro e dividendo"},
    {11, 0, "05-Sócio de micro OU EPP"_cp},
    {11, 42, "06-Idenizações/PDV"_cp},
    {12, 0, "07-Outros"},
    {13, 0, "(5) RENDIMENTOS SUJEITOS A TRIBUTAÇAO EXCLUSIVA"_cp},
    {14, 2, "01-Décimo terceiro salário"_cp},
    {15, 2, "02-Imposto de renda sobre o Decimo Terceiro"},
    {16, 0, "03-Outros"},
    {17, 0, "(6) RENDIMENTOS RECEBIDO ACULADAMENTE   Nro Meses"},
    {18, 0, "01-Total dos Rendimentos"},
    {18, 42, "02-Desp. c/acão Jud."_cp},
    {19, 0, "03-Contr.Previd. Oficial"},
    {19, 42, "04-Pensao Alimentícia"_cp},
    {20, 0, "05-Imposto Retido Fonte"},
    {20, 42, "06-Molestia Grave"},
    {21, 0, "(7) INFORMAÇÕES COMPLEMENTARES"_cp},
    {22, 2, "01-"},
};

// Every field of FOLHAPG empty.
core::Record empty_statement() {
  // Numeric fields start at zero and text fields as spaces of their width. Every field of the
  // layout is therefore present, and store writes all of them.
  core::Record r;
  for (const storage::FieldSpec& f : storage::layout_of(kStatements)) {
    if (f.type == 'N') r.set_number(f.name, core::Decimal(0));
    else r.set_text(f.name, std::string(size_t(f.width), ' '));
  }
  return r;
}

// The statement being typed lives in st_. It is shared by one_statement, form and store. run sets
// top_ and left_ before the first form is built.
class Entry {
 public:
  Entry(screen::Ui& ui, storage::Database& db) : ui_(ui), db_(db), st_(empty_statement()) {}

  void run() {
    const screen::Colours& c = ui_.colours;
    screen::DEFINEJAN(ui_, kWindow, c.COR_TEL1, c.COR_TEL2, c.COR_ENCHE, 0, 1, 24, 78, 2);
    screen::ABREJAN(ui_, kWindow);
    const screen::Rect area = screen::text_area(ui_.windows[kWindow]);
    top_ = area.top;
    left_ = area.left;
    // The labels are written once, before the loop. Each statement after that only shows its form
    // over them.
    for (const Label& l : kLabels) ui_.con.grid().write_keep(top_ + l.row, left_ + l.col, l.text);
    // The loop ends when one_statement returns false: Esc on the CPF, or "I" at the confirmation.
    while (one_statement()) {
    }
    screen::FECHAJAN(ui_, kWindow);
  }

 private:
  // One statement asked, edited and stored; false when the window is to close.
  bool one_statement() {
    // The form is shown twice. The first time it shows the blank statement while the CPF is asked.
    // The second time comes after st_ holds the found or new statement.
    entry::Form fields = form();
    fields.show();
    const std::string cpf = ask_cpf();
    if (cpf.empty()) return false;
    storage::WorkArea& table = db_.area(kStatements);
    std::optional<uint32_t> row;
    // The key is padded to 11 characters, and an exact seek lands on the first row of that CPF.
    if (table.seek(core::pad_right(cpf, 11), storage::Seek::Exact)) {
      if (other_source()) {
        // A new source of the same client keeps the client's name. st_'s own name is used when it
        // has one, otherwise the name in the found row.
        const std::string name = st_.text("NOMECONTR").empty() ? table.text("NOMECONTR") : st_.text("NOMECONTR");
        st_ = empty_statement();
        st_.set_text("NOMECONTR", name);
      } else {
        // Keeping the record number makes store overwrite this row. On "S", or for a CPF not
        // found, row stays empty and store appends.
        row = table.recno();
        for (const storage::FieldSpec& f : storage::layout_of(kStatements)) st_.set(f.name, table.get(f.name));
      }
    }
    // The CPF is set after the copy, so the CPF asked for replaces the one read from the table.
    st_.set_text("CPF", cpf);
    fields.show();
    for (;;) {
      const Key k = fields.read();
      // Only Esc or PgDn leads to the confirmation. "S" stores and starts a blank statement, "I"
      // closes without storing, and any other answer goes back to the form with the typing kept.
      if (k != Key(Key::Esc) && k != Key(Key::PgDn)) continue;  // Enter on the last field: from the top again
      const auto a = screen::AVISOSN(ui_, "Confirma os dados? ", 3);
      if (a.letter == "S") {
        store(row);
        st_ = empty_statement();
        return true;
      }
      if (a.letter == "I") return false;
    }
  }

  // The CPF, asked again after every Enter; the last one confirmed when Esc leaves it.
  std::string ask_cpf() {
    // Eleven spaces give one position to each digit of the picture.
    Value cpf(std::string(11, ' '));
    std::string confirmed;
    for (;;) {
      auto field = screen::FieldSpec::at(top_ + 1, left_ + 9, &cpf, "@r 999.999.999-99", 11);
      // The check's notice, when it gives one, is shown here; its verdict decides whether the
      // typed CPF is accepted.
      field.valid = [this](const Value& v) {
        const entry::Verdict verdict = entry::VAL_CPF(core::trim(std::get<std::string>(v)), false, 0);
        if (!verdict.ok && !verdict.notice.empty()) screen::AVISOSN(ui_, verdict.notice, 0);
        return verdict.ok;
      };
      // Esc returns the last CPF accepted with Enter, or "" when none was. For example, typing a
      // CPF, Enter, then Esc returns that CPF, while an immediate Esc closes the window.
      if (screen::edit_field(ui_, field) == Key(Key::Esc)) return confirmed;
      confirmed = core::trim(std::get<std::string>(cpf));
    }
  }

  bool other_source() {
    screen::MensArgs a;
    a.letters = "SN";
    // Only a text answer of "S" starts another source. Any other answer edits the CPF's existing
    // row.
    const Value answer = screen::MENS(ui_, 12, s("CPF já existente! Outra fonte de Renda? (S/N)"_cp), a);
    return core::is_text(answer) && std::get<std::string>(answer) == "S";
  }

  entry::Form form() {
    entry::Form f(ui_, st_, top_, left_);
    // Every money field is 13 wide with 2 decimals, in kMoney's picture.
    auto money = [&](int row, int col, const char* field) { f.add(entry::FormField(row, col, field, kMoney, 13, 2)); };
    // The payer's CPF or CNPJ must pass CPFCNPJ, and it is stored in the punctuated form that
    // CPFCNPJ returns.
    f.add(entry::FormField(0, 9, "CNPJFONTE", "@S18", 18, 0, [this](Value& v) {
      std::string text = std::get<std::string>(v);
      if (!CPFCNPJ(ui_, text)) return false;
      v = Value(text);
      return true;
    }));
    f.add(entry::FormField(0, 36, "NOMEFONTE", "@!", 40));
    f.add(entry::FormField(1, 29, "NOMECONTR", "@!", 47));
    money(3, 63, "RENDIMENT");
    money(4, 63, "PREVOFICA");
    money(5, 63, "PREVPRIVA");
    money(6, 63, "PENSAOPAG");
    money(7, 63, "IRRETIDO");
    money(9, 27, "ISENTOAPO");
    money(9, 63, "DIARIAS");
    money(10, 27, "PENSAOREC");
    money(10, 63, "LUCRODIV");
    money(11, 27, "SOCIO");
    money(11, 63, "IDENIZA");
    f.add(entry::FormField(12, 10, "OUTROS", "", 40));
    money(12, 63, "VALOUTRO");
    money(14, 63, "DECIMO3RO");
    money(15, 63, "IRRF13");
    f.add(entry::FormField(16, 10, "OUTROSEXC", "", 40));
    money(16, 63, "VALOUTRE");
    // QTDMES takes one decimal, so a fraction of a month can be typed.
    f.add(entry::FormField(17, 50, "QTDMES", "@Z 9999.9", 6, 1));
    money(18, 27, "VALRENRRA");
    money(18, 63, "VALACAO");
    money(19, 27, "VALPRERRA");
    money(19, 63, "VALPENRRA");
    money(20, 27, "VALIRFRRA");
    money(20, 63, "VALMOLRRA");
    f.add(entry::FormField(22, 6, "COMPLENTA", "", 40));
    return f;
  }

  // "N" (or a new CPF): over the first row of the CPF, appended when it has none; "S": a
  // new row. Every field of the statement is written.
  void store(std::optional<uint32_t> row) {
    storage::WorkArea& table = db_.area(kStatements);
    // When a row was found, every field of st_ is written over that record; otherwise a new record
    // is built from all of st_'s values.
    if (row) {
      table.go_to(*row);
      for (const auto& [name, value] : st_.values()) table.set(name, value);
    } else {
      table.try_append(table.new_record(st_.values()));
    }
  }

  screen::Ui& ui_;
  storage::Database& db_;
  core::Record st_;
  int top_ = 0, left_ = 0;
};

}  // namespace

// A fresh Entry is made for each call. FOLHAPG must already be open in area 63, as CONVFOLHA
// leaves it.
void PEGACOM(screen::Ui& ui, storage::Database& db) { Entry(ui, db).run(); }

}  // namespace vormel::bookkeeping
