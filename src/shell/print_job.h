// What a run of command 51 prints on the batch's page writer, once its questions are
// answered: the declaration or the DARFs. The batch is made afresh for every folder the
// run walks, since it reads its clients from the folder's tables.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "print/page_writer.h"
#include "storage/work_area.h"

namespace vormel::shell {

class ClientBatch {
 public:
  virtual ~ClientBatch() = default;
  // Prints one client; a StorageError when its rows cannot be read.
  virtual void print(const std::string& cpf) = 0;
  // The operator abandoned the batch.
  virtual bool stopped() const = 0;
  // The folder's last client is done (the last form leaves the printer).
  virtual void finish() {}
};

struct PrintJob {
  bool laser_pages = false;  // loose sheets on a laser profile: each page starts with its set-up
  // The rows of the list of declarations the run walks (the notes' status range); none: every row.
  std::function<bool(storage::WorkArea& client)> takes;
  // The batch of a folder on the run's writer; CAN_IMP is the run's abandon flag.
  std::function<std::unique_ptr<ClientBatch>(print::PageWriter&, bool& CAN_IMP)> batch_for;
};

}  // namespace vormel::shell
