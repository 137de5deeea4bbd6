/*
 * Turns a computed declaration (tax::DeclarationData with its vars record and its dependant,
 * income, monthly and payment rows) into one XML document in the layout the tax authority's
 * program reads. write_declaration builds a Document around an output string and calls write(),
 * which emits the sections in a fixed order. Each private method writes one section straight from
 * the rows, while assets, debts and annexes come from functions of other units. Two pieces of
 * state are shared across sections: the age-65 split, computed once in the constructor and indexed
 * in step with d.income, and the notices collection, which receives warnings. The identification
 * element is written inside the document twice and once more as its copy, and
 * identification_element can also produce it alone.
 */
#include "interchange/declaration_document.h"

#include <algorithm>
#include <vector>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/document_assets.h"
#include "interchange/xml_out.h"
#include "interchange/xml_values.h"
#include "tax/age65_exemption.h"
#include "tax/carne_leao.h"

namespace vormel::interchange {

// The tax authority's declaration namespace: the value its program writes in its own
// documents and expects in the ones it reads.
const char* const kDeclarationNamespace = "http://www.receita.fazenda.gov.br/declaracao";

namespace {

using core::Money;
using tax::Record;
using namespace core::literals;

// Element names of the twelve month elements, January first, so kMonths[k - 1] is month k.
// person_months and contas_ano use them as element names, while contas_ano writes its own
// capitalised set as the nomeMes value.
constexpr const char* kMonths[12] = {"janeiro", "fevereiro", "marco",    "abril",   "maio",     "junho",
                                     "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

// Two-digit, zero-padded number: nn(3) is "03" and nn(12) is "12". It builds month-suffixed field
// names such as "I1_4" + nn(3) = "I1_403", and the two-digit payment codigo.
std::string nn(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// IDENTIF: the identification attributes shared by identificadorDec,
// identificadorDeclaracao and copiaIdentificador, as one self-closing element.
void write_identification(XmlOut& x, const char* element, const Record& v, const core::DateTime& now) {
  // F passes a value through XmlOut::formatted, while the name and the two receipt numbers go
  // through XmlOut::attr. The attributes come out in the order written here, and most of them are
  // fixed values rather than values read from the declaration.
  auto F = [&](const char* name, std::string_view value) { x.formatted(name, value); };
  const Money balance = v.money("IMPPGRE");
  // The sign of IMPPGRE picks the result code: a zero balance gives "SSI", positive units give
  // "IAP" and negative units give "IAR".
  const std::string result = balance.is_zero() ? "SSI" : balance.units() > 0 ? "IAP" : "IAR";
  x.start(element);
  F("cpf", cpf_mask(v.text("CPF")));
  F("dataUltimoAcesso", date_time(now));
  F("declaracaoRetificadora", v.text("RETIFICA") == "S" ? "1" : "0");
  F("enderecoDiferente", v.text("NOVOEND") == "S" ? "1" : "0");
  F("exercicio", "2016");
  for (const char* flag : {"inUtilizouAPP", "inUtilizouAssistidaFontePagadora", "inUtilizouAssistidaPlanoSaude",
                           "inUtilizouOnLine"})
    F(flag, "0");
  F("inUtilizouPGD", "1");
  F("inUtilizouRascunho", "0");
  F("inUtilizouSalvarRecuperarOnLine", "0");
  x.attr("nome", v.text("NOMECONTR"));
  x.attr("numReciboDecRetif", v.text("NRORECIBO"));
  x.attr("numeroReciboDecAnterior", v.text("RECIBOANT"));
  F("prepreenchida", "0");
  F("resultadoDeclaracao", result);
  F("tipoDeclaracao", v.text("USAPADRAO") == "N" ? "0" : "1");
  // A final-estate declaration wins over a departure one: with both DECFINAL and DECSAIDA set to
  // "S" the value is "E", and with neither it is "A".
  F("tipoDeclaracaoAES", v.text("DECFINAL") == "S" ? "E" : v.text("DECSAIDA") == "S" ? "S" : "A");
  F("tpIniciada", "1");
  F("transmitida", "0");
  F("versaoBeta", "N");
  // The element is closed as self-closing, so the identification never has children.
  x.empty();
}

// One writer of the whole document, with the declaration at hand.
class Document {
 public:
  // The age-65 split is computed once here from the whole declaration and kept for the object's
  // life. age65() later finds a row's entry by the row's position in d.income, so d.income must
  // stay the same vector, with the same rows, while the Document exists.
  Document(const tax::DeclarationData& d, const core::DateTime& now, std::string& out, const DocumentLookups& lookups,
           DocumentNotices& notices)
      : d_(d), v_(d.vars), now_(now), x_(out), lookups_(lookups), notices_(notices), age65_(tax::age65_by_row(d)) {}

  // Emits the root element and then every section. The order of the calls is the element order in
  // the output, so moving a call moves that section. write_assets, write_debts and write_annexes
  // write through the same XmlOut, and the copy of the identification is the last child of the
  // root.
  void write() {
    x_.start("classe");
    x_.formatted("xmlns", kDeclarationNamespace);
    x_.formatted("classeJava", "serpro.ppgd.irpf.DeclaracaoIRPF");
    x_.formatted("dataHoraSalvamento", date_time(now_));
    contribuinte();
    dependentes();
    alimentandos();
    conjuge();
    rend_pj();
    rend_pj_exigibilidade();
    rend_pf();
    rend_acm();
    rend_isentos();
    rend_exclusiva();
    imposto_pago();
    herdeiros();
    pagamentos();
    doacoes();
    write_assets(x_, d_, lookups_);
    write_debts(x_, d_);
    espolio();
    resumo();
    eca();
    comparativo();
    doacoes_eleitorais();
    saida();
    write_annexes(x_, d_, lookups_, notices_);
    identification("copiaIdentificador");
    x_.end();
  }

 private:
  // Attribute helpers by kind.
  void A(const char* name, Money m) { x_.formatted(name, amount(m)); }
  // The overload taking a field name reads that money value from the vars record, and the Money
  // overload writes any computed amount. Both format the value through amount().
  void A(const char* name, const char* field) { A(name, v_.money(field)); }
  void T(const char* name, std::string_view text) { x_.attr(name, text); }
  void F(const char* name, std::string_view fixed) { x_.formatted(name, fixed); }
  // Writes each named attribute as the fixed text "0,00", for fields that take no value from the
  // declaration.
  void zeros(std::initializer_list<const char*> names) {
    for (const char* n : names) F(n, "0,00");
  }

  // Flags read from vars: DECFINAL and DECSAIDA set to "S" mark final-estate and departure
  // declarations, and EBRASIL set to "N" marks an address abroad. Any other value counts as false.
  bool final_estate() const { return v_.text("DECFINAL") == "S"; }
  bool departure() const { return v_.text("DECSAIDA") == "S"; }
  bool abroad() const { return v_.text("EBRASIL") == "N"; }

  // The same identification is written as identificadorDec and identificadorDeclaracao inside
  // resumo, and as copiaIdentificador at the end of write().
  void identification(const char* element) { write_identification(x_, element, v_, now_); }

  // An attribute of a pair of which only the side of the address is filled.
  void side(const char* brazil, const char* ext, std::string_view value) {
    // Exactly one attribute of the pair carries the value and the other gets an empty string, so
    // both attributes are always written. With EBRASIL set to "N" the value goes to the Ext name.
    T(brazil, abroad() ? "" : value);
    T(ext, abroad() ? value : "");
  }

  void contribuinte() {
    x_.start("contribuinte");
    // The neighbourhood is cut to its first 19 characters before side() places it.
    side("bairro", "bairroExt", v_.text("BAIRRO").substr(0, 19));
    side("cep", "cepExt", v_.text("CEP"));
    T("cidade", v_.text("MUNICIPIO"));
    T("codigoExterior", abroad() ? v_.text("CODEMB") : "");
    side("complemento", "complementoExt", v_.text("COMPLEM"));
    const std::string spouse = v_.text("CPFCONJU");
    // conjuge is "1" whenever CPFCONJU has any non-blank character. cpfConjuge is copied unmasked,
    // while cpfMeeiro gets the mask and is filled only on a final-estate declaration.
    F("conjuge", core::trim(spouse).empty() ? "0" : "1");
    T("cpfConjuge", spouse);
    F("cpfMeeiro", final_estate() ? cpf_mask(spouse) : "");
    T("cpfProcurador", abroad() ? v_.text("PROCBRASIL") : "");
    F("dataNascimento", date(v_.date("NASCIMENTO")));
    // DDDTEL goes to ddd for an address in Brazil and to ddi for one abroad.
    side("ddd", "ddi", v_.text("DDDTEL"));
    const std::string disabled = core::trim(v_.text("E_INVALIDO"));
    // A blank E_INVALIDO becomes "N"; any other value is passed on trimmed.
    T("deficiente", disabled.empty() ? "N" : disabled);
    F("exterior", abroad() ? "1" : "0");
    side("logradouro", "logradouroExt", v_.text("ENDERECO"));
    T("municipio", abroad() ? "" : v_.text("CODMUNI"));
    T("naturezaOcupacao", v_.text("CODAT"));
    T("nomePais", abroad() ? v_.text("CODPAIS") : "");
    side("numero", "numeroExt", v_.text("NUMERO"));
    T("ocupacaoPrincipal", v_.text("CDPRO"));
    // In Brazil pais is the fixed "105" and nomePais is blank. Abroad, both attributes carry
    // CODPAIS.
    T("pais", abroad() ? v_.text("CODPAIS") : "105");
    T("registroProfissional", v_.text("REGPROF"));
    side("telefone", "telefoneExt", v_.text("TELEFO"));
    // tipoLogradouro is upper-cased with the CP850 helper, and it is left blank for an address
    // abroad.
    T("tipoLogradouro", abroad() ? "" : core::cp850::upper(v_.text("TIPOEND")));
    T("tituloEleitor", v_.text("TITULO"));
    T("uf", abroad() ? "" : v_.text("UF"));
    x_.empty();
  }

  // The dependant code CODIDEPEN sorts the dependant rows into sections: 1–97 into dependentes,
  // 98–99 into alimentandos and 100 into herdeiros. A row whose NOMEDEPEN is blank goes into none
  // of them.
  static int code_of(const Record& person) { return person.integer("CODIDEPEN"); }
  static bool named(const Record& person) { return !core::trim(person.text("NOMEDEPEN")).empty(); }

  void dependentes() {
    x_.start("dependentes");
    F("tipoItens", "serpro.ppgd.irpf.dependentes.Dependente");
    for (const Record& p : d_.dependants) {
      const int code = code_of(p);
      // Rows without a name, or with a code outside 1..97, are skipped here. Those with codes 98,
      // 99 and 100 are written from the same list by alimentandos and herdeiros.
      if (!named(p) || code < 1 || code > 97) continue;
      x_.start("item");
      F("codigo", whole(code));
      F("cpfDependente", cpf_mask(p.text("CPFDEPEN")));
      F("dataNascimento", date(p.date("DATADEPEN")));
      // indSaidaPaisMesmaData is "1" only when SAIUJUNT is "S"; otherwise it is empty, not "0".
      F("indSaidaPaisMesmaData", p.text("SAIUJUNT") == "S" ? "1" : "");
      T("nome", p.text("NOMEDEPEN"));
      x_.empty();
    }
    x_.end();
  }

  void alimentandos() {
    x_.start("alimentandos");
    F("tipoItens", "serpro.ppgd.irpf.alimentandos.Alimentando");
    for (const Record& p : d_.dependants) {
      const int code = code_of(p);
      if (!named(p) || code < 98 || code > 99) continue;
      x_.start("item");
      T("cpf", p.text("CPFDEPEN"));
      F("dtNascimento", date(p.date("DATADEPEN")));
      T("nome", p.text("NOMEDEPEN"));
      // Code 98 is written with residente "1" and code 99 with "0".
      F("residente", code == 98 ? "1" : "0");
      x_.empty();
    }
    x_.end();
  }

  void conjuge() {
    x_.start("conjuge");
    // The spouse section is built only from fixed zero and blank values; nothing is read from the
    // declaration.
    zeros({"baseCalculoImposto", "carneComImpComplementar"});
    F("cpfConjuge", "");
    F("decEntregou", "");
    zeros({"impRetidoFonte", "rendIsentoNaoTributaveis", "rendPJExigibilidadeSuspensa", "rendSujeitosTribExcl",
           "resultado"});
    x_.empty();
  }

  // A row's age-65 portion as the computation splits it: what is exempt, and what of the
  // rest is thirteenth salary or income of the months. The document says what was taxed.
  const tax::Age65Row& age65(const Record& r) const { return age65_[size_t(&r - d_.income.data())]; }
  // r must be an element of d_.income, because its index is its address minus the vector's start,
  // and that index selects the matching entry of age65_. taxed_income adds the non-exempt rest of
  // the age-65 portion for the months to I1_4, and thirteenth adds that rest for the thirteenth
  // salary to I1_7.
  Money taxed_income(const Record& r) const { return r.money("I1_4") + age65(r).excess.months; }
  Money thirteenth(const Record& r) const { return r.money("I1_7") + age65(r).excess.thirteenth; }

  // Legal-entity income of the titular ("J") or of dependants ("D") without serious illness.
  std::vector<const Record*> pj_items(const char* type) const {
    // Takes rows of kind type whose I1_18 is zero; rows with I1_18 go to the layout-6 table in
    // auxiliary instead. A row also needs a payer name (I1_2) or number (I1_3), and at least one
    // of five non-zero amounts: taxed income, withheld I1_5, social security I1_6, thirteenth
    // salary or the tax on it (I1_39).
    std::vector<const Record*> out;
    for (const Record& r : d_.income) {
      if (r.text("I1_1") != type || !r.money("I1_18").is_zero()) continue;
      const bool identified = !core::trim(r.text("I1_2")).empty() || !core::trim(r.text("I1_3")).empty();
      const bool values = !(taxed_income(r).is_zero() && r.money("I1_5").is_zero() && r.money("I1_6").is_zero() &&
                            thirteenth(r).is_zero() && r.money("I1_39").is_zero());
      if (identified && values) out.push_back(&r);
    }
    return out;
  }

  void pj_collection(const char* element, const char* item_class, const char* type, bool dependant) {
    const auto items = pj_items(type);
    // The totals are summed over the same items written below, so each header total equals the sum
    // of its items.
    Money prev, thirteenths, tax13, withheld, income;
    const Record* largest = nullptr;
    for (const Record* r : items) {
      prev += r->money("I1_6");
      thirteenths += thirteenth(*r);
      tax13 += r->money("I1_39");
      withheld += r->money("I1_5");
      income += taxed_income(*r);
      // The largest payer is the item with the greatest taxed income. Because the comparison is
      // strict, the earliest item wins a tie, and with no items niMaiorFontePagadora is blank.
      if (!largest || taxed_income(*r) > taxed_income(*largest)) largest = r;
    }
    x_.start(element);
    T("niMaiorFontePagadora", largest ? largest->text("I1_3") : "");
    F("tipoItens", item_class);
    A("totaisContribuicaoPrevOficial", prev);
    A("totaisDecimoTerceiro", thirteenths);
    A("totaisIRRFDecimoTerceiro", tax13);
    A("totaisImpostoRetidoFonte", withheld);
    A("totaisRendRecebidoPJ", income);
    for (const Record* r : items) {
      x_.start("item");
      A("IRRFDecimoTerceiro", r->money("I1_39"));
      T("NIFontePagadora", r->text("I1_3"));
      A("contribuicaoPrevOficial", r->money("I1_6"));
      // A dependant item carries the dependant's CPF from I1_8; a titular item carries the date
      // DT_LC instead.
      if (dependant) F("cpfDependente", cpf_mask(r->text("I1_8")));
      if (!dependant) F("dataComunicacaoSaida", date(r->date("DT_LC")));
      A("decimoTerceiro", thirteenth(*r));
      A("impostoRetidoFonte", r->money("I1_5"));
      T("nomeFontePagadora", r->text("I1_2"));
      A("rendRecebidoPJ", taxed_income(*r));
      x_.empty();
    }
    x_.end();
  }

  // Applies the same filter as pj_items, so rendPJ's total equals the sum of the two collections'
  // totaisRendRecebidoPJ.
  Money sum_income(const char* type) const {
    Money total;
    for (const Record* r : pj_items(type)) total += taxed_income(*r);
    return total;
  }

  void rend_pj() {
    x_.start("rendPJ");
    A("totalRendRecebPessoaJuridica", sum_income("J") + sum_income("D"));
    pj_collection("colecaoRendPJTitular", "serpro.ppgd.irpf.rendpj.RendPJTitular", "J", false);
    pj_collection("colecaoRendPJDependente", "serpro.ppgd.irpf.rendpj.RendPJDependente", "D", true);
    x_.end();
  }

  // Takes rows of kind type with a non-zero suspended amount (I1_19) or judicial deposit (I1_20).
  // Unlike pj_items, there is no test of payer name or number here.
  void suspended_collection(const char* element, const char* item_class, const char* type, bool dependant) {
    std::vector<const Record*> items;
    Money deposits, suspended;
    for (const Record& r : d_.income)
      if (r.text("I1_1") == type && !(r.money("I1_19").is_zero() && r.money("I1_20").is_zero())) {
        items.push_back(&r);
        deposits += r.money("I1_20");
        suspended += r.money("I1_19");
      }
    x_.start(element);
    F("tipoItens", item_class);
    A("totaisDepositoJudicial", deposits);
    A("totaisRendPJExigSuspensa", suspended);
    for (const Record* r : items) {
      x_.start("item");
      T("NIFontePagadora", r->text("I1_3"));
      if (dependant) F("cpfDependente", cpf_mask(r->text("I1_8")));
      A("depositoJudicial", r->money("I1_20"));
      T("nomeFontePagadora", r->text("I1_2"));
      A("rendExigSuspensa", r->money("I1_19"));
      x_.empty();
    }
    x_.end();
  }

  void rend_pj_exigibilidade() {
    x_.start("rendPJComExigibilidade");
    suspended_collection("colecaoRendPJComExigibilidadeTitular",
                         "serpro.ppgd.irpf.rendpjexigibilidade.RendPJComExigibilidadeTitular", "J", false);
    suspended_collection("colecaoRendPJComExigibilidadeDependente",
                         "serpro.ppgd.irpf.rendpjexigibilidade.RendPJComExigibilidadeDependente", "D", true);
    x_.end();
  }

  // The monthly columns of one person (BUSRENDPF). In the filling modes 1 and 3 the
  // receipts, abroad, livro-caixa and social security come from the person's entry rows;
  // in the modes 2 and 4 from his typed monthly table. The carnê-leão always comes from
  // the monthly table, which the computation has already filled from the rows of kind
  // "I" in the modes 1 and 3 (so those rows are not counted twice): `darf` is the paid
  // carnê-leão as lines 29 and 30 count it, which the official program reads as the tax
  // paid, and `carne` the month's carnê-leão due.
  struct Months {
    // Each column has 13 slots: 0..11 hold January to December, and slot 12 holds the year total,
    // which months_of fills last.
    Money individuals[13], rents[13], other[13], abroad[13], cashbook[13], dependants[13], social[13], alimony[13],
        darf[13], carne[13];
  };

  static bool belongs_to(const Record& row, const std::string& dependant) {
    // With an empty dependant CPF, a row belongs to the titular unless I1_11 is "N". With a CPF,
    // the row needs I1_11 set to "N" and a trimmed I1_8 equal to that CPF.
    if (dependant.empty()) return row.text("I1_11") != "N";
    return row.text("I1_11") == "N" && core::trim(row.text("I1_8")) == dependant;
  }

  // The receipt kind of an income row of kind "F": "T" work, "A" rents, "O" other.
  std::string receipt_kind(const Record& row) const {
    // An explicit I1_41 of "T", "A" or "O" wins. Otherwise a row with a payer number counts as
    // work, and a row without one falls back on TIPO_PF: "A" gives rents and anything else gives
    // other.
    const std::string kind = row.text("I1_41");
    if (kind == "T" || kind == "A" || kind == "O") return kind;
    if (!core::trim(row.text("I1_3")).empty()) return "T";
    return v_.text("TIPO_PF") == "A" ? "A" : "O";
  }

  // The amount of an entry row in month k (1–12): dated rows (mode 3) count once, in the
  // month of their date, except social security and abroad.
  Money in_month(const Record& row, int k) const {
    const std::string kind = row.text("I1_1");
    // In mode 3, a row dated in March returns I1_4 for k = 3 and zero for every other k, and an
    // undated row contributes nothing. Rows of kinds P and E, and all rows in the other modes,
    // read the month field instead, such as I1_407 for July.
    if (v_.integer("CAL_AUTO") == 3 && kind != "P" && kind != "E") {
      const core::Date date = row.date("DT_LC");
      return !date.is_empty() && date.month() == k ? row.money("I1_4") : Money();
    }
    return row.money("I1_4" + nn(k));
  }

  Months months_of(const std::string& cpf_dependant) const {
    Months m;
    // The CPF is trimmed once; an empty result means the titular, both here and in belongs_to.
    const std::string person = core::trim(cpf_dependant);
    const int mode = v_.integer("CAL_AUTO");
    const bool from_rows = mode == 1 || mode == 3;
    if (from_rows)
      for (const Record& row : d_.income) {
        const std::string kind = row.text("I1_1");
        if (!belongs_to(row, person)) continue;
        Money* column = kind == "P" ? m.social : kind == "E" ? m.abroad : kind == "L" ? m.cashbook : nullptr;
        if (kind == "F") {
          const std::string receipt = receipt_kind(row);
          column = receipt == "T" ? m.individuals : receipt == "A" ? m.rents : m.other;
        }
        if (!column) continue;
        for (int k = 1; k <= 12; ++k) column[k - 1] += in_month(row, k);
      }
    const bool rents = v_.text("TIPO_PF") == "A";
    bool has_table = false;
    for (const Record& row : d_.monthly) {
      // Monthly rows are matched on a trimmed CPFDEPEN equal to the person's CPF, so the titular's
      // rows are those with a blank CPFDEPEN. has_table records whether the person has any monthly
      // row at all.
      if (core::trim(row.text("CPFDEPEN")) != person) continue;
      has_table = true;
      for (int k = 1; k <= 12; ++k) {
        const std::string mm = nn(k);
        // In modes 2 and 4 the typed monthly table is the only source of these four columns. I2_1
        // goes to rents or other according to TIPO_PF.
        if (!from_rows) {
          (rents ? m.rents : m.other)[k - 1] += row.money("I2_1" + mm);
          m.abroad[k - 1] += row.money("I2_2" + mm);
          m.cashbook[k - 1] += row.money("I2_3" + mm);
          m.social[k - 1] += row.money("I2_4" + mm);
        }
        // The carnê-leão due and the paid carnê-leão come from the monthly table in every mode.
        m.carne[k - 1] += row.money("I2_6" + mm);
        m.darf[k - 1] += tax::counted_carne_leao(row, k, v_.logical("SO_REC"));
      }
    }
    if (person.empty()) {
      // The dependants' deduction of the holder's monthly table: 179.71 a dependant a
      // month up to March, 189.59 after.
      const int count = has_table ? std::max(0, v_.integer("N_DEPEN")) : 0;
      for (int k = 1; k <= 12; ++k) m.dependants[k - 1] = Money::from_units(count * (k <= 3 ? 17971 : 18959));
      // The alimony paid month by month (codes 30 to 34).
      for (const Record& p : d_.payments) {
        // Alimony codes 30–34 are summed month by month from I6_4 + nn(k), for the titular only.
        // Unlike the other payment sections, this loop does not test the payee name.
        const int code = p.integer("I6_3");
        if (code < 30 || code > 34) continue;
        for (int k = 1; k <= 12; ++k) m.alimony[k - 1] += p.money("I6_4" + nn(k));
      }
    }
    for (Money* column : {m.individuals, m.rents, m.other, m.abroad, m.cashbook, m.dependants, m.social, m.alimony,
                          m.darf, m.carne}) {
      // Slot 12 is reset and then set to the sum of the twelve months, for every column including
      // darf and carne.
      column[12] = Money();
      for (int k = 0; k < 12; ++k) column[12] += column[k];
    }
    return m;
  }

  // The year's receipts from individuals month by month, with the rows behind them.
  void contas_ano(const std::string& person, const Months& m) {
    // Capitalised month names, written as the nomeMes value of each item; the month element names
    // themselves come from kMonths.
    static constexpr const char* kNames[12] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    const bool dated = v_.integer("CAL_AUTO") == 3;
    // For the titular, the taxpayer CPF comes from the vars record; for a dependant, it is the
    // dependant's own CPF.
    const std::string taxpayer = person.empty() ? v_.text("CPF") : person;
    x_.start("contasAno");
    for (int k = 1; k <= 12; ++k) {
      x_.start(kMonths[k - 1]);
      F("nomeMes", whole(k));
      F("tipoItens", "serpro.ppgd.irpf.rendpf.Conta");
      A("totalRendTrabNaoAssPF", m.individuals[k - 1]);
      for (const Record& row : d_.income) {
        // Only work receipts of this person's kind-F rows are itemised. In mode 3, rows with
        // TIPOCR "D" are left out of the items, though months_of still counts them in
        // m.individuals.
        if (row.text("I1_1") != "F" || !belongs_to(row, person) || receipt_kind(row) != "T") continue;
        if (dated && row.text("TIPOCR") == "D") continue;
        const Money value = in_month(row, k);
        if (value.is_zero()) continue;
        const std::string beneficiary = core::trim(row.text("I1_40")), payer = core::trim(row.text("I1_3"));
        x_.start("item");
        // The beneficiary is I1_40 when filled, and the payer otherwise. indTitularEhBeneficiario
        // is "1" only when there is no separate beneficiary and a payer is present.
        F("cpfBeneficiarioServico", cpf_mask(beneficiary.empty() ? payer : beneficiary));
        F("cpfContribuinte", cpf_mask(taxpayer));
        F("cpfTitularPagamento", cpf_mask(payer));
        // dataMesAno is the two-digit month followed by the fixed year text.
        F("dataMesAno", nn(k) + "2016");
        F("indBeneficiarioNaoPossuiCPF", "0");
        F("indTitularEhBeneficiario", beneficiary.empty() && !payer.empty() ? "1" : "0");
        F("nomeMes", kNames[k - 1]);
        A("valor", value);
        x_.empty();
      }
      x_.end();
    }
    x_.end();
  }

  // Checks the year totals of eight columns. The dependants and alimony columns are not checked,
  // because months_of fills them only for the titular.
  static bool has_values(const Months& m) {
    for (const Money* column : {m.individuals, m.rents, m.other, m.abroad, m.cashbook, m.social, m.darf, m.carne})
      if (!column[12].is_zero()) return true;
    return false;
  }

  void person_months(const char* element, const std::string& nit, const Months& m, const std::string& person) {
    // For a dependant, the dependentes and pensao columns are written as zero.
    const bool dependant = !person.empty();
    x_.start(element);
    T("NITPISPASEP", nit);
    A("totalAlugueis", m.rents[12]);
    A("totalDarfPago", m.darf[12]);
    A("totalDependentes", dependant ? Money() : m.dependants[12]);
    A("totalExterior", m.abroad[12]);
    F("totalImpostoPagoExteriorCompensar", "0,00");
    A("totalLivroCaixa", m.cashbook[12]);
    A("totalOutros", m.other[12]);
    A("totalPensao", dependant ? Money() : m.alimony[12]);
    A("totalPessoaFisica", m.individuals[12]);
    A("totalPrevidencia", m.social[12]);
    for (int k = 0; k < 12; ++k) {
      x_.start(kMonths[k]);
      A("alugueis", m.rents[k]);
      A("carneLeao", m.carne[k]);
      A("darfPago", m.darf[k]);
      A("dependentes", dependant ? Money() : m.dependants[k]);
      A("exterior", m.abroad[k]);
      F("impostoPagoCompensarExterior", "0,00");
      A("livroCaixa", m.cashbook[k]);
      F("mes", whole(k));
      A("outros", m.other[k]);
      A("pensao", dependant ? Money() : m.alimony[k]);
      A("pessoaFisica", m.individuals[k]);
      A("previdencia", m.social[k]);
      x_.empty();
    }
    // The contasAno block is written only when the year's total received from individuals is
    // positive.
    if (m.individuals[12].units() > 0) contas_ano(person, m);
    x_.end();
  }

  void rend_pf() {
    // The titular block is always written, even when every value is zero.
    person_months("rendPFTitular", v_.text("NIT_TIT"), months_of(""), "");

    std::vector<std::pair<const Record*, Months>> with_values;
    for (const Record& p : d_.dependants) {
      // A dependant is included only if named, coded 1–97 and with a non-blank CPF, and only when
      // has_values finds something in its Months.
      if (!named(p) || code_of(p) < 1 || code_of(p) > 97 || core::trim(p.text("CPFDEPEN")).empty()) continue;
      Months m = months_of(p.text("CPFDEPEN"));
      if (has_values(m)) with_values.emplace_back(&p, m);
    }
    x_.start("rendPFDependente");
    F("tipoItens", "serpro.ppgd.irpf.rendpf.ItemRendPFDependente");
    // all sums seven columns over the included dependants. The dependentes and pensao totals are
    // fixed at zero, because those columns belong to the titular only.
    Months all;
    for (auto& [p, m] : with_values)
      for (int k = 0; k <= 12; ++k) {
        all.rents[k] += m.rents[k];
        all.darf[k] += m.darf[k];
        all.abroad[k] += m.abroad[k];
        all.cashbook[k] += m.cashbook[k];
        all.other[k] += m.other[k];
        all.individuals[k] += m.individuals[k];
        all.social[k] += m.social[k];
      }
    A("totalAlugueis", all.rents[12]);
    A("totalDarfPago", all.darf[12]);
    F("totalDependentes", "0,00");
    A("totalExterior", all.abroad[12]);
    F("totalImpostoPagoExteriorCompensar", "0,00");
    A("totalLivroCaixa", all.cashbook[12]);
    A("totalOutros", all.other[12]);
    F("totalPensao", "0,00");
    A("totalPessoaFisica", all.individuals[12]);
    A("totalPrevidencia", all.social[12]);
    // With no dependant included, the element ends self-closed after its totals. Otherwise each
    // item wraps a rendimentos block built by person_months with that dependant's Months.
    if (with_values.empty()) {
      x_.empty();
      return;
    }
    for (auto& [p, m] : with_values) {
      x_.start("item");
      T("cpf", p->text("CPFDEPEN"));
      F("fooValoresPreenchidos", "0,00");
      person_months("rendimentos", p->text("NITDEPEN"), m, core::trim(p->text("CPFDEPEN")));
      x_.end();
    }
    x_.end();
  }

  // Income received cumulatively (RRA) of the titular or of dependants.
  void acm_collection(const char* element, const char* item_class, bool dependant) {
    std::vector<const Record*> items;
    // Each amount is added to all, and also to adjustment (TIPOCR "S") or exclusive (any other
    // value).
    struct Totals {
      Money all, adjustment, exclusive;
      void add(Money m, bool adjusted) {
        all += m;
        (adjusted ? adjustment : exclusive) += m;
      }
    } prev, due, withheld, alimony, income;
    for (const Record& r : d_.income) {
      // Rows of kind A are taken. The dependant collection takes those with I1_11 "N", and the
      // titular collection takes the rest.
      if (r.text("I1_1") != "A" || (r.text("I1_11") == "N") != dependant) continue;
      items.push_back(&r);
      const bool adjusted = r.text("TIPOCR") == "S";
      prev.add(r.money("I1_6"), adjusted);
      // Only exclusive rows add their I1_20, so totaisImpostoDevidoRRA covers exclusive rows
      // alone, while each item still shows its own I1_20.
      if (!adjusted) due.add(r.money("I1_20"), false);
      withheld.add(r.money("I1_5"), adjusted);
      alimony.add(r.money("I1_12"), adjusted);
      income.add(r.money("I1_4"), adjusted);
    }
    x_.start(element);
    F("tipoItens", item_class);
    A("totaisContribuicaoPrevOficial", prev.all);
    A("totaisContribuicaoPrevOficialAjuste", prev.adjustment);
    A("totaisContribuicaoPrevOficialExclusiva", prev.exclusive);
    A("totaisImpostoDevidoRRA", due.all);
    A("totaisImpostoRetidoFonte", withheld.all);
    A("totaisImpostoRetidoFonteAjuste", withheld.adjustment);
    A("totaisImpostoRetidoFonteExclusiva", withheld.exclusive);
    A("totaisPensaoAlimenticia", alimony.all);
    A("totaisPensaoAlimenticiaAjuste", alimony.adjustment);
    A("totaisPensaoAlimenticiaExclusiva", alimony.exclusive);
    A("totaisRendRecebidos", income.all);
    A("totaisRendRecebidosAjuste", income.adjustment);
    A("totaisRendRecebidosExclusiva", income.exclusive);
    for (const Record* r : items) {
      // An item is skipped when all four amounts are zero. Such a row adds nothing to the totals
      // except possibly its I1_20.
      if (r->money("I1_4").is_zero() && r->money("I1_5").is_zero() && r->money("I1_6").is_zero() &&
          r->money("I1_12").is_zero())
        continue;
      x_.start("item");
      A("contribuicaoPrevOficial", r->money("I1_6"));
      if (dependant) F("cpfDependente", cpf_mask(r->text("I1_8")));
      A("impostoDevidoRRA", r->money("I1_20"));
      A("impostoRetidoFonte", r->money("I1_5"));
      T("mesRecebimento", two_digits(r->text("I1_36")));
      T("niFontePagadora", r->text("I1_3"));
      T("nomeFontePagadora", r->text("I1_2"));
      F("numMeses", one_decimal(r->number("I1_21")));
      // opcaoTributacao is "A" for TIPOCR "S" and "E" otherwise, matching the split used for the
      // totals.
      F("opcaoTributacao", r->text("TIPOCR") == "S" ? "A" : "E");
      A("pensaoAlimenticia", r->money("I1_12"));
      A("rendRecebidos", r->money("I1_4"));
      x_.start("pensaoAlimenticiaQuadroAuxiliar");
      F("tipoItens", "serpro.ppgd.irpf.rendpf.ItemQuadroPensaoAlimenticia");
      A("totais", r->money("I1_12"));
      // One auxiliary item is written when the alimony is positive. Its name comes from the
      // dependant whose trimmed CPFDEPEN equals the trimmed I1_22; the last match wins, and the
      // name is blank when nothing matches or I1_22 is blank.
      if (r->money("I1_12").units() > 0) {
        std::string name;
        for (const Record& p : d_.dependants)
          if (!core::trim(r->text("I1_22")).empty() && core::trim(p.text("CPFDEPEN")) == core::trim(r->text("I1_22")))
            name = p.text("NOMEDEPEN");
        x_.start("item");
        T("alimentando", name);
        A("valor", r->money("I1_12"));
        x_.empty();
      }
      // The first end closes the auxiliary alimony table and the second closes the item.
      x_.end();
      x_.end();
    }
    x_.end();
  }

  void rend_acm() {
    x_.start("rendAcm");
    F("totalRendRecebAcumuladamente", "0,00");
    acm_collection("colecaoRendAcmTitular", "serpro.ppgd.irpf.rendacm.RendAcmTitular", false);
    acm_collection("colecaoRendAcmDependente", "serpro.ppgd.irpf.rendacm.RendAcmDependente", true);
    x_.end();
  }

  void rend_isentos() {
    x_.start("rendIsentos");
    // Pairs of attribute name and vars field. A null field writes the fixed "0,00", and one field
    // can feed two attributes, as I3_04REDUC does.
    const std::pair<const char*, const char*> fields[] = {
        {"bensPequenoValorInformado", "I3_04GCPV"}, {"bensPequenoValorTransportado", "I3_04GCPVC"},
        {"bolsaEstudos", "I3_01"}, {"capitalApolices", "I3_02"}, {"ganhosCapitalOuro", "I3_19"},
        {"ganhosLiquidosAcoes", "I3_18"}, {"impostoRendasAnterioresCompensadoJudicialmente", "I3_12"},
        {"incorporacaoReservaCapital", "I3_14"}, {"indenizacoes", "I3_03"}, {"lucroAlienacao", "I3_04"},
        {"lucroRecebido", "I3_05"}, {"meacaoDissolucao", "I3_17"}, {"medicosResidentes", "I3_15"},
        {"moedaEstrangeiraEspecieInformado", "I3_04EXTR"}, {"outros", "I3_24"},
        {"outrosBensImoveisGCAPTransportado", "I3_04REDUC"}, {"outrosBensImoveisInformado", "I3_04REDU"},
        {"outrosBensImoveisMETransportado", nullptr}, {"outrosBensImoveisTransportado", "I3_04REDUC"},
        {"parcIsentaAposentadoria", "I3_06"}, {"parcIsentaAtivRural", "I3_11"}, {"pensao", "I3_07"},
        {"poupanca", "I3_08"}, {"recuperacaoPrejuizosBolsaValores", "I3_20"},
        {"rendAssalariadosMoedaEstrangeira", "I3_13"}, {"rendSocio", "I3_09"},
        {"restituicaoImpostoRendaAnosAnteriores", "I3_23"}, {"total", "I13_44"}};
    for (auto [name, field] : fields) field ? A(name, field) : F(name, "0,00");
    // totalInformado is the sum of the four informed amounts, each also written on its own above.
    A("totalInformado", v_.money("I3_04GCPV") + v_.money("I3_04UNIC") + v_.money("I3_04REDU") + v_.money("I3_04EXTR"));
    A("totalTransportado", "I3_04");
    A("transferencias", "I3_10");
    A("transportadorCargas", "I3_21");
    A("transportadorPassageiros", "I3_22");
    A("unicoImovelInformado", "I3_04UNIC");
    A("unicoImovelTransportado", "I3_04UNICC");
    A("voluntariosCopa", "I3_16");
    // layout selects which item attributes auxiliary writes; field is the per-row income field
    // whose value each item shows.
    struct Table { const char* element; const char* item_class; const char* total; const char* field; int layout; };
    const Table tables[] = {
        {"bolsaEstudosQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_01", "I1_29", 1},
        {"indenizacoesQuadroAuxiliar", "ItemQuadroRendimentosNI", "I3_03", "I1_30", 1},
        {"lucroRecebidoQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_05", "I1_15", 1},
        {"parcIsentaAposentadoriaQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_06", "I1_17", 1},
        {"pensaoQuadroAuxiliar", "ItemQuadroPensaoMolestiaGrave", "I3_07", "I1_18", 6},
        {"poupancaQuadroAuxiliar", "ItemQuadroPensaoTransporteDetalhado", "I3_08", "I1_37", 1},
        {"rendSocioQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_09", "I1_16", 1},
        {"transferenciasQuadroAuxiliar", "ItemQuadroTransferenciaPatrimonial", "I3_10", "I1_23", 2},
        {"impostoRendasAnterioresCompensadoJudicialmenteQuadroAuxiliar", "ItemQuadroRendimentosNI", "I3_12", "I1_31",
         1},
        {"rendAssalariadoMoedaEstrangeiraQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_13", "I1_13", 1},
        {"incorporacaoReservaCapitalQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_14", "I1_14", 1},
        {"medicosResidentesQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_15", "I1_24", 1},
        {"voluntariosCopaQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I3_16", "I1_25", 1},
        {"meacaoDissolucaoQuadroAuxiliar", "ItemQuadroMeacaoDissolucao", "I3_17", "I1_26", 4},
        {"ganhosLiquidosAcoesQuadroAuxiliar", "ItemQuadroGanhosAcoesOuro", "I3_18", "I1_27", 4},
        {"ganhosCapitalOuroQuadroAuxiliar", "ItemQuadroGanhosAcoesOuro", "I3_19", "I1_28", 4},
        {"outrosQuadroAuxiliar", "ItemQuadroOutrosRendimentos", "I3_24", "I1_9", 5}};
    for (const Table& t : tables) auxiliary(t.element, t.item_class, t.total, t.field, t.layout);
    x_.end();
  }

  // ENCHEQUADRO: one auxiliary table, its items only when its total is above 0.
  void auxiliary(const char* element, const char* item_class, const char* total_field, const char* field, int layout) {
    // The total comes from the vars field. Items follow only when that total is above zero.
    Money total = v_.money(total_field);
    Money serious13, tax13_dep, tax13_tit, tax_dep, tax_tit, prev_dep, prev_tit;
    // For layout 6, the sums run over rows with a non-zero I1_18, split between rows of kind D
    // (dependants) and all other rows (the titular).
    if (layout == 6)
      for (const Record& r : d_.income) {
        if (r.money("I1_18").is_zero()) continue;
        const bool dep = r.text("I1_1") == "D";
        serious13 += thirteenth(r);
        (dep ? tax13_dep : tax13_tit) += r.money("I1_39");
        (dep ? tax_dep : tax_tit) += r.money("I1_5");
        (dep ? prev_dep : prev_tit) += r.money("I1_6");
      }
    // The layout-6 total adds the thirteenth salaries of those rows to I3_07.
    if (layout == 6) total += serious13;
    x_.start(element);
    F("tipoItens", std::string("serpro.ppgd.irpf.") + item_class);
    A("totais", total);
    if (layout == 6) {
      A("total13Salario", serious13);
      A("totalIRRF13SalarioDependentes", tax13_dep);
      A("totalIRRF13SalarioTitular", tax13_tit);
      A("totalIRRFDependentes", tax_dep);
      A("totalIRRFTitular", tax_tit);
      A("totalPrevidenciaOficialDependentes", prev_dep);
      A("totalPrevidenciaOficialTitular", prev_tit);
      A("totalRendimento", "I3_07");
    }
    // Items are rows of kind J or D with a non-zero value in the table's field; rows of every
    // other kind are skipped.
    if (total.units() > 0)
      for (const Record& r : d_.income) {
        const std::string type = r.text("I1_1");
        // The age-65 portion's items hold what the law exempts, as the total does.
        const Money value = std::string_view(field) == "I1_17" ? age65(r).exempt : r.money(field);
        if ((type != "J" && type != "D") || value.is_zero()) continue;
        const bool dep = type == "D";
        // The beneficiary CPF is I1_8 for a dependant row and the titular's vars CPF otherwise,
        // masked in both cases.
        const std::string beneficiary = cpf_mask(dep ? r.text("I1_8") : v_.text("CPF"));
        x_.start("item");
        // Layouts 1 and 5 write cnpjEmpresa, 5 adds a description, 2 writes donor or estate
        // fields, 3 and 6 write niEmpresa, and 1, 3, 5 and 6 write nomeFonte. Layout 4 writes none
        // of these, only beneficiary, tipo and valor.
        if (layout == 1 || layout == 5) T("cnpjEmpresa", r.text("I1_3"));
        F("cpfBeneficiario", beneficiary);
        if (layout == 5) T("descricaoRendimento", r.text("I1_35"));
        if (layout == 2) {
          T("niDoadorEspolio", r.text("I1_3"));
          T("nomeDoadorEspolio", r.text("I1_2"));
        }
        if (layout == 3 || layout == 6) T("niEmpresa", r.text("I1_3"));
        if (layout == 1 || layout == 3 || layout == 5 || layout == 6) T("nomeFonte", r.text("I1_2"));
        F("tipo", dep ? "Dependente" : "Titular");
        A("valor", value);
        if (layout == 6) {
          A("valor13Salario", thirteenth(r));
          A("valorIRRF", r.money("I1_5"));
          A("valorIRRF13Salario", r.money("I1_39"));
          A("valorPrevidenciaOficial", r.money("I1_6"));
          // valorTotal is I1_18 plus the row's thirteenth salary, including its age-65 excess.
          A("valorTotal", r.money("I1_18") + thirteenth(r));
        }
        x_.empty();
      }
    x_.end();
  }

  void rend_exclusiva() {
    x_.start("rendTributacaoExclusiva");
    // Amounts come straight from the vars record. Each of the four auxiliary tables below lists
    // items only when its I4 total is positive.
    A("decimoTerceiro", "I4_01");
    A("decimoTerceiroDependentes", "I4_06");
    A("ganhosCapital", "I4_02");
    zeros({"ganhosCapitalEmEspecie", "ganhosCapitalEstrangeira"});
    A("ganhosRendaVariavel", "I4_03");
    A("jurosCapitalProprio", "I4_08");
    A("outros", "I4_10");
    A("participacaoLucrosResultados", "I4_09");
    A("rendAplicacoes", "I4_04");
    A("rraDependentes", "I4_07");
    A("rraTitular", "I4_05");
    A("total", "I13_45");
    auxiliary("rendAplicacoesQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I4_04", "I1_38", 1);
    auxiliary("outrosQuadroAuxiliar", "ItemQuadroOutrosRendimentos", "I4_10", "I1_34", 5);
    auxiliary("jurosCapitalProprioQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I4_08", "I1_32", 1);
    auxiliary("participacaoLucrosResultadosQuadroAuxiliar", "ItemQuadroTransporteDetalhado", "I4_09", "I1_33", 1);
    x_.end();
  }

  void imposto_pago() {
    x_.start("impostoPago");
    // Every value comes from a computed I13 field, except impostoDevidoSemRendExterior, which is
    // fixed at zero.
    A("carneLeaoDependentes", "I13_30");
    A("carneLeaoTitular", "I13_29");
    A("impostoComplementar", "I13_31");
    A("impostoDevidoComRendExterior", "I13_26");
    F("impostoDevidoSemRendExterior", "0,00");
    A("impostoPagoExterior", "I13_32");
    A("impostoRetidoFonte", "I13_33");
    A("impostoRetidoFonteDependentes", "I13_28");
    A("impostoRetidoFonteTitular", "I13_27");
    A("limiteImpPagoExterior", "I13_32");
    x_.empty();
  }

  void herdeiros() {
    x_.start("herdeiros");
    F("tipoItens", "serpro.ppgd.irpf.herdeiros.Herdeiro");
    for (const Record& p : d_.dependants) {
      // Only named rows with code 100 are heirs, and their number comes from CPFHERDE, not
      // CPFDEPEN.
      if (!named(p) || code_of(p) != 100) continue;
      x_.start("item");
      T("niHerdeiro", p.text("CPFHERDE"));
      T("nome", p.text("NOMEDEPEN"));
      x_.empty();
    }
    x_.end();
  }

  // The person a payment row refers to by its number (0 the titular).
  const Record* person_numbered(int number) const {
    // A number of 0 or below means the titular, and the result is null. Otherwise the first
    // dependant with that NRODEPEN is returned; when none matches the result is also null, and
    // callers treat the row as the titular's.
    if (number <= 0) return nullptr;
    for (const Record& p : d_.dependants)
      if (p.integer("NRODEPEN") == number) return &p;
    return nullptr;
  }

  // A payment row with a blank I6_1 is ignored by every payment section.
  static bool payee_named(const Record& r) { return !core::trim(r.text("I6_1")).empty(); }

  void pagamentos() {
    Money education, medical, alimony, deed, fapi, funpresp, domestic;
    int counted = 0;
    for (const Record& r : d_.payments) {
      const int code = r.integer("I6_3");
      // The first pass sums the totals, and counted includes every named row except codes 90 and
      // 98.
      if (!payee_named(r) || code == 90 || code == 98) continue;
      ++counted;
      const Money paid = r.money("I6_4");
      // Medical expenses (codes 8–26) count net of I6_5; every other total takes the full amount
      // paid.
      if (code == 1 || code == 2) education += paid;
      else if (code >= 8 && code <= 26) medical += paid - r.money("I6_5");
      else if (code == 30 || code == 31) alimony += paid;
      else if (code == 33 || code == 34) deed += paid;
      else if (code == 36 || code == 38) fapi += paid;
      else if (code == 37) funpresp += paid;
      else if (code == 50) domestic += paid;
    }
    x_.start("pagamentos");
    F("tipoItens", "serpro.ppgd.irpf.pagamentos.Pagamento");
    A("totalContribEmpregadoDomestico", domestic);
    A("totalContribuicaoFAPI", fapi);
    A("totalContribuicaoFunpresp", funpresp);
    A("totalDeducoesInstrucao", education);
    A("totalDespesasMedicas", medical);
    A("totalPensao", alimony);
    A("totalPensaoCartoral", deed);
    // ultimoIndiceGerado is counted minus one, never below zero, so 3 counted rows give "2".
    F("ultimoIndiceGerado", std::to_string(std::max(counted - 1, 0)));
    int index = 0;
    for (const Record& r : d_.payments) {
      int code = r.integer("I6_3");
      if (payee_named(r) && code == 0)
        notices_.push_back({std::string("ATENÇÃO! Código em branco (0) nos Pagamentos Efetuados!"_cp)});
      // Skipped codes: 0; 90; 98, written by doacoes_eleitorais; 39, written by eca; and 40–49, 80
      // and 81, written by doacoes.
      if (!payee_named(r) || code == 0 || code == 90 || code == 98 || (code >= 39 && code <= 49) || code == 80 ||
          code == 81)
        continue;
      static const int kRenumbered[] = {60, 61, 62, 66, 70, 76, 99};
      // Codes 91–97 are written by position in kRenumbered, so 91 becomes 60, 93 becomes 62 and 97
      // becomes 99. Every other code is written as it is.
      const int written = code >= 91 && code <= 97 ? kRenumbered[code - 91] : code;
      const Record* person = person_numbered(r.integer("I6_6"));
      // The referenced person is an alimentando when their code is 98 or 99, and a dependant
      // otherwise.
      const bool alimentando = person && (code_of(*person) == 98 || code_of(*person) == 99);
      const std::string cpf = person ? person->text("CPFDEPEN") : "";
      x_.start("item");
      F("codigo", nn(written));
      // The alimentando's CPF is written only for codes outside 30–34, while cpfDependente is
      // written only for a person who is not an alimentando.
      T("cpfAlimentando", alimentando && !(code >= 30 && code <= 34) ? cpf : "");
      T("cpfDependente", person && !alimentando ? cpf : "");
      T("dependenteOuAlimentando", person ? person->text("NOMEDEPEN") : "");
      // indice counts 1, 2, 3 over the items actually written, which is a different count from
      // counted.
      F("indice", std::to_string(++index));
      const bool domestic_row = code == 50;
      // For a domestic-employee row (code 50), niBeneficiario comes from I6_7 and the NIT from
      // I6_2; every other row uses I6_2 as niBeneficiario.
      F("niBeneficiario", digits(domestic_row ? r.text("I6_7") : r.text("I6_2")));
      F("nitEmpregadoDomestico", domestic_row ? digits(r.text("I6_2")) : "");
      x_.payee_attr("nomeBeneficiario", r.text("I6_1"));
      // The non-deductible part is written only for codes below 30 and for code 50, and is zero
      // for the rest.
      A("parcelaNaoDedutivel", code < 30 || code == 50 ? r.money("I6_5") : Money());
      // tipo is "T" for the titular, "A" for an alimentando and "D" for a dependant.
      F("tipo", !person ? "T" : alimentando ? "A" : "D");
      A("valorPago", r.money("I6_4"));
      x_.empty();
    }
    x_.end();
  }

  void doacoes() {
    Money incentive;
    int count = 0;
    for (const Record& r : d_.payments) {
      const int code = r.integer("I6_3");
      // The incentive total and count take codes 40–48 only, although the items below also include
      // 49, 80 and 81.
      if (payee_named(r) && code >= 40 && code <= 48) {
        incentive += r.money("I6_4");
        ++count;
      }
    }
    x_.start("doacoes");
    F("tipoItens", "serpro.ppgd.irpf.doacoes.Doacao");
    A("totalDeducaoIncentivo", incentive);
    F("ultimoIndiceGerado", std::to_string(count));
    for (const Record& r : d_.payments) {
      const int code = r.integer("I6_3");
      if (!payee_named(r) || !((code >= 40 && code <= 49) || code == 80 || code == 81)) continue;
      x_.start("item");
      // Code 49 is written as 99; every other code is written as it is.
      F("codigo", std::to_string(code == 49 ? 99 : code));
      F("indice", "");
      T("niBeneficiario", r.text("I6_2"));
      x_.payee_attr("nomeBeneficiario", r.text("I6_1"));
      F("parcelaNaoDedutivel", "0,00");
      A("valorPago", r.money("I6_4"));
      x_.empty();
    }
    x_.end();
  }

  void espolio() {
    x_.start("espolio");
    // The estate block is filled only when CPFINVENT is set and the declaration is not a
    // departure. Otherwise every attribute is written blank, and saida reads the same
    // administrator fields.
    if (!core::trim(v_.text("CPFINVENT")).empty() && !departure()) {
      const bool both = v_.text("MORTE2") == "S";
      // When MORTE2 is not "S" the value is "2". When it is "S", INVCONJ "S" gives "1" and
      // anything else gives "0". The same value feeds both InventarioConjunto and
      // morteAmbosConjuges.
      const std::string joint = !both ? "2" : v_.text("INVCONJ") == "S" ? "1" : "0";
      F("anoObito", digits(std::to_string(v_.integer("ANOOBITO"))));
      T("comarca", v_.text("COMARCA"));
      F("ConjugeMeeiro", "0");
      T("cpfInventariante", v_.text("CPFINVENT"));
      F("dtDecisaoJud", date(v_.date("DATAPARTI")));
      F("dtTransito", date(v_.date("DATADECIS")));
      // The administrator's address is cut to 70 characters, and the notary's name below to 60.
      T("endInventariante", v_.text("ENDINVENT").substr(0, 70));
      T("idVaraCivil", v_.text("VARACIVIL"));
      F("InventarioConjunto", joint);
      F("morteAmbosConjuges", joint);
      T("nomeConjugeCompanheiro", v_.text("NOMCOMPA"));
      T("nomeInventariante", v_.text("NOMINVENT"));
      T("numProcessoJudicial", v_.text("NROPROCES"));
      F("tipoJudicial", v_.text("DECJUDI") == "S" ? "1" : "0");
      T("uf", v_.text("UFPROCES"));
      x_.start("escrituracaoPublica");
      F("cnpjCartorio", cnpj_mask(v_.text("CNPJCARTO")));
      F("dataLavratura", date(v_.date("DATALAVRA")));
      F("folhas", digits(std::to_string(v_.integer("FOLHCARTO"))));
      F("livro", digits(std::to_string(v_.integer("LIVRCARTO"))));
      T("municipio", v_.text("MUNICARTO"));
      T("nome", v_.text("NOMECARTO").substr(0, 60));
      T("uf", v_.text("UFPROCES"));
      x_.empty();
    } else {
      // The empty form writes the same section with blank attribute values and a blank
      // escrituracaoPublica child.
      for (const char* n : {"anoObito", "comarca", "cpfConjugeCompanheiro", "cpfInventariante", "dtDecisaoJud",
                            "dtTransito", "endInventariante", "idVaraCivil", "morteAmbosConjugesInventarioConjunto",
                            "nomeConjugeCompanheiro", "nomeInventariante", "numProcessoJudicial", "tipoJudicial", "uf"})
        F(n, "");
      x_.start("escrituracaoPublica");
      for (const char* n : {"cnpjCartorio", "dataLavratura", "folhas", "livro", "municipio", "nome", "uf"}) F(n, "");
      x_.empty();
    }
    x_.end();
  }

  // Sums I6_4 over named payment rows with exactly this code; resumo and doacoes_eleitorais call
  // it with 98.
  Money payments_of(int code) const {
    Money total;
    for (const Record& r : d_.payments)
      if (payee_named(r) && r.integer("I6_3") == code) total += r.money("I6_4");
    return total;
  }

  Money simplified_discount() const {
    // Scales I13_08 by Decimal::from_units(20, 2) and caps the result at
    // Money::from_units(1675434) through std::min. calculoImposto writes the result, and
    // comparativo subtracts it for the simplified base.
    const Money twenty = Money::from(v_.money("I13_08").to_decimal() * core::Decimal::from_units(20, 2));
    return std::min(twenty, Money::from_units(1675434));
  }

  void resumo() {
    x_.start("resumo");
    x_.start("outrasInformacoes");
    A("bensDireitosExercicioAnterior", "I13_39");
    A("bensDireitosExercicioAtual", "I13_40");
    Money deposits;
    // Judicial deposits (I1_20) are summed here from rows of kind D only.
    for (const Record& r : d_.income)
      if (r.text("I1_1") == "D") deposits += r.money("I1_20");
    A("depositosJudiciais", deposits);
    A("dividasOnusReaisExercicioAnterior", "I13_41");
    A("dividasOnusReaisExercicioAtual", "I13_42");
    A("impostoDevidoGCAP", "I13_46");
    F("impostoDevidoGCME", "0,00");
    A("impostoDevidoRendaVariavel", "I13_47");
    A("impostoDiferidoGCAP", "I13_46");
    A("impostoPagoGCAP", "I13_46");
    F("impostoPagoME", "0,00");
    A("impostoPagoSobreRendaVariavel", "I13_47");
    A("informacoesConjuge", "I13_43");
    A("rendIsentosNaoTributaveis", "I13_44");
    A("rendIsentosTributacaoExclusiva", "I13_45");
    A("rendIsentosTributaveisExigibilidadeSuspensa", "I13_44");
    A("totalDoacoesCampanhasEleitorais", payments_of(98));
    A("totalImpostoRetidoNaFonte", v_.money("I13_27") + v_.money("I13_28"));
    x_.empty();

    // Bank data: the branch "@ !!!!!-!" as 5 characters and a check digit.
    const std::string branch_field = core::pad_right(v_.text("AGENCIA"), 6);
    // The field is padded to 6 characters so both substrings exist. For example, "012345" gives
    // branch "01234", whose leading zero is dropped to give "1234", and check digit "5".
    std::string branch = core::trim(branch_field.substr(0, 5));
    if (branch.size() == 5 && branch[0] == '0') branch.erase(0, 1);
    const std::string branch_digit = core::trim(branch_field.substr(5, 1));
    std::string account;
    // Dots, dashes, slashes and spaces are removed, and the last remaining character is the check
    // digit: "12.345-6" gives account "12345" and digit "6". An empty account leaves both blank.
    for (char ch : v_.text("CONTACO"))
      if (ch != '.' && ch != '-' && ch != '/' && ch != ' ') account += ch;
    const std::string account_digit = account.empty() ? "" : account.substr(account.size() - 1);
    if (!account.empty()) account.pop_back();
    const int quotas = v_.integer("QTD_QUOTA");
    const bool automatic = v_.text("DEBITAUT") == "S";
    const core::Date first_april = *core::Date::from_ymd(2016, 4, 1);
    // The first-quota flag is "1" only with automatic debit, at least one quota and a d_.today
    // earlier than first_april.
    const std::string first_quota = automatic && quotas > 0 && d_.today < first_april ? "1" : "0";
    // With quotas but no automatic debit, every bank attribute is written blank.
    const bool bank_empty = !automatic && quotas > 0;

    x_.start("calculoImposto");
    T("agencia", bank_empty ? "" : branch);
    T("banco", bank_empty ? "" : v_.text("BANCO"));
    A("baseCalculo", "I13_20");
    A("carneLeaoDependentes", "I13_30");
    A("carneLeaoTitular", "I13_29");
    T("contaCredito", bank_empty ? "" : account);
    A("deducaoIncentivo", "I13_22");
    A("descontoSimplificado", simplified_discount());
    T("dvAgencia", bank_empty ? "" : branch_digit);
    T("dvContaCredito", bank_empty ? "" : account_digit);
    A("imposto", "I13_21");
    A("impostoComplementar", "I13_31");
    A("impostoDevido", "I13_23");
    // impostoDevidoI and impostoDevidoII both get I13_23 minus I13_24.
    A("impostoDevidoI", v_.money("I13_23") - v_.money("I13_24"));
    A("impostoDevidoII", v_.money("I13_23") - v_.money("I13_24"));
    A("impostoDevidoRRA", "I13_25");
    F("impostoEspecie", "0,00");
    A("impostoPagoExterior", "I13_32");
    A("impostoRestituir", "I13_38");
    A("impostoRetidoFonteDependentes", "I13_28");
    A("impostoRetidoFonteLei11033", "I13_33");
    A("impostoRetidoFonteTitular", "I13_27");
    A("impostoRetidoRRA", "I13_34");
    A("rendAcmDependentes", "I13_06");
    A("rendAcmTitular", "I13_05");
    A("rendPFEXTRecebidoDependentes", v_.money("I13_04") + v_.money("I13_50"));
    A("rendPFEXTRecebidoTitular", v_.money("I13_03") + v_.money("I13_49"));
    A("rendPJRecebidoDependentes", "I13_02");
    A("rendPJRecebidoTitular", "I13_01");
    A("rendTributavelAR", "I13_07");
    A("saldoImpostoPagar", "I13_36");
    A("totalContribEmpregadoDomestico", "I13_24");
    A("totalImpostoPago", "I13_35");
    A("totalResultadosTributaveis", "I13_08");
    // parcelamento and identificadorDec are children of calculoImposto, so both are written before
    // the end that closes it.
    x_.start("parcelamento");
    F("debitoAutomatico", automatic ? "autorizado" : "N");
    F("indicadorPrimeiraQuota", first_quota);
    F("numQuotas", whole(quotas));
    A("valorQuota", "I13_37");
    x_.empty();
    identification("identificadorDec");
    x_.end();

    // rendimentosTributaveisDeducoes, the blank and identificadorDeclaracao follow inside resumo,
    // which the final end closes.
    x_.start("rendimentosTributaveisDeducoes");
    A("dependentes", "I13_12");
    A("despesasInstrucao", "I13_13");
    A("despesasMedicas", "I13_14");
    A("livroCaixa", "I13_18");
    A("pensaoAlimenticia", "I13_15");
    A("pensaoAlimenticiaRRA", "I13_17");
    A("pensaoCartoral", "I13_16");
    A("previdenciaFAPI", "I13_11");
    A("previdenciaOficial", "I13_09");
    A("previdenciaOficialRRA", "I13_10");
    A("rendRecebidoAcmDependentes", "I13_06");
    A("rendRecebidoAcmTitular", "I13_05");
    A("rendRecebidoPFEXTDependentes", v_.money("I13_04") + v_.money("I13_50"));
    A("rendRecebidoPFEXTTitular", v_.money("I13_03") + v_.money("I13_49"));
    A("rendRecebidoPJDependentes", "I13_02");
    A("rendRecebidoPJTitular", "I13_01");
    A("rendTributavelAR", "I13_07");
    A("totalDeducoes", "I13_19");
    A("totalRendimentos", "I13_08");
    x_.empty();
    x_.blank();
    identification("identificadorDeclaracao");
    x_.end();
  }

  void eca() {
    Money gross, net;
    for (const Record& r : d_.payments)
      if (payee_named(r) && r.integer("I6_3") == 39) {
        gross += r.money("I6_4");
        net += r.money("I6_4") - r.money("I6_5");
      }
    x_.start("colecaoEstatutoCriancaAdolescente");
    F("tipoItens", "serpro.ppgd.irpf.eca.EstatutoCriancaAdolescente");
    A("totalDeducaoIncentivoBruto", gross);
    A("totalDeducaoIncentivoLiquido", net);
    for (const Record& r : d_.payments) {
      if (!payee_named(r) || r.integer("I6_3") != 39) continue;
      const std::string name = core::trim(r.text("I6_1"));
      // A name starting with "Nacional" marks a national fund and one starting with "Estadual" a
      // state fund; any other name is treated as municipal.
      const bool national = name.rfind("Nacional", 0) == 0, state = name.rfind("Estadual", 0) == 0;
      const size_t dash = name.find(" - ");
      // The fund's number (the digits of its CNPJ) with two module-11 check digits, the
      // second over the number and the first.
      const std::string number = digits(r.text("I6_2"));
      // The first check digit is computed over the number, and the second over the number followed
      // by the first; the two are written together as dvNumeroReferencia.
      const std::string first = core::MODULO_11(number);
      const std::string reference = first + core::MODULO_11(number + first);
      const bool municipal = !national && !state;
      x_.start("item");
      T("cnpjFundo", r.text("I6_2"));
      F("dvNumeroReferencia", reference);
      // Only a municipal fund writes its CNPJ digits as municipio.
      F("municipio", municipal ? number : "");
      // A municipal name takes the text before " - ". uf comes from position 11 for a state fund
      // ("Estadual - SP" gives "SP") and from the two characters after " - " for a municipal one
      // ("Cidade - SP" gives "SP").
      T("nomeMunicipio", !national && !state && dash != std::string::npos ? name.substr(0, dash) : "");
      F("tipoFundo", national ? "N" : state ? "E" : "M");
      T("uf", state ? (name.size() > 11 ? name.substr(11, 2) : "")
                    : (!national && dash != std::string::npos ? name.substr(dash + 3, 2) : ""));
      A("valor", r.money("I6_4"));
      x_.empty();
    }
    x_.end();
  }

  void comparativo() {
    x_.start("comparativo");
    A("baseCalcCompleta", "I13_20");
    // The simplified base is I13_08 minus the same discount that calculoImposto writes.
    A("baseCalcSimplificada", v_.money("I13_08") - simplified_discount());
    A("impRestituirCompleta", "I13_38");
    A("impRestituirSimplificada", "I13_31");
    A("saldoPagarCompleta", "I13_36");
    A("saldoPagarSimplificada", "I13_31");
    A("totalRendTribCompleta", "I13_08");
    A("totalRendTribSimplificada", "I13_08");
    x_.empty();
  }

  void doacoes_eleitorais() {
    x_.start("doacoesEleitorais");
    F("tipoItens", "serpro.ppgd.irpf.eleicoes.DoacaoEleitoral");
    A("totalDoacoes", payments_of(98));
    for (const Record& r : d_.payments) {
      if (!payee_named(r) || r.integer("I6_3") != 98) continue;
      x_.start("item");
      T("cnpj", r.text("I6_2"));
      x_.payee_attr("nome", r.text("I6_1"));
      A("valor", r.money("I6_4"));
      x_.empty();
    }
    x_.end();
  }

  void saida() {
    x_.start("saida");
    // The proxy data reuse the administrator fields of espolio (CPFINVENT, ENDINVENT and
    // NOMINVENT), and one of the dates reads DATADECIS.
    T("cpfProcurador", v_.text("CPFINVENT"));
    F("dtCondicaoNaoResidente", date(v_.date("DATASAIDA")));
    F("dtCondicaoResidente", date(v_.date("DATADECIS")));
    T("endProcurador", v_.text("ENDINVENT").substr(0, 70));
    T("nomeProcurador", v_.text("NOMINVENT"));
    x_.empty();
  }

  // The references are held, not copied, so the declaration, lookups and notices must outlive the
  // Document. x_ writes into the caller's string.
  const tax::DeclarationData& d_;
  const Record& v_;
  core::DateTime now_;
  XmlOut x_;
  const DocumentLookups& lookups_;
  DocumentNotices& notices_;
  std::vector<tax::Age65Row> age65_;  // of each income row
};

}  // namespace

void write_declaration(const tax::DeclarationData& d, const core::DateTime& now, std::string& out,
                       const DocumentLookups& lookups, DocumentNotices* notices) {
  // When notices is null, warnings go to this local collection and are dropped when the call
  // returns.
  DocumentNotices ignored;
  Document(d, now, out, lookups, notices ? *notices : ignored).write();
}

void write_declaration(const tax::DeclarationData& d, const core::DateTime& now, std::ostream& out,
                       const DocumentLookups& lookups, DocumentNotices* notices) {
  // The whole document is built in memory first and then written to the stream in one step.
  std::string document;
  write_declaration(d, now, document, lookups, notices);
  out << document;
}

std::string identification_element(const char* element, const core::Record& vars, const core::DateTime& now) {
  std::string out;
  // Builds the identification as a lone element in a fresh string, through the same
  // write_identification the document uses.
  XmlOut x(out, false);
  write_identification(x, element, vars, now);
  return out;
}

}  // namespace vormel::interchange
