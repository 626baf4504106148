// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/drawing_scheduler.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

#include "app/trace.h"

namespace bandpass {

DrawingScheduler::DrawingScheduler(Draw draw) : draw_(std::move(draw)) {
  sliceTimer_.setSingleShot(true);
  sliceTimer_.setInterval(0);
  // Being single-shot with an interval of 0, the timer fires on the event loop's next turn. Each
  // later slice reads slicing_.later when it fires, so a new slicing set for testing applies from
  // the next slice.
  connect(&sliceTimer_, &QTimer::timeout, this, [this] { Slice(slicing_.later); });
}

DrawingScheduler::~DrawingScheduler() { SetBusyPointer(false); }

void DrawingScheduler::SetSlicingForTesting(const Slicing& slicing) {
  slicing_ = slicing;
  slicing_.stepsPerLook = std::max<std::uint64_t>(slicing_.stepsPerLook, 1);
}

void DrawingScheduler::SetBusyPointer(bool busy) {
  // Qt stacks override cursors, so this guard keeps one push matched by one restore, however often
  // the slices ask.
  if (busy == busyPointer_) return;
  busyPointer_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void DrawingScheduler::Start() {
  if (drawing_) return;  // the slices under way draw it after what waits before it
  drawing_ = true;
  Slice(slicing_.first);
}

void DrawingScheduler::Stop() {
  if (drawing_) End();
}

void DrawingScheduler::Slice(std::chrono::nanoseconds time) {
  if (DrawingHeldForTesting()) {
    Trace("slice-held");
    SetBusyPointer(true);
    sliceTimer_.start();
    return;
  }
  Trace("slice-begin");
  const auto end = std::chrono::steady_clock::now() + time;
  bool done = false;
  // A do-while: each slice draws at least once, even with no time left. By default the clock is
  // read every 4096 steps until 100 ms, or 50 ms for a later slice, have passed.
  do {
    done = draw_(slicing_.stepsPerLook);
  } while (!done && std::chrono::steady_clock::now() < end);
  Trace("slice-end");
  emit sliceEnded();
  if (done) {
    End();
    return;
  }
  SetBusyPointer(true);
  sliceTimer_.start();
}

void DrawingScheduler::End() {
  // Stopping the timer keeps a pending timeout from running a slice after Stop().
  sliceTimer_.stop();
  drawing_ = false;
  SetBusyPointer(false);
  Trace("drawing-end");
  emit drawingEnded();
}

}  // namespace bandpass
