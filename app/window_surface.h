// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <chrono>
#include <climits>
#include <functional>

#include "response/plot_surface.h"

namespace bandpass {

// The window's drawing surface: an image of the client area in device pixels
// that the window shows on every paint. Points and lines land on it at once;
// what is drawn stays until ClearSurface, so curves survive the window being
// uncovered.
//
// While a click draws, the surface can also show its progress: every
// kPointsPerLook points it reads the steady clock, and once the interval has
// passed since it started showing or last showed, it hands its show function
// the rectangle, in device pixels, of everything drawn since then. The next
// interval starts when that function returns.
class WindowSurface final : public PlotSurface {
 public:
  using ShowFunction = std::function<void(const QRect& devicePixels)>;
  static constexpr int kPointsPerLook = 1024;

  WindowSurface() = default;

  // Makes the surface cover `devicePixels`, keeping what is drawn; the image
  // only grows. `pixelsPerTwip` is in device pixels. A new device pixel ratio
  // (the window moved to another screen) starts a blank surface.
  void Cover(QSize devicePixels, double pixelsPerTwip, qreal devicePixelRatio, QColor background);

  void ClearSurface() override;
  void PlotPoint(float x, float y, std::uint32_t colour) override;
  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) override;

  // Starts and stops showing progress; nothing is shown after StopShowing.
  void StartShowing(std::chrono::nanoseconds interval, ShowFunction show);
  void StopShowing();

  const QImage& Image() const { return image_; }
  double PixelsPerTwip() const { return pixelsPerTwip_; }

  // 0x00BBGGRR to Qt's 0xAARRGGBB.
  static QRgb ToRgb(std::uint32_t colour);

 private:
  QImage image_;
  QRgb background_ = 0xFFFFFFFF;
  double pixelsPerTwip_ = 1.0 / 15.0;
  // Cached from image_, which is never shared, so writes need no detach check.
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;

  // Grows the changed rectangle to take in device pixels from (left, top) to
  // (right, bottom), both included.
  void Changed(int left, int top, int right, int bottom) {
    if (left < changedLeft_) changedLeft_ = left;
    if (top < changedTop_) changedTop_ = top;
    if (right > changedRight_) changedRight_ = right;
    if (bottom > changedBottom_) changedBottom_ = bottom;
  }
  void ForgetChanged();
  // Reads the clock, and shows what changed once the interval is over.
  void Look();

  // What was drawn since the surface last showed; empty while right < left.
  int changedLeft_ = INT_MAX;
  int changedTop_ = INT_MAX;
  int changedRight_ = INT_MIN;
  int changedBottom_ = INT_MIN;
  int pointsToLook_ = kPointsPerLook;
  ShowFunction show_;
  std::chrono::nanoseconds interval_{};
  std::chrono::steady_clock::time_point due_{};
};

}  // namespace bandpass
