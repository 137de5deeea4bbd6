// Delivering a document with a fake hash tool: what stays in the official folder after
// each way the tool can end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "interchange/delivery.h"
#include "xml_check.h"

namespace {

namespace fs = std::filesystem;
using vormel::interchange::deliver_document;
using vormel::interchange::Delivery;
using vormel::interchange::HashOutcome;
using vormel::interchange::HashTool;

const std::string kCpf = "11144477735";

// A hash tool of ours: a script in the tool folder, given the document's path; `body`
// sees it as $1. The receipt a good tool writes is CPF.conf beside the document.
HashTool fake_tool(const fs::path& tool_folder, const std::string& body, int seconds = 20) {
  fs::create_directories(tool_folder);
  const fs::path script = tool_folder / "fake-hash";
  interchange_test::write_file(script, "#!/bin/sh\n" + body + "\n");
  chmod(script.c_str(), 0755);
  interchange_test::write_file(tool_folder / "IHash.jar", "");
  HashTool tool;
  tool.command = {script.string()};
  tool.folder = tool_folder.string();
  tool.seconds = seconds;
  return tool;
}

const char* kGoodTool = "echo hash > \"${1%.xml}.conf\"";

struct Folder {
  fs::path official, tools;
  fs::path document() const { return official / kCpf / (kCpf + ".xml"); }
  fs::path receipt() const { return official / kCpf / (kCpf + ".conf"); }
};

Folder fresh(const std::string& name) {
  const fs::path base = interchange_test::fresh_dir(name);
  return {base / "irpf", base / "tools"};
}

TEST(Delivery, AGoodRunPlacesTheDocumentAndItsReceiptAndDropsTheBackup) {
  const Folder f = fresh("good");
  fs::create_directories(f.official / kCpf);
  interchange_test::write_file(f.official / kCpf / (kCpf + ".BKP"), "old backup");
  const HashTool tool = fake_tool(f.tools, kGoodTool);
  const Delivery d = deliver_document(f.official.string(), kCpf, "<a/>", &tool);
  EXPECT_TRUE(d.delivered);
  EXPECT_EQ(d.hash, HashOutcome::Made) << d.problem;
  EXPECT_EQ(d.path, f.document().string());
  EXPECT_EQ(interchange_test::read_file(f.document()), "<a/>");
  EXPECT_TRUE(fs::exists(f.receipt()));
  EXPECT_FALSE(fs::exists(f.official / kCpf / (kCpf + ".BKP")));
  // Nothing of the staging is left for the official program to see.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.official / kCpf), fs::directory_iterator()), 2);
}

TEST(Delivery, AFailedRunAfterAGoodOneLeavesTheGoodPairAsItWas) {
  struct Case {
    const char* name;
    const char* body;
    int seconds;
  };
  const Case cases[] = {
      {"exit status", "echo hash > \"${1%.xml}.conf\"; exit 3", 20},  // a receipt, but a bad status
      {"no receipt", "exit 0", 20},
      {"hangs", "exec sleep 30", 1},
  };
  for (const Case& c : cases) {
    const Folder f = fresh("fail");
    const HashTool good = fake_tool(f.tools, kGoodTool);
    ASSERT_EQ(deliver_document(f.official.string(), kCpf, "<good/>", &good).hash, HashOutcome::Made);
    const std::string good_receipt = interchange_test::read_file(f.receipt());

    const HashTool bad = fake_tool(f.tools, c.body, c.seconds);
    const Delivery d = deliver_document(f.official.string(), kCpf, "<new/>", &bad);
    EXPECT_FALSE(d.delivered) << c.name;
    EXPECT_EQ(d.hash, HashOutcome::Failed) << c.name;
    EXPECT_NE(d.problem.find("Confira a vers"), std::string::npos) << c.name;
    EXPECT_EQ(interchange_test::read_file(f.document()), "<good/>") << c.name;
    EXPECT_EQ(interchange_test::read_file(f.receipt()), good_receipt) << c.name;
    EXPECT_FALSE(fs::exists(f.official / kCpf / ".vormel-envio")) << c.name;
  }
}

TEST(Delivery, AStaleReceiptNeverPassesForANewHash) {
  // An interrupted earlier run left a receipt in the staging folder; this tool makes none.
  const Folder f = fresh("stale");
  fs::create_directories(f.official / kCpf / ".vormel-envio");
  interchange_test::write_file(f.official / kCpf / ".vormel-envio" / (kCpf + ".conf"), "stale");
  const HashTool silent = fake_tool(f.tools, "exit 0");
  const Delivery d = deliver_document(f.official.string(), kCpf, "<a/>", &silent);
  EXPECT_EQ(d.hash, HashOutcome::Failed);
  EXPECT_FALSE(fs::exists(f.document()));
}

TEST(Delivery, WithoutJavaOrTheToolTheDocumentIsStillDeliveredUnhashed) {
  const Folder f = fresh("missing");
  const HashTool good = fake_tool(f.tools, kGoodTool);
  ASSERT_EQ(deliver_document(f.official.string(), kCpf, "<old/>", &good).hash, HashOutcome::Made);

  HashTool no_java = good;
  no_java.command = {(f.tools / "no-such-java").string(), "-jar", "IHash.jar"};
  HashTool no_jar = good;
  no_jar.required_file = "IHash-missing.jar";
  for (const HashTool* tool : std::vector<const HashTool*>{&no_java, &no_jar, nullptr}) {
    // The old receipt first, as a good run leaves it.
    interchange_test::write_file(f.receipt(), "old receipt");
    const Delivery d = deliver_document(f.official.string(), kCpf, "<new/>", tool);
    EXPECT_TRUE(d.delivered);
    EXPECT_EQ(d.hash, HashOutcome::NotMade);
    EXPECT_EQ(interchange_test::read_file(f.document()), "<new/>");
    // The old receipt belonged to the old document.
    EXPECT_FALSE(fs::exists(f.receipt()));
  }
}

TEST(Delivery, ARequiredHashWithoutJavaOrTheToolDeliversNothing) {
  const Folder f = fresh("required");
  const HashTool good = fake_tool(f.tools, kGoodTool);
  ASSERT_EQ(deliver_document(f.official.string(), kCpf, "<old/>", &good).hash, HashOutcome::Made);
  HashTool no_java = good;
  no_java.command = {(f.tools / "no-such-java").string(), "-jar", "IHash.jar"};
  HashTool no_jar = good;
  no_jar.required_file = "IHash-missing.jar";
  HashTool no_folder = good;
  no_folder.folder = "";
  for (HashTool* tool : {&no_java, &no_jar, &no_folder}) {
    tool->required = true;
    const Delivery d = deliver_document(f.official.string(), kCpf, "<new/>", tool);
    EXPECT_FALSE(d.delivered);
    EXPECT_EQ(d.hash, HashOutcome::Failed);
    EXPECT_NE(d.problem.find("Confira a vers"), std::string::npos);
    // The last good pair stays.
    EXPECT_EQ(interchange_test::read_file(f.document()), "<old/>");
    EXPECT_TRUE(fs::exists(f.receipt()));
    EXPECT_FALSE(fs::exists(f.official / kCpf / ".vormel-envio"));
  }
}

TEST(Delivery, AFolderThatCannotBeMadeIsReported) {
  const Folder f = fresh("blocked");
  fs::create_directories(f.official);
  interchange_test::write_file(f.official / kCpf, "a file where the folder should be");
  const Delivery d = deliver_document(f.official.string(), kCpf, "<a/>", nullptr);
  EXPECT_FALSE(d.delivered);
  EXPECT_NE(d.problem.find("Problemas ao criar a pasta"), std::string::npos);
}

}  // namespace
