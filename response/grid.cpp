// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstddef>
#include <cstdint>

#include "response/plot_surface.h"

namespace bandpass {
namespace {

// The loop counters are 16-bit; the limits they count to are the plot's size
// (floats in plot_surface.h) converted to the same type.
constexpr auto kWidth = static_cast<std::int16_t>(kPlotWidth);    // 9200
constexpr auto kHeight = static_cast<std::int16_t>(kPlotHeight);  // 6400

}  // namespace

void DrawGrid(PlotSurface& surface) {
  // Each dotted line is handed to the surface as one batch of points.
  float xs[161];
  float ys[161];
  // Vertical dotted lines: 41 columns of 161 dots, 40 twips apart.
  for (std::int16_t x = 0; x <= kWidth; x = static_cast<std::int16_t>(x + 230)) {
    std::size_t n = 0;
    for (std::int16_t y = 0; y <= kHeight; y = static_cast<std::int16_t>(y + 40)) {
      xs[n] = static_cast<float>(x);
      ys[n] = static_cast<float>(y);
      ++n;
    }
    surface.PlotPoints(xs, ys, n, kGridColour);
  }
  // Horizontal dotted lines: 21 rows of 154 dots, 60 twips apart; the last dot
  // of a row is at 9180, since 9240 passes the limit.
  for (std::int16_t y = 0; y <= kHeight; y = static_cast<std::int16_t>(y + 320)) {
    std::size_t n = 0;
    for (std::int16_t x = 0; x <= kWidth; x = static_cast<std::int16_t>(x + 60)) {
      xs[n] = static_cast<float>(x);
      ys[n] = static_cast<float>(y);
      ++n;
    }
    surface.PlotPoints(xs, ys, n, kGridColour);
  }
  surface.PlotLine(0.0f, kPlotHeight, kPlotWidth, kPlotHeight, kAxisColour);  // bottom axis
  surface.PlotLine(0.0f, 0.0f, 0.0f, kPlotHeight, kAxisColour);                // left axis
  surface.PlotLine(kPlotWidth / 2.0f, 0.0f, kPlotWidth / 2.0f, kPlotHeight, kAxisColour);  // centre line
}

}  // namespace bandpass
