/*
 * Field checks for payment and income rows: each takes the value being entered, tests it against
 * the year's limits in YearConstants, and returns the value to store, whole, reduced or zero.
 * Messages go through the Dialogue's tell and ask callbacks, each used only when set; with no ask,
 * the confirmation gates let the value through. The age-65 and FIFA checks share others, which
 * sums the same column over the person's other rows, and offer_excess, which can move the part
 * above the limit into the row's taxable I1_4.
 */
#include "tax/row_limits.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "tax/age65_exemption.h"

namespace vormel::tax {

using namespace core::literals;

namespace {

std::string cp(std::string_view s) { return std::string(s); }
std::string shown(Money m) { return core::trim(core::TRANSFORM(m.to_decimal(), "@E 999,999,999.99")); }
Money max0(Money m) { return m > Money() ? m : Money(); }

// The column over the person's other rows of the same kind.
Money others(const DeclarationData& d, size_t row, const char* column) {
  const Record& mine = d.income[row];
  Money sum;
  for (size_t i = 0; i < d.income.size(); ++i) {
    if (i == row) continue;
    const Record& r = d.income[i];
    if (r.text("I1_1") != mine.text("I1_1")) continue;
    // Holder rows all count together; dependant rows count only when their I1_8 matches this
    // row's, so each dependant's limit is checked on its own.
    if (mine.text("I1_1") == "D" && r.text("I1_8") != mine.text("I1_8")) continue;
    sum += r.money(column);
  }
  return sum;
}

// The column keeps what fits under `limit`; what leaves it goes to the row's taxable
// income when the user agrees. Only what leaves this row moves: an excess that other
// rows already hold stays theirs (the computation taxes it there), or it would count
// twice.
Money offer_excess(Money value, Money total, Money limit, Record& row, const Dialogue& dialogue,
                   std::vector<std::string> question) {
  // Worked: value 300, other rows 800, limit 1000 gives total 1100, kept 200 and moved 100; with
  // other rows at 1200, kept is zero and the whole 300 moves, never more than this row's value.
  const Money kept = max0(value - (total - limit));
  const Money moved = value - kept;
  question.push_back("de R$ " + shown(moved) + " deve ser " +
                     (row.money("I1_4") > Money() ? "somado ao" : cp("lançado no"_cp)) + " rendimento tributável"_cp.data());
  question.push_back("Deseja que o programa faça isso?"_cp.data());
  // The kept part is returned even when the user declines or no ask is set; the moved part then
  // lands in neither column.
  if (dialogue.ask && dialogue.ask(question)) row.set_money("I1_4", row.money("I1_4") + moved);
  return kept;
}

}  // namespace

Money FDOAPAG(Record& payment, const Record& vars, const Dialogue& dialogue, const YearConstants& k) {
  const int code = payment.integer("I6_3");
  const Money amount = payment.money("I6_4");
  // Codes 1 to 6 keep as non-deductible what passes NVALESCOL, and code 50 what passes NMAXINSS;
  // other codes leave I6_5 as it is, and the amount is always returned.
  if (code >= 1 && code <= 6) payment.set_money("I6_5", max0(amount - k.NVALESCOL));
  if (code == 50) payment.set_money("I6_5", max0(amount - k.NMAXINSS));
  // The notice depends only on I13_09 being zero and never changes the amount.
  if ((code == 36 || code == 38) && vars.money("I13_09").is_zero() && dialogue.tell)
    dialogue.tell({cp("Atenção! As contribuições de previdência complementar cujo o ônus "_cp),
                   "seja do próprio contribuinte fica condicionado a contribuição para"_cp.data(),
                   "a previdência oficial, exceto se já aposentado. Na previdência dos"_cp.data(),
                   "dependentes menores de 16 anos só podem ser deduzidas se o titular"_cp.data(),
                   "contribuir a P. Oficial e se maior de 16 o próprio dependente deve"_cp.data(),
                   "recolher a Previdência. Lei 10.887 de 18/06/04 artigo 13.   "_cp.data()});
  return amount;
}

Money FCONFNDEDU(const Record& payment, Money part, const Dialogue& dialogue) {
  const int code = payment.integer("I6_3");
  // A zero part is always accepted. Codes above 27 take no typed part, and codes 8 to 27 none
  // above the amount paid: paid 500 with part 600 returns zero. Codes below 8 keep whatever was
  // typed.
  if (part.is_zero()) return part;
  if (code > 27) {
    if (dialogue.tell)
      dialogue.tell({cp("Valores não dedutíveis só deve ser preenchido para convênios"_cp),
                     cp("hospitalares ou médicos quando o contribuinte é reembolsado. "_cp),
                     cp("Esse campo será preenchido pelo programa nas situações onde"_cp),
                     cp("os valores ultrapassam o limite permitido")});
    return Money();
  }
  if (code >= 8 && part > payment.money("I6_4")) {
    if (dialogue.tell)
      dialogue.tell({cp("O valor não dedutível ou reembolsado"_cp), cp("não pode ser maior que o valor pago "_cp)});
    return Money();
  }
  return part;
}

void FI7_13(Record& payment, const YearConstants& k) {
  Money total;
  // Adds the twelve monthly columns into I6_4 before the cap, so I6_5 follows the new total; here
  // only codes 1 and 2 are capped.
  for (int m = 1; m <= 12; ++m) total += payment.money("I6_4" + core::pad_left(std::to_string(m), 2, '0'));
  payment.set_money("I6_4", total);
  const int code = payment.integer("I6_3");
  if (code == 1 || code == 2) payment.set_money("I6_5", max0(total - k.NVALESCOL));
}

Money LIMIT3(Money value, DeclarationData& d, size_t row, const Dialogue& dialogue, const YearConstants& k) {
  if (value.is_zero()) return value;
  Record& r = d.income[row];
  const bool dependant = r.text("I1_1") == "D";
  const std::string who = dependant ? "dependente" : "contribuinte";
  auto tell = [&](std::vector<std::string> lines) {
    if (dialogue.tell) dialogue.tell(lines);
  };
  const core::Date born = birth_date_of(d, r);
  // Only a dependant row is stopped here for a missing birth date.
  if (dependant && born.is_empty()) {
    tell({"Falta data do nascimento do dependente."});
    return Money();
  }
  // The limit by the birth date: nothing under 65 on the last day of the year.
  const Money limit = age65_limit(born, k);
  if (limit.is_zero()) {
    tell({"O " + who + " tem menos de 65 anos", cp("e não pode usar desse benefício!"_cp)});
    return Money();
  }
  // The holder must confirm when CODAT is not 61; a refusal returns zero, and with no ask set the
  // check is skipped.
  if (!dependant && d.vars.text("CODAT") != "61" && dialogue.ask &&
      !dialogue.ask({cp("ATENÇÃO! Esse campo só pode ser usado por"_cp), " aposentados, reformados ou pensionistas.",
                     cp("A situação é essa mesmo com o código errado? "_cp)}))
    return Money();
  // Turned 65 during the year: the months before the birthday are not exempt. (Born in
  // January, the limit is the whole year's and there is nothing to note.)
  std::string note;
  // A limit below NVALAPOSA is taken as a partial year, and the note names the birthday month.
  if (limit < k.NVALAPOSA)
    note = cp("Obs. O limite é menor pois o "_cp) + who + cp(" fez 65 anos no mês "_cp) + std::to_string(born.month());
  const Money total = value + others(d, row, "I1_17");
  // The value stays whole while it, plus the same person's other I1_17 rows, stays within the
  // limit.
  if (total <= limit) return value;
  const Record* dependant_row = dependant ? dependant_with_cpf(d, r.text("I1_8")) : nullptr;
  // A dependant of code 31 over the limit gets no exemption at all and no offer to move the
  // excess.
  if (dependant_row && dependant_row->integer("CODIDEPEN") == 31) {
    tell({"O dependente " + core::TRANSFORM(r.text("I1_8"), "@R 999.999.999-99") + " tem o rendimento maior que",
          "o limite R$ " + shown(limit) + cp(" permitido para ser dependente."_cp),
          cp("Ele não pode ser dependente e deve ser retirado dessa declaração"_cp)});
    return Money();
  }
  std::vector<std::string> question{cp("O limite para esse ano é de R$ "_cp) + shown(limit) + " e o excedente"};
  // The copy's ask appends the note to each question; it captures locals by reference, so it is
  // valid only during this call, which is where offer_excess uses it.
  Dialogue with_note = dialogue;
  if (!note.empty() && dialogue.ask)
    with_note.ask = [&](const std::vector<std::string>& lines) {
      auto all = lines;
      all.push_back(note);
      return dialogue.ask(all);
    };
  return offer_excess(value, total, limit, r, with_note, question);
}

Money LIMIT2(Money value, const Record& row, const Record& vars, const Dialogue& dialogue) {
  if (value.is_zero()) return value;
  // Any CODAT other than 62 needs confirmation; with no ask set, the value goes through.
  if (vars.text("CODAT") != "62" && dialogue.ask &&
      !dialogue.ask({cp("ATENÇÃO! Esse campo só pode ser usado  "_cp), "por aposentados ou reformados. Preencha",
                     cp("o código correto da natureza na tela 6."_cp), cp(" Você deseja usá-lo assim mesmo ?      "_cp)}))
    return Money();
  // The warning does not refuse the value: it is returned even when I1_4 already holds an amount.
  if (row.money("I1_4") > Money() && dialogue.tell)
    dialogue.tell({cp("ATENÇÃO! Já existe um lançamento nessa linha no rendimento tributavével."_cp),
                   cp("Lance o valor da moléstia grave em uma nova linha separada desse rendimento."_cp),
                   cp("Isso é necessario porque o 13ro recebido por moléstia grave será somado no"_cp),
                   cp(" rendimento isento, o que não é feito no rendimento tributado"_cp)});
  return value;
}

Money taxable_beside_illness(Money value, const Record& row, const Dialogue& dialogue) {
  if (!value.is_zero() && row.money("I1_18") > Money() && dialogue.tell)
    dialogue.tell({cp("ATENÇÃO! Já existe nessa linha valor na aposentadoria por moléstia grave"_cp),
                   cp("Lance o rendimento tributado em uma nova linha separada da moléstia grave."_cp),
                   cp("Isso é necessario porque o 13ro recebido por moléstia grave será somado no"_cp),
                   cp(" rendimento isento, o que não é feito no rendimento tributado"_cp)});
  return value;
}

Money LIMITFIFA(Money value, DeclarationData& d, size_t row, const Dialogue& dialogue, const YearConstants& k) {
  if (value.is_zero()) return value;
  // Follows the same pattern as LIMIT3, for I1_25 against fifa_exempt_limit, without the age, code
  // or dependant checks.
  const Money total = value + others(d, row, "I1_25");
  if (total <= k.fifa_exempt_limit) return value;
  std::vector<std::string> question{cp("O limite isento para esse Benefício é de R$ "_cp) + shown(k.fifa_exempt_limit) +
                                    " e o excedente"};
  return offer_excess(value, total, k.fifa_exempt_limit, d.income[row], dialogue, question);
}

}  // namespace vormel::tax
