/*
 * Formats money, counts, durations, CPFs and dates for the dashboard, with points between
 * thousands and a comma before the cents. Signs are removed through magnitude() before formatting
 * and written back as a leading minus.
 */
#include "dashboard/figure_text.h"

#include "core/check_digits.h"

namespace vormel::dashboard {
namespace {

// Digits grouped by threes with points, from a magnitude.
std::string grouped(unsigned long long magnitude) {
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A point goes before each digit whose remaining digit count is a multiple of three: 1234567
    // has 7 digits, so points come before positions 1 and 4, giving 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  return out;
}

// |n| without overflow at the most negative value.
unsigned long long magnitude(long long n) {
  // Negation is done in unsigned arithmetic, which wraps, so the most negative value still yields
  // its true magnitude.
  return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

}  // namespace

std::string amount_text(core::Money amount) {
  auto cents = magnitude(amount.units());
  std::string out = amount.units() < 0 ? "-" : "";
  out += grouped(cents / 100);
  out += ',';
  out += static_cast<char>('0' + cents % 100 / 10);
  out += static_cast<char>('0' + cents % 10);
  return out;
}

std::string count_text(long count) {
  return (count < 0 ? "-" : "") + grouped(magnitude(count));
}

std::string hours_text(long seconds) {
  auto s = magnitude(seconds);
  // e.g. 7627 s: 7627 / 3600 = 2 hours, and 127 % 60 = 7 minutes, giving 2:07.
  auto minutes = s / 60 % 60;
  return (seconds < 0 ? "-" : "") + std::to_string(s / 3600) + ":" + (minutes < 10 ? "0" : "") +
         std::to_string(minutes);
}

std::string cpf_text(std::string_view cpf) {
  if (cpf.size() != 11 || !core::all_digits(cpf)) return std::string(cpf);
  std::string out(cpf.substr(0, 3));
  out += '.';
  out += cpf.substr(3, 3);
  out += '.';
  out += cpf.substr(6, 3);
  out += '-';
  out += cpf.substr(9, 2);
  return out;
}

std::string date_text(core::Date day) { return day.is_empty() ? "" : core::DTOC(day); }

}  // namespace vormel::dashboard
