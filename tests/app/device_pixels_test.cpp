// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the grid, the axes and a curve point land in device pixels, at a
// device pixel ratio of 1 and of 2. Every expected pixel is written down by
// hand: twips × 96 / 1440 × ratio, rounded to the nearest pixel, halves up
// (4600 twips: 306.67 → 307 at ratio 1, 613.33 → 613 at ratio 2). None is
// computed with the window's own conversion, so a fault there, in the
// surface's scaling or in the size of the surface shows here.
//
// app_tests runs these at ratio 1; the ctest entry app_tests_ratio_2 runs them
// again with QT_SCALE_FACTOR=2.

#include <QScreen>

#include <string>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "tests/app/form1_fixture.h"

namespace bandpass {
namespace {

enum class Ink { kGrid, kAxis, kAmplitude, kBackground };

// One place: what should be there, and the device pixel at ratio 1 and 2.
struct Place {
  const char* what;
  QPoint atRatio1;
  QPoint atRatio2;
  Ink ink;
};

const char* InkName(Ink ink) {
  switch (ink) {
    case Ink::kGrid: return "grid dot";
    case Ink::kAxis: return "axis";
    case Ink::kAmplitude: return "amplitude point";
    case Ink::kBackground: return "background";
  }
  return "?";
}

// A colour as "RGB(7,0,0)", so that a failure reads at a glance.
std::string Rgb(QRgb c) {
  return "RGB(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) + ")";
}

// The ratio the window must run at: QT_SCALE_FACTOR, 1 when unset.
qreal ExpectedRatio() {
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  return factor.isEmpty() ? 1.0 : factor.toDouble();
}

class DevicePixelsTest : public testing::Form1Fixture {
 protected:
  void SetUp() override {
    // Large enough for the plot area at either ratio, whatever the screen.
    Open(Show::kNormal, QSize(700, 500));
    ratio_ = form_->devicePixelRatioF();
    ASSERT_EQ(ratio_, ExpectedRatio());
    ASSERT_TRUE(ratio_ == 1.0 || ratio_ == 2.0) << "the places are written down for ratios 1 and 2";
  }

  QRgb Expected(Ink ink) const {
    switch (ink) {
      case Ink::kGrid: return 0xFF070000;  // red 7, green 0, blue 0
      case Ink::kAxis: return 0xFF000000;
      case Ink::kAmplitude: return 0xFF0000FF;
      case Ink::kBackground: return form_->palette().color(QPalette::Window).rgb();
    }
    return 0;
  }

  // Checks every place on the surface and on what the window paints.
  void ExpectPlaces(std::initializer_list<Place> places) {
    const QImage shown = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage surface = form_->SurfaceImageForTesting();
    for (const QImage* image : {&surface, &shown}) {
      const char* which = image == &shown ? "the window" : "the surface";
      for (const Place& place : places) {
        const QPoint p = ratio_ == 1.0 ? place.atRatio1 : place.atRatio2;
        if (!image->rect().contains(p)) {
          ADD_FAILURE() << which << ": " << place.what << " at (" << p.x() << ", " << p.y()
                        << ") lies outside the " << image->width() << " × " << image->height() << " image";
          continue;
        }
        EXPECT_EQ(Rgb(image->pixel(p)), Rgb(Expected(place.ink)))
            << which << ": " << place.what << " at (" << p.x() << ", " << p.y() << ") should be "
            << InkName(place.ink);
      }
    }
  }

  qreal ratio_ = 0;
};

TEST_F(DevicePixelsTest, GridDotsAndAxesOnFirstDisplay) {
  ExpectPlaces({
      {"dot (230, 40)", {15, 3}, {31, 5}, Ink::kGrid},
      {"right of dot (230, 40)", {16, 3}, {32, 5}, Ink::kBackground},
      {"below dot (230, 40)", {15, 4}, {31, 6}, Ink::kBackground},
      {"dot (60, 6080) of a row", {4, 405}, {8, 811}, Ink::kGrid},
      {"dot (9180, 3200), the last of a row", {612, 213}, {1224, 427}, Ink::kGrid},
      {"dot (9200, 6360) of the right edge", {613, 424}, {1227, 848}, Ink::kGrid},
      {"left axis (0, 3000)", {0, 200}, {0, 400}, Ink::kAxis},
      {"right of the left axis", {1, 200}, {1, 400}, Ink::kBackground},
      {"bottom axis (5000, 6400)", {333, 427}, {667, 853}, Ink::kAxis},
      {"above the bottom axis", {333, 426}, {667, 852}, Ink::kBackground},
      {"below the bottom axis", {333, 428}, {667, 854}, Ink::kBackground},
      {"bottom axis, right end (9200, 6400)", {613, 427}, {1227, 853}, Ink::kAxis},
      {"past the bottom axis's right end", {614, 427}, {1228, 853}, Ink::kBackground},
      {"centre line (4600, 100)", {307, 7}, {613, 13}, Ink::kAxis},
      {"left of the centre line", {306, 7}, {612, 13}, Ink::kBackground},
      {"right of the centre line", {308, 7}, {614, 13}, Ink::kBackground},
      {"centre line, foot (4600, 6400)", {307, 427}, {613, 853}, Ink::kAxis},
      {"below the centre line's foot", {307, 428}, {613, 854}, Ink::kBackground},
  });
}

// f1 = 100, f2 = 400, R = 50: at f = 200, the centre of the band, both tanks
// are open and the output is 0.5 V: -6.0206 dB, 963.296 twips down. With
// Fmax = 5000, x = 200 × 9200 / 5000 = 368 twips: 24.53 pixels at ratio 1,
// which rounds up (a rounding that took 24.53 down would put it on the grid
// dot at 360 twips), and 49.07 at ratio 2. The step of 199 keeps the sweep's
// other points (f = 1, 399, 598, ...) well away from it.
TEST_F(DevicePixelsTest, AmplitudePointAtTheCentreOfTheBand) {
  Enter({"100", "400", "50", "5000", "199"});
  Click("Command1");
  ExpectPlaces({
      {"f = 200 at (368, 963.296)", {25, 64}, {49, 128}, Ink::kAmplitude},
      {"dot (360, 960) left of it", {24, 64}, {48, 128}, Ink::kGrid},
      {"right of it", {26, 64}, {50, 128}, Ink::kBackground},
      {"above it", {25, 63}, {49, 127}, Ink::kBackground},
  });
}

}  // namespace
}  // namespace bandpass
