// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/sweep.h"

#include <cmath>
#include <limits>

#include "response/ladder.h"

namespace bandpass {
namespace {

constexpr float kNoPoint = std::numeric_limits<float>::quiet_NaN();

constexpr double kFloorDb = -static_cast<double>(kLevelSpanDb);  // -40 dB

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

// Steps f from 1 by the design's step while it has not passed fMax and plots
// the point that `yAt(f)` gives, at x = f × (9200 / fMax). f is a running
// sum, never 1 + n × step. The loop also ends where the sum stops advancing
// (a step far below f's precision), so it cannot run for ever.
template <typename YAt>
inline void Sweep(const FilterInputs& inputs, PlotSurface& surface, std::uint32_t colour,
                  YAt&& yAt) {
  const double limit = inputs.fMax;
  const double increment = inputs.step;
  if (IsBeyondReach(limit, increment)) return;
  const double xScale = static_cast<double>(kPlotWidth) / limit;
  double f = 1.0;
  while (increment > 0.0 ? f <= limit : f >= limit) {
    const float y = yAt(f);
    const float x = ToCoordinate(f * xScale);
    if (!std::isnan(x) && !std::isnan(y)) surface.PlotPoint(x, y, colour);
    const double next = f + increment;
    if (next == f) break;
    f = next;
  }
}

}  // namespace

double PlannedSweepPoints(double fMax, double step) {
  if (!(step > 0.0 ? 1.0 <= fMax : 1.0 >= fMax)) return 0.0;
  if (1.0 + step == 1.0) return 1.0;  // the running sum stalls at once
  return std::floor((fMax - 1.0) / step) + 1.0;
}

bool IsBeyondReach(double fMax, double step) { return !(PlannedSweepPoints(fMax, step) <= kMaxSweepPoints); }

float AmplitudeY(ComplexValue v) { return AmplitudeYInline(v); }

float PhaseY(ComplexValue v) { return PhaseYInline(v); }

void AmplitudeSweep(const FilterDesign& design, PlotSurface& surface) {
  Sweep(design.inputs, surface, kAmplitudeColour,
        [&](double f) { return AmplitudeYInline(EvaluateLadder(design, f)); });
}

void PhaseSweep(const FilterDesign& design, PlotSurface& surface) {
  Sweep(design.inputs, surface, kPhaseColour, [&](double f) { return PhaseYInline(EvaluateLadder(design, f)); });
}

}  // namespace bandpass
