// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "response/plot_surface.h"

namespace bandpass {

// The window's drawing surface: an image of the client area in device pixels
// that the window shows on every paint. Points and lines land on it at once;
// what is drawn stays until ClearSurface, so curves survive the window being
// uncovered.
class WindowSurface final : public PlotSurface {
 public:
  WindowSurface() = default;

  // Makes the surface cover `devicePixels`, keeping what is drawn; the image
  // only grows. `pixelsPerTwip` is in device pixels.
  void Cover(QSize devicePixels, double pixelsPerTwip, qreal devicePixelRatio, QColor background);

  void ClearSurface() override;
  void PlotPoint(float x, float y, std::uint32_t colour) override;
  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) override;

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
};

}  // namespace bandpass
