// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schematic.h"

#include <QImage>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

}  // namespace

// The picture at device pixel ratios 1 and 2: the same logical size and
// places, in the device pixels of the ratio, only black and white.
class SchematicRatioTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { image_ = bandpass::MakeSchematicImage(GetParam()); }
  // Every device pixel of the logical pixel (x, y) holds `colour`.
  bool Covers(int x, int y, QRgb colour) const {
    const int r = GetParam();
    for (int dy = 0; dy < r; ++dy) {
      for (int dx = 0; dx < r; ++dx) {
        if (image_.pixel(x * r + dx, y * r + dy) != colour) return false;
      }
    }
    return true;
  }
  QImage image_;
};

TEST_P(SchematicRatioTest, KeepsItsLogicalSizeInDevicePixels) {
  const int r = GetParam();
  EXPECT_EQ(image_.size(), QSize(588 * r, 166 * r));
  EXPECT_EQ(image_.devicePixelRatio(), r);
  EXPECT_EQ(image_.deviceIndependentSize(), QSizeF(588, 166));
}

TEST_P(SchematicRatioTest, HoldsTwoColoursOnly) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image_.height(); ++y) {
    for (int x = 0; x < image_.width(); ++x) ++counts[image_.pixel(x, y)];
  }
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[kBlack], 1000 * GetParam() * GetParam());
  EXPECT_GT(counts[kWhite], counts[kBlack]);
}

TEST_P(SchematicRatioTest, ShapesStandWhereTheyStandAtOneX) {
  struct Place {
    int x, y;
    QRgb colour;
  };
  const Place places[] = {
      {200, 153, kBlack}, {132, 120, kBlack}, {85, 30, kBlack},  {53, 40, kBlack},  {211, 38, kBlack},
      {400, 38, kBlack},  {217, 38, kWhite},  {85, 40, kWhite},  {132, 88, kWhite}, {290, 40, kWhite},
      // One logical pixel wide: the rows above and below the bottom rail stay white.
      {200, 152, kWhite}, {200, 154, kWhite},
  };
  for (const Place& p : places) EXPECT_TRUE(Covers(p.x, p.y, p.colour)) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(Ratios, SchematicRatioTest, ::testing::Values(1, 2),
                         [](const auto& ratio) { return "Ratio" + std::to_string(ratio.param); });

// At ratio 2 the letters' edges fall between the device pixels of one
// logical pixel, which a 1x picture scaled up could never show.
TEST(SchematicAtRatio2Test, TextIsDrawnAtTheDeviceResolution) {
  const QImage image = bandpass::MakeSchematicImage(2);
  ASSERT_EQ(image.size(), QSize(1176, 332));
  int mixed = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb first = image.pixel(x, y);
      const bool same = image.pixel(x + 1, y) == first && image.pixel(x, y + 1) == first &&
                        image.pixel(x + 1, y + 1) == first;
      mixed += same ? 0 : 1;
    }
  }
  EXPECT_GT(mixed, 100);
}
