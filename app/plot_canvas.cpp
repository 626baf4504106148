// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/plot_canvas.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRectF>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include "app/screen_twips.h"
#include "response/sweep.h"

namespace bandpass {

PlotCanvas::PlotCanvas(QWidget& window) : window_(window) { window_.installEventFilter(this); }

void PlotCanvas::Cover() {
  const qreal ratio = window_.devicePixelRatioF();
  QSize area = window_.size();
  if (const QScreen* s = window_.screen()) area = area.expandedTo(s->virtualSize());
  surface_.Cover(area * ratio, ScreenPixelsPerTwip(window_) * ratio, ratio, window_.palette().color(QPalette::Window));
}

void PlotCanvas::ShowSurface() { window_.update(); }

bool PlotCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) {
    // The window's native window: shown or uncovered.
    if (event->type() == QEvent::Expose) systemRepaint_ = true;
    return false;
  }
  switch (event->type()) {
    case QEvent::Resize:
      Cover();
      systemRepaint_ = true;
      break;
    case QEvent::Show:
      if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
      systemRepaint_ = true;
      break;
    case QEvent::WindowStateChange:
      systemRepaint_ = true;
      window_.update();
      break;
    case QEvent::Paint:
      Paint();
      return true;
    default:
      break;
  }
  return false;
}

void PlotCanvas::Paint() {
  // The window has reached a screen of another device pixel ratio, which
  // resizes nothing: the surface starts anew at the new ratio, as after a
  // resize, and gets its grid like any repaint the system asks for.
  if (surface_.DevicePixelRatio() != window_.devicePixelRatioF()) {
    Cover();
    systemRepaint_ = true;
  }
  // A paint that shows a click's progress leaves a repaint the system asked
  // for to the paint after the click, as if the click had not been seen.
  if (systemRepaint_ && !showingProgress_) {
    systemRepaint_ = false;
    emit systemRepaint();
  }
  QPainter painter(&window_);
  painter.drawImage(QPoint(0, 0), surface_.Image());
}

void PlotCanvas::ShowProgress(const QRect& devicePixels) {
  const qreal ratio = surface_.DevicePixelRatio();
  const QRect area = QRectF(devicePixels.x() / ratio, devicePixels.y() / ratio, devicePixels.width() / ratio,
                            devicePixels.height() / ratio)
                         .toAlignedRect();
  // Painted here and now, not posted: no event is handled until the click
  // returns.
  showingProgress_ = true;
  window_.repaint(area);
  showingProgress_ = false;
}

bool PlotCanvas::IsLongSweep(const FilterInputs& sweep) {
  constexpr double kLongSweepPoints = 1e6;
  return PlannedSweepPoints(sweep.fMax, sweep.step) > kLongSweepPoints && !IsBeyondReach(sweep.fMax, sweep.step);
}

PlotCanvas::Drawing::Drawing(PlotCanvas& canvas, bool longSweep) : canvas_(canvas), busy_(longSweep) {
  if (busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  canvas_.surface_.StartShowing(canvas_.progressInterval_,
                                [&canvas = canvas_](const QRect& r) { canvas.ShowProgress(r); });
}

PlotCanvas::Drawing::~Drawing() {
  canvas_.surface_.StopShowing();
  if (busy_) QGuiApplication::restoreOverrideCursor();
  canvas_.ShowSurface();
}

}  // namespace bandpass
