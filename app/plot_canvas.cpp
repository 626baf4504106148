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

PlotCanvas::PlotCanvas(QWidget& window) : window_(window) {
  window_.installEventFilter(this);
  sliceTimer_.setSingleShot(true);
  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, [this] { Slice(kSliceTime); });
}

void PlotCanvas::Cover() {
  const qreal ratio = window_.devicePixelRatioF();
  QSize area = window_.size();
  if (const QScreen* s = window_.screen()) area = area.expandedTo(s->size());
  surface_.Cover(area * ratio, ScreenPixelsPerTwip(window_) * ratio, ratio, window_.palette().color(QPalette::Window));
}

void PlotCanvas::ShowSurface() { window_.update(); }

bool PlotCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) {
    // The window's native window: shown or uncovered. In a browser nothing
    // ever covers it, and Qt sends an expose event with every mouse press:
    // the grid drawn anew there would cover points of the curves. Being
    // shown is seen by the widget's own show event all the same.
#ifndef Q_OS_WASM
    if (event->type() == QEvent::Expose) systemRepaint_ = true;
#endif
    return false;
  }
  switch (event->type()) {
    case QEvent::Resize:
      // The surface only grows and keeps what is drawn, but a sweep's
      // points go where they would have gone before the resize.
      if (Sweeping()) {
        coverPending_ = true;
      } else {
        Cover();
      }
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
  // What the system asked for waits while a sweep draws: its paints only
  // show the surface, and the paint after the sweep catches up.
  if (!Sweeping()) {
    // The window has reached a screen of another device pixel ratio, which
    // resizes nothing: the surface starts anew at the new ratio, as after a
    // resize, and gets its grid like any repaint the system asks for.
    if (surface_.DevicePixelRatio() != window_.devicePixelRatioF()) {
      Cover();
      systemRepaint_ = true;
    }
    if (systemRepaint_) {
      systemRepaint_ = false;
      emit systemRepaint();
    }
  }
  QPainter painter(&window_);
  painter.drawImage(QPoint(0, 0), surface_.Image());
}

void PlotCanvas::ShowProgress(const QRect& devicePixels) {
  const qreal ratio = surface_.DevicePixelRatio();
  const QRect area = QRectF(devicePixels.x() / ratio, devicePixels.y() / ratio, devicePixels.width() / ratio,
                            devicePixels.height() / ratio)
                         .toAlignedRect();
  // Painted here and now: the first slice runs inside the click, where a
  // posted paint would wait for the click to return.
  window_.repaint(area);
}

bool PlotCanvas::IsLongSweep(const FilterInputs& sweep) {
  constexpr double kLongSweepPoints = 1e6;
  return PlannedSweepPoints(sweep.fMax, sweep.step) > kLongSweepPoints && !IsBeyondReach(sweep.fMax, sweep.step);
}

void PlotCanvas::RunSweep(const FilterDesign& design, ResumableSweep::Curve curve) {
  while (Sweeping()) FinishSweep();
  sweep_.emplace(design, curve);
  busy_ = IsLongSweep(design.inputs);
  if (busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  surface_.StartShowing(progressInterval_, [this](const QRect& r) { ShowProgress(r); });
  Slice(kFirstSliceTime);
}

void PlotCanvas::FinishSweep() {
  if (!Sweeping()) return;
  sliceTimer_.stop();
  sweep_->Continue(surface_, ResumableSweep::kAllSteps);
  EndSweep();
}

void PlotCanvas::Slice(std::chrono::milliseconds time) {
  if (!Sweeping()) return;
  // The clock is read once in this many steps: a few milliseconds' worth
  // even where a step is slow (a build with sanitizers).
  constexpr std::uint64_t kStepsPerLook = 4096;
  const auto end = std::chrono::steady_clock::now() + time;
  bool ended = false;
  do {
    ended = sweep_->Continue(surface_, kStepsPerLook);
  } while (!ended && std::chrono::steady_clock::now() < end);
  if (!ended) {
    hold_.Hold();
    sliceTimer_.start();
    return;
  }
  EndSweep();
}

void PlotCanvas::EndSweep() {
  sweep_.reset();
  surface_.StopShowing();
  if (busy_) QGuiApplication::restoreOverrideCursor();
  busy_ = false;
  if (coverPending_) {
    coverPending_ = false;
    Cover();
  }
  emit sweepEnded();
  // A repaint the system asked for during the sweep came before any input
  // held meanwhile, so its grid is drawn now, before that input is handed on.
  if (systemRepaint_) {
    window_.repaint();
  } else {
    ShowSurface();
  }
  hold_.Release();  // may start the next sweep
}

}  // namespace bandpass
