// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

#include "app/input_hold.h"

namespace bandpass {

// Draws long work in slices, so that the program keeps answering the window
// system while a curve is drawn, and holds the user's input meanwhile.
//
// The first slice runs at once, inside the click that asked for it; work
// left after it goes on in further slices from the event loop, with the
// user's input held (InputHold) and the busy pointer up. When the work is
// done the pointer comes down, drawingEnded() lets the window catch up with
// what waited (a repaint the system asked for), and then the held input is
// handed on from the event loop, one item a turn, never one inside another.
// Handing on stops at an item that starts new work, and goes on when that
// work is done.
//
// This is the one place that reads the clock while the window draws.
class SweepScheduler final : public QObject {
  Q_OBJECT

 public:
  struct Slicing {
    // How long the first slice, inside the click, may draw: as long as a
    // click may take and still look immediate, so that such a click never
    // lets the event loop in.
    std::chrono::nanoseconds first = std::chrono::milliseconds(100);
    // How long each later slice draws before the event loop gets its turn.
    std::chrono::nanoseconds later = std::chrono::milliseconds(50);
    // How many steps are drawn between two reads of the clock: a few
    // milliseconds' worth even where a step is slow (sanitizers).
    std::uint64_t stepsPerLook = 4096;
  };

  // `draw(steps)` draws at most about `steps` more steps of the waiting work
  // and returns true once none is left.
  using Draw = std::function<bool(std::uint64_t steps)>;

  explicit SweepScheduler(Draw draw);
  // Takes the busy pointer down if it is up: the window is gone.
  ~SweepScheduler() override;
  SweepScheduler(const SweepScheduler&) = delete;
  SweepScheduler& operator=(const SweepScheduler&) = delete;

  void SetSlicing(const Slicing& slicing) { slicing_ = slicing; }
  const Slicing& GetSlicing() const { return slicing_; }

  // New work waits: drawn from its first slice at once, or after the work
  // already being drawn.
  void Start();
  // True from Start() until the work is done.
  bool Drawing() const { return drawing_; }

  InputHold& Hold() { return hold_; }
  const InputHold& Hold() const { return hold_; }

 signals:
  // A slice has drawn: the window shows what changed.
  void sliceEnded();
  // The work is done; emitted before held input is handed on.
  void drawingEnded();

 private:
  void Slice(std::chrono::nanoseconds time);
  void End();
  void HandOn();
  void SetBusyPointer(bool busy);

  Draw draw_;
  InputHold hold_;
  Slicing slicing_;
  QTimer sliceTimer_;
  QTimer handOnTimer_;
  bool drawing_ = false;
  bool busyPointer_ = false;
};

}  // namespace bandpass
