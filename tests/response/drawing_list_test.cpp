// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The list of what a window draws: which items an append keeps, where each
// item draws, and that the merging never changes a pixel: a list drawn to its
// end, however its items were merged, leaves the pixels of every item it was
// given drawn in order.

#include "response/drawing_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "design/filter_design.h"
#include "response/sweep.h"
#include "response/sweep_workers.h"

namespace bandpass {
namespace {

// Pixels in memory, each drawing within the area and at the scale its
// geometry gives: the nearest pixel, halves up, as a window's surface takes
// it (written apart from it).
class PixelSurface final : public PlotSurfaceWithGeometry {
 public:
  static constexpr int kWidth = 170;
  static constexpr int kHeight = 120;
  static constexpr std::uint32_t kBackground = 0xFFFFFF;

  PixelSurface() : pixels_(kWidth * kHeight, kBackground) {}

  void DrawAt(const PlotGeometry& geometry) override {
    width_ = std::min(geometry.width, kWidth);
    height_ = std::min(geometry.height, kHeight);
    pixelsPerTwip_ = geometry.pixelsPerTwip;
  }
  void ClearSurface() override { std::fill(pixels_.begin(), pixels_.end(), kBackground); }
  void PlotPoint(float x, float y, std::uint32_t colour) override {
    Set(std::floor(static_cast<double>(x) * pixelsPerTwip_ + 0.5), std::floor(static_cast<double>(y) * pixelsPerTwip_ + 0.5),
        colour);
  }
  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) override {
    const double ax = std::floor(static_cast<double>(x1) * pixelsPerTwip_ + 0.5);
    const double ay = std::floor(static_cast<double>(y1) * pixelsPerTwip_ + 0.5);
    const double bx = std::floor(static_cast<double>(x2) * pixelsPerTwip_ + 0.5);
    const double by = std::floor(static_cast<double>(y2) * pixelsPerTwip_ + 0.5);
    const double steps = std::max({std::fabs(bx - ax), std::fabs(by - ay), 1.0});
    for (double i = 0; i <= steps; ++i) {
      Set(std::floor(ax + ((bx - ax) * i / steps) + 0.5), std::floor(ay + ((by - ay) * i / steps) + 0.5), colour);
    }
  }

  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>((y * kWidth) + x)]; }

 private:
  void Set(double x, double y, std::uint32_t colour) {
    if (!(x >= 0 && x < width_ && y >= 0 && y < height_)) return;
    pixels_[static_cast<std::size_t>((static_cast<int>(y) * kWidth) + static_cast<int>(x))] = colour;
  }

  std::vector<std::uint32_t> pixels_;
  int width_ = kWidth;
  int height_ = kHeight;
  double pixelsPerTwip_ = 1.0 / 60.0;
};

// 60 twips a pixel: the plot area is 153 x 107 pixels.
constexpr PlotGeometry kWhole{PixelSurface::kWidth, PixelSurface::kHeight, 1.0 / 60.0};
constexpr PlotGeometry kNarrow{100, PixelSurface::kHeight, 1.0 / 60.0};
constexpr PlotGeometry kSmaller{PixelSurface::kWidth, PixelSurface::kHeight, 1.0 / 80.0};

FilterDesign Design(double fMax, std::string_view type = "Butterworth", double step = 1.0) {
  return *DesignFilter({1000, 2000, 50, fMax, step}, type);
}

PlotItem Grid(const PlotGeometry& geometry = kWhole) { return PlotItem::Grid(geometry); }
PlotItem Amplitude(const FilterDesign& design, const PlotGeometry& geometry = kWhole) {
  return PlotItem::Sweep(design, Curve::Amplitude, geometry);
}

// --- Which items an append keeps.

// Two items that differ in any one thing both stay; the same item twice
// stays once.
TEST(DrawingListTest, AnAppendDropsOnlyAnEarlierCopyOfTheSameItem) {
  const FilterDesign base = Design(5000);
  auto with = [&](const std::function<void(FilterDesign&)>& change) {
    FilterDesign d = base;
    change(d);
    return d;
  };
  const struct {
    const char* name;
    PlotItem other;
    bool same;
  } rows[] = {
      {"the same sweep", Amplitude(base), true},
      {"another f1", Amplitude(with([](FilterDesign& d) { d.inputs.f1 = 1001; })), false},
      {"another f2", Amplitude(with([](FilterDesign& d) { d.inputs.f2 = 2001; })), false},
      {"another R", Amplitude(with([](FilterDesign& d) { d.inputs.r = 51; })), false},
      {"another Fmax", Amplitude(with([](FilterDesign& d) { d.inputs.fMax = 4000; })), false},
      {"another step", Amplitude(with([](FilterDesign& d) { d.inputs.step = 2; })), false},
      {"another type", Amplitude(with([](FilterDesign& d) { d.filterType = FilterType::Chebyschev; })), false},
      {"another design resistance", Amplitude(with([](FilterDesign& d) { d.effectiveR = 49; })), false},
      {"another L1", Amplitude(with([](FilterDesign& d) { d.components.l1 *= 2; })), false},
      {"another C1", Amplitude(with([](FilterDesign& d) { d.components.c1 *= 2; })), false},
      {"another L2", Amplitude(with([](FilterDesign& d) { d.components.l2 *= 2; })), false},
      {"another C2", Amplitude(with([](FilterDesign& d) { d.components.c2 *= 2; })), false},
      {"the other curve", PlotItem::Sweep(base, Curve::Phase, kWhole), false},
      {"a narrower area", Amplitude(base, kNarrow), false},
      {"another scale", Amplitude(base, kSmaller), false},
      {"the grid", Grid(), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const PlotItem first = Amplitude(base);
    EXPECT_TRUE(SameItem(first, first));
    EXPECT_EQ(SameItem(first, row.other), row.same);
    EXPECT_EQ(SameItem(row.other, first), row.same);
    DrawingList list;
    list.Append(first);
    list.Append(row.other);
    EXPECT_EQ(list.Items().size(), row.same ? 1u : 2u);
  }
  for (const PlotGeometry& geometry : {kWhole, kNarrow, kSmaller}) {
    EXPECT_TRUE(SameItem(Grid(geometry), Grid(geometry)));
  }
  EXPECT_FALSE(SameItem(Grid(kWhole), Grid(kNarrow)));
  // Bit for bit: -0 is not 0.
  EXPECT_FALSE(SameItem(Amplitude(with([](FilterDesign& d) { d.effectiveR = 0.0; })),
                        Amplitude(with([](FilterDesign& d) { d.effectiveR = -0.0; }))));
}

// What stays, in order, and what is next, after each sequence.
TEST(DrawingListTest, AppendsKeepTheOrderAndWhatIsNext) {
  const PlotItem a = Amplitude(Design(5000));
  const PlotItem b = Amplitude(Design(3000));
  const PlotItem grid = Grid();
  PixelSurface surface;
  const struct {
    const char* name;
    std::function<void(DrawingList&)> steps;
    std::vector<PlotItem> items;
    std::size_t drawn;
    bool partlyDrawn;
  } rows[] = {
      {"a copy waiting goes, the later one stays last",
       [&](DrawingList& l) {
         l.Append(a);
         l.Append(b);
         l.Append(a);
       },
       {b, a}, 0, false},
      {"a copy drawn goes, and the count of drawn items follows",
       [&](DrawingList& l) {
         l.Append(grid);
         l.Append(a);
         l.DrawSome(surface, ResumableSweep::kAllSteps);
         l.Append(grid);
       },
       {a, grid}, 1, false},
      {"the sweep partly drawn stays beside its copy",
       [&](DrawingList& l) {
         l.Append(a);
         l.DrawSome(surface, 10);
         l.Append(a);
       },
       {a, a}, 0, true},
      {"after a rewind, the next item's copy takes its place at the end",
       [&](DrawingList& l) {
         l.Append(grid);
         l.Append(a);
         l.DrawSome(surface, ResumableSweep::kAllSteps);
         l.Rewind();
         l.Append(grid);
       },
       {a, grid}, 0, false},
      {"a rewind starts the partly drawn sweep again, and its copy may then go",
       [&](DrawingList& l) {
         l.Append(a);
         l.DrawSome(surface, 10);
         l.Rewind();
         l.Append(a);
       },
       {a}, 0, false},
      {"a clear drops everything",
       [&](DrawingList& l) {
         l.Append(grid);
         l.Append(a);
         l.DrawSome(surface, 10);
         l.Clear();
       },
       {}, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DrawingList list;
    row.steps(list);
    ASSERT_EQ(list.Items().size(), row.items.size());
    for (std::size_t i = 0; i < row.items.size(); ++i) EXPECT_TRUE(SameItem(list.Items()[i], row.items[i])) << i;
    EXPECT_EQ(list.DrawnCount(), row.drawn);
    EXPECT_EQ(list.PartlyDrawn(), row.partlyDrawn);
    EXPECT_EQ(list.Waiting(), row.drawn < row.items.size());
    EXPECT_EQ(list.Next() == nullptr, !list.Waiting());
  }
}

// --- Where each item draws, and the pixels.

// An item draws within the area it was appended with, whatever the surface
// has grown to since.
TEST(DrawingListTest, EachItemDrawsAtItsOwnGeometry) {
  // A phase curve reaches across the whole plot area, 153 pixels wide.
  const FilterDesign design = Design(5000);
  DrawingList list;
  list.Append(PlotItem::Sweep(design, Curve::Phase, kNarrow));
  list.Append(PlotItem::Sweep(design, Curve::Amplitude, kWhole));
  PixelSurface surface;
  EXPECT_FALSE(list.DrawSome(surface, ResumableSweep::kAllSteps)) << "a call draws one sweep at most";
  EXPECT_TRUE(list.DrawSome(surface, ResumableSweep::kAllSteps));
  int redBeyond = 0;
  int blueBeyond = 0;
  for (int y = 0; y < PixelSurface::kHeight; ++y) {
    for (int x = kNarrow.width; x < PixelSurface::kWidth; ++x) {
      redBeyond += surface.At(x, y) == kPhaseColour ? 1 : 0;
      blueBeyond += surface.At(x, y) == kAmplitudeColour ? 1 : 0;
    }
  }
  EXPECT_EQ(redBeyond, 0) << "the phase drew beyond its area";
  EXPECT_GT(blueBeyond, 0) << "the amplitude did not reach beyond the narrower area";
}

// One step of a sequence given to the list: an append, some steps of
// drawing, or a rewind (a new surface at another ratio, on which everything
// is drawn again).
struct Step {
  enum Kind { kAppend, kDraw, kRewind } kind;
  PlotItem item{};
  std::uint64_t steps = 0;
};

Step Append(const PlotItem& item) { return {Step::kAppend, item}; }
Step Draw(std::uint64_t steps) { return {Step::kDraw, {}, steps}; }
Step Rewind() { return {Step::kRewind}; }

// The list given `steps` and then drawn to its end, against every item it
// was given drawn in order, whole, on a surface of its own (started anew at
// each rewind, as the list's is).
void ExpectTheSamePixels(const std::vector<Step>& steps) {
  DrawingList list;
  PixelSurface drawn;
  std::vector<PlotItem> given;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::kAppend:
        list.Append(step.item);
        given.push_back(step.item);
        break;
      case Step::kDraw:
        list.DrawSome(drawn, step.steps);
        break;
      case Step::kRewind:
        list.Rewind();
        drawn.ClearSurface();
        break;
    }
  }
  int calls = 0;
  while (!list.DrawSome(drawn, 50)) ASSERT_LT(++calls, 100000) << "the list never ends";
  EXPECT_FALSE(list.Waiting());
  EXPECT_LE(list.Items().size(), given.size());

  PixelSurface expected;
  for (const PlotItem& item : given) {
    expected.DrawAt(item.geometry);
    if (item.kind == PlotItem::Kind::kGrid) {
      DrawGrid(expected);
    } else {
      ResumableSweep(item.design, item.curve).Continue(expected, ResumableSweep::kAllSteps);
    }
  }
  EXPECT_TRUE(drawn.Pixels() == expected.Pixels()) << "merging changed the pixels";
}

TEST(DrawingListTest, MergingLeavesThePixelsUnchanged) {
  const PlotItem a = Amplitude(Design(5000));
  const PlotItem b = Amplitude(Design(3000, "Chebyschev"));
  const PlotItem phase = PlotItem::Sweep(Design(5000), Curve::Phase, kWhole);
  const PlotItem aNarrow = Amplitude(Design(5000), kNarrow);
  const struct {
    const char* name;
    std::vector<Step> steps;
  } rows[] = {
      {"clicks repeated behind a sweep", {Append(Grid()), Append(a), Draw(100), Append(Grid()), Append(a),
                                          Append(Grid()), Append(a), Append(b)}},
      {"a grid between two copies of a sweep", {Append(a), Append(Grid()), Append(a), Draw(3000), Append(Grid())}},
      {"the phase over the amplitude, then the amplitude again",
       {Append(Grid()), Append(a), Append(phase), Draw(7000), Append(Grid()), Append(a)}},
      {"copies at other areas and scales",
       {Append(a), Append(aNarrow), Append(Grid(kSmaller)), Append(a), Append(Grid()), Append(Grid(kSmaller))}},
      {"a rewind part way, then copies of what was drawn",
       {Append(Grid()), Append(a), Append(b), Draw(6000), Rewind(), Append(Grid()), Append(a), Draw(20),
        Append(b)}},
      {"a rewind with the next item merged at once", {Append(Grid()), Append(a), Draw(6000), Rewind(), Append(Grid())}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectTheSamePixels(row.steps);
  }
}

// A clear stops the sweep partly drawn: its worker threads have been
// joined when it returns. (The browser build without threads has none.)
TEST(DrawingListTest, AClearStopsTheWorkersOfThePartlyDrawnSweep) {
  SetSweepThreadingForTesting({1, 0.0, 1024, 2});
  DrawingList list;
  list.Append(Amplitude(Design(1e6)));
  PixelSurface surface;
  EXPECT_FALSE(list.DrawSome(surface, 10));
  EXPECT_EQ(LiveSweepWorkers(), BANDPASS_SWEEP_THREADS);
  list.Clear();
  EXPECT_EQ(LiveSweepWorkers(), 0);
  EXPECT_FALSE(list.Waiting());
  SetSweepThreadingForTesting(DefaultSweepThreading());
}

}  // namespace
}  // namespace bandpass
