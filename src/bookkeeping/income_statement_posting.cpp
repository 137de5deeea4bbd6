#include "bookkeeping/income_statement_posting.h"

#include <algorithm>
#include <set>

#include "bookkeeping/income_statement_file.h"
#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "interchange/xml_values.h"
#include "tax/age65_exemption.h"
#include "tax/computation.h"
#include "tax/row_limits.h"

namespace vormel::bookkeeping {

using core::Money;
using core::Record;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

std::string shown(Money m) { return core::trim(core::TRANSFORM(m.to_decimal(), "@E 999,999,999.99")); }

// Texts of the statement go into the declaration folded to plain letters, as the
// official document will hold them.
std::string folded(const Record& st, const char* field) { return interchange::fold_text(st.text(field)); }

bool holds_amount(const Record& row) {
  for (const auto& [name, value] : row.values())
    if (const auto* n = std::get_if<core::Decimal>(&value); n && !n->is_zero()) return true;
  return false;
}

bool holder_income(const Record& row) {
  const std::string kind = row.text("I1_1");
  return kind == "J" || (kind == "A" && row.text("I1_11") != "N");
}

// A row of the source of `st`: the kind, the client's CPF, the source's name and CPF/CNPJ.
Record source_row(const Record& st, const char* kind) {
  Record r;
  r.set_text("CPF", st.text("CPF"));
  r.set_text("I1_1", kind);
  r.set_text("I1_2", folded(st, "NOMEFONTE"));
  r.set_text("I1_3", st.text("CNPJFONTE"));
  return r;
}

// The limits talk to the operator through a dialogue: here their notices are kept for
// the report and their questions are answered yes (move the excess to taxable income),
// so that nothing of the statement is lost; the question line itself is left out.
tax::Dialogue keeping_notes(std::vector<std::string>& notes) {
  tax::Dialogue d;
  d.tell = [&notes](const std::vector<std::string>& lines) { notes.insert(notes.end(), lines.begin(), lines.end()); };
  d.ask = [&notes](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (core::rtrim(l).empty() || core::rtrim(l).back() != '?') notes.push_back(l);
    return true;
  };
  return d;
}

class Builder {
 public:
  Builder(tax::DeclarationData& d, StatementPosting& out) : d_(d), out_(out), dialogue_(keeping_notes(out.notes)) {}

  void statement(const Record& st) {
    const size_t main = append(source_row(st, "J"));
    set(main, "I1_4", st.money("RENDIMENT"));
    set(main, "I1_5", st.money("IRRETIDO"));
    set(main, "I1_6", st.money("PREVOFICA"));
    set(main, "I1_7", st.money("DECIMO3RO"));
    set(main, "I1_39", st.money("IRRF13"));
    set(main, "I1_15", st.money("LUCRODIV"));
    set(main, "I1_16", st.money("SOCIO"));
    set(main, "I1_30", st.money("IDENIZA"));
    age65_portion(main, st.money("ISENTOAPO"));

    // The other exempt and the other exclusive columns share one description per row.
    struct Extra {
      Money amount;
      const char* column;
      std::string description;
    };
    const Extra extras[] = {{st.money("DIARIAS"), "I1_9", "DIARIAS E AJUDA DE CUSTO"},
                            {st.money("VALOUTRO"), "I1_9", folded(st, "OUTROS")},
                            {st.money("VALOUTRE"), "I1_34", folded(st, "OUTROSEXC")}};
    bool main_taken = false;
    for (const Extra& e : extras) {
      if (e.amount <= Money()) continue;
      const size_t row = main_taken ? append(source_row(st, "J")) : main;
      main_taken = true;
      set(row, e.column, e.amount);
      d_.income[row].set_text("I1_35", e.description);
    }

    const Money illness = st.money("PENSAOREC") + st.money("VALMOLRRA");
    if (illness > Money()) {
      const size_t row = d_.income[main].money("I1_4").is_zero() ? main : append(source_row(st, "J"));
      set(row, "I1_18", tax::LIMIT2(illness, d_.income[row], d_.vars, dialogue_));
    }

    // A statement of cumulative income alone leaves no empty "J" row behind.
    if (!holds_amount(d_.income[main])) d_.income.erase(d_.income.begin() + long(main));
    if (st.money("VALRENRRA") > Money()) cumulative(st);
  }

 private:
  size_t append(Record r) {
    d_.income.push_back(std::move(r));
    return d_.income.size() - 1;
  }
  void set(size_t row, const char* field, Money m) {
    if (!m.is_zero()) d_.income[row].set_money(field, m);
  }

  // LIMIT3 keeps what the person's limit takes and moves the excess to the row's
  // taxable income. What it refuses altogether (not 65 by December, or no proven age)
  // goes where it belongs: the thirteenth's portion to the thirteenth salary, taxed
  // exclusively, the months' to taxable income.
  void age65_portion(size_t row, Money value) {
    if (value <= Money()) return;
    const Money before = d_.income[row].money("I1_4");
    const Money kept = tax::LIMIT3(value, d_, row, dialogue_);
    Record& r = d_.income[row];
    const Money rest = value - kept - (r.money("I1_4") - before);
    if (rest > Money()) {
      const tax::Age65Excess e = tax::age65_not_granted(rest);
      if (e.thirteenth > Money()) {
        r.set_money("I1_7", r.money("I1_7") + e.thirteenth);
        out_.notes.push_back("R$ " + shown(e.thirteenth) +
                             s(" da parcela isenta (65 anos) foram lançados no 13º salário (tributação exclusiva)."_cp));
      }
      if (e.months > Money()) {
        r.set_money("I1_4", r.money("I1_4") + e.months);
        out_.notes.push_back("R$ " + shown(e.months) +
                             s(" da parcela isenta (65 anos) foram lançados no rendimento tributável."_cp));
      }
    }
    set(row, "I1_17", kept);
  }

  void cumulative(const Record& st) {
    Record a = source_row(st, "A");
    a.set_text("I1_11", "S");
    a.set_text("I1_36", "12");
    a.set_text("TIPOCR", "N");
    a.set_number("I1_21", st.number("QTDMES"));
    a.set_money("I1_4", st.money("VALRENRRA") - st.money("VALACAO"));
    a.set_money("I1_5", st.money("VALIRFRRA"));
    a.set_money("I1_6", st.money("VALPRERRA"));
    a.set_money("I1_12", st.money("VALPENRRA"));
    // CALC_RAA: the exclusive tax of the row, as the income editor works it out.
    if (const auto due = tax::exclusive_rra_tax(a)) a.set_money("I1_20", *due);
    append(std::move(a));
  }

  tax::DeclarationData& d_;
  StatementPosting& out_;
  tax::Dialogue dialogue_;
};

}  // namespace

StatementPosting post_statements(const std::vector<Record>& statements, const tax::DeclarationData& original) {
  StatementPosting out;
  for (const Record& st : statements)
    if (const auto problems = statement_problems(st); !problems.empty()) {
      out.refusal = core::trim(st.text("NOMEFONTE")) + ": " + problems.front();
      return out;
    }
  // The limits look at the declaration as it will be: without the replaced rows, with
  // the rows of the statements before.
  tax::DeclarationData d = original;
  std::set<std::string> sources;
  for (const Record& st : statements) sources.insert(core::digits_of(st.text("CNPJFONTE")));
  std::vector<Record> kept;
  for (size_t i = 0; i < d.income.size(); ++i) {
    if (holder_income(d.income[i]) && sources.count(core::digits_of(d.income[i].text("I1_3")))) out.replaced_income.push_back(i);
    else kept.push_back(d.income[i]);
  }
  d.income = std::move(kept);
  const size_t first_new = d.income.size();
  Builder builder(d, out);
  for (const Record& st : statements) builder.statement(st);
  out.income.assign(d.income.begin() + long(first_new), d.income.end());

  // Alimony (30) and private pension (38), by beneficiary, in the order first met.
  struct Payment {
    int code;
    std::string name;
    Money amount;
  };
  std::vector<Payment> sums;
  for (const Record& st : statements)
    for (auto [code, field] : {std::pair{30, "PENSAOPAG"}, std::pair{38, "PREVPRIVA"}}) {
      const Money amount = st.money(field);
      if (amount <= Money()) continue;
      const std::string name = folded(st, "COMPLENTA");
      auto same = [&](const Payment& p) { return p.code == code && core::cp850::upper(p.name) == core::cp850::upper(name); };
      auto it = std::find_if(sums.begin(), sums.end(), same);
      if (it == sums.end()) sums.push_back({code, name, amount});
      else it->amount += amount;
    }
  const std::string cpf = statements.empty() ? std::string() : statements.front().text("CPF");
  for (const Payment& p : sums) {
    bool found = false;
    for (size_t i = 0; i < original.payments.size() && !found; ++i) {
      const Record& row = original.payments[i];
      if (row.integer("I6_3") == p.code && core::cp850::upper(core::trim(row.text("I6_1"))) == core::cp850::upper(p.name)) {
        out.payment_amounts.push_back({i, p.amount});
        found = true;
      }
    }
    if (found) continue;
    Record row;
    row.set_text("CPF", cpf);
    row.set_text("I6_1", p.name);
    row.set_number("I6_3", core::Decimal(p.code));
    row.set_money("I6_4", p.amount);
    out.payments.push_back(std::move(row));
  }
  return out;
}

}  // namespace vormel::bookkeeping
