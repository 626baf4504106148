// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <climits>
#include <cstddef>

#include "response/drawing_list.h"

namespace bandpass {

// The plot's drawing surface: an image in device pixels, at least as large
// as the plot (the plot widget makes it the larger of itself and its
// screen), that the plot shows on every paint. Points and lines land on it
// at once; what is drawn stays until ClearSurface, so curves survive the
// window being covered and uncovered. It only draws, and keeps the rectangle
// of what it changed for the plot to show.
//
// Each drawing lands within the area and at the scale it was asked at
// (DrawAt): a point beyond that area is not drawn, even where the image has
// grown since.
//
// The surface writes its pixels through a pointer it keeps. Image() hands
// out a QImage that shares those pixels (Qt's implicit sharing), so the next
// write after it detaches first: Qt copies the pixels then if the copy still
// lives, and the pointer is read again. A caller's copy keeps what it showed,
// and no point ever lands in memory the surface does not own.
class WindowSurface final : public PlotSurfaceWithGeometry {
 public:
  WindowSurface() = default;
  // A copy would share the pixels and the pointer into them.
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;
  // A move hands everything over, the pixels and the pointer into them, and
  // leaves the source as a new surface: empty until covered, drawing
  // nothing.
  WindowSurface(WindowSurface&& other) noexcept;
  WindowSurface& operator=(WindowSurface&& other) noexcept;

  // Makes the surface cover `devicePixels`, keeping what is drawn; the image
  // only grows, across ratios too. A new device pixel ratio (the window moved
  // to another screen) starts a blank surface. Until the next DrawAt,
  // drawing lands anywhere on the image, at `pixelsPerTwip` device pixels a
  // twip.
  void Cover(QSize devicePixels, double pixelsPerTwip, qreal devicePixelRatio, QColor background);

  // Drawing lands within `geometry`'s area, in device pixels at this
  // surface's ratio, and no further than the image.
  void DrawAt(const PlotGeometry& geometry) override;

  void ClearSurface() override;
  void PlotPoint(float x, float y, std::uint32_t colour) override;
  // The same as PlotPoint for each, in order, in one loop.
  void PlotPoints(const float* x, const float* y, std::size_t count, std::uint32_t colour) override;
  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) override;

  // The rectangle, in device pixels, of everything drawn since the last
  // call (empty if nothing was), which is then forgotten.
  QRect TakeChanged();

  // What the surface holds, in device pixels: a QImage that shares the
  // pixels until the surface next draws, which later drawing does not change.
  QImage Image() const {
    handedOut_ = true;
    return image_;
  }
  // Not covered yet: nothing to draw on.
  bool IsNull() const { return image_.isNull(); }
  qreal DevicePixelRatio() const { return image_.devicePixelRatio(); }
  double PixelsPerTwip() const { return pixelsPerTwip_; }

  // 0x00BBGGRR to Qt's 0xAARRGGBB, opaque. Inline: every point takes it.
  static constexpr QRgb ToRgb(std::uint32_t colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
  }

 private:
  QImage image_;
  QRgb background_ = 0xFFFFFFFF;
  double pixelsPerTwip_ = 1.0 / 15.0;
  // Where image_ keeps its pixels: read again after every call that may
  // detach image_ (fill, QPainter, assignment) and, when Image() has handed
  // out a copy since, before the next point is written.
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  mutable bool handedOut_ = false;
  // Detaches image_ from any copy handed out and reads bits_ again.
  void OwnPixels();
  // Where points land, in device pixels from the top-left corner: the
  // area of the last DrawAt within the image, or the whole image. Kept here
  // also since QImage::width() and height() are calls into Qt, which every
  // point would pay twice.
  int width_ = 0;
  int height_ = 0;

  // Grows the changed rectangle to take in device pixels from (left, top) to
  // (right, bottom), both included.
  void Changed(int left, int top, int right, int bottom) {
    if (left < changedLeft_) changedLeft_ = left;
    if (top < changedTop_) changedTop_ = top;
    if (right > changedRight_) changedRight_ = right;
    if (bottom > changedBottom_) changedBottom_ = bottom;
  }
  void ForgetChanged();
  // Exchanges everything with `other`, member by member.
  void Swap(WindowSurface& other) noexcept;

  // What was drawn since TakeChanged(); empty while right < left.
  int changedLeft_ = INT_MAX;
  int changedTop_ = INT_MAX;
  int changedRight_ = INT_MIN;
  int changedBottom_ = INT_MIN;
};

}  // namespace bandpass
