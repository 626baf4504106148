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
// that covers the area, the rules for when the grid is drawn again, and the
// list of what the window's handlers draw there, drawn in order.
//
// The window's handlers run as their events come and append what they draw
// (a clear, the grid, a sweep) to the list; the canvas draws it in that
// order, in slices from the event loop (SweepScheduler), so the window keeps
// handling every event while a long curve draws. The pixels are then those
// of handling every event to its end before the next: a handler reads only
// the fields and the list, and only the drawing touches the surface.
//
// The window system's own repaints (first display, resize, restore, an
// uncovered window) emit systemRepaint() when the system asks for them,
// so that the repaint's grid takes its turn in the list. Paints themselves
// only show the surface. The canvas hears the window's events through an
// event filter; the window itself overrides none.
//
// Everything drawn since the surface was last cleared stays in the list, in
// order. A move to a screen of another device pixel ratio draws that list
// again on a surface at the new ratio, in slices like any sweep, so the
// curves come back crisp at the new scale; a sweep under way then goes on at
// the new scale.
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

  // What the window's handlers draw, in the order they call them. A clear
  // drops whatever still waits to be drawn, stops the sweep being drawn, and
  // clears the surface at once; the grid is drawn at once unless drawing
  // waits before it; a sweep's first slice draws at once, unless drawing
  // waits before it, and the rest follows from the event loop.
  void ClearSurface();
  void DrawGrid();
  void RunSweep(const FilterDesign& design, Curve curve);

  // Asks for the window to show the surface once the event loop gets to it.
  void ShowSurface();

  // True while drawing goes on from the event loop: a sweep, what waits
  // behind it, or the list drawn again at a new scale.
  bool Drawing() const { return scheduler_.Drawing(); }
  // How long the slices are: tests and the fuzzer make them short, to act
  // between them.
  void SetSlicing(const SweepScheduler::Slicing& slicing) { scheduler_.SetSlicing(slicing); }

 signals:
  // The window system asks for the window to be drawn again: emitted as it
  // asks, from the event that asks, never from inside a handler.
  void systemRepaint();
  // Drawing from the event loop has ended: everything in the list is drawn,
  // or a clear stopped it.
  void sweepEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What draws, or drew, on the surface since it was last cleared.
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
  // Appends `drawn` to the list.
  void Record(const Drawn& drawn);
  // Draws about `steps` more steps of what waits in drawn_; true once done.
  bool DrawSome(std::uint64_t steps);
  void ShowChanged();
  void DrawingEnded();
  void AskedToRepaint();

  QWidget& window_;
  WindowSurface surface_;
  std::vector<Drawn> drawn_;
  // How many of drawn_ are on the surface; the next one is being drawn, and
  // the rest wait.
  std::size_t done_ = 0;
  std::optional<ResumableSweep> sweep_;  // drawn_[done_], partly drawn
  SweepScheduler scheduler_;
  // Set by a resize during a sweep: the surface covers the window anew once
  // the sweep has ended.
  bool coverPending_ = false;
};

}  // namespace bandpass
