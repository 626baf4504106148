// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The floor the sweeps are measured against: the arithmetic of one sweep
// (element impedances, the ten ladder steps, magnitude or angle, the level,
// the coordinates) written inline in one loop, with no calls and no surface.
// It returns a sum of the coordinates so that nothing is optimised away.

#include <cmath>
#include <cstdint>

#include "design/filter_design.h"
#include "response/plot_surface.h"

namespace bandpass::bench {

struct Pair {
  double re, im;
};
inline Pair Add(Pair a, Pair b) { return {a.re + b.re, a.im + b.im}; }
inline Pair Mul(Pair a, Pair b) { return {(a.re * b.re) - (a.im * b.im), (a.re * b.im) + (a.im * b.re)}; }
inline Pair Div(Pair a, Pair b) {
  const double d = (b.re * b.re) + (b.im * b.im);
  return {((a.re * b.re) + (a.im * b.im)) / d, ((b.re * a.im) - (a.re * b.im)) / d};
}
inline Pair Par(Pair a, Pair b) { return Div(Mul(a, b), Add(a, b)); }

inline Pair FloorVoltage(const FilterDesign& d, double f) {
  const ComponentValues& c = d.components;
  const double k = 6.28 * f;
  const Pair zr{d.inputs.r, 0};
  const Pair zt = Par({0, k * c.l2}, {0, -1.0 / (k * c.c2)});
  const Pair zs = Add({0, k * c.l1}, {0, -1.0 / (k * c.c1)});
  const Pair zl = Par(zt, zr);
  const Pair zb = Add(zs, zl);
  const Pair zn = Par(zt, zb);
  const Pair iin = Div({1, 0}, Add(zr, zn));
  return Div(Mul(Mul(iin, zn), zl), zb);
}

// One point of each sweep, in twips, as the floor computes it.
struct FloorPoint {
  float x, y;
};

inline FloorPoint AmplitudeFloorPoint(const FilterDesign& design, double f, double xScale) {
  const Pair v = FloorVoltage(design, f);
  double level = (std::log(std::sqrt((v.re * v.re) + (v.im * v.im))) / std::log(10.0)) * 20.0;
  if (level < -40.0) level = -40.0;
  return {static_cast<float>(f * xScale), static_cast<float>(level * static_cast<double>(-kPlotHeight / kLevelSpanDb))};
}

inline FloorPoint PhaseFloorPoint(const FilterDesign& design, double f, double xScale) {
  const Pair v = FloorVoltage(design, f);
  const double re = v.re == 0.0 && v.im != 0.0 ? 1e-8 : v.re;
  const double offset = re < 0.0 ? 180.0 : (v.im < 0.0 ? 360.0 : 0.0);
  const double phi = (std::atan(v.im / re) * 57.2957) + offset;
  return {static_cast<float>(f * xScale), static_cast<float>(static_cast<double>(kPlotHeight) - ((360.0 - phi) * 16.0))};
}

// Hands `use` each point that `pointAt` computes over the frequencies of a
// sweep of `design` (upwards; the benchmarks sweep no other way).
template <typename PointAt, typename Use>
inline void ForEachFloorPoint(const FilterDesign& design, PointAt pointAt, Use use) {
  const double xScale = static_cast<double>(kPlotWidth) / design.inputs.fMax;
  for (double f = 1; f <= design.inputs.fMax; f += design.inputs.step) use(pointAt(design, f, xScale));
}

// The floor of one sweep: its points' coordinates summed.
template <typename PointAt>
inline float FloorSweep(const FilterDesign& design, std::int64_t& points, PointAt pointAt) {
  float sum = 0;
  ForEachFloorPoint(design, pointAt, [&](FloorPoint p) {
    sum += p.x + p.y;
    ++points;
  });
  return sum;
}

inline float AmplitudeFloor(const FilterDesign& design, std::int64_t& points) {
  return FloorSweep(design, points, AmplitudeFloorPoint);
}

inline float PhaseFloor(const FilterDesign& design, std::int64_t& points) {
  return FloorSweep(design, points, PhaseFloorPoint);
}

}  // namespace bandpass::bench
