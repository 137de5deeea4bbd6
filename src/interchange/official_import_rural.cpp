// The rural activity (records 50..56): properties (IMP16), the monthly receipts and
// expenses and the result (IMP15), the herd, the rural assets (IMP17) and debts (IMP18).
// A declaration holds one activity at a time in its working copies (Brazil or abroad):
// the file's rows of the activity the declaration works on are taken.
#include <map>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "interchange/official_record.h"
#include "storage/catalogue.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// "S" for a record of the activity in Brazil ("0" at its location), "N" abroad.
std::string activity_at(const OfficialRecord& r, size_t position) { return r.raw(position, position) == "0" ? "S" : "N"; }

// The summary row of the activity (IMP15), kept in memory until the end.
struct Summary {
  core::Record row;
  bool made = false;
};

}  // namespace

void write_rural(Conversion& c) {
  const auto records = records_of(c.file, {50, 51, 52, 53, 54, 55, 56});
  if (records.empty()) {
    if (c.mode == ImportMode::RuralOnly || !c.last_year()) {
      // This year's file without the annex: the declaration has none.
      for (int table = 15; table <= 19; ++table) c.target.remove_rows(table);
    }
    return;
  }
  // The activity of the declaration: Brazil unless the file has only the one abroad.
  std::string activity = "N";
  for (const CheckedRecord* r : records) {
    const OfficialRecord record(r->text, r->line);
    const int type = std::stoi(r->type);
    if ((type == 50 || type == 52 || type == 53 || type == 54 || type == 55) && activity_at(record, 14) == "S")
      activity = "S";
    if (type == 51) activity = "S";
  }
  // A declaration that has the activity of the other place keeps it: its rows are not
  // in hand to be replaced.
  const std::string held = core::trim(c.target.vars().text("ATV_BRASIL"));
  if (c.target.vars().text("TEMRURAL") == "S" && !held.empty() && held != activity) {
    c.questions.notice({std::string("A atividade rural da declaração é de outro local: o anexo do arquivo não foi importado."_cp)});
    return;
  }
  c.target.set_activity(activity);
  c.target.vars().set_text("TEMRURAL", "S");
  for (int table = 15; table <= 19; ++table) c.target.remove_rows(table);

  const bool last_year = c.last_year();
  // Every field of the summary, so none of the client's earlier figures stays behind.
  core::Record summary;
  for (const storage::FieldSpec& f : storage::layout_of(15)) {
    if (f.name == "CPF") continue;
    if (f.type == 'N') summary.set_number(f.name, core::Decimal(0));
    else if (f.type == 'L') summary.set(f.name, false);
    else summary.set_text(f.name, "");
  }
  summary.set_text("ATV_BRASIL", activity);
  bool monthly = false;
  int asset_line = 1, asset_item = 1, debt_line = 1, debt_item = 1;
  std::vector<core::Record> properties;
  for (const CheckedRecord* r : records) {
    const OfficialRecord rec(r->text, r->line);
    const int type = std::stoi(r->type);
    const std::string where = type == 51 ? "S" : type == 56 ? "N" : activity_at(rec, 14);
    if (where != activity) continue;
    switch (type) {
      case 50: {
        core::Record row;
        row.set_text("ATV_BRASIL", activity);
        row.set_text("I2R_03", rec.plain(15, 22));
        row.set_text("I2R_01", rec.name(23, 82, 60));
        row.set_text("I2R_06", rec.name(83, 137, 55));
        row.set_number("I2R_02", rec.amount(138, 147, 1));
        row.set_number("I2R_04", rec.amount(148, 152));
        row.set_number("I2R_05", rec.amount(153, 153, 0));
        row.set_number("I2R_07", rec.amount(154, 155, 0));
        properties.push_back(row);
        break;
      }
      case 51: {
        if (last_year) break;
        const int month = int(rec.amount(15, 16, 0).to_int());
        if (month < 1 || month > 12) throw RecordFault{rec.line(), std::string("mês inválido no registro 51"_cp)};
        summary.set_number("I3_" + two(month) + "OD", rec.amount(17, 29));
        summary.set_number("I3_" + two(month) + "OR", rec.amount(30, 42));
        monthly = true;
        break;
      }
      case 52: {
        if (last_year) {
          summary.set_number("I4R_04", rec.amount(106, 118));
          summary.set_number("I5_09", core::Decimal(0));
          summary.set_number("I5_10", rec.amount(119, 131));
        } else {
          summary.set_number("I4R_04", rec.amount(54, 66));
          summary.set_number("I5_09", rec.amount(119, 131));
          summary.set_number("I5_10", rec.amount(132, 144));
          summary.set_text(activity == "S" ? "OPT_20" : "OPT_20E", rec.raw(171, 171) == "1" ? "N" : "S");
        }
        break;
      }
      case 53: {
        static constexpr const char* kLetters[] = {"B", "S", "C", "A", "V1"};
        const int kind = int(rec.amount(15, 15, 0).to_int());
        if (kind < 1 || kind > 5) throw RecordFault{rec.line(), std::string("espécie inválida no registro 53"_cp)};
        const std::string letter = kLetters[kind - 1];
        core::Decimal q[5];
        for (int i = 0; i < 5; ++i) q[i] = rec.amount(size_t(16 + 10 * i), size_t(25 + 10 * i));
        if (last_year) {
          summary.set_number("I7_1" + letter, (q[0] + q[1] + q[2] - q[3] - q[4]).rescaled(0));
        } else {
          for (int i = 0; i < 5; ++i) summary.set_number("I7_" + std::to_string(i + 1) + letter, q[i].rescaled(0));
        }
        if (letter == "V1") summary.set_text("I7_V1", "OUTROS");
        break;
      }
      case 54: {
        core::Record row;
        row.set_text("ATV_BRASIL", activity);
        row.set_text("I8R_3", rec.plain(15, 17));
        row.set_number("CODIGO", rec.amount(18, 19, 0));
        row.set_text("I8R_1", rec.name(20, 531, 512));
        if (!last_year) row.set_number("I8R_2", rec.amount(532, 544));
        row.set_number("I8R_0", core::Decimal(asset_line));
        row.set_number("ITEM", core::Decimal(asset_item++));
        asset_line += 10;
        c.target.add_row(17, row);
        break;
      }
      case 55: {
        core::Record row;
        row.set_text("ATV_BRASIL", activity);
        row.set_text("I9R_1", rec.name(15, 526, 512));
        if (last_year) {
          if (rec.amount(540, 552).sign() <= 0) break;
          row.set_number("I9R_2", rec.amount(540, 552));
          row.set_number("I9R_3", core::Decimal(0));
        } else {
          row.set_number("I9R_2", rec.amount(527, 539));
          row.set_number("I9R_3", rec.amount(540, 552));
        }
        row.set_number("I9R_0", core::Decimal(debt_line));
        row.set_number("ITEM", core::Decimal(debt_item++));
        debt_line += 10;
        c.target.add_row(18, row);
        break;
      }
      case 56: {
        // The result abroad goes to the first property abroad without a country yet.
        for (core::Record& p : properties) {
          if (!core::trim(p.text("CODPAIS")).empty()) continue;
          const core::Decimal receipts = rec.amount(17, 29), result = rec.amount(43, 55), dollars = rec.amount(56, 68);
          p.set_text("CODPAIS", rec.plain(14, 16));
          p.set_number("RECEXT", receipts);
          p.set_number("DESEXT", rec.amount(30, 42));
          p.set_number("RESUS", dollars);
          p.set_number("OPC20US", (dollars * core::Decimal::from_units(2, 1)).rescaled(2));
          // The rate is the result in reais per dollar; without a dollar result there is
          // none, and nothing is divided by it.
          const auto rate = core::Decimal::divide(result, dollars, 2);
          p.set_number("VALUSE", rate ? *rate : core::Decimal(0));
          const auto in_dollars = rate && !rate->is_zero() ? core::Decimal::divide(receipts, *rate, 4) : std::nullopt;
          p.set_number("OPC20RS", in_dollars ? (*in_dollars * core::Decimal::from_units(2, 1) *
                                                *core::Decimal::parse("2.0429")).rescaled(2)
                                             : core::Decimal(0));
          break;
        }
        break;
      }
      default:
        break;
    }
  }
  for (const core::Record& p : properties) c.target.add_row(16, p);
  if (monthly) summary.set("SO_TOTAL", true);
  c.target.add_row(15, summary);
  // The rural summary is also among the declaration's variables.
  for (const auto& [name, value] : summary.values()) c.target.vars().set(name, value);
}

}  // namespace vormel::interchange::importing
