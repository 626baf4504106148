// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sweep_scheduler.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace bandpass {

SweepScheduler::SweepScheduler(Draw draw) : draw_(std::move(draw)) {
  // Single-shot at zero interval: each later slice runs once the event loop has handled what
  // waits, and Slice re-arms it only while work is left.
  sliceTimer_.setSingleShot(true);
  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, [this] { Slice(slicing_.later); });
}

SweepScheduler::~SweepScheduler() { SetBusyPointer(false); }

void SweepScheduler::SetSlicing(const Slicing& slicing) {
  slicing_ = slicing;
  slicing_.stepsPerLook = std::max<std::uint64_t>(slicing_.stepsPerLook, 1);
}

void SweepScheduler::SetBusyPointer(bool busy) {
  // The guard keeps setOverrideCursor and restoreOverrideCursor paired, since Qt stacks override
  // cursors.
  if (busy == busyPointer_) return;
  busyPointer_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void SweepScheduler::Start() {
  if (drawing_) return;  // the slices under way draw it after what waits before it
  drawing_ = true;
  Slice(slicing_.first);
}

void SweepScheduler::Stop() {
  if (drawing_) End();
}

void SweepScheduler::Slice(std::chrono::nanoseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  bool done = false;
  // A do-while, so every slice draws at least one batch, even with no time given.
  do {
    done = draw_(slicing_.stepsPerLook);
  } while (!done && std::chrono::steady_clock::now() < end);
  emit sliceEnded();
  if (done) {
    End();
    return;
  }
  // The pointer goes up only when work outlives a slice; work finished in the first slice never
  // shows it.
  SetBusyPointer(true);
  sliceTimer_.start();
}

void SweepScheduler::End() {
  // Stopping the timer first means no queued slice runs after the drawing has ended.
  sliceTimer_.stop();
  drawing_ = false;
  SetBusyPointer(false);
  emit drawingEnded();
}

}  // namespace bandpass
