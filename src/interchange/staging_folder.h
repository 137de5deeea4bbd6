// The staging folder of a delivery run, FOLDER/.vormel-envio-XXXXXX: made fresh for the
// run and held by it (a lock on the folder itself, which the system drops when the run
// ends, even by a kill) until it is removed. A folder of that name that no run holds is
// the leftover of a run that was stopped, and the next run removes it; a folder a run
// still holds is never touched.
#pragma once
#include <memory>
#include <string>

namespace vormel::interchange {

class StagingFolder {
 public:
  // A new staging folder inside `official_folder`, after the leftovers of earlier runs
  // there are removed; null when it cannot be made (the folder is missing or not
  // writable).
  static std::unique_ptr<StagingFolder> make(const std::string& official_folder);
  ~StagingFolder();  // removes the folder and all it holds
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  StagingFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
  std::string path_;
  int lock_;  // the open folder whose lock marks it as a live run's; -1 when none
};

// Removes the staging folders in `official_folder` that no run holds. Only folders named
// as this program names them are looked at.
void remove_leftover_staging(const std::string& official_folder);

}  // namespace vormel::interchange
