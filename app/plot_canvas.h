// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

#include <QTimer>

#include <chrono>
#include <optional>

#include "app/input_hold.h"
#include "app/window_surface.h"
#include "design/filter_design.h"
#include "response/sweep.h"

class QEvent;
class QWidget;

namespace bandpass {

// The plot drawn straight onto a window's client area: the drawing surface
// that covers the area, the rules for when the grid is drawn again, and the
// sweeps that draw the curves, with their progress.
//
// The window system's own repaints (first display, resize, restore, an
// uncovered window) emit systemRepaint() before the window shows the surface,
// so the grid is drawn over whatever the surface holds. The program's own
// paints (after a click, and the progress paints during a sweep) only show
// the surface. The canvas hears the window's events through an event filter;
// the window itself overrides none.
//
// A sweep runs in slices. The first runs at once, inside the click; a sweep
// that has not ended by then goes on in further slices from the event loop,
// so that the program keeps answering the window system (pings, paints,
// moves, the close button) while it draws. Meanwhile the user's input is held
// (InputHold) and handed on, in order, once the sweep has ended, and the
// repaints the system asks for wait until then too: what a click draws is
// what it would draw if nothing else could happen until it ended.
class PlotCanvas final : public QObject {
  Q_OBJECT

 public:
  // Draws on `window`, which must outlive the canvas. Cover() once the
  // window has its size and palette.
  explicit PlotCanvas(QWidget& window);

  // Makes the surface cover the window's client area, or the window's own
  // screen if that is larger, so that a maximized window never outgrows it,
  // in device pixels, in the window's background colour. What is drawn is
  // kept (see WindowSurface::Cover).
  void Cover();

  WindowSurface& Surface() { return surface_; }
  // A copy of what the surface holds, in device pixels (see
  // WindowSurface::Image).
  QImage Image() const { return surface_.Image(); }
  double PixelsPerTwip() const { return surface_.PixelsPerTwip(); }

  // Asks for the window to show the surface once the event loop gets to it.
  void ShowSurface();

  // Starts a sweep of `curve` for `design` on the surface; a sweep still
  // running first runs to its end. Returns after the first slice: with the
  // sweep ended (Sweeping() is false again) if it was short, else with the
  // rest to come from the event loop and the user's input held.
  void RunSweep(const FilterDesign& design, ResumableSweep::Curve curve);
  // Runs what is left of the current sweep at once, then ends it as the
  // event loop would have.
  void FinishSweep();
  bool Sweeping() const { return sweep_.has_value(); }

  // While a sweep draws, the window shows what it has drawn each time this
  // much drawing time has passed: 100 ms unless a test shortens it.
  void SetProgressInterval(std::chrono::nanoseconds interval) { progressInterval_ = interval; }

  // How long a slice of a sweep draws before the event loop gets its turn:
  // the first, inside the click, as long as a click may take and still look
  // immediate (it shows no progress either), so that such a click never
  // yields; each later one half of that.
  static constexpr std::chrono::milliseconds kFirstSliceTime{100};
  static constexpr std::chrono::milliseconds kSliceTime{50};

  // A sweep of more points than a million: it takes a good fraction of a
  // second or more, so the pointer shows the program busy. The million
  // points of the benchmark click are a short sweep; a sweep beyond reach
  // draws nothing and is short too.
  static bool IsLongSweep(const FilterInputs& sweep);

 signals:
  // The window system asked for the window to be drawn again; emitted while
  // the window paints, before it shows the surface, never during a sweep.
  void systemRepaint();
  // A sweep has ended; emitted before the window catches up with what waited
  // for it: the repaint the system asked for and the held input.
  void sweepEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();
  // Paints the part of the window over the surface's `devicePixels` at once,
  // while a sweep is still drawing.
  void ShowProgress(const QRect& devicePixels);
  // Draws one slice of the current sweep, then ends it or asks the event
  // loop for the next slice.
  void Slice(std::chrono::milliseconds time);
  void EndSweep();

  QWidget& window_;
  WindowSurface surface_;
  InputHold hold_;
  std::optional<ResumableSweep> sweep_;
  bool busy_ = false;  // the busy pointer is up for the current sweep
  QTimer sliceTimer_;
  // Set when the window system asks for the window to be drawn again (first
  // display, resize, restore, expose); the next paint after any sweep then
  // emits systemRepaint().
  bool systemRepaint_ = true;
  // Set by a resize during a sweep: the surface covers the window anew once
  // the sweep has ended.
  bool coverPending_ = false;
  std::chrono::nanoseconds progressInterval_ = std::chrono::milliseconds(100);
};

}  // namespace bandpass
