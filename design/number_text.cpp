// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/number_text.h"

#include <charconv>
#include <cmath>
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

}  // namespace

double ParseLeadingNumber(std::string_view text) {
  std::string number;
  if (!CollectLeadingNumber(text, number)) return 0.0;
  double value = 0.0;
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc{} || end != last || !std::isfinite(value)) return 0.0;
  return value;
}

std::string FormatGeneralNumber(double value, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  if (value == 0.0) return "0";

  // Scientific form with 15 significant digits: "-d.dddddddddddddde+XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

  const bool negative = scientific.front() == '-';
  const std::size_t ePos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, ePos)) {
    if (IsDigit(c)) digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = scientific.substr(ePos + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out += '-';
  if (exponent >= -4 && exponent <= 14) {
    if (exponent < 0) {
      out += '0';
      out += decimalSeparator;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, integerDigits);
        out += decimalSeparator;
        out += digits.substr(integerDigits);
      }
    }
    return out;
  }

  out += digits.front();
  if (digits.size() > 1) {
    out += decimalSeparator;
    out += digits.substr(1);
  }
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  char exponentDigits[8];
  const auto written = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude);
  out.append(exponentDigits, written.ptr);
  return out;
}

}  // namespace bandpass
