/*
 * Builds the identification screen of a declaration as a Form over env.vars and runs it until a
 * key ends it. Fields are added in screen order, each with a picture, a width, an optional check
 * and an optional condition. The checks accept yes/no letters, CPF, NIT and receipt numbers.
 * Others look codes up in tables 55, 58, 59, 60, 61, 64 and 65, then write the names they find
 * into the record and beside the fields. Before reading, the code sets the Brazil/abroad pair,
 * draws the CPF, the age notice and those side texts. After an Esc it gives a default to the rural
 * activity place, and it returns the ending key.
 */
#include "entry/identification_form.h"

#include <array>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/validation.h"
#include "screen/age_notice.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

// Turns the string_view of a _cp literal into the std::string that status_text and notice take.
std::string s(std::string_view v) { return std::string(v); }

// A yes/no letter: blank, "S" or "N" (the blank only when allowed).
std::function<bool(Value&)> yes_no(FormEnv& env, bool blank_allowed) {
  // env is captured by reference, so the check may only run while the FormEnv given to
  // identification_form lives.
  return [&env, blank_allowed](Value& v) {
    return accepted_by(env, blank_allowed ? VE_LETRSN(text_of(v)) : SNAO(text_of(v)));
  };
}

std::function<bool(Value&)> cpf_check(FormEnv& env, bool required) {
  // The required flag goes to VAL_CPF unchanged, and accepted_by turns the verdict into the
  // check's result.
  return [&env, required](Value& v) { return accepted_by(env, VAL_CPF(text_of(v), required, 0)); };
}

std::function<bool(Value&)> receipt_check(FormEnv& env) {
  return [&env](Value& v) {
    std::string r = text_of(v);
    // A blank receipt passes without VENROREC, so any receipt field may be left empty.
    if (core::trim(r).empty()) return true;
    ReceiptVerdict verdict = VENROREC(r);
    // An accepted receipt is written back through same_width, so the value keeps the width the
    // field had.
    if (verdict.ok) v = same_width(v, r);
    return accepted_by(env, verdict);
  };
}

void write_at(FormEnv& env, const Frame& frame, int row, int col, const std::string& text) {
  // Row and column are relative to the frame, so row 15 in a frame whose top is 2 lands on screen
  // row 17. Everything is drawn in colour part 1 of the console colour.
  env.ui.con.grid().write(frame.top() + row, frame.left() + col, text,
                          screen::attr_of(screen::colour_part(env.ui.con.colour, 1)));
}

// The country's name and the embassy's place, beside their codes.
void show_abroad(FormEnv& env, const Frame& frame) {
  // Reads CODPAIS and CODEMB from the record, so a caller must store a newly typed code in it
  // before calling.
  core::Record& v = env.vars;
  std::string country, embassy;
  storage::Database& db = env.db;
  // Table 60 gives the country name from NOMPAIS. Table 61 gives three fields joined by ", " and
  // ignores the empty field name in its tuple.
  for (auto [table, field, key] : {std::tuple{60, "NOMPAIS", "CODPAIS"}, std::tuple{61, "", "CODEMB"}}) {
    // Remembers whether the area was already in use, so that only an area opened here is closed
    // again at 68.
    const bool open = db.area(table).used();
    // A table that cannot be opened is skipped and its text stays empty.
    if (!open && !db.ABERTURA(table)) continue;
    storage::WorkArea& a = db.area(table);
    a.set_order(1);
    // A blank code is not sought, and only an exact match fills the text.
    if (!core::trim(v.text(key)).empty() && a.seek(v.text(key), storage::Seek::Exact)) {
      if (table == 60) country = core::trim(a.text(field));
      else
        embassy = core::trim(a.text("NM_CIDADE")) + ", " + core::trim(a.text("NM_PAIS")) + ", " +
                  core::trim(a.text("NM_REP"));
    }
    if (!open) db.close_area(table);
  }
  // Both texts are always padded to their full width of 40 and 62, so a shorter or empty text
  // erases what was drawn before.
  write_at(env, frame, 15, 10, core::pad_right(country, 40));
  write_at(env, frame, 16, 15, core::pad_right(embassy, 62));
}

// Decides the condition of REGPROF: only these occupation codes open the register field.
bool is_occupation_with_register(const std::string& code) {
  for (const char* c : {"225", "226", "229", "241", "254", "255"})
    if (code == c) return true;
  return false;
}

}  // namespace

// Exact, case-sensitive match against the 27 two-letter codes. The caller at 217 upper-cases and
// trims first, so " sp" becomes "SP" and matches.
bool is_state(const std::string& uf) {
  static constexpr std::array<const char*, 27> states = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                                         "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                                         "RN", "RS", "RJ", "RO", "RR", "SC", "SP", "SE", "TO"};
  for (const char* s : states)
    if (uf == s) return true;
  return false;
}

Key identification_form(FormEnv& env, const Frame& frame) {
  core::Record& v = env.vars;
  screen::Console& con = env.ui.con;
  // Set for the whole form and cleared at 351 before returning.
  con.status_text(s("TAB=Cálculo do Imposto"_cp));
  // If either letter of the pair is blank, both are reset to Brazil ("S"/"N"), so the form always
  // starts with one the opposite of the other.
  if (core::trim(v.text("EXTERIOR")).empty() || core::trim(v.text("EBRASIL")).empty()) {
    v.set_text("EBRASIL", "S");
    v.set_text("EXTERIOR", "N");
  }
  // Read once and captured by value, so the conditions of TITULO, EMAIL and CDPRO do not follow
  // changes made while the form runs.
  const bool final_estate = v.text("DECFINAL") == "S";
  // Unlike final_estate, this reads EBRASIL at every call, so the address conditions follow the
  // place checks at 184.
  auto brazil = [&v] { return v.text("EBRASIL") == "S"; };

  Form form(env.ui, v, frame.top(), frame.left());
  form.ending_keys = env.ending_keys;
  form.converter = env.converter;
  form.accepted = env.accepted;
  // The birthday notice takes the operator's place while there is one.
  auto age = [&] {
    // When there is no notice, the agent's name is cut or padded to exactly 22 characters at row
    // 1, column 55.
    const screen::AgeNotice a = screen::DIZANOS(v.date("NASCIMENTO"), env.today);
    screen::show_age(env.ui, a, frame.top(), frame.left());
    if (a.notice.empty()) write_at(env, frame, 1, 55, core::pad_right(env.NOMEAG, 22).substr(0, 22));
  };

  // 1, 2: the rural annex and where its activity is.
  form.add({1, 40, "TEMRURAL", "!", 1, 0, [&](Value& x) {
              if (!accepted_by(env, VE_LETRSN(text_of(x)))) return false;
              // Answering "N" to the rural annex blanks the activity place, whose condition at 126
              // then closes it.
              if (text_of(x) == "N") v.set_text("ATV_BRASIL", " ");
              return true;
            }});
  form.add({1, 52, "ATV_BRASIL", "!", 1, 0,
            [&](Value& x) {
              if (!accepted_by(env, SNAO(text_of(x)))) return false;
              const std::string before = v.text("ATV_BRASIL");
              // swap_rural runs only for a real change from the record's value, and only if the
              // environment set it.
              if (text_of(x) != before && env.swap_rural) env.swap_rural(before, text_of(x));
              return true;
            },
            [&] { return v.text("TEMRURAL") == "S"; }});
  form.add({2, 5, "NOMECONTR", "@!"});
  form.add({3, 12, "NASCIMENTO", "@d", 0, 0, [&](Value& x) {
              // The date is put into the record before age() because DIZANOS reads NASCIMENTO from
              // the record, not from x.
              v.set("NASCIMENTO", x);
              age();
              return true;
            }});
  form.add({3, 35, "TITULO", "@r 99999999999-99", 0, 0, nullptr, [final_estate] { return !final_estate; }});
  form.add({3, 64, "CPFCONJU", "@r 999.999.999-99", 0, 0, cpf_check(env, false)});
  // 7 to 10: the receipts of the declaration rectified and of the last ones.
  form.add({5, 15, "RETIFICA", "!", 1, 0, [&](Value& x) {
              if (!accepted_by(env, VE_LETRSN(text_of(x)))) return false;
              // Marking a rectification moves the current receipt into NRORECIBO and blanks
              // RECIBOATU to its 12 characters. Both are then redrawn because the record changed
              // behind the form.
              if (text_of(x) == "S" && !core::trim(v.text("RECIBOATU")).empty()) {
                v.set("NRORECIBO", *v.find("RECIBOATU"));
                v.set_text("RECIBOATU", std::string(12, ' '));
                form.show("NRORECIBO");
                form.show("RECIBOATU");
              }
              return true;
            }});
  form.add({5, 65, "NRORECIBO", "@r 9999999999-99", 0, 0, receipt_check(env), [&] { return v.text("RETIFICA") == "S"; }});
  form.add({6, 24, "RECIBOATU", "@r 9999999999-99", 0, 0, receipt_check(env)});
  form.add({6, 65, "RECIBOANT", "@r 9999999999-99", 0, 0, receipt_check(env)});
  // 11 to 15: the automatic debit of the quotas and the bank.
  auto debit_allowed = [&] {
    // A debit needs at least one quota, and after the cutoff date in the code it needs more than
    // one. With 0 quotas it is never allowed. With 1 quota after the cutoff it is refused. With 2
    // quotas it is allowed.
    const int quotas = v.integer("QTD_QUOTA");
    const bool ok = quotas != 0 && (env.today < *core::Date::from_ymd(2016, 4, 1) || quotas > 1);
    // A debit asked for that can no longer be had is withdrawn; a "N" says no debit already.
    if (!ok && v.text("DEBITAUT") == "S") v.set_text("DEBITAUT", " ");
    return ok;
  };
  // The condition has a side effect: evaluating debit_allowed may blank a stale "S" in DEBITAUT.
  form.add({8, 27, "DEBITAUT", "!", 1, 0, yes_no(env, true), debit_allowed});
  form.add({8, 35, "BANCO", "@r ###", 3, 0, [&](Value& x) {
              const std::string code = core::trim(text_of(x));
              // A blank bank code passes without a lookup.
              if (code.empty()) return true;
              // With a positive I13_36 and a debit asked for, the list offers only banks whose OK
              // column is "S".
              const bool only_debit = v.number("I13_36") > core::Decimal(0) && v.text("DEBITAUT") == "S";
              screen::LookupRequest r("M->BANCO");
              if (only_debit) r.rows = [](storage::WorkArea& row) { return row.text("OK") == "S"; };
              // A code the table does not have: the notice says what the list that follows is.
              auto explain = [&env] {
                env.notice({"A maioria dos bancos estão autorizados a receber os depósitos "_cp.data(),
                            "da restituição, porém para o débito automático são poucos. "_cp.data(),
                            "A lista mostrada a seguir é a mesma do programa Receita Federal. "_cp.data(),
                            "Se o código do banco não estiver nessa relação não será aceito "_cp.data(),
                            "quando for enviado para o programa da receita.          "_cp.data()});
              };
              // Seeks the code in table 55, order 1, by NUMBAN. The explain notice goes along for
              // a code the table does not have.
              auto found = seek_or_list(
                  env, 55, 1, "NUMBAN", code, false, r,
                  [](storage::WorkArea& a) { return screen::Assignments{{"BANCO", a.get("NUMBAN")}}; }, explain);
              if (found)
                if (auto it = found->find("BANCO"); it != found->end()) x = same_width(x, text_of(it->second));
              return true;  // the bank is always accepted
            }});
  form.add({8, 48, "AGENCIA", "@r !!!!!-!"});
  form.add({8, 62, "CONTACO", "@r !!!!!!!!!!!!!-!!"});
  form.add({9, 62, "E_INVALIDO", "!", 1, 0, yes_no(env, true)});
  // 16, 17: Brazil or abroad, each the opposite of the other.
  auto place = [&](const char* other) {
    return [&env, &v, &form, other](Value& x) {
      // Anything but "S" or "N" is refused, blank included.
      if (text_of(x) != "S" && text_of(x) != "N") {
        env.notice({s("Informe com 'S'(Sim) ou 'N'(Não) "_cp)});
        return false;
      }
      // Typing "N" in EBRASIL sets EXTERIOR to "S" and redraws it, and the reverse for the other
      // field.
      v.set_text(other, text_of(x) == "S" ? "N" : "S");
      form.show(other);
      return true;
    };
  };
  form.add({11, 2, "EBRASIL", "!", 1, 0, place("EXTERIOR")});
  form.add({11, 11, "EXTERIOR", "!", 1, 0, place("EBRASIL")});
  // Abroad the CPF of the Brazilian proxy is required, since cpf_check gets true.
  form.add({11, 51, "PROCBRASIL", "@r 999.999.999-99", 0, 0, cpf_check(env, true), [&] { return !brazil(); }});
  // 19 to 24: the address; the street type from its table.
  auto street_type = [&](Value& x) {
    const std::string typed = core::trim(text_of(x));
    // Nothing typed is nothing sought (a search for it would take the table's first row).
    if (v.text("EXTERIOR") == "S" || typed.empty()) return true;
    auto found = seek_or_list(env, 65, 1, "NOMELOGRA", typed, true, screen::LookupRequest("M->TIPOEND"),
                              [](storage::WorkArea& a) { return screen::Assignments{{"TIPOEND", a.get("NOMELOGRA")}}; });
    if (found)
      if (auto it = found->find("TIPOEND"); it != found->end()) x = same_width(x, text_of(it->second).substr(0, 11));
    return true;
  };
  form.add({12, 6, "TIPOEND", "", 11, 0, street_type, [&] { return v.text("EXTERIOR") != "S"; }});
  form.add({12, 28, "ENDERECO", ""});
  form.add({12, 76, "NOVOEND", "!", 1, 0, yes_no(env, true)});
  form.add({13, 8, "NUMERO", ""});
  form.add({13, 28, "COMPLEM", ""});
  form.add({13, 57, "BAIRRO", ""});
  // 25 to 31: CEP, state and municipality in Brazil; CEP, municipality, country and embassy abroad.
  form.add({14, 5, "CEP", "@r 99999-999", 0, 0, nullptr, brazil});
  auto state_and_city = [&](Value& x, bool is_state_field) {
    // The state comes from the typed value when checking UF, and from the record when checking
    // MUNICIPIO.
    const std::string uf = core::cp850::upper(core::trim(is_state_field ? text_of(x) : v.text("UF")));
    if (is_state(uf)) {
      // A valid state blanks the country and embassy codes to their three spaces.
      v.set_text("CODPAIS", "   ");
      v.set_text("CODEMB", "   ");
      // The city comes the other way round: from the record when checking UF, and typed when
      // checking MUNICIPIO.
      const std::string city = core::cp850::upper(core::trim(is_state_field ? v.text("MUNICIPIO") : text_of(x)));
      if (!city.empty()) {  // nothing typed is nothing sought
        // The municipalities of the state, the typed one or the list of them.
        storage::Database& db = env.db;
        const bool open = db.area(64).used();
        if (open || db.ABERTURA(64)) {
          storage::WorkArea& m = db.area(64);
          bool found = false;
          // A full scan of table 64 that stops at the first row with the same state and the same
          // upper-cased, trimmed name.
          for (m.go_top(); !m.eof(); m.skip())
            if (m.text("UNIFED") == uf && core::cp850::upper(core::trim(m.text("NOMEMUNI"))) == city && !city.empty()) {
              found = true;
              break;
            }
          std::string name, code;
          if (found) {
            name = core::trim(m.text("NOMEMUNI"));
            // The municipality code is taken untrimmed, as stored.
            code = m.text("NROMUNI");
          } else {
            screen::LookupRequest r("M->MUNICIPIO");
            // No exact match: the list holds only the municipalities of this state, and a choice
            // gives both name and code.
            r.rows = [uf](storage::WorkArea& row) { return row.text("UNIFED") == uf; };
            screen::Lookups lists(env.ui, db);
            screen::LookupResult chosen = lists.GERAL(r);
            if (chosen.chosen) {
              name = text_of(chosen.values["MUNICIPIO"]);
              code = text_of(chosen.values["CODMUNI"]);
            }
          }
          // Closed before the results are written, and only if it was opened at 226.
          if (!open) db.close_area(64);
          if (!name.empty()) {
            // When checking UF the name goes into the record's MUNICIPIO. When checking MUNICIPIO
            // it replaces the typed value.
            if (is_state_field) put_text(v, "MUNICIPIO", name);
            else x = same_width(x, name);
            v.set_text("CODMUNI", code);
            write_at(env, frame, 14, 33, core::pad_right(name, 30));
            write_at(env, frame, 14, 73, core::pad_right(code, 4));
          }
        }
      }
    } else if (is_state_field) {
      // Not a state: the list of the states.
      screen::LookupRequest r("M->MUNICIPIO");
      r.state_field = "M->UF";
      r.rows = [](storage::WorkArea& row) { return core::trim(row.text("UNIFED")).empty(); };
      screen::Lookups lists(env.ui, env.db);
      screen::LookupResult chosen = lists.GERAL(r);
      if (chosen.chosen)
        if (auto it = chosen.values.find("UF"); it != chosen.values.end()) x = same_width(x, text_of(it->second));
    }
    return true;  // the check always succeeds
  };
  form.add({14, 18, "UF", "@!", 2, 0, [&](Value& x) { return state_and_city(x, true); }, brazil});
  form.add({14, 33, "MUNICIPIO", "", 0, 0, [&](Value& x) { return state_and_city(x, false); }, brazil});
  form.add({14, 5, "CEP", "@r 99999-999", 0, 0, nullptr, [&] { return !brazil(); }});
  form.add({14, 33, "MUNICIPIO", "", 0, 0, nullptr, [&] { return !brazil(); }});
  auto abroad_code = [&](const char* var, int table, const char* key, const char* lookup) {
    // frame is captured by reference, so the check must not outlive the Frame given to
    // identification_form.
    return [&env, &v, &frame, var, table, key, lookup](Value& x) {
      // The code is sought in `table` by `key`. For embassies the column is CD_EX while the record
      // keeps CODEMB.
      auto found = seek_or_list(env, table, 1, key, core::trim(text_of(x)), false, screen::LookupRequest(lookup),
                                [var, key](storage::WorkArea& a) { return screen::Assignments{{var, a.get(key)}}; });
      if (found)
        if (auto it = found->find(var); it != found->end()) x = same_width(x, text_of(it->second));
      // Stored in the record before show_abroad, which reads the codes from the record rather than
      // from the field.
      v.set(var, x);
      show_abroad(env, frame);
      return true;
    };
  };
  form.add({15, 6, "CODPAIS", "", 3, 0, abroad_code("CODPAIS", 60, "CODPAIS", "CODPAIS"), [&] { return !brazil(); }});
  form.add({16, 11, "CODEMB", "", 3, 0, abroad_code("CODEMB", 61, "CD_EX", "M->CODEMB"), [&] { return !brazil(); }});
  form.add({15, 54, "DDDTEL", "@R ##99"});
  form.add({15, 67, "TELEFO", "@R #9999-9999"});
  form.add({17, 29, "EMAIL", "", 0, 0, nullptr, [final_estate] { return !final_estate; }});
  // 35 to 38: nature of the occupation and the occupation.
  auto coded = [&](int table, size_t order, const char* code_var, const char* text_var, const char* lookup,
                   bool by_code) {
    // by_code says whether the typed value is the code, sought by code_var, or the description,
    // sought by text_var with `order`. A found row sets both.
    return [&env, &v, &form, table, order, code_var, text_var, lookup, by_code](Value& x) {
      const std::string typed = core::trim(text_of(x));
      if (typed.empty()) {
        // Clearing the code also clears the description. Clearing the description only redraws it.
        if (by_code) put_text(v, text_var, "");
        form.show(text_var);
        return true;
      }
      auto found = seek_or_list(env, table, order, by_code ? code_var : text_var, typed, !by_code,
                                screen::LookupRequest(lookup), [code_var, text_var](storage::WorkArea& a) {
                                  return screen::Assignments{{code_var, a.get(code_var)}, {text_var, a.get(text_var)}};
                                });
      if (found) put_values(v, *found);
      // x is taken back from the record, so the field shows what the record holds after the
      // lookup.
      if (const Value* now = v.find(by_code ? code_var : text_var)) x = *now;
      // A description is never left without a code.
      if (core::trim(v.text(code_var)).empty()) put_text(v, text_var, "");
      form.show(code_var);
      form.show(text_var);
      return true;
    };
  };
  auto nature = coded(59, 1, "CODAT", "DESCRAT", "M->CODAT", true);
  auto nature_81 = [&env, &v, &form, nature](Value& x) {
    nature(x);
    // Nature 81 has no main occupation. CDPRO and OCUPACAO are cleared, and the conditions at 328
    // and 330 keep them closed.
    if (core::trim(v.text("CODAT")) == "81") {
      env.notice({s("O código "_cp) + v.text("CODAT") + s(" não tem a ocupação principal"_cp)});
      v.set_text("CDPRO", "   ");
      put_text(v, "OCUPACAO", "");
      form.show("CDPRO");
      form.show("OCUPACAO");
    }
    // Accepts even when nature's lookup found nothing.
    return true;
  };
  form.add({19, 6, "CODAT", "99", 2, 0, nature_81});
  // The description is open only while CODAT is blank. It is sought through order 2 of table 59.
  form.add({19, 9, "DESCRAT", "@k ", 0, 0, coded(59, 2, "CODAT", "DESCRAT", "M->DESCRAT", false),
            [&] { return core::trim(v.text("CODAT")).empty(); }});
  form.add({20, 5, "CDPRO", "999", 3, 0, coded(58, 1, "CDPRO", "OCUPACAO", "M->CDPRO", true),
            [&, final_estate] { return !final_estate && core::trim(v.text("CODAT")) != "81"; }});
  form.add({20, 9, "OCUPACAO", "@K ", 0, 0, coded(58, 2, "CDPRO", "OCUPACAO", "M->OCUPACAO", false),
            [&] { return core::trim(v.text("CODAT")) != "81" && core::trim(v.text("CDPRO")).empty(); }});
  form.add({21, 24, "REGPROF", "@!", 0, 0, nullptr,
            [&] { return is_occupation_with_register(core::trim(v.text("CDPRO"))); }});
  // A blank NIT passes. Any other value must pass VAL_NIT.
  form.add({21, 64, "NIT_TIT", "@r 999.99999.99-9", 0, 0,
            [&](Value& x) { return core::trim(text_of(x)).empty() || accepted_by(env, VAL_NIT(text_of(x), 2)); }});

  // What is shown before the fields.
  write_at(env, frame, 1, 5, core::TRANSFORM(Value(core::pad_right(v.text("CPF"), 11)), "@r 999.999.999-99"));
  // The side texts are drawn before read() because the checks that redraw them run only when their
  // fields are entered.
  age();
  form.show();
  write_at(env, frame, 14, 33, core::pad_right(v.text("MUNICIPIO"), 30));
  // Abroad the country and embassy are shown. In Brazil the municipality code is shown in their
  // place, at column 73.
  if (v.text("EXTERIOR") == "S") show_abroad(env, frame);
  else write_at(env, frame, 14, 73, core::pad_right(v.text("CODMUNI"), 4));
  // Both descriptions are cut or padded to the width left on their rows: 58 and 69 characters.
  write_at(env, frame, 19, 9, core::pad_right(v.text("DESCRAT"), 58).substr(0, 58));
  write_at(env, frame, 20, 9, core::pad_right(v.text("OCUPACAO"), 69).substr(0, 69));

  const Key k = form.read();
  // Leaving with Esc while the rural annex is marked but its place is blank sets the place to "S".
  // The environment is told as if the field had been accepted.
  if (k == Key(Key::Esc) && v.text("TEMRURAL") == "S" && core::trim(v.text("ATV_BRASIL")).empty()) {
    v.set_text("ATV_BRASIL", "S");
    if (env.accepted) env.accepted("ATV_BRASIL");
  }
  con.status_text("");
  return k;
}

}  // namespace vormel::entry
