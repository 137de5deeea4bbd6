// Section 10: the cost parts of one capital-gain operation (the IMP08 copy, work area 28,
// rows of the operation M->BEM_NRO), laid out by the operation's kind M->TIPO_BEM. The
// operation is computed again after every accepted cell (FCALGAN) and the holdings list
// has its own checks (VER_GAN), both by the capital-gain computation.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_assets.h"
#include "entry/sections_income.h"
#include "tax/capital_gains.h"
#include "tax/computation.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kOperations = 27;  // the IMP07 copy
constexpr int kCosts = 28;

void read_rows(storage::WorkArea& a, std::vector<core::Record>& rows, std::vector<uint32_t>& recnos) {
  const uint32_t back = a.eof() ? 0 : a.recno();
  for (a.go_top(); !a.eof(); a.skip()) {
    rows.push_back(record_of(a));
    recnos.push_back(a.recno());
  }
  if (back) a.go_to(back);
}

// The fields the computation changed, into the rows they were read from.
void write_rows(storage::WorkArea& a, const std::vector<core::Record>& rows, const std::vector<uint32_t>& recnos) {
  const uint32_t back = a.eof() ? 0 : a.recno();
  for (size_t i = 0; i < rows.size() && i < recnos.size(); ++i) {
    a.go_to(recnos[i]);
    for (const auto& f : a.table().fields())
      if (const Value* v = rows[i].find(f.name); v && a.get(f) != *v) a.set(f.name, *v);
  }
  if (back) a.go_to(back);
}

// A percentage kept as a fraction, shown as a percentage.
Column hundredths(std::string heading, std::string field) {
  Column c = Column::of(std::move(heading), field, "@Z 99.99");
  c.display = [field](storage::WorkArea& a, storage::Database&) {
    return core::TRANSFORM(Value(a.number(field) * Decimal(100)), "@Z 99.99");
  };
  return c;
}

std::string centred(const std::string& text) {
  return text.size() >= 80 ? text : std::string((80 - text.size()) / 2, ' ') + text;
}

}  // namespace

void recompute_gains(storage::Database& db, core::Record& vars) {
  storage::WorkArea& operations = db.area(kOperations);
  storage::WorkArea& parts = db.area(kCosts);
  if (!operations.used()) return;
  std::vector<uint32_t> operation_rows, part_rows;
  tax::DeclarationData d;
  d.vars = vars;
  read_rows(operations, d.gains, operation_rows);
  if (parts.used()) read_rows(parts, d.gain_parts, part_rows);
  // The declaration's own computation of the year's gains.
  tax::Computation(d).SOMA_NTRIB();
  write_rows(operations, d.gains, operation_rows);
  if (parts.used()) write_rows(parts, d.gain_parts, part_rows);
  vars = d.vars;
}

void FCALGAN(storage::Database& db, EditContext& context, int mode) {
  (void)mode;
  if (context.vars) recompute_gains(db, *context.vars);
}

bool VER_GAN(CellEdit& cell) {
  const std::string& field = cell.section.columns[size_t(cell.column)].field;
  const std::string column = field == "TIPO_ACAO" ? "Tipo" : field == "TIPO_OPER" ? "Mov." : "";
  if (column.empty()) return true;
  const int value = int(std::get<Decimal>(cell.value).to_int());
  const int kind = cell.context.vars ? cell.context.vars->integer("TIPOPART") : 1;
  const tax::CellCheck check = tax::VER_GAN(value, column, kind);
  if (!check.accepted) {
    screen::AVISOSN(cell.ui, check.message, 0);
    return false;
  }
  if (!check.LOTE.empty()) cell.also.emplace_back("LOTE", Value(check.LOTE));
  return true;
}

Section gain_costs_section(const EditContext& context) {
  Section s;
  s.number = 10;
  s.area = kCosts;
  s.declaration_rows = true;
  const Decimal operation = context.vars ? context.vars->number("BEM_NRO") : Decimal(0);
  s.filter = [operation](storage::WorkArea& a) { return a.number("BEM_NRO") == operation; };
  s.defaults = [operation](storage::WorkArea& a, EditContext&) { a.set("BEM_NRO", Value(operation)); };
  s.keys = keys_for(10);
  s.totals = [](screen::Ui&, storage::Database& db, EditContext& ctx) { FCALGAN(db, ctx, 10); };
  const int kind = context.vars ? context.vars->integer("TIPO_BEM") : 1;
  if (kind == 3) {
    // Holdings: the movements of the shares or quotas.
    Column cost = Column::of("Custo Total", "VALOR_CUST", "@Ez 99,999,999.99");
    s.columns = {Column::of("C.M.Pond.", "CM_PONDER", "@ez 9999.999999"),
                 Column::of(std::string("Espécie"_cp), "LOTE", "@s17"),
                 Column::of("Tipo", "TIPO_ACAO", "@Z9"),
                 Column::of("Mov.", "TIPO_OPER", "@Z9"),
                 Column::of("Data", "DATA_CUST", "@d"),
                 Column::of(std::string("Qtd.Ação"_cp), "MOV_ACAO", "@Ez 99,999,999"),
                 cost};
    for (size_t i = 2; i < s.columns.size(); ++i) s.columns[i].check = VER_GAN;
    s.columns.back().check = [](CellEdit& e) {
      // A sale has no cost of its own.
      if (e.new_row ? false : e.area.number("TIPO_OPER") == Decimal(3))
        screen::AVISOSN(e.ui, std::string("No movimento 3 = venda NÃO coloque valor no Custo"_cp), 0);
      return VER_GAN(e);
    };
    s.window = {18, 2, 24, 79};
    s.frozen = 2;
    return s;
  }
  if (kind == 2) {
    s.columns = {Column::of("Valor da Parcela", "VALOR_CUST", "@Ez 999,999,999.99")};
    s.window = {2, 25, 11, 44};
    return s;
  }
  // Real estate: the cost parts with their reductions; only the date and the cost are
  // typed, the rest comes from the computation.
  Column percent = Column::of("%Custo", "PER_CUST", "", 6);
  percent.display = [](storage::WorkArea& a, storage::Database&) {
    return core::STR(a.number("PER_CUST"), 8, 4).substr(0, 6);
  };
  s.columns = {percent,
               Column::of("%Red", "PER_RED", "@z 999"),
               hundredths("FR 1", "PER_RED1"),
               hundredths("FR 2", "PER_RED2"),
               Column::of(std::string("Passível red"_cp), "CUST_UNI", "@Ez 99,999,999.99"),
               Column::of(std::string("Valor Redução"_cp), "VALOR_REDU", "@Ez 99,999,999.99"),
               Column::of("Data ", "DATA_CUST", "@D"),
               Column::of("Custo ", "VALOR_CUST", "@Ez 99,999,999.99")};
  s.window = {2, 1, 9, 78};  // in a box on rows 1-10
  s.frame = 1;
  s.frozen = 6;
  s.message = centred(std::string("Após qualquer mudança - volte e recalcule todas linhas"_cp));
  return s;
}

}  // namespace vormel::entry
