// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/complex_value.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bandpass {
namespace {

void ExpectBits(ComplexValue actual, ComplexValue expected) {
  EXPECT_EQ(actual.re, expected.re);
  EXPECT_EQ(actual.im, expected.im);
}

TEST(ComplexArithmetic, TextbookExamples) {
  ExpectBits(ComplexSum({1, 2}, {3, -4}), {4, -2});
  ExpectBits(ComplexProduct({1, 2}, {3, 4}), {-5, 10});
  ExpectBits(ComplexQuotient({1, 0}, {3, 4}), {3.0 / 25.0, -4.0 / 25.0});
  ExpectBits(ParallelImpedance({0, 3}, {0, -4}), {0, 12});
  ExpectBits(ParallelImpedance({50, 0}, {50, 0}), {25, 0});
}

// The plain sum of squares: no scaling, so a divisor beyond the square root
// of the largest double overflows even where the quotient would fit.
TEST(ComplexArithmetic, QuotientDoesNotScale) {
  const ComplexValue q = ComplexQuotient({1e200, 0}, {1e200, 0});
  EXPECT_TRUE(std::isnan(q.re));  // inf / inf
  ExpectBits(ComplexQuotient({1, 1}, {1e-3, 1e-3}), {((1e-3) + (1e-3)) / ((1e-6) + (1e-6)), 0});
}

TEST(ComplexArithmetic, ZeroDivisorGivesNonFiniteAndDoesNotTrap) {
  const ComplexValue q = ComplexQuotient({1, 0}, {0, 0});
  EXPECT_FALSE(std::isfinite(q.re));
  const ComplexValue p = ParallelImpedance({0, 75}, {0, -75});
  EXPECT_FALSE(std::isfinite(p.re) && std::isfinite(p.im));
}

}  // namespace
}  // namespace bandpass
