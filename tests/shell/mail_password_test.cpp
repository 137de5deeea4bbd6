/*
 * Tests MailPasswordStore, which keeps the office's mail password sealed in a folder as a key file
 * and a store file. The tests check a round trip through a fresh instance, that neither file holds
 * the password in clear, that both are readable by the owner only, that forget removes it, and
 * that an altered store or a replaced key gives no password rather than a wrong one.
 */
#include "shell/mail_password.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vormel::shell {
namespace {

namespace fs = std::filesystem;

class MailPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at once out of each other's
    // files, and clearing it first drops leftovers from a crashed run.
    folder_ = fs::temp_directory_path() / ("vormel-mailsen-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Reads the file's raw bytes, or an empty string when it is missing.
  std::string contents(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
};

TEST_F(MailPasswordTest, AMemorisedPasswordComesBackAndIsNeverInClearOnDisk) {
  const MailPasswordStore store(folder_.string());
  EXPECT_FALSE(store.recall());
  ASSERT_TRUE(store.remember("s3gredo-do-escritorio"));

  // A new instance on the same folder must find the password, so it comes from the files and not
  // from the first instance's memory.
  EXPECT_EQ(MailPasswordStore(folder_.string()).recall(), "s3gredo-do-escritorio");
  for (const char* file : {MailPasswordStore::kKeyFile, MailPasswordStore::kStoreFile}) {
    EXPECT_EQ(contents(file).find("s3gredo"), std::string::npos) << file;
    struct stat st{};
    ASSERT_EQ(stat((folder_ / file).c_str(), &st), 0);
    // Only owner read and write bits may be set.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  store.forget();
  EXPECT_FALSE(store.recall());
}

TEST_F(MailPasswordTest, ADamagedStoreOrAnotherKeyGivesNoPassword) {
  const MailPasswordStore store(folder_.string());
  ASSERT_TRUE(store.remember("segredo"));
  std::string sealed = contents(MailPasswordStore::kStoreFile);
  // Changing one character of the sealed text must make recall fail entirely instead of returning
  // altered text.
  sealed[sealed.size() - 2] = sealed[sealed.size() - 2] == '0' ? '1' : '0';  // one bit of the ciphertext
  std::ofstream(folder_ / MailPasswordStore::kStoreFile, std::ios::binary) << sealed;
  EXPECT_FALSE(store.recall());

  ASSERT_TRUE(store.remember("segredo"));
  // Remembering again restores a good store; swapping in a different 32-byte key must then make
  // recall fail.
  std::ofstream(folder_ / MailPasswordStore::kKeyFile, std::ios::binary) << std::string(32, 'k');
  EXPECT_FALSE(store.recall());
}

}  // namespace
}  // namespace vormel::shell
