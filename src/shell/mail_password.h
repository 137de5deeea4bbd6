// The e-mail account's password, when the office chooses to memorise it. It is never kept
// in clear: the store holds it encrypted (AES-256-GCM) with a random key kept in a file of
// its own in the program folder, readable and writable only by its owner (mode 0600).
// The password is never printed nor logged; the key file alone or the store alone reveal
// nothing.
//
// Files, in the program folder:
//   EMAILKEY.DAT  32 random bytes, the key
//   EMAILSEN.DAT  one line: "VORMEL-EMAIL 1 <iv, 24 hex> <tag, 32 hex> <ciphertext, hex>"
#pragma once
#include <optional>
#include <string>

namespace vormel::shell {

class MailPasswordStore {
 public:
  static constexpr const char* kKeyFile = "EMAILKEY.DAT";
  static constexpr const char* kStoreFile = "EMAILSEN.DAT";

  explicit MailPasswordStore(const std::string& program_folder);

  // Memorises the password (a new key when there is none). False when a file cannot be written.
  bool remember(const std::string& password) const;
  // The memorised password; nullopt when none is memorised or the files do not match
  // (a changed key, a damaged store).
  std::optional<std::string> recall() const;
  // Forgets the memorised password (the key stays).
  void forget() const;

 private:
  std::string folder_;
};

}  // namespace vormel::shell
