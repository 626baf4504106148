// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a curve is said to show: the figures against the points of the
// worked example worked out here from the ladder, however the sweep is
// sliced or shared among threads; the builder's own cases; the sentences.

#include "response/curve_summary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/filter_design.h"
#include "response/drawing_list.h"
#include "response/ladder.h"
#include "response/sweep.h"
#include "tests/support/recording_surface.h"

namespace bandpass {
namespace {

using testing::RecordingSurface;

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

FilterDesign WorkedExample(std::string_view type) { return *DesignFilter({1000, 2000, 50, 5000, 1}, type); }

class SummaryOfTheWorkedExample : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { SetSweepThreadingForTesting(DefaultSweepThreading()); }
};

// The peak and the -3 dB edges of the amplitude, from the levels of the
// points f = 1 to 5000 worked out here: 20 log10 |V|, floored at -40 dB.
TEST_P(SummaryOfTheWorkedExample, AmplitudeAsThePointsShowIt) {
  const FilterDesign design = WorkedExample(GetParam());
  // Each point's place: 160 twips a dB, rounded to float as drawn; the
  // highest point is that of the least y.
  std::vector<double> y;
  for (double f = 1; f <= 5000; ++f) {
    const ComplexValue v = EvaluateLadder(design, f);
    const double level = std::max((std::log(std::sqrt((v.re * v.re) + (v.im * v.im))) / std::log(10.0)) * 20.0, -40.0);
    y.push_back(static_cast<double>(static_cast<float>(level * -160.0)));
  }
  std::size_t peak = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (y[i] < y[peak]) peak = i;
  }
  std::size_t low = 0;
  while (y[low] > y[peak] + 480.0) ++low;
  std::size_t high = y.size() - 1;
  while (y[high] > y[peak] + 480.0) --high;
  // A band-pass curve: its edges lie about the band's.
  ASSERT_GT(low + 1, 900u);
  ASSERT_LT(high + 1, 2200u);

  ResumableSweep sweep(design, Curve::Amplitude);
  RecordingSurface surface;
  ASSERT_TRUE(sweep.Continue(surface, ResumableSweep::kAllSteps));
  const CurveSummary s = sweep.Summary();
  EXPECT_EQ(s.points, 5000u);
  EXPECT_EQ(s.peakDb, y[peak] / -160.0);
  EXPECT_EQ(s.peakHz, static_cast<double>(peak + 1));
  EXPECT_EQ(s.bandLowHz, static_cast<double>(low + 1));
  EXPECT_EQ(s.bandHighHz, static_cast<double>(high + 1));
}

// The phase at the first and last frequencies, and where its angle wraps
// between 0° and 360°.
TEST_P(SummaryOfTheWorkedExample, PhaseAsThePointsShowIt) {
  const FilterDesign design = WorkedExample(GetParam());
  std::vector<double> degrees;
  for (double f = 1; f <= 5000; ++f) {
    const ComplexValue v = EvaluateLadder(design, f);
    const double angle = std::atan2(v.im, v.re) * 57.2957;
    degrees.push_back(angle < 0 ? angle + 360.0 : angle);
  }
  std::size_t wrap = 1;
  while (wrap < degrees.size() && std::fabs(degrees[wrap] - degrees[wrap - 1]) < 180.0) ++wrap;
  ASSERT_LT(wrap, degrees.size()) << "the phase of a band-pass ladder passes through 0°";
  auto fromZero = [](double d) { return std::min(d, 360.0 - d); };
  const std::size_t zero = fromZero(degrees[wrap]) < fromZero(degrees[wrap - 1]) ? wrap : wrap - 1;

  ResumableSweep sweep(design, Curve::Phase);
  RecordingSurface surface;
  ASSERT_TRUE(sweep.Continue(surface, ResumableSweep::kAllSteps));
  const CurveSummary s = sweep.Summary();
  EXPECT_EQ(s.points, 5000u);
  EXPECT_EQ(s.firstHz, 1.0);
  EXPECT_NEAR(s.firstDegrees, degrees.front(), 1e-3);
  EXPECT_EQ(s.lastHz, 5000.0);
  EXPECT_NEAR(s.lastDegrees, degrees.back(), 1e-3);
  ASSERT_TRUE(s.crossesZero);
  EXPECT_EQ(s.zeroHz, static_cast<double>(zero + 1));
}

// Slices of any length and worker threads give the summary of the sweep
// drawn at once, to the bit.
TEST_P(SummaryOfTheWorkedExample, TheSameHoweverTheSweepIsShared) {
  const FilterDesign design = *DesignFilter({1000, 2000, 50, 5000, 0.01}, GetParam());
  for (const Curve curve : {Curve::Amplitude, Curve::Phase}) {
    FilterDesign d = design;
    if (curve == Curve::Phase) d.inputs.step = 1;
    SetSweepThreadingForTesting({0, 0.0, 64, 0});
    ResumableSweep whole(d, curve);
    RecordingSurface surface;
    whole.Continue(surface, ResumableSweep::kAllSteps);
    const CurveSummary expected = whole.Summary();
    for (const SweepThreading threading : {SweepThreading{0, 0.0, 64, 0}, SweepThreading{3, 0.0, 1000, 3}}) {
      SetSweepThreadingForTesting(threading);
      ResumableSweep sliced(d, curve);
      RecordingSurface other;
      while (!sliced.Continue(other, 777)) {
      }
      const CurveSummary s = sliced.Summary();
      EXPECT_EQ(s.points, expected.points);
      for (const auto& [got, want] : {std::pair{s.peakDb, expected.peakDb}, {s.peakHz, expected.peakHz},
                                      {s.bandLowHz, expected.bandLowHz}, {s.bandHighHz, expected.bandHighHz},
                                      {s.firstDegrees, expected.firstDegrees}, {s.lastDegrees, expected.lastDegrees},
                                      {s.lastHz, expected.lastHz}, {s.zeroHz, expected.zeroHz}}) {
        EXPECT_EQ(Bits(got), Bits(want)) << threading.workers;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothTypes, SummaryOfTheWorkedExample, ::testing::Values("Butterworth", "Chebyschev"));

struct Point {
  double f;
  float y;
};

CurveSummary Gather(Curve curve, const std::vector<Point>& points) {
  CurveSummaryBuilder builder(curve);
  for (const Point& p : points) builder.Add(p.f, p.y);
  return builder.Summary();
}

// 160 twips a dB below 0 dB; 16 twips a degree with 0° at 640.
float AtDb(double db) { return static_cast<float>(db * -160.0); }
float AtDegrees(double degrees) { return static_cast<float>(6400.0 - ((360.0 - degrees) * 16.0)); }

TEST(CurveSummaryBuilderTest, AmplitudeCases) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    double peakDb, peakHz, low, high;
  };
  const Case cases[] = {
      {"one point", {{7, AtDb(-12)}}, -12, 7, 7, 7},
      {"the first of equal peaks", {{1, AtDb(-10)}, {2, AtDb(-1)}, {3, AtDb(-1)}, {4, AtDb(-10)}}, -1, 2, 2, 3},
      // Exactly 3 dB below is within; a dip between does not end the band.
      {"the band's edges, 3 dB included",
       {{1, AtDb(-3.5)}, {2, AtDb(-3)}, {3, AtDb(0)}, {4, AtDb(-5)}, {5, AtDb(-2)}, {6, AtDb(-3.01)}},
       0,
       3,
       2,
       5},
      // Falling off the peak, exactly 3 dB below is still within.
      {"3 dB below after the peak", {{1, AtDb(-10)}, {2, AtDb(0)}, {3, AtDb(-3)}, {4, AtDb(-4)}}, 0, 2, 2, 3},
      // A later, higher peak moves the band's start past the earlier rise.
      {"a higher peak later", {{1, AtDb(-2.5)}, {2, AtDb(-9)}, {3, AtDb(-6)}, {4, AtDb(1)}, {5, AtDb(-1.5)}}, 1, 4, 4, 5},
      {"above 0 dB", {{1, AtDb(-40)}, {2, AtDb(6)}, {3, AtDb(4)}}, 6, 2, 2, 3},
      // Downwards (a negative step): the band from its lowest frequency.
      {"downwards", {{1, AtDb(-20)}, {0.5, AtDb(-1)}, {0.25, AtDb(-2)}, {0, AtDb(-40)}}, -1, 0.5, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    const CurveSummary s = Gather(Curve::Amplitude, c.points);
    EXPECT_EQ(s.points, c.points.size()) << c.name;
    EXPECT_NEAR(s.peakDb, c.peakDb, 1e-6) << c.name;
    EXPECT_EQ(s.peakHz, c.peakHz) << c.name;
    EXPECT_EQ(s.bandLowHz, c.low) << c.name;
    EXPECT_EQ(s.bandHighHz, c.high) << c.name;
  }
}

// A million points rising slowly through the last 3 dB: the rising points
// kept are thinned, and the band still starts at most 1/8192 of 3 dB (64
// of these steps) after the first point within 3 dB.
TEST(CurveSummaryBuilderTest, ASlowRiseKeepsABoundedMemoryAndAnEdgeNearTheTrueOne) {
  CurveSummaryBuilder builder(Curve::Amplitude);
  const int n = 1 << 20;
  int firstWithin = -1;
  for (int i = 0; i < n; ++i) {
    const float y = AtDb(-6.0 + (6.0 * i / n));
    if (firstWithin < 0 && static_cast<double>(y) <= static_cast<double>(AtDb(-6.0 + (6.0 * (n - 1) / n))) + 480.0) {
      firstWithin = i;
    }
    builder.Add(i, y);
  }
  const CurveSummary s = builder.Summary();
  EXPECT_EQ(s.peakHz, n - 1);
  EXPECT_GE(s.bandLowHz, firstWithin);
  EXPECT_LE(s.bandLowHz, firstWithin + 64);
}

TEST(CurveSummaryBuilderTest, PhaseCases) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool crosses;
    double zeroHz;
  };
  const Case cases[] = {
      {"no wrap", {{1, AtDegrees(170)}, {2, AtDegrees(90)}, {3, AtDegrees(10)}}, false, 0},
      // Down through 0°: the point nearer 0° of the two about the jump.
      {"down through 0, after", {{1, AtDegrees(40)}, {2, AtDegrees(3)}, {3, AtDegrees(359)}, {4, AtDegrees(320)}}, true, 3},
      {"down through 0, before", {{1, AtDegrees(40)}, {2, AtDegrees(0.5)}, {3, AtDegrees(357)}}, true, 2},
      {"up through 0", {{1, AtDegrees(350)}, {2, AtDegrees(359.9)}, {3, AtDegrees(2)}}, true, 2},
      {"the first of two wraps", {{1, AtDegrees(5)}, {2, AtDegrees(355)}, {3, AtDegrees(4)}}, true, 1},
      {"one point", {{1, AtDegrees(100)}}, false, 0},
  };
  for (const Case& c : cases) {
    const CurveSummary s = Gather(Curve::Phase, c.points);
    EXPECT_EQ(s.crossesZero, c.crosses) << c.name;
    if (c.crosses) {
      EXPECT_EQ(s.zeroHz, c.zeroHz) << c.name;
    }
    EXPECT_EQ(s.firstHz, c.points.front().f) << c.name;
    EXPECT_EQ(s.lastHz, c.points.back().f) << c.name;
    EXPECT_NEAR(s.firstDegrees, 360.0 - ((6400.0 - static_cast<double>(c.points.front().y)) / 16.0), 0.0) << c.name;
  }
}

TEST(DescribeCurvesTest, Sentences) {
  CurveSummary amplitude;
  amplitude.points = 5000;
  amplitude.peakDb = -0.0012;
  amplitude.peakHz = 1414;
  amplitude.bandLowHz = 1000.25;
  amplitude.bandHighHz = 2000;
  CurveSummary phase;
  phase.curve = Curve::Phase;
  phase.points = 5000;
  phase.firstDegrees = 179.96;
  phase.firstHz = 1;
  phase.lastDegrees = 180.5;
  phase.lastHz = 5000;
  phase.crossesZero = true;
  phase.zeroHz = 1414.2000000000253;
  CurveSummary flat = phase;
  flat.crossesZero = false;
  CurveSummary narrow = amplitude;
  narrow.peakDb = 3.14159;
  narrow.bandLowHz = narrow.bandHighHz = 1414;
  narrow.peakHz = 1234567.8;
  CurveSummary tiny = amplitude;
  tiny.peakHz = 0.000012345;
  tiny.bandLowHz = 1e300;
  CurveSummary none;
  none.curve = Curve::Phase;

  EXPECT_EQ(DescribeCurves({}, ","), "Nessuna curva.");
  EXPECT_EQ(DescribeCurves({amplitude, phase}, ","),
            "Ampiezza: massimo 0 dB a 1414 Hz; entro 3 dB dal massimo da 1000,25 Hz a 2000 Hz. "
            "Fase: 180\u00b0 a 1 Hz, 180,5\u00b0 a 5000 Hz; passa per 0\u00b0 a 1414,2 Hz.");
  EXPECT_EQ(DescribeCurve(flat, "."), "Fase: 180\u00b0 a 1 Hz, 180.5\u00b0 a 5000 Hz; non passa per 0\u00b0.");
  EXPECT_EQ(DescribeCurve(narrow, ","), "Ampiezza: massimo 3,14 dB a 1234568 Hz; entro 3 dB dal massimo solo l\u00ec.");
  EXPECT_EQ(DescribeCurve(tiny, ","),
            "Ampiezza: massimo 0 dB a 1,2345e-05 Hz; entro 3 dB dal massimo da 1e+300 Hz a 2000 Hz.");
  EXPECT_EQ(DescribeCurve(none, ","), "Fase: nessun punto.");
}

// The list keeps the summary of each sweep drawn to its end, carries it to
// a later copy of the same sweep, and drops them all on a clear.
TEST(DrawingListSummariesTest, KeptCarriedAndCleared) {
  struct Surface final : PlotSurfaceWithGeometry {
    void DrawAt(const PlotGeometry&) override {}
    void ClearSurface() override {}
    void PlotPoint(float, float, std::uint32_t) override {}
    void PlotLine(float, float, float, float, std::uint32_t) override {}
  } surface;
  const PlotGeometry geometry{600, 400, 1.0 / 15.0};
  const FilterDesign design = WorkedExample("Butterworth");
  DrawingList list;
  list.Append(PlotItem::Grid(geometry));
  list.Append(PlotItem::Sweep(design, Curve::Amplitude, geometry));
  list.Append(PlotItem::Sweep(design, Curve::Phase, geometry));
  EXPECT_TRUE(list.Summaries().empty());
  const std::uint64_t before = list.SummariesVersion();
  while (!list.DrawSome(surface, 1000)) {
  }
  ASSERT_EQ(list.Summaries().size(), 2u);
  EXPECT_NE(list.SummariesVersion(), before);
  EXPECT_EQ(list.CurvesEnded(), 2u);
  EXPECT_EQ(list.LastCurveEnded().curve, Curve::Phase);
  // Drawn anew, as at a new scale: no curve has ended again.
  list.Rewind();
  while (!list.DrawSome(surface, 1000)) {
  }
  EXPECT_EQ(list.CurvesEnded(), 2u);
  ASSERT_EQ(list.Summaries().size(), 2u);
  EXPECT_EQ(list.Summaries()[0].curve, Curve::Amplitude);
  EXPECT_EQ(list.Summaries()[1].curve, Curve::Phase);
  const double peakHz = list.Summaries()[0].peakHz;

  // The amplitude again: its pixels are there still, so it is still told,
  // now after the phase.
  list.Append(PlotItem::Sweep(design, Curve::Amplitude, geometry));
  ASSERT_EQ(list.Summaries().size(), 2u);
  EXPECT_EQ(list.Summaries()[0].curve, Curve::Phase);
  EXPECT_EQ(list.Summaries()[1].curve, Curve::Amplitude);
  EXPECT_EQ(list.Summaries()[1].peakHz, peakHz);
  // Drawn again for the click that appended it, it has ended once more.
  while (!list.DrawSome(surface, 1000)) {
  }
  EXPECT_EQ(list.CurvesEnded(), 3u);
  EXPECT_EQ(list.LastCurveEnded().curve, Curve::Amplitude);

  list.Clear();
  EXPECT_TRUE(list.Summaries().empty());
}

}  // namespace
}  // namespace bandpass
