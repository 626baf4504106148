// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/sweep_scheduler.h"
#include "app/window_surface.h"
#include "design/filter_design.h"
#include "response/sweep.h"

class QEvent;
class QWidget;

namespace bandpass {

// The plot drawn straight onto a window's client area: the drawing surface
// that covers the area, the rules for when the grid is drawn again, and what
// the window's handlers draw there, kept so that it can be drawn again.
//
// The window system's own repaints (first display, resize, restore, an
// uncovered window) emit systemRepaint() before the window shows the surface,
// so the grid is drawn over whatever the surface holds. The program's own
// paints (after a click, and after each slice of a sweep) only show the
// surface. The canvas hears the window's events through an event filter;
// the window itself overrides none.
//
// Sweeps are drawn in slices by a SweepScheduler, which holds the user's
// input meanwhile; the grid of a repaint the system asks for meanwhile waits
// in the same queue, behind the input that came before it, so that what the
// window shows is what it would show had nothing happened until the sweep
// ended and then everything come in order.
//
// Everything drawn since the surface was last cleared is kept as a list of
// what drew it (the grid, each sweep), in order. A move to a screen of
// another device pixel ratio draws that list again on a surface at the new
// ratio, in slices like any sweep, so the curves come back crisp at the new
// scale; a sweep under way then goes on at the new scale.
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

  // A copy of what the surface holds, in device pixels (see
  // WindowSurface::Image).
  QImage Image() const { return surface_.Image(); }
  double PixelsPerTwip() const { return surface_.PixelsPerTwip(); }

  // What the window's handlers draw, in the order they call them.
  void ClearSurface();
  void DrawGrid();
  // Draws the sweep of `curve` for `design`: its first slice at once, the
  // rest from the event loop with the user's input held. Not drawn at all
  // while a "Reset" click is held, which will clear whatever it draws.
  void RunSweep(const FilterDesign& design, Curve curve);

  // Asks for the window to show the surface once the event loop gets to it.
  void ShowSurface();

  // True while a sweep (or a drawing again at a new scale) goes on from the
  // event loop.
  bool Drawing() const { return scheduler_.Drawing(); }
  // True while the user's input waits: during a sweep's later slices, and
  // until what came meanwhile has been handed on.
  bool InputWaits() const { return scheduler_.Drawing() || scheduler_.Hold().HeldCount() != 0; }
  SweepScheduler& Scheduler() { return scheduler_; }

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
  // What drew on the surface since it was last cleared.
  struct Drawn {
    bool grid;  // the grid, else a sweep
    FilterDesign design;
    Curve curve;
    bool SameAs(const Drawn& other) const;
  };

  void Paint();
  // Draws everything again at the window's device pixel ratio, if the
  // surface is at another.
  void FollowRatio();
  void Record(const Drawn& drawn);
  // Draws about `steps` more steps of what waits in drawn_; true once done.
  bool DrawSome(std::uint64_t steps);
  void ShowChanged();
  void DrawingEnded();
  void AskedToRepaint();

  QWidget& window_;
  WindowSurface surface_;
  std::vector<Drawn> drawn_;
  // How many of drawn_ are on the surface; the next one is being drawn.
  std::size_t done_ = 0;
  std::optional<ResumableSweep> sweep_;  // the one being drawn
  SweepScheduler scheduler_;
  // Set when the window system asks for the window to be drawn again (first
  // display, resize, restore, expose); the next paint after any sweep then
  // emits systemRepaint().
  bool systemRepaint_ = true;
  // How many repaints' grids wait among the held input, and how many items
  // had been held when the last of them was.
  int repaintsWaiting_ = 0;
  std::uint64_t heldAtLastRepaint_ = 0;
  // Set by a resize during a sweep: the surface covers the window anew once
  // the sweep has ended.
  bool coverPending_ = false;
};

}  // namespace bandpass
