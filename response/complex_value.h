// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Complex arithmetic for impedances, currents and voltages. Each operation is
// the plain textbook formula with the grouping written here: every
// parenthesis is one rounded double operation, with no scaling and no special
// cases, so the results are reproducible to the bit. (std::complex scales its
// division and may not keep this grouping, so the ladder does not use it.)

namespace bandpass {

struct ComplexValue {
  double re, im;
};

inline ComplexValue ComplexSum(ComplexValue a, ComplexValue b) {
  return {a.re + b.re, a.im + b.im};
}

inline ComplexValue ComplexProduct(ComplexValue a, ComplexValue b) {
  return {(a.re * b.re) - (a.im * b.im), (a.re * b.im) + (a.im * b.re)};
}

// a / b with d = b.re² + b.im². A zero d (b = 0, or both squares below the
// smallest double) gives infinities or NaN; callers that can meet it check.
inline ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b) {
  const double d = (b.re * b.re) + (b.im * b.im);
  return {((a.re * b.re) + (a.im * b.im)) / d, ((b.re * a.im) - (a.re * b.im)) / d};
}

// a × b ÷ (a + b), the product divided by the sum (not a sum of admittances).
inline ComplexValue ParallelImpedance(ComplexValue a, ComplexValue b) {
  return ComplexQuotient(ComplexProduct(a, b), ComplexSum(a, b));
}

}  // namespace bandpass
