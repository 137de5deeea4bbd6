/*
 * Lists, in compressed print, each client's time and size costs, the fee worked out and the fee
 * settled, and keeps running sums in a Totals value. declaration_cost derives the two costs from
 * TEM_USO (seconds) and TAM_USO and takes the total from declaration::suggested_fee. FAZ_PRECO
 * starts a fresh page, prints the header whose compressed mode the rows rely on, then adds rows
 * and sums. A subtotal closes every full sheet, the final totals close the last one, and the
 * averages follow them.
 */
#include "print/fees_printout.h"

#include "core/picture.h"
#include "core/text.h"
#include "print/batch_dividers.h"

namespace vormel::print {

namespace {

using core::Decimal;
using core::Money;

constexpr std::string_view kFee = "@Ez 99,999,999.99";

// Rounds half up to cents: 12.345 becomes 12.35.
Money cents(const Decimal& d) { return Money::from(d, core::Rounding::HalfUp); }

// Divides the size by 1000 to three places, half up: 12345 gives 12.345. A failed division counts
// as zero.
Decimal thousandths(const Decimal& bytes) {
  return Decimal::divide(bytes, Decimal(1000), 3, core::Rounding::HalfUp).value_or(Decimal(0));
}

}  // namespace

DeclarationCost declaration_cost(const core::Record& client, const declaration::FeeRates& rates) {
  DeclarationCost c;
  // With zero or negative TEM_USO every cost stays zero, even when a size is recorded.
  if (client.integer("TEM_USO") <= 0) return c;
  // The size cost is TAM_USO × per_kbyte / 1000, kept to four places before rounding: 2500 at 0.40
  // gives 1.0000, so 1.00. The time cost is TEM_USO × per_minute / 60: 900 seconds at 2.00 gives
  // 30.00.
  c.size = cents(Decimal::divide(client.number("TAM_USO") * rates.per_kbyte, Decimal(1000), 4).value_or(Decimal(0)));
  c.time = cents(Decimal::divide(client.number("TEM_USO") * rates.per_minute, Decimal(60), 4).value_or(Decimal(0)));
  // The total is taken from suggested_fee rather than summed from the two costs above, so this
  // listing shows the same fee.
  c.total = declaration::suggested_fee(client, rates);
  return c;
}

FeesPrintout::FeesPrintout(PageWriter& out, bool nao_dos) : out_(out), LIN_DIV2(batch_dividers(nao_dos).LIN_DIV2) {}

void FeesPrintout::header(const std::string& folder) {
  out_.compressed();
  out_.line("Relacao dos contribuintes, das declaracoes feitas e valores a cobrar no diretorio: " + folder);
  out_.line(LIN_DIV2);
  out_.line("    CPF                NOME                               TEMPO      Valor tempo  Tamanho   Valor Tam.  "
            "  Valor Calc.   Valor Defin  ");
  out_.line(LIN_DIV2);
}

void FeesPrintout::TOTALDEC(const Totals& t) {
  out_.compressed();
  out_.line(LIN_DIV2);
  // "Feitas" counts clients with time recorded, "Nao" the rest, and "Total" both.
  out_.line({{1, "Declaracoes:Feitas     Nao     Total"},
             {20, shown(Decimal(t.made), "@Z 999")},
             {28, shown(Decimal(t.not_made), "@Z 999")},
             {38, shown(Decimal(t.made + t.not_made), "@Z 999")},
             {44, "TOTAIS..."},
             {57, core::SEG_HOR_2(t.seconds)},
             {81, shown(t.kbytes, "@ez 9999.999")},
             {103, amount(t.cost, kFee)},
             {117, amount(t.settled, kFee)}});
}

void FeesPrintout::FAZ_PRECO(const std::vector<core::Record>& clients, const std::string& folder,
                             const declaration::FeeRates& rates) {
  out_.end_page();
  header(folder);
  Totals t;
  for (size_t n = 0; n < clients.size(); ++n) {
    const core::Record& c = clients[n];
    const DeclarationCost cost = declaration_cost(c, rates);
    const long seconds = c.integer("TEM_USO");
    out_.line({{1, core::TRANSFORM(c.text("CPF"), "@R 999.999.999-99")},
               {16, c.text("NOMECONTR").substr(0, 40)},
               {57, core::SEG_HOR_2(seconds)},
               {69, amount(cost.time, "@Ez 9999,999.99")},
               {82, shown(c.number("TAM_USO"), "@Ez 999,999")},
               {90, amount(cost.size, kFee)},
               {103, amount(cost.total, kFee)},
               {117, amount(c.money("VALOREC"), kFee)}});
    (seconds > 0 ? t.made : t.not_made) += 1;
    t.seconds += seconds;
    // Each size is divided and rounded before it is added, so the total is a sum of already
    // rounded thousandths.
    t.kbytes = t.kbytes + thousandths(c.number("TAM_USO"));
    t.cost += cost.total;
    t.settled += c.money("VALOREC");
    // The totals so far close a full sheet (two lines and a blank one).
    if (n + 1 < clients.size() && out_.lacks_room(4)) {
      // This subtotal prints only when another client follows, so the last sheet's totals are not
      // printed twice.
      TOTALDEC(t);
      out_.blank();
      out_.end_page();
      header(folder);
    }
  }
  // The final totals need four lines; when they do not fit, a new sheet with its header comes
  // first.
  if (out_.lacks_room(4)) {
    out_.end_page();
    header(folder);
  }
  TOTALDEC(t);
  // The averages are over the declarations made; none made, none to average.
  const Decimal made(t.made);
  // Two made with 7.5 thousand bytes in all give 3.750.
  auto average = [&](const Decimal& sum, int decimals) {
    return t.made == 0 ? Decimal(0) : Decimal::divide(sum, made, decimals, core::Rounding::HalfUp).value_or(Decimal(0));
  };
  // The time average uses integer division and truncates: 125 seconds over 2 made gives 62.
  out_.line({{40, "MEDIAS......."},
             {57, core::SEG_HOR_2(t.made == 0 ? 0 : t.seconds / t.made)},
             {83, shown(average(t.kbytes, 3), "@ez 99.999")},
             {103, amount(cents(average(t.cost.to_decimal(), 2)), kFee)},
             {117, amount(cents(average(t.settled.to_decimal(), 2)), kFee)}});
  out_.blank();
  out_.end_page();
}

}  // namespace vormel::print
