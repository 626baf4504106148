// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

#include <chrono>

#include "app/window_surface.h"
#include "design/filter_design.h"

class QEvent;
class QWidget;

namespace bandpass {

// The plot drawn straight onto a window's client area: the drawing surface
// that covers the area, the rules for when the grid is drawn again, and the
// showing of a click's progress.
//
// The window system's own repaints (first display, resize, restore, an
// uncovered window) emit systemRepaint() before the window shows the surface,
// so the grid is drawn over whatever the surface holds. The program's own
// paints (after a click, and the progress paints during one) only show the
// surface. The canvas hears the window's events through an event filter; the
// window itself overrides none.
class PlotCanvas final : public QObject {
  Q_OBJECT

 public:
  // Draws on `window`, which must outlive the canvas. Cover() once the
  // window has its size and palette.
  explicit PlotCanvas(QWidget& window);

  // Makes the surface cover the window's client area (or the whole screen,
  // if larger, so that a maximized window never outgrows it) in device
  // pixels, in the window's background colour.
  void Cover();

  WindowSurface& Surface() { return surface_; }
  // A copy of what the surface holds, in device pixels (see
  // WindowSurface::Image).
  QImage Image() const { return surface_.Image(); }
  double PixelsPerTwip() const { return surface_.PixelsPerTwip(); }

  // Asks for the window to show the surface after the handler returns.
  void ShowSurface();

  // While a plot click draws, the window shows what it has drawn each time
  // this much drawing time has passed: 100 ms unless a test shortens it.
  void SetProgressInterval(std::chrono::nanoseconds interval) { progressInterval_ = interval; }

  // For as long as a plot click draws: the window shows its progress, and
  // for a long sweep (over a million points) the busy pointer is up over the
  // application. Both end, and the window is asked to show the surface, when
  // the Drawing goes, however the handler returns.
  class Drawing {
   public:
    Drawing(PlotCanvas& canvas, bool longSweep);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

   private:
    PlotCanvas& canvas_;
    bool busy_;
  };
  [[nodiscard]] Drawing StartDrawing(const FilterInputs& sweep) { return Drawing(*this, IsLongSweep(sweep)); }

  // A sweep of more points than a million: it takes a good fraction of a
  // second or more, so the pointer shows the program busy. The million
  // points of the benchmark click are a short sweep; a sweep beyond reach
  // draws nothing and is short too.
  static bool IsLongSweep(const FilterInputs& sweep);

 signals:
  // The window system asked for the window to be drawn again; emitted while
  // the window paints, before it shows the surface.
  void systemRepaint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();
  // Paints the part of the window over the surface's `devicePixels` at once,
  // while a click is still drawing.
  void ShowProgress(const QRect& devicePixels);

  QWidget& window_;
  WindowSurface surface_;
  // Set when the window system asks for the window to be drawn again (first
  // display, resize, restore, expose); the next paint then emits
  // systemRepaint().
  bool systemRepaint_ = true;
  // Set while ShowProgress paints: such a paint never emits systemRepaint().
  bool showingProgress_ = false;
  std::chrono::nanoseconds progressInterval_ = std::chrono::milliseconds(100);
};

}  // namespace bandpass
