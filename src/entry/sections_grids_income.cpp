// Section 16: the income from individuals of one person month by month (REC_MENSAL, the
// grid of screen 2), with its filling modes (Alt+A) and the carnê-leão counted (Alt+N).
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_grids.h"
#include "screen/colour.h"
#include "tax/year_constants.h"

namespace vormel::entry {

using core::Decimal;
using namespace core::literals;

namespace {

constexpr int kAmounts = 7;  // I2_1 .. I2_7
constexpr int kTotals = 12;  // row 13
constexpr int kPaid = 5, kDue = 6;  // the cells of "Leão Pago" and "L. Devido"

std::string mm(int month) { return core::pad_left(std::to_string(month), 2, '0'); }
std::string cp(std::string_view v) { return std::string(v); }

// The notice that explains a filling mode.
std::vector<std::string> mode_notice(int mode) {
  const auto& k = tax::base_year_2015();
  switch (mode) {
    case 2:
      return {cp("Esse modo deve ser usado APENAS para um cálculo rápido do Carnê Leão. "_cp),
              cp("Na coluna Dep+Pre+Pen deverá ser informado a soma desses valores "_cp),
              "usando por dependente CR$" + k.NVALDEPEN[0].to_string() + " nos meses 1 a 3 e CR$" +
                  k.NVALDEPEN[1].to_string() + " nos demais meses",
              cp("mais o valor da pensão, se houver, e o INSS. Para que o valor da previdência"_cp),
              "seja transferido para o cálculo final na tela 7 deve ser digitado o ",
              cp("total no campo reservado Totais INSS. O valor da pensão tem que ser "_cp),
              cp("também informado mês a mês nos pagamentos efetuados."_cp)};
    case 3:
      return {cp("Essa é a opção ideal para o preenchimento de declarações de "_cp),
              "profisionais liberais. Deve ser usada principalmente quando ",
              cp("houver a necessidade de fazer um livro caixa completo.   "_cp)};
    case 4:
      return {cp("Essa opção faz a conta ao inverso. Informado o valor do imposto "_cp),
              cp("Dependentes/Previd/Pensão e/ou livro caixa é calculado o valor  "_cp),
              cp("do rendimento. Uma vêz calculado recomenda-se mudar a opção.    "_cp)};
    default:
      return {cp("Essa é a opção ideal para o preenchimento da    "_cp),
              cp("declaração. Deve ser usada principalmente quando "_cp),
              cp("houver mais de uma pessoa física como pagadora.  "_cp)};
  }
}

// Which carnê-leão the annual computation counts, said when it is switched.
std::vector<std::string> counted_notice(bool paid_only) {
  if (!paid_only)
    return {cp(" ATENÇÃO! O valor total do Carnê Leão a ser transportado   "_cp),
            cp("para a tela 7 será  a SOMA DOS MAIORES VALORES encontrados  "_cp),
            cp("entre o valor informado como pago e o valor devido.        "_cp),
            "Uma diferença para menor deve ser emitido DARF desse valor"_cp.data()};
  return {cp("  ATENÇÂO! O valor total do Carnê Leão a ser transportado "_cp),
          cp("para a tela 7 será  apenas o VALOR INFORMADO COMO PAGO.    "_cp),
          cp("Um valor para menor será detectado pela Receita que poderá "_cp),
          cp("emitir a cobrança posterior da diferença com juros e correções.  "_cp)};
}

int mode_of(const core::Record& vars) {
  const int mode = vars.integer("CAL_AUTO");
  return mode >= 1 && mode <= 4 ? mode : 1;
}

// The headings of the paid and due columns: the one counted is marked.
void counted_headings(MatrixSection& s, bool paid_only) {
  s.columns[kPaid].heading = paid_only ? "LEAO PAGO *" : "Leao pago  ";
  s.columns[kDue].heading = paid_only ? "L. devido  " : "L. DEVIDO *";
}

// The column totals of row 13 (what FX_RT does besides the currencies).
void column_totals(Matrix& grid) {
  for (int c = 1; c <= kAmounts; ++c) {
    Decimal sum(0);
    for (int r = 0; r < kTotals; ++r) sum += cell_amount(grid, r, c);
    put_amount(grid, kTotals, c, sum, kGridMoney);
  }
}

}  // namespace

Matrix REC_MENSAL(const core::Record& monthly) {
  Matrix grid = blank_matrix(13, 1 + kAmounts, 11);
  for (int m = 1; m <= 13; ++m) {
    grid[size_t(m - 1)][0] = m <= 12 ? month_label(m) : "Totais";
    for (int c = 1; c <= kAmounts; ++c)
      put_amount(grid, m - 1, c, monthly.number("I2_" + std::to_string(c) + mm(m)), kGridMoney);
  }
  return grid;
}

void put_REC_MENSAL(const Matrix& grid, core::Record& monthly) {
  for (int m = 1; m <= 13; ++m)
    for (int c = 1; c <= kAmounts; ++c) monthly.set_number("I2_" + std::to_string(c) + mm(m), cell_amount(grid, m - 1, c));
}

std::string filling_mode_title(int mode) {
  static constexpr std::string_view titles[] = {"1)INDIVIDUAL  ", "2)SO OS TOTAIS", "3)LIVRO CAIXA ", "4)CALC.INVERSO"};
  return std::string(titles[mode >= 1 && mode <= 4 ? mode - 1 : 0]);
}

std::string individual_grid_message(const core::Record& vars) {
  const std::string word = vars.logical("SO_REC") ? cp("LEÃO DEVIDO"_cp) : cp("LEÃO PAGO  "_cp);
  if (mode_of(vars) == 2) return "Alt U=valor mensal TAB=" + cp("Prox.página Alt N=Muda o pagamento para "_cp) + word;
  return "Alt A=Muda o modo de preenchimento  Enter=Preenche mensal Alt N=Muda o pagamento para " + word;
}

MatrixSection individual_income_section(core::Record& vars, bool dependant, const CarneLeaoCalls& calls,
                                        std::function<void(int grid_column)> entries) {
  MatrixSection s;
  s.number = 16;
  s.columns = {MatrixColumn::text(std::string("Mês "_cp), 0, "@s6"),
               MatrixColumn::amount(std::string("Pes.Física"_cp), 1, kGridMoney, "I2_1"),
               MatrixColumn::amount("Exterior", 2, kGridMoney, "I2_2"),
               MatrixColumn::amount("Livro Caixa", 3, kGridMoney, "I2_3"),
               MatrixColumn::amount(dependant ? std::string("Previdência"_cp) : "Dep+Pre+Pen", 4, kGridMoney, "I2_4"),
               MatrixColumn::amount("", kPaid, kGridMoney, "I2_5"),
               MatrixColumn::amount("", kDue, kGridMoney, "I2_6"),
               MatrixColumn::amount("Corrigido", 7, kGridMoney, "I2_7")};
  s.columns[kDue].editable = s.columns[7].editable = false;
  counted_headings(s, vars.logical("SO_REC"));
  // Inside the frame of screen 2: the headings on its row 5, the months from its row 7.
  s.window = {6, 1, 20, 78};
  s.head_line = false;
  s.wrap = 6;
  s.frozen = 1;
  s.first_column = 1;
  s.keys = keys_for(16);
  s.message = individual_grid_message(vars);

  // In the modes 1 and 3 the amounts come from the entry rows: Enter on a month opens
  // them, and nothing (a paste, the calculator, the converter) types over them.
  s.editable = [&vars](int, int) {
    const int mode = mode_of(vars);
    return mode == 2 || mode == 4;
  };
  s.on_enter = [&vars, entries](MatrixKey& e) {
    const int mode = mode_of(vars);
    if ((mode != 1 && mode != 3) || e.column < 1 || e.column > 5 || e.row >= kTotals) return false;
    if (e.key.is_char()) {
      e.ui.con.bell();  // a month of these modes is not typed
      return true;
    }
    if (entries) entries(e.column + 1);
    return true;
  };
  s.stored = [&vars, calls](MatrixEdit& e) {
    if (calls.VE_LEAO) calls.VE_LEAO(e.grid, e.month(), e.column, vars);
    if (calls.FX_RT) calls.FX_RT(e.grid, vars);
    else column_totals(e.grid);
  };
  s.owns_key = [](const core::Key& k) { return k == core::Key::alt('A') || k == core::Key::alt('N'); };
  s.on_key = [&vars](MatrixKey& e) {
    if (e.key == core::Key::alt('A')) {
      const int mode = mode_of(vars) % 4 + 1;
      vars.set_number("CAL_AUTO", mode);
      screen::AVISOSN(e.ui, mode_notice(mode), 0);
    } else {
      const bool paid_only = !vars.logical("SO_REC");
      vars.set("SO_REC", paid_only);
      screen::AVISOSN(e.ui, counted_notice(paid_only), 0);
      counted_headings(e.section, paid_only);
    }
    e.section.message = individual_grid_message(vars);
    return true;
  };
  // The mode in use beside "PREENCHIMENTO ATUAL:" (row 3 of the frame).
  s.decorate = [&vars](screen::Ui& ui, const Matrix&) {
    ui.con.grid().write(4, 65, filling_mode_title(mode_of(vars)), screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1)));
  };
  return s;
}

}  // namespace vormel::entry
