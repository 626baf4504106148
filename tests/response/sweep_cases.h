// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sweeps' boundary cases, shared by the sweep tests and the tests of the
// lanes and the workers: the fMax and step of each (f1 = 100, f2 = 400,
// r = 50, Butterworth) and the points each sweep draws.

#include <cstddef>
#include <ostream>

namespace bandpass::testing {

struct SweepCountCase {
  const char* name;
  double fMax, step;
  std::size_t amplitudePoints, phasePoints;
};

inline void PrintTo(const SweepCountCase& c, std::ostream* os) { *os << c.name; }

inline constexpr SweepCountCase kSweepLimits[] = {
    {"OnePointAtFMaxOne", 1, 1, 1, 1},
    {"OnePointJustAboveOne", 0x1.0000000000001p+0, 1, 1, 1},
    {"NothingJustBelowOne", 0x1.fffffffffffffp-1, 1, 0, 0},
    {"NothingBelowOne", 0.5, 1, 0, 0},
    {"LastStepLandsOnFMax", 10, 1, 10, 10},
    // Downwards the sweep starts where it ends at fMax = 1 too.
    {"OnePointDownwardsAtFMaxOne", 1, -1, 1, 1},
    {"OnePointDownwardsJustBelowOne", 0x1.fffffffffffffp-1, -1, 1, 1},
    {"NothingDownwardsJustAboveOne", 0x1.0000000000001p+0, -1, 0, 0},
    {"StepBeyondTheRange", 100, 200, 1, 1},
    {"WholePartOfFMax", 10.5, 1, 10, 10},
    {"NegativeStepAboveOne", 10, -1, 0, 0},
    // Down from 1 to -3 through 0: the amplitude point at 0 sits on the
    // floor, the phase sweep draws none there.
    {"DownwardThroughZero", -3, -1, 5, 4},
    {"RunningSumOfTenths", 100, 0.1, 991, 991},
    // The sum stops advancing: one point, then the sweep ends.
    {"StepBelowPrecision", 1000, 1e-20, 1, 1},
    {"HugeRangeTinyStep", 1e300, 1e-300, 1, 1},
    // 1 + 2^-53 rounds back to 1, in either direction with half of that.
    {"StepThatJustStalls", 2, 0x1p-53, 1, 1},
    {"NegativeStepThatJustStalls", -2, -0x1p-54, 1, 1},
    // Beyond any sweep's reach (2^53 points before the sum would stall):
    // nothing is drawn rather than the window freezing for years.
    {"BeyondReach", 1e300, 1, 0, 0},
    {"BeyondReachDownwards", -1e300, -1e-3, 0, 0},
    // Only a downward sweep can have fMax below 1, and so an x beyond the
    // float range: 9200 / fMax is finite (9.2e303 for fMax = 1e-300), but
    // its conversion to float overflows. Such a point has no place and is
    // skipped, the next one is still drawn: at f = 0, x is 0 and the
    // amplitude point lies on the floor (the phase has no angle there).
    {"TinyFMaxSkipsThePointBeyondTheFloats", 1e-300, -1, 0, 0},
    {"TinyNegativeFMaxDrawsThePointAtZero", -1e-300, -1, 1, 0},
    // x = 9200 / fMax on either side of the rounding to the largest float.
    {"XRoundsToTheLargestFloat", 0x1.1f800098bc005p-115, -1, 1, 1},
    {"XRoundsBeyondTheLargestFloat", 0x1.1f800086c4004p-115, -1, 0, 0},
};

}  // namespace bandpass::testing
