// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "app/drawing_scheduler.h"
#include "app/window_surface.h"
#include "design/filter_design.h"
#include "response/drawing_list.h"

class QEvent;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;

namespace bandpass {

// In Italian, like every text of the window.
inline constexpr const char* kPlotAccessibleName =
    "Grafico della risposta: ampiezza in blu e fase in rosso, secondo la frequenza";
inline constexpr const char* kPlotScales =
    "Ampiezza da 0 dB, in alto, a -40 dB, in basso; fase a 20\u00b0 per divisione, 0\u00b0 in basso; "
    "frequenza da 0, a sinistra, a Fmax, a destra. Ampiezza e Fase  aggiungono ciascuno la sua curva, "
    "Reset le cancella.";

// The plot: a widget that covers the window's client area beneath every
// control, with the drawing surface that the window's handlers draw on.
//
// The handlers run as their events come and append what they draw (the
// grid, a sweep) to the drawing list; the widget draws the list in that
// order, in slices from the event loop (DrawingScheduler), so the window
// keeps handling every event while a long curve draws. The pixels are then
// those of handling every event to its end before the next: a handler reads
// only the fields and the list, and only the drawing touches the surface.
// Each item draws at the size and scale the plot had when it was appended.
//
// Qt decides when the widget is shown, resized or painted. Shown (the first
// display, a restore from minimized) and resized, the plot asks for the
// window's repaint handler (repaintRequested()), whose grid takes its turn in
// the list. Its paints only show the surface, and after every step of
// drawing the widget has Qt paint what the step changed, so the screen shows
// the surface, idle or not.
//
// A move to a screen of another device pixel ratio starts the surface anew
// at that ratio and draws the list again there, in slices like any sweep,
// so the curves come back crisp at the new scale; a sweep under way starts
// again there and goes on. That is the one way a new ratio is taken up,
// whichever of the ratio's event, a resize at the new ratio or a paint comes
// first.
class PlotWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit PlotWidget(QWidget& window);

  // What the window's handlers draw, in the order they call them. A clear
  // drops whatever was drawn or still waits, stops the sweep being drawn,
  // clears the surface, and only then ends the drawing (drawingEnded());
  // the grid is drawn at once unless drawing waits before it; a sweep's
  // first slice draws at once, unless drawing waits before it, and the rest
  // follows from the event loop.
  void ClearSurface();
  void DrawGrid();
  void RunSweep(const FilterDesign& design, Curve curve);
  // Drops what waits to be drawn and stops the sweep being drawn (its
  // workers joined), leaving the surface as it is, and ends the drawing.
  void StopDrawing();

  // True while drawing goes on from the event loop: a sweep, what waits
  // behind it, or the list drawn again at a new scale.
  bool Drawing() const { return scheduler_.Drawing(); }

  // What the surface holds, in device pixels: a copy that later drawing
  // does not change (see WindowSurface::Image).
  QImage SurfaceImage() const { return surface_.Image(); }
  // Device pixels a twip of what is drawn next.
  double SurfacePixelsPerTwip() const;
  void SetSlicingForTesting(const DrawingScheduler::Slicing& slicing) { scheduler_.SetSlicingForTesting(slicing); }

 signals:
  // Qt has shown or resized the plot: the window is to be drawn again.
  // Emitted as Qt reports it, never from inside a handler.
  void repaintRequested();
  // Drawing from the event loop has ended: everything in the list is drawn,
  // or a clear dropped it.
  void drawingEnded();
  // A sweep that a handler asked for has been drawn to its end; `summary`
  // says what its curve shows (DescribeCurve). Not emitted for a curve drawn
  // again at a new scale.
  void curveEnded(const QString& summary);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The size and scale drawing is asked at now.
  PlotGeometry Geometry() const;
  // The area the surface is to cover, in logical pixels: the plot, or its
  // screen if that is larger, so that a maximized window never outgrows it.
  QSize CoveredArea() const;
  // Makes the surface cover CoveredArea() at `ratio`.
  void Cover(qreal ratio);
  // True when the surface is not yet made, or is at another device pixel
  // ratio than the plot.
  bool NeedsRatio() const;
  // Makes the surface at the plot's device pixel ratio if NeedsRatio().
  void FollowRatio();
  // Has Qt paint what drawing changed on the surface since the last call,
  // and tells assistive technology of the curves drawn to their end.
  void ShowChanged();
  void Describe();

  WindowSurface surface_;
  DrawingList list_;
  DrawingScheduler scheduler_;
  std::uint64_t describedVersion_ = UINT64_MAX;
  std::uint64_t curvesEnded_ = 0;
};

}  // namespace bandpass
