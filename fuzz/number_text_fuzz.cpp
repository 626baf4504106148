// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the number text functions.
//
// - ParseLeadingNumber on arbitrary bytes: no crash, no UB, and the result is
//   always finite.
// - Round trip: the first eight bytes, taken as a double, are written by
//   FormatGeneralNumber and read back by ParseLeadingNumber; the value read
//   must be the double rounded to 15 significant digits (0 where that leaves
//   the double range), and the text may hold only digits, '-', '+', 'E' and
//   the decimal separator. With "," as the separator the text is the same
//   apart from the separator.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "design/number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, double value, const std::string& text) {
  std::fprintf(stderr, "number_text_fuzz: %s (value %.17g, text \"%s\")\n", what, value,
               text.c_str());
  std::abort();
}

// What the text of `value` must read back as: the double rounded to 15
// significant digits. The largest doubles (from 1.797693134862315E+308 up)
// round to a 15-digit number beyond the double range, and such a number
// reads as 0.
double ExpectedReadBack(double value) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  if (written.ec != std::errc{}) Fail("to_chars failed", value, "");
  double rounded = 0.0;
  const auto read = std::from_chars(buffer, written.ptr, rounded, std::chars_format::general);
  if (read.ec == std::errc::result_out_of_range && std::fabs(value) > 1.7e308) return 0.0;
  if (read.ec != std::errc{} || read.ptr != written.ptr) {
    Fail("from_chars rejected the reference", value, std::string(buffer, written.ptr));
  }
  return rounded;
}

void CheckRoundTrip(double value) {
  const std::string text = bandpass::FormatGeneralNumber(value, ".");
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'E' || c == '.';
    if (!allowed) Fail("unexpected character in the text", value, text);
  }

  const double expected = ExpectedReadBack(value);
  const double read = bandpass::ParseLeadingNumber(text);
  // == on purpose: "0" reads as +0 for a negative zero, which is fine.
  if (!(read == expected)) Fail("text does not read back as the 15-digit value", value, text);

  std::string withComma = text;
  for (char& c : withComma) {
    if (c == '.') c = ',';
  }
  if (bandpass::FormatGeneralNumber(value, ",") != withComma) {
    Fail("the \",\" text differs from the \".\" text beyond the separator", value, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const double parsed = bandpass::ParseLeadingNumber(bytes);
  if (!std::isfinite(parsed)) Fail("ParseLeadingNumber gave a non-finite result", parsed, "");

  if (size >= sizeof(double)) {
    double value = 0.0;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) CheckRoundTrip(value);
  }
  return 0;
}
