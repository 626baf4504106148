// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_surface.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include <QPainter>
#include <QPen>

#include "app/twips.h"

namespace bandpass {

// The new surface starts as a default one and takes everything from `other`,
// which is left with the default state.
WindowSurface::WindowSurface(WindowSurface&& other) noexcept : PlotSurfaceWithGeometry() { Swap(other); }

WindowSurface& WindowSurface::operator=(WindowSurface&& other) noexcept {
  WindowSurface taken(std::move(other));
  Swap(taken);
  return *this;  // what this surface held goes with `taken`
}

void WindowSurface::Swap(WindowSurface& other) noexcept {
  // Every member, once: swapping the tuples of references swaps what they
  // refer to.
  auto members = [](WindowSurface& s) {
    return std::tie(s.image_, s.background_, s.pixelsPerTwip_, s.bits_, s.bytesPerLine_, s.handedOut_, s.width_,
                    s.height_, s.changedLeft_, s.changedTop_, s.changedRight_, s.changedBottom_);
  };
  auto mine = members(*this);
  auto theirs = members(other);
  mine.swap(theirs);
}

void WindowSurface::Cover(QSize devicePixels, double pixelsPerTwip, qreal devicePixelRatio,
                          QColor background) {
  pixelsPerTwip_ = pixelsPerTwip;
  background_ = background.rgb();
  const QSize needed = devicePixels.expandedTo(image_.size());
  // What is drawn is in device pixels of the old ratio: on a screen of another
  // ratio it would show at the wrong scale, so the surface starts blank (the
  // plot then draws everything again at the new ratio).
  // The pixels are blanked where they are, when they are enough and no copy
  // handed out shares them, so that moving between two screens allocates
  // nothing once the image has the larger of their sizes.
  if (!image_.isNull() && image_.devicePixelRatio() != devicePixelRatio) {
    if (needed == image_.size() && image_.isDetached()) {
      image_.fill(background_);
    } else {
      image_ = QImage();
    }
  }
  if (needed != image_.size()) {
    QImage grown(needed, QImage::Format_RGB32);
    grown.fill(background_);
    if (!image_.isNull()) {
      grown.setDevicePixelRatio(image_.devicePixelRatio());
      QPainter painter(&grown);
      painter.drawImage(0, 0, image_);
    }
    image_ = grown;
  }
  image_.setDevicePixelRatio(devicePixelRatio);
  OwnPixels();
  width_ = image_.width();
  height_ = image_.height();
}

void WindowSurface::DrawAt(const PlotGeometry& geometry) {
  const qreal ratio = image_.devicePixelRatio();
  const QSize area = QSize(geometry.width, geometry.height) * ratio;
  width_ = std::clamp(area.width(), 0, image_.width());
  height_ = std::clamp(area.height(), 0, image_.height());
  pixelsPerTwip_ = geometry.pixelsPerTwip * ratio;
}

void WindowSurface::OwnPixels() {
  bits_ = image_.bits();  // the non-const bits() detaches
  bytesPerLine_ = image_.bytesPerLine();
  handedOut_ = false;
}

void WindowSurface::ClearSurface() {
  image_.fill(background_);
  OwnPixels();
  if (!image_.isNull()) Changed(0, 0, image_.width() - 1, image_.height() - 1);
}

void WindowSurface::PlotPoint(float x, float y, std::uint32_t colour) {
  int px = 0;
  int py = 0;
  if (!TwipsToPixel(static_cast<double>(x), pixelsPerTwip_, width_, px) ||
      !TwipsToPixel(static_cast<double>(y), pixelsPerTwip_, height_, py)) {
    return;  // outside the client area: not visible
  }
  if (handedOut_) [[unlikely]] {
    OwnPixels();
  }
  reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = ToRgb(colour);
  Changed(px, py, px, py);
}

void WindowSurface::PlotPoints(const float* x, const float* y, std::size_t count, std::uint32_t colour) {
  if (handedOut_) OwnPixels();
  const QRgb rgb = ToRgb(colour);
  // In locals: a pixel written through bits_ might, for all the compiler
  // knows, be one of these members, which it would then read again for
  // every point.
  uchar* const bits = bits_;
  const qsizetype bytesPerLine = bytesPerLine_;
  const double pixelsPerTwip = pixelsPerTwip_;
  const int width = width_;
  const int height = height_;
  int left = changedLeft_;
  int top = changedTop_;
  int right = changedRight_;
  int bottom = changedBottom_;
  for (std::size_t i = 0; i < count; ++i) {
    int px = 0;
    int py = 0;
    if (!TwipsToPixel(static_cast<double>(x[i]), pixelsPerTwip, width, px) ||
        !TwipsToPixel(static_cast<double>(y[i]), pixelsPerTwip, height, py)) {
      continue;  // outside the client area: not visible
    }
    reinterpret_cast<QRgb*>(bits + py * bytesPerLine)[px] = rgb;
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
  changedLeft_ = left;
  changedTop_ = top;
  changedRight_ = right;
  changedBottom_ = bottom;
}

QRect WindowSurface::TakeChanged() {
  if (changedLeft_ > changedRight_) return {};
  const QRect changed(QPoint(changedLeft_, changedTop_), QPoint(changedRight_, changedBottom_));
  ForgetChanged();
  return changed;
}

void WindowSurface::ForgetChanged() {
  changedLeft_ = INT_MAX;
  changedTop_ = INT_MAX;
  changedRight_ = INT_MIN;
  changedBottom_ = INT_MIN;
}

void WindowSurface::PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  if (image_.isNull()) return;  // not covered yet, or moved from: no pixels to draw on
  // Beyond this many pixels a coordinate is absurd; such a line is not drawn,
  // which also keeps the rasteriser's integer arithmetic in range.
  constexpr double kLimit = 1 << 20;
  const double ends[] = {static_cast<double>(x1) * pixelsPerTwip_, static_cast<double>(y1) * pixelsPerTwip_,
                         static_cast<double>(x2) * pixelsPerTwip_, static_cast<double>(y2) * pixelsPerTwip_};
  for (double v : ends) {
    if (!(std::fabs(v) <= kLimit)) return;
  }
  auto nearest = [](double v) { return std::floor(v + 0.5); };
  const QPointF from(nearest(ends[0]), nearest(ends[1]));
  const QPointF to(nearest(ends[2]), nearest(ends[3]));
  OwnPixels();  // so that the painter cannot draw into a copy handed out
  {
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The painter works in device pixels here: one pixel wide, whatever the ratio.
    painter.scale(1.0 / image_.devicePixelRatio(), 1.0 / image_.devicePixelRatio());
    if (width_ < image_.width() || height_ < image_.height()) painter.setClipRect(QRect(0, 0, width_, height_));
    painter.setPen(QPen(QColor::fromRgb(ToRgb(colour)), 1.0, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(from, to);
  }
  // What the line may have touched, a pixel round its ends, where it may land.
  // The ends are at most 2^20 pixels out, so they convert to int safely.
  const int left = std::max(static_cast<int>(std::min(from.x(), to.x())) - 1, 0);
  const int top = std::max(static_cast<int>(std::min(from.y(), to.y())) - 1, 0);
  const int right = std::min(static_cast<int>(std::max(from.x(), to.x())) + 1, width_ - 1);
  const int bottom = std::min(static_cast<int>(std::max(from.y(), to.y())) + 1, height_ - 1);
  if (left <= right && top <= bottom) Changed(left, top, right, bottom);
}

}  // namespace bandpass
