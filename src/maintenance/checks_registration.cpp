// The checks of the identification (address, receipts, bank, residence), of the codes
// the lookups leave in it, and of the rural properties.
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "maintenance/check_context.h"

namespace vormel::maintenance {

using namespace core::literals;

namespace {

// A code the list does not have; a list not at hand checks nothing.
bool unknown(const std::set<std::string>& list, const std::string& code) {
  // An empty list or an empty code is never unknown.
  return !list.empty() && !code.empty() && !list.count(code);
}

void check_codes(CheckContext& c) {
  // Without code lists, every lookup check is skipped.
  if (!c.in.codes) return;
  const CodeLists& lists = *c.in.codes;
  const tax::Record& v = c.v;
  const bool brazil = v.text("EXTERIOR") != "S";
  // Upper-cased in CP850 before the lookup, so a state typed in lower case still matches.
  const std::string uf = core::cp850::upper(core::trim(v.text("UF")));
  if (brazil && unknown(lists.states, uf)) c.mark(93, " " + uf);
  const std::string city = core::trim(v.text("CODMUNI"));
  // The municipality is checked only when the state itself is known; the key joins them, "SP" and
  // "7107" giving "SP7107".
  if (brazil && !city.empty() && !lists.municipalities.empty() && lists.states.count(uf) &&
      !lists.municipalities.count(uf + city))
    c.mark(94, " " + city);
  const std::string bank = core::trim(v.text("BANCO"));
  // "000" is accepted without a lookup.
  if (bank != "000" && unknown(lists.banks, bank)) c.mark(95, " " + bank);
  const std::string country = core::trim(v.text("CODPAIS"));
  if (!brazil && unknown(lists.countries, country)) c.mark(96, " " + country);
  // Asset countries are checked whatever EXTERIOR holds.
  for (const auto& a : c.d.assets) {
    const std::string there = core::trim(a.text("I7_8"));
    if (unknown(lists.countries, there)) c.mark(96, " " + there + " no bem do Item " + std::to_string(a.integer("I7_1")));
  }
}

}  // namespace

void check_registration(CheckContext& c) {
  const tax::Record& v = c.v;
  const bool abroad = v.text("EXTERIOR") == "S";
  // Outside Brazil, only the address and municipality are required, not CEP or UF.
  if (c.blank("ENDERECO") || c.blank("MUNICIPIO") || (!abroad && (c.blank("CEP") || c.blank("UF")))) c.mark(21);
  if (c.blank("TITULO") && v.text("DECFINAL") != "S") c.mark(8);
  if (v.integer("QTD_QUOTA") > 1 && c.blank("DEBITAUT")) c.mark(83, " se deseja ou nao debito automatico");
  if (v.money("SALDO") < tax::Money()) c.mark(22);
  if (!abroad && c.blank("CODMUNI")) c.mark(34);
  if (c.blank("RECIBOANT")) c.mark(54, " 2015");
  if (c.blank("EBRASIL")) c.mark(83, " se o Declarante esta no Brasil ou Exterior");
  if (abroad) {
    if (c.blank("PROCBRASIL")) c.mark(83, " o cpf do procurador no Brasil");
    if (c.blank("CODPAIS")) c.mark(83, std::string(" o País do contribuinte"_cp));
    if (c.blank("CODEMB")) c.mark(83, std::string(" a embaixada no País"_cp));
  }
  if (c.blank("EMAIL")) c.mark(83, " o email (nao e obrigatorio)");
  const tax::Money due = v.money("IMPPGRE");
  std::string purpose;
  // A negative IMPPGRE or a positive one with DEBITAUT "S" requires bank details; a zero amount
  // never does.
  if (due < tax::Money()) purpose = " para a Devolucao";
  else if (due > tax::Money() && v.text("DEBITAUT") == "S") purpose = " para o Debito automatico";
  if (!purpose.empty()) {
    const std::string bank = core::trim(v.text("BANCO"));
    // "000" counts as no bank, as in check_codes.
    if (bank.empty() || bank == "000") c.mark(83, " o Nome do Banco" + purpose);
    if (c.blank("AGENCIA")) c.mark(83, " o Nome da Agencia" + purpose);
    if (c.blank("CONTACO")) c.mark(83, " o Nro da Conta" + purpose);
  }
  // Runs after the screen checks, so lookup findings follow them.
  check_codes(c);

  if (v.text("TEMRURAL") == "S") {
    if (c.in.rural_properties.empty()) c.mark(65);
    static constexpr const char* kFields[] = {"I2R_01", "I2R_02", "I2R_03", "I2R_04", "I2R_05", "I2R_06", "I2R_07"};
    for (const auto& property : c.in.rural_properties)
      for (int i = 0; i < 7; ++i) {
        const core::Value* x = property.find(kFields[i]);
        // A field is empty when it is missing, a Decimal equal to zero, or blank text. I2R_01 maps
        // to 66 and I2R_07 to 72, once per property.
        const bool empty = !x || (std::holds_alternative<core::Decimal>(*x) ? std::get<core::Decimal>(*x) == core::Decimal(0)
                                                                             : c.blank(property, kFields[i]));
        if (empty) c.mark(66 + i);
      }
  }
}

}  // namespace vormel::maintenance
