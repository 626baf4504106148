// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Complex arithmetic for impedances, currents and voltages. Each operation is
// the plain textbook formula with the grouping written here: every
// parenthesis is one rounded double operation, with no scaling and no special
// cases, so the results are reproducible to the bit. (std::complex scales its
// division and may not keep this grouping, so the ladder does not use it.)
//
// The parts are doubles (ComplexValue) or vectors of doubles, one frequency
// per lane (response/ladder_lanes.cpp): both run these very formulas, and
// an operation on a vector rounds each lane as the double operation would.
// The functions are always inlined, so that a vector function compiled for
// a wider instruction set (AVX2, AVX-512) runs them with its own registers.

#include <cfloat>

// Every operation must round to its type as written, never hold a wider
// intermediate (as x87 code does), or the results would not be these bits.
static_assert(FLT_EVAL_METHOD == 0, "float and double operations must be evaluated in their own precision");

#if defined(__GNUC__)
#define BANDPASS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define BANDPASS_ALWAYS_INLINE inline
#endif

namespace bandpass {

template <typename Part>
struct BasicComplex {
  Part re, im;
};

using ComplexValue = BasicComplex<double>;

template <typename Part>
BANDPASS_ALWAYS_INLINE BasicComplex<Part> ComplexSum(BasicComplex<Part> a, BasicComplex<Part> b) {
  return {a.re + b.re, a.im + b.im};
}

template <typename Part>
BANDPASS_ALWAYS_INLINE BasicComplex<Part> ComplexProduct(BasicComplex<Part> a, BasicComplex<Part> b) {
  return {(a.re * b.re) - (a.im * b.im), (a.re * b.im) + (a.im * b.re)};
}

// a / b with d = b.re² + b.im². A zero d (b = 0, or both squares below the
// smallest double) gives infinities or NaN; callers that can meet it check.
template <typename Part>
BANDPASS_ALWAYS_INLINE BasicComplex<Part> ComplexQuotient(BasicComplex<Part> a, BasicComplex<Part> b) {
  const Part d = (b.re * b.re) + (b.im * b.im);
  return {((a.re * b.re) + (a.im * b.im)) / d, ((b.re * a.im) - (a.re * b.im)) / d};
}

// a × b ÷ (a + b), the product divided by the sum (not a sum of admittances).
template <typename Part>
BANDPASS_ALWAYS_INLINE BasicComplex<Part> ParallelImpedance(BasicComplex<Part> a, BasicComplex<Part> b) {
  return ComplexQuotient(ComplexProduct(a, b), ComplexSum(a, b));
}

// The same for doubles, where the arguments may be braced lists.
BANDPASS_ALWAYS_INLINE ComplexValue ComplexSum(ComplexValue a, ComplexValue b) { return ComplexSum<double>(a, b); }
BANDPASS_ALWAYS_INLINE ComplexValue ComplexProduct(ComplexValue a, ComplexValue b) {
  return ComplexProduct<double>(a, b);
}
BANDPASS_ALWAYS_INLINE ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b) {
  return ComplexQuotient<double>(a, b);
}
BANDPASS_ALWAYS_INLINE ComplexValue ParallelImpedance(ComplexValue a, ComplexValue b) {
  return ParallelImpedance<double>(a, b);
}

}  // namespace bandpass
