// Where labels sit on their sheet: the terminal's label settings (kept in its CONFIG
// record and changed in "Configura a etiqueta") as a label printout uses them.
#pragma once

namespace vormel::print {

struct LabelSettings {
  int NESQ = 0;    // left margin, in columns (MARESQ)
  int NINIF = 0;   // first line of the sheet used (INIFOL)
  int NLINE = 6;   // lines from the top of one label to the top of the next (LINETI)
  int NNROL = 60;  // lines of the sheet (NRO_LIN)
};

// The smallest label and sheet: an address label has five lines and a sheet holds one.
inline constexpr int kLeastLabelLines = 5;

// The settings as typed (two digits each), brought inside what a sheet can be: a label of
// fewer than five lines becomes five, a sheet is never shorter than its first label.
inline LabelSettings label_settings(int MARESQ, int INIFOL, int LINETI, int NRO_LIN) {
  LabelSettings s;
  auto within = [](int v, int least, int most) { return v < least ? least : v > most ? most : v; };
  s.NESQ = within(MARESQ, 0, 99);
  s.NINIF = within(INIFOL, 0, 99);
  s.NLINE = within(LINETI, kLeastLabelLines, 99);
  s.NNROL = within(NRO_LIN, kLeastLabelLines, 99);
  if (s.NNROL < s.NINIF + s.NLINE) s.NNROL = s.NINIF + s.NLINE;
  return s;
}

}  // namespace vormel::print
