// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/plot_canvas.h"

#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QtGlobal>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QSizeF>
#include <QWidget>
#include <QWindow>

#include <cstring>

#include "app/screen_twips.h"
#include "response/plot_surface.h"

namespace bandpass {
namespace {

// The same bits (std::bit_cast is missing from the browser build's library).
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameDesign(const FilterDesign& a, const FilterDesign& b) {
  const FilterInputs& x = a.inputs;
  const FilterInputs& y = b.inputs;
  const ComponentValues& p = a.components;
  const ComponentValues& q = b.components;
  return SameBits(x.f1, y.f1) && SameBits(x.f2, y.f2) && SameBits(x.r, y.r) && SameBits(x.fMax, y.fMax) &&
         SameBits(x.step, y.step) && a.filterType == b.filterType && SameBits(a.effectiveR, b.effectiveR) &&
         SameBits(p.l1, q.l1) && SameBits(p.c1, q.c1) && SameBits(p.l2, q.l2) && SameBits(p.c2, q.c2);
}

}  // namespace

bool PlotCanvas::Drawn::SameAs(const Drawn& other) const {
  if (grid || other.grid) return grid == other.grid;
  return curve == other.curve && SameDesign(design, other.design);
}

PlotCanvas::PlotCanvas(QWidget& window)
    : window_(window), scheduler_([this](std::uint64_t steps) { return DrawSome(steps); }) {
  window_.installEventFilter(this);
  // Every paint draws the surface over the whole of what it paints (see
  // Paint), so Qt need not fill the window's background first.
  window_.setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&scheduler_, &SweepScheduler::sliceEnded, this, &PlotCanvas::ShowChanged);
  connect(&scheduler_, &SweepScheduler::drawingEnded, this, &PlotCanvas::DrawingEnded);
}

void PlotCanvas::Cover() {
  const qreal ratio = window_.devicePixelRatioF();
  QSize area = window_.size();
  if (const QScreen* s = window_.screen()) area = area.expandedTo(s->size());
  surface_.Cover(area * ratio, ScreenPixelsPerTwip(window_) * ratio, ratio, window_.palette().color(QPalette::Window));
}

void PlotCanvas::ShowSurface() { window_.update(); }

// Drawing the same thing again sets the same pixels to the same colours, so
// an earlier drawing of it is wholly covered by the later one: whether drawn
// already or still waiting, it need not be kept (nor drawn again at another
// scale, nor drawn at all). So holding Return on "Ampiezza" queues no more
// than one click's drawing behind the one being drawn. The sweep partly
// drawn stays: it goes on from where it is.
void PlotCanvas::Record(const Drawn& drawn) {
  for (std::size_t i = 0; i < drawn_.size();) {
    const bool partlyDrawn = i == done_ && sweep_.has_value();
    if (!partlyDrawn && drawn_[i].SameAs(drawn)) {
      drawn_.erase(drawn_.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < done_) --done_;
    } else {
      ++i;
    }
  }
  drawn_.push_back(drawn);
}

void PlotCanvas::ClearSurface() {
  // Whatever waits would be cleared as soon as drawn.
  scheduler_.Stop();
  drawn_.clear();
  done_ = 0;
  sweep_.reset();
  surface_.ClearSurface();
}

void PlotCanvas::DrawGrid() {
  Record({true, {}, Curve::Amplitude});
  if (!Drawing()) {
    bandpass::DrawGrid(surface_);
    done_ = drawn_.size();
  }
}

void PlotCanvas::RunSweep(const FilterDesign& design, Curve curve) {
  Record({false, design, curve});
  scheduler_.Start();
}

bool PlotCanvas::DrawSome(std::uint64_t steps) {
  while (done_ < drawn_.size()) {
    const Drawn& next = drawn_[done_];
    if (next.grid) {
      bandpass::DrawGrid(surface_);
      ++done_;
      continue;
    }
    if (!sweep_) sweep_.emplace(next.design, next.curve);
    if (!sweep_->Continue(surface_, steps)) return false;
    sweep_.reset();
    ++done_;
    return done_ == drawn_.size();
  }
  return true;
}

void PlotCanvas::ShowChanged() {
  const QRect changed = surface_.TakeChanged();
  if (changed.isEmpty()) return;
  const qreal ratio = surface_.DevicePixelRatio();
  window_.update(QRectF(changed.x() / ratio, changed.y() / ratio, changed.width() / ratio,
                        changed.height() / ratio)
                     .toAlignedRect());
}

void PlotCanvas::DrawingEnded() {
  if (coverPending_) {
    coverPending_ = false;
    Cover();
  }
  emit sweepEnded();
  ShowSurface();
}

// The window system asks for the window to be drawn again: the repaint's
// handler runs now, so its grid takes its turn behind what was asked for
// before it.
void PlotCanvas::AskedToRepaint() { emit systemRepaint(); }

bool PlotCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) {
    // The window's native window: shown or uncovered. In a browser nothing
    // ever covers it, and Qt sends an expose event with every mouse press:
    // the grid drawn anew there would cover points of the curves. Being
    // shown is seen by the widget's own show event all the same.
#ifndef Q_OS_WASM
    if (event->type() == QEvent::Expose) AskedToRepaint();
#endif
    return false;
  }
  switch (event->type()) {
    case QEvent::Resize:
      // The surface only grows and keeps what is drawn, but a sweep's
      // points go where they would have gone before the resize. A resize
      // at another device pixel ratio is a move to another screen, whose
      // event may come only after it (Qt 6.8): the surface then starts anew
      // with everything drawn again, not blank.
      if (Drawing()) {
        coverPending_ = true;
      } else if (!surface_.IsNull() && surface_.DevicePixelRatio() != window_.devicePixelRatioF()) {
        QMetaObject::invokeMethod(this, &PlotCanvas::FollowRatio, Qt::QueuedConnection);
      } else {
        Cover();
      }
      AskedToRepaint();
      break;
    case QEvent::Show:
      if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
      AskedToRepaint();
      break;
    case QEvent::WindowStateChange:
      AskedToRepaint();
      window_.update();
      break;
    case QEvent::ScreenChangeInternal:  // moved to another screen
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
      // Once the window's other widgets (the schematic) have followed the
      // new ratio too, since drawing may paint the whole window.
      QMetaObject::invokeMethod(this, &PlotCanvas::FollowRatio, Qt::QueuedConnection);
      break;
    case QEvent::Paint:
      Paint();
      return true;
    default:
      break;
  }
  return false;
}

void PlotCanvas::FollowRatio() {
  if (surface_.DevicePixelRatio() == window_.devicePixelRatioF()) return;
  // The window has reached a screen of another device pixel ratio, which
  // resizes nothing: the surface starts anew at the new ratio, everything on
  // it is drawn again there (a sweep under way starts again and goes on),
  // and the system's repaint follows as for any move.
  coverPending_ = false;
  Cover();
  sweep_.reset();
  done_ = 0;
  if (done_ < drawn_.size()) scheduler_.Start();
  AskedToRepaint();
  window_.update();
}

void PlotCanvas::Paint() {
  const bool sameRatio = surface_.DevicePixelRatio() == window_.devicePixelRatioF();
  if (!sameRatio) {
    // Never drawn while painting: the first slice of the drawing again
    // may paint.
    QMetaObject::invokeMethod(this, &PlotCanvas::FollowRatio, Qt::QueuedConnection);
  }
  QPainter painter(&window_);
  const QImage& image = surface_.Image();
  // The background where the surface does not reach (a window grown during
  // a sweep, which covers it anew only at the end; a surface of another
  // ratio), as Qt would have filled it: every pixel the surface covers only
  // in part is filled too, under the surface's edge.
  const QSizeF covered = image.deviceIndependentSize();
  const QRegion uncovered =
      QRegion(window_.rect()) - QRect(0, 0, static_cast<int>(covered.width()), static_cast<int>(covered.height()));
  for (const QRect& rect : uncovered) painter.fillRect(rect, window_.palette().color(QPalette::Window));
  painter.drawImage(QPoint(0, 0), image);
}

}  // namespace bandpass
