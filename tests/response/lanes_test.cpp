// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ladder in SIMD lanes, at every width the scalar one included, against
// a reference ladder written here from the formulas of ladder.h and
// complex_value.h, and against values written down; the sweeps with lanes,
// batches and worker threads against a reference sweep written here from
// those of sweep.h: the same bits everywhere.

#include "response/ladder_lanes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "response/ladder.h"
#include "response/plot_surface.h"
#include "response/sweep.h"
#include "response/sweep_workers.h"
#include "tests/response/sweep_cases.h"
#include "tests/support/recording_surface.h"

namespace bandpass {
namespace {

using testing::RecordingSurface;
using testing::SamePoints;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The lane widths this processor and build can run, the scalar one first.
std::vector<int> AvailableWidths() {
  std::vector<int> widths;
  for (const int lanes : {1, 2, 4, 8}) {
    if (LaneWidthAvailable(lanes)) widths.push_back(lanes);
  }
  return widths;
}

// Every test leaves the program's lane width and threading behind it.
class LanesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetLaneWidthForTesting(0);
    SetSweepThreadingForTesting(DefaultSweepThreading());
    SetSweepWorkerFaultsForTesting(-1, false);
  }
};

// Bits equal, or both NaN (whose payload may differ, see ladder_lanes.h).
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

FilterDesign Design(double f1, double f2, double r, double fMax, double step, const char* list = "Butterworth") {
  return *DesignFilter({f1, f2, r, fMax, step}, list);
}

// The reference ladder: the complex operations as complex_value.h writes
// them (each parenthesis one rounding) and vout by the steps and limits
// ladder.h documents, one frequency at a time, sharing no code with the
// program's ladder.
struct Z {
  double re, im;
};

Z Add(Z a, Z b) { return {a.re + b.re, a.im + b.im}; }
Z Multiply(Z a, Z b) { return {(a.re * b.re) - (a.im * b.im), (a.re * b.im) + (a.im * b.re)}; }
Z Divide(Z a, Z b) {
  const double d = (b.re * b.re) + (b.im * b.im);
  return {((a.re * b.re) + (a.im * b.im)) / d, ((b.re * a.im) - (a.re * b.im)) / d};
}
Z Parallel(Z a, Z b) { return Divide(Multiply(a, b), Add(a, b)); }

Z ReferenceVout(const FilterDesign& design, double f) {
  if (f == 0.0) return {0.0, 0.0};  // the inductors short both tanks
  const double l1 = design.components.l1, c1 = design.components.c1;
  const double l2 = design.components.l2, c2 = design.components.c2;
  const double k = 6.28 * f;
  const Z zr{design.inputs.r, 0.0};
  const Z zl1{0.0, k * l1};
  const Z zc1{0.0, -1.0 / (k * c1)};
  const Z zl2{0.0, k * l2};
  const Z zc2{0.0, -1.0 / (k * c2)};
  if (zl2.im == 0.0 || zc2.im == 0.0) return {0.0, 0.0};  // shorted tanks
  const Z zs = Add(zl1, zc1);
  const Z tankSum = Add(zl2, zc2);
  const bool open = (tankSum.re * tankSum.re) + (tankSum.im * tankSum.im) == 0.0;
  Z zl = zr, zb{}, zn{};
  if (open) {  // both tanks removed
    zb = Add(zs, zl);
    zn = zb;
  } else {
    const Z zt = Parallel(zl2, zc2);
    zl = Parallel(zt, zr);
    zb = Add(zs, zl);
    zn = Parallel(zt, zb);
  }
  const Z iin = Divide({1.0, 0.0}, Add(zr, zn));
  const Z v1 = Multiply(iin, zn);
  return Divide(Multiply(v1, zl), zb);
}

TEST_F(LanesTest, WidthsOfThisMachine) {
  EXPECT_TRUE(LaneWidthAvailable(1));
  EXPECT_TRUE(LaneWidthAvailable(2));
  EXPECT_FALSE(LaneWidthAvailable(3));
  EXPECT_FALSE(LaneWidthAvailable(16));
  const int widest = LaneWidth();
  EXPECT_TRUE(LaneWidthAvailable(widest));
  for (const int lanes : AvailableWidths()) EXPECT_LE(lanes, widest);
  EXPECT_FALSE(SetLaneWidthForTesting(3));
  EXPECT_EQ(LaneWidth(), widest);
  EXPECT_TRUE(SetLaneWidthForTesting(1));
  EXPECT_EQ(LaneWidth(), 1);
  EXPECT_TRUE(SetLaneWidthForTesting(0));
  EXPECT_EQ(LaneWidth(), widest);
}

// The designs of the ladder's and the design's boundary cases, at the
// frequencies where the ladder's branches turn: 0 and -0, the tanks'
// resonance and the doubles beside it, huge, tiny and subnormal
// frequencies, infinities and NaN; every width, with the frequencies at
// every offset from the start of a vector, so that each lands in each lane
// and in the last, partly filled vector.
TEST_F(LanesTest, LadderInLanesGivesTheReferenceBits) {
  FilterDesign shorted = Design(100, 400, 50, 100, 1);
  shorted.components.l2 = 0.0;
  FilterDesign hostile = Design(100, 400, 50, 100, 1);
  hostile.components = {-0.0, kInf, 5e-324, 1e308};
  const struct {
    const char* name;
    FilterDesign design;
  } designs[] = {
      {"Butterworth", Design(100, 400, 50, 400, 1)},
      {"Chebyschev", Design(100, 400, 50, 400, 1, "Chebyschev")},
      {"TanksThatDoNotQuiteCancel", Design(100, 400, 600, 400, 1)},
      {"TanksWhoseMissSquaresToZero", Design(100, 400, 5e-147, 400, 1)},
      {"ShortedTanks", shorted},
      {"UnderflowedInductances", Design(1e150, 2e150, 1e-200, 100, 1)},
      {"OverflowedBand", Design(1e200, 2e200, 50, 5000, 1)},
      {"Megahertz", Design(1e6, 2e6, 50, 5e6, 1000)},
      {"AdjacentBandEdges", Design(1, 0x1.0000000000001p+0, 50, 5000, 1)},
      {"BandEdgesOfOppositeSigns", Design(-1000, 2000, 50, 5000, 1)},
      {"HostileComponents", hostile},
  };
  for (const auto& d : designs) {
    const ComponentValues& c = d.design.components;
    const double resonance = 1.0 / (6.28 * std::sqrt(c.l2 * c.c2));
    std::vector<double> f = {0.0, -0.0, 1.0, 150.0, -150.0, 200.0, 1e308, -1e308, 5e-324, 1e-310,
                             kInf, -kInf, kNaN, 1e150, 1.5e150, resonance,
                             std::nextafter(resonance, 0.0), std::nextafter(resonance, kInf), -resonance};
    for (double g = 1.0; g < 40.0; g += 1.0) f.push_back(g * 37.5);
    for (const int lanes : AvailableWidths()) {
      ASSERT_TRUE(SetLaneWidthForTesting(lanes));
      for (std::size_t offset = 0; offset < 8; ++offset) {
        const std::size_t count = f.size() - offset;
        std::vector<double> re(count), im(count);
        EvaluateLadderLanes(d.design, f.data() + offset, count, re.data(), im.data());
        for (std::size_t i = 0; i < count; ++i) {
          const Z v = ReferenceVout(d.design, f[offset + i]);
          EXPECT_TRUE(SameBits(re[i], v.re) && SameBits(im[i], v.im))
              << d.name << ", " << lanes << " lanes, f = " << f[offset + i] << ": " << re[i] << " + " << im[i]
              << "j, the reference ladder " << v.re << " + " << v.im << "j";
        }
      }
    }
  }
}

// vout written down, to the bit, for designs of both lists, at a band edge,
// the centre (where vout is exactly 0.5), below and far above the band and
// at a negative frequency (the conjugate): every width and the reference
// ladder give these values.
TEST_F(LanesTest, LadderGivesTheValuesWrittenDown) {
  const struct {
    const char* list;
    double f1, f2, f, re, im;
  } cases[] = {
      {"Butterworth", 100, 400, 0x1p+0, -0x1.b2e58dd70a2dep-29, -0x1.c4f7c4636475ep-23},
      {"Butterworth", 100, 400, 0x1.2cp+7, 0x1.63e79bc3dadf9p-2, 0x1.6ed7409533584p-2},
      {"Butterworth", 100, 400, 0x1.9p+7, 0x1p-1, 0x0p+0},
      {"Butterworth", 100, 400, 0x1.e848p+19, -0x1.23d552747f18ep-47, 0x1.dafd2ec1b3e4ap-37},
      {"Butterworth", 100, 400, -0x1.2cp+7, 0x1.63e79bc3dadf9p-2, -0x1.6ed7409533584p-2},
      {"Chebyschev", 100, 400, 0x1.2cp+8, 0x1.3becaea220779p-3, -0x1.afb4f8ba37d5ep-2},
      {"Butterworth", 1e6, 2e6, 0x1.6e36p+20, 0x1.e38b91ab9f8a7p-2, -0x1.5095db5bdaf94p-3},
  };
  for (const auto& c : cases) {
    const FilterDesign design = Design(c.f1, c.f2, 50, 400, 1, c.list);
    const Z reference = ReferenceVout(design, c.f);
    EXPECT_TRUE(SameBits(reference.re, c.re) && SameBits(reference.im, c.im))
        << c.list << ", f = " << c.f << ": the reference ladder " << reference.re << " + " << reference.im << "j";
    for (const int lanes : AvailableWidths()) {
      ASSERT_TRUE(SetLaneWidthForTesting(lanes));
      double re = 0.0, im = 0.0;
      EvaluateLadderLanes(design, &c.f, 1, &re, &im);
      EXPECT_TRUE(SameBits(re, c.re) && SameBits(im, c.im))
          << c.list << ", f = " << c.f << ", " << lanes << " lanes: " << re << " + " << im << "j";
    }
  }
}

// The sweeps' boundary designs: the fMax and step of every boundary case of
// the sweeps, and the ladder's and the design's boundary designs swept
// across their turning points.
std::vector<std::pair<std::string, FilterDesign>> BoundarySweeps() {
  std::vector<std::pair<std::string, FilterDesign>> sweeps;
  for (const auto& c : testing::kSweepLimits) sweeps.emplace_back(c.name, Design(100, 400, 50, c.fMax, c.step));
  FilterDesign shorted = Design(100, 400, 50, 100, 1);
  shorted.components.l2 = 0.0;
  sweeps.emplace_back("ThroughResonance", Design(100, 400, 50, 400, 1));
  sweeps.emplace_back("DownThroughZeroAndResonance", Design(100, 400, 50, -400, -1));
  sweeps.emplace_back("ChebyschevThroughResonance", Design(100, 400, 50, 400, 1, "Chebyschev"));
  sweeps.emplace_back("TanksThatDoNotQuiteCancel", Design(100, 400, 600, 400, 1));
  sweeps.emplace_back("TanksWhoseMissSquaresToZero", Design(100, 400, 5e-147, 400, 1));
  sweeps.emplace_back("HugeFrequencies", Design(100, 400, 50, 1.7e308, 1e307));
  sweeps.emplace_back("ShortedTanks", shorted);
  sweeps.emplace_back("UnderflowedInductances", Design(1e150, 2e150, 1e-200, 100, 1));
  sweeps.emplace_back("OverflowedBand", Design(1e200, 2e200, 50, 5000, 1));
  sweeps.emplace_back("Megahertz", Design(1e6, 2e6, 50, 5e6, 1000));
  sweeps.emplace_back("AdjacentBandEdges", Design(1, 0x1.0000000000001p+0, 50, 5000, 1));
  sweeps.emplace_back("BandEdgesOfOppositeSigns", Design(-1000, 2000, 50, 5000, 1));
  return sweeps;
}

// A sweep run in slices of `slice` steps: its points, and after each slice
// the frequency of its next step and whether it had ended.
struct SlicedRun {
  RecordingSurface surface;
  std::vector<double> nextFrequencies;
  std::vector<bool> ended;
};

SlicedRun SlicedSweep(const FilterDesign& design, Curve curve, std::uint64_t slice) {
  ResumableSweep sweep(design, curve);
  SlicedRun run;
  bool ended = false;
  while (!ended) {
    ended = sweep.Continue(run.surface, slice);
    run.nextFrequencies.push_back(sweep.NextFrequency());
    run.ended.push_back(ended);
    if (run.ended.size() == 100000) {
      ADD_FAILURE() << "the sweep never ends";
      break;
    }
  }
  return run;
}

// The reference sweep in slices, from sweep.h alone: nothing beyond reach;
// otherwise f from 1 by the step while it has not passed fMax, a point a
// step at x = f × (9200 / fMax) and the curve's y (AmplitudeY, PhaseY) where
// both are finite floats, ending after the step where f + step == f. A slice
// ends after its steps; the sweep ends in the slice that finds f past fMax
// or takes the stalling step.
SlicedRun ReferenceSweep(const FilterDesign& design, Curve curve, std::uint64_t slice) {
  const double fMax = design.inputs.fMax;
  const double step = design.inputs.step;
  const double xScale = 9200.0 / fMax;
  SlicedRun run;
  double f = 1.0;
  bool ended = IsBeyondReach(fMax, step);
  do {
    for (std::uint64_t steps = slice; !ended && steps != 0; --steps) {
      if (!(step > 0.0 ? f <= fMax : f >= fMax)) {
        ended = true;
        break;
      }
      const Z v = ReferenceVout(design, f);
      const float x = static_cast<float>(f * xScale);
      const float y = curve == Curve::Amplitude ? AmplitudeY({v.re, v.im}) : PhaseY({v.re, v.im});
      if (std::isfinite(x) && std::isfinite(y)) {
        run.surface.PlotPoint(x, y, curve == Curve::Amplitude ? kAmplitudeColour : kPhaseColour);
      }
      const double next = f + step;
      if (next == f) {
        ended = true;
        break;
      }
      f = next;
    }
    run.nextFrequencies.push_back(f);
    run.ended.push_back(ended);
  } while (!ended && run.ended.size() < 100000);
  return run;
}

bool SameRun(const SlicedRun& a, const SlicedRun& b) {
  if (!SamePoints(a.surface, b.surface) || a.ended != b.ended) return false;
  for (std::size_t i = 0; i < a.nextFrequencies.size(); ++i) {
    if (!SameBits(a.nextFrequencies[i], b.nextFrequencies[i])) return false;
  }
  return true;
}

// Every boundary sweep, both curves, at every lane width, on the caller's
// thread and on workers (chunks of a few steps, so that the slices and the
// chunks part at every place), whole and in slices of 1, 3 and 7 steps:
// the points of the reference sweep, to the bit, in its order, and after
// every slice the same running sum and the same end.
TEST_F(LanesTest, SweepsGiveTheReferencePointsAtEveryWidthWithAndWithoutThreads) {
  const SweepThreading noThreads{0, 0.0, 1, 1};
  const SweepThreading threadings[] = {
      noThreads,
      {2, 0.0, 5, 3},   // two workers, three chunks ahead
      {1, 0.0, 64, 1},  // one worker, one chunk
  };
  for (const auto& [name, design] : BoundarySweeps()) {
    for (const auto curve : {Curve::Amplitude, Curve::Phase}) {
      for (const std::uint64_t slice :
           {ResumableSweep::kAllSteps, std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{7}}) {
        const SlicedRun reference = ReferenceSweep(design, curve, slice);
        for (const int lanes : AvailableWidths()) {
          ASSERT_TRUE(SetLaneWidthForTesting(lanes));
          for (const SweepThreading& threading : threadings) {
            SetSweepThreadingForTesting(threading);
            const SlicedRun run = SlicedSweep(design, curve, slice);
            EXPECT_TRUE(SameRun(run, reference))
                << name << (curve == Curve::Amplitude ? ", amplitude, " : ", phase, ") << lanes
                << " lanes, " << threading.workers << " workers, slices of " << slice << ": "
                << run.surface.points.size() << " points in " << run.ended.size()
                << " slices, the reference sweep " << reference.surface.points.size() << " in "
                << reference.ended.size();
          }
        }
      }
    }
  }
  EXPECT_EQ(LiveSweepWorkers(), 0);
}

// A sweep of more than 2^20 points as the program runs it (the widest lanes,
// its default workers, at least two) against the reference sweep.
TEST_F(LanesTest, LongSweepOnWorkersGivesTheReferencePoints) {
  const FilterDesign design = Design(1000, 2000, 50, 1100000, 1);
  for (const auto curve : {Curve::Amplitude, Curve::Phase}) {
    // Slices that end inside chunks, as the window's do.
    const SlicedRun reference = ReferenceSweep(design, curve, 4096 + 3);
    SetLaneWidthForTesting(0);
    SweepThreading threading = DefaultSweepThreading();
    if (threading.workers < 2) threading = {2, threading.minPoints, threading.chunkSteps, 4};
    SetSweepThreadingForTesting(threading);
    const SlicedRun run = SlicedSweep(design, curve, 4096 + 3);
    EXPECT_EQ(run.surface.points.size(), 1100000u);
    EXPECT_TRUE(SameRun(run, reference));
  }
}

// Where the workers cannot all start (a thread that fails to start, or no
// memory for their chunks), the sweep goes on with those that did, or on
// the caller's thread: the same points and slices as ever, no exception,
// and no worker left running.
TEST_F(LanesTest, WorkersThatFailToStartLeaveTheSameSweep) {
  const struct {
    const char* name;
    int threadsThatStart;
    bool chunksFail;
  } cases[] = {
      {"NoThreadStarts", 0, false},
      {"OneOfThreeStarts", 1, false},
      {"TwoOfThreeStart", 2, false},
      {"NoMemoryForTheChunks", -1, true},
  };
  const FilterDesign design = Design(100, 400, 50, 5000, 1);
  for (const auto& c : cases) {
    for (const auto curve : {Curve::Amplitude, Curve::Phase}) {
      for (const std::uint64_t slice : {ResumableSweep::kAllSteps, std::uint64_t{700}}) {
        const SlicedRun reference = ReferenceSweep(design, curve, slice);
        SetSweepThreadingForTesting({3, 0.0, 64, 3});
        SetSweepWorkerFaultsForTesting(c.threadsThatStart, c.chunksFail);
        ResumableSweep sweep(design, curve);
        SlicedRun run;
        bool ended = false;
        while (!ended && run.ended.size() < 100000) {
          ended = sweep.Continue(run.surface, slice);
          run.nextFrequencies.push_back(sweep.NextFrequency());
          run.ended.push_back(ended);
          // Never more workers than could start.
          EXPECT_LE(LiveSweepWorkers(), c.chunksFail ? 0 : c.threadsThatStart) << c.name;
        }
        EXPECT_TRUE(SameRun(run, reference)) << c.name << ", slices of " << slice;
        EXPECT_EQ(LiveSweepWorkers(), 0) << c.name;
      }
    }
  }
}

// A surface that only counts what it is given.
class CountingSurface final : public PlotSurface {
 public:
  void ClearSurface() override {}
  void PlotPoint(float, float, std::uint32_t) override { ++points; }
  void PlotPoints(const float*, const float*, std::size_t count, std::uint32_t) override {
    points += count;
    ++batches;
  }
  void PlotLine(float, float, float, float, std::uint32_t) override {}
  std::uint64_t points = 0;
  std::uint64_t batches = 0;
};

// Stopped early, whether it was ever continued or not, a sweep on workers
// leaves none running once destroyed; a finished one has stopped them.
TEST_F(LanesTest, StoppedOrFinishedSweepLeavesNoWorkerRunning) {
  SetSweepThreadingForTesting({2, 0.0, 32768, 4});
  const FilterDesign design = Design(1000, 2000, 50, 268435456, 1);  // 2^28 points
  {
    ResumableSweep sweep(design, Curve::Amplitude);
    CountingSurface surface;
    EXPECT_FALSE(sweep.Continue(surface, 100000));
    EXPECT_EQ(surface.points, 100000u);
    // The browser build has no threads: its sweeps never start workers.
    EXPECT_EQ(LiveSweepWorkers() > 0, BANDPASS_SWEEP_THREADS == 1);
  }
  EXPECT_EQ(LiveSweepWorkers(), 0);
  {
    ResumableSweep never(design, Curve::Phase);
    EXPECT_EQ(LiveSweepWorkers(), 0);
  }
  ResumableSweep finished(Design(1000, 2000, 50, 200000, 1), Curve::Phase);
  CountingSurface surface;
  EXPECT_TRUE(finished.Continue(surface, ResumableSweep::kAllSteps));
  EXPECT_EQ(surface.points, 200000u);
  EXPECT_EQ(LiveSweepWorkers(), 0);
}

TEST(PlotSurface, PlotPointsPlotsEachPointInOrderByDefault) {
  RecordingSurface surface;
  const float x[] = {1.0f, 2.0f, 3.0f};
  const float y[] = {6.0f, 5.0f, 4.0f};
  surface.PlotPoints(x, y, 0, 9);
  EXPECT_TRUE(surface.points.empty());
  surface.PlotPoints(x, y, 3, 9);
  ASSERT_EQ(surface.points.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(surface.points[i].x, x[i]);
    EXPECT_EQ(surface.points[i].y, y[i]);
    EXPECT_EQ(surface.points[i].colour, 9u);
  }
}

// The sweeps hand their points over many at a time, and only those with a
// place: the phase sweep through 0 Hz skips the point at 0.
TEST(Sweeps, HandTheirPointsOverInBatches) {
  const struct {
    FilterDesign design;
    std::uint64_t amplitudePoints, phasePoints;
  } cases[] = {{Design(100, 400, 50, 10000, 1), 10000, 10000}, {Design(100, 400, 50, -3, -1), 5, 4}};
  for (const auto& c : cases) {
    CountingSurface amplitude;
    AmplitudeSweep(c.design, amplitude);
    EXPECT_EQ(amplitude.points, c.amplitudePoints);
    EXPECT_LE(amplitude.batches, c.amplitudePoints / 200 + 1);
    CountingSurface phase;
    PhaseSweep(c.design, phase);
    EXPECT_EQ(phase.points, c.phasePoints);
    EXPECT_LE(phase.batches, c.phasePoints / 200 + 1);
  }
}

}  // namespace
}  // namespace bandpass
