// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// True when both were given the same points, in the same order, to the bit.
inline bool SamePoints(const RecordingSurface& a, const RecordingSurface& b) {
  if (a.points.size() != b.points.size()) return false;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const auto& p = a.points[i];
    const auto& q = b.points[i];
    if (std::memcmp(&p.x, &q.x, sizeof p.x) != 0 || std::memcmp(&p.y, &q.y, sizeof p.y) != 0 ||
        p.colour != q.colour) {
      return false;
    }
  }
  return true;
}

}  // namespace bandpass::testing
