// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace bandpass {

// Reads the number that `text` begins with, the way the input fields are read.
//
// - Spaces, tabs and line feeds are ignored wherever they stand.
// - Accepted: an optional '+' or '-', decimal digits with at most one '.',
//   then an optional exponent ('e' or 'E', an optional sign, digits). Reading
//   stops at the first character that cannot continue the number; an exponent
//   marker without digits is not part of the number ("1e+" reads as 1).
// - The decimal point is the full stop whatever the C locale says: a comma ends
//   the number, so "2,5" reads as 2.
// - Text that does not start with a number reads as 0 ("abc", "-", "."; but
//   ".5" is a number, 0.5), and so does a number beyond the range of a double
//   ("1e999", "1e-999").
//
// Never throws; the result is always finite. "-0" gives negative zero.
double ParseLeadingNumber(std::string_view text);

// Writes `value` rounded to 15 significant digits in its shortest form:
// trailing fraction zeros dropped, plain notation for decimal exponents from
// -4 to 14, otherwise one digit, the fraction, 'E', a sign and at least two
// exponent digits ("7.96178343949045E-07", "1E+15"). Zero, negative zero
// included, is "0". `decimalSeparator` is written in place of the decimal
// point; no thousands separators. Independent of the C locale; never throws.
// Non-finite values, which no label ever shows, come out as "inf", "-inf" and
// "nan".
std::string FormatGeneralNumber(double value, std::string_view decimalSeparator = ".");

}  // namespace bandpass
