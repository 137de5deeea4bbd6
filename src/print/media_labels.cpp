#include "print/media_labels.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::print {

namespace {

const std::string kDoubleRule(25, '=');
const std::string kRule(25, '-');

std::string cpf_of(const std::string& cpf) { return core::TRANSFORM(cpf, "@R 999.999.999-99"); }

}  // namespace

MediaLabels::MediaLabels(PageWriter& out, int QUEMOD, LabelSettings labels, bool nao_dos)
    : out_(out), QUEMOD_(std::clamp(QUEMOD, 1, 4)), labels_(labels), nao_dos_(nao_dos) {}

int MediaLabels::across(int QUEMOD) { return QUEMOD == kTwoByFive ? 2 : QUEMOD == kPimaco8296 ? 3 : 1; }

int MediaLabels::name_width(int QUEMOD) { return QUEMOD == kTwelvePerSheet ? 53 : 25; }

LabelSettings MediaLabels::media_label_settings(int QUEMOD, bool nao_dos, const LabelSettings& configured) {
  const bool one_across = QUEMOD == kEightPerSheet || QUEMOD == kTwelvePerSheet;
  if (nao_dos && one_across)
    return label_settings(configured.NESQ, configured.NINIF, configured.NLINE, configured.NNROL);
  LabelSettings fixed;
  fixed.NLINE = QUEMOD == kEightPerSheet ? 9 : 6;
  return fixed;
}

MediaLabels::Label MediaLabels::label_of(const core::Record& client) const {
  const std::string name = core::cp850::upper(core::trim(client.text("NOMECONTR")));
  return {client.text("CPF"), name.substr(0, static_cast<size_t>(name_width(QUEMOD_)))};
}

void MediaLabels::FAZ_ETI(const std::vector<core::Record>& clients, int QUECON) {
  const int start = nao_dos_ ? labels_.NINIF : 0;
  if (out_.QLIN() > start) out_.end_page();
  out_.blank(start - out_.QLIN());
  rows_on_sheet_ = 0;
  const int n = across(QUEMOD_);
  if (QUECON == 1) {
    if (clients.empty()) return;
    Row row;
    for (int pos = 0; pos < n; ++pos) row[size_t(pos)] = label_of(clients.front());
    GERETI(row);
    return;
  }
  const bool marked_only = QUECON == 2 || QUECON == 5;
  size_t next = 0;
  for (;;) {
    Row row;
    for (int pos = 0; pos < n; ++pos) {
      while (next < clients.size() && marked_only && clients[next].text("IMPRE") != "S") ++next;
      if (next == clients.size()) break;  // the rest of the row stays blank
      row[size_t(pos)] = label_of(clients[next++]);
    }
    if (row[0].CPF.empty()) return;
    GERETI(row);
  }
}

void MediaLabels::GERETI(const Row& row) {
  switch (QUEMOD_) {
    case kTwoByFive: two_by_five(row); break;
    case kPimaco8296: pimaco(row); break;
    default: one_across(row[0]); break;
  }
}

void MediaLabels::room_for(int lines) {
  if (!nao_dos_ || out_.QLIN() + lines <= labels_.NNROL) return;
  out_.end_page();
  out_.blank(labels_.NINIF);
}

// Layouts 1 and 2, one label a row, LINETI lines from one label's top to the next's:
//    Declaracao de ajuste anual 2016             Declaracao de ajuste anual 2016 - (Ano Base 2015)
//              (Ano Base 2015)                   CPF : 999.999.999-99
//    CPF : 999.999.999-99                        Nome: NAME (53)
//    Nome: NAME (25)                             (compressed print)
//    ________________________________________
void MediaLabels::one_across(const Label& label) {
  const int left = 1 + labels_.NESQ, value = 7 + labels_.NESQ;
  const bool eight = QUEMOD_ == kEightPerSheet;
  room_for(std::max(labels_.NLINE, eight ? 5 : 3));
  const int top = out_.QLIN();
  if (eight) {
    out_.normal();
    out_.line({{left, "Declaracao de ajuste anual 2016"}});
    out_.line({{left, "          (Ano Base 2015)"}});
  } else {
    out_.compressed();
    out_.line({{left, "Declaracao de ajuste anual 2016 - (Ano Base 2015)"}});
  }
  out_.line({{left, "CPF :"}, {value, cpf_of(label.CPF)}});
  out_.line({{left, "Nome:"}, {value, label.name}});
  if (eight) out_.line({{left, std::string(40, '_')}});
  out_.blank(std::max(0, top + labels_.NLINE - out_.QLIN()));
  if (!eight) out_.normal();
}

// Layout 3, two labels a row at columns 1 and 30, five rows a sheet, 13 lines a row (the
// blank line before it left out on the fifth):
//    =========================    =========================
//    Declaracao de ajuste 2016    Declaracao de ajuste 2016
//              (Ano Base 2015)              (Ano Base 2015)
//    =========================    =========================
//    CPF : 999.999.999-99         CPF : 999.999.999-99
//    --_Nome-------------------   --Nome-------------------
//    NAME                         NAME
//    -------------------------    -------------------------
void MediaLabels::two_by_five(const Row& row) {
  if (rows_on_sheet_ == 5) {
    out_.end_page();
    rows_on_sheet_ = 0;
  }
  ++rows_on_sheet_;
  if (rows_on_sheet_ != 5) out_.blank();
  out_.normal();
  constexpr int kColumns[2] = {1, 30};
  auto both = [&](auto text_of) {
    std::vector<Piece> pieces;
    for (int pos = 0; pos < 2; ++pos)
      if (!row[size_t(pos)].CPF.empty()) text_of(pieces, kColumns[pos], row[size_t(pos)], pos);
    out_.line(pieces);
  };
  auto fixed = [&](const std::string& text) {
    both([&](std::vector<Piece>& p, int col, const Label&, int) { p.push_back({col, text}); });
  };
  fixed(kDoubleRule);
  fixed("Declaracao de ajuste 2016");
  fixed("          (Ano Base 2015)");
  fixed(kDoubleRule);
  both([](std::vector<Piece>& p, int col, const Label& l, int) {
    p.push_back({col, "CPF :"});
    p.push_back({col + 6, cpf_of(l.CPF)});
  });
  both([](std::vector<Piece>& p, int col, const Label&, int pos) {
    p.push_back({col, (pos == 0 ? "--_Nome" : "--Nome") + std::string(19, '-')});
  });
  both([](std::vector<Piece>& p, int col, const Label& l, int) { p.push_back({col, l.name}); });
  fixed(kRule);
  out_.blank(4);
}

// Layout 4 ("Pimaco 8296"), three labels a row at columns 0, 27 and 54, three rows of 20
// lines a sheet; the CPFs and the name rules stand where the stock's labels want them:
//    (three lines down, then a line break)
//    =========================  =========================  =========================
//    Declaracao de ajuste 2016  Declaracao de ajuste 2016  Declaracao de ajuste 2016
//         (Ano Base 2015)            (Ano Base 2015)            (Ano Base 2015)
//    =========================  =========================  =========================
//
//    CPF :  999.999.999-99      CPF :   999.999.999-99     CPF : 999.999.999-99
//
//    --Nome-------------------  --Nome-------------------     --Nome-------------------
//    NAME                       NAME                       NAME
//    -------------------------  -------------------------  -------------------------
void MediaLabels::pimaco(const Row& row) {
  if (rows_on_sheet_ == 3) {
    out_.end_page();
    rows_on_sheet_ = 0;
  }
  ++rows_on_sheet_;
  out_.blank(3);
  out_.normal();
  out_.blank();
  constexpr int kColumns[3] = {0, 27, 54};
  constexpr int kCpfColumns[3] = {7, 35, 60};
  constexpr int kNameRuleColumns[3] = {0, 27, 57};
  auto each = [&](auto piece_of) {
    std::vector<Piece> pieces;
    for (int pos = 0; pos < 3; ++pos)
      if (!row[size_t(pos)].CPF.empty()) piece_of(pieces, pos, row[size_t(pos)]);
    out_.line(pieces);
  };
  auto fixed = [&](const std::string& text) {
    each([&](std::vector<Piece>& p, int pos, const Label&) { p.push_back({kColumns[pos], text}); });
  };
  fixed(kDoubleRule);
  fixed("Declaracao de ajuste 2016");
  fixed("     (Ano Base 2015)");
  fixed(kDoubleRule);
  out_.blank();
  each([&](std::vector<Piece>& p, int pos, const Label& l) {
    p.push_back({kColumns[pos], "CPF :"});
    p.push_back({kCpfColumns[pos], cpf_of(l.CPF)});
  });
  out_.blank();
  each([&](std::vector<Piece>& p, int pos, const Label&) {
    p.push_back({kNameRuleColumns[pos], "--Nome" + std::string(19, '-')});
  });
  each([&](std::vector<Piece>& p, int pos, const Label& l) { p.push_back({kColumns[pos], l.name}); });
  fixed(kRule);
  out_.blank(6);
}

}  // namespace vormel::print
