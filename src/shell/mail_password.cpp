/*
 * Memorises the e-mail password on disk, sealed with AES-256-GCM under a 32-byte random key held
 * in a separate file. remember creates the key when the key file is missing or the wrong size,
 * then writes the store line with hex IV, tag and ciphertext. recall reads both files back and
 * gives nothing if anything is missing, malformed, or fails the tag check. Both files are written
 * through write_private, which creates them with mode 0600 and replaces them by rename.
 */
#include "shell/mail_password.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace vormel::shell {

namespace {

// Key 32 bytes for AES-256, GCM IV 12 bytes, tag 16 bytes; in hex that is 24 and 32 characters.
constexpr int kKeySize = 32, kIvSize = 12, kTagSize = 16;
constexpr const char* kHeader = "VORMEL-EMAIL 1";

// Two lowercase digits per byte, high nibble first: byte 0xA7 gives b>>4 = 10 → 'a' and b&15 = 7 →
// '7', so "a7".
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

std::optional<std::string> unhex(const std::string& text) {
  // An odd length cannot be whole bytes and is rejected; an empty text gives an empty string,
  // which an empty password seals to.
  if (text.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1) return std::nullopt;
    out += char(value);
  }
  return out;
}

// Writes the whole file with mode 0600 through a temporary file, so a reader never sees
// half of it and nobody else ever may read it.
bool write_private(const std::string& path, const std::string& bytes) {
  // The file is first written under path + ".tmp", so a half-written file never replaces the real
  // one.
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // open's mode applies only when it creates the file; fchmod also forces 0600 on a temporary left
  // by an earlier run. fsync makes the bytes durable before the rename.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
            ::fsync(fd) == 0;
  // close is always called, and its failure also fails the write.
  ok = ::close(fd) == 0 && ok;
  // rename replaces the target in one step, leaving either the old file or the new one.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  // On any failure the temporary is removed and the target is left untouched.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

MailPasswordStore::MailPasswordStore(const std::string& program_folder) : folder_(program_folder) {
  // An empty folder stays empty, so the files are looked for in the working directory.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

bool MailPasswordStore::remember(const std::string& password) const {
  // A key of the wrong size is replaced by a fresh one; a store sealed under the old key then no
  // longer opens, and recall gives nullopt.
  auto key = read_whole(folder_ + kKeyFile);
  if (!key || key->size() != kKeySize) {
    std::string fresh(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kKeySize) != 1) return false;
    if (!write_private(folder_ + kKeyFile, fresh)) return false;
    key = fresh;
  }
  // GCM output is as long as its input; the extra 16 bytes are only room, trimmed by the resize
  // below.
  std::string iv(kIvSize, '\0'), tag(kTagSize, '\0'), sealed(password.size() + 16, '\0');
  // A new random IV on every call, so the same key never seals twice with the same IV.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIvSize) != 1) return false;
  Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0, tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key->data());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k,
                                 reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(sealed.data()), &n,
                        reinterpret_cast<const unsigned char*>(password.data()), int(password.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(sealed.data()) + n, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
    return false;
  sealed.resize(n + tail);
  // For a 3-byte password the line holds 24 + 32 + 6 hex characters after the header, separated by
  // single spaces.
  return write_private(folder_ + kStoreFile,
                       std::string(kHeader) + " " + hex(iv) + " " + hex(tag) + " " + hex(sealed) + "\n");
}

std::optional<std::string> MailPasswordStore::recall() const {
  const auto key = read_whole(folder_ + kKeyFile);
  const auto store = read_whole(folder_ + kStoreFile);
  // The header must be followed by a space, so another header that merely starts the same way is
  // rejected.
  if (!key || key->size() != kKeySize || !store || !store->starts_with(std::string(kHeader) + " ")) return std::nullopt;
  std::istringstream fields(store->substr(std::string(kHeader).size()));
  std::string iv_hex, tag_hex, sealed_hex;
  // Whitespace-separated, so the trailing newline is skipped. A missing field leaves its string
  // empty, and the size checks below reject it.
  fields >> iv_hex >> tag_hex >> sealed_hex;
  auto iv = unhex(iv_hex), tag = unhex(tag_hex), sealed = unhex(sealed_hex);
  if (!iv || !tag || !sealed || iv->size() != kIvSize || tag->size() != kTagSize) return std::nullopt;
  std::string plain(sealed->size() + 16, '\0');
  Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0, tail = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                         reinterpret_cast<const unsigned char*>(iv->data())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n,
                        reinterpret_cast<const unsigned char*>(sealed->data()), int(sealed->size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag->data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) != 1)
    return std::nullopt;
  plain.resize(n + tail);
  return plain;
}

// Only the store is removed; the key file stays for the next remember. A missing store is not an
// error.
void MailPasswordStore::forget() const { ::unlink((folder_ + kStoreFile).c_str()); }

}  // namespace vormel::shell
