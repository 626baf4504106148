// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The design every benchmark measures, read from field texts as the window's
// buttons read them, and the check that the floor still computes what the
// sweeps compute.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/floor.h"
#include "design/filter_design.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace bandpass::bench {

// f1 = 1000, f2 = 2000, R = 50, step 1, Butterworth, up to `fMax`.
inline FilterDesign BenchDesign(Curve button, const std::string& fMax) {
  const FieldTexts texts{"1000", "2000", "50", fMax, "1"};
  return *DesignFilter(ReadFilterInputs(texts, button), "Butterworth");
}

class PointList final : public PlotSurface {
 public:
  void ClearSurface() override {}
  void PlotPoint(float x, float y, std::uint32_t) override { points.push_back({x, y}); }
  void PlotLine(float, float, float, float, std::uint32_t) override {}
  std::vector<FloorPoint> points;
};

// True when the sweep and the floor give the same points to the bit; reports
// the first difference on stderr otherwise.
template <typename Sweep, typename PointAt>
bool SameCoordinates(const char* name, const FilterDesign& design, Sweep sweep, PointAt pointAt) {
  PointList swept;
  sweep(design, swept);
  std::vector<FloorPoint> floor;
  ForEachFloorPoint(design, pointAt, [&](FloorPoint p) { floor.push_back(p); });
  if (swept.points.size() != floor.size()) {
    std::fprintf(stderr, "%s: the sweep plots %zu points, the floor %zu\n", name, swept.points.size(), floor.size());
    return false;
  }
  for (std::size_t i = 0; i < floor.size(); ++i) {
    const FloorPoint a = swept.points[i];
    const FloorPoint b = floor[i];
    if (a.x != b.x || a.y != b.y) {
      std::fprintf(stderr, "%s: point %zu is (%a, %a) in the sweep, (%a, %a) in the floor\n", name, i,
                   static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                   static_cast<double>(b.y));
      return false;
    }
  }
  return true;
}

// The floor is a copy of the sweeps' arithmetic; a benchmark against a floor
// that computes something else would measure nothing. Run once at start.
inline bool FloorMatchesSweeps(const std::string& fMax) {
  const bool amplitude =
      SameCoordinates("AmplitudeSweep", BenchDesign(Curve::Amplitude, fMax), AmplitudeSweep, AmplitudeFloorPoint);
  const bool phase = SameCoordinates("PhaseSweep", BenchDesign(Curve::Phase, fMax), PhaseSweep, PhaseFloorPoint);
  return amplitude && phase;
}

}  // namespace bandpass::bench
