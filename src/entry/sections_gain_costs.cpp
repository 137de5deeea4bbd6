// Section 10: the cost parts of one capital-gain operation (the IMP08 copy, work area 28,
// rows of the operation M->BEM_NRO), laid out by the operation's kind M->TIPO_BEM. The
// operation is computed again after every accepted cell (FCALGAN) and the holdings list
// has its own checks (VER_GAN): both belong to the capital-gain computation.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_assets.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kCosts = 28;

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

void FCALGAN(storage::Database& db, EditContext& context, int mode) {
  // The operation's computation (gain, reductions, tax) is the capital gains'.
  (void)db;
  (void)context;
  (void)mode;
}

bool VER_GAN(CellEdit& cell) {
  // The holdings' type and movement checks are the capital gains'; until then every
  // value is taken.
  (void)cell;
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
