// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

namespace bandpass {

// Decides when drawing that waits runs (the sweeps, the grids queued
// behind them, the plot drawn again at a new scale): in slices, so
// that the window goes on handling every event (the window system's, the
// user's) while a long curve is drawn.
//
// The first slice runs at once, inside the call that asked for the work;
// work left after it goes on in further slices from the event loop, each a
// turn of its own, with the busy pointer up (busy, and still usable). When
// the work is done, or stopped, the pointer comes down and drawingEnded()
// is emitted.
//
// This is the one place that reads the clock while the window draws.
class DrawingScheduler final : public QObject {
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
    // milliseconds' worth even where a step is slow (sanitizers). At least 1.
    std::uint64_t stepsPerLook = 4096;
  };

  // `draw(steps)` draws at most about `steps` more steps of the waiting work
  // and returns true once none is left.
  using Draw = std::function<bool(std::uint64_t steps)>;

  explicit DrawingScheduler(Draw draw);
  // Takes the busy pointer down if it is up: the window is gone.
  ~DrawingScheduler() override;
  DrawingScheduler(const DrawingScheduler&) = delete;
  DrawingScheduler& operator=(const DrawingScheduler&) = delete;

  // Tests and the fuzzer make the slices short, to act between them. A
  // `stepsPerLook` of 0 is taken as 1: no slice may run without drawing.
  void SetSlicingForTesting(const Slicing& slicing);

  // New work waits: drawn from its first slice at once, or after the work
  // already being drawn.
  void Start();
  // No more slices: what waited has been dropped. Emits drawingEnded() if
  // drawing was under way.
  void Stop();
  // True from Start() until the work is done or stopped.
  bool Drawing() const { return drawing_; }

 signals:
  // A slice has drawn: the window shows what changed.
  void sliceEnded();
  // The work is done, or stopped.
  void drawingEnded();

 private:
  void Slice(std::chrono::nanoseconds time);
  void End();
  void SetBusyPointer(bool busy);

  Draw draw_;
  Slicing slicing_;
  QTimer sliceTimer_;
  bool drawing_ = false;
  bool busyPointer_ = false;
};

}  // namespace bandpass
