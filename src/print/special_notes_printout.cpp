#include "print/special_notes_printout.h"

#include "core/picture.h"
#include "core/text.h"
#include "print/batch_dividers.h"

namespace vormel::print {

bool StatusRange::holds(const core::Record& client) const {
  if (QUESTAT != 2) return true;
  const int status = client.integer("ESTATUS");
  return status >= STAT_INIC && status <= STAT_FINAL;
}

SpecialNotesPrintout::SpecialNotesPrintout(PageWriter& out, bool nao_dos)
    : out_(out), LIN_DIV1(batch_dividers(nao_dos).LIN_DIV1) {}

void SpecialNotesPrintout::heading_block(const core::Record& c, const NotesHeading& h) {
  out_.normal();
  out_.line(LIN_DIV1.substr(0, 10) + "  EXERCICIO 2016 ---  Ano-Calendario 2015 ----- " + core::DTOC(h.now.date) + "  " +
            core::SEG_HORA(h.now.seconds));
  out_.line({{1, "CPF:"},
             {5, core::TRANSFORM(c.text("CPF"), "@R 999.999.999-99")},
             {21, "Nome:" + c.text("NOMECONTR").substr(0, 43)}});
  const int status = c.integer("ESTATUS");
  std::vector<Piece> line{{5, "Situacao da declaracao "}, {29, core::pad_left(std::to_string(status), 2, '0')}};
  if (status > 0) line.push_back({33, h.status_name});
  line.push_back({60, "Term. " + h.terminal});
  out_.line(line);
  out_.line({{1, "DDD"},
             {4, c.text("DDDFAX")},
             {9, "Celular"},
             {17, core::TRANSFORM(c.text("TELCELU"), "@R #9999-9999")},
             {28, "Escritorio"},
             {39, c.text("TELESCR")},
             {49, "Secretaria"},
             {61, c.text("TELSECR")}});
  out_.line(LIN_DIV1);
}

void SpecialNotesPrintout::ANOTE_ESP(const core::Record& client, const std::vector<std::string>& notes,
                                     const NotesHeading& heading) {
  if (notes.empty()) return;
  heading_block(client, heading);
  for (const std::string& note : notes) {
    // The sheet keeps room for the rule and the blank line that close it.
    if (out_.lacks_room(3)) {
      out_.line(LIN_DIV1);
      out_.blank();
      out_.end_page();
      out_.line(LIN_DIV1);
      out_.blank();
      heading_block(client, heading);
    }
    out_.line({{3, note}});
  }
  out_.line(LIN_DIV1);
  out_.blank();
  out_.end_page();
}

}  // namespace vormel::print
