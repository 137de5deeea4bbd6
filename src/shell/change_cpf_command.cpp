// Command 30: a declaration's CPF changed. Every row of the old CPF takes the new one in
// one operation no crash splits; a new CPF that already has a declaration, an old one
// not in the folder, or a declaration open at a terminal is refused with the reason, and
// nothing changes.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/validation.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "shell/application.h"
#include "shell/whole_operations.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {
constexpr screen::Rect kDialog{0, 0, 5, 20};
constexpr const char* kCpfPicture = "@r 999.999.999-99";
}  // namespace

void Application::change_cpf_command() {
  con_.show_dialog(kDialog, "Muda CPF");
  screen::Grid& grid = con_.grid();
  const screen::Attr text = screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0));
  grid.write(1, 3, "CPF  Original", text);
  grid.write(3, 3, "  Novo  CPF  ", text);
  const std::string folder = core::BAR_DIR(db_.folders.LOCARQ);
  upkeep::WholeDeclarations ops(reporter_, operations_place(g_));
  core::Value fields[2] = {std::string(11, ' '), std::string(11, ' ')};
  auto spec_of = [&](int i) {
    auto f = screen::FieldSpec::at(2 + i * 2, 3, &fields[i], kCpfPicture, 11);
    // Only the new CPF must be valid: the old one may be the mistake being corrected.
    if (i == 1) f.valid = [this](const core::Value& v) {
      const std::string typed = core::trim(std::get<std::string>(v));
      if (typed.empty()) return true;
      const entry::Verdict verdict = entry::VAL_CPF(typed, true, 0);
      if (!verdict.ok && !verdict.notice.empty()) screen::AVISOSN(ui_, verdict.notice, 0);
      return verdict.ok;
    };
    return f;
  };
  for (;;) {
    for (int i = 0; i < 2; ++i) screen::show_field(ui_, spec_of(i));
    bool left = false;
    for (int i = 0; i < 2;) {
      // F1 and F2: the clients by name or by CPF, the one chosen taken into the field.
      if (!db_.area(9).used()) db_.ABERTURA(9);
      screen::Lookups lookups(ui_, db_);
      auto list = [&](int order) {
        screen::LookupRequest r("M->CPF");
        r.order = order;
        const screen::LookupResult found = lookups.GERAL(r);
        if (auto it = found.values.find("CPF"); found.chosen && it != found.values.end()) {
          fields[i] = core::pad_right(core::trim(std::get<std::string>(it->second)), 11);
          con_.push_key(Key(Key::Enter));
        }
      };
      con_.set_key(Key(Key::F1), [&] { list(2); });
      con_.set_key(Key(Key::F2), [&] { list(1); });
      con_.status_text("F1 Contribuintes por Nome F2 Contribuintes por CPF ");
      const Key k = screen::edit_field(ui_, spec_of(i));
      con_.clear_key(Key(Key::F1));
      con_.clear_key(Key(Key::F2));
      if (k == Key(Key::Esc)) {
        left = true;
        break;
      }
      if (k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift)) i = 0;
      else ++i;
    }
    con_.status_text("");
    if (left) break;
    const std::string old_cpf = core::trim(std::get<std::string>(fields[0]));
    const std::string new_cpf = core::trim(std::get<std::string>(fields[1]));
    if (old_cpf.empty() || new_cpf.empty()) continue;
    const upkeep::OperationResult r =
        with_tables_released(db_, [&] { return ops.change_cpf(folder, old_cpf, new_cpf); });
    if (r.all_done()) {
      screen::AVISOSN(ui_, "Pronto. CPF Trocado!", 0);
      if (core::trim(g_.ULT_CPF) == old_cpf) g_.ULT_CPF = new_cpf;
      fields[0] = fields[1] = std::string(11, ' ');
    } else {
      const std::string why = r.declarations.empty() ? r.refused : r.declarations.front().reason;
      screen::AVISOSN(ui_, why, 0);
    }
  }
  con_.close_dialog();
}

}  // namespace vormel::shell
