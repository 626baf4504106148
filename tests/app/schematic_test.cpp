// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schematic.h"

#include <QImage>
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
