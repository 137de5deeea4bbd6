// Capital gains (records 60..69): the operations (IMP07, TIPO_BEM 1 real estate, 2
// movable goods, 3 shares) and their cost parts (IMP08). Each operation keeps REFIRPF,
// the asset kind and the official item number, through which the later records find it.
#include <array>
#include <map>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "interchange/official_record.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

// Gives the two-digit month suffix of the monthly field names: 3 gives "03", so "IMP_PAG" + two(3)
// is "IMP_PAG03".
std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// One capital-gains operation as it is being built: its IMP07 row and its IMP08 cost rows, which
// write() gives the same BEM_NRO. The first cost row is created empty with the operation; the
// first parcel later replaces it (real estate) or the lots add up in it (shares).
struct Operation {
  core::Record row;
  std::vector<core::Record> costs;
  // Set for a last-year sale that carries nothing into this year; write() skips the operation and
  // its costs without using up a number.
  bool dropped = false;
  // Whether a parcel has already replaced the empty first cost row; any later parcel is appended
  // instead.
  bool first_parcel_taken = false;
};

// Operations are collected in the order their records are read and written only at the end.
// Records 60, 61 and 62 open an operation; the other records find it by REFIRPF, so each must come
// after its opening record or a RecordFault is thrown.
class Gains {
 public:
  explicit Gains(Conversion& c) : c_(c), last_year_(c.last_year()) {}

  // The record type chooses the handler; any other type is ignored.
  void read(const CheckedRecord& r) {
    const OfficialRecord rec(r.text, r.line);
    switch (std::stoi(r.type)) {
      case 60: real_estate(rec); break;
      case 61: movable(rec); break;
      case 62: shares(rec); break;
      case 63: sale(rec); break;
      // Record 64 finds its operation through the item at 341 and holds its month at 17; the six
      // positions are those of the received, taxable share, taxable, due, tax-under-law and paid
      // values.
      case 64: month_values(rec, 341, 17, {19, 32, 37, 50, 63, 89}); break;
      case 65: lot(rec); break;
      case 66: monthly_gain(rec); break;
      case 68: parcel(rec); break;
      case 69: buyer(rec); break;
      default: break;
    }
  }

  // The kept operations are numbered 1, 2, 3… in reading order, so a dropped one leaves no gap:
  // with the second of three dropped, the third gets BEM_NRO 2.
  void write() {
    int number = 0;
    for (Operation& op : operations_) {
      if (op.dropped) continue;
      ++number;
      op.row.set_number("BEM_NRO", core::Decimal(number));
      // A sale received at once keeps its tax paid in IMPPAGO, which the computation
      // puts in the month of the sale; the file may give it month by month only.
      if (op.row.text("VEN_PRAZO") != "S" && op.row.text("VENDAANT") != "S" && op.row.money("IMPPAGO").is_zero()) {
        // Example: IMP_PAG03 = 100 and IMP_PAG07 = 50, with IMPPAGO zero, give IMPPAGO 150. An
        // instalment sale, or one with VENDAANT "S", keeps only its monthly values.
        core::Money paid;
        for (int m = 1; m <= 12; ++m) paid += op.row.money("IMP_PAG" + two(m));
        op.row.set_money("IMPPAGO", paid);
      }
      c_.target.add_row(7, op.row);
      for (core::Record& cost : op.costs) {
        cost.set_number("BEM_NRO", core::Decimal(number));
        // RVAR_NRO 0 marks the cost rows this import writes; write_capital_gains removes exactly
        // those before it writes again.
        cost.set_number("RVAR_NRO", core::Decimal(0));
        c_.target.add_row(8, cost);
      }
    }
  }

 private:
  // REFIRPF is the kind digit followed by the two characters at item_at: kind 1 with "07" gives
  // "107". The returned reference points into operations_ and stays valid only until the next
  // operation is pushed.
  Operation& start(int kind, const OfficialRecord& rec, size_t item_at) {
    Operation op;
    op.row.set_number("TIPO_BEM", core::Decimal(kind));
    op.row.set_text("REFIRPF", std::to_string(kind) + rec.plain(item_at, item_at + 1));
    op.row.set_text("CPFALIEN", rec.plain(3, 13));
    op.row.set_text("ESPC_BEM", rec.name(16, 167, 152));
    operations_.push_back(std::move(op));
    return operations_.back();
  }
  // The operation of that kind and official item; a record of another one is a fault.
  Operation& find(const OfficialRecord& rec, size_t kind_at, size_t item_at) {
    return find(rec, rec.plain(kind_at, kind_at), item_at);
  }
  // The first operation with a matching REFIRPF wins; the fault carries the record's line and the
  // reference that was sought.
  Operation& find(const OfficialRecord& rec, const std::string& kind, size_t item_at) {
    const std::string ref = kind + rec.plain(item_at, item_at + 1);
    for (Operation& op : operations_)
      if (op.row.text("REFIRPF") == ref) return op;
    throw RecordFault{rec.line(), "registro de ganho de capital sem o bem " + ref};
  }
  // Turns the file's "N" into "S", and anything else, blank included, into "N".
  static std::string yes_when_n(std::string_view flag) { return flag == "N" ? "S" : "N"; }

  void real_estate(const OfficialRecord& rec) {
    static constexpr const char* kOperations[] = {"Venda", "Desapropriacao", "Dacao em pagamento", "Doacao",
                                                  "Proc. Causa Propria", "Prom. Compra e Venda",
                                                  "Cessao de direitos/Creditos", "Outros",
                                                  "Permuta com recebimento torna", "",
                                                  "Dissolucao da sociedade conjugal"};
    Operation& op = start(1, rec, 578);
    core::Record& r = op.row;
    r.set("DATA_ADQ", file_date(rec.plain(168, 175)));
    const int operation = int(rec.amount(176, 177, 0).to_int());
    // The operation number picks its name: 3 gives "Dacao em pagamento", while 10 and any number
    // outside 1..11 give "".
    r.set_text("NATUOPER", operation >= 1 && operation <= 11 ? kOperations[operation - 1] : "");
    r.set_text("RUAIMO", rec.name(221, 231, 11));
    r.set_text("ENDEIMO", rec.name(236, 265, 30));
    r.set_text("NUMIMO", rec.plain(276, 281));
    r.set_text("COMPIMO", rec.name(282, 296, 21));
    r.set_text("BAIRIMO", rec.name(303, 317, 20));
    r.set_text("CEPIMO", rec.plain(323, 330));
    r.set_text("MUNICIMO", rec.name(335, 351, 30));
    r.set_text("UFIMO", rec.plain(375, 376));
    r.set_number("REDUCAO", rec.amount(416, 428));
    r.set_text("PARCOMPRA", yes_when_n(rec.raw(438, 438)));
    r.set_text("PEQ_VALOR", yes_when_n(rec.raw(440, 440)));
    r.set_number("FR1", rec.amount(445, 453, 6));
    r.set_number("FR2", rec.amount(480, 488, 6));
    r.set_number("FATOR1", rec.amount(454, 466));
    r.set_number("FATOR2", rec.amount(489, 501));
    r.set_number("VAL_PARTE", rec.amount(515, 527));
    const core::Decimal art31 = rec.amount(528, 536, 6);
    r.set_number("PERART31", art31);
    r.set_text("USA_ART31", art31.sign() > 0 ? "S" : "N");
    r.set_number("GAN_TRIV", rec.amount(550, 562));
    r.set_number("VAL_IMPOSV", rec.amount(563, 575));
    // Starts as a cash sale; a later record 63 sets the real instalment flag.
    r.set_text("VEN_PRAZO", "N");
    r.set_number("NRO_ITEM", core::Decimal(0));
    op.costs.emplace_back();
  }
  void movable(const OfficialRecord& rec) {
    Operation& op = start(2, rec, 224);
    op.row.set("DATA_ADQ", file_date(rec.plain(168, 175)));
    op.row.set_text("NATUOPER", rec.name(178, 197, 30));
    op.row.set_text("SUJREG", rec.plain(221, 221));
    op.row.set_text("VEN_PRAZO", rec.plain(288, 288));
    op.costs.emplace_back();
  }
  void shares(const OfficialRecord& rec) {
    Operation& op = start(3, rec, 120);
    // Shares keep a shorter description than the one start() set, ending at 88.
    op.row.set_text("ESPC_BEM", rec.name(16, 88, 152));
    op.row.set_text("CGC_SOCIE", rec.plain(76, 89));
    op.row.set_text("CID_SOCIE", rec.name(94, 113, 30));
    op.row.set_text("EST_SOCIE", rec.plain(114, 115));
    const auto kind = rec.raw(117, 117);
    // A, Q and F become 1, 2 and 3; any other letter becomes 0.
    op.row.set_number("TIPOPART", core::Decimal(kind == "A" ? 1 : kind == "Q" ? 2 : kind == "F" ? 3 : 0));
    op.costs.emplace_back();
  }
  void sale(const OfficialRecord& rec) {
    Operation& op = find(rec, 14, 341);
    core::Record& r = op.row;
    const core::Date sold = file_date(rec.plain(76, 83));
    const core::Decimal value = rec.amount(85, 97), cost = rec.amount(98, 110);
    const bool instalments = rec.raw(84, 84) == "S";
    const bool last_instalment = rec.raw(247, 247) == "S";
    // A last-year file keeps only a sale with instalments still to come. A cash sale, or one whose
    // last-instalment flag is "S", is dropped.
    if (last_year_) {
      // Last year's sale carries into this year only while instalments remain.
      if (!instalments || last_instalment) {
        op.dropped = true;
        return;
      }
    }
    r.set("DATA_ALI", sold);
    // A sale dated before 2015 goes to the earlier-sale fields, with VAL_DIFE being the value less
    // the amount at 215. A sale dated 2015 or later, or with no date, goes to VAL_ALI.
    if (!sold.is_empty() && sold.year() < 2015) {
      r.set_number("VAL_ANTE", value);
      r.set_number("VAL_DIFE", value - rec.amount(215, 227));
      r.set_number("IMP_DIFE", rec.amount(256, 268));
    } else {
      r.set_number("VAL_ALI", value);
    }
    r.set_number("CUS_ATUAL", cost);
    if (r.integer("TIPO_BEM") == 3) r.set_number("VAL_PARTE", rec.amount(150, 162));
    r.set_number("IMPPAGO", rec.amount(176, 188));
    r.set_text("VEN_PRAZO", instalments ? "S" : "N");
    r.set_text("PEQ_VALOR", rec.plain(233, 233));
    r.set_number("VAL_CORR", rec.amount(313, 325));
    // The last instalment's day goes to the field of its month: day 15 of month 6 sets DIA_REC06.
    // A month outside 1..12 sets nothing.
    if (last_instalment) {
      const int month = int(rec.amount(250, 251, 0).to_int());
      if (month >= 1 && month <= 12) r.set_number("DIA_REC" + two(month), rec.amount(248, 249, 0));
    }
    if (!last_year_) {
      // This year's sale adds a cost row with its cost and date, after the operation's first cost
      // row.
      core::Record part;
      part.set_number("VALOR_CUST", cost);
      part.set("DATA_CUST", sold);
      op.costs.push_back(part);
    }
  }
  // Records 64 and 66: one month's received, taxable share, taxable, due, tax under
  // law and paid.
  void month_values(const OfficialRecord& rec, size_t item_at, size_t month_at, std::array<size_t, 6> at) {
    if (last_year_) return;
    Operation& op = find(rec, 14, item_at);
    const int month = int(rec.amount(month_at, month_at + 1, 0).to_int());
    if (month < 1 || month > 12) throw RecordFault{rec.line(), std::string("mês inválido no registro"_cp)};
    // The item position tells the two records apart. At 341 it is record 64, whose taxable share
    // has 5 characters; record 66's has 9 with 6 decimals. PER_TRI has no month, so the last
    // record read for the operation sets it.
    const bool record_64 = item_at == 341;
    op.row.set_number("REC_MES" + two(month), rec.amount(at[0], at[0] + 12));
    op.row.set_number("PER_TRI", record_64 ? rec.amount(at[1], at[1] + 4) : rec.amount(at[1], at[1] + 8, 6));
    op.row.set_number("VAL_TRI" + two(month), rec.amount(at[2], at[2] + 12));
    op.row.set_number("IMP_DEV" + two(month), rec.amount(at[3], at[3] + 12));
    op.row.set_number("IMP_LEI" + two(month), rec.amount(at[4], at[4] + 12));
    op.row.set_number("IMP_PAG" + two(month), rec.amount(at[5], at[5] + 12));
  }
  void monthly_gain(const OfficialRecord& rec) {
    if (last_year_) {
      // Last year's record 66 gives only the taxable share.
      find(rec, 14, 108).row.set_number("PER_TRI", rec.amount(32, 40, 6));
      return;
    }
    month_values(rec, 108, 17, {19, 32, 41, 54, 67, 93});
  }
  void lot(const OfficialRecord& rec) {
    static constexpr const char* kKinds[] = {"Ação P.Nominativa", "Ação O.Nominativa", "Quotas", "Outras"};
    // Each lot adds to the operation's first cost row. Two lots of 100 and 50 shares costing 1000
    // and 600 raise MOV_ACAO and SALDO_ACAO by 150 and VALOR_CUST by 1600; the row is dated
    // 31/12/2014.
    Operation& op = find(rec, "3", 120);  // lots are of shares
    const int kind = int(rec.amount(16, 16, 0).to_int());
    const core::Decimal quantity = rec.amount(77, 87, 0), cost = rec.amount(105, 117);
    core::Record& first = op.costs.front();
    first.set_number("TIPO_ACAO", core::Decimal(kind));
    // The kind names hold accented letters, so they are converted from UTF-8 to CP850; a kind
    // outside 1..4 leaves LOTE empty.
    first.set_text("LOTE", kind >= 1 && kind <= 4 ? std::string(core::cp850::from_utf8(kKinds[kind - 1])) : "");
    first.set_number("CM_PONDER", rec.amount(88, 104, 6));
    first.set_number("MOV_ACAO", first.number("MOV_ACAO") + quantity);
    first.set_number("SALDO_ACAO", first.number("SALDO_ACAO") + quantity);
    first.set_number("VALOR_CUST", first.number("VALOR_CUST") + cost);
    first.set_number("TIPO_OPER", core::Decimal(1));
    first.set("DATA_CUST", *core::Date::from_ymd(2014, 12, 31));
    // Each lot also adds a TIPO_OPER 3 row of its quantity. It is dated with the DATA_ALI the
    // operation holds when the lot is read, so a sale record read after the lot does not change
    // that date.
    core::Record moved;
    moved.set_number("MOV_ACAO", quantity);
    moved.set_number("VALOR_CUST", core::Decimal(0));
    moved.set_number("TIPO_OPER", core::Decimal(3));
    moved.set("DATA_CUST", op.row.date("DATA_ALI"));
    op.costs.push_back(moved);
  }
  void parcel(const OfficialRecord& rec) {
    if (last_year_) return;
    Operation& op = find(rec, "1", 125);  // parcels are of real estate
    core::Record part;
    const core::Date acquired = op.row.date("DATA_ADQ");
    const int year = int(rec.amount(16, 19, 0).to_int()), month = int(rec.amount(20, 21, 0).to_int());
    // The parcel takes the acquisition day, or 1 when there is none. A date that does not exist,
    // such as day 31 in a February parcel, is stored empty.
    const auto date = core::Date::from_ymd(year, month, acquired.is_empty() ? 1 : acquired.day());
    part.set("DATA_CUST", date ? *date : core::Date());
    part.set_number("VALOR_CUST", rec.amount(22, 34));
    part.set_number("PER_CUST", rec.amount(35, 43, 6));
    part.set_number("CUST_UNI", rec.amount(44, 56));
    part.set_number("PER_RED1", rec.amount(57, 65, 8));
    part.set_number("PER_RED2", rec.amount(66, 74, 8));
    part.set_number("RESUL_2", rec.amount(75, 87));
    // PER_RED is kept with no decimal places.
    part.set_number("PER_RED", rec.amount(88, 96, 6).rescaled(0));
    part.set_number("RESUL_3", rec.amount(97, 109));
    part.set_number("VALOR_REDU", rec.amount(110, 122));
    // The first parcel fills the operation's first cost row.
    if (!op.first_parcel_taken) {
      op.costs.front() = part;
      op.first_parcel_taken = true;
    } else {
      op.costs.push_back(part);
    }
  }
  void buyer(const OfficialRecord& rec) {
    Operation& op = find(rec, 16, 93);
    // Each buyer appends "cpf,name," to CPFNOME, so two buyers give "cpf1,name1,cpf2,name2,".
    // MAISDE1 becomes "S" from the first buyer on.
    op.row.set_text("CPFNOME", op.row.text("CPFNOME") + rec.plain(17, 30) + "," + rec.name(31, 90, 60) + ",");
    op.row.set_text("MAISDE1", "S");
  }

  Conversion& c_;
  bool last_year_;
  std::vector<Operation> operations_;
};

}  // namespace

void write_capital_gains(Conversion& c) {
  // Removes the rows an earlier import wrote: IMP07 operations of kinds 1 to 3 and IMP08 cost rows
  // with RVAR_NRO 0. Importing the same file twice therefore does not double them, and other rows
  // stay.
  c.target.remove_rows(7, [](const core::Record& row) {
    const int kind = row.integer("TIPO_BEM");
    return kind >= 1 && kind <= 3;
  });
  c.target.remove_rows(8, [](const core::Record& row) { return row.integer("RVAR_NRO") == 0; });
  Gains gains(c);
  // Only these record types are read. Rows are written only after every record is read, because
  // later records keep changing the operations.
  for (const CheckedRecord* r : records_of(c.file, {60, 61, 62, 63, 64, 65, 66, 68, 69})) gains.read(*r);
  gains.write();
}

}  // namespace vormel::interchange::importing
