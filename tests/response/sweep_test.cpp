// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/sweep.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "response/ladder.h"
#include "tests/response/sweep_cases.h"
#include "tests/support/recording_surface.h"

namespace bandpass {
namespace {

using testing::RecordingSurface;
using testing::SamePoints;
using testing::SweepCountCase;
using testing::kSweepLimits;

FilterDesign Design(double fMax, double step, double f1 = 100, double f2 = 400) {
  return *DesignFilter({f1, f2, 50, fMax, step}, "Butterworth");
}

TEST(AmplitudeY, LevelsToTwips) {
  EXPECT_EQ(AmplitudeY({0.5, 0}), 0x1.e1a5e2p+9f);  // -6.0206 dB, about 963
  EXPECT_EQ(AmplitudeY({0, -0.5}), 0x1.e1a5e2p+9f);
  EXPECT_EQ(AmplitudeY({1, 0}), 0.0f);
  EXPECT_EQ(AmplitudeY({0.01, 0}), 6400.0f);     // -40 dB, the bottom edge
  EXPECT_EQ(AmplitudeY({0.001778, 0}), 6400.0f);  // -55 dB sits on the floor too
  EXPECT_EQ(AmplitudeY({0, 0}), 6400.0f);         // a zero voltage: -inf dB, floored
  EXPECT_EQ(AmplitudeY({10, 0}), -3200.0f);       // +20 dB, above the area, uncorrected
  // Either side of the floor: |v| = 0.0101 is -39.91 dB, 0.0099 is -40.09 dB,
  // and |v| = 0.01 comes out as -39.99999999999999 dB, whose y rounds to 6400.
  // (These depend on the platform's log only through the last bit.)
  EXPECT_EQ(AmplitudeY({0.0101, 0}), 0x1.8f22bep+12f);  // 6386.171
  EXPECT_EQ(AmplitudeY({0.0100001, 0}), 0x1.8fffc8p+12f);  // -39.99991 dB: 6399.986
  EXPECT_EQ(AmplitudeY({0.0099, 0}), 6400.0f);
  EXPECT_EQ(AmplitudeY({0, 0.0099}), 6400.0f);
  EXPECT_TRUE(std::isnan(AmplitudeY({std::numeric_limits<double>::quiet_NaN(), 0})));
  EXPECT_TRUE(std::isnan(AmplitudeY({std::numeric_limits<double>::infinity(), 0})));
}

// The angles go through the platform's atan; the expected bits are those of
// a correctly rounded atan (a port whose atan differs in the last bit may
// move a y by one float step).
TEST(PhaseY, QuadrantTableAndConstant) {
  struct Case {
    ComplexValue v;
    float y;
  };
  const Case cases[] = {
      {{1, 0}, 640.0f},                  // 0°
      {{-1, 0}, 3520.0f},                // 180°
      {{1, 1}, 0x1.53fff0p+10f},         // 44.99994°, since 57.2957 is not 180/pi
      {{1, -1}, 0x1.630004p+12f},        // 315.00006°
      {{0, 1}, 0x1.03fff0p+11f},         // re taken as 1e-8: 89.99987°
      {{0, -1}, 0x1.360008p+12f},        // 270.00013°
      {{-1, 1}, 0x1.5e0008p+11f},         // 135.00006°
      {{-1, -1}, 0x1.08fffcp+12f},        // 224.99994°
      // An imaginary part of exactly 0, either sign, takes the first two rows.
      {{1, -0.0}, 640.0f},               // 0°, not 360°
      {{-1, -0.0}, 3520.0f},             // 180°
      // A real part of exactly 0, either sign, is taken as +1e-8: with an
      // imaginary part of ±1e-8 the angle is 45° or 315°, not 135° or 225°.
      {{0, 1e-8}, 0x1.53fff0p+10f},      // 44.99994°
      {{0, -1e-8}, 0x1.630004p+12f},     // 315.00006°
      {{-0.0, 1}, 0x1.03fff0p+11f},      // 89.99987°
      {{-0.0, -1}, 0x1.360008p+12f},     // 270.00013°
  };
  for (const Case& c : cases) EXPECT_EQ(PhaseY(c.v), c.y) << c.v.re << ", " << c.v.im;
}

TEST(PhaseY, ZeroOrNonFiniteVoltageHasNoPoint) {
  EXPECT_TRUE(std::isnan(PhaseY({0, 0})));
  EXPECT_TRUE(std::isnan(PhaseY({-0.0, 0})));
  EXPECT_TRUE(std::isnan(PhaseY({std::numeric_limits<double>::quiet_NaN(), 1})));
  EXPECT_TRUE(std::isnan(PhaseY({1, std::numeric_limits<double>::infinity()})));
  // A non-finite real part with a finite imaginary part: atan(1 / inf) is 0,
  // which would put the point at 0°, 180° or 360°.
  const double inf = std::numeric_limits<double>::infinity();
  for (ComplexValue v : {ComplexValue{inf, 1}, ComplexValue{-inf, 1}, ComplexValue{inf, -1}, ComplexValue{-inf, 0}}) {
    EXPECT_TRUE(std::isnan(PhaseY(v))) << v.re << ", " << v.im;
    EXPECT_TRUE(std::isnan(AmplitudeY(v))) << v.re << ", " << v.im;
  }
}

class SweepCountTest : public ::testing::TestWithParam<SweepCountCase> {};

TEST_P(SweepCountTest, PointsDrawn) {
  const SweepCountCase& c = GetParam();
  const FilterDesign design = Design(c.fMax, c.step);
  RecordingSurface amplitude;
  AmplitudeSweep(design, amplitude);
  EXPECT_EQ(amplitude.points.size(), c.amplitudePoints);
  RecordingSurface phase;
  PhaseSweep(design, phase);
  EXPECT_EQ(phase.points.size(), c.phasePoints);
  for (const auto& p : amplitude.points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p.colour, 0x00FF0000u);
  }
  for (const auto& p : phase.points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p.colour, 0x000000FFu);
  }
}

// The same sweeps cut into slices of a few steps: every point as the whole
// sweep plots it, in the same order, to the bit, and the sweep reports its
// end only once it has taken its last step.
TEST_P(SweepCountTest, SlicesPlotWhatTheWholeSweepPlots) {
  const SweepCountCase& c = GetParam();
  const FilterDesign design = Design(c.fMax, c.step);
  RecordingSurface amplitude;
  AmplitudeSweep(design, amplitude);
  RecordingSurface phase;
  PhaseSweep(design, phase);
  for (const std::uint64_t slice : {1u, 3u, 7u}) {
    for (const auto curve : {Curve::Amplitude, Curve::Phase}) {
      ResumableSweep sweep(design, curve);
      RecordingSurface sliced;
      int calls = 0;
      while (!sweep.Continue(sliced, slice)) {
        ASSERT_LT(++calls, 100000) << "the sweep never ends";
      }
      EXPECT_TRUE(sweep.Finished());
      EXPECT_TRUE(SamePoints(sliced, curve == Curve::Amplitude ? amplitude : phase))
          << "slices of " << slice;
      EXPECT_TRUE(sweep.Continue(sliced, 1)) << "a finished sweep stays finished";
      EXPECT_EQ(sliced.points.size(), (curve == Curve::Amplitude ? amplitude : phase).points.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SweepCountTest, ::testing::ValuesIn(kSweepLimits),
    [](const auto& row) { return std::string(row.param.name); });

struct PlannedCase {
  const char* name;
  double fMax, step;
  double points;  // PlannedSweepPoints
  bool beyondReach;
};

void PrintTo(const PlannedCase& c, std::ostream* os) { *os << c.name; }

class PlannedSweepTest : public ::testing::TestWithParam<PlannedCase> {};

TEST_P(PlannedSweepTest, PointsAndReach) {
  const PlannedCase& c = GetParam();
  EXPECT_EQ(PlannedSweepPoints(c.fMax, c.step), c.points);
  EXPECT_EQ(IsBeyondReach(c.fMax, c.step), c.beyondReach);
}

// The bound is 2^28 = 268435456 points: a sweep of exactly that many runs, one
// more point is beyond reach, in either direction.
INSTANTIATE_TEST_SUITE_P(
    Bound, PlannedSweepTest,
    ::testing::Values(PlannedCase{"NothingBelowOne", 0.5, 1, 0, false},
                      PlannedCase{"NegativeStepAboveOne", 5, -1, 0, false},
                      PlannedCase{"OnePointAtFMaxOne", 1, 1, 1, false},
                      PlannedCase{"OnePointJustAboveOne", 0x1.0000000000001p+0, 1, 1, false},
                      PlannedCase{"NothingJustBelowOne", 0x1.fffffffffffffp-1, 1, 0, false},
                      PlannedCase{"OnePointDownwardsAtFMaxOne", 1, -1, 1, false},
                      PlannedCase{"OnePointDownwardsJustBelowOne", 0x1.fffffffffffffp-1, -1, 1, false},
                      PlannedCase{"NothingDownwardsJustAboveOne", 0x1.0000000000001p+0, -1, 0, false},
                      PlannedCase{"WholePartOfFMax", 10.5, 1, 10, false},
                      PlannedCase{"NegativeStepDownwards", -3, -1, 5, false},
                      // 1 + step == 1: one point, then the sum stalls.
                      PlannedCase{"StalledStep", 1e300, 1e-17, 1, false},
                      PlannedCase{"StalledNegativeStep", -1e300, -1e-17, 1, false},
                      // The smallest steps that stall, and the next doubles, which move
                      // f by one ulp and so would take 2^53 or 2^54 points.
                      PlannedCase{"StepThatJustStalls", 2, 0x1p-53, 1, false},
                      PlannedCase{"StepThatJustMoves", 2, 0x1.0000000000001p-53, 9007199254740991.0, true},
                      PlannedCase{"NegativeStepThatJustStalls", -2, -0x1p-54, 1, false},
                      PlannedCase{"NegativeStepThatJustMoves", -2, -0x1.0000000000001p-54, 0x1.7ffffffffffffp+55,
                                  true},
                      PlannedCase{"AtTheBound", 268435456, 1, 268435456, false},
                      PlannedCase{"HalfAPointAboveTheBound", 268435456.5, 1, 268435456, false},
                      PlannedCase{"OnePointBeyondTheBound", 268435457, 1, 268435457, true},
                      PlannedCase{"AtTheBoundInHalves", 134217728.5, 0.5, 268435456, false},
                      PlannedCase{"BeyondTheBoundInHalves", 134217729, 0.5, 268435457, true},
                      PlannedCase{"AtTheBoundDownwards", -268435454, -1, 268435456, false},
                      PlannedCase{"BeyondTheBoundDownwards", -268435455, -1, 268435457, true},
                      PlannedCase{"PhaseStepToFarAway", 1e300, 1, 1e300, true},
                      PlannedCase{"NoEndInSight", 1.7976931348623157e308, 1e-15,
                                  std::numeric_limits<double>::infinity(), true}),
    [](const auto& row) { return std::string(row.param.name); });

// A slice takes exactly the steps it is given and keeps the running sum:
// ten steps of 0.1 from 1 leave the sum where ten additions leave it.
TEST(ResumableSweep, StopsAfterItsStepsAndGoesOnFromThere) {
  const FilterDesign design = Design(100, 0.1);
  ResumableSweep sweep(design, Curve::Amplitude);
  RecordingSurface surface;
  EXPECT_FALSE(sweep.Continue(surface, 0));
  EXPECT_TRUE(surface.points.empty());
  EXPECT_FALSE(sweep.Continue(surface, 10));
  EXPECT_EQ(surface.points.size(), 10u);
  double f = 1.0;
  for (int i = 0; i < 10; ++i) f += 0.1;
  EXPECT_EQ(sweep.NextFrequency(), f);
  EXPECT_NE(f, 2.0);  // the running sum, not 1 + 10 × 0.1
  EXPECT_FALSE(sweep.Continue(surface, 980));
  EXPECT_EQ(surface.points.size(), 990u);
  EXPECT_TRUE(sweep.Continue(surface, 1000));
  EXPECT_EQ(surface.points.size(), 991u);
}

// A worker for each CPU but the caller's thread's, at most eight; none where
// only one CPU is there or none is known.
TEST(SweepThreading, WorkersForTheCpus) {
  const struct {
    unsigned cpus, workers;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 7}, {9, 8}, {10, 8}, {64, 8}, {UINT_MAX, 8}};
  for (const auto& c : cases) EXPECT_EQ(SweepWorkersForCpus(c.cpus), c.workers) << c.cpus << " CPUs";
  const SweepThreading threading = DefaultSweepThreading();
  EXPECT_LE(threading.workers, kMaxSweepWorkers);
  EXPECT_EQ(threading.chunksAhead, 2 * static_cast<std::size_t>(threading.workers));
}

TEST(ResumableSweep, BeyondReachIsFinishedFromTheStart) {
  ResumableSweep sweep(Design(1e300, 1), Curve::Phase);
  EXPECT_TRUE(sweep.Finished());
  RecordingSurface surface;
  EXPECT_TRUE(sweep.Continue(surface, ResumableSweep::kAllSteps));
  EXPECT_TRUE(surface.points.empty());
}

TEST(AmplitudeSweep, RunningSumOfTenthsEndsAtTheRightEdge) {
  RecordingSurface surface;
  AmplitudeSweep(Design(100, 0.1), surface);
  ASSERT_EQ(surface.points.size(), 991u);
  // The last sum still <= 100 is 99.9999999999986, whose x rounds to 9200.
  EXPECT_EQ(surface.points.back().x, 9200.0f);
  EXPECT_EQ(surface.points.front().x, 92.0f);
}

// f1 = 100, f2 = 400, fMax = 400, step 1: the centre frequency 200 is met
// exactly and drawn at the open-tank limit 0.5 + 0j.
TEST(Sweeps, CentreOfTheBandIsDrawn) {
  const FilterDesign design = Design(400, 1);
  RecordingSurface amplitude;
  AmplitudeSweep(design, amplitude);
  ASSERT_EQ(amplitude.points.size(), 400u);
  EXPECT_EQ(amplitude.points[199].x, 4600.0f);
  EXPECT_EQ(amplitude.points[199].y, 0x1.e1a5e2p+9f);
  EXPECT_EQ(amplitude.points.back().x, 9200.0f);

  RecordingSurface phase;
  PhaseSweep(design, phase);
  ASSERT_EQ(phase.points.size(), 400u);
  EXPECT_EQ(phase.points[199].x, 4600.0f);
  EXPECT_EQ(phase.points[199].y, 640.0f);
  EXPECT_TRUE(amplitude.lines.empty() && phase.lines.empty());
  EXPECT_EQ(amplitude.clears + phase.clears, 0);
}

// An inductance of 0 H shorts each tank, so the output is 0 + 0j at every
// frequency: every amplitude point lies on the -40 dB floor, and the phase
// sweep, with no angle to draw, draws nothing.
TEST(Sweeps, ZeroInductanceShortsTheTanks) {
  FilterDesign shorted = Design(100, 1);  // f1 = 100, f2 = 400, r = 50
  shorted.components.l2 = 0.0;
  // l1 = l2 = 0, with r = 1e-200, whose square vanishes.
  const FilterDesign underflowed = *DesignFilter({1e150, 2e150, 1e-200, 100, 1}, "Butterworth");
  for (const FilterDesign& design : {shorted, underflowed}) {
    for (double f : {1.0, 37.0, 200.0, 1e200}) {
      const ComplexValue v = EvaluateLadder(design, f);
      EXPECT_EQ(v.re, 0.0) << f;
      EXPECT_EQ(v.im, 0.0) << f;
    }
    RecordingSurface amplitude;
    AmplitudeSweep(design, amplitude);
    ASSERT_EQ(amplitude.points.size(), 100u);
    for (std::size_t i = 0; i < amplitude.points.size(); ++i) {
      EXPECT_EQ(amplitude.points[i].x, static_cast<float>((static_cast<double>(i) + 1.0) * 92.0));
      EXPECT_EQ(amplitude.points[i].y, 6400.0f);
    }
    RecordingSurface phase;
    PhaseSweep(design, phase);
    EXPECT_TRUE(phase.points.empty());
  }
}

TEST(Sweeps, NegativeFMaxPutsNegativeFrequenciesAtPositiveX) {
  RecordingSurface surface;
  AmplitudeSweep(Design(-2, -1), surface);
  ASSERT_EQ(surface.points.size(), 4u);
  EXPECT_EQ(surface.points[0].x, -4600.0f);  // f = 1
  EXPECT_EQ(surface.points[1].x, 0.0f);      // f = 0
  EXPECT_EQ(surface.points[1].y, 6400.0f);   // zero voltage on the floor
  EXPECT_EQ(surface.points[3].x, 9200.0f);   // f = -2
}

TEST(DrawGrid, DotsThenTheThreeAxes) {
  RecordingSurface surface;
  DrawGrid(surface);
  ASSERT_EQ(surface.points.size(), 6601u + 3234u);
  for (const auto& p : surface.points) EXPECT_EQ(p.colour, 7u);
  // Vertical lines first: column x = 0 from y 0 to 6400 every 40 twips.
  EXPECT_EQ(surface.points[0].x, 0.0f);
  EXPECT_EQ(surface.points[160].y, 6400.0f);
  EXPECT_EQ(surface.points[161].x, 230.0f);
  EXPECT_EQ(surface.points[6600].x, 9200.0f);
  EXPECT_EQ(surface.points[6600].y, 6400.0f);
  // Then the rows, every 60 twips, the last dot at 9180.
  EXPECT_EQ(surface.points[6601].y, 0.0f);
  EXPECT_EQ(surface.points[6601 + 153].x, 9180.0f);
  EXPECT_EQ(surface.points.back().x, 9180.0f);
  EXPECT_EQ(surface.points.back().y, 6400.0f);

  ASSERT_EQ(surface.lines.size(), 3u);
  const RecordingSurface::Line expected[] = {
      {0, 6400, 9200, 6400, 0}, {0, 0, 0, 6400, 0}, {4600, 0, 4600, 6400, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(surface.lines[i].x1, expected[i].x1);
    EXPECT_EQ(surface.lines[i].y1, expected[i].y1);
    EXPECT_EQ(surface.lines[i].x2, expected[i].x2);
    EXPECT_EQ(surface.lines[i].y2, expected[i].y2);
    EXPECT_EQ(surface.lines[i].colour, 0u);
  }
  EXPECT_EQ(surface.clears, 0);
}

}  // namespace
}  // namespace bandpass
