/*
 * Checks an e-mail's header values and turns the message into the MIME text handed to the SMTP
 * server. mime_text writes the addresses, subject and file name into headers as they are, so
 * send_mail runs header_fault first. The body is normalized to CR LF and, like the attachment,
 * sent in base64.
 */
#include "office/mail_message.h"

namespace vormel::office {

namespace {

bool has_line_break(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool is_ascii(const std::string& text) {
  for (unsigned char ch : text)
    if (ch >= 0x80) return false;
  return true;
}

// The first '@' must have text on both sides. Blanks, controls, non-ASCII bytes and the characters
// < > , " are refused because the address is written between angle brackets in From, To and the
// SMTP envelope.
bool plain_address(const std::string& address) {
  const auto at = address.find('@');
  if (address.empty() || at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
  for (unsigned char ch : address)
    if (ch <= ' ' || ch >= 0x7f || ch == '<' || ch == '>' || ch == ',' || ch == '"') return false;
  return true;
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  // Each three bytes become four characters. A remainder of one or two bytes gets "==" or "="
  // padding below.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], kAlphabet[v >> 6 & 63], kAlphabet[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16;
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], kAlphabet[v >> 6 & 63], '='};
  }
  return out;
}

// A header text outside ASCII travels as an encoded word (UTF-8, base64).
std::string header_text(const std::string& text) {
  if (is_ascii(text)) return text;
  return "=?UTF-8?B?" + base64(text) + "?=";
}

// Every line end CR LF; a line starting with a dot is never taken for the end of the data.
std::string crlf_lines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Every CR is dropped and every LF becomes CR LF, so "a\r\nb" and "a\nb" both give
    // "a\r\nb\r\n". An empty body stays empty.
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      out += "\r\n";
      continue;
    }
    out += text[i];
  }
  if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
  return out;
}

}  // namespace

std::string header_fault(const MailMessage& message) {
  if (!plain_address(message.from)) return "Endereço do remetente inválido: " + message.from;
  if (!plain_address(message.to)) return "Endereço do destinatário inválido: " + message.to;
  if (has_line_break(message.subject)) return "O assunto não pode ter quebra de linha";
  if (message.attachment) {
    const std::string& name = message.attachment->file_name;
    // A double quote would close the quoted name= and filename= values.
    if (name.empty() || has_line_break(name) || name.find('"') != std::string::npos)
      return "Nome de arquivo anexado inválido: " + name;
  }
  return "";
}

std::string base64_lines(const std::string& bytes) {
  const std::string flat = base64(bytes);
  std::string out;
  // An empty input gives no lines at all.
  for (size_t i = 0; i < flat.size(); i += 76) out += flat.substr(i, 76) + "\r\n";
  return out;
}

std::string mime_text(const MailMessage& m, const std::string& boundary, const std::string& date) {
  std::string out = "Date: " + date + "\r\nFrom: <" + m.from + ">\r\nTo: <" + m.to +
                    ">\r\nSubject: " + header_text(m.subject) + "\r\nMIME-Version: 1.0\r\n";
  const std::string body_part =
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
      base64_lines(crlf_lines(m.body));
  if (!m.attachment) return out + body_part;
  // Every part is base64, whose alphabet has no '-', so no line of a part can start with a
  // boundary's "--".
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + body_part;
  const std::string name = header_text(m.attachment->file_name);
  out += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name +
         "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
         "\"\r\n\r\n" + base64_lines(m.attachment->bytes);
  return out + "--" + boundary + "--\r\n";
}

}  // namespace vormel::office
