// Command 31: one part of a client's declaration copied into another client's of the
// work folder, or (part 8) an estate's shares into its heirs' declarations, found in the
// folders of the list or made. The copy itself is the whole-declaration engine's (a crash
// leaves every destination as before or as after); here the CPFs are asked and the
// answers given.
#include <algorithm>

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/validation.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "declaration/other_folders.h"
#include "shell/application.h"
#include "shell/whole_operations.h"
#include "upkeep/declaration_parts.h"
#include "upkeep/estate_shares.h"
#include "upkeep/whole_declarations.h"

namespace vormel::shell {

using core::Value;
using namespace core::literals;

namespace {

// Turns a string_view, such as a _cp literal, into a std::string for concatenation.
std::string s(std::string_view v) { return std::string(v); }

// The dialog title and the confirmation line of one part, both as UTF-8 literals.
struct PartText {
  const char* title;
  const char* line;
};

// The title of the dialog and the confirmation line of each part (1 to 12).
PartText part_text(int part, bool origin_rural) {
  switch (part) {
    case 1:
      // Part 1's confirmation line depends on whether the origin client has rural activity.
      return {" Toda a Declaração", origin_rural
                                        ? "Copia todos itens da declaração inclusive o Rural exceto o cadastro"
                                        : "Copia todos itens da declaração exceto o cadastro"};
    case 2: return {" Bens e Dividas ", "Copia só a declaração de bens "};
    case 3: return {" Livro Caixa PF", "Copia o Livro caixa ou os Rendimentos recebido de P. Física"};
    case 4: return {" Rendime. P.Jurídica", "Copia apenas os rendimentos Recebido de P. Jurídica."};
    case 5: return {" Pagamentos e doacoes ", "Copia apenas os pagamentos e doações efetuados."};
    case 6: return {" Ganho de capital", "Copia ganho de capital."};
    case 7: return {" Renda Variavel", "Copia a Renda Variavel."};
    case 8: return {" Bens do Espólio", "Copia os bens com seus percentuais de heranca"};
    case 9: return {" Toda Atividade Rural", "Copia a toda atividade Rural."};
    case 10: return {" Bens e dividas AAR", "Copia a declaração de Bens e Dívidas Rural"};
    case 11: return {" Livro Caixa rural", "Copia o Livro Caixa Rural"};
    case 12: return {" Imóveis Rurais", "Copia os imóveis rurais"};
    // A part outside 1 to 12 gets empty texts.
    default: return {"", ""};
  }
}

// Converts a UTF-8 literal to CP850 for the screen.
std::string cp(const char* utf8) { return core::cp850::from_utf8(utf8); }

// Built once, on first use. Answering yes means keep the destination's existing data and add the
// new data; no means remove the old data first.
const std::vector<std::string>& keep_question() {
  static const std::vector<std::string> lines{s(" Encontrando Dados na declaração? "_cp), " Sim - Acrecente os novos dados   ",
                                              s(" Não - Retire os dados anteriores "_cp)};
  return lines;
}

// FAZ_BENS: the heirs of the estate's partition looked for in the work folder, then in the
// other folders of the list (the work folder stays), one found nowhere made on request;
// then every heir's shares copied at once.
void copy_estate_shares(screen::Ui& ui, storage::Database& db, const std::string& estate_cpf, int locked_status) {
  const upkeep::Estate estate =
      upkeep::read_estate(db.reporter(), db.folders.ARQDEF, db.folders.LOCARQ, estate_cpf, db.folders.NUSU);
  // The heirs are joined with commas: with heirs A and B, the lines are "para os seguintes
  // herdeiros,", "A," and "B". With no named heirs, the heading line carries no comma.
  std::vector<std::string> confirm{"Confirme..", "Copia os bens com seus percentuais de heranca", "De   " + estate.name,
                                   "para os seguintes herdeiros" + std::string(estate.heirs_named.empty() ? "" : ",")};
  for (size_t i = 0; i < estate.heirs_named.size(); ++i)
    confirm.push_back(estate.heirs_named[i] + (i + 1 < estate.heirs_named.size() ? "," : ""));
  if (!screen::AVISOSN(ui, confirm, 1).yes) return;
  // The keep question comes before the partition is checked, so an empty partition is only
  // reported after both answers.
  const bool keep = screen::AVISOSN(ui, keep_question(), 1).yes;
  if (estate.partition.empty()) {
    screen::AVISOSN(ui, "Nao foi encontrada a divisao dos bens! Confira.", 0);
    return;
  }
  // The list of folders in area 50 is opened without notices when not already in use, before any
  // heir is looked for in other folders.
  if (!db.area(50).used()) {
    storage::QuietOpens quiet(db);
    db.ABERTURA(50);
  }
  storage::WorkArea& clients = db.area(9);
  std::vector<upkeep::HeirPlace> heirs;
  for (const upkeep::EstateHeir& heir : estate.partition) {
    // A document that is no CPF is refused by the copy, with the reason.
    if (heir.cpf.empty()) {
      // The empty folder and the document in place of a CPF leave the refusal to the copy engine.
      heirs.push_back({heir.document, ""});
      continue;
    }
    // The order is set again on each pass, ahead of the seek. The CPF is padded to the
    // 11-character key, and a deleted row counts as not found.
    clients.set_order(1);
    if (clients.seek(core::pad_right(heir.cpf, 11), storage::Seek::Exact) && !clients.deleted()) {
      heirs.push_back({heir.cpf, db.folders.LOCARQ});
      continue;
    }
    if (const std::string other = declaration::folder_holding_client(db, heir.cpf); !other.empty()) {
      heirs.push_back({heir.cpf, other});
      continue;
    }
    // Answering yes queues the heir with an empty folder, to be created; answering no drops that
    // heir from the copy.
    if (screen::AVISOSN(ui,
                        std::vector<std::string>{heir.name + " - " + punctuated(heir.cpf) + s(" não foi localizado !"_cp),
                                                 "Cria esse CPF apenas com a Declaracao dos bens herdados?"},
                        1)
            .yes)
      heirs.push_back({heir.cpf, ""});
  }
  // Empty only when every heir with a CPF was declined and no heir lacked one.
  if (heirs.empty()) {
    screen::AVISOSN(ui, s("Dados não transferidos"_cp), 0);
    return;
  }
  screen::MensArgs box;
  box.window = 10;
  screen::MENS(ui, 13, "Copiando !!!", box);
  // The engine runs inside with_tables_released, given the folder, the estate's CPF, the heir
  // list, the keep answer and the locked status.
  const upkeep::OperationResult r =
      with_tables_released(db, [&] {
        return upkeep::WholeDeclarations(db.reporter(), {db.folders.ARQDEF, db.folders.NUSU})
            .copy_estate_shares(db.folders.LOCARQ, estate_cpf, heirs, keep, locked_status);
      });
  screen::FECHAJAN(ui, 10);
  // A refusal with no per-declaration result means the whole operation was refused; only then is
  // the refusal shown on its own.
  if (!r.refused.empty() && r.declarations.empty()) {
    screen::AVISOSN(ui, std::vector<std::string>{r.refused, s("Dados não transferidos"_cp)}, 0);
    return;
  }
  // Per-declaration refusals are told first. Success is then claimed if at least one declaration
  // ended Done.
  tell_refused(ui, r.declarations);
  const bool any = std::any_of(r.declarations.begin(), r.declarations.end(),
                               [](const upkeep::DeclarationResult& d) { return d.outcome == upkeep::Outcome::Done; });
  screen::AVISOSN(ui, any ? std::string("Dados  transferidos") : s("Dados não transferidos"_cp), 0);
}

}  // namespace

void Application::TRANF_PARTE(int part) {
  // A part outside 1 to kLastPart is reported as not available.
  if (part < 1 || part > upkeep::kLastPart) {
    not_available();
    return;
  }
  const bool estate = part == upkeep::kEstateShares;
  // Opens the client table in area 9 when it is not open; if that open fails, the command ends.
  if (!db_.area(9).used() && !db_.ABERTURA(9)) return;
  storage::WorkArea& clients = db_.area(9);
  // The identification row of a CPF in the work folder, placed on it.
  auto find = [&](const std::string& cpf) {
    clients.set_order(1);
    return clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact) && !clients.deleted();
  };

  // The title never depends on rural activity, so part_text is called here with false.
  const std::string title = s("Transfere parte da declaração - "_cp) + cp(part_text(part, false).title);
  // Both CPF fields start as 11 blanks, the width of the picture's digits.
  Value from = std::string(11, ' '), to = std::string(11, ' ');
  std::string from_cpf, to_cpf, from_name, to_name;
  bool origin_rural = false;
  // The dialog is asked again after a CPF that is not found or a non-final estate; Esc in a field
  // leaves the command.
  for (;;) {
    // Wide enough for its title: the part being copied is read whole.
    con_.show_dialog(screen::Rect{0, 0, 5, std::max(20, int(title.size()) + 3)}, title);
    const screen::Attr text = screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0));
    con_.grid().write(1, 3, estate ? "CPF do Espolio" : "CPF  Original", text);
    if (!estate) con_.grid().write(3, 3, "CPF  Destino ", text);
    // A CPF typed (its check digits checked, the notice shown) or taken from the folder's
    // list of clients: F1 by name, F2 by CPF.
    auto edit_cpf = [&](int row, Value* v) {
      // Set when a CPF is chosen from a list. It then bypasses the check-digit validation and
      // replaces whatever was typed.
      std::optional<std::string> picked;
      screen::Lookups lookups(ui_, db_);
      // F1 opens the list by name (order 2) and F2 the list by CPF (order 1). A chosen row pushes
      // Enter, so the field edit ends at once.
      auto list = [&](int order) {
        screen::LookupRequest request("M->CPF");
        request.order = order;
        const screen::LookupResult r = lookups.GERAL(request);
        if (auto it = r.values.find("CPF"); r.chosen && it != r.values.end()) {
          picked = std::get<std::string>(it->second);
          con_.push_key(core::Key(core::Key::Enter));
        }
      };
      con_.set_key(core::Key(core::Key::F1), [&] { list(2); });
      con_.set_key(core::Key(core::Key::F2), [&] { list(1); });
      con_.status_text("F1 Contribuintes por Nome F2 Contribuintes por CPF ");
      auto f = screen::FieldSpec::at(row, 3, v, "@r 999.999.999-99", 11);
      f.valid = [&](const Value& x) {
        if (picked) return true;
        const entry::Verdict verdict = entry::VAL_CPF(std::get<std::string>(x), true, 0);
        if (!verdict.ok && !verdict.notice.empty()) screen::AVISOSN(ui_, verdict.notice, 0);
        return verdict.ok;
      };
      screen::show_field(ui_, f);
      // Any exit key but Esc counts as accepted. The F1/F2 bindings and the status text are
      // removed either way.
      const bool ok = screen::edit_field(ui_, f) != core::Key(core::Key::Esc);
      con_.clear_key(core::Key(core::Key::F1));
      con_.clear_key(core::Key(core::Key::F2));
      con_.status_text("");
      if (ok && picked) *v = *picked;
      screen::show_field(ui_, f);
      return ok;
    };
    // Both fields are shown before editing starts; the destination field is shown only for a
    // normal part.
    for (auto [row, v] : {std::pair{2, &from}, std::pair{4, &to}})
      if (row == 2 || !estate) screen::show_field(ui_, screen::FieldSpec::at(row, 3, v, "@r 999.999.999-99", 11));
    // Short-circuit evaluation: Esc on the origin skips the destination, and an estate never asks
    // for one.
    const bool typed = edit_cpf(2, &from) && (estate || edit_cpf(4, &to));
    con_.close_dialog();
    if (!typed) return;
    from_cpf = core::trim(std::get<std::string>(from));
    to_cpf = core::trim(std::get<std::string>(to));
    if (!find(from_cpf)) {
      screen::AVISOSN(ui_, std::vector<std::string>{s("CPF original não encontrado."_cp), s("Confira o número digitado"_cp)},
                      0);
      continue;
    }
    from_name = core::trim(clients.text("NOMECONTR"));
    origin_rural = clients.text("TEMRURAL") == "S";
    // The estate part needs an origin that read_estate marks as final.
    if (estate && !upkeep::read_estate(db_.reporter(), db_.folders.ARQDEF, db_.folders.LOCARQ, from_cpf, db_.folders.NUSU)
                        .final) {
      screen::AVISOSN(ui_, s("CPF Origem não e uma declaracao final de espolio."_cp), 0);
      continue;
    }
    break;
  }
  // The locked status comes from STATRAVA. The client row is reread afterwards, since the copy may
  // have changed the table.
  if (estate) {
    copy_estate_shares(ui_, db_, from_cpf, g_.DEFINE.integer("STATRAVA"));
    clients.reread();
    return;
  }
  // Repositions area 9 on the destination row. The origin's name and rural flag were already read,
  // before the cursor moves.
  if (!find(to_cpf)) {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("CPF Destino "_cp) + punctuated(to_cpf) + s(" não foi encontrado nessa pasta."_cp),
                                             "Cadastre-o ou se ele existe em outra pasta transfira-o para:",
                                             g_.ROTADOANO + s(" para fazer essa cópia."_cp)},
                    0);
    return;
  }
  to_name = core::trim(clients.text("NOMECONTR"));
  // A rural-only part is refused before confirmation when the origin has no rural activity.
  if (upkeep::rural_part(part) && !origin_rural) {
    screen::AVISOSN(ui_, s("O CPF original não tem Atividade Rural para ser copiado"_cp), 0);
    return;
  }
  if (!screen::AVISOSN(ui_,
                       std::vector<std::string>{"Confirme..", cp(part_text(part, origin_rural).line),
                                                "De   " + from_name, "para " + to_name},
                       1)
           .yes)
    return;
  // The keep answer is passed to copy_part along with the part number and STATRAVA.
  const bool keep = screen::AVISOSN(ui_, keep_question(), 1).yes;
  screen::MensArgs box;
  box.window = 10;
  screen::MENS(ui_, 13, "Copiando !!!", box);
  const upkeep::OperationResult r =
      upkeep::WholeDeclarations(db_.reporter(), {db_.folders.ARQDEF, db_.folders.NUSU})
          .copy_part(db_.folders.LOCARQ, from_cpf, to_cpf, part, keep, g_.DEFINE.integer("STATRAVA"));
  screen::FECHAJAN(ui_, 10);
  // The current row is reread after the copy, whatever its outcome.
  clients.reread();
  if (r.all_done()) {
    screen::AVISOSN(ui_, "Dados  transferidos", 0);
    return;
  }
  // The reason shown is that of the first declaration result, or the overall refusal when there is
  // no per-declaration result.
  const std::string why = r.declarations.empty() ? r.refused : r.declarations.front().reason;
  screen::AVISOSN(ui_, std::vector<std::string>{why, s("Dados não transferidos"_cp)}, 0);
}

}  // namespace vormel::shell
