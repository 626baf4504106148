// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for both plot clicks without the window: the five field texts
// and the list text are read and designed as each button does (the phase
// button with its step of 1, whatever the step text says) and swept into a
// surface that checks what it is given.
//
// Input: six texts separated by '\0' (f1, f2, r, fMax, step, list); missing
// texts are empty and the list text takes the rest of the input.
//
// Checked: no crash and no UB anywhere; every coordinate handed to the
// surface is finite; amplitude points are blue and at most 6400 twips down
// (the -40 dB floor), phase points are red and between 640 and 6400 twips
// (0 to 360 degrees); a sweep never plots more points than its fMax and step
// allow (see MaxSweepPoints).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "design/filter_design.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace {

// Inputs whose sweeps could plot more points than this are not swept, so
// that each run ends quickly.
constexpr double kMaxPointsPerRun = 100000.0;

const bandpass::FilterInputs* currentInputs = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "click_fuzz: %s\n", what);
  if (currentInputs != nullptr) {
    const bandpass::FilterInputs& in = *currentInputs;
    std::fprintf(stderr, "  f1 %.17g f2 %.17g r %.17g fMax %.17g step %.17g\n", in.f1, in.f2,
                 in.r, in.fMax, in.step);
  }
  std::abort();
}

// Aborts on a non-finite coordinate and records what it was given.
class CheckingSurface final : public bandpass::PlotSurface {
 public:
  void ClearSurface() override {}

  void PlotPoint(float x, float y, std::uint32_t colour) override {
    if (!std::isfinite(x) || !std::isfinite(y)) Fail("PlotPoint got a non-finite coordinate");
    ++points;
    if (colour != expectedColour) otherColour = true;
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }

  void PlotLine(float x1, float y1, float x2, float y2, std::uint32_t /*colour*/) override {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
      Fail("PlotLine got a non-finite coordinate");
    }
    ++lines;
  }

  void Reset(std::uint32_t colour) {
    points = 0;
    lines = 0;
    expectedColour = colour;
    otherColour = false;
    minY = std::numeric_limits<float>::infinity();
    maxY = -std::numeric_limits<float>::infinity();
  }

  long points = 0;
  long lines = 0;
  std::uint32_t expectedColour = 0;
  bool otherColour = false;
  float minY = 0.0f;
  float maxY = 0.0f;
};

// The most points a sweep from f = 1 by `step` while f has not passed `fMax`
// can plot.
//
// f is a running sum, so each step moves it by the rounded f + step, not by
// step. Every f that gets a point lies between 1 and fMax, where doubles are
// at most h apart; rounding to nearest then moves f by at least |step| - h/2.
// It also moves f by at least |step| / 2 whenever it moves f at all (the sweep
// stops when it does not): either the sum rounds to the neighbour of f, which
// is further than |step|, or it stays within half a spacing of the exact sum.
// So after the first point each point needs an advance of at least
// aMin = max(|step| / 2, |step| - h / 2) towards fMax.
double MaxSweepPoints(double fMax, double step) {
  const bool runs = step > 0.0 ? 1.0 <= fMax : 1.0 >= fMax;
  if (!runs) return 0.0;
  const double m = std::max(1.0, std::fabs(fMax));
  // At least the spacing of the doubles up to m (twice the gap below m).
  const double h = 2.0 * (m - std::nextafter(m, 0.0));
  const double a = std::fabs(step);
  const double aMin = std::max(a / 2.0, a - (h / 2.0));
  // The relative slack covers the rounding of this computation itself.
  return std::floor((std::fabs(fMax - 1.0) / aMin) * (1.0 + 1e-12)) + 1.0;
}

bool DrawGridChecked() {
  CheckingSurface surface;
  surface.Reset(bandpass::kGridColour);
  bandpass::DrawGrid(surface);
  if (surface.points == 0 || surface.lines != 3) Fail("DrawGrid drew an unexpected grid");
  return true;
}

void CheckAmplitude(const bandpass::FilterDesign& design) {
  const double bound = MaxSweepPoints(design.inputs.fMax, design.inputs.step);
  if (bound > kMaxPointsPerRun) return;
  CheckingSurface surface;
  surface.Reset(bandpass::kAmplitudeColour);
  bandpass::AmplitudeSweep(design, surface);
  if (static_cast<double>(surface.points) > bound) Fail("amplitude sweep plotted too many points");
  if (surface.otherColour) Fail("amplitude point not in the amplitude colour");
  if (surface.lines != 0) Fail("amplitude sweep drew a line");
  if (surface.points > 0 && surface.maxY > 6400.0f) Fail("amplitude point below the -40 dB floor");
}

void CheckPhase(const bandpass::FilterDesign& design) {
  const double bound = MaxSweepPoints(design.inputs.fMax, design.inputs.step);
  if (bound > kMaxPointsPerRun) return;
  CheckingSurface surface;
  surface.Reset(bandpass::kPhaseColour);
  bandpass::PhaseSweep(design, surface);
  if (static_cast<double>(surface.points) > bound) Fail("phase sweep plotted too many points");
  if (surface.otherColour) Fail("phase point not in the phase colour");
  if (surface.lines != 0) Fail("phase sweep drew a line");
  if (surface.points > 0 && (surface.minY < 640.0f || surface.maxY > 6400.0f)) {
    Fail("phase point outside 0 to 360 degrees");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool gridChecked = DrawGridChecked();
  (void)gridChecked;

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  bandpass::FieldTexts texts;
  std::string* fields[] = {&texts.f1, &texts.f2, &texts.r, &texts.fMax, &texts.step};
  for (std::string* field : fields) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    field->assign(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const std::string_view listText = rest;

  for (const bandpass::Curve button : {bandpass::Curve::Amplitude, bandpass::Curve::Phase}) {
    const bandpass::FilterInputs inputs = bandpass::ReadFilterInputs(texts, button);
    for (const double value : {inputs.f1, inputs.f2, inputs.r, inputs.fMax, inputs.step}) {
      if (!std::isfinite(value)) Fail("ReadFilterInputs gave a non-finite value");
    }
    currentInputs = &inputs;
    const std::optional<bandpass::FilterDesign> design = bandpass::DesignFilter(inputs, listText);
    if (design && button == bandpass::Curve::Amplitude) CheckAmplitude(*design);
    if (design && button == bandpass::Curve::Phase) CheckPhase(*design);
  }
  currentInputs = nullptr;
  return 0;
}
