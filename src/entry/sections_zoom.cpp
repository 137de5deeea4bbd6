// The asset and debt lists of the zoom screens: one list over the whole of screen 22 with
// the description first (sections 8 and 9), or one list in the normal column order on
// screen 23 with its totals under it (sections 22 and 23).
#include "core/cp850_literal.h"
#include "entry/sections_assets.h"

namespace vormel::entry {

using namespace core::literals;

namespace {

constexpr const char* kZoomMessage = "INS=Inclui DEL=Elimina TAB=Volta Alt L=n linhas ";
const screen::Rect kWholeScreen{2, 1, 23, 78};  // inside the frame of screen 22
const screen::Rect kAboveTotals{2, 1, 19, 78};  // inside the frame of screen 23

}  // namespace

Section zoomed_assets_section(const EditContext& context) {
  Section s = asset_list_base(8);
  s.window = kWholeScreen;
  s.message = kZoomMessage;
  s.wrap = 1;
  AssetColumns c = asset_columns(context);
  c.description.heading = std::string("Discriminação, data da aquis. e venda "_cp);
  c.description.shown = 0;  // the whole width of the picture
  c.item.picture = "@z 999";
  c.code.picture = "@ez 99";
  s.columns = {c.description, c.item, c.code, c.start, c.end, c.abroad, c.country, c.line, c.previous};
  return s;
}

Section zoomed_debts_section(const EditContext& context) {
  Section s = debt_list_base(9);
  s.window = kWholeScreen;
  s.message = kZoomMessage;
  s.wrap = 1;
  DebtColumns c = debt_columns(context);
  c.description.heading = std::string("Discriminação"_cp);
  c.description.shown = 0;
  // The previous year's value is not shown here.
  s.columns = {c.description, c.item, c.code, c.start, c.end, c.paid, c.line};
  return s;
}

Section single_assets_section(const EditContext& context) {
  Section s = asset_list_base(22);
  s.window = kAboveTotals;
  s.message = "Alt F5=Tela Aux. Ctrl Enter=Envia p/Tela Aux. Alt O=Organiza ";
  s.wrap = 5;
  const AssetColumns c = asset_columns(context);
  s.columns = {c.item, c.description, c.start, c.end, c.code, c.abroad, c.country, c.line, c.previous};
  return s;
}

Section single_debts_section(const EditContext& context) {
  Section s = debt_list_base(23);
  s.window = kAboveTotals;
  s.message = "INS=Inclui DEL=Elimina TAB=Fim pag Alt Z ou X=Zoom";
  s.wrap = 5;
  DebtColumns c = debt_columns(context);
  c.paid.heading = "total Pago Ano";
  s.columns = {c.item, c.description, c.start, c.end, c.paid, c.code, c.line};
  return s;
}

}  // namespace vormel::entry
