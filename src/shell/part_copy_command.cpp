// Command 31: one part of a client's declaration copied into another client's of the
// work folder. The copy itself is the whole-declaration engine's (a crash leaves the
// destination as before or as after); here the CPFs are asked and the answers given.
#include <algorithm>

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/validation.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "shell/application.h"
#include "upkeep/declaration_parts.h"
#include "upkeep/whole_declarations.h"

namespace vormel::shell {

using core::Value;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

struct PartText {
  const char* title;
  const char* line;
};

// The title of the dialog and the confirmation line of each part (1 to 12).
PartText part_text(int part, bool origin_rural) {
  switch (part) {
    case 1:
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
    default: return {"", ""};
  }
}

std::string cp(const char* utf8) { return core::cp850::from_utf8(utf8); }

std::string punctuated(const std::string& cpf) {
  return core::TRANSFORM(Value(core::pad_right(cpf, 11)), "@R 999.999.999-99");
}

}  // namespace

void Application::TRANF_PARTE(int part) {
  // The estate's shares go to the heirs' own declarations, each found or created: not
  // built in this version.
  if (part == upkeep::kEstateShares || part < 1 || part > upkeep::kLastPart) {
    not_available();
    return;
  }
  if (!db_.area(9).used() && !db_.ABERTURA(9)) return;
  storage::WorkArea& clients = db_.area(9);
  // The identification row of a CPF in the work folder, placed on it.
  auto find = [&](const std::string& cpf) {
    clients.set_order(1);
    return clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact) && !clients.deleted();
  };

  const std::string title = s("Transfere parte da declaração - "_cp) + cp(part_text(part, false).title);
  Value from = std::string(11, ' '), to = std::string(11, ' ');
  std::string from_cpf, to_cpf, from_name, to_name;
  bool origin_rural = false;
  for (;;) {
    // Wide enough for its title: the part being copied is read whole.
    con_.show_dialog(screen::Rect{0, 0, 5, std::max(20, int(title.size()) + 3)}, title);
    const screen::Attr text = screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0));
    con_.grid().write(1, 3, "CPF  Original", text);
    con_.grid().write(3, 3, "CPF  Destino ", text);
    // A CPF typed (its check digits checked, the notice shown) or taken from the folder's
    // list of clients: F1 by name, F2 by CPF.
    auto edit_cpf = [&](int row, Value* v) {
      std::optional<std::string> picked;
      screen::Lookups lookups(ui_, db_);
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
      const bool ok = screen::edit_field(ui_, f) != core::Key(core::Key::Esc);
      con_.clear_key(core::Key(core::Key::F1));
      con_.clear_key(core::Key(core::Key::F2));
      con_.status_text("");
      if (ok && picked) *v = *picked;
      screen::show_field(ui_, f);
      return ok;
    };
    for (auto [row, v] : {std::pair{2, &from}, std::pair{4, &to}})
      screen::show_field(ui_, screen::FieldSpec::at(row, 3, v, "@r 999.999.999-99", 11));
    const bool typed = edit_cpf(2, &from) && edit_cpf(4, &to);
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
    break;
  }
  if (!find(to_cpf)) {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("CPF Destino "_cp) + punctuated(to_cpf) + s(" não foi encontrado nessa pasta."_cp),
                                             "Cadastre-o ou se ele existe em outra pasta transfira-o para:",
                                             g_.ROTADOANO + s(" para fazer essa cópia."_cp)},
                    0);
    return;
  }
  to_name = core::trim(clients.text("NOMECONTR"));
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
  const bool keep = screen::AVISOSN(ui_,
                                    std::vector<std::string>{s(" Encontrando Dados na declaração? "_cp),
                                                             " Sim - Acrecente os novos dados   ",
                                                             s(" Não - Retire os dados anteriores "_cp)},
                                    1)
                        .yes;
  screen::MensArgs box;
  box.window = 10;
  screen::MENS(ui_, 13, "Copiando !!!", box);
  const upkeep::OperationResult r =
      upkeep::WholeDeclarations(db_.reporter(), {db_.folders.ARQDEF, db_.folders.NUSU})
          .copy_part(db_.folders.LOCARQ, from_cpf, to_cpf, part, keep, g_.DEFINE.integer("STATRAVA"));
  screen::FECHAJAN(ui_, 10);
  clients.reread();
  if (r.all_done()) {
    screen::AVISOSN(ui_, "Dados  transferidos", 0);
    return;
  }
  const std::string why = r.declarations.empty() ? r.refused : r.declarations.front().reason;
  screen::AVISOSN(ui_, std::vector<std::string>{why, s("Dados não transferidos"_cp)}, 0);
}

}  // namespace vormel::shell
