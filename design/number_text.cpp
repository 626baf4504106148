// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/number_text.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace bandpass {
namespace {

bool IsIgnoredBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Collects the characters of the leading number, blanks removed, in the plain
// form that std::from_chars accepts (no '+' sign). Returns false when the
// text has no leading digit.
bool CollectLeadingNumber(std::string_view text, std::string& number) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsIgnoredBlank(text[i])) ++i;
  };
  auto peek = [&]() -> char {
    skipBlanks();
    return i < text.size() ? text[i] : '\0';
  };

  if (peek() == '+' || peek() == '-') {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool anyDigit = false;
  bool seenPoint = false;
  for (char c = peek(); IsDigit(c) || (c == '.' && !seenPoint); c = peek()) {
    seenPoint = seenPoint || c == '.';
    anyDigit = anyDigit || IsDigit(c);
    number += c;
    ++i;
  }
  if (!anyDigit) return false;

  // The exponent belongs to the number only when it has at least one digit.
  if (peek() == 'e' || peek() == 'E') {
    ++i;
    std::string exponent = "e";
    if (peek() == '+' || peek() == '-') {
      exponent += text[i];
      ++i;
    }
    bool exponentDigit = false;
    for (char c = peek(); IsDigit(c); c = peek()) {
      exponentDigit = true;
      exponent += c;
      ++i;
    }
    if (exponentDigit) number += exponent;
  }
  return true;
}

// The two conversions between a double and its decimal text, exact and
// independent of the C locale. The C++ library's own are used where it has
// them. Emscripten's libc++ lacks them for floating point; its C library
// (musl) keeps the full stop as the decimal point in every locale and both
// reads and writes decimals exactly, so its strtod and snprintf serve there,
// with from_chars' outcomes: a result beyond a double's range is an error,
// a subnormal one is not.
#if defined(__EMSCRIPTEN__)
bool ReadDouble(const std::string& number, double& value) {
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return false;
  if (errno == ERANGE && (read == 0.0 || !std::isfinite(read))) return false;
  value = read;
  return true;
}

std::string_view WriteScientific14(double value, char (&buffer)[64]) {
  const int length = std::snprintf(buffer, sizeof buffer, "%.14e", value);
  return {buffer, length > 0 ? static_cast<std::size_t>(length) : 0};
}
#else
bool ReadDouble(const std::string& number, double& value) {
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  return error == std::errc{} && end == last;
}

std::string_view WriteScientific14(double value, char (&buffer)[64]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}
#endif

// A non-zero finite value rounded to 15 significant digits: its sign, its
// digits without trailing zeros ("12" for 1.2e-7) and the decimal exponent
// of the first digit (-7).
struct RoundedDigits {
  bool negative;
  std::string digits;
  int exponent;
};

RoundedDigits RoundToSignificantDigits(double value) {
  // Scientific form with 15 significant digits: "-d.dddddddddddddde+XX".
  char buffer[64];
  const std::string_view scientific = WriteScientific14(value, buffer);
  const std::size_t ePos = scientific.find('e');

  RoundedDigits rounded{scientific.front() == '-', {}, 0};
  for (char c : scientific.substr(0, ePos)) {
    if (IsDigit(c)) rounded.digits += c;
  }
  while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
  std::string_view exponentText = scientific.substr(ePos + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), rounded.exponent);
  return rounded;
}

// Plain notation, for exponents from -4 to 14: "0.000123", "12.5", "1500".
std::string WritePlain(const RoundedDigits& rounded, std::string_view decimalSeparator) {
  const std::string& digits = rounded.digits;
  std::string out = rounded.negative ? "-" : "";
  if (rounded.exponent < 0) {
    out += '0';
    out += decimalSeparator;
    out.append(static_cast<std::size_t>(-rounded.exponent - 1), '0');
    return out + digits;
  }
  const auto integerDigits = static_cast<std::size_t>(rounded.exponent) + 1;
  if (digits.size() <= integerDigits) return out + digits + std::string(integerDigits - digits.size(), '0');
  out += digits.substr(0, integerDigits);
  out += decimalSeparator;
  return out + digits.substr(integerDigits);
}

// Exponent notation: one digit, the separator and the other digits if any,
// 'E', the exponent's sign and at least two digits ("7.96178343949045E-07").
std::string WriteScientific(const RoundedDigits& rounded, std::string_view decimalSeparator) {
  std::string out = rounded.negative ? "-" : "";
  out += rounded.digits.front();
  if (rounded.digits.size() > 1) {
    out += decimalSeparator;
    out += rounded.digits.substr(1);
  }
  out += 'E';
  out += rounded.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(rounded.exponent);
  if (magnitude < 10) out += '0';
  char exponentDigits[8];
  const auto written = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude);
  out.append(exponentDigits, written.ptr);
  return out;
}

}  // namespace

double ParseLeadingNumber(std::string_view text) {
  std::string number;
  if (!CollectLeadingNumber(text, number)) return 0.0;
  double value = 0.0;
  if (!ReadDouble(number, value) || !std::isfinite(value)) return 0.0;
  return value;
}

std::string FormatGeneralNumber(double value, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  if (value == 0.0) return "0";
  const RoundedDigits rounded = RoundToSignificantDigits(value);
  if (rounded.exponent >= -4 && rounded.exponent <= 14) return WritePlain(rounded, decimalSeparator);
  return WriteScientific(rounded, decimalSeparator);
}

}  // namespace bandpass
