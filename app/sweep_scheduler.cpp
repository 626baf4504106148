// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sweep_scheduler.h"

#include <QCursor>
#include <QGuiApplication>

#include <utility>

namespace bandpass {

SweepScheduler::SweepScheduler(Draw draw) : draw_(std::move(draw)) {
  sliceTimer_.setSingleShot(true);
  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, [this] { Slice(slicing_.later); });
  handOnTimer_.setSingleShot(true);
  handOnTimer_.setInterval(0);
  connect(&handOnTimer_, &QTimer::timeout, this, &SweepScheduler::HandOn);
}

SweepScheduler::~SweepScheduler() { SetBusyPointer(false); }

void SweepScheduler::SetBusyPointer(bool busy) {
  if (busy == busyPointer_) return;
  busyPointer_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void SweepScheduler::Start() {
  if (drawing_) return;  // the slices under way draw it after what waits before it
  drawing_ = true;
  Slice(slicing_.first);
}

void SweepScheduler::Slice(std::chrono::nanoseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  bool done = false;
  do {
    done = draw_(slicing_.stepsPerLook);
  } while (!done && std::chrono::steady_clock::now() < end);
  emit sliceEnded();
  if (done) {
    End();
    return;
  }
  hold_.SetBusy(true);
  SetBusyPointer(true);
  sliceTimer_.start();
}

void SweepScheduler::End() {
  sliceTimer_.stop();
  drawing_ = false;
  hold_.SetBusy(false);
  SetBusyPointer(false);
  emit drawingEnded();
  if (hold_.HeldCount() != 0) handOnTimer_.start();
}

void SweepScheduler::HandOn() {
  if (drawing_) return;  // drawing again: End() comes back here
  hold_.HandOnOne();
  if (!drawing_ && hold_.HeldCount() != 0) handOnTimer_.start();
}

}  // namespace bandpass
