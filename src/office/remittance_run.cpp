#include "office/remittance_run.h"

#include <map>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "core/value.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::office {
using namespace core::literals;
namespace {

constexpr int kClients = 9;   // IMP0916 of the work folder
constexpr int kDefine = 43;   // office settings
constexpr int kSlips = 67;    // BOLETO

std::string field(storage::WorkArea& a, std::string_view name) { return core::rtrim(a.text(name)); }

// Each slip is marked deleted with a write of its own: a run killed half way leaves a
// sound table (some slips gone, the rest still there, all of them in the file), where
// rewriting the whole table could leave it cut short.
void erase_every_slip(storage::WorkArea& slips) {
  for (uint32_t n = 1; n <= slips.record_count(); ++n) {
    slips.go_to(n);
    if (!slips.deleted()) slips.erase();
  }
}

}  // namespace

Issuer read_issuer(storage::Database& db) {
  Issuer issuer;
  if (!db.ABERTURA(kDefine)) return issuer;
  storage::WorkArea& a = db.area(kDefine);
  a.go_top();
  if (!a.eof()) {
    issuer.agency = field(a, "BOL_AGENCI");
    issuer.account = field(a, "BOL_CONTA");
    issuer.name = field(a, "BOL_NOME");
    issuer.cnpj = field(a, "BOL_CNPJ");
    issuer.cpf = field(a, "BOL_CPF");
    issuer.portfolio = field(a, "BOL_CARTEI");
  }
  db.close_area(kDefine);
  return issuer;
}

std::optional<PayerAddress> BUSCACPF(storage::Database& db, const std::vector<std::string>& folders,
                                     const std::string& cpf) {
  const std::string kept = db.folders.LOCARQ;
  const bool tell = db.tell_unavailable;
  db.tell_unavailable = false;
  // The screen keeps the current folder's client list open here: it is given back as it was.
  storage::WorkArea& open = db.area(kClients);
  const bool was_open = open.used();
  const size_t order = was_open ? open.active_order() : 0;
  const uint32_t recno = was_open && !open.eof() ? open.recno() : 0;
  std::optional<PayerAddress> found;
  for (const std::string& folder : folders) {
    db.folders.LOCARQ = folder;
    db.close_area(kClients);
    if (!storage::file_exists(folder, "IMP0916.DBF") || !db.ABERTURA(kClients)) continue;
    storage::WorkArea& a = db.area(kClients);
    a.set_order(1);
    if (a.seek(core::Value(cpf), storage::Seek::Exact)) {
      found = PayerAddress{field(a, "TIPOEND"), field(a, "ENDERECO"), field(a, "NUMERO"),   field(a, "BAIRRO"),
                           field(a, "CEP"),     field(a, "MUNICIPIO"), field(a, "UF")};
    }
    db.close_area(kClients);
    if (found) break;
  }
  db.folders.LOCARQ = kept;
  if (was_open && db.ABERTURA(kClients)) {
    db.area(kClients).set_order(order);
    if (recno != 0) db.area(kClients).go_to(recno);
  }
  db.tell_unavailable = tell;
  return found;
}

RemittanceOutcome GERA_BOLETO(storage::Database& db, const std::vector<std::string>& folders, core::Date today) {
  RemittanceOutcome outcome;
  // Held exclusively from the reading to the emptying: no slip is added meanwhile that
  // the emptying would lose.
  if (!db.ABERTURA(kSlips, true)) {
    outcome.messages.push_back(std::string("A tabela de boletos não pôde ser aberta com exclusividade."_cp));
    return outcome;
  }
  storage::WorkArea& slips = db.area(kSlips);

  // What the files already in the program folder carried was sent: a run stopped after
  // its file was whole leaves those slips here, and they go no further.
  std::map<int64_t, std::filesystem::path> carried;
  for (const CarriedSlip& c : slips_carried_by_files(db.folders.ARQDEF)) carried.emplace(c.nosso_numero, c.file);

  std::vector<SlipToSend> to_send;
  std::vector<std::string> kept_records;
  std::map<std::filesystem::path, int> already_sent;
  slips.set_order(slips.order_count() > 0 ? 1 : 0);
  slips.for_each_in_order([&] {
    SlipToSend s;
    s.slip.document_number = slips.number("NRODOCUM").to_int();
    s.slip.nosso_numero = slips.number("NOSSONRO").to_int();
    const core::Value due = slips.get("DATADOC");
    if (core::is_date(due)) s.slip.due = std::get<core::Date>(due);
    s.slip.amount = slips.number("VALORDOC");
    s.slip.payer_name = field(slips, "NOMESAC");
    s.slip.payer_cpf = field(slips, "CPFSAC");
    if (auto it = carried.find(s.slip.nosso_numero); it != carried.end()) {
      ++already_sent[it->second];
      return;
    }
    to_send.push_back(std::move(s));
  });
  for (const auto& [file, count] : already_sent)
    outcome.messages.push_back(std::string("O arquivo "_cp) + file.string() + std::string(" já existe: "_cp) + std::to_string(count) +
                               std::string(" boleto(s) já enviados nele foram retirados da tabela."_cp));

  if (to_send.empty()) {
    if (already_sent.empty())
      outcome.messages.push_back(std::string("Não existe boleto cadastrado para ser gerado o arquivo."_cp));
    else
      erase_every_slip(slips);
    db.close_area(kSlips);
    outcome.result = RemittanceOutcome::Result::NothingToSend;
    return outcome;
  }

  for (SlipToSend& s : to_send) {
    if (auto address = BUSCACPF(db, folders, s.slip.payer_cpf)) {
      s.address = *address;
    } else {
      ++outcome.payers_not_found;
      outcome.messages.push_back(std::string("O contribuinte não foi localizado em nenhum das pastas "_cp) +
                                 std::string("registradas. Confira o CPF ou as pastas digitadas.   "_cp) + " (CPF " +
                                 s.slip.payer_cpf + ")");
    }
  }

  const Issuer issuer = read_issuer(db);
  const RemittanceWritten written = write_remittance_file(db.folders.ARQDEF, issuer, to_send, today);
  if (written.path.empty()) {
    outcome.messages.push_back(std::string("O arquivo de remessa não pôde ser criado: "_cp) + written.error);
    db.close_area(kSlips);
    return outcome;
  }
  // The file is whole on disk: now the slips leave the table.
  erase_every_slip(slips);
  db.close_area(kSlips);
  outcome.result = RemittanceOutcome::Result::Written;
  outcome.path = written.path;
  outcome.slips = static_cast<int>(to_send.size());
  return outcome;
}

}  // namespace vormel::office
