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
using vormel::interchange::DeliveryBatch;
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

// Staging folders of runs left in the official folder.
int staging_folders(const fs::path& official) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(official))
    if (e.path().filename().string().rfind(".vormel-envio", 0) == 0) ++n;
  return n;
}

// The official program's folder, as its installation leaves it.
Folder fresh(const std::string& name) {
  const fs::path base = interchange_test::fresh_dir(name);
  fs::create_directories(base / "irpf");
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
  EXPECT_EQ(staging_folders(f.official), 0);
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
    EXPECT_EQ(staging_folders(f.official), 0) << c.name;
  }
}

TEST(Delivery, AStaleReceiptNeverPassesForANewHash) {
  // Interrupted earlier runs left receipts in their staging folders (of the old layout
  // inside the CPF folder and of the current one); this tool makes none.
  const Folder f = fresh("stale");
  for (const fs::path& old : {f.official / kCpf / ".vormel-envio", f.official / ".vormel-envio-AAAAAA"}) {
    fs::create_directories(old);
    interchange_test::write_file(old / (kCpf + ".conf"), "stale");
  }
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
    EXPECT_EQ(staging_folders(f.official), 0);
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

// Where the official program's folder is missing the program is not installed there:
// nothing is delivered and no folder is made.
TEST(Delivery, AMissingOfficialFolderIsNeverMade) {
  const Folder f = fresh("missing");
  const fs::path missing = f.official / "IRPF2016" / "dados";
  const Delivery one = deliver_document(missing.string(), kCpf, "<a/>", nullptr);
  EXPECT_FALSE(one.delivered);
  EXPECT_NE(one.problem.find("Problemas ao criar a pasta"), std::string::npos);
  DeliveryBatch batch(missing.string(), nullptr);
  batch.add(kCpf, "<a/>");
  const auto many = batch.finish();
  ASSERT_EQ(many.size(), 1u);
  EXPECT_FALSE(many[0].delivered);
  EXPECT_FALSE(fs::exists(f.official / "IRPF2016"));
}

// A batch: the documents are staged unflushed and put in place together; each client's
// outcome is its own (one tool failure or blocked folder spoils only that client), a CPF
// repeated in the batch ends with its later document, and nothing of the staging is left.
TEST(DeliveryBatch, EachClientEndsAsItWouldOneByOne) {
  const Folder f = fresh("batch");
  const std::string other = "52998224725", blocked = "39053344705";
  // The tool fails on the document "<new/>"; `other`'s good pair from an earlier run must stay.
  const HashTool tool = fake_tool(f.tools, std::string("grep -q new \"$1\" && exit 1; ") + kGoodTool);
  ASSERT_EQ(deliver_document(f.official.string(), other, "<old/>", &tool).hash, HashOutcome::Made);
  fs::create_directories(f.official);
  interchange_test::write_file(f.official / blocked, "a file where the folder should be");

  vormel::interchange::DeliveryBatch batch(f.official.string(), &tool);
  batch.add(kCpf, "<first/>");
  batch.add(other, "<new/>");
  batch.add(blocked, "<x/>");
  batch.add(kCpf, "<second/>");  // the same client again: delivered after the first
  const std::vector<Delivery> d = batch.finish();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].hash, HashOutcome::Made);
  EXPECT_TRUE(d[1].delivered == false && d[1].hash == HashOutcome::Failed);
  EXPECT_FALSE(d[2].delivered);
  EXPECT_EQ(d[3].hash, HashOutcome::Made);
  EXPECT_EQ(interchange_test::read_file(f.document()), "<second/>");
  EXPECT_TRUE(fs::exists(f.receipt()));
  EXPECT_EQ(interchange_test::read_file(f.official / other / (other + ".xml")), "<old/>");
  EXPECT_TRUE(fs::exists(f.official / other / (other + ".conf")));
  EXPECT_EQ(staging_folders(f.official), 0);
  EXPECT_TRUE(batch.finish().empty());
}

}  // namespace
