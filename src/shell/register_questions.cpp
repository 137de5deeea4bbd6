/*
 * Asks the operator for the choices of a client printout before anything is printed. A one-number
 * dialog and a four-field label dialog serve the register questions, the media labels and the
 * responsible name. ask_register asks its questions in a fixed order, and earlier answers open
 * later ones: order 4 brings the month range, a single range of status brings the range dialog,
 * and orders 1 to 3 with QUEMOD 2 bring the summary-or-complete question. The label dialog starts
 * from CONFIG and writes the adjusted settings back into it. Esc in any dialog except the kind of
 * tax ends the run with nothing.
 */
#include "shell/register_questions.h"

#include <vector>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "print/media_labels.h"
#include "screen/colour.h"
#include "screen/ui.h"

namespace vormel::shell {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }
// Expects the value to hold a Decimal; std::get throws std::bad_variant_access otherwise.
int as_int(const Value& v) { return static_cast<int>(std::get<Decimal>(v).to_int()); }
bool esc(Key k) { return k == Key(Key::Esc); }

// A dialog of fixed lines (rows 1.. at column 1) with one number typed after the last
// line. Nothing when left with Esc.
std::optional<int> ask_number(screen::Ui& ui, const std::string& title, const std::vector<std::string>& lines,
                              int width, int start, const std::function<bool(int)>& valid) {
  screen::Console& con = ui.con;
  const int rows = static_cast<int>(lines.size());
  con.show_dialog(screen::Rect{0, 0, rows, width}, title);
  const screen::Attr text = screen::attr_of(screen::colour_part(ui.colours.CORNORM, 0));
  for (int n = 0; n < rows; ++n) con.grid().write(n + 1, 1, lines[size_t(n)], text);
  Value number = Decimal(start);
  // The single-digit field ("9", width 1) sits on the last row just after that line's text, so a
  // last line of 18 characters puts it at column 19.
  auto field = screen::FieldSpec::at(rows, 1 + static_cast<int>(lines.back().size()), &number, "9", 1);
  field.valid = [&](const Value& v) { return valid(as_int(v)); };
  const bool typed = !esc(screen::edit_field(ui, field));
  con.close_dialog();
  if (!typed) return std::nullopt;
  return as_int(number);
}

// "Configura a etiqueta": four numbers of two digits, Up going back to the one before.
std::optional<print::LabelSettings> label_dialog(screen::Ui& ui, core::Record& CONFIG) {
  // Same order as kQuestions and values; label_settings reads values back in this order.
  static const char* const kFields[4] = {"MARESQ", "INIFOL", "LINETI", "NRO_LIN"};
  const std::string kQuestions[4] = {s("Informe a distância da margem esquerda "_cp),
                                     s("Informe a distância do inicio da folha "_cp),
                                     s("Informe o número de linhas da etiqueta "_cp),
                                     s("Informe o número de linhas da página   "_cp)};
  screen::Console& con = ui.con;
  con.show_dialog(screen::Rect{0, 0, 4, 45}, "Configura a etiqueta");
  const screen::Attr text = screen::attr_of(screen::colour_part(ui.colours.CORNORM, 0));
  std::vector<Value> values;
  for (int n = 0; n < 4; ++n) {
    con.grid().write(n + 1, 1, kQuestions[n], text);
    values.push_back(Decimal(CONFIG.integer(kFields[n])));
  }
  // The spec is rebuilt each time and points into values, which is not resized after the loop
  // above, so the pointers stay valid.
  auto spec_of = [&](size_t n) { return screen::FieldSpec::at(int(n) + 1, 41, &values[n], "99", 2); };
  for (size_t n = 0; n < 4; ++n) screen::show_field(ui, spec_of(n));
  bool left = false;
  // Esc leaves, Up or Shift+Tab goes back one field (staying on the first), and any other key
  // moves on; the loop ends once the fourth field is passed.
  for (size_t n = 0; n < 4 && !left;) {
    const Key k = screen::edit_field(ui, spec_of(n));
    if (esc(k)) left = true;
    else if (k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift)) n = n ? n - 1 : 0;
    else ++n;
  }
  con.close_dialog();
  if (left) return std::nullopt;
  const print::LabelSettings settings =
      print::label_settings(as_int(values[0]), as_int(values[1]), as_int(values[2]), as_int(values[3]));
  // The values stored are the ones label_settings returned, which may differ from what was typed.
  CONFIG.set_number("MARESQ", Decimal(settings.NESQ));
  CONFIG.set_number("INIFOL", Decimal(settings.NINIF));
  CONFIG.set_number("LINETI", Decimal(settings.NLINE));
  CONFIG.set_number("NRO_LIN", Decimal(settings.NNROL));
  return settings;
}

// "Faixa de Estatus": from (at least 1) to (not below the first).
bool ask_status_range(screen::Ui& ui, print::RegisterChoice& choice) {
  screen::Console& con = ui.con;
  con.show_dialog(screen::Rect{0, 0, 3, 30}, "Faixa de Estatus");
  const screen::Attr text = screen::attr_of(screen::colour_part(ui.colours.CORNORM, 0));
  con.grid().write(2, 1, "Do estatus ", text);
  con.grid().write(2, 17, "ao ", text);
  Value first = Decimal(choice.STAT_INIC), last = Decimal(choice.STAT_FINAL);
  auto from = screen::FieldSpec::at(2, 12, &first, "99", 2);
  from.valid = [](const Value& v) { return as_int(v) >= 1; };
  auto to = screen::FieldSpec::at(2, 20, &last, "99", 2);
  // first is captured by reference, so the check compares with the first number as typed.
  to.valid = [&](const Value& v) { return as_int(v) >= as_int(first); };
  screen::show_field(ui, from);
  screen::show_field(ui, to);
  bool typed = !esc(screen::edit_field(ui, from));
  if (typed) {
    // Raises last to first before it is edited, so the range starts valid: first 5 and last 3 make
    // last 5.
    if (as_int(last) < as_int(first)) last = first;
    typed = !esc(screen::edit_field(ui, to));
  }
  con.close_dialog();
  if (!typed) return false;
  choice.STAT_INIC = as_int(first);
  choice.STAT_FINAL = as_int(last);
  return true;
}

}  // namespace

std::optional<print::LabelSettings> ask_label_settings(screen::Ui& ui, core::Record& CONFIG) {
  return label_dialog(ui, CONFIG);
}

std::optional<RegisterRun> ask_register(screen::Ui& ui, int QUECON, int QUEMOD, bool nao_dos, core::Record& CONFIG,
                                        MonthChoice& months) {
  RegisterRun run;
  print::RegisterChoice& c = run.choice;
  c.QUECON = QUECON;
  // Any mode other than 1 is taken as 2.
  c.QUEMOD = QUEMOD == 1 ? 1 : 2;
  // The compressed print question and the label dialog come only on the virtual printer with mode
  // 1.
  if (nao_dos && c.QUEMOD == 1) {
    c.reduced = screen::AVISOSN(ui, "Reduz os caracteres para imprimir etiquetas?", 1).yes;
    auto labels = label_dialog(ui, CONFIG);
    if (!labels) return std::nullopt;
    run.labels = *labels;
  }
  if (QUECON != 1) {
    const auto order = ask_number(ui, s("Ordem de impressão"_cp),
                                  {s("Informe a ordem de impressão"_cp), "escolhendo um dos nros abaixo",
                                   "(1) por CPF                  ", "(2) pelo nome                ",
                                   "(3) pelo Status              ", s("(4) pelo Mês do Nascimento   "_cp),
                                   "(5) pelo valor do imposto    ", "(6) pelo valor cobrado       ",
                                   " Digite o numero: "},
                                  31, 1, [](int n) { return n < 7; });
    // The check lets 0 through, and 0 then ends the run like Esc.
    if (!order || *order == 0) return std::nullopt;
    c.OPC_IND = *order;
  }
  // With QUECON 1 the order question is skipped, so OPC_IND keeps the value RegisterChoice starts
  // with.
  if (c.OPC_IND == 4) {
    if (!ESCOLHE_MES(ui, months)) return std::nullopt;
    c.QUEMES = months.QUEMES;
    c.MES_INIC = months.MES_INIC;
    c.MES_FINAL = months.MES_FINAL;
  }
  const bool every_status =
      screen::AVISOSN(ui, std::vector<std::string>{"Sim - Todos os Estatus", s("Não - Uma faixa de Estatus"_cp)}, 1)
          .yes;
  c.QUESTAT = every_status ? 'S' : 'N';
  if (!every_status && !ask_status_range(ui, c)) return std::nullopt;
  // The kind of tax has no way out: Esc takes any tax.
  c.SEPIMP = ask_number(ui, "Impostos",
                        {"Informe com quais impostos ", "escolhendo um dos nros abaixo", "1) Independe o imposto ",
                         "2) Apenas os isentos   ", s("3) Somente c/devolução "_cp), "4) Somente c/Imposto   ",
                         " Digite o numero: "},
                        32, 1, [](int n) { return n >= 1 && n <= 4; })
                 .value_or(1);
  c.OPC_CAD = 'N';
  // Outside mode 2 with orders 1 to 3, OPC_CAD stays 'N' (complete).
  if (c.QUEMOD == 2 && c.OPC_IND <= 3)
    c.OPC_CAD = screen::AVISOSN(ui,
                                std::vector<std::string>{"Selecione escolhendo: ", "Sim para o Cadastro resumido   ",
                                                         s("Não para o Cadastro completo  "_cp)},
                                1)
                        .yes
                    ? 'S'
                    : 'N';
  return run;
}

std::optional<print::LabelSettings> ask_media_labels(screen::Ui& ui, int QUEMOD, bool nao_dos, core::Record& CONFIG) {
  // Only these two layouts open the dialog, and only with nao_dos; every other case takes the
  // layout's own settings.
  const bool one_across = QUEMOD == print::kEightPerSheet || QUEMOD == print::kTwelvePerSheet;
  if (nao_dos && one_across) return label_dialog(ui, CONFIG);
  return print::MediaLabels::media_label_settings(QUEMOD, nao_dos, {});
}

void ask_responsible(screen::Ui& ui, std::string& CNOMERES) {
  if (!core::trim(CNOMERES).empty()) return;
  // Forty spaces give the input its width; a result that is not text leaves CNOMERES blank, so the
  // question comes back next time.
  Value name = std::string(40, ' ');
  auto args = screen::MensArgs::input(17, 10, &name, "@X", 40);
  const Value typed = screen::MENS(ui, 4, "Informe nome do Responsavel: ", args);
  if (core::is_text(typed)) CNOMERES = core::trim(std::get<std::string>(typed));
}

}  // namespace vormel::shell
