/*
 * Carries out the batch transfer command. It finds the official program's folder from --receita or
 * terminal 00's settings, opens the work folder's saved tables, and takes the CPFs given, or every
 * registered one. Each declaration is loaded and computed for transfer, written as a document and
 * staged in a DeliveryBatch. report() finishes the batch and prints one line per staged client, in
 * the order staged. Problems with one client go to standard error and set the status to 1 without
 * stopping the run.
 */
#include "shell/envia_command.h"

#include <filesystem>
#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "interchange/declaration_document.h"
#include "interchange/delivery.h"
#include "interchange/transfer.h"
#include "shell/calcula_command.h"
#include "storage/damaged_rows.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"
#include "tax/computation.h"

namespace vormel::shell {

using namespace core::literals;

namespace {


// Terminal 00's folder of the official program (LOCIRPF: ROTAJAVA, when ROTARECEI is
// set); "" when the program folder has no such setting.
std::string terminal_official_folder(storage::Database& db) {
  constexpr int kConfig = 42;
  auto [folder, base] = storage::split_path(db.table_path(kConfig));
  if (!storage::file_exists(folder, base + ".DBF") || !db.ABERTURA(kConfig)) return "";
  storage::WorkArea& a = db.area(kConfig);
  std::string found;
  // Only the first row for terminal "00" is considered. Its ROTAJAVA is taken only when ROTARECEI
  // is filled in, otherwise "" is returned. The settings area is closed before returning.
  for (a.go_top(); !a.eof(); a.skip())
    if (a.text("NRO_TERM") == "00") {
      if (!core::trim(a.text("ROTARECEI")).empty()) found = core::trim(a.text("ROTAJAVA"));
      break;
    }
  db.close_area(kConfig);
  return found;
}

// Any outcome other than made or failed prints as "ausente", for example when --sem-hash gives the
// batch no tool.
const char* hash_word(interchange::HashOutcome h) {
  switch (h) {
    case interchange::HashOutcome::Made: return "ok";
    case interchange::HashOutcome::Failed: return "falhou";
    default: return "ausente";
  }
}


}  // namespace

const CommandSpec kEnviaLine{
    .name = "envia",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .kind = ValueKind::Cpf},
     {.name = "--receita", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--sem-hash"},
     {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa[-hh:mm:ss]"}},
};

int envia_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  const core::DateTime now = run.clock.now();
  const std::string folder = line.value("--pasta");
  std::string official = line.value("--receita");
  std::vector<std::string> cpfs = line.values("--cpf");
  const bool hash = !line.has("--sem-hash");
  BatchReporter reporter(err, "envia");
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  db.read_only = true;  // the declarations are only read
  // --receita takes precedence over the terminal setting. The emptiness check is on the trimmed
  // value, so a folder of only blanks is refused too.
  if (official.empty()) official = terminal_official_folder(db);
  if (core::trim(official).empty()) {
    err << "vormel envia: " << core::cp850::to_utf8("Preencha em Env Receita o Local onde está o programa da receita"_cp)
        << " (ou use --receita PASTA)\n";
    return 1;
  }
  // The official program's folder is the one it was installed with: never made here.
  if (!storage::folder_exists(core::BAR_DIR(official))) {
    err << "vormel envia: a pasta do programa da Receita não existe: " << official
        << " (confira se o programa da Receita foi instalado nesse micro e nessa pasta, ou use --receita PASTA)\n";
    return 1;
  }
  if (!work_folder_ready(db, folder, "envia", err)) return 1;
  const core::Decimal dollar = office_dollar_rate(db);
  if (!open_saved_tables(db)) {
    err << "vormel envia: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  // With no --cpf given, every registered client of the work folder is transferred.
  if (cpfs.empty()) cpfs = storage::registered_cpfs(db);
  const interchange::HashTool tool = interchange::official_hash_tool(official);
  const interchange::DocumentLookups lookups = interchange::reference_lookups(db);

  int status = 0;
  // The documents go out in batches: written unflushed, made durable together, then put
  // in place; a client's line is printed once its document is in place.
  constexpr size_t kBatch = 250;
  // The hash tool is looked up once for the whole run. With --sem-hash the batch gets no tool at
  // all.
  interchange::DeliveryBatch batch(official, hash ? &tool : nullptr);
  std::vector<std::string> batch_cpfs;
  auto report = [&] {
    const std::vector<interchange::Delivery> deliveries = batch.finish();
    // Deliveries are paired with batch_cpfs by position, which is why batch_cpfs is cleared here
    // together with each finish.
    for (size_t i = 0; i < deliveries.size(); ++i) {
      const interchange::Delivery& delivery = deliveries[i];
      const std::string& cpf = batch_cpfs[i];
      out << "CPF=" << cpf << " ARQUIVO=" << (delivery.delivered ? delivery.path : "-")
          << " HASH=" << hash_word(delivery.hash) << "\n";
      if (!delivery.problem.empty())
        err << "vormel envia: CPF " << cpf << ": " << core::cp850::to_utf8(delivery.problem) << "\n";
      // Only an undelivered document or a failed hash counts as an error. A hash that was not made
      // leaves the status as it is.
      if (!delivery.delivered || delivery.hash == interchange::HashOutcome::Failed) status = 1;
    }
    batch_cpfs.clear();
  };
  tax::DeclarationData d;
  declaration::SavedDeclarationReader reader(db);
  // The same string is cleared and refilled for each client, so its capacity is reused.
  std::string document;  // its room kept from one client to the next
  for (const auto& cpf : cpfs) {
    try {
      // A CPF that cannot be loaded gets only an error line; no "CPF=" line is printed for it on
      // standard output.
      if (!interchange::load_for_transfer(reader, cpf, now.date, dollar, d)) {
        err << "vormel envia: CPF " << cpf << " não encontrado em " << db.folders.LOCARQ << "\n";
        status = 1;
        continue;
      }
      // What the transfer screen asks about goes, in the batch, to standard error; the
      // document is sent all the same.
      if (d.vars.money("SALDO").units() < 0)
        err << "vormel envia: CPF " << cpf << ": "
            << core::cp850::to_utf8("ATENÇÃO! Essa declaração NÂO DEVE ser transferida nessas condições. Ela está com PROBLEMAS de CAIXA."_cp)
            << "\n";
      if (!core::trim(d.vars.text("RECIBOATU")).empty())
        err << "vormel envia: CPF " << cpf << ": "
            << core::cp850::to_utf8("ATENÇÃO! Essa declaração já foi entregue na receita. Se transferir novamente pode alterar dados já transmitidos"_cp)
            << "\n";
      document.clear();
      interchange::write_declaration(d, now, document, lookups);
      batch.add(cpf, document);
      batch_cpfs.push_back(cpf);
      // Batches are reported every 250 staged documents. For example, 600 clients are reported at
      // 250 and 500 here, and the last 100 by the final call after the loop.
      if (batch.staged() >= kBatch) report();
    } catch (const storage::StorageError& e) {
      err << "vormel envia: CPF " << cpf << ": " << e.what() << "\n";
      status = 1;
    }
  }
  report();
  // Damaged rows met while reading were already reported as they were found; here they only set
  // the exit status.
  if (db.damaged_rows() > 0) status = 1;  // told on the way
  return status;
}

}  // namespace vormel::shell
