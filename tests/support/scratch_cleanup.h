// A test program's scratch folder (one per process: ctest runs each test in a process of
// its own) is removed when every test of the run passed; a failed run keeps it to be
// looked at. Without this, every run of the suite leaves its folders in /tmp.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

namespace vormel::testing {

class RemoveScratchWhenPassed : public ::testing::Environment {
 public:
  explicit RemoveScratchWhenPassed(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void TearDown() override {
    if (!::testing::UnitTest::GetInstance()->Passed()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

// Registers the removal of `folder` at the end of the run; gives the folder.
inline std::filesystem::path removed_when_passed(std::filesystem::path folder) {
  ::testing::AddGlobalTestEnvironment(new RemoveScratchWhenPassed(folder));
  return folder;
}

}  // namespace vormel::testing
