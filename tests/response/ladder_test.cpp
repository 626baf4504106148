// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/ladder.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bandpass {
namespace {

FilterDesign Design(double f1, double f2, double r, const char* listText) {
  return *DesignFilter({f1, f2, r, 1000, 1}, listText);
}

void ExpectBits(ComplexValue actual, ComplexValue expected, const char* what) {
  EXPECT_EQ(actual.re, expected.re) << what << ".re";
  EXPECT_EQ(actual.im, expected.im) << what << ".im";
}

// f1 = 100, f2 = 400, r = 50, Butterworth, f = 150. The expected bits come
// from an independent evaluation of the same formulas; to seven digits they
// are Zt = 128.5714j, Zs = -38.88889j, Zl = 43.43164 + 16.89008j, …,
// Vout = 0.3475632 + 0.358243j.
TEST(EvaluateLadder, EveryStepOfTheWorkedExampleToTheBit) {
  const LadderSteps s = EvaluateLadderSteps(Design(100, 400, 50, "Butterworth"), 150);
  ExpectBits(s.zt, {0, 0x1.0124924924925p+7}, "zt");
  ExpectBits(s.zs, {0, -0x1.371c71c71c71cp+5}, "zs");
  ExpectBits(s.zl, {0x1.5b73fd4133798p+5, 0x1.0e3dc4f9d2b3dp+4}, "zl");
  ExpectBits(s.zb, {0x1.5b73fd4133798p+5, -0x1.5ffb1e94662fbp+4}, "zb");
  ExpectBits(s.zn, {0x1.b1acf125e9680p+5, -0x1.1ca8b5ec4964cp+2}, "zn");
  ExpectBits(s.zin, {0x1.a0d67892f4b40p+6, -0x1.1ca8b5ec4964cp+2}, "zin");
  ExpectBits(s.iin, {0x1.39df342b1905ep-7, 0x1.acafdeb18051bp-12}, "iin");
  ExpectBits(s.v1, {0x1.0ac99f3e54737p-1, -0x1.4ee965faac3ffp-6}, "v1");
  ExpectBits(s.w, {0x1.6f9e573caf83dp+4, 0x1.fa70471e1b616p+2}, "w");
  ExpectBits(s.vout, {0x1.63e79bc3dadf9p-2, 0x1.6ed7409533584p-2}, "vout");
  EXPECT_NEAR(s.vout.re, 0.3475632, 5e-8);
  EXPECT_NEAR(s.vout.im, 0.358243, 5e-7);
}

TEST(EvaluateLadder, MoreWorkedExamples) {
  struct Case {
    double r;
    const char* listText;
    double f;
    ComplexValue vout;
  };
  const Case cases[] = {
      // Chebyschev: components from r / 2, terminations still r.
      {50, "Chebyschev", 150, {0x1.257bf57198642p-2, 0x1.679193ea936fdp-2}},
      // Tank reactances 899.9999999999999 and -900 do not quite cancel.
      {600, "Butterworth", 200, {0.5, 0x1.9ca252adb363bp-54}},
      // Far in the stop band.
      {50, "Butterworth", 1, {-0x1.b2e58dd70a2dep-29, -0x1.c4f7c4636475ep-23}},
      // A negative frequency gives the conjugate.
      {50, "Butterworth", -150, {0x1.63e79bc3dadf9p-2, -0x1.6ed7409533584p-2}},
      // The tank reactances miss each other by -1.1e-162, whose square is 0:
      // the tanks are open circuits as where they cancel exactly.
      {5e-147, "Butterworth", 200, {0.5, 0.0}},
      // 6.28 × 1e308 overflows: the capacitors' reactances are -0, a short
      // circuit across each tank, although the inductors' are infinite.
      {50, "Butterworth", 1e308, {0.0, 0.0}},
  };
  for (const Case& c : cases) {
    ExpectBits(EvaluateLadder(Design(100, 400, c.r, c.listText), c.f), c.vout, c.listText);
  }
}

// At the centre of the band the tank reactances cancel exactly (75 and -75):
// the tanks are open circuits and the matched ladder passes half the source.
TEST(EvaluateLadder, OpenTanksAtResonanceGiveTheLimit) {
  const LadderSteps s = EvaluateLadderSteps(Design(100, 400, 50, "Butterworth"), 200);
  ExpectBits(s.vout, {0.5, 0.0}, "vout");
  EXPECT_TRUE(std::isinf(s.zt.im));
  ExpectBits(EvaluateLadder(Design(100, 400, 50, "Chebyschev"), 200), {0.5, 0.0}, "chebyschev");
}

TEST(EvaluateLadder, ZeroFrequencyShortsTheTanks) {
  ExpectBits(EvaluateLadder(Design(100, 400, 50, "Butterworth"), 0.0), {0, 0}, "vout");
  ExpectBits(EvaluateLadder(Design(100, 400, 50, "Butterworth"), -0.0), {0, 0}, "vout");
}

TEST(EvaluateLadder, DependsOnRAndComponentsOnly) {
  FilterDesign a = Design(100, 400, 50, "Butterworth");
  FilterDesign b = a;
  b.effectiveR = 1234;
  b.filterType = FilterType::Chebyschev;
  b.inputs.fMax = -3;
  b.inputs.step = 0.25;
  ExpectBits(EvaluateLadder(b, 150), EvaluateLadder(a, 150), "vout");
}

}  // namespace
}  // namespace bandpass
