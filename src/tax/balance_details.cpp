// The detail lists of the balance and the payments' totals by kind that feed them.
#include "tax/balance_details.h"

#include <algorithm>
#include <map>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "tax/patrimonial_variation.h"

namespace vormel::tax {

using namespace core::literals;

namespace {

// Copies a view into an owned string, so that std::string members such as substr can be used on
// the labels.
std::string s(std::string_view v) { return std::string(v); }
// Pads a number to two digits with leading zeros (3 gives "03", 12 stays "12"), which builds
// variable names such as "I3_03" and "REC_MES07".
std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// Takes a month from 1 to 12, as variable_income passes it, and returns its name from the table by
// index m - 1.
std::string month_name(int m) {
  static constexpr std::string_view kNames[12] = {"Janeiro"_cp, "Fevereiro"_cp, "Março"_cp,    "Abril"_cp,
                                                  "Maio"_cp,    "Junho"_cp,     "Julho"_cp,    "Agosto"_cp,
                                                  "Setembro"_cp, "Outubro"_cp,  "Novembro"_cp, "Dezembro"_cp};
  return std::string(kNames[m - 1]);
}

// Collects the rows of one detail list: item adds a row and its value to a running sum, always
// adds a row without touching the sum, and blank adds a separator. with_total appends the closing
// row and moves the rows out. After with_total or take the rows are moved from, so each Rows
// object builds one list.
class Rows {
 public:
  explicit Rows(const Record& v) : v_(v) {}
  // An item: only when it has a value.
  void item(std::string description, Money value, bool expense = false) {
    if (value.is_zero()) return;
    rows_.push_back({std::move(description), value, expense, false});
    sum_ += value;
  }
  // Same as above, reading the value from the named money variable of the record given to the
  // constructor.
  void item(std::string description, const char* var, bool expense = false) { item(std::move(description), v_.money(var), expense); }
  // A row shown whatever its value.
  void always(std::string description, Money value, bool expense = false) {
    rows_.push_back({std::move(description), value, expense, false});
  }
  // The last field set to true marks a row with no value; the text, when given, serves as a
  // heading.
  void blank(std::string text = {}) { rows_.push_back({std::move(text), Money(), false, true}); }
  bool empty() const { return rows_.empty(); }
  Money sum() const { return sum_; }
  // The total row is appended as given and is neither checked against sum() nor added to it.
  std::vector<DetailRow> with_total(std::string description, Money total, bool expense = false) {
    rows_.push_back({std::move(description), total, expense, false});
    return std::move(rows_);
  }
  std::vector<DetailRow> take() { return std::move(rows_); }

 private:
  const Record& v_;
  std::vector<DetailRow> rows_;
  Money sum_;
};

// Returns nothing when I13_08 is zero or negative. The closing row shows the stored I13_08, not
// the sum of the items shown.
std::vector<DetailRow> taxable_income(const Record& v) {
  if (v.money("I13_08") <= Money()) return {};
  Rows r(v);
  r.item("Recebido de P.Jurídica pelo Titular "_cp.data(), "I13_01");
  r.item("Recebido de P.Jurídica pelo Dependente"_cp.data(), "I13_02");
  r.item("Rec. P.Física pelo Titular "_cp.data(), "I13_03");
  r.item("Recebido de P.Física pelo Dependente"_cp.data(), "I13_04");
  r.item("Recebido do Exterior pelo Titular ", "I13_49");
  r.item("Recebido do Exterior pelo Dependente", "I13_50");
  r.item("Acumulado do Titular ", "I13_05");
  r.item("Acumulado do Dependente", "I13_06");
  r.item("Resultado Tributável da Atividade Rural"_cp.data(), "I13_07");
  return r.with_total("Total dos Rendimentos Tributáveis"_cp.data(), v.money("I13_08"));
}

// The 24 labels match I3_01 to I3_24 by position. Only amounts above zero are listed, each label
// cut to 40 characters, and the total is the stored I13_44.
std::vector<DetailRow> exempt_income(const Record& v) {
  if (v.money("I13_44") <= Money()) return {};
  static constexpr std::string_view kLabels[24] = {
      "Bolsa de Estudo "_cp, "Capital ou Prêmio de seguro pago"_cp, "Indenizações p/rescisão ou acidentes"_cp,
      "Valores isentos no ganho de capital"_cp, "Lucros e dividendos recebidos"_cp,
      "Parcela isenta aposentad. Maior 65 anos"_cp, "Pensão,aposentadoria por moléstia grave"_cp,
      "Rendimentos de caderneta de poupança"_cp, "Rendimentos de Sócio de ME ou EPP"_cp,
      "Transf. patrimonial, doações, heranças"_cp, "Parcela isenta da atividade rural"_cp,
      "IR de anos anteriores compensado"_cp, "75% de rend. recebido por servidor exter."_cp,
      "Incorporação de reservas ao capital"_cp, "Bolsa de Estudo medico residente"_cp,
      "Beneficios indiretos voluntario FIFA"_cp, "Transf. patrimonial, dissolucao casamento"_cp,
      "Ganho liquido na bolsa até 20 mil"_cp, "Ganho liquido em ouro  até 20 mil"_cp,
      "Recuperacao de prejuizos em R.Variavel"_cp, "Rendimentos brutos ate 60% - carga"_cp,
      "Rendimentos brutos ate 40% - transporte"_cp, "Restituicao do IR de anos anteriores"_cp,
      "Outros isentos"_cp};
  Rows r(v);
  // The positive check drops negative amounts here, which item alone would have listed and summed.
  for (int n = 1; n <= 24; ++n)
    if (v.money("I3_" + two(n)) > Money()) r.item(s(kLabels[n - 1]).substr(0, 40), v.money("I3_" + two(n)));
  return r.with_total("Total dos rendimentos isentos", v.money("I13_44"));
}

// Accumulated receipts join two variables into one row: I4_05 of 100 and I13_34A of 50 show as
// 150. The total is the sum of the rows shown.
std::vector<DetailRow> exclusive_income(const Record& v) {
  Rows r(v);
  r.item("Décimo terceiro salário (do Titular) "_cp.data(), "I4_01");
  r.item("Ganhos de capital na alienação de bens"_cp.data(), "I4_02");
  r.item("Rendimentos de aplicações financeiras "_cp.data(), "I4_04");
  r.item("Recebido acumulado pelo titular       ", v.money("I4_05") + v.money("I13_34A"));
  r.item("13ro Salário recebido pelos dependentes"_cp.data(), "I4_06");
  r.item("Recebido acumulado pelos dependentes  ", v.money("I4_07") + v.money("I13_34B"));
  r.item("Juros sobre capital próprio          "_cp.data(), "I4_08");
  r.item("Participacao nos lucros              ", "I4_09");
  r.item("Outros ", "I4_10");
  if (r.empty()) return {};
  // The sum is read before with_total, whose closing row would not be counted anyway.
  const Money total = r.sum();
  return r.with_total("Total do rendimento tributado na fonte", total);
}

// Only gain rows with TIPO_BEM 4 and RVAR_NRO 14 count. Each month's REC_MESmm result becomes a
// loss row, marked as expense, when below zero, and a profit row when above zero. With +300 in
// March and -100 in May, the list ends with a gain total of 300 and a loss total of -100.
std::vector<DetailRow> variable_income(const DeclarationData& d) {
  Rows r(d.vars);
  Money gains, losses;
  for (const auto& row : d.gains) {
    if (row.integer("TIPO_BEM") != 4 || row.integer("RVAR_NRO") != 14) continue;
    for (int m = 1; m <= 12; ++m) {
      const Money result = row.money("REC_MES" + two(m));
      const std::string month = month_name(m);
      if (result < Money()) {
        r.item("Prejuízo no mês "_cp.data() + month, result, true);
        losses += result;
      } else if (result > Money()) {
        r.item("Lucro no mês "_cp.data() + month, result);
        gains += result;
      }
    }
  }
  if (r.empty()) return {};
  r.blank();
  r.always("Total Ganho na Renda Variável"_cp.data(), gains);
  return r.with_total("Total Prejuízo na Renda Variável"_cp.data(), losses, true);
}

// Listed only when CONJPAD is "S" or "N". When I9_3 is not zero, a heading, the balance and its
// difference from I9_2 follow the total: for example, 5,000 less 4,200 gives 800.
std::vector<DetailRow> spouse(const Record& v) {
  const std::string kind = v.text("CONJPAD");
  if (kind != "S" && kind != "N") return {};
  Rows r(v);
  r.item("+ Base de cálculo"_cp.data(), "I13_1C");
  r.item("+ Rendimentos Isentos e Não Tributados"_cp.data(), "I13_2C");
  r.item("+ Rendimentos Tributados na fonte", "I13_3C");
  // The spouse's declaration gives its taxes paid as one amount.
  r.item("- Total dos impostos pagos", -v.money("I13_4C"));
  std::vector<DetailRow> rows = r.with_total("Total rendimento oficial do conjuge", v.money("I9_2"));
  if (!v.money("I9_3").is_zero()) {
    rows.push_back({"Outras rendas do cônjuge"_cp.data(), Money(), false, true});
    rows.push_back({"Saldo no balanço do cônjuge"_cp.data(), v.money("I9_3"), false, false});
    rows.push_back({"Diferença entre Rendimento e Saldo"_cp.data(), v.money("I9_3") - v.money("I9_2"), false, false});
  }
  return rows;
}

// Rows of TIPO_BEM 4 belong to the variable income list and are skipped. The map records each
// BEM_NRO sold, so that only costs of those assets are listed. When a BEM_NRO repeats, the last
// description wins.
std::vector<DetailRow> capital_gains(const DeclarationData& d) {
  const Record& v = d.vars;
  Rows r(v);
  std::map<int, std::string> assets;  // BEM_NRO: the asset sold
  for (const auto& row : d.gains) {
    if (row.integer("TIPO_BEM") == 4) continue;
    assets[row.integer("BEM_NRO")] = row.text("ESPC_BEM");
    r.item(row.text("ESPC_BEM").substr(0, 40), row.money("VAL_RECOL"));
  }
  const bool entries = !r.empty();
  if (entries) r.always("Total das entradas no Ganho de Capital", v.money("ENTRADGP"));
  std::vector<DetailRow> rows = r.take();
  Rows costs(v);
  for (const auto& cost : d.gain_parts) {
    auto asset = assets.find(cost.integer("BEM_NRO"));
    if (asset == assets.end()) continue;
    const core::Date when = cost.date("DATA_CUST");
    // The asset's description is cut and padded to 26 characters so the dates line up. An empty
    // date leaves the row ending in " Em ".
    costs.item(core::pad_right(asset->second.substr(0, 26), 26) + " Em " + (when.is_empty() ? std::string() : core::DTOC(when)),
               cost.money("VALOR_CUST"), true);
  }
  costs.item("Total do custo no ano dos Bens Vendidos", "CUSTOANO", true);
  costs.item("Total do custo dos Bens Baixados", "CUSTOANT", true);
  costs.item("Bens de pequeno valor", "I3_04GCPVC");
  costs.item("Venda do único imóvel nos últimos 5 anos"_cp.data(), "I3_04UNICC");
  costs.item("Valor da redução na venda de imóveis"_cp.data(), "I3_04REDUC");
  costs.item("Valor tributado na alienação de Bens"_cp.data(), "I4_02");
  costs.item("Total Abatimento de Isentos e Tributado", "ISENTNAO");
  // The separator appears only when both entries and costs are present.
  if (!costs.empty() && entries) rows.push_back({"", Money(), false, true});
  for (DetailRow& row : costs.take()) rows.push_back(std::move(row));
  // The list is empty only with no rows and no amount to receive. Otherwise the VALFUTUR row
  // closes it, even when that value is zero.
  if (rows.empty() && v.money("VALFUTUR").is_zero()) return {};
  rows.push_back({"Valor a receber no Ganho de capital", v.money("VALFUTUR"), false, false});
  return rows;
}

// The rows of the balance's own figure: its total is the variation the balance counts
// as an increase (or a reduction) of the net worth.
std::vector<DetailRow> variation_rows(const DeclarationData& d) {
  // Every row is shown whatever its value. The total is p.total(), marked as expense.
  const PatrimonialVariation p = patrimonial_variation(d);
  Rows r(d.vars);
  r.always(" Valor dos Bens declarado em 2015 (+)", p.assets_end);
  r.always(" Valor das Dívidas declarado em 2014 (-)"_cp.data(), p.debts_start);
  r.always(" Valor dos Bens declarado em 2014 (+)", p.assets_start);
  r.always(" Valor das Dívidas declarado em 2015 (=)"_cp.data(), p.debts_end);
  r.always(" Variação nos Bens "_cp.data(), p.assets_change());
  // Negated because a rise in debts lowers the variation of the net worth.
  r.always(" Variação nas Dívidas"_cp.data(), -p.debts_change());
  return r.with_total(" Variação Patrimonial total"_cp.data(), p.total(), true);
}

// All rows are marked as expense, and the total is the sum of those listed.
std::vector<DetailRow> taxes_paid(const Record& v) {
  Rows r(v);
  r.item("Imposto retido do Titular", "I13_27", true);
  r.item("Imposto retido do Dependente", "I13_28", true);
  r.item("Carnê Leão do Titular "_cp.data(), "I13_29", true);
  r.item("Carnê Leão do Dependente"_cp.data(), "I13_30", true);
  r.item("Imposto complementar ", "I13_31", true);
  // The simplified model counts no tax paid abroad (as its total of taxes paid).
  if (v.text("USAPADRAO") == "N") r.item("Imposto Pago no Exterior", "I13_32", true);
  r.item("Imposto Lei 11.033/2004", "I13_33", true);
  r.item("Imposto retido RRA     ", "I13_34", true);
  r.item("Impostos Sobre Ganho de Capital", "I13_46", true);
  r.item("Impostos Sobre a Renda Variável"_cp.data(), "I13_47", true);
  r.item("Imp. Lei 11.033 Ret. na Fonte", "I13_48", true);
  if (r.empty()) return {};
  const Money total = r.sum();
  return r.with_total("Total dos Impostos pagos no Ano", total, true);
}

// A simplified declaration whose SO_SIMPLES is not "N" shows only the standard discount. Every
// other declaration gets the deduction rows, and the dependants' row is added only in the complete
// model.
std::vector<DetailRow> expenses(const Record& v) {
  Rows r(v);
  const bool simplified = v.text("USAPADRAO") != "N";
  if (simplified && v.text("SO_SIMPLES") != "N") {
    r.item("Valor do abatimento Padrão"_cp.data(), "DESPADRAO", true);
  } else {
    r.item("Contribuição previdenciária Oficial"_cp.data(), "I13_09", true);
    r.item("Contribuição previdenciária RAA"_cp.data(), "I13_10", true);
    r.item("Contribuição previdenciária Privada"_cp.data(), "I13_11T", true);
    r.item("Livro Caixa", "I13_18", true);
    if (!simplified) r.item("Abatimento com Dependentes", "I13_12", true);
    r.item("Despesas com instrução"_cp.data(), "I13_13T", true);
    r.item("Despesas médicas e/ou hospitalares"_cp.data(), "I13_14", true);
    r.item("Pensão alimentícia judicial"_cp.data(), "I13_15", true);
    r.item("Pensão alimentícia Cartório"_cp.data(), "I13_16", true);
    r.item("Pensão alimentícia RAA"_cp.data(), "I13_17", true);
    r.item("Doações e incentivos a cultura"_cp.data(), "I13_22T", true);
    r.item("Doações e incentivos a criança"_cp.data(), "I13_22C", true);
    r.item("Salário Anual do Empregado+INSS"_cp.data(), "NTOTEMPREG", true);
  }
  r.item("Doações a Partidos/Candidatos Políticos"_cp.data(), "NPARTIDO", true);
  r.item("Advogados, Engenheiros etc", "NADVOGADO", true);
  r.item("Aluguéis e Arrendamentos rurais"_cp.data(), "NALUGUEL", true);
  r.item("Outros", "NOUTROS", true);
  r.item("Doações em espécie ou Bens"_cp.data(), "NDOABENS", true);
  // Brokerage already counted elsewhere is taken off.
  if (v.money("NCORRETOR") < Money()) r.item("Pagamentos de corretagem ja computado", "NCORRETOR", true);
  r.item("Administrador de Imoveis ", "NADMINS", true);
  r.item("Valor usado para ajustes no caixa", "NAJUSTE", true);
  if (r.empty()) return {};
  const Money total = r.sum();
  return r.with_total("Total das despesas declaradas", total, true);
}

}  // namespace

// Lists 1 to 9 select a detail list. Any other number gives an empty one.
std::vector<DetailRow> B_DETAL(int list, const DeclarationData& d) {
  switch (list) {
    case 1: return taxable_income(d.vars);
    case 2: return exempt_income(d.vars);
    case 3: return exclusive_income(d.vars);
    case 4: return variable_income(d);
    case 5: return spouse(d.vars);
    case 6: return capital_gains(d);
    case 7: return variation_rows(d);
    case 8: return taxes_paid(d.vars);
    case 9: return expenses(d.vars);
    default: return {};
  }
}

// Gives the percentage with two decimals, rounded half up: 250 of 1,000 gives 25.00. A zero whole,
// or a division that fails, gives 0.
core::Decimal share_of(Money part, Money whole) {
  if (whole.is_zero()) return core::Decimal(0);
  return core::Decimal::divide(part.to_decimal() * core::Decimal(100), whole.to_decimal(), 2, core::Rounding::HalfUp)
      .value_or(core::Decimal(0));
}

// Sums I6_4 into eight groups by the code I6_3. Codes outside the listed ones are ignored. All
// eight variables are overwritten on each call, so repeated calls do not pile up. Brokerage is
// subtracted, so with non-negative payments NCORRETOR is zero or below.
void balance_expense_groups(const std::vector<Record>& payments, Record& vars) {
  Money lawyers, rents, administrator, brokerage, donations, adjustment, parties, others;
  for (const auto& p : payments) {
    const int code = p.integer("I6_3");
    const Money paid = p.money("I6_4");
    if (code >= 51 && code <= 69) lawyers += paid;
    else if (code == 70 || code == 76) rents += paid;
    else if (code == 71) administrator += paid;
    else if (code == 72) brokerage -= paid;
    else if (code == 80 || code == 81) donations += paid;
    else if (code == 90) adjustment += paid;
    else if (code == 98) parties += paid;
    else if (code == 99) others += paid;
  }
  vars.set_money("NADVOGADO", lawyers);
  vars.set_money("NALUGUEL", rents);
  vars.set_money("NADMINS", administrator);
  vars.set_money("NCORRETOR", brokerage);
  vars.set_money("NDOABENS", donations);
  vars.set_money("NAJUSTE", adjustment);
  vars.set_money("NPARTIDO", parties);
  vars.set_money("NOUTROS", others);
}

}  // namespace vormel::tax
