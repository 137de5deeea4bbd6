/*
 * Builds this year's declaration tables for one client from last year's ClientTables, in two
 * modes: 1 for this program's own previous year, 2 for the livro-caixa program's tables.
 * CONV_ZORNIR drives it. It requires the register (table 9) and asks whether a final-estate or
 * departure declaration may become a rectification. It then builds the register and annual records
 * and fills income, persons, payments, assets, debts, gains, notes, upkeep and rural tables in
 * that order. Persons run before payments, which are renumbered through the map persons returns.
 * Gains run before notes, whose receivable-gains sentence needs their count and remaining total.
 * The annual and register records are appended last, because earlier steps still change them.
 */
#include "interchange/previous_year.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "interchange/dependant_age.h"

namespace vormel::interchange {

using core::Decimal;
using core::Record;
using namespace core::literals;

namespace {

// Numbers of the tables as the origin folder has them; tables 8, 12 and 19 are used by bare
// number.
enum Table { kAnnual = 1, kIncome = 2, kPersons = 3, kAssets = 4, kDebts = 5, kPayments = 6, kGains = 7,
             kUpkeep = 10, kNotes = 11, kRegister = 9, kRuralResult = 15, kRuralProperties = 16,
             kRuralAssets = 17, kRuralDebts = 18 };

// two(3) is "03", which builds field names such as "I3_03" and month suffixes such as "I1_403".
std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

void copy(Record& to, const Record& from, std::initializer_list<const char*> names) {
  // A field the source lacks stays unset in the target instead of being set empty.
  for (const char* n : names)
    if (const core::Value* v = from.find(n)) to.set(n, *v);
}

bool empty_value(const core::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return core::trim(*s).empty();
  if (const auto* d = std::get_if<Decimal>(&v)) return d->is_zero();
  if (const auto* t = std::get_if<core::Date>(&v)) return t->is_empty();
  // Any other type is taken as bool, and false counts as empty.
  return !std::get<bool>(v);
}

// --- register and annual record ---

Record register_row(const Record& o, int mode) {
  Record r;
  copy(r, o, {"CPF", "NOMECONTR", "TIPOEND", "ENDERECO", "NUMERO", "COMPLEM", "BAIRRO", "CEP", "MUNICIPIO",
              "CODMUNI", "CODEMB", "NASCIMENTO", "CGCPAGADOR", "CPFCONJU", "BANCO", "AGENCIA", "CONTACO",
              "DEBITAUT", "TITULO", "TEMRURAL", "ATV_BRASIL", "CODACESSO", "SENACESSO", "VALIDSENA", "CDPRO",
              "OCUPACAO", "CODAT", "DESCRAT", "DDDTEL", "TELEFO", "DDDFAX", "NROFAX", "EMAIL", "NIT_TIT",
              "REGPROF"});
  // Mode 1 copies the remaining register fields, while mode 2 derives them from its state field.
  if (mode == 1) {
    copy(r, o, {"EBRASIL", "EXTERIOR", "UF", "PROCBRASIL", "USAPADRAO", "CONJPAD", "I9_4", "I9_5", "TELCELU",
                "TELESCR", "TELSECR", "ULTRESI", "ULTIMOV", "CODPAIS", "VALOREC", "E_INVALIDO"});
  } else {
    // The livro-caixa program knows an address abroad only by the state "EX".
    const bool abroad = o.text("UF") == "EX";
    r.set_text("EXTERIOR", abroad ? "S" : "N");
    r.set_text("EBRASIL", abroad ? "N" : "S");
    r.set_text("I9_5", "N");
    r.set_text("USAPADRAO", "N");
  }
  // This year's own fields start blank or zero, and NOVO marks the row as new.
  r.set_text("RETIFICA", "");
  r.set_text("NOVOEND", "");
  r.set_number("TEM_USO", 0);
  r.set_number("TAM_USO", 0);
  r.set_text("IMPRE", "");
  r.set_number("ORDEM", 0);
  r.set_number("I9_2", 0);
  r.set_number("I9_3", 0);
  r.set_text("NOVO", "S");
  // ESTATUS is 1 in mode 1 and 4 in mode 2.
  r.set_number("ESTATUS", mode == 1 ? 1 : 4);
  // Last year's receipt is the previous receipt of this year's declaration.
  r.set_text("RECIBOANT", o.text("RECIBOATU"));
  r.set_text("RECIBOATU", "");
  r.set_text("NRORECIBO", "");
  return r;
}

Record annual_row(const Record& o, const Record& origin_register, bool has_annual) {
  Record r;
  copy(r, o, {"DESPALIM", "OUTRDES", "CAL_AUTO", "INDALERTA", "DESPNAO", "CPFINVENT", "NOMINVENT", "ENDINVENT"});
  // INDALERTA becomes 10 when last year had no annual record; otherwise the copied value stays.
  if (!has_annual) r.set_number("INDALERTA", 10);
  r.set("SO_REC", true);
  // Last year's balance: tax paid this year for last year, or a refund received (exempt).
  const Decimal balance = origin_register.number("IMPPGRE");
  // IMPPGRE 150 gives IMPOANTER 150, and -80 gives I3_23 80; zero sets neither.
  if (balance > Decimal(0)) r.set_number("IMPOANTER", balance);
  else if (balance < Decimal(0)) r.set_number("I3_23", -balance);
  return r;
}

// The livro-caixa program's year: its exempt and exclusive lines, the carried figures.
Record cash_book_annual(const ClientTables& origin) {
  Record r;
  r.set("SO_REC", true);
  r.set_number("INDALERTA", 10);
  // CAL_AUTO is 2 when table 12, its monthly summaries, exists, and 3 otherwise.
  r.set_number("CAL_AUTO", origin.has(12) ? 2 : 3);  // 2: from its monthly summaries
  if (!origin.has(kAnnual)) return r;
  const Record& o = origin.first(kAnnual);
  // Its exempt lines 6..12 are this program's 11, 6, 7, 8, 9, 10 and 24.
  static const int kExempt[13] = {0, 1, 2, 3, 4, 5, 11, 6, 7, 8, 9, 10, 24};
  for (int line = 1; line <= 12; ++line) r.set_number("I3_" + two(kExempt[line]), o.number("I3_" + two(line)));
  for (int line = 1; line <= 5; ++line) r.set_number("I4_" + two(line), o.number("I4_" + two(line)));
  copy(r, o, {"DESPNAO", "PREJVEN", "VALFUTUR"});
  return r;
}

// The livro-caixa program's income with its amounts: the year's totals of the sources
// and of the cash-book entries, the months of the others.
void cash_book_income(const ClientTables& origin, ClientTables& out) {
  for (const Record& o : origin.of(kIncome)) {
    const std::string type = o.text("I1_1");
    // Income of types R and A is not carried.
    if (type == "R" || type == "A") continue;
    Record r;
    copy(r, o, {"I1_1", "I1_2", "I1_3", "I1_8", "I1_11", "I1_40", "I1_41"});
    // Types J, D, F and L keep their yearly amounts as they are; F and L also keep TIPOCR and
    // DT_LC.
    if (type == "J" || type == "D" || type == "F" || type == "L") {
      copy(r, o, {"I1_4", "I1_5", "I1_6", "I1_7", "I1_9", "I1_34"});
      if (type == "F" || type == "L") copy(r, o, {"TIPOCR", "DT_LC"});
    } else {
      // Other types carry each month and a total: I1_4 with January 100 and February 50 gives
      // I1_401 100, I1_402 50 and I1_4 150.
      for (const char* f : {"I1_4", "I1_5", "I1_6"}) {
        Decimal sum;
        for (int m = 1; m <= 12; ++m) {
          const std::string month = f + two(m);
          r.set_number(month, o.number(month));
          sum += o.number(month);
        }
        r.set_number(f, sum);
      }
    }
    out.add(kIncome).push_back(std::move(r));
  }
  // Table 12 rows are carried whole.
  for (const Record& o : origin.of(12)) out.add(12).push_back(o);
}

// --- income items, persons, payments ---

void income_items(const ClientTables& origin, ClientTables& out) {
  for (const Record& o : origin.of(kIncome)) {
    const std::string type = o.text("I1_1");
    if (type == "R" || type == "A") continue;
    Record r;
    copy(r, o, {"I1_1", "I1_2", "I1_3", "I1_8", "I1_11"});
    // The source stays with a mark where it paid something: the amounts are this year's to type.
    for (const char* f : income_amounts())
      if (!o.number(f).is_zero()) r.set(f, Decimal::from_units(1, 2));
    r.set_number("I1_5", 0);
    out.add(kIncome).push_back(std::move(r));
  }
}

// The persons carried, renumbered 1, 2, 3 …; gives last year's number → this year's.
std::map<int, int> persons(const ClientTables& origin, ClientTables& out, ImportQuestions& questions) {
  std::map<int, int> numbers;
  int next = 0;
  for (const Record& o : origin.of(kPersons)) {
    const int code = o.integer("CODIDEPEN");
    // Codes 98 and above are carried without the age check; below that, VE_IDADE decides and may
    // ask questions.
    if (code < 98 && !VE_IDADE(code, o.date("DATADEPEN"), o.text("NOMEDEPEN"), questions)) continue;
    Record r;
    copy(r, o, {"NOMEDEPEN", "CODIDEPEN", "DATADEPEN", "CPFDEPEN", "CPFHERDE", "NITDEPEN", "SAIUJUNT"});
    // Only carried persons are counted: keeping old 1 and 3 but dropping 2 gives {1→1, 3→2}. An
    // old number of 0 gets no entry.
    r.set_number("NRODEPEN", ++next);
    if (o.integer("NRODEPEN") > 0) numbers[o.integer("NRODEPEN")] = next;
    out.add(kPersons).push_back(std::move(r));
  }
  return numbers;
}

// Payments; the livro-caixa program's (mode 2) keep their months, and its code 69 is
// income of this year (type "M"), whose total goes to `I13_31` of `annual`.
void payments(const ClientTables& origin, ClientTables& out, const std::map<int, int>& numbers, int mode,
              Record& annual) {
  for (const Record& o : origin.of(kPayments)) {
    const int code = o.integer("I6_3");
    // Codes 0 and 39 are never carried.
    if (code == 0 || code == 39) continue;
    int person = o.integer("I6_6");
    if (person != 0) {
      // A payment for a person no longer in the declaration goes with that person.
      auto it = numbers.find(person);
      // A person number of 0 means no person and stays 0.
      if (it == numbers.end()) continue;
      person = it->second;
    }
    Record r;
    Decimal sum;
    // In mode 2, code 69 becomes a type "M" income row with its monthly amounts and total, and
    // that total is added to I13_31 of the annual record.
    if (mode == 2 && code == 69) {
      r.set_text("I1_1", "M");
      r.set_text("I1_2", o.text("I6_1"));
      for (int m = 1; m <= 12; ++m) {
        r.set_number("I1_4" + two(m), o.number("I6_4" + two(m)));
        sum += o.number("I6_4" + two(m));
      }
      r.set_number("I1_4", sum);
      annual.set_number("I13_31", annual.number("I13_31") + sum);
      out.add(kIncome).push_back(std::move(r));
      continue;
    }
    copy(r, o, {"I6_1", "I6_2", "I6_3", "I6_7"});
    r.set_number("I6_6", person);
    if (mode == 2)
      for (int m = 1; m <= 12; ++m) {
        r.set_number("I6_4" + two(m), o.number("I6_4" + two(m)));
        sum += o.number("I6_4" + two(m));
      }
    // In mode 1 sum stays zero, so I6_4 starts at zero; mode 2 keeps the months and their total.
    // I6_5 is zeroed in both modes.
    r.set_number("I6_4", sum);
    r.set_number("I6_5", 0);
    out.add(kPayments).push_back(std::move(r));
  }
}

// --- assets and debts ---

}  // namespace

const std::vector<const char*>& income_amounts() {
  // These are the amount fields whose nonzero value marks an income source in income_items.
  static const std::vector<const char*> names = {"I1_4",  "I1_15", "I1_16", "I1_17", "I1_18",
                                                 "I1_32", "I1_33", "I1_37", "I1_38"};
  return names;
}

std::vector<Item> items_of(const Rows& rows, const char* order, const char* number, const char* start,
                           const char* end) {
  std::vector<const Record*> sorted;
  for (const Record& r : rows) sorted.push_back(&r);
  // A stable sort keeps rows with equal order values in table order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [order](const Record* a, const Record* b) { return a->number(order) < b->number(order); });
  std::vector<Item> items;
  for (const Record* r : sorted) {
    const bool values = !r->number(start).is_zero() || !r->number(end).is_zero();
    // A new item starts on the first row, on any row with a nonzero item number, or on a valued
    // row when the current item already has one. Rows with order 10 (item 1, values), 20 (item 0,
    // no values) and 30 (item 0, values) give items [10, 20] and [30].
    if (items.empty() || r->integer(number) != 0 || (values && items.back().valued >= 0)) items.emplace_back();
    Item& item = items.back();
    item.rows.push_back(r);
    // valued holds the index, within the item's rows, of its first row with a nonzero start or end
    // value.
    if (values && item.valued < 0) item.valued = int(item.rows.size()) - 1;
  }
  return items;
}

std::string item_description(const Item& item, const char* field) {
  std::string description;
  for (const Record* row : item.rows) {
    const std::string piece = core::trim(row->text(field));
    if (!piece.empty()) description += (description.empty() ? "" : " ") + piece;
  }
  // Nonempty trimmed pieces are joined by single blanks and the result is cut to 512 bytes.
  return description.substr(0, 512);
}

Rows carried_assets(const ClientTables& origin, const PreviousYearChoices& choices) {
  Rows carried;
  int item = 0;
  for (const Item& it : items_of(origin.of(kAssets), "I7_0", "I7_1", "I7_3", "I7_4")) {
    if (it.valued < 0) continue;  // rows without values are not carried on their own
    const Record& values = *it.rows[size_t(it.valued)];
    const Decimal closing = values.number("I7_4");
    // A zero closing value means the asset was sold, and such an asset is carried only when
    // carry_sold_assets is set.
    if (closing.is_zero() && !choices.carry_sold_assets) continue;  // sold last year
    // One row: the one with the values, filled with what the item's other rows hold and
    // the description of every row of the item in order.
    Record r = values;
    for (const Record* row : it.rows)
      for (const auto& [name, value] : row->values())
        if (const core::Value* mine = r.find(name); (!mine || empty_value(*mine)) && !empty_value(value)) r.set(name, value);
    r.set_text("I7_2", item_description(it, "I7_2"));
    ++item;
    // Items are renumbered 1, 2, 3 … with order 10, 20, 30 …. The closing value becomes opening,
    // closing and I7_9, and I7_6 starts at zero.
    r.set_number("I7_0", item * 10);
    r.set_number("I7_1", item);
    r.set_number("I7_3", closing);
    r.set_number("I7_4", closing);
    r.set_number("I7_9", closing);
    r.set_number("I7_6", 0);
    carried.push_back(std::move(r));
  }
  return carried;
}

namespace {

void assets(const ClientTables& origin, ClientTables& out, const PreviousYearChoices& choices) {
  for (Record& r : carried_assets(origin, choices)) out.add(kAssets).push_back(std::move(r));
}

void debts(const ClientTables& origin, ClientTables& out) {
  int item = 0, line = 0;
  for (const Item& it : items_of(origin.of(kDebts), "I8_0", "I8_1", "I8_3", "I8_4")) {
    if (it.valued < 0) continue;
    const Decimal closing = it.rows[size_t(it.valued)]->number("I8_4");
    // A zero closing value means the debt was paid off, and it is not carried.
    if (closing.is_zero()) continue;  // paid off last year
    ++item;
    // Every row of a debt item is kept. Only the first row carries the item number, and only the
    // valued row keeps the closing value in I8_3, I8_4 and I8_6. Lines are counted across all
    // items, so an item on the third and fourth lines gets orders 30 and 40.
    for (size_t i = 0; i < it.rows.size(); ++i) {
      Record r = *it.rows[i];
      const bool with_values = int(i) == it.valued;
      r.set_number("I8_0", ++line * 10);
      r.set_number("I8_1", i == 0 ? item : 0);
      for (const char* f : {"I8_3", "I8_4", "I8_6"}) r.set_number(f, with_values ? closing : Decimal(0));
      r.set_number("I8_7", 0);
      out.add(kDebts).push_back(std::move(r));
    }
  }
}

// --- capital gains, variable income ---

Decimal received_in_year(const Record& o) {
  Decimal sum;
  for (int m = 1; m <= 12; ++m) sum += o.number("REC_MES" + two(m));
  return sum;
}

// Instalment sales still being received: a sale of earlier years with what is left.
Decimal gains(const ClientTables& origin, ClientTables& out, Record& reg, int& carried) {
  Decimal still;
  for (const Record& o : origin.of(kGains)) {
    const int kind = o.integer("TIPO_BEM");
    // Only kinds 1 to 3 are handled here; kind 4 rows are handled by carried_losses.
    if (kind < 1 || kind > 3) continue;
    if (kind == 1 && o.text("VENDAANT") != "S" && !o.date("DATA_ALI").is_empty()) {
      // A property sold last year: the date of the last sale (or of the last move, with
      // the art. 31 percentage) for the exemptions of this year.
      const char* field = o.number("PERART31") > Decimal(0) ? "ULTRESI" : "ULTIMOV";
      // A register date already set is kept, so the first matching row wins.
      if (reg.date(field).is_empty()) reg.set(field, o.date("DATA_ALI"));
    }
    const bool earlier = o.text("VENDAANT") == "S";
    // Only sales of earlier years, or last year's instalment sales, are carried.
    if (!earlier && o.text("VEN_PRAZO") != "S") continue;
    // VAL_ALI 100000 with 30000 received in the year leaves 70000; a sale of an earlier year
    // starts from VAL_DIFE instead.
    const Decimal left = (earlier ? o.number("VAL_DIFE") : o.number("VAL_ALI")) - received_in_year(o);
    if (left <= Decimal(0)) continue;  // fully received
    Record r;
    copy(r, o, {"CPFALIEN", "TIPO_BEM", "CPF_DEPE", "CPFADQ", "MAISDE1", "CPFNOME", "NOME_ADQ", "ESPC_BEM",
                "RUAIMO", "ENDEIMO", "NUMIMO", "COMPIMO", "BAIRIMO", "CEPIMO", "MUNICIMO", "UFIMO", "DATA_ALI",
                "DATA_ADQ", "NOME_SOCIE", "CGC_SOCIE", "CID_SOCIE", "EST_SOCIE", "TIPOPART", "SUJREG", "CUS_ATUAL",
                "PEQ_VALOR", "VEN_PRAZO", "NATUOPER", "PARCOMPRA", "PER_TRI"});
    // VAL_ANTE keeps the sale's value. Every carried row becomes an earlier-year sale, numbered
    // from 1 through carried.
    r.set_number("VAL_ANTE", earlier ? o.number("VAL_ANTE") : o.number("VAL_ALI"));
    r.set_number("VAL_DIFE", left);
    r.set_text("VENDAANT", "S");
    r.set_number("BEM_NRO", ++carried);
    r.set_number("PERART31", 0);
    r.set_number("VAL_PARTE", 0);
    out.add(kGains).push_back(std::move(r));
    still += left;
  }
  return still;
}

// Last December's losses and tax to offset, as this January's carried values: common and
// day-trade line 17 (loss) into line 15 and line 23 (day-trade tax withheld to offset)
// into line 22; the funds' line 4 into line 2.
void carried_losses(const ClientTables& origin, ClientTables& out) {
  for (const Record& o : origin.of(kGains)) {
    if (o.integer("TIPO_BEM") != 4) continue;
    const std::string sheet = o.text("DAY_TRADE");
    const int line = o.integer("RVAR_NRO");
    const Decimal december = o.number("REC_MES12");
    int to = 0;
    if (sheet != "3" && line == 17 && december < Decimal(0)) to = 15;
    else if (sheet != "3" && line == 23 && december > Decimal(0)) to = 22;
    else if (sheet == "3" && line == 4 && december < Decimal(0)) to = 2;
    if (to == 0) continue;
    Record r;
    r.set_number("TIPO_BEM", 4);
    r.set_number("BEM_NRO", 0);
    r.set_number("RVAR_NRO", to);
    r.set_text("DAY_TRADE", sheet);
    r.set_text("CPF_DEPE", o.text("CPF_DEPE"));
    r.set_number("REC_MES01", december);
    out.add(kGains).push_back(std::move(r));
  }
}

// --- notes and upkeep ---

void notes(const ClientTables& origin, ClientTables& out, int gains_carried, const Decimal& still) {
  for (const Record& o : origin.of(kNotes)) {
    // Notes with a nonzero CODERR are not carried.
    if (o.integer("CODERR") != 0) continue;
    Record r;
    copy(r, o, {"OBSERV", "PAGINA"});
    out.add(kNotes).push_back(std::move(r));
  }
  if (gains_carried == 0) return;
  const bool several = gains_carried > 1;
  // The sentence is singular or plural according to the count of carried gains.
  std::string text = std::string("Existe") + (several ? "m" : "") + " ganho" + (several ? "s" : "") + " de capital a receber";
  // The remaining total is added, formatted by the picture and trimmed.
  if (still > Decimal(0)) text += " R$ " + core::trim(core::TRANSFORM(core::Value(still), "@E 999,999,999.99"));
  else text += " com data anterior ao ano base";
  Record r;
  r.set_text("OBSERV", text);
  out.add(kNotes).push_back(std::move(r));
}

Decimal upkeep(const ClientTables& origin, ClientTables& out) {
  Decimal monthly;
  for (const Record& o : origin.of(kUpkeep)) {
    Record r;
    copy(r, o, {"CODDESP", "DESCDESP", "VALODESP", "DESCRITEM"});
    monthly += o.number("VALODESP");
    out.add(kUpkeep).push_back(std::move(r));
  }
  // VALODESP is taken as monthly: rows of 200 and 50 give 3000 for the year.
  return monthly * Decimal(12);
}

// The question about a final-estate or departure declaration; false when declined.
bool kind_accepted(const Record& annual, ImportQuestions& questions) {
  // Declining the question makes CONV_ZORNIR return nullopt.
  if (annual.text("DECFINAL") == "S")
    return questions.yes_no({"Essa e uma declaracao final de espolio.", "Deseja converte-la para uma retificacao?"});
  if (annual.text("DECSAIDA") == "S")
    return questions.yes_no({"Essa foi uma declaracao saida definitiva.", "Deseja converte-la para uma retificacao?"});
  return true;
}

}  // namespace

std::optional<ClientTables> CONV_ZORNIR(const ClientTables& origin, const PreviousYearChoices& choices,
                                        ImportQuestions& questions, int mode) {
  // Without a register row there is nothing to convert.
  if (!origin.has(kRegister)) return std::nullopt;
  const Record& origin_register = origin.first(kRegister);
  if (!kind_accepted(origin.first(kAnnual), questions)) return std::nullopt;
  ClientTables out;
  Record reg = register_row(origin_register, mode);
  Record annual = mode == 1 ? annual_row(origin.first(kAnnual), origin_register, origin.has(kAnnual))
                            : cash_book_annual(origin);
  if (mode == 1) income_items(origin, out);
  else cash_book_income(origin, out);
  payments(origin, out, persons(origin, out, questions), mode, annual);
  assets(origin, out, choices);
  debts(origin, out);
  int carried = 0;
  Decimal still;
  if (mode == 1) {
    still = gains(origin, out, reg, carried);
    carried_losses(origin, out);
  } else {
    // The livro-caixa program's capital gains and their costs, as they are there.
    for (const Record& o : origin.of(kGains))
      if (o.integer("TIPO_BEM") >= 1 && o.integer("TIPO_BEM") <= 3) out.add(kGains).push_back(o);
    for (const Record& o : origin.of(8)) out.add(8).push_back(o);
  }
  notes(origin, out, carried, still);
  // The upkeep total replaces any DESPNAO taken from the annual record.
  if (origin.has(kUpkeep)) annual.set_number("DESPNAO", upkeep(origin, out));
  // The rural tables are converted in mode 1 only when TEMRURAL is "S", and in mode 2 always.
  if (mode == 1 && origin_register.text("TEMRURAL") == "S") CONV_ZORNAR(origin, out);
  if (mode == 2) CONV_IRM_AAR(origin, out);
  out.add(kAnnual).push_back(std::move(annual));
  out.add(kRegister).push_back(std::move(reg));
  return out;
}

void CONV_IRM_AAR(const ClientTables& origin, ClientTables& out) {
  // The livro-caixa program keeps one rural activity, in Brazil.
  for (int table = 15; table <= 19; ++table)
    for (const Record& o : origin.of(table)) {
      // Tables 15 to 19 are copied whole, with ATV_BRASIL set to "S".
      Record r = o;
      r.set_text("ATV_BRASIL", "S");
      out.add(table).push_back(std::move(r));
    }
}

void CONV_ZORNAR(const ClientTables& origin, ClientTables& out) {
  for (const Record& o : origin.of(kRuralProperties)) out.add(kRuralProperties).push_back(o);
  for (const Record& o : origin.of(kRuralResult)) {
    Record r;
    copy(r, o, {"ATV_BRASIL", "SO_TOTAL", "OPT_20", "OPT_20E", "I7_V1"});
    r.set_number("I4R_04", o.number("I5_08"));  // loss to carry
    r.set_number("I5_10", o.number("I5_09"));   // advance received
    // The herd: last year's closing stock opens this year.
    for (const char* kind : {"A", "B", "C", "S", "V1"}) {
      auto f = [&](int k) { return o.number("I7_" + std::to_string(k) + kind); };
      r.set_number(std::string("I7_1") + kind, f(1) + f(2) + f(3) - f(4) - f(5));
    }
    out.add(kRuralResult).push_back(std::move(r));
  }
  std::map<std::string, int> items;  // by location
  for (const Record& o : origin.of(kRuralAssets)) {
    // Rows with I8R_4 equal to 1 are not carried.
    if (o.integer("I8R_4") == 1) continue;
    Record r = o;
    // Items are renumbered separately for each ATV_BRASIL value, with order 10, 20 ….
    const int item = ++items[o.text("ATV_BRASIL")];
    r.set_number("ITEM", item);
    r.set_number("I8R_0", item * 10);
    r.set_number("I8R_2", 0);
    r.set_number("I8R_4", 0);
    out.add(kRuralAssets).push_back(std::move(r));
  }
  items.clear();
  for (const Record& o : origin.of(kRuralDebts)) {
    // A debt with zero I9R_3 is dropped. Otherwise I9R_3 becomes I9R_2, and I9R_3..I9R_5 start at
    // zero.
    if (o.number("I9R_3").is_zero()) continue;
    Record r = o;
    const int item = ++items[o.text("ATV_BRASIL")];
    r.set_number("ITEM", item);
    r.set_number("I9R_0", item * 10);
    r.set_number("I9R_2", o.number("I9R_3"));
    for (const char* f : {"I9R_3", "I9R_4", "I9R_5"}) r.set_number(f, 0);
    out.add(kRuralDebts).push_back(std::move(r));
  }
}

}  // namespace vormel::interchange
