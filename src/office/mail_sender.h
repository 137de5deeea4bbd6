// Sending one e-mail through the office's SMTP server.
#pragma once
#include <string>

#include "office/mail_message.h"

namespace vormel::office {

struct MailAccount {
  std::string server;  // "host" or "host:port" (587 when no port is given)
  std::string user;
  std::string password;  // never logged, never part of a URL
};

struct MailResult {
  bool sent = false;
  std::string error;  // the server's or the connection's error text when not sent
};

// The URL of the server, without credentials: "smtp://host:port".
std::string smtp_url(const std::string& server);

// Whether a login to this server must travel encrypted: always, but to this machine itself
// (127.0.0.1, ::1, localhost), where nothing crosses a network.
bool login_needs_tls(const std::string& server);

// Sends the message: STARTTLS when the server offers it (required for a login to another
// machine, so a password never crosses the network in clear), login with the account's
// credentials when a user is given. Headers are checked first; a refused message never
// reaches the server.
MailResult send_mail(const MailAccount& account, const MailMessage& message);

}  // namespace vormel::office
