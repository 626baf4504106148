// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "response/plot_surface.h"

namespace bandpass::testing {

// Keeps every call it is given, in order.
class RecordingSurface : public PlotSurface {
 public:
  struct Point {
    float x, y;
    std::uint32_t colour;
  };
  struct Line {
    float x1, y1, x2, y2;
    std::uint32_t colour;
  };

  void ClearSurface() override { ++clears; }
  void PlotPoint(float x, float y, std::uint32_t colour) override { points.push_back({x, y, colour}); }
  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t colour) override {
    lines.push_back({x1, y1, x2, y2, colour});
  }

  int clears = 0;
  std::vector<Point> points;
  std::vector<Line> lines;
};

}  // namespace bandpass::testing
