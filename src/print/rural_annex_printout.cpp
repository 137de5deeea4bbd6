/*
 * Prints a client's rural annex for one location on two kinds of sheet, reading everything through
 * rural_activity and the figures of its RuralResult. FAZ_RURAL1 and FAZ_RURAL2 each end the
 * current page and start with the rural header. Before each table or row they ask lacks_room for
 * the lines still to come, and when the sheet is short they close the open table with a divider
 * and repeat the header and titles through new_sheet. Tables switch to compressed print for the
 * wide columns and back to normal print for the LIN_DIV1 rules.
 */
#include "print/rural_annex_printout.h"

#include <algorithm>

#include "core/picture.h"
#include "core/text.h"

namespace vormel::print {

namespace {

constexpr int kAmountColumn = 64;  // the result's amounts
constexpr std::string_view kHeads = "@EZ 999,999.99";

struct Species {
  const char* name;
  const char* letter;
};
// The letter becomes the end of the herd field names, and the order here is the index into
// result.herd.final_stock.
constexpr Species kSpecies[] = {{"BOVINOS/BUFALINOS", "B"}, {"SUINOS           ", "S"},
                                {"CAPRINOS E OVINOS", "C"}, {"ASININOS E MUARES", "A"},
                                {"OUTROS           ", "V1"}};

// A long description in pieces of `width`, one a line (at least one, even when empty).
std::vector<std::string> pieces_of(const std::string& text, size_t width) {
  std::vector<std::string> pieces;
  // Example: 250 characters at width 103 give pieces of 103, 103 and 44.
  for (size_t at = 0; at < text.size(); at += width) pieces.push_back(text.substr(at, width));
  // An empty description still yields one line, so the asset's code and value are printed.
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

std::string heads(int64_t n) { return shown(core::Decimal(n), kHeads); }

// The annex's header between its dividers: name, CPF and the location of the activity.
const PageTemplate kRuralHeader{
    {
        "Nome:                                                     EXERCICIO 2016",
        "CPF:                                                      Ano-Calendario 2015",
        "ATIVIDADE RURAL -                            IMPOSTO DE RENDA - PESSOA FISICA",
    },
    {{0, 6, "NOMECONTR", ""}, {1, 6, "CPF", "@R 999.999.999-99"}, {2, 18, "LOCAL", ""}},
};

}  // namespace

void rural_header(PageWriter& out, const core::Record& vars, bool brazil, const std::string& LIN_DIV1) {
  core::Record values;
  values.set_text("NOMECONTR", core::trim(vars.text("NOMECONTR")));
  values.set_text("CPF", vars.text("CPF"));
  values.set_text("LOCAL", brazil ? "BRASIL" : "EXTERIOR");
  // The header always prints in normal width, whatever width the sheet was left in.
  out.normal();
  out.line(LIN_DIV1);
  out.block(kRuralHeader, values);
  out.line(LIN_DIV1);
}

void IMPRECDEC(PageWriter& out, const tax::RuralResult& r, const std::string& LIN_DIV1) {
  out.line({{1, "RECEITAS E DESPESAS"}});
  out.normal();
  out.line(LIN_DIV1);
  out.line({{1, " MES       RECEITA BRUTA MENSAL              DESPESAS DE CUSTEIO/INVESTIMENTO"}});
  // Months 1 to 12 read entries 0 to 11 of the monthly receipts and expenses.
  for (int m = 1; m <= 12; ++m)
    out.line({{1, core::TRAZ_MES(m)},
              {18, amount(r.months.receipts[size_t(m - 1)])},
              {64, amount(r.months.expenses[size_t(m - 1)])}});
  out.line(LIN_DIV1);
  out.line({{1, "TOTAL"}, {18, amount(r.I4R_01)}, {64, amount(r.I4R_02)}});
  out.line(LIN_DIV1);
}

RuralAnnexPrintout::RuralAnnexPrintout(PageWriter& out, const tax::DeclarationData& declaration,
                                       const CountryNames& countries, bool nao_dos)
    : out_(out), d_(declaration), countries_(countries) {
  // The dividers depend on nao_dos; LIN_DIV1 goes with normal print and LIN_DIV2 with compressed
  // print.
  const BatchDividers lines = batch_dividers(nao_dos);
  LIN_DIV1 = lines.LIN_DIV1;
  LIN_DIV2 = lines.LIN_DIV2;
}

void RuralAnnexPrintout::new_sheet(bool brazil) {
  // Ends the current page before the header, so each sheet starts with name, CPF and location.
  out_.end_page();
  rural_header(out_, d_.vars, brazil, LIN_DIV1);
}

void RuralAnnexPrintout::FAZ_RURAL1(const std::string& location) {
  const std::optional<RuralActivity> a = rural_activity(d_, location);
  if (!a) return;
  new_sheet(a->brazil);
  properties(*a);
  out_.normal();
  out_.line(LIN_DIV1);
  if (a->brazil) {
    // IMPRECDEC prints exactly 18 lines: title, divider, column titles, 12 months, divider, total,
    // divider.
    if (out_.lacks_room(18)) new_sheet(true);
    IMPRECDEC(out_, a->result, LIN_DIV1);
  } else {
    abroad_receipts(*a);
  }
  result(*a);
  out_.end_page();
}

void RuralAnnexPrintout::property_titles(bool brazil) {
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line({{1, "CODIGO  PARTICIPACAO(%) COND. EXPLORACAO         NOME E LOCALIZACAO DO IMOVEL"},
             {112, std::string("AREA(ha)    ") + (brazil ? "Nro S.R.F" : "")}});
  out_.line(LIN_DIV2);
}

void RuralAnnexPrintout::properties(const RuralActivity& a) {
  out_.line({{1, "DADOS E IDENTIFICACAO DA ATIVIDADE E DO IMOVEL EXPLORADO "}});
  property_titles(a.brazil);
  for (const core::Record& p : a.properties) {
    // A property takes two lines; the page keeps room for the rule that closes it.
    if (out_.lacks_room(3)) {
      // Closes the table on this sheet before the next one repeats header and titles.
      out_.line(LIN_DIV2);
      new_sheet(a.brazil);
      property_titles(a.brazil);
    }
    std::vector<Piece> line{{2, shown(p.number("I2R_07"), "@z 99")},
                            {13, shown(p.number("I2R_04"), "@ZE 999.99")},
                            {30, shown(p.number("I2R_05"), "@z 9")},
                            {42, p.text("I2R_01")},
                            {111, shown(p.number("I2R_02"), "@ZE 999,999.9")}};
    if (a.brazil) line.push_back({124, core::TRANSFORM(p.text("I2R_03"), "@R 9999999.9")});
    out_.line(line);
    out_.line({{42, p.text("I2R_06")}});
  }
}

void RuralAnnexPrintout::abroad_receipts(const RuralActivity& a) {
  auto titles = [&] {
    out_.line({{1, "RECEITAS E DESPESAS"}});
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.line({{59, "RECEITA BRUTA          DESPESAS DE"}});
    out_.line({{1, "CODIGO"}, {64, "ANUAL          CUSTEIO/INVESTIM.      RESULTADO I         RESULTADO I"}});
    out_.line({{1, "DO PAIS      NOME DO PAIS"},
               {59, "MOEDA ORIGINAL        MOEDA ORIGINAL      MOEDA ORIGINAL           US$"}});
    out_.line(LIN_DIV2);
  };
  // The fixed part is 9 lines: title, divider, three title lines and a divider before the rows,
  // then divider, total and divider. Counting at most 10 rows lets a long list start here and
  // break inside the loop.
  if (out_.lacks_room(9 + int(std::min<size_t>(a.properties.size(), 10)))) new_sheet(false);
  titles();
  for (size_t n = 0; n < a.properties.size(); ++n) {
    const core::Record& p = a.properties[n];
    // Leaves room for a row plus the three closing lines.
    if (out_.lacks_room(4)) {
      out_.line(LIN_DIV2);
      new_sheet(false);
      titles();
    }
    const std::string code = core::trim(p.text("CODPAIS"));
    std::string country;
    // stoi only runs on an all-digit code, so a blank or lettered code leaves the country name
    // empty. A name found is cut to 40 characters.
    if (!code.empty() && code.find_first_not_of("0123456789") == std::string::npos)
      if (auto it = countries_.find(std::stoi(code)); it != countries_.end()) country = it->second.substr(0, 40);
    // The dollar result is taken by the same index as the property; a row without one shows 0.
    const core::Decimal dollars = n < a.result.abroad.size() ? a.result.abroad[n].RESUS : core::Decimal(0);
    out_.line({{2, code},
               {8, country},
               {58, amount(p.money("RECEXT"))},
               {80, amount(p.money("DESEXT"))},
               {100, amount(p.money("RECEXT") - p.money("DESEXT"))},
               {119, shown(dollars, kAmount)}});
  }
  out_.line(LIN_DIV2);
  // Abroad the total line shows I4R_01 in the US$ column.
  out_.line({{1, "TOTAL"}, {119, amount(a.result.I4R_01)}});
  out_.line(LIN_DIV2);
}

void RuralAnnexPrintout::result(const RuralActivity& a) {
  const tax::RuralResult& r = a.result;
  auto figure = [&](const char* label, core::Money value) { out_.line({{1, label}, {kAmountColumn, amount(value)}}); };
  // Up to the blank line the block is 12 lines for Brazil and 11 abroad.
  if (out_.lacks_room(13)) new_sheet(a.brazil);
  out_.normal();
  out_.line({{1, "APURACAO DO RESULTADO"}});
  out_.line(LIN_DIV1);
  out_.line({{1, "APURACAO DO RESULTADO TRIBUTAVEL"}});
  if (a.brazil) {
    figure("Receita Bruta Total", r.I4R_01);
    figure("Despesas de custeio e investimentos", r.I4R_02);
    figure("Resultado I ", r.I4R_03);
  } else {
    figure("Resultado I em US$", r.I4R_01);
    figure("Resultado I em R$ ", r.I4R_03);
  }
  figure("Prejuizo de Exercicio Anterior", r.I4R_04);
  figure("Resultado apos a comp. de prejuizo", r.I4R_05);
  figure("Opcao pelo Arbitramento sobre Receita Bruta ", r.I4R_06);
  figure("RESULTADO TRIBUTAVEL", r.I4R_07);
  out_.line(LIN_DIV1);
  out_.blank();
  // The following block is 8 lines. It is checked on its own, so it may start a new sheet apart
  // from the one above.
  if (out_.lacks_room(9)) new_sheet(a.brazil);
  out_.line({{1, "INFORMACOES PARA O EXERCICIO SEGUINTE "}});
  figure("Prejuizo a compensar", r.I5_08);
  out_.line(LIN_DIV1);
  out_.line({{1, "APURACAO DO RESULTADO NAO-TRIBUTAVEL"}});
  figure("Adiantamento rec.em 2015 de vendas p/entrega futura", r.I5_09);
  figure("Receita de produtos entregues em 2015 de adiantamento", r.I5_10);
  figure("RESULTADO NAO-TRIBUTAVEL", r.I6_10);
  out_.line(LIN_DIV1);
}

void RuralAnnexPrintout::FAZ_RURAL2(const std::string& location) {
  const std::optional<RuralActivity> a = rural_activity(d_, location);
  if (!a) return;
  // Herd, assets and debts all start on this one sheet; the lists break onto further sheets as
  // needed.
  new_sheet(a->brazil);
  herd(*a);
  LIST_BENS(*a);
  LIST_DIV(*a);
  out_.blank();
  out_.end_page();
}

void RuralAnnexPrintout::herd(const RuralActivity& a) {
  out_.line({{1, "MOVIMENTACAO DO REBANHO (quantidade de animais)"}});
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line({{1, "     ESPECIE          ESTOQUE INICIAL     COMPRAS NO ANO    NASCIDOS NO ANO   CONSUMO E PERDAS      "
                 "VENDAS NO ANO      ESTOQUE FINAL"}});
  out_.line(LIN_DIV2);
  // Data columns sit at 28, 47, 66, 85 and 104, 19 apart. Example: movement 3 of SUINOS reads
  // I7_3S and prints at 66, under NASCIDOS NO ANO.
  for (size_t k = 0; k < std::size(kSpecies); ++k) {
    std::vector<Piece> line{{1, kSpecies[k].name}};
    for (int movement = 1; movement <= 5; ++movement)
      line.push_back({28 + 19 * (movement - 1),
                      heads(a.summary->integer("I7_" + std::to_string(movement) + kSpecies[k].letter))});
    // The final stock is the computation's figure, not a stored field.
    line.push_back({123, heads(a.result.herd.final_stock[k])});
    out_.line(line);
  }
  out_.normal();
  out_.line(LIN_DIV1);
}

void RuralAnnexPrintout::asset_titles() {
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line({{0, "CODIGO"}, {33, "DISCRIMINACAO"}, {128, "VALOR"}});
}

void RuralAnnexPrintout::debt_titles() {
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line({{22, "DISCRIMINACAO"}, {96, "Saldo em 31/12/2014 Saldo em 31/12/2015"}});
}

// Both lists: the title, "Sem informacoes" for a location without rows, else the rows,
// each kept whole on a sheet (a sheet that runs out closes its table and the next one
// repeats the header and the column titles).
void RuralAnnexPrintout::LIST_BENS(const RuralActivity& a) {
  // With fewer than 5 lines left on the sheet, the title starts on a new sheet.
  if (out_.QLIN() > PageWriter::kLinesPerPage - 5) new_sheet(a.brazil);
  out_.normal();
  if (a.assets.empty()) {
    out_.line({{1, "BENS DA ATIVIDADE RURAL"}});
    out_.line(LIN_DIV1);
    out_.line("Sem informacoes");
    out_.line(LIN_DIV1);
    return;
  }
  out_.line({{1, "BENS DA ATIVIDADE RURAL"}, {60, "(Valores em Reais)"}});
  asset_titles();
  for (const core::Record& asset : a.assets) {
    const std::vector<std::string> pieces = pieces_of(asset.text("I8R_1"), 103);
    // Needs one line per piece plus the closing divider. Example: 150 characters make 2 pieces, so
    // 3 lines.
    if (out_.lacks_room(int(pieces.size()) + 1)) {
      out_.line(LIN_DIV2);
      new_sheet(a.brazil);
      asset_titles();
    }
    for (size_t n = 0; n < pieces.size(); ++n) {
      std::vector<Piece> line{{7, pieces[n]}};
      // The code goes on the first line and the value on the last; a one-piece asset gets both.
      if (n == 0) line.push_back({1, shown(asset.number("CODIGO"), "@ez 99")});
      if (n + 1 == pieces.size()) line.push_back({119, amount(asset.money("I8R_2"))});
      out_.line(line);
    }
  }
  out_.line(LIN_DIV2);
}

void RuralAnnexPrintout::LIST_DIV(const RuralActivity& a) {
  // A list with debts also moves to a new sheet when fewer than 10 lines remain.
  if (out_.QLIN() > PageWriter::kLinesPerPage - 5 || (!a.debts.empty() && out_.lacks_room(10))) new_sheet(a.brazil);
  out_.normal();
  if (a.debts.empty()) {
    out_.line({{1, "DIVIDAS VINCULADAS A ATIVIDADE RURAL"}});
    out_.line(LIN_DIV1);
    out_.line("Sem informacoes");
    out_.line(LIN_DIV1);
    return;
  }
  out_.line({{1, "DIVIDAS VINCULADAS A ATIVIDADE RURAL"}, {60, "(Valores em Reais)"}});
  debt_titles();
  for (const core::Record& debt : a.debts) {
    const std::string text = debt.text("I9R_1");
    const std::vector<std::string> pieces = pieces_of(text, 92);
    if (out_.lacks_room(int(pieces.size()) + 1)) {
      out_.line(LIN_DIV2);
      new_sheet(a.brazil);
      debt_titles();
    }
    // A one-piece description starts at column 1; longer ones start at column 0.
    const int column = pieces.size() == 1 ? 1 : 0;
    for (size_t n = 0; n < pieces.size(); ++n) {
      std::vector<Piece> line{{column, pieces[n]}};
      if (n + 1 == pieces.size()) {
        // Both balances go on the description's last line.
        line.push_back({101, amount(debt.money("I9R_2"))});
        line.push_back({121, amount(debt.money("I9R_3"))});
      }
      out_.line(line);
    }
  }
  out_.line(LIN_DIV2);
}

}  // namespace vormel::print
