// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

namespace bandpass {

// Where the plot is drawn. Coordinates are twips from the top-left corner of
// the drawing area, x to the right and y downwards; colours are 0x00BBGGRR
// (red in the low byte). Points and lines are one pixel wide and opaque; a
// point outside the area is simply not visible.
class PlotSurface {
 public:
  virtual ~PlotSurface() = default;
  virtual void ClearSurface() = 0;
  virtual void PlotPoint(float x, float y, std::uint32_t colour) = 0;
  // Points x[i], y[i] for i from 0 to count - 1, in that order, all in one
  // colour: what PlotPoint for each of them draws, which is what this
  // default does. The sweeps hand over their points this way, many at a
  // time; a surface can override it to draw them faster.
  virtual void PlotPoints(const float* x, const float* y, std::size_t count, std::uint32_t colour) {
    for (std::size_t i = 0; i < count; ++i) PlotPoint(x[i], y[i], colour);
  }
  virtual void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) = 0;
};

inline constexpr std::uint32_t kGridColour = 7;
inline constexpr std::uint32_t kAxisColour = 0;
inline constexpr std::uint32_t kAmplitudeColour = 0x00FF0000;  // blue
inline constexpr std::uint32_t kPhaseColour = 0x000000FF;      // red

// The plot area is 9200 × 6400 twips at the top-left corner. The sweeps put
// fMax at its right edge; the amplitude plot puts 0 dB at its top edge and
// the floor, kLevelSpanDb below, at its bottom edge.
inline constexpr float kPlotWidth = 9200.0f;
inline constexpr float kPlotHeight = 6400.0f;
inline constexpr float kLevelSpanDb = 40.0f;

// The dotted grid (40 columns of 230 twips, 20 rows of 320) and the three
// solid axes: bottom, left and centre. Draws over what is there.
void DrawGrid(PlotSurface& surface);

}  // namespace bandpass
