/*
 * Prints a client's special notes, one line each, under a heading block filled from the client's
 * row and a NotesHeading. The heading is repeated on each new sheet. StatusRange decides from
 * ESTATUS whether a client belongs to a notes run. The printout's only state is the page writer
 * and the LIN_DIV1 rule chosen by nao_dos.
 */
#include "print/special_notes_printout.h"

#include "core/picture.h"
#include "core/text.h"
#include "print/batch_dividers.h"

namespace vormel::print {

namespace {

// Whose notes they are, above them on every sheet: when they were printed, the client, the
// declaration's status and the terminal, the office's telephones.
const PageTemplate kNotesHeading{
    {
        "            EXERCICIO 2016 ---  Ano-Calendario 2015 ----- ",
        " CPF:                Nome:",
        "     Situacao da declaracao                                 Term.",
        " DDD     Celular            Escritorio           Secretaria",
    },
    {{0, 0, "DIVISOR", ""}, {0, 58, "DATA", ""}, {0, 70, "HORA", ""},
     {1, 5, "CPF", "@R 999.999.999-99"}, {1, 26, "NOMECONTR", ""},
     {2, 29, "ESTATUS", "99"}, {2, 33, "DESCRICAO", ""}, {2, 66, "NUSU", ""},
     {3, 4, "DDDFAX", ""}, {3, 17, "TELCELU", "@R #9999-9999"}, {3, 39, "TELESCR", ""}, {3, 61, "TELSECR", ""}},
};

}  // namespace

bool StatusRange::holds(const core::Record& client) const {
  // Any QUESTAT other than 2 takes every client.
  if (QUESTAT != 2) return true;
  const int status = client.integer("ESTATUS");
  // Both ends are included: STAT_INIC 3 and STAT_FINAL 5 hold statuses 3, 4 and 5.
  return status >= STAT_INIC && status <= STAT_FINAL;
}

SpecialNotesPrintout::SpecialNotesPrintout(PageWriter& out, bool nao_dos)
    : out_(out), LIN_DIV1(batch_dividers(nao_dos).LIN_DIV1) {}

void SpecialNotesPrintout::heading_block(const core::Record& c, const NotesHeading& h) {
  core::Record values;
  // Only the first 10 characters of the rule open the heading's first line.
  values.set_text("DIVISOR", LIN_DIV1.substr(0, 10));
  values.set_text("DATA", core::DTOC(h.now.date));
  values.set_text("HORA", core::SEG_HORA(h.now.seconds));
  values.set_text("NOMECONTR", c.text("NOMECONTR").substr(0, 43));
  values.set_text("NUSU", h.terminal);
  for (const char* field : {"CPF", "DDDFAX", "TELCELU", "TELESCR", "TELSECR"}) values.set_text(field, c.text(field));
  values.set_number("ESTATUS", core::Decimal(c.integer("ESTATUS")));
  // A status of 0 or less prints its code without a description.
  if (c.integer("ESTATUS") > 0) values.set_text("DESCRICAO", h.status_name);
  out_.normal();
  out_.block(kNotesHeading, values);
  out_.line(LIN_DIV1);
}

void SpecialNotesPrintout::ANOTE_ESP(const core::Record& client, const std::vector<std::string>& notes,
                                     const NotesHeading& heading) {
  // A client without notes gets no heading and no page.
  if (notes.empty()) return;
  heading_block(client, heading);
  for (const std::string& note : notes) {
    // The sheet keeps room for the rule and the blank line that close it.
    if (out_.lacks_room(3)) {
      out_.line(LIN_DIV1);
      out_.blank();
      out_.end_page();
      // Later sheets open with a rule and a blank line before the heading; the first sheet starts
      // at the heading.
      out_.line(LIN_DIV1);
      out_.blank();
      heading_block(client, heading);
    }
    // Each note takes one line at column 3 and is not wrapped.
    out_.line({{3, note}});
  }
  out_.line(LIN_DIV1);
  out_.blank();
  out_.end_page();
}

}  // namespace vormel::print
