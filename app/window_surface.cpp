// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_surface.h"

#include <cmath>

#include <QPainter>
#include <QPen>

#include "app/twips.h"

namespace bandpass {

QRgb WindowSurface::ToRgb(std::uint32_t colour) {
  const unsigned red = colour & 0xFFu;
  const unsigned green = (colour >> 8) & 0xFFu;
  const unsigned blue = (colour >> 16) & 0xFFu;
  return qRgb(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}

void WindowSurface::Cover(QSize devicePixels, double pixelsPerTwip, qreal devicePixelRatio,
                          QColor background) {
  pixelsPerTwip_ = pixelsPerTwip;
  background_ = background.rgb();
  const QSize needed = devicePixels.expandedTo(image_.size());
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
  bits_ = image_.bits();
  bytesPerLine_ = image_.bytesPerLine();
}

void WindowSurface::ClearSurface() { image_.fill(background_); }

void WindowSurface::PlotPoint(float x, float y, std::uint32_t colour) {
  int px = 0;
  int py = 0;
  if (!TwipsToPixel(x, pixelsPerTwip_, image_.width(), px) ||
      !TwipsToPixel(y, pixelsPerTwip_, image_.height(), py)) {
    return;  // outside the client area: not visible
  }
  reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = ToRgb(colour);
}

void WindowSurface::PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  // Beyond this many pixels a coordinate is absurd; such a line is not drawn,
  // which also keeps the rasteriser's integer arithmetic in range.
  constexpr double kLimit = 1 << 20;
  const double ends[] = {static_cast<double>(x1) * pixelsPerTwip_, static_cast<double>(y1) * pixelsPerTwip_,
                         static_cast<double>(x2) * pixelsPerTwip_, static_cast<double>(y2) * pixelsPerTwip_};
  for (double v : ends) {
    if (!(std::fabs(v) <= kLimit)) return;
  }
  auto nearest = [](double v) { return std::floor(v + 0.5); };
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The painter works in device pixels here: one pixel wide, whatever the ratio.
  painter.scale(1.0 / image_.devicePixelRatio(), 1.0 / image_.devicePixelRatio());
  painter.setPen(QPen(QColor::fromRgb(ToRgb(colour)), 1.0, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(QPointF(nearest(ends[0]), nearest(ends[1])), QPointF(nearest(ends[2]), nearest(ends[3])));
}

}  // namespace bandpass
