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

// Takes at most `steps` steps of f by the design's step while f has not
// passed fMax, and plots the point that `yAt(f)` gives, at x = f × (9200 /
// fMax). f is a running sum, never 1 + n × step, and is kept in `frequency`
// between calls. True once the sweep has ended: f has passed fMax, or the sum
// has stopped advancing (a step far below f's precision), so that no sweep
// runs for ever.
template <typename YAt>
inline bool SweepSteps(double& frequency, const FilterInputs& inputs, PlotSurface& surface,
                       std::uint32_t colour, std::uint64_t steps, YAt&& yAt) {
  const double limit = inputs.fMax;
  const double increment = inputs.step;
  const double xScale = static_cast<double>(kPlotWidth) / limit;
  double f = frequency;  // a local, which the surface's calls cannot reach
  bool ended = false;
  for (; steps != 0; --steps) {
    if (!(increment > 0.0 ? f <= limit : f >= limit)) {
      ended = true;
      break;
    }
    const float y = yAt(f);
    const float x = ToCoordinate(f * xScale);
    if (!std::isnan(x) && !std::isnan(y)) surface.PlotPoint(x, y, colour);
    const double next = f + increment;
    if (next == f) {
      ended = true;
      break;
    }
    f = next;
  }
  frequency = f;
  return ended;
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

ResumableSweep::ResumableSweep(const FilterDesign& design, Curve curve)
    : design_(design), curve_(curve), finished_(IsBeyondReach(design.inputs.fMax, design.inputs.step)) {}

bool ResumableSweep::Continue(PlotSurface& surface, std::uint64_t steps) {
  if (finished_) return true;
  const FilterDesign& design = design_;
  if (curve_ == Curve::Amplitude) {
    finished_ = SweepSteps(f_, design.inputs, surface, kAmplitudeColour, steps,
                           [&](double f) { return AmplitudeYInline(EvaluateLadder(design, f)); });
  } else {
    finished_ = SweepSteps(f_, design.inputs, surface, kPhaseColour, steps,
                           [&](double f) { return PhaseYInline(EvaluateLadder(design, f)); });
  }
  return finished_;
}

void AmplitudeSweep(const FilterDesign& design, PlotSurface& surface) {
  ResumableSweep(design, ResumableSweep::Curve::Amplitude).Continue(surface, ResumableSweep::kAllSteps);
}

void PhaseSweep(const FilterDesign& design, PlotSurface& surface) {
  ResumableSweep(design, ResumableSweep::Curve::Phase).Continue(surface, ResumableSweep::kAllSteps);
}

}  // namespace bandpass
