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

class SchematicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image_ = new QImage(bandpass::MakeSchematicImage()); }
  static void TearDownTestSuite() {
    delete image_;
    image_ = nullptr;
  }
  static QRgb At(int x, int y) { return image_->pixel(x, y); }
  static QImage* image_;
};

QImage* SchematicTest::image_ = nullptr;

TEST_F(SchematicTest, HasExpectedSize) {
  EXPECT_EQ(image_->width(), 588);
  EXPECT_EQ(image_->height(), 166);
}

TEST_F(SchematicTest, OnlyPureBlackAndWhite) {
  int black = 0;
  for (int y = 0; y < image_->height(); ++y) {
    for (int x = 0; x < image_->width(); ++x) {
      const QRgb p = At(x, y);
      ASSERT_TRUE(p == kBlack || p == kWhite)
          << "pixel (" << x << "," << y << ") is " << std::hex << p;
      black += p == kBlack;
    }
  }
  // Neither blank nor flooded.
  EXPECT_GT(black, 1000);
  EXPECT_LT(black, image_->width() * image_->height() / 4);
}

TEST_F(SchematicTest, KeyElementsAreInked) {
  EXPECT_EQ(At(200, 153), kBlack);  // bottom rail
  EXPECT_EQ(At(132, 120), kBlack);  // lead below the first C2
  EXPECT_EQ(At(85, 30), kBlack);    // R1 top side
  EXPECT_EQ(At(53, 40), kBlack);    // R1 left side
  EXPECT_EQ(At(211, 38), kBlack);   // C1 left plate
  EXPECT_EQ(At(400, 38), kBlack);   // top rail near the output
}

TEST_F(SchematicTest, GapsStayOpen) {
  EXPECT_EQ(At(217, 38), kWhite);  // between the C1 plates
  EXPECT_EQ(At(85, 40), kWhite);   // inside R1: the rail does not cross it
  EXPECT_EQ(At(132, 88), kWhite);  // between the first C2 plates
  EXPECT_EQ(At(290, 40), kWhite);  // inside L1
}

}  // namespace

// The picture drawn for a screen of another device pixel ratio: the same
// logical size and places, the device pixels of the finer grid, still only
// black and white.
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

TEST_P(SchematicRatioTest, TextIsDrawnAtTheDeviceResolution) {
  // At ratio 2 the letters' edges fall between device pixels of one logical
  // pixel, which a 1x picture scaled up could never show.
  const int r = GetParam();
  int mixed = 0;
  for (int y = 0; y + r <= image_.height(); y += r) {
    for (int x = 0; x + r <= image_.width(); x += r) {
      const QRgb first = image_.pixel(x, y);
      bool same = true;
      for (int dy = 0; dy < r; ++dy) {
        for (int dx = 0; dx < r; ++dx) same = same && image_.pixel(x + dx, y + dy) == first;
      }
      mixed += same ? 0 : 1;
    }
  }
  if (r == 1) {
    EXPECT_EQ(mixed, 0);
  } else {
    EXPECT_GT(mixed, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, SchematicRatioTest, ::testing::Values(1, 2),
                         [](const auto& ratio) { return "Ratio" + std::to_string(ratio.param); });
