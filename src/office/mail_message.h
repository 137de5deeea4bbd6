// One e-mail to a client: checked header values and the MIME text the server receives.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::office {

struct MailAttachment {
  std::string file_name;  // the name the client sees (no folder)
  std::string bytes;      // the file's content, as read
};

struct MailMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string body;  // lines end in CR LF or LF; sent as CR LF
  std::optional<MailAttachment> attachment;
};

// Why a header value cannot go into a message ("" when it can): a CR or LF would let a
// value add headers of its own, so it is refused, never cleaned.
std::string header_fault(const MailMessage& message);

// The whole message, CR LF line ends, the body and the attachment in base64 when there
// is one (multipart/mixed). `boundary` separates the parts and `date` is the Date header.
std::string mime_text(const MailMessage& message, const std::string& boundary, const std::string& date);

// RFC 2045 base64, lines of 76 characters ending in CR LF.
std::string base64_lines(const std::string& bytes);

}  // namespace vormel::office
