// The tests' own SMTP server on 127.0.0.1 (tests/office/smtp_server.py, Debian's aiosmtpd
// with a login required): started on a free port it tells, stopped by closing its standard
// input. What it receives goes into files of `out_dir`.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vormel::testing {

class SmtpServer {
 public:
  explicit SmtpServer(const std::filesystem::path& out_dir) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execl("/usr/bin/python3", "python3", SMTP_SERVER_SCRIPT, out_dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    stdin_ = to_child[1];
    char ch;
    while (read(from_child[0], &ch, 1) == 1 && ch != '\n') port_ += ch;
    close(from_child[0]);
  }
  ~SmtpServer() {
    close(stdin_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  std::string address() const { return "127.0.0.1:" + port_; }
  bool listening() const { return !port_.empty(); }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string port_;
};

// Undoes the base64 of one part, for reading back what the server received.
inline std::string from_base64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char ch : text) {
    const auto at = alphabet.find(ch);
    if (at == std::string::npos) continue;
    value = value << 6 | at;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char(value >> bits & 0xff);
    }
  }
  return out;
}

// The decoded part after `header` of a received message, up to the next boundary.
inline std::string part_after(const std::string& mail, const std::string& header) {
  const auto start = mail.find("\r\n\r\n", mail.find(header));
  const auto end = mail.find("\r\n--", start);
  return from_base64(mail.substr(start + 4, end - start - 4));
}

}  // namespace vormel::testing
