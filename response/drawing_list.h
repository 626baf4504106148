// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "design/filter_design.h"
#include "response/curve_summary.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace bandpass {

// Where one drawing lands: the area the surface covered and the scale of
// the screen when it was asked for, in logical pixels. The surface applies
// its device pixel ratio when it draws, so that a drawing made again at
// another ratio keeps its place and its reach.
struct PlotGeometry {
  // The area, from the top-left corner: points beyond it are not drawn.
  int width = 0;
  int height = 0;
  // Logical pixels a twip (1/15 at 96 dots per inch).
  double pixelsPerTwip = 1.0 / 15.0;
};

// A surface whose area and scale follow its window: what is drawn next
// lands as at `geometry`.
class PlotSurfaceWithGeometry : public PlotSurface {
 public:
  virtual void DrawAt(const PlotGeometry& geometry) = 0;
};

// One thing the window's handlers draw: the grid, or a sweep of one design,
// at the geometry in force when it was asked for.
struct PlotItem {
  enum class Kind : std::uint8_t { kGrid, kSweep };
  Kind kind = Kind::kGrid;
  FilterDesign design{};  // a sweep's; unused for the grid
  Curve curve = Curve::Amplitude;
  PlotGeometry geometry;
  // A sweep's, once it has been drawn to its end (or a copy of it had been).
  std::optional<CurveSummary> summary;
  // The sweep has been drawn to its end since it was appended.
  bool ended = false;

  static PlotItem Grid(const PlotGeometry& geometry) { return {Kind::kGrid, {}, Curve::Amplitude, geometry, std::nullopt, false}; }
  static PlotItem Sweep(const FilterDesign& design, Curve curve, const PlotGeometry& geometry) {
    return {Kind::kSweep, design, curve, geometry, std::nullopt, false};
  }
};

// True when the two draw the very same pixels: the same kind at the same
// geometry and, for sweeps, the same curve of the same design, every double
// compared bit for bit (0.0 and -0.0 differ, and so would two NaNs of
// different bits).
bool SameItem(const PlotItem& a, const PlotItem& b);

// What has been drawn on a surface since it was last cleared, and what waits
// to be drawn, in the order it was asked for, with the sweep being drawn
// kept part way.
//
// Drawing the same thing again sets the same pixels to the same colours, and
// whatever was drawn between the two copies is covered by the later one
// exactly where the earlier one drew. So an earlier copy, drawn already or
// still waiting, can go when its like is appended: the pixels end the same
// as if both were drawn. Holding the space bar on "Ampiezza" therefore
// queues no more than one click's drawing behind the one being drawn. The
// sweep partly drawn stays: it goes on from where it is.
class DrawingList {
 public:
  DrawingList() = default;
  DrawingList(const DrawingList&) = delete;
  DrawingList& operator=(const DrawingList&) = delete;

  // Appends `item`, dropping every earlier copy of it but the one partly
  // drawn. The copy takes the summary of a dropped one that had been drawn
  // to its end, whose pixels stay on the surface.
  void Append(const PlotItem& item);
  // Drops everything, drawn or waiting, then stops the sweep partly drawn
  // (its worker threads are joined before this returns).
  void Clear();
  // Everything is to be drawn again from the first item, as on a new
  // surface: the sweep partly drawn starts again from its first step.
  void Rewind();

  // The next item to draw, partly drawn or not begun; null when nothing
  // waits.
  const PlotItem* Next() const { return next_ < items_.size() ? &items_[next_] : nullptr; }
  bool Waiting() const { return next_ < items_.size(); }
  // True while Next() has been drawn in part.
  bool PartlyDrawn() const { return partial_.has_value(); }
  // Everything in the list, drawn or waiting, oldest first.
  const std::vector<PlotItem>& Items() const { return items_; }
  // How many of Items() are drawn to their end.
  std::size_t DrawnCount() const { return next_; }
  // What the sweeps drawn to their end show, oldest first: each sweep in the
  // list that has a summary.
  std::vector<CurveSummary> Summaries() const;
  // Changes each time Summaries() may have changed.
  std::uint64_t SummariesVersion() const { return summariesVersion_; }
  // How many sweeps appended have been drawn to their end, each counted
  // once (not again when a rewind draws it anew), and the summary of the
  // last of them.
  std::uint64_t CurvesEnded() const { return curvesEnded_; }
  const CurveSummary& LastCurveEnded() const { return lastCurveEnded_; }

  // Draws on `surface`, each item at its own geometry, the grids that wait
  // and up to about `steps` frequency steps of the next sweep, stopping after
  // a sweep has ended; true once nothing waits.
  bool DrawSome(PlotSurfaceWithGeometry& surface, std::uint64_t steps);

 private:
  std::vector<PlotItem> items_;
  // items_[0, next_) are drawn; items_[next_] is the next, partly drawn while
  // partial_ holds its sweep.
  std::size_t next_ = 0;
  std::optional<ResumableSweep> partial_;
  std::uint64_t summariesVersion_ = 0;
  std::uint64_t curvesEnded_ = 0;
  CurveSummary lastCurveEnded_;
};

}  // namespace bandpass
