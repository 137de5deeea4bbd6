// Screen 4, item 44: a direct donation to a children's fund (national, of a state or of a
// municipality) made in the declaration itself, within what the tax due still allows. It
// becomes a payment of code 39 to the fund.
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/screens_calculation.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/identification_form.h"
#include "screen/lookups.h"
#include "tax/direct_donation.h"

namespace vormel::declaration {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kPayments = 26;  // the IMP06 copy
constexpr int kFunds = 75;     // ECACIDAD
constexpr const char* kNationalFund = "19.091.798/0001-52";
// The form's variables: the state, the city and the fund's CNPJ, the amount.
constexpr const char* kState = "UFDOA";
constexpr const char* kCity = "CIDDOA";
constexpr const char* kCnpj = "CNJPDOA";
constexpr const char* kAmount = "VALDOA";
constexpr int kCityWidth = 40;

std::string upper_trim(const std::string& s) { return core::cp850::upper(core::trim(s)); }

// The fund of the state (its CIDADE begins with " Estado"), or the first of the state
// whose city begins with `city`; the row's city and CNPJ.
struct Fund {
  std::string city, cnpj;
};
std::optional<Fund> find_fund(storage::Database& db, const std::string& uf, const std::string& city, bool state_fund) {
  const bool open = db.area(kFunds).used();
  if (!open && !db.ABERTURA(kFunds)) return std::nullopt;
  storage::WorkArea& a = db.area(kFunds);
  std::optional<Fund> found;
  for (a.go_top(); !a.eof() && !found; a.skip()) {
    if (upper_trim(a.text("UF")) != uf) continue;
    const std::string name = a.text("CIDADE");
    const bool matches = state_fund ? name.rfind(" Estado", 0) == 0
                                    : upper_trim(name).rfind(city, 0) == 0 && name.rfind(" Estado", 0) != 0;
    if (matches) found = Fund{core::trim(name), core::trim(a.text("CNPJ"))};
  }
  if (!open) db.close_area(kFunds);
  return found;
}

struct DonationForm {
  ScreenRun& run;
  core::Money limit;
  int fund = 1;  // 1 national, 2 state, 3 municipal

  core::Record& v() { return run.vars(); }
  void put(int row, int col, const std::string& text) { calculation::put(run, run.frame, row, col, text); }
  void show_cnpj() { put(3, 34, core::pad_right(v().text(kCnpj), 18)); }

  // VEEST: one of the 27 states; for a state fund, the state's own fund.
  bool state_check(Value& x) {
    const std::string uf = upper_trim(entry::text_of(x));
    if (!entry::is_state(uf)) {
      screen::AVISOSN(run.ui, "Informe a Sigla do Estado", 0);
      return false;
    }
    if (fund != 2) return true;
    auto f = find_fund(run.db, uf, "", true);
    if (!f) {
      screen::AVISOSN(run.ui, std::string("O estado ") + uf + " não tem Doação Estadual"_cp.data(), 0);
      return false;
    }
    v().set_text(kCnpj, f->cnpj);
    show_cnpj();
    return true;
  }

  // The municipality: the one typed (its beginning will do) or one chosen from the list
  // of the state's funds.
  bool city_check(Value& x) {
    const std::string uf = upper_trim(v().text(kState));
    const std::string typed = upper_trim(entry::text_of(x));
    std::optional<Fund> f;
    if (!typed.empty()) f = find_fund(run.db, uf, typed, false);
    if (!f) {
      screen::LookupRequest r("M->CIDDOA");
      r.rows = [uf](storage::WorkArea& row) { return upper_trim(row.text("UF")) == uf; };
      screen::Lookups lists(run.ui, run.db);
      screen::LookupResult chosen = lists.GERAL(r);
      if (!chosen.chosen) return false;
      f = Fund{core::trim(entry::text_of(chosen.values["CIDDOA"])), core::trim(entry::text_of(chosen.values["CNJPDOA"]))};
    }
    x = Value(core::pad_right(f->city, kCityWidth));
    v().set_text(kCnpj, f->cnpj);
    show_cnpj();
    return true;
  }

  bool amount_check(Value& x) {
    if (core::Money::from(std::get<Decimal>(x)) > limit) {
      screen::AVISOSN(run.ui, "Valor acima do limite da doação! Confira."_cp.data(), 0);
      return false;
    }
    return true;
  }

  // The payment row of the donation.
  void record() {
    const std::string uf = core::trim(v().text(kState));
    std::string payee = "Nacional";
    if (fund == 2) payee = "Estadual - " + uf;
    if (fund == 3) payee = core::trim(v().text(kCity)) + " - " + uf;
    run.db.select(kPayments);
    if (run.db.ADD_REC(5, {{"CPF", Value(run.workspace.owner.cpf)},
                           {"I6_1", Value(payee)},
                           {"I6_2", Value(v().text(kCnpj))},
                           {"I6_3", Value(Decimal(39))},
                           {"I6_4", Value(v().number(kAmount).rescaled(2))}}))
      run.db.area(kPayments).unlock();
    run.vars().set("JA_CALC", false);
  }
};

}  // namespace

Key donations_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  if (v.text("USAPADRAO") != "N") {
    screen::AVISOSN(run.ui, "Para fazer doação direta na declaração só na Completa."_cp.data(), 0);
    return Key(Key::Esc);
  }
  // The incentive pass first, so that each donation counts with its deductible part.
  calculation::recompute(run);
  const tax::DonationRoom room = tax::direct_donation_room(v.money("I13_21"), run.workspace.data().payments);
  if (room.limit <= core::Money()) {
    screen::AVISOSN(run.ui, "Não ha valor disponível para a doação direta na declaração"_cp.data(), 0);
    return Key(Key::Esc);
  }
  DonationForm d{run, room.limit};
  d.put(1, 44, calculation::money_text(room.limit.to_decimal()));
  for (;;) {
    const screen::Answer a = screen::AVISOSN(
        run.ui, std::vector<std::string>{"1 - Fundo Nacional ", "2 - Fundo Estadual ", "3 - Fundo Municipal"}, 5);
    d.fund = a.letter == "2" ? 2 : a.letter == "3" ? 3 : 1;
    v.set_text(kState, "  ");
    v.set_text(kCity, std::string(kCityWidth, ' '));
    v.set_text(kCnpj, d.fund == 1 ? kNationalFund : "");
    v.set_number(kAmount, Decimal(0).rescaled(2));
    d.put(2, 11, std::string(kCityWidth, ' '));
    d.show_cnpj();

    entry::Form form(run.ui, v, run.frame.top(), run.frame.left());
    form.ending_keys = run.forms.ending_keys;
    form.converter = run.forms.converter;
    const int fund = d.fund;
    form.add({1, 7, kState, "@!", 2, 0, [&d](Value& x) { return d.state_check(x); }, [fund] { return fund != 1; }});
    form.add({2, 11, kCity, "@!", kCityWidth, 0, [&d](Value& x) { return d.city_check(x); }, [fund] { return fund == 3; }});
    form.add({3, 11, kAmount, calculation::kMoney, 14, 2, [&d](Value& x) { return d.amount_check(x); }});
    form.show();
    const Key k = form.read();
    if (run.forms.leaving() || k == Key(Key::Esc) || k == Key(Key::Tab) || k == Key(Key::Tab | Key::Shift)) return k;
    if (form.ending_keys && form.ending_keys(k)) return k;
    if (v.number(kAmount) == Decimal(0)) return k;
    if (!screen::AVISOSN(run.ui, "Confirma a doação"_cp.data(), 1).yes) continue;
    d.record();
    return k;
  }
}

}  // namespace vormel::declaration
