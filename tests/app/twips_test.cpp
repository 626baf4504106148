// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/twips.h"

#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace bandpass {
namespace {

// 96 and 192 dots per inch: 1/15 and 2/15 of a pixel a twip.
constexpr double kOneFifteenth = 0x1.1111111111111p-4;
constexpr double kTwoFifteenths = 0x1.1111111111111p-3;

TEST(PixelsPerTwip, FifteenTwipsAPixelAt96DotsPerInch) {
  EXPECT_EQ(PixelsPerTwip(96), kOneFifteenth);
  EXPECT_EQ(PixelsPerTwip(192), kTwoFifteenths);
  EXPECT_EQ(PixelsPerTwip(1440), 1.0);
}

struct PixelCase {
  const char* name;
  double twips;
  double pixelsPerTwip;
  int limit;
  bool inside;
  int pixel;  // when inside
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class TwipsToPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TwipsToPixelTest, NearestPixelInsideTheLimit) {
  const PixelCase& c = GetParam();
  int pixel = -12345;
  EXPECT_EQ(TwipsToPixel(c.twips, c.pixelsPerTwip, c.limit, pixel), c.inside);
  if (c.inside) {
    EXPECT_EQ(pixel, c.pixel);
  }
}

// The products below are exact or rounded as noted (worked out with Python
// floats): 7.5 / 15 is 0.5 exactly, 9200 / 15 is 613.33.
const double kInf = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Rows, TwipsToPixelTest,
    ::testing::Values(
        // Half a pixel rounds up, also where half-to-even would go down (2.5).
        PixelCase{"JustBelowHalfAPixel", 7, kOneFifteenth, 614, true, 0},
        PixelCase{"HalfAPixelRoundsUp", 7.5, kOneFifteenth, 614, true, 1},
        PixelCase{"TwoAndAHalfRoundUp", 37.5, kOneFifteenth, 614, true, 3},
        PixelCase{"SevenFifteenthsAtRatioTwo", 7, kTwoFifteenths, 1228, true, 1},
        // Left of the surface: down to half a pixel still lands on pixel 0.
        PixelCase{"Zero", 0, kOneFifteenth, 614, true, 0},
        PixelCase{"NegativeZero", -0.0, kOneFifteenth, 614, true, 0},
        PixelCase{"JustLeftOfZero", -7, kOneFifteenth, 614, true, 0},
        PixelCase{"HalfAPixelLeftOfZero", -7.5, kOneFifteenth, 614, true, 0},
        PixelCase{"BeyondHalfAPixelLeft", -8, kOneFifteenth, 614, false, 0},
        PixelCase{"OnePixelLeftAtRatioTwo", -7.5, kTwoFifteenths, 1228, false, 0},
        // The right edge of the plot, 9200 twips: pixel 613 (1227 at ratio 2).
        PixelCase{"RightEdge", 9200, kOneFifteenth, 614, true, 613},
        PixelCase{"RightEdgeAtRatioTwo", 9200, kTwoFifteenths, 1228, true, 1227},
        // The last pixel inside the limit, and the first one past it.
        PixelCase{"LastPixelInside", 9195, kOneFifteenth, 614, true, 613},
        PixelCase{"FirstPixelPastTheLimit", 9202.5, kOneFifteenth, 614, false, 0},
        PixelCase{"NothingInsideAnEmptyImage", 0, kOneFifteenth, 0, false, 0},
        // Nothing out of range reaches the conversion to int.
        PixelCase{"Huge", 1e300, kOneFifteenth, 614, false, 0},
        PixelCase{"HugeNegative", -1e300, kOneFifteenth, 614, false, 0},
        PixelCase{"Infinity", kInf, kOneFifteenth, 614, false, 0},
        PixelCase{"NegativeInfinity", -kInf, kOneFifteenth, 614, false, 0},
        PixelCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), kOneFifteenth, 614, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Places and sizes of the controls: to the nearest pixel, halves away from
// zero. At 96 dots per inch every twip figure of the control table is a
// multiple of 15, so the halves are tried at 1/15 directly and at 144 dots
// per inch (1/10).
TEST(TwipsToPixels, NearestPixelHalvesAwayFromZero) {
  struct Row {
    const char* name;
    double twips, pixelsPerTwip;
    int pixels;
  };
  const Row rows[] = {
      {"just under half", 7.4, kOneFifteenth, 0},
      {"half goes up", 7.5, kOneFifteenth, 1},
      {"2.5 goes up, not to even", 37.5, kOneFifteenth, 3},
      {"minus half goes down", -7.5, kOneFifteenth, -1},
      {"Combo1's left", 12195, kOneFifteenth, 813},
      {"the plot's width", 9200, kOneFifteenth, 613},
      {"the plot's width at 192 dpi", 9200, kTwoFifteenths, 1227},
      {"the plot's height", 6400, kOneFifteenth, 427},
      {"half at 144 dpi", 5, 0.1, 1},
      {"just under half at 144 dpi", 4.9, 0.1, 0},
      {"Label7's height at 144 dpi", 15, 0.1, 2},
  };
  for (const Row& row : rows) EXPECT_EQ(TwipsToPixels(row.twips, row.pixelsPerTwip), row.pixels) << row.name;
}

}  // namespace
}  // namespace bandpass
