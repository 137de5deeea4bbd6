/*
 * Drives the two imports the window starts, plus the per-file counting they share. LEIA_DISCO
 * takes the tax authority program's files: after a warning in two modes it asks for folders, makes
 * the destination's tables, lists the files into LISNOME (area 70) for marking, then imports each
 * marked file through ImportRun. CONVIRZORN lists last year's clients of this program or of the
 * livro-caixa program, read through OriginFolder, and converts each marked one with CONV_ZORNIR
 * and write_client into the destination. Both redraw an ImportCounts in a CountWindow after each
 * client and may stop on an Esc answered yes.
 */
#include "interchange/import_runs.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "interchange/origin_folder.h"
#include "interchange/previous_year.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::interchange {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kList = 70;  // LISNOME
constexpr int kProgress = 10;

std::string s(std::string_view v) { return std::string(v); }

// LISNOME opened for this run, empty, with its two orders made afresh.
bool open_list(ImportContext& c) {
  storage::QuietOpens quiet(c.db);
  // An open that fails, or leaves the area unused, is reported as the option being in use on
  // another terminal.
  if (!c.db.ABERTURA(kList, true) || !c.db.area(kList).used()) {
    screen::AVISOSN(c.ui, s("Opção sendo usada em outro terminal"_cp), 0);
    return false;
  }
  storage::WorkArea& list = c.db.area(kList);
  // Every row is erased and packed away, then the list is reopened while REFAZ_IND is on so its
  // orders are rebuilt.
  for (list.go_top(); !list.eof(); list.skip()) list.erase();
  list.table().pack();
  c.db.close_area(kList);
  // REFAZ_IND stays on only while `rebuilt` lives, which covers the reopen below.
  storage::WhileAlive<&storage::Database::REFAZ_IND> rebuilt(c.db, true);
  return c.db.ABERTURA(kList, true);
}

void add_to_list(ImportContext& c, const storage::WorkArea::FieldValues& values) {
  storage::WorkArea& list = c.db.area(kList);
  // A row that cannot be appended is skipped without a message; an appended row is unlocked.
  if (list.try_append(list.new_record(values))) list.unlock();
}

// The selection list; then `take` sees each row marked "S", in the list's order. False
// (said) when none was marked.
bool choose_rows(ImportContext& c, const std::function<void(storage::WorkArea&)>& take) {
  entry::EditContext context;
  // Section 56 is where the operator types S in IMPRE; it runs only when its definition is found.
  if (auto section = entry::section_definition(56, context)) entry::EDITA(c.ui, c.db, *section, context);
  storage::WorkArea& list = c.db.area(kList);
  // Order 1 sets the order in which marked rows reach `take`.
  list.set_order(1);
  bool any = false;
  for (list.go_top(); !list.eof(); list.skip())
    if (core::trim(list.text("IMPRE")) == "S") {
      take(list);
      any = true;
    }
  if (!any)
    screen::AVISOSN(c.ui,
                    std::vector<std::string>{s("Nenhum contribuinte foi marcado para a conversão."_cp),
                                             "Marque com S (sim) nos que deseja converter.    "},
                    0);
  return any;
}

// An Esc typed while the clients are converted: asks whether to stop (true: stop).
bool interrupted(ImportContext& c, const std::string& question) {
  auto key = c.ui.con.inkey(0);
  // Only Esc followed by a yes stops; any other key, or none, lets the run go on.
  return key && *key == Key(Key::Esc) && screen::AVISOSN(c.ui, question, 1).yes;
}

// The counts stay on the screen until a key is typed.
void show_final_counts(ImportContext& c) {
  c.ui.con.status_text(s("Conversão terminada. Tecle algo para continuar."_cp));
  c.ui.con.wait_key();
  c.ui.con.status_text("");
}

// CRIA_BASE: the destination's declaration tables are there, made when missing.
bool destination_ready(ImportContext& c, const std::string& destination) {
  // A second database on the destination folder, keeping the main database's ARQDEF and NUSU.
  storage::Database dest(c.db.reporter(), {c.db.folders.ARQDEF, destination, c.db.folders.NUSU});
  // Tables 1 to 20 are opened in turn, and the first that fails ends with false.
  for (int table = 1; table <= 20; ++table)
    if (!dest.ABERTURA(table)) return false;
  dest.close_all();
  return true;
}

}  // namespace

bool ScreenQuestions::yes_no(const std::vector<std::string>& lines) { return screen::AVISOSN(ui_, lines, 1).yes; }

void ScreenQuestions::notice(const std::vector<std::string>& lines) { screen::AVISOSN(ui_, lines, 0); }

void convert_file(const MarkedFile& file, ImportCounts& counts, ImportQuestions& questions,
                  const std::function<ImportOutcome(const std::string& name)>& convert) {
  // The first five characters of ORIGEM give the kind; only "Saida" and "Final" ask, and a no
  // counts the file as not converted without calling convert.
  const std::string kind = file.ORIGEM.substr(0, 5);
  if ((kind == "Saida" || kind == "Final") &&
      !questions.yes_no({"Essa foi uma declaracao " + kind + ".", "Deseja converte-la para uma retificacao?"})) {
    ++counts.NNAOCONV;
    return;
  }
  const ImportOutcome outcome = convert(file.NOMEARQ);
  // Each outcome adds to exactly one count, so per file NCONV+NJACONV+NNAOCONV grows by one and
  // QTFALTA falls by one.
  switch (outcome.situation) {
    case ImportSituation::Included:
    case ImportSituation::Replaced: ++counts.NCONV; break;
    case ImportSituation::AlreadyPresent: ++counts.NJACONV; break;
    case ImportSituation::Refused:
      // A file that could not be taken is said, never counted as done.
      questions.notice({file.NOMEARQ, outcome.reason});
      ++counts.NNAOCONV;
      break;
    case ImportSituation::InUse:
    case ImportSituation::NotConverted: ++counts.NNAOCONV; break;
  }
}

void LEIA_DISCO(ImportContext& c, ImportMode mode) {
  // Declining either warning ends the import before any folder is asked for.
  if (mode == ImportMode::CapitalGains &&
      !screen::AVISOSN(c.ui,
                       std::vector<std::string>{
                           s("Aviso! Importa os ganhos de capital contidos no IRPF2016 para o VORMEL."_cp),
                           s("O ganho deve ter sido antes importado do GCAP2015 para o IRPF2016."_cp),
                           s("Após isso a declaração gravada ou feita uma cópia de segurança apontando a"_cp),
                           s("pasta de origem para onde foi feito a gravação ou a cópia de segurança."_cp),
                           s("Os ganhos de capital feitos anteriormente no programa VORMEL serão excluidos! "_cp)},
                       1)
           .yes)
    return;
  if (mode == ImportMode::IndividualsIncome &&
      !screen::AVISOSN(c.ui,
                       std::vector<std::string>{
                           s("Aviso! Importa os Rendimentos P.Física contidos no IRPF2016 para o VORMEL."_cp),
                           s("Os valores devem ter sido antes importado do Livro Caixa da receita para o IRPF2016."_cp),
                           s("Após isso a declaração deve ser gravada ou feita uma cópia de segurança."_cp),
                           s("Coloque na pasta de origem onde foi feito a gravação ou a cópia de segurança."_cp),
                           s("Os Rendimentos feitos anteriormente no VORMEL não serem excluidos! "_cp)},
                       1)
           .yes)
    return;
  // mode also picks the origin's default folder and the setting it is kept in.
  const auto folders = PEGAOSDIR(c, FolderSource::OfficialFiles, mode);
  if (!folders) return;
  screen::MENS(c.ui, 0, s("Processando..."_cp));
  if (!destination_ready(c, folders->destination)) return;

  // The callback reports each file checked, for example "Verificando 3 de 40 declarações!".
  const Listing listing = list_official_files(folders->origin, mode, [&](int n, int total) {
    screen::MENS(c.ui, 0, "Verificando " + std::to_string(n) + " de " + std::to_string(total) + s(" declarações!"_cp));
  });
  screen::MENS(c.ui, 0, "");
  for (const std::string& name : listing.unreadable)
    screen::AVISOSN(c.ui, std::vector<std::string>{"Erro de leitura", name}, 0);
  // total counts the declarations found and of_the_years those matching the selection; each being
  // zero has its own message.
  if (listing.total == 0) {
    screen::AVISOSN(c.ui, s("O local escolhido não contém a informação pedida da Receita"_cp), 0);
    return;
  }
  if (listing.of_the_years == 0) {
    screen::AVISOSN(c.ui,
                    "Na pasta existem " + std::to_string(listing.total) + s(" declarações, mas não da seleção pedida"_cp),
                    0);
    return;
  }
  if (!open_list(c)) return;
  for (const ListedFile& f : listing.files)
    add_to_list(c, {{"NOMEARQ", Value(f.NOMEARQ)},
                    {"ORIGEM", Value(f.ORIGEM)},
                    {"TIPO", Value(f.TIPO)},
                    {"CPF", Value(f.CPF)},
                    {"NOMECONTR", Value(f.NOMECONTR)}});
  // Only the trimmed file name and ORIGEM of each marked row are kept, since the list is closed
  // before converting.
  std::vector<MarkedFile> marked;
  const bool any = choose_rows(c, [&](storage::WorkArea& row) {
    marked.push_back({core::trim(row.text("NOMEARQ")), row.text("ORIGEM")});
  });
  c.db.close_area(kList);
  if (!any) return;

  ImportRequest request;
  request.work_folder = folders->destination;
  // With no work files folder set, the destination serves for both.
  request.work_files = c.work_files.empty() ? request.work_folder : c.work_files;
  request.program_folder = core::BAR_DIR(c.program_folder);
  if (c.actions.listed_folders) request.other_folders = c.actions.listed_folders();
  request.mode = mode;
  // std::stoi throws when the terminal name does not start with a number.
  request.terminal = std::stoi(c.terminal);
  ScreenQuestions questions(c.ui);
  ImportCounts counts;
  counts.NQTDREG = int(marked.size());
  // Declared after counts, so the window is destroyed first, restoring the screen on every return
  // that follows.
  CountWindow window(c.ui, counts);
  ImportRun run(request, questions);
  for (size_t i = 0; i < marked.size(); ++i) {
    // Between two files an Esc typed meanwhile may stop the run.
    if (i > 0 && interrupted(c, s("Abandona a conversão dos dados? S/N"_cp))) break;
    // ImportRun receives the full path: the origin folder plus the listed name.
    convert_file(marked[i], counts, questions, [&](const std::string& name) { return run.import(folders->origin + name); });
    window.show();
  }
  show_final_counts(c);
}

void CONVIRZORN(ImportContext& c, FolderSource source) {
  const bool previous = source == FolderSource::PreviousEdition;
  const auto folders = PEGAOSDIR(c, source);
  if (!folders) return;
  // Previous edition: "IMP" with "15"; livro-caixa: "QLX" with no suffix.
  OriginFolder origin(c.db, folders->origin, previous ? "IMP" : "QLX", previous ? "15" : "");
  if (!origin.open()) return;
  // A livro-caixa origin whose area 29 table lacks a TITULO field stops the import with the
  // version warning.
  if (!previous && !c.db.area(29).table().field("TITULO")) {
    screen::AVISOSN(c.ui,
                    std::vector<std::string>{s("Atenção! A conversão do QLX só deve ser feita quem estiver"_cp),
                                             s("com a versão 14.6 ou posterior. Verifique sua versão.   "_cp)},
                    0);
    return;
  }
  storage::Database dest(c.db.reporter(), {c.db.folders.ARQDEF, folders->destination, c.db.folders.NUSU});
  // Area 9 of the destination is the client table searched by CPF below.
  if (!dest.ABERTURA(9)) return;

  if (!open_list(c)) return;
  const std::string label = previous ? "IR 2015     " : "QLX 2015    ";
  for (const auto& [cpf, name] : origin.clients())
    add_to_list(c, {{"CPF", Value(cpf)}, {"NOMECONTR", Value(name)}, {"ORIGEM", Value(label)}});
  std::vector<std::pair<std::string, std::string>> marked;
  const bool any = choose_rows(c, [&](storage::WorkArea& row) {
    marked.emplace_back(core::trim(row.text("CPF")), core::trim(row.text("NOMECONTR")));
  });
  c.db.close_area(kList);
  if (!any) return;

  PreviousYearChoices choices;
  // Asked once for the whole run and only for the previous edition; livro-caixa keeps the default
  // choice.
  if (previous)
    choices.carry_sold_assets =
        screen::AVISOSN(c.ui,
                        std::vector<std::string>{"Ao buscar dados de 2015 para 2016", "caso encontre um bem vendido qual",
                                                 s("     a providência a tomar ?     "_cp),
                                                 s(" Não transporte esse bem p/VORMEL"_cp),
                                                 " Sim transporte o bem vendido.   "},
                        1)
            .yes;

  ScreenQuestions questions(c.ui);
  ImportCounts counts;
  counts.NQTDREG = int(marked.size());
  CountWindow window(c.ui, counts);
  for (size_t i = 0; i < marked.size(); ++i) {
    const auto& [cpf, name] = marked[i];
    if (i > 0 && interrupted(c, s("Abandona a conversão dos dados?"_cp))) break;
    storage::WorkArea& clients = dest.area(9);
    // An exact CPF match counts as already present, and the client is skipped.
    if (clients.seek(cpf, storage::Seek::Exact)) {
      ++counts.NJACONV;  // a client already here is never overwritten
      window.show();
      continue;
    }
    c.ui.con.status_text(s("ESC - Interrompe a conversão"_cp));
    screen::MENS(c.ui, 3, "Convertendo " + name);
    std::optional<ClientTables> rows;
    std::string error;
    // A StorageError becomes its CP850 text in `error`; other exceptions pass through.
    try {
      rows = CONV_ZORNIR(origin.client(cpf), choices, questions, previous ? 1 : 2);
    } catch (const storage::StorageError& e) {
      error = e.text_cp850();
    }
    // write_client may fill `error` as well; a failure that leaves no text is counted but not
    // shown.
    if (rows && write_client(dest, cpf, *rows, error)) {
      ++counts.NCONV;
    } else {
      ++counts.NNAOCONV;
      if (!error.empty()) questions.notice({s("Não foi possível converter "_cp) + name, error});
    }
    screen::FECHAJAN(c.ui, kProgress);
    window.show();
  }
  c.ui.con.status_text("");
  dest.close_all();
  // Only when at least one client was written does AJUST_DIR make the destination the terminal's
  // folder.
  if (counts.NCONV > 0 && c.actions.AJUST_DIR) c.actions.AJUST_DIR(core::BAR_FORA(folders->destination));
  show_final_counts(c);
}

}  // namespace vormel::interchange
