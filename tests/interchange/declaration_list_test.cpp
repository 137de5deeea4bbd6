// Rebuilding the official program's list of declarations from its declaration folders,
// with a fake hash tool: what the list holds, what happens to each document, the summary,
// and that a failure never costs the old list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "core/cp850.h"
#include "document_fixture.h"
#include "interchange/declaration_list.h"

namespace {

namespace fs = std::filesystem;
using vormel::interchange::HashTool;
using vormel::interchange::ListRebuild;
using vormel::interchange::ListRebuildHooks;
using vormel::interchange::rebuild_declaration_list;
using vormel::interchange::rebuild_summary;
using namespace vormel::core::literals;

// A hash tool of ours: `body` sees the file's path as $1.
HashTool fake_tool(const fs::path& folder, const std::string& body) {
  fs::create_directories(folder);
  interchange_test::write_file(folder / "fake-hash", "#!/bin/sh\n" + body + "\n");
  chmod((folder / "fake-hash").c_str(), 0755);
  interchange_test::write_file(folder / "IHash.jar", "");
  HashTool tool;
  tool.command = {(folder / "fake-hash").string()};
  tool.folder = folder.string();
  tool.seconds = 20;
  return tool;
}

// Marks each file it is given, as the real tool leaves its receipt.
const char* kGoodTool = "echo hash > \"${1%.xml}.conf\"";

const std::string kCopy =
    "<copiaIdentificador cpf=\"111.444.777-35\" exercicio=\"2016\" nome=\"ANA\" versaoBeta=\"N\"/>";

std::string document_with(const std::string& tail) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<classe xmlns=\"x\"><contribuinte a=\"1\"/>" + tail;
}

struct Office {
  fs::path official, tools;
  std::map<std::string, vormel::core::Record> clients;  // what the folders hold
  ListRebuildHooks hooks() {
    ListRebuildHooks h;
    h.find_client = [this](const std::string& cpf) -> std::optional<vormel::core::Record> {
      auto it = clients.find(cpf);
      if (it == clients.end()) return std::nullopt;
      return it->second;
    };
    return h;
  }
  fs::path doc(const std::string& cpf) const { return official / cpf / (cpf + ".xml"); }
  void put(const std::string& cpf, const std::string& content) const {
    fs::create_directories(official / cpf);
    interchange_test::write_file(doc(cpf), content);
  }
};

Office fresh(const std::string& name) {
  const fs::path base = interchange_test::fresh_dir("list-" + name);
  Office o{base / "irpf", base / "tools", {}};
  fs::create_directories(o.official);
  o.clients["11144477735"] = interchange_test::row({{"NOMECONTR", "ANA"}, {"USAPADRAO", "S"}, {"IMPPGRE", "#-10"}});
  o.clients["00000000191"] = interchange_test::row({{"NOMECONTR", "CAIO"}, {"RETIFICA", "S"}, {"NRORECIBO", "1234"}});
  return o;
}

TEST(DeclarationList, ThreeFoldersOneEmptyGiveTwoItemsAndTheEmptyFolderGoes) {
  Office o = fresh("three");
  o.put("11144477735", document_with("<x/>" + kCopy + "</classe>"));
  o.put("00000000191", document_with(
      "<copiaIdentificador cpf=\"000.000.001-91\" nome=\"CAIO\"></copiaIdentificador></classe>"));
  fs::create_directories(o.official / "22233344405");
  // Not declaration folders: never counted, never touched.
  interchange_test::write_file(o.official / "leiame.txt", "x");
  fs::create_directories(o.official / "backup");
  const HashTool tool = fake_tool(o.tools, kGoodTool);
  const ListRebuild r = rebuild_declaration_list(o.official.string() + "/", tool, interchange_test::stamp(), o.hooks());
  ASSERT_TRUE(r.written) << r.problem;
  EXPECT_EQ(r.folders, 3);
  EXPECT_EQ(r.restored(), 2);
  EXPECT_EQ(r.empty, 1);
  EXPECT_FALSE(fs::exists(o.official / "22233344405"));
  EXPECT_TRUE(fs::exists(o.official / "backup"));
  EXPECT_TRUE(fs::exists(o.official / "leiame.txt"));
  const std::string list = interchange_test::read_file(o.official / "iddeclaracoes.xml");
  // No declaration line; the tax authority's namespace; the items in CPF order, each
  // closing itself.
  EXPECT_EQ(list.rfind("<classe xmlns=\"http://www.receita.fazenda.gov.br/declaracao\" ", 0), 0u);
  EXPECT_NE(list.find("classeJava=\"serpro.ppgd.irpf.ColecaoIdDeclaracao\" "
                      "tipoItens=\"serpro.ppgd.irpf.IdentificadorDeclaracao\">"
                      "<item cpf=\"000.000.001-91\" nome=\"CAIO\"/>"
                      "<item cpf=\"111.444.777-35\" exercicio=\"2016\" nome=\"ANA\" versaoBeta=\"N\"/></classe>"),
            std::string::npos)
      << list;
  EXPECT_TRUE(fs::exists(o.official / "iddeclaracoes.conf"));  // what the tool left beside the list
  EXPECT_TRUE(interchange_test::xmllint_accepts({(o.official / "iddeclaracoes.xml").string()}));
  EXPECT_EQ(rebuild_summary(r), (std::vector<std::string>{
                                    "    Do total de 3 pastas foram:",
                                    std::string("    Recuperadas 2 declarações"_cp),
                                    " Todas com o CPF cadastrado no Vormel",
                                    std::string("Não recuperadas 1 sendo:"_cp),
                                    "   Pasta Vazia  1 sem arquivo XML",
                                }));
}

TEST(DeclarationList, ADocumentWithoutItsCopyIsRepairedAndOneWithItIsLeftAlone) {
  Office o = fresh("repair");
  const std::string with_copy = document_with("\r\n  <x/>\r\n  " + kCopy + "\r\n</classe>\r\n");
  o.put("11144477735", with_copy);
  o.put("00000000191", document_with("<x/></classe>"));
  const HashTool tool = fake_tool(o.tools, kGoodTool);
  const ListRebuild r = rebuild_declaration_list(o.official.string(), tool, interchange_test::stamp(), o.hooks());
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.restored(), 2);
  // A pretty-printed document with its copy: byte for byte as it was.
  EXPECT_EQ(interchange_test::read_file(o.doc("11144477735")), with_copy);
  // The repaired one gains the copy before its closing tag, and its own receipt.
  const std::string repaired = interchange_test::read_file(o.doc("00000000191"));
  EXPECT_NE(repaired.find("<x/><copiaIdentificador cpf=\"000.000.001-91\" dataUltimoAcesso=\"10/03/2016 14:30:05\" "
                          "declaracaoRetificadora=\"1\""),
            std::string::npos)
      << repaired;
  EXPECT_NE(repaired.find("numReciboDecRetif=\"1234\""), std::string::npos);
  EXPECT_NE(repaired.find("tipoDeclaracaoAES=\"A\" tpIniciada=\"1\" transmitida=\"0\" versaoBeta=\"N\"/></classe>"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(o.official / "00000000191" / "00000000191.conf"));
  EXPECT_TRUE(interchange_test::xmllint_accepts({o.doc("00000000191").string()}));
  const std::string list = interchange_test::read_file(o.official / "iddeclaracoes.xml");
  EXPECT_NE(list.find("<item cpf=\"000.000.001-91\" dataUltimoAcesso="), std::string::npos);
  EXPECT_TRUE(interchange_test::xmllint_accepts({(o.official / "iddeclaracoes.xml").string()}));
}

TEST(DeclarationList, DamagedDocumentsAndUnknownClientsAreCountedAndLeftUnchanged) {
  Office o = fresh("damaged");
  const std::string cut = document_with("<x a=\"1\"/><y b=");
  o.put("11144477735", cut);
  o.put("22233344405", document_with("<x/></classe>"));               // no copy, client unknown
  o.put("33344455500", document_with("<x/>" + kCopy + "</classe>"));  // copy, client unknown
  const HashTool tool = fake_tool(o.tools, kGoodTool);
  const ListRebuild r = rebuild_declaration_list(o.official.string(), tool, interchange_test::stamp(), o.hooks());
  ASSERT_TRUE(r.written);
  EXPECT_EQ(interchange_test::read_file(o.doc("11144477735")), cut);
  EXPECT_EQ(interchange_test::read_file(o.doc("22233344405")), document_with("<x/></classe>"));
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0][0], std::string("O contribuinte não foi localizado em nenhuma das pastas indicadas. "
                                         "Impossível recuperar o CPF 222.333.444-05"_cp));
  EXPECT_EQ(rebuild_summary(r), (std::vector<std::string>{
                                    "    Do total de 3 pastas foram:",
                                    std::string("    Recuperadas 1 declarações"_cp),
                                    "  Nenhuma com o CPF cadastrado no Vormel",
                                    std::string("Não recuperadas 2 sendo:"_cp),
                                    "   Arquivo XML  1 com defeito",
                                    "   Sem o CPF    1 para reparar",
                                }));
}

TEST(DeclarationList, SummaryWhenSomeCpfsAreFoundAndSomeNot) {
  ListRebuild r;
  r.folders = 5;
  r.unknown_cpf = 2;
  EXPECT_EQ(rebuild_summary(r), (std::vector<std::string>{"    Do total de 5 pastas foram:",
                                                          std::string("    Recuperadas 5 declarações"_cp),
                                                          " sendo 3 com o CPF no VORMEL",
                                                          std::string("     e 2 com o CPF não encontrado"_cp)}));
}

TEST(DeclarationList, AFailingOrMissingHashToolKeepsTheOldList) {
  struct Case {
    const char* name;
    const char* body;  // "" = no tool at all
  };
  for (const Case& c : {Case{"fails", "exit 1"}, Case{"removes", "rm -f \"$1\""}, Case{"none", ""}}) {
    SCOPED_TRACE(c.name);
    Office o = fresh(std::string("hash-") + c.name);
    o.put("11144477735", document_with(kCopy + "</classe>"));
    interchange_test::write_file(o.official / "iddeclaracoes.xml", "old list");
    HashTool tool = *c.body ? fake_tool(o.tools, c.body) : HashTool{};
    if (!*c.body) tool.folder = "";
    const ListRebuild r = rebuild_declaration_list(o.official.string(), tool, interchange_test::stamp(), o.hooks());
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.hash_failed);
    EXPECT_EQ(interchange_test::read_file(o.official / "iddeclaracoes.xml"), "old list");
    EXPECT_FALSE(fs::exists(o.official / ".vormel-lista"));
  }
}

TEST(DeclarationList, AnEmptyOrWrongFolderHasNothingToRebuild) {
  Office o = fresh("nothing");
  const HashTool tool = fake_tool(o.tools, kGoodTool);
  EXPECT_TRUE(rebuild_declaration_list(o.official.string(), tool, interchange_test::stamp(), o.hooks()).no_folders);
  EXPECT_TRUE(rebuild_declaration_list((o.official / "missing").string(), tool, interchange_test::stamp(), o.hooks())
                  .no_folders);
  EXPECT_TRUE(rebuild_declaration_list("", tool, interchange_test::stamp(), o.hooks()).no_folders);
  EXPECT_FALSE(fs::exists(o.official / "iddeclaracoes.xml"));
}

}  // namespace
