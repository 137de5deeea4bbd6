/*
 * Sends one message through libcurl's SMTP support. The server text becomes a URL, and the MIME
 * text is built once and streamed from memory by a read callback. TLS is either required or only
 * tried, depending on whether a login leaves this machine. libcurl's global setup runs once per
 * process, and each send uses its own easy handle, freed before the result is returned.
 */
#include "office/mail_sender.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

namespace vormel::office {

namespace {

struct Upload {
  std::string text;
  size_t at = 0;
};

// libcurl asks for up to size × count bytes; returning 0 once the text is used up ends the upload.
size_t read_upload(char* buffer, size_t size, size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  const size_t n = std::min(size * count, upload->text.size() - upload->at);
  std::memcpy(buffer, upload->text.data() + upload->at, n);
  upload->at += n;
  return n;
}

std::string rfc2822_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

std::string new_boundary() {
  std::random_device random;
  return "vormel-" + std::to_string(random()) + "-" + std::to_string(random());
}

void start_curl() {
  static std::once_flag once;
  // call_once makes the global init run a single time even when sends start on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string smtp_url(const std::string& server) {
  std::string host = server;
  while (!host.empty() && host.back() == ' ') host.pop_back();
  while (!host.empty() && host.front() == ' ') host.erase(0, 1);
  const auto bracket = host.rfind(']');  // an IPv6 literal: "[::1]" or "[::1]:25"
  if (host.find(':', bracket == std::string::npos ? 0 : bracket) == std::string::npos) host += ":587";
  return "smtp://" + host;
}

bool login_needs_tls(const std::string& server) {
  const std::string url = smtp_url(server);
  const std::string host = url.substr(7, url.rfind(':') - 7);
  return host != "127.0.0.1" && host != "localhost" && host != "[::1]";
}

MailResult send_mail(const MailAccount& account, const MailMessage& message) {
  if (const std::string fault = header_fault(message); !fault.empty()) return {false, fault};
  // These characters would change what the URL means (path, credentials, query, fragment) or break
  // the request.
  if (account.server.empty() || account.server.find_first_of("/@?#\r\n ") != std::string::npos)
    return {false, "Servidor SMTP inválido: " + account.server};
  start_curl();
  CURL* curl = curl_easy_init();
  if (!curl) return {false, "Não foi possível iniciar o envio"};
  Upload upload{mime_text(message, new_boundary(), rfc2822_now())};
  char error[CURL_ERROR_SIZE] = "";
  const std::string from = "<" + message.from + ">";
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
  curl_easy_setopt(curl, CURLOPT_URL, smtp_url(account.server).c_str());
  const bool login = !account.user.empty();
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   (long)(login && login_needs_tls(account.server) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  if (login) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
  // No signals are used for the timeouts, so the send can run off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl);
  long reply = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  // The recipient list is freed only after curl_easy_perform, which uses it during the transfer.
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return {true, ""};
  // libcurl's detailed message is preferred, and the reply code is added only when the server
  // answered.
  std::string text = error[0] ? error : curl_easy_strerror(code);
  if (reply) text += " (resposta do servidor " + std::to_string(reply) + ")";
  return {false, text};
}

}  // namespace vormel::office
