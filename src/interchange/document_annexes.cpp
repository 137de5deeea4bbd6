/*
 * Writes the annex sections of the declaration document through an XmlOut, in a fixed order:
 * variable income, rural activity, capital gains and an always-empty foreign-currency block.
 * Annexes keeps references to the output, the declaration data, its variables record (d.vars), the
 * lookups and the caller's notices list, and exists only for one write() call. Each section opens
 * elements with start, writes fields through A, T or F, and closes them with empty or end. The
 * variable-income pass computes per-person sheets first and keeps them in people_ for the lookups
 * by CPF that follow. Problems found in the data are pushed onto the notices while the output goes
 * on.
 */
#include "interchange/document_annexes.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/xml_values.h"
#include "tax/capital_gains.h"
#include "tax/variable_income.h"

namespace vormel::interchange {

namespace {

using core::Decimal;
using core::Money;
using tax::Record;
using namespace core::literals;

// Two-digit, zero-padded month or code number used to build field names: 3 gives "03", so
// REC_MES03 or I3_03OR.
std::string nn(int n) { return core::pad_left(std::to_string(n), 2, '0'); }
std::string s(std::string_view v) { return std::string(v); }

constexpr const char* kMonths[12] = {"janeiro", "fevereiro", "marco",    "abril",   "maio",     "junho",
                                     "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
constexpr const char* kFundMonths[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                         "jul", "ago", "set", "out", "nov", "dez"};

// A decimal with a comma and exactly `places` decimals, "0" when zero ("12,500000").
std::string with_decimals(const Decimal& d, int places) {
  // Zero is written as a bare "0" with no decimals; anything else keeps exactly `places` decimals
  // with the dot turned into a comma.
  if (d.is_zero()) return "0";
  std::string text = d.to_string(places);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// a ÷ b × 100 with `places` decimals; 0 when b is zero.
Decimal percent_of(Money a, Money b, int places) {
  // Multiplying by 100 before dividing makes `places` apply to the percentage: 25 of 200 with 6
  // places gives 12.500000. An empty optional from divide becomes a default Decimal.
  const auto q = Decimal::divide(a.to_decimal() * Decimal(100), b.to_decimal(), places);
  return q ? *q : Decimal();
}

// Cuts off digits beyond Money's precision instead of rounding; every proportional amount below
// (art. 31 share, deferred tax, weighted cost) goes through this.
Money truncated(const Decimal& d) { return Money::from(d, core::Rounding::Truncate); }

Money tax_small_value_limit() { return tax::kSmallValueLimit; }

// Holds non-owning references, so the output, data, lookups and notices must outlive it. people_
// is the only state it builds itself.
class Annexes {
 public:
  Annexes(XmlOut& x, const tax::DeclarationData& d, const DocumentLookups& lookups, DocumentNotices& notices)
      : x_(x), d_(d), v_(d.vars), lookups_(lookups), notices_(notices) {}

  // variable_income must run first among readers of people_, since it fills that vector before any
  // sheets_of lookup.
  void write() {
    variable_income();
    rural();
    capital_gains();
    foreign_currency();
  }

 private:
  // A formats money through amount(), T writes free text as an attribute, and F writes an already
  // formatted value unchanged.
  void A(const char* name, Money m) { x_.formatted(name, amount(m)); }
  void T(const char* name, std::string_view text) { x_.attr(name, text); }
  void F(const char* name, std::string_view fixed) { x_.formatted(name, fixed); }
  // Each listed name gets the literal "0,00"; used for the totals the document carries as zero.
  void zeros(std::initializer_list<const char*> names) {
    for (const char* n : names) F(n, "0,00");
  }

  std::string country_name(const std::string& code) const {
    // Both the code and the returned name are trimmed. With no lookup installed the name is empty,
    // which country_label turns into the bare code.
    return lookups_.country_name ? core::trim(lookups_.country_name(core::trim(code))) : std::string();
  }
  std::string municipality(const std::string& name, const std::string& uf) const {
    // Empty when no lookup is set or the name is blank; otherwise the trimmed name is upper-cased
    // in CP850 before it is looked up.
    if (!lookups_.municipality || core::trim(name).empty()) return {};
    return core::trim(lookups_.municipality(core::cp850::upper(core::trim(name)), core::trim(uf)));
  }
  // "105 - Brasil" in Brazil; abroad the code and the country's name.
  std::string country_label(const std::string& code) const {
    const std::string c = core::trim(code);
    // An empty code counts as Brazil as well as "105".
    if (c.empty() || c == "105") return "105 - Brasil";
    const std::string name = country_name(c);
    return name.empty() ? c : c + " - " + name;
  }

  // The dependants (code below 98, with a CPF) in table order.
  std::vector<std::string> dependant_cpfs() const {
    std::vector<std::string> out;
    for (const Record& p : d_.dependants)
      if (p.integer("CODIDEPEN") < 98 && !core::trim(p.text("CPFDEPEN")).empty())
        out.push_back(core::trim(p.text("CPFDEPEN")));
    return out;
  }

  // --- variable income (PREP_RVAR) ---

  bool has_rows(const std::string& person, bool funds) const {
    for (const Record& r : d_.gains) {
      // Only TIPO_BEM 4 rows whose trimmed CPF_DEPE equals `person` count; the empty string stands
      // for the declarant.
      if (r.integer("TIPO_BEM") != 4 || core::trim(r.text("CPF_DEPE")) != person) continue;
      // A DAY_TRADE of 0 is treated as sheet 1. Sheets 1 and 2 are the operations, sheet 3 the
      // funds.
      const int sheet = r.integer("DAY_TRADE") == 0 ? 1 : r.integer("DAY_TRADE");
      if (funds ? sheet == 3 : (sheet == 1 || sheet == 2)) return true;
    }
    return false;
  }

  // Linear search over people_, so variable_income must have filled it. nullptr means no sheets
  // for that person, and callers then use an empty sheet.
  const tax::PersonSheets* sheets_of(const std::string& person) const {
    for (const auto& p : people_)
      if (p.CPF_DEPE == person) return &p;
    return nullptr;
  }

  // Each `at(line)` reads that sheet row for the month. The tax due comes from row 19 for day
  // trade and row 18 otherwise. Rows 15 and 17 are written with their sign flipped.
  void operations(const char* element, const char* rate, const tax::Sheet& s, int month, bool day_trade) {
    auto at = [&](int line) { return s.at(line, month); };
    x_.start(element);
    F("aliquotaDoImposto", rate);
    A("baseCalculoImposto", at(16));
    A("impostoDevido", at(day_trade ? 19 : 18));
    A("mercadoFuturoDolar", at(8));
    A("mercadoFuturoIndices", at(9));
    A("mercadoFuturoJuros", at(10));
    A("mercadoFuturoOutros", at(11));
    A("mercadoOpcoesAcoes", at(4));
    A("mercadoOpcoesForaDeBolsa", at(6));
    A("mercadoOpcoesOuro", at(5));
    A("mercadoOpcoesOutros", at(7));
    A("mercadoTermoAcoes", at(12));
    A("mercadoTermoOutros", at(13));
    A("mercadoVistaAcoes", at(1));
    A("mercadoVistaForaBolsa", at(3));
    A("mercadoVistaOuro", at(2));
    A("prejuizoCompensar", -at(17));
    A("resultadoLiquidoMes", at(14));
    A("resultadoNegativoMesAnterior", -at(15));
    x_.empty();
  }

  // MES_A_MES_RV: the twelve months of one person's operations.
  void variable_months(const tax::PersonSheets* p) {
    // A static empty sheet stands in for a person without sheets, so all twelve months are still
    // written.
    static const tax::Sheet kNone{};
    const tax::Sheet& common = p ? p->common : kNone;
    const tax::Sheet& day = p ? p->day_trade : kNone;
    for (int m = 1; m <= 12; ++m) {
      // Month names are padded on the right to nine characters, the length of "fevereiro", so
      // every month element has the same name length.
      x_.start(core::pad_right(kMonths[m - 1], 9));
      A("impostoApagar", common.at(18, m));
      A("impostoPago", common.at(28, m));
      A("impostoRetidoFonteLei11033", common.at(24, m));
      A("impostoRetidoFonteLei11033MesesAnteriores", common.at(25, m));
      A("impostoRetidoFonteLei11033MesesCompensar", common.at(26, m));
      A("irFonteDayTradeAcompensar", day.at(23, m));
      A("irFonteDayTradeMesAtual", day.at(21, m));
      A("irFonteDayTradeMesesAnteriores", day.at(22, m));
      A("totalImpostoDevido", common.at(27, m));
      // Common operations carry the 15% rate and day trade 20%, each read from its own sheet of
      // the same person.
      operations("operacoesComuns", "15%", common, m, false);
      operations("operacoesDayTrade", "20%", day, m, true);
      x_.end();
    }
  }

  void renda_variavel(const tax::PersonSheets* p) {
    x_.start("rendaVariavel");
    zeros({"totalBaseCalculo", "totalIRFonteDayTrade", "totalImpostoAPagar", "totalImpostoPago",
           "totalImpostoRetidoFonteLei11033"});
    variable_months(p);
    x_.end();
  }

  // MES_A_MES_FI: the twelve months of one person's funds.
  void fundos(const tax::PersonSheets* p) {
    static const tax::Sheet kNone{};
    // Fund months read only the funds sheet. Months use the three-letter names and are not padded.
    const tax::Sheet& f = p ? p->funds : kNone;
    x_.start("fundosInvestimentos");
    zeros({"totalBaseCalcImposto", "totalImpostoDevido", "totalImpostoPago"});
    for (int m = 1; m <= 12; ++m) {
      x_.start(kFundMonths[m - 1]);
      F("aliquotaImposto", "20%");
      A("baseCalcImposto", f.at(3, m));
      A("impostoDevido", f.at(5, m));
      A("impostoPago", f.at(6, m));
      A("prejuizoCompensar", f.at(4, m));
      A("resultLiquidoMes", f.at(1, m));
      const Money earlier = f.at(2, m);
      // The earlier negative result is always written as a non-negative amount, whatever sign the
      // sheet holds.
      A("resultNegativoAnterior", earlier.units() < 0 ? -earlier : earlier);
      x_.empty();
    }
    x_.end();
  }

  void variable_income() {
    // people_ is rebuilt from the gains rows on each call, then CALC_GRV fills its computed lines.
    // The declarant's sheets sit under the empty CPF.
    people_ = tax::sheets_of(d_.gains);
    tax::CALC_GRV(people_);  // every computed line of the sheets
    renda_variavel(sheets_of(""));

    const std::vector<std::string> dependants = dependant_cpfs();
    x_.start("rendaVariavelDependente");
    F("tipoItens", "serpro.ppgd.irpf.rendavariavel.ItemRendaVariavelDependente");
    zeros({"totalBaseCalculo", "totalIRFonteDayTrade", "totalImpostoAPagar", "totalImpostoPago",
           "totalImpostoRetidoFonteLei11033"});
    // Dependants are walked in table order, and only those with operation rows get an item. The
    // fund list below repeats this with fund rows, so a dependant may appear in one list and not
    // the other.
    for (const std::string& cpf : dependants) {
      if (!has_rows(cpf, false)) continue;
      x_.start("item");
      F("cpf", cpf_mask(cpf));
      renda_variavel(sheets_of(cpf));
      x_.end();
    }
    x_.end();

    fundos(sheets_of(""));
    x_.start("fundosInvestimentosDependente");
    F("tipoItens", "serpro.ppgd.irpf.rendavariavel.ItemFundosInvestimentosDependente");
    zeros({"totalBaseCalcImposto", "totalImpostoDevido", "totalImpostoPago"});
    for (const std::string& cpf : dependants) {
      if (!has_rows(cpf, true)) continue;
      x_.start("item");
      F("cpf", cpf_mask(cpf));
      fundos(sheets_of(cpf));
      x_.end();
    }
    x_.end();
  }

  // --- rural activity ---

  static constexpr const char* kHerd[5][2] = {
      {"bovinos", "B"}, {"suinos", "S"}, {"caprinos", "C"}, {"asininos", "A"}, {"outros", "V1"}};

  void herd(const Record* r) {
    x_.start("movimentacaoRebanho");
    for (const auto& kind : kHerd) {
      const std::string l = kind[1];
      // Field names are built as I7_<k><letter>: k 2 for "bovinos" gives I7_2B, and for "outros"
      // gives I7_2V1. Without a record every count is a default Money.
      auto n = [&](int k) { return r ? r->money("I7_" + std::to_string(k) + l) : Money(); };
      x_.start(kind[0]);
      A("aquisicoesAno", n(2));
      A("consumo", n(4));
      // Final stock = initial + acquired + born − consumed − sold. For example, 10 + 5 + 3 − 2 − 4
      // = 12.
      A("estoqueFinal", n(1) + n(2) + n(3) - n(4) - n(5));
      A("estoqueInicial", n(1));
      A("nascidosAno", n(3));
      A("vendas", n(5));
      x_.empty();
    }
    x_.end();
  }

  void rural_debts(const std::string& place) {
    x_.start("dividas");
    F("tipoItens", "serpro.ppgd.irpf.atividaderural.DividaAR");
    for (const Record& r : d_.rural_debts) {
      // Only debts of this place ("S" Brazil, "N" abroad) with a non-blank I9R_1 become items.
      if (r.text("ATV_BRASIL") != place || core::trim(r.text("I9R_1")).empty()) continue;
      x_.start("item");
      A("contraidasAteExercicioAnterior", r.money("I9R_2"));
      A("contraidasAteExercicioAtual", r.money("I9R_3"));
      T("discriminacao", r.text("I9R_1"));
      x_.empty();
    }
    x_.end();
  }

  void result_brazil(const Record* r) {
    auto m = [&](const char* field) { return r ? r->money(field) : Money(); };
    x_.start("apuracaoResultado");
    A("compensacaoPrejuizoExerciciosAnteriores", m("I4R_05"));
    A("despesaCusteio", m("I4R_02"));
    A("limiteVintePorCentoReceitaBruta", m("I4R_06"));
    // No record writes an empty option. Otherwise OPT_20 "S" maps to "1" and anything else to "2";
    // abroad the same is done with OPT_20E.
    F("opcaoFormaApuracao", !r ? "" : r->text("OPT_20") == "S" ? "1" : "2");
    A("prejuizoCompensar", m("I5_08"));
    A("prejuizoExercicioAnterior", m("I4R_04"));
    A("receitaBrutaTotal", m("I4R_01"));
    A("receitaRecebidaContaVenda", m("I5_09"));
    A("resultadoI", m("I4R_03"));
    A("resultadoNaoTributavel", m("I6_10"));
    // A negative I4R_07 is written as zero.
    A("resultadoTributavel", std::max(m("I4R_07"), Money()));
    A("valorAdiantamento", m("I5_10"));
    x_.empty();
  }

  void result_abroad(const Record* r) {
    auto m = [&](const char* field) { return r ? r->money(field) : Money(); };
    x_.start("apuracaoResultado");
    A("compensacaoPrejuizoExerciciosAnteriores", m("I4R_05"));
    A("limiteVintePorCentoReceitaBruta", m("I4R_06"));
    F("opcaoFormaApuracao", !r ? "" : r->text("OPT_20E") == "S" ? "1" : "2");
    A("prejuizoCompensar", m("I5_08"));
    A("prejuizoExercicioAnterior", m("I4R_04"));
    A("receitaRecebidaContaVenda", m("I5_09"));
    A("resultadoI_EmDolar", m("I4R_02"));
    A("resultadoI_EmReais", m("I4R_03"));
    A("resultadoNaoTributavel", m("I6_10"));
    A("resultadoTributavel", std::max(m("I4R_07"), Money()));
    A("valorAdiantamento", m("I5_10"));
    x_.empty();
  }

  // DADO_ATIV (or AARVAZIO when `result` is null): the block of one place.
  void place_block(bool brazil, const Record* result) {
    const std::string place = brazil ? "S" : "N";
    x_.start("identificacaoImovel");
    F("tipoItens", brazil ? "serpro.ppgd.irpf.atividaderural.brasil.ImovelARBrasil"
                          : "serpro.ppgd.irpf.atividaderural.ImovelAR");
    // ultimoIndiceGerado is "0" with a result and empty without one. Items get indices from 1,
    // counting only properties of this place with a non-blank I2R_01.
    F("ultimoIndiceGerado", result ? "0" : "");
    int index = 0;
    // Without a result no property is listed, so the AARVAZIO form has an empty property list.
    if (result)
      for (const Record& p : d_.rural_properties) {
        if (p.text("ATV_BRASIL") != place || core::trim(p.text("I2R_01")).empty()) continue;
        x_.start("item");
        F("area", one_decimal(p.number("I2R_02")));
        F("codigo", whole(p.integer("I2R_07")));
        F("condicaoExploracao", whole(p.integer("I2R_05")));
        F("indice", std::to_string(++index));
        T("localizacao", p.text("I2R_06"));
        // Only Brazilian properties carry a nirf.
        if (brazil) T("nirf", p.text("I2R_03"));
        T("nome", p.text("I2R_01"));
        A("participacao", p.money("I2R_04"));
        x_.empty();
      }
    x_.end();

    if (brazil) {
      auto m = [&](const std::string& field) { return result ? result->money(field) : Money(); };
      x_.start("receitasDespesas");
      A("totalDespesas", m("I4R_02"));
      A("totalReceita", m("I4R_01"));
      for (int k = 1; k <= 12; ++k) {
        x_.start(kMonths[k - 1]);
        // Monthly fields are read as I3_01OD through I3_12OD for expenses and I3_01OR through
        // I3_12OR for gross receipts.
        A("despesaCusteioInvestimento", m("I3_" + nn(k) + "OD"));
        A("receitaBrutaMensal", m("I3_" + nn(k) + "OR"));
        x_.empty();
      }
      x_.end();
      result_brazil(result);
    } else {
      x_.start("receitasDespesas");
      F("tipoItens", "serpro.ppgd.irpf.atividaderural.exterior.ReceitaDespesa");
      Money receipts;
      // The total sums RECEXT over exactly the properties listed as items below, so totais equals
      // the sum of their receitaBruta.
      if (result)
        for (const Record& p : d_.rural_properties)
          if (p.text("ATV_BRASIL") == place && !core::trim(p.text("I2R_01")).empty()) receipts += p.money("RECEXT");
      A("totais", receipts);
      // Without a result the element is closed right after its total by empty(). With one, the
      // per-property items follow and end() closes it.
      if (!result) {
        x_.empty();
      } else {
        for (const Record& p : d_.rural_properties) {
          if (p.text("ATV_BRASIL") != place || core::trim(p.text("I2R_01")).empty()) continue;
          x_.start("item");
          T("descricaoPais", country_name(p.text("CODPAIS")));
          A("despesaCusteio", p.money("DESEXT"));
          T("pais", p.text("CODPAIS"));
          A("receitaBruta", p.money("RECEXT"));
          // Result in the original currency = receipts − expenses of that property; RESUS is
          // written separately as the dollar result.
          A("resultadoIMoedaOriginal", p.money("RECEXT") - p.money("DESEXT"));
          A("resultadoI_EmDolar", p.money("RESUS"));
          x_.empty();
        }
        x_.end();
      }
      result_abroad(result);
    }
    herd(result);
    if (result) {
      rural_debts(place);
    } else {
      x_.start("dividas");
      F("tipoItens", "serpro.ppgd.irpf.atividaderural.DividaAR");
      x_.end();
    }
  }

  // The result row of a place when it can be sent: it needs a property of that place.
  // The activity in hand has its figures, as computed now, in the variables.
  const Record* sendable_result(bool brazil) {
    const std::string place = brazil ? "S" : "N";
    const Record* result = nullptr;
    // Takes the first rural row of this place. When the variables record is itself of this place
    // it is used instead, because it carries the current figures of the activity in hand.
    for (const Record& r : d_.rural)
      if (r.text("ATV_BRASIL") == place) {
        result = v_.text("ATV_BRASIL") == place ? &v_ : &r;
        break;
      }
    if (!result) return nullptr;
    // A result with no property of that place is not sent. Only Brazil gets a notice about it;
    // abroad is silently written empty.
    for (const Record& p : d_.rural_properties)
      if (p.text("ATV_BRASIL") == place) return result;
    if (brazil) notices_.push_back({s("Sem um imovel rural não é possível transmitir a Atividade Rural"_cp)});
    return nullptr;
  }

  void rural() {
    // TEMRURAL other than "S" writes both place blocks in their empty form, and the asset list
    // with index 0 and no items.
    const bool active = v_.text("TEMRURAL") == "S";
    x_.start("atividadeRural");
    for (bool brazil : {true, false}) {
      x_.start(brazil ? "brasil" : "exterior");
      place_block(brazil, active ? sendable_result(brazil) : nullptr);
      x_.end();
    }
    x_.start("bens");
    F("tipoItens", "serpro.ppgd.irpf.atividaderural.BemAR");
    // ultimoIndiceGerado is the ITEM of the last row in table order with a nonzero ITEM, not the
    // largest: ITEMs 3, 0, 2 give 2.
    int last = 0;
    if (active)
      for (const Record& r : d_.rural_assets)
        if (r.integer("ITEM") != 0) last = r.integer("ITEM");
    F("ultimoIndiceGerado", std::to_string(last));
    if (active)
      for (const char* place : {"S", "N"})
        for (const Record& r : d_.rural_assets) {
          if (r.text("ATV_BRASIL") != place || core::trim(r.text("I8R_1")).empty()) continue;
          const int code = r.integer("CODIGO");
          // Brazilian assets always carry country 105. Abroad I8R_3 is used; when it is empty,
          // pais falls back to "105" and country_label shows "105 - Brasil".
          const std::string country = std::string(place) == "S" ? "105" : core::trim(r.text("I8R_3"));
          x_.start("item");
          // A CODIGO of 0 is written as 99.
          F("codigo", nn(code == 0 ? 99 : code));
          T("discriminacao", r.text("I8R_1"));
          F("indice", std::to_string(r.integer("ITEM")));
          T("nomePais", country_label(country));
          T("pais", country.empty() ? "105" : country);
          A("valor", r.money("I8R_2"));
          x_.empty();
        }
    x_.end();
    x_.end();
  }

  // --- capital gains (GANHOCAP) ---

  struct Sums {
    Money received, taxable, due, withheld;
  };

  static Sums sums_of(const Record& r) {
    Sums s;
    // Each sum adds the twelve monthly fields, REC_MES01 through REC_MES12 and likewise for the
    // other three.
    for (int m = 1; m <= 12; ++m) {
      s.received += r.money("REC_MES" + nn(m));
      s.taxable += r.money("VAL_TRI" + nn(m));
      s.due += r.money("IMP_DEV" + nn(m));
      s.withheld += r.money("IMP_LEI" + nn(m));
    }
    return s;
  }

  // What every kind of operation shares.
  struct Operation {
    const Record& r;
    int number;
    Sums sums;
    bool instalments, earlier, fully_received;
    Money tax_due, paid, withheld, net_sale, gain1;
    std::string last_date;
  };

  // instalments and earlier come from VEN_PRAZO and VENDAANT being "S". The remaining members are
  // filled below; the tax due is VAL_IMPOSP for instalments and VAL_IMPOSV otherwise.
  Operation operation_of(const Record& r, int number) const {
    Operation o{r, number, sums_of(r), r.text("VEN_PRAZO") == "S", r.text("VENDAANT") == "S", false, {}, {}, {}, {},
                {}, {}};
    o.tax_due = o.instalments ? r.money("VAL_IMPOSP") : r.money("VAL_IMPOSV");
    // The tax paid as the computation keeps it: typed for a sale received at once (and put
    // in the month of the sale), the months' sum for instalments.
    o.paid = r.money("IMPPAGO");
    // Withheld tax is the months' IMP_LEI sum for instalments and VAL_PARTE for a sale received at
    // once.
    o.withheld = o.instalments ? o.sums.withheld : r.money("VAL_PARTE");
    // A sale at once is always fully received. An instalment sale is fully received once the
    // months' receipts reach VAL_ALI: 100 000 sold and 100 000 received gives true, and 90 000
    // received gives false.
    o.fully_received = !o.instalments || (r.money("VAL_ALI") - o.sums.received).units() <= 0;
    if (o.fully_received) {
      // The last date is taken from the latest month with a positive DIA_REC day, e.g. DIA_REC09 =
      // 5 gives 05/09/2015. With no such month it defaults to 28/12/2015.
      std::string day = "28", month = "12";
      for (int m = 12; m >= 1; --m)
        if (r.integer("DIA_REC" + nn(m)) > 0) {
          day = nn(r.integer("DIA_REC" + nn(m)));
          month = nn(m);
          break;
        }
      o.last_date = day + "/" + month + "/2015";
    } else {
      // An unfinished instalment sale writes the blank date " / / ".
      o.last_date = " / / ";
    }
    o.net_sale = r.money("VAL_ALI") - r.money("VAL_CORR");
    o.gain1 = std::max(Money(), r.money("VAL_ALI") - r.money("CUS_ATUAL") - r.money("VAL_CORR"));
    return o;
  }

  void permanence() {
    // With DECSAIDA "S" the period runs from DATADECIS to DATASAIDA; otherwise it is the whole of
    // 2015.
    const bool departure = v_.text("DECSAIDA") == "S";
    F("dataFimPermanencia", departure ? date(v_.date("DATASAIDA")) : "31/12/2015");
    F("dataInicioPermanencia", departure ? date(v_.date("DATADECIS")) : "01/01/2015");
  }

  void buyers(const Record& r) {
    x_.start("adquirentes");
    F("tipoItens", "serpro.ppgd.irpf.ganhosdecapital.ItemAdquirente");
    // CPFNOME is split on commas, and text after the last comma is dropped. "1,A,2,B," gives two
    // items; an unpaired final piece and pairs with both parts blank are skipped.
    if (r.text("MAISDE1") == "S") {
      // "CPF,NAME,CPF,NAME," — one item per pair.
      std::vector<std::string> parts;
      std::string piece;
      for (char ch : r.text("CPFNOME")) {
        if (ch == ',') {
          parts.push_back(core::trim(piece));
          piece.clear();
        } else {
          piece += ch;
        }
      }
      for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) continue;
        x_.start("item");
        T("ni", parts[i]);
        T("nome", parts[i + 1]);
        x_.empty();
      }
    } else if (!core::trim(r.text("CPFADQ")).empty() || !core::trim(r.text("NOME_ADQ")).empty()) {
      x_.start("item");
      T("ni", r.text("CPFADQ"));
      T("nome", r.text("NOME_ADQ"));
      x_.empty();
    }
    x_.end();
  }

  Decimal rate_of(const Record& r) const {
    // 20% only for TIPO_BEM 3 with TIPOPART 3, the same case holding() writes with aliquota 20,00;
    // every other row uses 15%.
    return r.integer("TIPO_BEM") == 3 && r.integer("TIPOPART") == 3 ? Decimal::from_units(20, 2)
                                                                     : Decimal::from_units(15, 2);
  }

  void instalments(const Operation& o, int nature) {
    const Record& r = o.r;
    // Only nature 3 (holdings) fills the after-compensation and withheld fields; the other natures
    // write zero there.
    const bool shares = nature == 3;
    const Decimal share = r.number("PER_TRI");
    x_.start("colCPGC");
    F("tipoItens", "serpro.ppgd.irpf.ganhosdecapital.ItemDadosCPGC");
    F("percentualDiferimento", with_decimals(share, 6));
    A("totalGanhoCapital", o.sums.taxable);
    A("totalImpostoAposComp", shares ? o.sums.due - o.withheld : Money());
    A("totalImpostoDevido", o.sums.due);
    A("totalImpostoPago", o.paid);
    A("totalImpostoRendaFonte", shares ? o.withheld : Money());
    A("totalValorRecebido", o.sums.received);
    // Monthly items are written only for instalment sales; a sale at once gets the totals alone.
    if (o.instalments)
      for (int m = 1; m <= 12; ++m) {
        const Money received = r.money("REC_MES" + nn(m));
        const Money due = r.money("IMP_DEV" + nn(m)), withheld = r.money("IMP_LEI" + nn(m));
        x_.start("item");
        F("codNatureza", std::to_string(nature));
        // Monthly gain = received × PER_TRI × 0.01, cut. For example, 10 000 received at PER_TRI
        // 35.5 gives 3 550.
        A("ganhoCapital", truncated(received.to_decimal() * share * Decimal::from_units(1, 2)));
        A("impostoAposComp", shares ? due - withheld : Money());
        A("impostoDevido", due);
        A("impostoPago", r.money("IMP_PAG" + nn(m)));
        A("impostoRendaFonte", shares ? withheld : Money());
        F("mesRecebimento", whole(m));
        F("numeroItem", std::to_string(o.number));
        A("valorRecebido", received);
        x_.empty();
      }
    x_.end();
    // Warns when the months' receipts exceed the net sale, unless the net sale is zero.
    if (o.sums.received > o.net_sale && !o.net_sale.is_zero())
      notices_.push_back({s("O valor recebido no ganho capital "_cp) + std::to_string(o.number) +
                              s(" está maior que o valor líquido"_cp),
                          s("Para a ser compatível GCAP da Receita é necessário"_cp),
                          s("acertar esse valor recebido igualando ao valor líquido."_cp)});
  }

  void consolidation(const Operation& o, bool shares) {
    const Record& r = o.r;
    // PER_TRI is a percentage, turned here into a fraction (35.5 becomes 0.355).
    const Decimal share = r.number("PER_TRI") * Decimal::from_units(1, 2);
    x_.start("consolidacao");
    if (o.earlier) {
      // Deferred tax = VAL_DIFE × share × 0.15, cut: VAL_DIFE 20 000 at PER_TRI 40 gives 1 200.
      // The later-years figure is that less VAL_IMPOSP.
      const Money deferred = truncated(r.money("VAL_DIFE").to_decimal() * share * Decimal::from_units(15, 2));
      A("impPagarDevidoRefExercicio", r.money("VAL_IMPOSP"));
      A("impPagarDifAnosAnteriores", deferred);
      A("impPagarDifAnosPosteriores", deferred - r.money("VAL_IMPOSP"));
      A("impPagarRefExercicio", Money());
      A("impPagarTotal", deferred);
      A("impPagoTotal", o.paid);
      if (shares) A("impRetidoFonte", o.withheld);
      A("rendIsentosTotal", r.money("VAL_NAOTRI"));
      A("rendTribExclusivaTotal", Money());
    } else {
      // The tax on the taxed share of what was received, at rate_of. What VAL_IMPOSV leaves beyond
      // it is deferred to later years, never below zero, and zero for a sale at once.
      const Money on_received = truncated(o.sums.received.to_decimal() * share * rate_of(r));
      const Money later = o.instalments ? std::max(Money(), r.money("VAL_IMPOSV") - on_received) : Money();
      A("impPagarDevidoRefExercicio", o.tax_due);
      A("impPagarDifAnosAnteriores", Money());
      A("impPagarDifAnosPosteriores", later);
      A("impPagarRefExercicio", r.money("VAL_IMPOSV"));
      A("impPagarTotal", o.tax_due);
      A("impPagoTotal", o.paid);
      if (shares) A("impRetidoFonte", o.withheld);
      A("rendIsentosTotal", r.money("VAL_NAOTRI"));
      // Exclusive-taxation income = VAL_TRIBU − tax paid.
      A("rendTribExclusivaTotal", r.money("VAL_TRIBU") - o.paid);
    }
    x_.empty();
  }

  void settlement(const Operation& o, const char* nature, Money swap_cost) {
    const Record& r = o.r;
    x_.start("dadosApuracao");
    A("alienacao", r.money("VAL_ALI"));
    F("codNatureza", nature);
    // The cpf is the declarant's from the variables record, not the row's seller (CPFALIEN).
    F("cpf", cpf_mask(v_.text("CPF")));
    A("custoPermuta", swap_cost);
    F("dataAlienacao", date(r.date("DATA_ALI")));
    F("dataAquisicao", date(r.date("DATA_ADQ")));
    A("impostoPago", r.money("IMPPAGO"));
    F("numeroItem", std::to_string(o.number));
    F("valorAplicado", "0,00");
    buyers(r);
    x_.end();
  }

  void real_estate(const Record& r, int number) {
    const Operation o = operation_of(r, number);
    const Money sale = r.money("VAL_ALI"), cost = r.money("CUS_ATUAL");
    const bool small = r.text("PEQ_VALOR") == "S";
    const bool taxed = !r.money("GAN_TRIV").is_zero();
    const bool partial = r.text("PARCOMPRA") == "S";
    // Result I; a swap with a balance received ("torna") counts the cost in proportion, as
    // the computation does (the row keeps the whole cost).
    Money result1 = o.gain1;
    Money swap_cost;
    if (const tax::GainResult g = tax::gain_of(r, d_.gains, d_.gain_parts); g.swap) {
      swap_cost = g.cost;
      result1 = g.result1;
    }
    // Result II is VAL_ANTE for a sale of earlier years, else result I − REDUCAO. Results III and
    // IV then subtract FATOR1 and FATOR2 in turn.
    const Money result2 = o.earlier ? r.money("VAL_ANTE") : result1 - r.money("REDUCAO");
    const Money result3 = result2 - r.money("FATOR1");
    const Money result4 = result3 - r.money("FATOR2");
    const bool art31 = r.text("USA_ART31") == "S";
    // The art. 31 share = result IV × PERART31 / 100, cut: 40 000 at 50 gives 20 000. Without
    // USA_ART31 it is zero.
    const Money proportional = art31 ? truncated(result4.to_decimal() * r.number("PERART31") * Decimal::from_units(1, 2))
                                     : Money();
    // A small-value sale, or one with no GAN_TRIV, writes resultado5 as zero and the whole result
    // IV as the reduction.
    const bool nothing_taxed = small || !taxed;
    // Between the small-value limit and the sole-property limit the two questions apply.
    const bool middle_band = sale > tax_small_value_limit() && sale <= tax::kSolePropertyLimit;

    x_.start("item");
    F("aliquota", "15,00");
    F("cpf", cpf_mask(r.text("CPFALIEN")));
    A("custoAquisicao", o.earlier ? Money() : cost);
    A("custoCorretagem", r.money("VAL_CORR"));
    permanence();
    F("dataRecebimentoUltimaParcela", o.last_date);
    T("descricao", r.text("ESPC_BEM"));
    T("enderecoBairro", r.text("BAIRIMO"));
    T("enderecoCEP", r.text("CEPIMO"));
    T("enderecoComplemento", r.text("COMPIMO"));
    T("enderecoLogradouro", r.text("ENDEIMO"));
    const std::string city = municipality(r.text("MUNICIMO"), r.text("UFIMO"));
    F("enderecoMunicipio", city.empty() ? " " : city);
    T("enderecoNomeMunicipio", r.text("MUNICIMO"));
    T("enderecoNomeUF", r.text("UFIMO"));
    T("enderecoNumero", r.text("NUMIMO"));
    T("enderecoUF", r.text("UFIMO"));
    A("impostoDevido", o.tax_due);
    A("impostoPago", o.paid);
    F("indAlienacaoPrazo", o.instalments ? "S" : "N");
    // Only a sale within the small-value limit answers this, "N" when marked small and "S"
    // otherwise; above the limit a blank is written.
    F("indConjuntoBensSuperiorAoLimiteIsencao", sale <= tax_small_value_limit() ? (small ? "N" : "S") : " ");
    F("indImovelResidencial", "S");
    const Decimal applied = r.number("PERART31");
    // Blank without art. 31, "I" when PERART31 is exactly 100, "P" for any other share.
    F("indMP252", !art31 ? " " : applied == Decimal(100) ? "I" : "P");
    // Outside the middle band both questions are blank; inside it both answer "S" when the gain is
    // taxed and "N" when not.
    const std::string other = !middle_band ? " " : taxed ? "S" : "N";
    F("indOutraAlienacao", other);
    F("indPropriedadeOutroImov", other);
    F("indRecebimentoUltimaParcela", o.fully_received ? "S" : "N");
    // A sale of earlier years writes an empty reform flag.
    F("indReforma", o.earlier ? "" : partial ? "S" : "N");
    F("naturezaOperacao", "1");
    T("nomeNaturezaOperacao", r.text("NATUOPER"));
    F("nomePaisDeclarante", "105 - Brasil");
    F("numeroItem", std::to_string(number));
    F("paisDeclarante", "105");
    // With USU_440 "S" the PERART31 share is written with six decimals. Otherwise it is "100" when
    // nothing is taxed and "0" when it is.
    F("percentualAplicado", r.text("USU_440") == "S" ? with_decimals(applied, 6) : nothing_taxed ? "100" : "0");
    F("percentualReducao7713", percent_of(r.money("REDUCAO"), result1, 0).to_string());
    // With a partial purchase the FR percentages are derived from the reduction values and their
    // base results. Otherwise the stored FR1 and FR2 fractions are multiplied by 100.
    if (partial) {
      F("percentualReducaoFR1", with_decimals(percent_of(r.money("FATOR1"), result2, 6), 6));
      F("percentualReducaoFR2", with_decimals(percent_of(r.money("FATOR2"), result3, 6), 6));
    } else {
      F("percentualReducaoFR1", with_decimals(r.number("FR1") * Decimal(100), 6));
      F("percentualReducaoFR2", with_decimals(r.number("FR2") * Decimal(100), 6));
    }
    A("resultado1", result1);
    A("resultado2", result2);
    A("resultado3", result3);
    A("resultado4", result4);
    A("resultado5", nothing_taxed ? Money() : result4 - proportional);
    T("tipoLogradouro", r.text("RUAIMO"));
    A("valorAplicado", art31 ? r.money("VAL_PARTE") : Money());
    A("valorLiquidoAlienacao", o.earlier ? r.money("VAL_ANTE") : o.net_sale);
    A("valorRecebidoAnosAnteriores", o.earlier ? r.money("VAL_ANTE") : Money());
    A("valorReducao7713", r.money("REDUCAO"));
    A("valorReducaoFR1", r.money("FATOR1"));
    A("valorReducaoFR2", r.money("FATOR2"));
    A("valorReducaoValorAlienacao", nothing_taxed ? result4 : proportional);

    x_.start("colCustoAquisicao");
    F("tipoItens", "serpro.ppgd.irpf.ganhosdecapital.ItemDadosReforma");
    // Cost parts are listed only for a current-year sale with PARCOMPRA "S"; otherwise the list
    // holds only its tipoItens.
    if (!o.earlier && partial) {
      int part_number = 0;
      for (const Record* p : cost_parts(r)) {
        const core::Date when = p->date("DATA_CUST");
        x_.start("item");
        // An empty DATA_CUST writes empty year and month.
        F("ano", when.is_empty() ? "" : std::to_string(when.year()));
        F("coeficienteCusto", with_decimals(p->number("PER_CUST"), 6));
        F("mes", when.is_empty() ? "" : std::to_string(when.month()));
        F("numeroItem", std::to_string(++part_number));
        F("percentualReducao7713", std::to_string(p->integer("PER_RED")));
        F("percentualReducaoFR1", with_decimals(p->number("PER_RED1") * Decimal(100), 6));
        F("percentualReducaoFR2", with_decimals(p->number("PER_RED2") * Decimal(100), 6));
        A("valorGanhoBrutoParcela", p->money("CUST_UNI"));
        A("valorParcela", p->money("VALOR_CUST"));
        A("valorReducao7713", p->money("VALOR_REDU"));
        A("valorReducaoFR1", p->money("RESUL_2"));
        A("valorReducaoFR2", p->money("RESUL_3"));
        x_.empty();
      }
    }
    x_.end();
    // The parts after the item's own fields come in this order: settlement, instalments, then
    // consolidation, each a child of the item closed by the final end().
    settlement(o, "0", swap_cost);
    instalments(o, 1);
    consolidation(o, false);
    x_.end();
  }

  std::vector<const Record*> cost_parts(const Record& r) const { return tax::parts_of(r, d_.gain_parts); }

  void movable(const Record& r, int number) {
    const Operation o = operation_of(r, number);
    x_.start("item");
    F("aliquota", "15,00");
    F("cpf", cpf_mask(r.text("CPFALIEN")));
    A("custoAquisicao", r.money("CUS_ATUAL"));
    A("custoCorretagem", r.money("VAL_CORR"));
    permanence();
    F("dataRecebimentoUltimaParcela", o.last_date);
    T("descricao", r.text("ESPC_BEM"));
    T("flagSemRegistroPublico", r.text("SUJREG"));
    A("impostoDevido", o.tax_due);
    A("impostoPago", o.paid);
    F("indAlienacaoAnoAnterior", o.earlier ? "S" : "N");
    F("indAlienacaoPrazo", o.instalments ? "S" : "N");
    F("indConjuntoBensSuperiorAoLimiteIsencao", r.text("PEQ_VALOR") == "S" ? "N" : "S");
    F("indRecebimentoUltimaParcela", o.fully_received ? "S" : "N");
    F("naturezaOperacao", "1");
    T("nomeNaturezaOperacao", r.text("NATUOPER"));
    F("nomePaisDeclarante", "105 - Brasil");
    F("numeroItem", std::to_string(number));
    F("paisDeclarante", "105");
    A("resultado1", o.gain1);
    A("Resultado2", o.gain1);
    A("valorAlienacao", r.money("VAL_ALI"));
    A("valorLiquidoAlienacao", o.net_sale);
    A("valorRecebidoAnosAnteriores", o.earlier ? r.money("VAL_ANTE") : Money());
    settlement(o, "2", Money());
    instalments(o, 2);
    consolidation(o, false);
    x_.end();
  }

  void holding(const Record& r, int number) {
    const Operation o = operation_of(r, number);
    const int kind = r.integer("TIPOPART");
    // A TIPOPART outside 1 to 3 only adds a notice; the item is still written, with blank kind
    // fields and the 15% rate.
    if (kind < 1 || kind > 3)
      notices_.push_back({s("Atenção! Não foi prenchido o tipo de participação ou "_cp),
                          s("existe um Ganho de capital de Participação societária"_cp),
                          s("apenas começada e ainda não terminada. Corrija isso."_cp)});
    static constexpr const char* kKinds[4][2] = {{"", ""}, {"A", "Acoes"}, {"Q", "Quotas/Outras"}, {"F", "F.I.I."}};
    // Out-of-range kinds map to the blank row at index 0.
    const auto& k = kKinds[kind >= 1 && kind <= 3 ? kind : 0];
    x_.start("item");
    T("CNPJSociedade", r.text("CGC_SOCIE"));
    F("aliquota", kind == 3 ? "20,00" : "15,00");
    F("cpf", cpf_mask(r.text("CPFALIEN")));
    A("custoAquisicao", r.money("CUS_ATUAL"));
    A("custoCorretagem", r.money("VAL_CORR"));
    F("dataAlienacao", date(r.date("DATA_ALI")));
    permanence();
    F("dataRecebimentoUltimaParcela", o.last_date);
    // Only the first 60 characters of the description are written.
    T("descricao", r.text("ESPC_BEM").substr(0, 60));
    F("especie", k[0]);
    A("ganhoCapital", r.money("GAN_TRIV"));
    // The tax after compensation is never negative: due 1 000 with 1 200 withheld gives 0.
    A("impostoAposComp", std::max(Money(), o.tax_due - o.withheld));
    A("impostoDevido", o.tax_due);
    A("impostoPago", o.paid);
    A("impostoRendaFonte", o.withheld);
    F("indAlienacaoAnoAnterior", o.earlier ? "S" : "N");
    F("indAlienacaoPrazo", o.instalments ? "S" : "N");
    F("indConjuntoBensSuperiorAoLimiteIsencao", r.text("PEQ_VALOR") == "S" ? "N" : "S");
    F("indRecebimentoUltimaParcela", o.fully_received ? "S" : "N");
    const std::string city = municipality(r.text("CID_SOCIE"), r.text("EST_SOCIE"));
    F("municipio", city.empty() ? " " : city);
    F("nomeEspecie", k[1]);
    T("nomeMunicipio", r.text("CID_SOCIE"));
    F("nomePaisDeclarante", "105 - Brasil");
    T("nomeUF", r.text("EST_SOCIE"));
    F("numeroItem", std::to_string(number));
    F("paisDeclarante", "105");
    A("resultado1", r.money("GAN_TRIV"));
    T("uf", r.text("EST_SOCIE"));
    A("valorAlienacao", r.money("VAL_ALI"));
    A("valorLiquidoAlienacao", o.net_sale);
    A("valorRecebidoAnosAnteriores", o.earlier ? r.money("VAL_ANTE") : Money());

    x_.start("colGCapQuota");
    F("tipoItens", "serpro.ppgd.irpf.ganhosdecapital.ItemDadosGCapQuota");
    const core::Date sold = r.date("DATA_ALI");
    // Share lots are listed only for a sale dated in 2015 or later; an empty date lists none and
    // gives no notice.
    if (!sold.is_empty() && sold.year() >= 2015) {
      // The weighted cost of what was held: balances and acquisitions.
      Decimal held, cost;
      // Balances and acquisitions are TIPO_OPER 1 and 2. Their summed costs over summed quantities
      // give the weighted cost with five decimals: 100 shares costing 1 000 plus 100 costing 2 000
      // gives 15,00000.
      for (const Record* p : cost_parts(r))
        if (p->integer("TIPO_OPER") == 1 || p->integer("TIPO_OPER") == 2) {
          held += p->number("MOV_ACAO");
          cost += p->number("VALOR_CUST");
        }
      // With no quantity held the weighted cost is zero, so every lot's cost is zero too.
      const Decimal weighted = Decimal::divide(cost, held, 5).value_or(Decimal());
      int sales = 0;
      // Each sale row (TIPO_OPER 3) becomes a numbered lot costed at quantity × weighted cost,
      // cut.
      for (const Record* p : cost_parts(r)) {
        if (p->integer("TIPO_OPER") != 3) continue;
        const int species = p->integer("TIPO_ACAO");
        const Decimal quantity = p->number("MOV_ACAO");
        x_.start("item");
        // A TIPO_ACAO outside 1 to 4 is written as 3.
        F("codigoEspecie", std::to_string(species >= 1 && species <= 4 ? species : 3));
        F("numeroItem", std::to_string(++sales));
        F("quantidadeAlienada", whole(quantity.to_int()));
        A("valorCusto", truncated(quantity * weighted));
        F("valorPonderado", with_decimals(weighted, 5));
        x_.empty();
      }
      // No sale rows among the parts adds a notice; the list is still closed empty.
      if (sales == 0)
        notices_.push_back({s("Atenção! O ganho de capital de participação Societária foi  "_cp),
                            s(" preenchido incorretamente. Falta a Venda das ações confira!"_cp),
                            s("É preciso terem ao menos duas linhas com o saldo e a venda.  "_cp),
                            s("O saldo usa no movimento código 1 a venda código 3 !"_cp)});
    }
    x_.end();
    buyers(r);
    instalments(o, 3);
    consolidation(o, true);
    x_.end();
  }

  void capital_gains() {
    // Rows are grouped by TIPO_BEM 1 to 3, with slot 0 unused. Other kinds, such as the
    // variable-income rows of kind 4, are ignored here.
    std::vector<const Record*> kinds[4];
    for (const Record& r : d_.gains) {
      const int kind = r.integer("TIPO_BEM");
      if (kind >= 1 && kind <= 3) kinds[kind].push_back(&r);
    }
    static constexpr const char* kLists[4][2] = {
        {"", ""},
        {"bensImoveis", "serpro.ppgd.irpf.ganhosdecapital.bensimoveis.ItemDadosBemImovel"},
        {"bensMoveis", "serpro.ppgd.irpf.ganhosdecapital.bensmoveis.ItemDadosBemMovel"},
        {"participacoesSocietarias", "serpro.ppgd.irpf.ganhosdecapital.psocietarias.ItemDadosPSocietarias"}};
    const char* kDeclarants = "serpro.ppgd.irpf.ganhosdecapital.IdentificacaoDeclaranteGCAP";
    x_.start("ganhosDeCapital");
    // With no gain row of kinds 1 to 3, the short form is written: two zero totals, the three
    // empty lists and an empty declarant list.
    if (kinds[1].empty() && kinds[2].empty() && kinds[3].empty()) {
      // SEMGANHO: the short form.
      zeros({"totalImpostoPagoSobreGanhosCapital", "totalImpostoRetidoFonteSobreGanhosCapital"});
      for (int k = 1; k <= 3; ++k) {
        x_.start(kLists[k][0]);
        F("tipoItens", kLists[k][1]);
        x_.empty();
      }
      x_.start("declarantes");
      F("tipoItens", kDeclarants);
      x_.empty();
      x_.end();
      return;
    }
    // The totals are fixed zeros, except the tax paid taken from I13_46, which the declarant item
    // repeats.
    F("totalImpostoDevidoSobreGanhosCapital", "0,00");
    F("totalImpostoDiferidoAnosPosteriores", "0,00");
    A("totalImpostoPagoSobreGanhosCapital", v_.money("I13_46"));
    F("totalImpostoRetidoFonteSobreGanhosCapital", "0,00");
    for (int k = 1; k <= 3; ++k) {
      x_.start(kLists[k][0]);
      F("tipoItens", kLists[k][1]);
      // Numbering restarts at 1 in each of the three lists and follows table order.
      int number = 0;
      for (const Record* r : kinds[k]) {
        if (k == 1) real_estate(*r, ++number);
        else if (k == 2) movable(*r, ++number);
        else holding(*r, ++number);
      }
      x_.end();
    }
    x_.start("declarantes");
    F("tipoItens", kDeclarants);
    x_.start("item");
    F("cpf", cpf_mask(v_.text("CPF")));
    T("nome", v_.text("NOMECONTR"));
    permanence();
    A("valorExclusivo", v_.money("I4_02"));
    A("valorImpostoPago", v_.money("I13_46"));
    A("valorPequeno", v_.money("I3_04GCPVC"));
    A("valorReducao", v_.money("I3_04REDUC"));
    A("valorUnicoImovel", v_.money("I3_04UNICC"));
    x_.empty();
    x_.end();
    x_.end();
  }

  // --- foreign currency (MOEDAESTRA): always empty ---

  void foreign_currency() {
    // Always the same fixed structure: two zero totals and five lists with only their tipoItens.
    x_.start("moedaEstrangeira");
    zeros({"totalImpostoDevidoSobreGanhosCapital", "totalImpostoPagoSobreGanhosCapital"});
    static constexpr const char* kParts[5][2] = {
        {"rendAuferidosReais", "serpro.ppgd.irpf.moedaestrangeira.rendreais.ItemDadosRendReais"},
        {"rendAuferidosMoedaEstrangeira", "serpro.ppgd.irpf.moedaestrangeira.rendme.ItemDadosRendME"},
        {"rendAuferidosReaisMoedaEstrangeira", "serpro.ppgd.irpf.moedaestrangeira.rendreaisme.ItemDadosRendReaisME"},
        {"especie", "serpro.ppgd.irpf.moedaestrangeira.especie.ItemDadosEspecie"},
        {"colecaoDadoConsolidadoGeral", "serpro.ppgd.irpf.moedaestrangeira.DadoConsolidadoGeral"}};
    for (const auto& part : kParts) {
      x_.start(part[0]);
      F("tipoItens", part[1]);
      x_.empty();
    }
    x_.end();
  }

  // All five references are borrowed from write_annexes' caller; v_ is d.vars, the record of the
  // declaration's variables.
  XmlOut& x_;
  const tax::DeclarationData& d_;
  const Record& v_;
  const DocumentLookups& lookups_;
  DocumentNotices& notices_;
  // The per-person sheets of the variable-income pass, computed in variable_income; the holder's
  // sheets are stored under the empty CPF.
  std::vector<tax::PersonSheets> people_;
};

}  // namespace

void write_annexes(XmlOut& x, const tax::DeclarationData& d, const DocumentLookups& lookups,
                   DocumentNotices& notices) {
  // A temporary Annexes is built and used once, so people_ never carries over between calls.
  Annexes(x, d, lookups, notices).write();
}

}  // namespace vormel::interchange
