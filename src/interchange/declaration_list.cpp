/*
 * Rebuilds the official program's list of declarations from the per-CPF folders in its data
 * folder. rebuild_declaration_list walks those folders in name order and scans each CPF.xml for
 * its copy of the identification. A copy found becomes a list item as it stands. A document
 * without one gets a fresh copy inserted before its closing "</classe>" and is delivered again
 * with the hash tool required. Only after every folder is the finished list staged, hashed and
 * moved into place by place_list, and rebuild_summary turns the counts left in ListRebuild into
 * the lines of the summary box.
 */
#include "interchange/declaration_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/check_digits.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/declaration_document.h"
#include "core/outside_program.h"
#include "interchange/xml_values.h"
#include "storage/file.h"

namespace vormel::interchange {

namespace fs = std::filesystem;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// A folder qualifies only when its name is exactly 11 digits; an error while checking the type
// counts as not a directory.
bool is_cpf_folder(const fs::directory_entry& e) {
  const std::string name = e.path().filename().string();
  std::error_code ec;
  return name.size() == 11 && core::all_digits(name) && e.is_directory(ec);
}

// What the scan of a document found (LELINHA_2 piece by piece, each ending with ">").
struct Scan {
  // Cut is the default, so a document that ends before either tag is reported as cut short.
  enum Kind { Copy, NoCopy, Cut } kind = Cut;
  std::string item;        // "<item" + the copy's attributes + "/>"
  size_t closing = 0;      // where "</classe>" begins (NoCopy)
  size_t after = 0;        // just after it
};

// Stops at the first copy or the first "</classe>", whichever comes first. Example: the piece
// `<copiaIdentificador cpf="1">` leaves rest ` cpf="1">`, which gets "/" before its last character
// and becomes the item `<item cpf="1"/>`.
Scan scan(const std::string& doc) {
  Scan result;
  size_t pos = 0;
  // find returns npos when there is no NUL, so the scan then runs to the end of the string.
  const size_t end = std::min(doc.size(), doc.find('\0'));
  while (pos < end) {
    const size_t close = doc.find('>', pos);
    if (close == std::string::npos || close >= end) break;
    size_t start = pos;
    // Blanks and line ends between tags are not part of them.
    while (start < close && (doc[start] == ' ' || doc[start] == '\t' || doc[start] == '\r' || doc[start] == '\n'))
      ++start;
    const std::string_view piece(doc.data() + start, close + 1 - start);
    static constexpr std::string_view kCopy = "<copiaIdentificador";
    // The character after the name must end it, so a longer tag that only starts with the same
    // letters does not match.
    if (piece.substr(0, kCopy.size()) == kCopy && piece.size() > kCopy.size() &&
        (piece[kCopy.size()] == ' ' || piece[kCopy.size()] == '/' || piece[kCopy.size()] == '>')) {
      std::string rest(piece.substr(kCopy.size()));
      // An item of the list always closes itself.
      if (rest.size() < 2 || rest.compare(rest.size() - 2, 2, "/>") != 0) rest.insert(rest.size() - 1, "/");
      result.kind = Scan::Copy;
      result.item = "<item" + rest;
      return result;
    }
    if (piece == "</classe>") {
      result.kind = Scan::NoCopy;
      // closing points past any blanks that were skipped, so those blanks stay in the part kept
      // before the new copy.
      result.closing = start;
      result.after = close + 1;
      return result;
    }
    pos = close + 1;
  }
  return result;
}

// Requires write permission as well as read, because a document without a copy is rewritten;
// failing either counts the folder as damaged.
bool readable_and_writable(const fs::path& p) { return access(p.c_str(), R_OK | W_OK) == 0; }

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The new list staged beside the old one, hashed there, and only then put in its place
// with whatever the tool left beside it.
bool place_list(const fs::path& folder, const std::string& list, const HashTool& tool, std::string& problem) {
  const fs::path staging = folder / ".vormel-lista";
  std::error_code ec;
  // Leftovers from an earlier staging are cleared so nothing stale is moved beside the list.
  fs::remove_all(staging, ec);
  fs::create_directories(staging, ec);
  const fs::path staged = staging / kDeclarationList;
  auto give_up = [&](std::string why) {
    problem = std::move(why);
    fs::remove_all(staging, ec);
    return false;
  };
  // Here ec holds the result of create_directories. An empty problem from give_up means the tool
  // was at fault, which the caller reports as hash_failed.
  if (ec || !storage::write_whole_file(staged.string(), list, true)) return give_up(s("Problemas na gravação da Declaração."_cp));
  const bool tool_present = !tool.folder.empty() &&
                            (tool.required_file.empty() || fs::exists(fs::path(tool.folder) / tool.required_file, ec));
  if (!tool_present) return give_up("");
  std::vector<std::string> argv = tool.command;
  // The tool receives the absolute path of the staged list as its last argument and runs in its
  // own folder within tool.seconds.
  argv.push_back(fs::absolute(staged).string());
  const core::ProgramRun run = core::run_program(argv, tool.folder, tool.seconds);
  // The tool removes a list it does not accept.
  if (!run.succeeded() || !fs::exists(staged, ec)) return give_up("");
  // Everything in staging moves into the data folder, including the list and whatever the tool
  // wrote there; only a failed rename of the list itself aborts.
  for (const auto& e : fs::directory_iterator(staging, ec)) {
    fs::rename(e.path(), folder / e.path().filename(), ec);
    if (ec && e.path().filename() == kDeclarationList) return give_up(s("Problemas na gravação da Declaração."_cp));
  }
  storage::sync_folder(folder.string());
  fs::remove_all(staging, ec);
  return true;
}

}  // namespace

ListRebuild rebuild_declaration_list(const std::string& official_folder, const HashTool& tool,
                                     const core::DateTime& now, const ListRebuildHooks& hooks) {
  ListRebuild r;
  const fs::path folder = fs::path(core::BAR_FORA(official_folder));
  std::vector<fs::path> cpfs;
  std::error_code ec;
  if (!official_folder.empty())
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (is_cpf_folder(e)) cpfs.push_back(e.path());
  // no_folders covers an empty path, an unreadable folder, and a folder with no CPF subfolder.
  if (official_folder.empty() || ec || cpfs.empty()) {
    r.no_folders = true;
    return r;
  }
  std::sort(cpfs.begin(), cpfs.end());

  std::string list = "<classe xmlns=\"" + std::string(kDeclarationNamespace) +
                     "\" classeJava=\"serpro.ppgd.irpf.ColecaoIdDeclaracao\" "
                     "tipoItens=\"serpro.ppgd.irpf.IdentificadorDeclaracao\">";
  // Only repairs use this copy with required set; place_list gets the caller's tool unchanged.
  HashTool repair_tool = tool;
  repair_tool.required = true;
  for (const fs::path& dir : cpfs) {
    ++r.folders;
    const std::string cpf = dir.filename().string();
    const fs::path document = dir / (cpf + ".xml");
    if (!fs::exists(document, ec)) {
      // std::filesystem::remove fails on a non-empty directory, so a folder holding other files
      // stays.
      fs::remove(dir, ec);  // only when empty
      ++r.not_restored;
      ++r.empty;
      continue;
    }
    if (!readable_and_writable(document)) {
      r.notices.push_back({s("Erro de leitura "_cp) + document.string()});
      ++r.not_restored;
      ++r.damaged;
      continue;
    }
    const std::optional<core::Record> client = hooks.find_client ? hooks.find_client(cpf) : std::nullopt;
    const std::string name = client ? core::trim(client->text("NOMECONTR")) : "........";
    const std::string doc = read_all(document);
    const Scan found = scan(doc);
    if (found.kind == Scan::Cut) {
      ++r.not_restored;
      ++r.damaged;
      continue;
    }
    // A document that has its copy is restored even when no client has its CPF; that case only
    // raises unknown_cpf.
    if (found.kind == Scan::Copy) {
      list += found.item;
      if (!client) ++r.unknown_cpf;
    } else {
      // Without the copy and without the client's row, there is nothing to build the
      // identification from.
      if (!client) {
        r.notices.push_back({s("O contribuinte não foi localizado em nenhuma das pastas indicadas. Impossível recuperar o CPF "_cp) +
                             cpf_mask(cpf)});
        ++r.not_restored;
        ++r.no_cpf_to_repair;
        continue;
      }
      // The identification as the client's saved row has it; never a final estate here.
      core::Record vars = *client;
      vars.set_text("CPF", cpf);
      vars.set_text("DECFINAL", "N");
      // The document becomes its text up to "</classe>", then the new copy, then "</classe>", then
      // whatever followed the old closing tag.
      const std::string repaired = doc.substr(0, found.closing) +
                                   identification_element("copiaIdentificador", vars, now) + "</classe>" +
                                   doc.substr(found.after);
      const Delivery d = deliver_document(folder.string(), cpf, repaired, &repair_tool);
      if (!d.delivered) {
        r.notices.push_back({s("O documento do CPF "_cp) + cpf_mask(cpf) + s(" não foi reparado."_cp), d.problem});
        ++r.not_restored;
        ++r.damaged;
        continue;
      }
      // The item is built from the same vars as the repaired copy, so the list and the document
      // agree.
      list += identification_element("item", vars, now);
    }
    if (hooks.restored) hooks.restored(cpf, name);
  }
  list += "</classe>";
  if (!place_list(folder, list, tool, r.problem)) {
    // The problem is empty only on the tool's paths in place_list, so a write failure is kept
    // apart from a hashing failure.
    r.hash_failed = r.problem.empty();
    return r;
  }
  r.written = true;
  return r;
}

std::vector<std::string> rebuild_summary(const ListRebuild& r) {
  std::vector<std::string> lines{"    Do total de " + std::to_string(r.folders) + " pastas foram:"};
  // Example: 10 folders with 2 not restored and 3 unknown CPFs gives "Recuperadas 8", "sendo 5 com
  // o CPF no VORMEL" and "e 3 com o CPF não encontrado".
  const int restored = r.restored();
  if (restored > 0) {
    lines.push_back(s("    Recuperadas "_cp) + std::to_string(restored) + s(" declarações"_cp));
    const int found = restored - r.unknown_cpf;
    if (r.unknown_cpf == 0) {
      lines.push_back(" Todas com o CPF cadastrado no Vormel");
    } else if (found > 0) {
      lines.push_back(" sendo " + std::to_string(found) + " com o CPF no VORMEL");
      lines.push_back("     e " + std::to_string(r.unknown_cpf) + s(" com o CPF não encontrado"_cp));
    } else {
      lines.push_back("  Nenhuma com o CPF cadastrado no Vormel");
    }
  }
  // Every increment of not_restored comes with exactly one of empty, damaged or no_cpf_to_repair,
  // so the lines below add up to this total.
  if (r.not_restored > 0) {
    lines.push_back(s("Não recuperadas "_cp) + std::to_string(r.not_restored) + " sendo:");
    if (r.empty > 0) lines.push_back("   Pasta Vazia  " + std::to_string(r.empty) + " sem arquivo XML");
    if (r.damaged > 0) lines.push_back("   Arquivo XML  " + std::to_string(r.damaged) + " com defeito");
    if (r.no_cpf_to_repair > 0) lines.push_back("   Sem o CPF    " + std::to_string(r.no_cpf_to_repair) + " para reparar");
  }
  return lines;
}

}  // namespace vormel::interchange
