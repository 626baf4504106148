// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's drawing surface: where a point or a line's ends land at device
// pixel ratios 1 and 2, which lines are too far out to draw, the rectangle it
// reports as drawn, its progress pacing, how it grows, and that a copy of its
// image is the caller's own. Every expected pixel is worked out by hand:
// twips × 96 / 1440 × ratio, to the nearest pixel, halves up (7.5 twips is
// 0.5 pixel at ratio 1 and goes to pixel 1; 3.75 twips is 0.5 at ratio 2).

#include "app/window_surface.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/form1_fixture.h"

// Points as (x, y) in failure messages.
static void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

namespace bandpass {
namespace {

using testing::kBlueRgb;
using testing::kGridRgb;

constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;
constexpr int kOff = INT_MIN;  // not visible: nothing drawn

// `size` device pixels at `ratio` on a screen of 96 dots per inch, white.
WindowSurface Surface(qreal ratio, QSize size) {
  WindowSurface surface;
  surface.Cover(size, (1.0 / 15.0) * ratio, ratio, Qt::white);
  return surface;
}

// Every blue pixel of the image, row by row.
std::vector<QPoint> BluePixels(const QImage& image) {
  std::vector<QPoint> blue;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == kBlueRgb) blue.emplace_back(x, y);
    }
  }
  return blue;
}

// The pixels from 0 to `last` along the top row (or down the left column).
std::vector<QPoint> RunFromTheCorner(int last, bool down) {
  std::vector<QPoint> run;
  for (int i = 0; i <= last; ++i) run.push_back(down ? QPoint(0, i) : QPoint(i, 0));
  return run;
}

// --- Where points and line ends land.

struct LandingRow {
  const char* name;
  float twips;
  int atRatio1;
  int atRatio2;
};

const LandingRow kLandings[] = {
    {"3 twips", 3, 0, 0},
    {"4 twips: 0.53 at ratio 2 goes up", 4, 0, 1},
    {"7.4 twips: just under half at ratio 1 goes down", 7.4f, 0, 1},
    {"7.5 twips: half at ratio 1 goes up", 7.5f, 1, 1},
    {"3.7 twips: just under half at ratio 2 goes down", 3.7f, 0, 0},
    {"3.75 twips: half at ratio 2 goes up", 3.75f, 0, 1},
    {"37.5 twips: 2.5 at ratio 1 goes up, not to even", 37.5f, 3, 5},
    {"18.75 twips: 2.5 at ratio 2 goes up, not to even", 18.75f, 1, 3},
    {"8 twips", 8, 1, 1},
    {"22 twips", 22, 1, 3},
    {"23 twips", 23, 2, 3},
    {"a grid column, 230 twips", 230, 15, 31},
    {"368 twips", 368, 25, 49},
    {"the centre line, 4600 twips", 4600, 307, 613},
    {"the bottom axis, 6400 twips", 6400, 427, 853},
    {"the right edge, 9200 twips", 9200, 613, 1227},
    {"-3.7 twips rounds to pixel 0", -3.7f, 0, 0},
    {"-3.75 twips: -0.5 at ratio 2 goes up to pixel 0", -3.75f, 0, 0},
    {"-4 twips: -0.53 at ratio 2 is off", -4, 0, kOff},
    {"-7.5 twips: -0.5 at ratio 1 goes up to pixel 0", -7.5f, 0, kOff},
    {"-8 twips is off", -8, kOff, kOff},
    {"last pixel at ratio 2, 1299.49", 9746.2f, 650, 1299},
    {"1299.5 at ratio 2 is past the last pixel", 9746.25f, 650, kOff},
    {"last pixel at ratio 1, 1299.49", 19492.4f, 1299, kOff},
    {"1299.5 at ratio 1 is past the last pixel", 19492.5f, kOff, kOff},
};

// A point lands on the nearest pixel, on both axes; one beyond the image on
// either side is not drawn.
TEST(WindowSurfaceTest, PointsLandOnTheNearestPixel) {
  for (const qreal ratio : {1.0, 2.0}) {
    WindowSurface surface = Surface(ratio, QSize(1300, 1300));
    for (const LandingRow& row : kLandings) {
      SCOPED_TRACE(::testing::Message() << row.name << " at ratio " << ratio);
      const int expected = ratio == 1.0 ? row.atRatio1 : row.atRatio2;
      auto at = [&](bool down) {
        if (expected == kOff) return std::vector<QPoint>{};
        return std::vector<QPoint>{down ? QPoint(0, expected) : QPoint(expected, 0)};
      };
      surface.ClearSurface();
      surface.PlotPoint(row.twips, 0, kBlue);
      EXPECT_EQ(BluePixels(surface.Image()), at(false)) << "across";
      surface.ClearSurface();
      surface.PlotPoint(0, row.twips, kBlue);
      EXPECT_EQ(BluePixels(surface.Image()), at(true)) << "down";
    }
    // Nothing out of range reaches the conversion to int.
    surface.ClearSurface();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
      surface.PlotPoint(v, 0, kBlue);
      surface.PlotPoint(0, v, kBlue);
      surface.PlotPoint(v, v, kBlue);
    }
    EXPECT_EQ(BluePixels(surface.Image()), std::vector<QPoint>{}) << "at ratio " << ratio;
  }
}

// A line from the origin ends on the pixel nearest to its far end: every
// pixel up to it is drawn, none beyond.
TEST(WindowSurfaceTest, LineEndsLandOnTheNearestPixel) {
  for (const qreal ratio : {1.0, 2.0}) {
    WindowSurface surface = Surface(ratio, QSize(1300, 1300));
    for (const LandingRow& row : kLandings) {
      if (row.twips < 0) continue;  // a line clipped at the edge shows nothing of its end
      SCOPED_TRACE(::testing::Message() << row.name << " at ratio " << ratio);
      int end = ratio == 1.0 ? row.atRatio1 : row.atRatio2;
      if (end == kOff) end = 1299;  // the line runs off the image
      surface.ClearSurface();
      surface.PlotLine(0, 0, row.twips, 0, kBlue);
      EXPECT_EQ(BluePixels(surface.Image()), RunFromTheCorner(end, false)) << "across";
      surface.ClearSurface();
      surface.PlotLine(0, 0, 0, row.twips, kBlue);
      EXPECT_EQ(BluePixels(surface.Image()), RunFromTheCorner(end, true)) << "down";
    }
  }
}

// A line with an end more than 2^20 device pixels out is not drawn at all;
// one with an end at exactly 2^20 is. 15728640 twips are 2^20 pixels at
// ratio 1, 7864320 at ratio 2; the next floats up are 15728642 and 7864321.
TEST(WindowSurfaceTest, LinesReachingPastTwoToTheTwentyPixelsAreNotDrawn) {
  struct Row {
    const char* name;
    float x1, y1, x2, y2;  // at ratio 1; halved for ratio 2, save the rows beyond
    float atRatio2[4];
    bool drawn;
  };
  const Row rows[] = {
      {"far end at the limit", 0, 0, 15728640, 0, {0, 0, 7864320, 0}, true},
      {"far end past the limit", 0, 0, 15728642, 0, {0, 0, 7864321, 0}, false},
      {"near end at minus the limit", -15728640, 0, 0, 0, {-7864320, 0, 0, 0}, true},
      {"near end past minus the limit", -15728642, 0, 0, 0, {-7864321, 0, 0, 0}, false},
      {"y past the limit", 0, 0, 0, 15728642, {0, 0, 0, 7864321}, false},
      {"y past minus the limit", 0, -15728642, 0, 0, {0, -7864321, 0, 0}, false},
      {"infinity", 0, 0, std::numeric_limits<float>::infinity(), 0,
       {0, 0, std::numeric_limits<float>::infinity(), 0}, false},
      {"not a number", 0, 0, 0, std::numeric_limits<float>::quiet_NaN(),
       {0, 0, 0, std::numeric_limits<float>::quiet_NaN()}, false},
  };
  for (const qreal ratio : {1.0, 2.0}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.name << " at ratio " << ratio);
      WindowSurface surface = Surface(ratio, QSize(20, 20));
      const float* at = row.atRatio2;
      if (ratio == 1.0) {
        surface.PlotLine(row.x1, row.y1, row.x2, row.y2, kBlue);
      } else {
        surface.PlotLine(at[0], at[1], at[2], at[3], kBlue);
      }
      EXPECT_EQ(surface.Image().pixel(0, 0) == kBlueRgb, row.drawn);
    }
  }
}

TEST(WindowSurfaceTest, ColoursTurnFromBgrToRgb) {
  WindowSurface surface = Surface(1.0, QSize(4, 1));
  surface.PlotPoint(0, 0, 0x00332211);
  surface.PlotPoint(15, 0, 0xFF0000FF);  // the top byte is not a colour
  surface.PlotPoint(30, 0, 7);
  EXPECT_EQ(surface.Image().pixel(0, 0), 0xFF112233u);
  EXPECT_EQ(surface.Image().pixel(1, 0), 0xFFFF0000u);
  EXPECT_EQ(surface.Image().pixel(2, 0), kGridRgb);
}

// --- The rectangle reported as drawn.

// What a line may have touched, a pixel round its ends, clipped to the
// 60 × 60 device pixels of the surface; the rows are in twips at ratio 1 and
// halved at ratio 2, so the pixels are the same.
TEST(WindowSurfaceTest, ReportsThePixelsRoundWhatItDrew) {
  struct Row {
    const char* name;
    float x1, y1, x2, y2;  // a point when x1, y1 is x2, y2 and `point` is set
    bool point;
    QRect reported;  // null: nothing reported
  };
  const Row rows[] = {
      {"a line (10,10)-(20,10)", 150, 150, 300, 150, false, QRect(QPoint(9, 9), QPoint(21, 11))},
      {"ends at halves, (1,1)-(2,1)", 7.5f, 7.5f, 22.5f, 7.5f, false, QRect(QPoint(0, 0), QPoint(3, 2))},
      {"at the top-left corner", 0, 0, 0, 150, false, QRect(QPoint(0, 0), QPoint(1, 11))},
      {"at the bottom-right corner", 885, 885, 885, 750, false, QRect(QPoint(58, 49), QPoint(59, 59))},
      {"one column right of the image", 900, 0, 900, 150, false, QRect(QPoint(59, 0), QPoint(59, 11))},
      {"two columns right of the image", 930, 0, 930, 150, false, QRect()},
      {"one column left of the image", -15, 0, -15, 150, false, QRect(QPoint(0, 0), QPoint(0, 11))},
      {"two columns left of the image", -30, 0, -30, 150, false, QRect()},
      {"one row below the image", 0, 900, 150, 900, false, QRect(QPoint(0, 59), QPoint(11, 59))},
      {"two rows below the image", 0, 930, 150, 930, false, QRect()},
      {"a single point", 150, 150, 150, 150, true, QRect(10, 10, 1, 1)},
      {"a point off the image", 900, 150, 900, 150, true, QRect()},
  };
  for (const qreal ratio : {1.0, 2.0}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.name << " at ratio " << ratio);
      WindowSurface surface = Surface(ratio, QSize(60, 60));
      (void)surface.TakeChanged();
      const auto r = static_cast<float>(ratio);
      if (row.point) {
        surface.PlotPoint(row.x1 / r, row.y1 / r, kBlue);
      } else {
        surface.PlotLine(row.x1 / r, row.y1 / r, row.x2 / r, row.y2 / r, kBlue);
      }
      surface.PlotPoint(-1000, -1000, kBlue);  // off the surface: changes nothing
      EXPECT_EQ(surface.TakeChanged(), row.reported);
    }
  }
}

// A 100 × 100 pixel surface at one twip a pixel, so coordinates are pixels.
WindowSurface SmallSurface() {
  WindowSurface surface;
  surface.Cover(QSize(100, 100), 1.0, 1.0, Qt::white);
  return surface;
}

TEST(WindowSurfaceTest, ReportsWhatChangedSinceItLastReported) {
  WindowSurface surface = SmallSurface();
  surface.PlotPoint(10, 20, 0);
  surface.PlotPoint(30, 5, 0);
  surface.PlotPoint(12, 12, 0);
  EXPECT_EQ(surface.TakeChanged(), QRect(QPoint(10, 5), QPoint(30, 20)));

  // The next rectangle holds only what came after, a line's ends included;
  // points off the surface change nothing.
  surface.PlotPoint(50, 50, 0);
  surface.PlotLine(60, 70, 80, 70, 0);
  surface.PlotPoint(-5, 500, 0);
  EXPECT_EQ(surface.TakeChanged(), QRect(QPoint(50, 50), QPoint(81, 71)));

  // Nothing new drawn: nothing to show.
  EXPECT_TRUE(surface.TakeChanged().isNull());

  // Clearing changes every pixel.
  surface.ClearSurface();
  EXPECT_EQ(surface.TakeChanged(), QRect(0, 0, 100, 100));
}

// A batch of points lands exactly as the same points one by one, in order
// (a later point wins a pixel), with the same changed rectangle; points off
// the surface, or not finite, are passed over. Also on a surface whose image
// was handed out, which must not be written.
TEST(WindowSurfaceTest, ABatchOfPointsIsThePointsOneByOne) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> xs{10, 30, 10, -5, 99.4f, inf, 50, nan, 12};
  const std::vector<float> ys{20, 5, 20, 5, 99.4f, 3, -inf, 4, 12};
  for (const std::uint32_t colour : {kBlue, 0x000000FFu}) {
    WindowSurface one = SmallSurface();
    WindowSurface batch = SmallSurface();
    (void)one.TakeChanged();
    (void)batch.TakeChanged();
    const QImage handedOut = batch.Image();
    for (std::size_t i = 0; i < xs.size(); ++i) one.PlotPoint(xs[i], ys[i], i == 2 ? 7 : colour);
    batch.PlotPoints(xs.data(), ys.data(), 2, colour);
    batch.PlotPoints(xs.data() + 2, ys.data() + 2, 1, 7);
    batch.PlotPoints(xs.data() + 3, ys.data() + 3, xs.size() - 3, colour);
    EXPECT_TRUE(one.Image() == batch.Image());
    EXPECT_EQ(one.TakeChanged(), batch.TakeChanged());
    EXPECT_TRUE(handedOut == SmallSurface().Image()) << "the handed-out copy changed";
  }
}

// --- Covering the window.

// Moving to a screen of another pixel ratio must not leave the old drawing
// at the wrong scale, going there or coming back; growing at the same ratio
// keeps it, and a smaller area, at any ratio, never shrinks the surface.
TEST(WindowSurfaceTest, CoverKeepsTheDrawingOnlyAtTheSameRatio) {
  WindowSurface surface = SmallSurface();
  surface.PlotPoint(10, 10, 0);
  surface.Cover(QSize(50, 40), 1.0, 1.0, Qt::white);
  EXPECT_EQ(surface.Image().size(), QSize(100, 100));
  EXPECT_EQ(surface.Image().pixel(10, 10), qRgb(0, 0, 0));
  surface.Cover(QSize(150, 120), 1.0, 1.0, Qt::white);
  EXPECT_EQ(surface.Image().size(), QSize(150, 120));
  EXPECT_EQ(surface.Image().pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(surface.Image().pixel(149, 119), kWhiteRgb);
  surface.Cover(QSize(300, 240), 2.0, 2.0, Qt::white);
  EXPECT_EQ(surface.Image().size(), QSize(300, 240));
  EXPECT_EQ(surface.Image().devicePixelRatio(), 2.0);
  EXPECT_EQ(surface.Image().pixel(10, 10), kWhiteRgb);
  surface.PlotPoint(10, 10, 0);
  EXPECT_EQ(surface.Image().pixel(20, 20), qRgb(0, 0, 0));

  // Back at ratio 1, with a copy of the ratio-2 drawing still held.
  const QImage atRatio2 = surface.Image();
  surface.Cover(QSize(150, 120), 1.0, 1.0, Qt::white);
  const QImage back = surface.Image();
  EXPECT_EQ(back.size(), QSize(300, 240));
  EXPECT_EQ(back.devicePixelRatio(), 1.0);
  EXPECT_EQ(back.pixel(20, 20), kWhiteRgb);
  EXPECT_EQ(atRatio2.pixel(20, 20), qRgb(0, 0, 0)) << "the copy changed";
  EXPECT_EQ(atRatio2.devicePixelRatio(), 2.0);
  surface.PlotPoint(10, 10, 0);
  EXPECT_EQ(surface.Image().pixel(10, 10), qRgb(0, 0, 0));

  // And at ratio 2 again: blank, and drawn at that ratio.
  surface.Cover(QSize(300, 240), 2.0, 2.0, Qt::white);
  const QImage again = surface.Image();
  EXPECT_EQ(again.size(), QSize(300, 240));
  EXPECT_EQ(again.devicePixelRatio(), 2.0);
  EXPECT_EQ(again.pixel(10, 10), kWhiteRgb);
  surface.PlotPoint(10, 10, 0);
  EXPECT_EQ(surface.Image().pixel(20, 20), qRgb(0, 0, 0));
}

// --- A surface moved from.

// Moving hands the pixels over and leaves the source empty, as if new: every
// call on it is defined, draws nothing and never reaches the pixels it handed
// over, while their new owner lives or once it is gone; covered again, it is
// a surface like any other. Both by construction and by assignment, the
// latter onto a surface that held pixels of its own.
TEST(WindowSurfaceTest, AMovedFromSurfaceIsEmptyAndHarmless) {
  for (const bool assign : {false, true}) {
    SCOPED_TRACE(assign ? "move-assigned" : "move-constructed");
    WindowSurface from = Surface(1.0, QSize(20, 20));
    from.PlotPoint(15, 15, kBlue);  // pixel (1, 1)
    {
      std::optional<WindowSurface> to;
      if (assign) {
        to.emplace(Surface(2.0, QSize(30, 30)));
        *to = std::move(from);
      } else {
        to.emplace(std::move(from));
      }
      EXPECT_TRUE(from.Image().isNull());
      from.PlotPoint(75, 75, kBlue);
      from.PlotLine(0, 150, 150, 150, kBlue);
      from.ClearSurface();
      const QImage handedOver = to->Image();
      EXPECT_EQ(handedOver.size(), QSize(20, 20));
      EXPECT_EQ(handedOver.devicePixelRatio(), 1.0);
      EXPECT_EQ(BluePixels(handedOver), std::vector<QPoint>{QPoint(1, 1)});
    }
    // The moved-from surface reports no change: what the other drew is not
    // its own, and it draws nothing.
    from.PlotPoint(75, 75, kBlue);
    from.PlotLine(0, 150, 150, 150, kBlue);
    EXPECT_TRUE(from.Image().isNull());
    EXPECT_EQ(from.DevicePixelRatio(), 1.0);
    EXPECT_TRUE(from.TakeChanged().isNull());

    from.Cover(QSize(20, 20), (1.0 / 15.0), 1.0, Qt::white);
    from.PlotPoint(75, 75, kBlue);
    EXPECT_EQ(BluePixels(from.Image()), std::vector<QPoint>{QPoint(5, 5)});
  }
}

// --- A copy of the image is the caller's own.

// A plain copy shares its pixels with the surface until one of them writes;
// the surface must then write into pixels of its own, never into the copy's,
// nor, once the copy is gone, into freed memory.
TEST(WindowSurfaceTest, APlainCopyKeepsWhatItShowed) {
  WindowSurface surface = Surface(1.0, QSize(20, 20));
  auto copy = std::make_unique<QImage>(surface.Image());
  surface.PlotPoint(15, 15, kBlue);
  surface.ClearSurface();
  surface.PlotPoint(30, 30, kBlue);
  surface.PlotLine(0, 45, 150, 45, kBlue);
  for (const QPoint p : {QPoint(1, 1), QPoint(2, 2), QPoint(5, 3)}) {
    EXPECT_EQ(copy->pixel(p), kWhiteRgb) << p.x() << ", " << p.y();
  }
  EXPECT_EQ(surface.Image().pixel(2, 2), kBlueRgb);
  EXPECT_EQ(surface.Image().pixel(5, 3), kBlueRgb);
  copy.reset();
  surface.PlotPoint(60, 60, kBlue);
  EXPECT_EQ(surface.Image().pixel(4, 4), kBlueRgb);
}

class SurfaceCopyTest : public testing::Form1Fixture {};

// The same through the window: a copy kept across "Reset" and "Ampiezza".
// f1 = 100, f2 = 400, R = 50, Fmax = 5000, step 199: the point of f = 200
// lies at pixel (25, 64) at ratio 1 (see DevicePixelsTest).
TEST_F(SurfaceCopyTest, TheWindowDrawsOnItsSurfaceNotOnACopy) {
  Open(Show::kNormal, QSize(700, 500));
  if (form_->SurfaceImageForTesting().devicePixelRatio() != 1.0) GTEST_SKIP() << "the place is for ratio 1";
  Enter({"100", "400", "50", "5000", "199"});
  auto shot = std::make_unique<QImage>(form_->SurfaceImageForTesting());
  const QImage before = shot->copy();
  Click("Command3");
  Click("Command1");
  EXPECT_EQ(form_->SurfaceImageForTesting().pixel(25, 64), kBlueRgb);
  EXPECT_EQ(form_->SurfaceImageForTesting().pixel(15, 3), kGridRgb);  // the dot at (230, 40)
  EXPECT_TRUE(*shot == before) << "the copy changed";
  shot.reset();
  Click("Command3");
  Click("Command1");
  EXPECT_EQ(form_->SurfaceImageForTesting().pixel(25, 64), kBlueRgb);
}

}  // namespace
}  // namespace bandpass
