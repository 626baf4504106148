// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pieces of a sweep, shared by the sweep on the caller's thread
// (sweep.cpp) and the worker threads of a long one (sweep_workers.cpp):
// the running sum of the frequency, the points of a run of frequencies, and
// handing them to the surface. Not for use outside response/.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "design/filter_design.h"
#include "response/complex_value.h"
#include "response/curve_summary.h"
#include "response/ladder_lanes.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace bandpass::sweep_points {

inline constexpr float kNoPoint = std::numeric_limits<float>::quiet_NaN();

inline constexpr double kFloorDb = -static_cast<double>(kLevelSpanDb);  // -40 dB

// Frequencies evaluated, and points handed over, at a time.
inline constexpr std::size_t kBatch = 256;

inline bool IsFinite(ComplexValue v) { return std::isfinite(v.re) && std::isfinite(v.im); }

// Rounds to float; NaN for what a float cannot hold.
inline float ToCoordinate(double value) {
  const auto rounded = static_cast<float>(value);
  return std::isfinite(rounded) ? rounded : kNoPoint;
}

inline float AmplitudeYInline(ComplexValue v) {
  if (!IsFinite(v)) return kNoPoint;
  const double magnitude = std::sqrt((v.re * v.re) + (v.im * v.im));
  double level = (std::log(magnitude) / std::log(10.0)) * 20.0;
  if (level < kFloorDb) level = kFloorDb;  // also takes a zero voltage (-inf dB)
  // -160 twips a dB, formed in single precision (where it is exact).
  const auto twipsPerDb = static_cast<double>(-kPlotHeight / kLevelSpanDb);
  return ToCoordinate(level * twipsPerDb);
}

inline float PhaseYInline(ComplexValue v) {
  if (!IsFinite(v)) return kNoPoint;
  double re = v.re;
  const double im = v.im;
  if (re == 0.0) {
    if (im == 0.0) return kNoPoint;  // a zero voltage has no angle
    re = 1e-8;
  }
  // The quadrant table (re > 0, im = 0: 0; re < 0, im = 0: 180; im > 0, re > 0:
  // 0; im > 0, re < 0: 180; im < 0, re < 0: 180; im < 0, re > 0: 360), of
  // whose rows exactly one holds for every voltage that gets a point. A zero
  // voltage, for which none holds, gets no point, so no offset ever carries
  // over from one point to the next.
  const double quadrantOffset = re < 0.0 ? 180.0 : (im < 0.0 ? 360.0 : 0.0);
  const double phi = (std::atan(im / re) * 57.2957) + quadrantOffset;
  return ToCoordinate(static_cast<double>(kPlotHeight) - ((360.0 - phi) * 16.0));
}

// How a run of frequency steps ended: not at all (it took all it was
// allowed), at a frequency past fMax (which takes no step), or after a step
// where the running sum stopped advancing.
enum class SweepEnd : std::uint8_t { None, PassedLimit, Stalled };

// Takes at most `max` steps of f by the step while f has not passed fMax
// (upwards for a positive step, downwards for a negative one), writing each
// step's frequency to `out`, and returns how many it took. f is a running
// sum, never 1 + n × step, and is left at the frequency of the next step.
// The run ends early where f has passed fMax, or where the sum stops
// advancing (a step far below f's precision), so that no sweep runs for ever.
inline std::size_t TakeFrequencies(double& f, const FilterInputs& inputs, double* out, std::size_t max,
                                   SweepEnd& end) {
  const double limit = inputs.fMax;
  const double increment = inputs.step;
  for (std::size_t n = 0; n < max; ++n) {
    if (!(increment > 0.0 ? f <= limit : f >= limit)) {
      end = SweepEnd::PassedLimit;
      return n;
    }
    out[n] = f;
    const double next = f + increment;
    if (next == f) {
      end = SweepEnd::Stalled;
      return n + 1;
    }
    f = next;
  }
  end = SweepEnd::None;
  return max;
}

// The point of each of `count` frequencies: x = f × (9200 / fMax) and the
// curve's y, each NaN where the point has no finite place. The ladder runs
// in lanes; the level's log and the angle's atan per point.
inline void EvaluatePoints(const FilterDesign& design, Curve curve, const double* f,
                           std::size_t count, float* x, float* y) {
  const double xScale = static_cast<double>(kPlotWidth) / design.inputs.fMax;
  double re[kBatch];
  double im[kBatch];
  for (std::size_t start = 0; start < count; start += kBatch) {
    const std::size_t n = count - start < kBatch ? count - start : kBatch;
    EvaluateLadderLanes(design, f + start, n, re, im);
    if (curve == Curve::Amplitude) {
      for (std::size_t i = 0; i < n; ++i) y[start + i] = AmplitudeYInline({re[i], im[i]});
    } else {
      for (std::size_t i = 0; i < n; ++i) y[start + i] = PhaseYInline({re[i], im[i]});
    }
    for (std::size_t i = 0; i < n; ++i) x[start + i] = ToCoordinate(f[start + i] * xScale);
  }
}

// Hands the surface the points among `count` that have a place (neither
// coordinate NaN), in order, a batch at a time, and adds each, with its
// frequency f, to the curve's summary.
inline void HandOver(PlotSurface& surface, std::uint32_t colour, const double* f, const float* x, const float* y,
                     std::size_t count, CurveSummaryBuilder& summary) {
  double batchF[kBatch];
  float batchX[kBatch];
  float batchY[kBatch];
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    batchF[n] = f[i];
    batchX[n] = x[i];
    batchY[n] = y[i];
    if (++n == kBatch) {
      surface.PlotPoints(batchX, batchY, n, colour);
      summary.Add(batchF, batchY, n);
      n = 0;
    }
  }
  if (n != 0) {
    surface.PlotPoints(batchX, batchY, n, colour);
    summary.Add(batchF, batchY, n);
  }
}

inline std::uint32_t CurveColour(Curve curve) {
  return curve == Curve::Amplitude ? kAmplitudeColour : kPhaseColour;
}

}  // namespace bandpass::sweep_points
