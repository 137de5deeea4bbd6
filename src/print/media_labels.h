// Labels for the media the declarations are delivered on ("Etiquetas disquete"): the CPF
// and name of each client on a label of one of four sheets of labels, one, two or three
// labels a row.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/record.h"
#include "print/label_settings.h"
#include "print/page_writer.h"

namespace vormel::print {

// The sheets of labels (QUEMOD with the media labels).
enum MediaLabelLayout {
  kEightPerSheet = 1,   // "8 Eti. 116x37 ": one across, LINETI lines each
  kTwelvePerSheet = 2,  // "12 Eti. 90x24 ": one across, compressed, LINETI lines each
  kTwoByFive = 3,       // "2*5 Eti.70x50 ": two across, five rows of 13 lines
  kPimaco8296 = 4,      // "Pimaco 8296   ": three across, three rows of 20 lines
};

class MediaLabels {
 public:
  // `labels` as media_label_settings gives them for the layout.
  MediaLabels(PageWriter& out, int QUEMOD, LabelSettings labels, bool nao_dos);

  // FAZ_ETI: for one client (QUECON 1) that client's row on every label of one row;
  // otherwise every row of the client table in its order (QUECON 2 and 5: only the marked
  // ones), the labels of a row filled in turn, a row with labels missing at the end of the
  // table left blank there.
  void FAZ_ETI(const std::vector<core::Record>& clients, int QUECON);

  // Labels across a row and the width a name is cut to.
  static int across(int QUEMOD);
  static int name_width(int QUEMOD);
  // The settings a layout prints with: the terminal's (brought inside) on the virtual
  // printer for the one-across layouts, fixed ones otherwise.
  static LabelSettings media_label_settings(int QUEMOD, bool nao_dos, const LabelSettings& configured);
  // Layouts 1 and 2 run on continuous labels: the batch ends them without an eject.
  static bool ends_without_eject(int QUEMOD) { return QUEMOD == kEightPerSheet || QUEMOD == kTwelvePerSheet; }

 private:
  struct Label {
    std::string CPF, name;  // empty: a blank label
  };
  using Row = std::array<Label, 3>;
  Label label_of(const core::Record& client) const;
  void GERETI(const Row& row);
  void one_across(const Label& label);
  void two_by_five(const Row& row);
  void pimaco(const Row& row);
  // Before a label of `lines` on the virtual printer's sheets: a new sheet when it does not fit.
  void room_for(int lines);

  PageWriter& out_;
  int QUEMOD_;
  LabelSettings labels_;
  bool nao_dos_;
  int rows_on_sheet_ = 0;  // layouts 3 and 4
};

}  // namespace vormel::print
