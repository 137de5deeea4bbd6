// Delivering a declaration document into the official program's data folder as
// FOLDER/CPF/CPF.xml without ever losing the last good one: the new document is written
// and flushed in a staging folder of the run (FOLDER/.vormel-envio-XXXXXX, removed at its
// end; see staging_folder.h), the hash tool runs on it there, and only
// when the tool exits well and leaves its receipt do the document and its receipt
// replace the old pair. On any failure the old document and receipt stay as they were.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interchange/staging_folder.h"

namespace vormel::interchange {

// The official hashing tool: "java -jar IHash.jar <path>" run in the official program's
// folder. Tests put a small program of their own here.
struct HashTool {
  std::vector<std::string> command = {"java", "-jar", "IHash.jar"};  // the document's path follows
  std::string folder;                      // where it runs; empty: no tool, the hash is not made
  std::string required_file = "IHash.jar";  // in `folder`; missing means no tool
  int seconds = 120;                        // the time limit
  // Required: without the tool (or without Java) nothing is delivered and the old
  // document stays, as when the tool fails. Not required: delivered unhashed.
  bool required = false;
};

enum class HashOutcome { Made, NotMade, Failed };

struct Delivery {
  bool delivered = false;  // the new document is in place
  HashOutcome hash = HashOutcome::NotMade;
  std::string path;        // FOLDER/CPF/CPF.xml
  std::string problem;     // why it failed or why the hash was not made (CP850)
};

// `tool` null: deliver without hashing (the receipt of an older document is removed, as
// it no longer belongs to the one delivered).
Delivery deliver_document(const std::string& official_folder, const std::string& cpf, const std::string& document,
                          const HashTool* tool);

// Many documents delivered with the same guarantee at a fraction of the flushes: each
// added document is written to its staging folder unflushed; `finish` flushes all of them
// together (the disk commits flushes asked at once about as fast as one), then hashes and
// renames each into place exactly as deliver_document does, and flushes the folders of
// the renames together.
// No old document is replaced by one that is not yet on the disk. Each staged document
// stays open until `finish`: finish every few hundred documents.
class DeliveryBatch {
 public:
  DeliveryBatch(std::string official_folder, const HashTool* tool)
      : official_folder_(std::move(official_folder)), tool_(tool) {}
  DeliveryBatch(const DeliveryBatch&) = delete;
  DeliveryBatch& operator=(const DeliveryBatch&) = delete;
  ~DeliveryBatch();
  // Stages the document. A CPF already staged is delivered first (finish), so the
  // later document wins, as it would one by one.
  void add(const std::string& cpf, const std::string& document);
  size_t staged() const { return staged_.size(); }
  // The deliveries of the documents added since the last call, in the order added.
  std::vector<Delivery> finish();

 private:
  struct Staged {
    std::string cpf;
    bool written = false;
    int file = -1;     // the staged document, open until it is flushed
    Delivery failure;  // when not written
  };
  std::string official_folder_;
  const HashTool* tool_;
  std::string staging_path() const;
  std::unique_ptr<StagingFolder> staging_;  // made at the first document of a batch
  std::vector<Staged> staged_;
  std::vector<Delivery> done_;  // delivered early by a repeated CPF
};

}  // namespace vormel::interchange
