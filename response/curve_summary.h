// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/filter_design.h"
#include "response/plot_surface.h"

namespace bandpass {

// What one curve shows, in figures a screen reader can say, taken from the
// points the sweep drew: their frequencies and the levels or angles that
// their vertical places stand for (a level of y / -160 dB, an angle of
// 360 - (6400 - y) / 16 degrees). Points that had no place (no point drawn)
// count for nothing.
struct CurveSummary {
  Curve curve = Curve::Amplitude;
  std::uint64_t points = 0;  // points drawn

  // The amplitude curve: its highest level and the frequency of its first
  // point there, in the order drawn, and the lowest and highest frequencies
  // of the points within 3 dB of it (a place at most 480 twips below it).
  double peakDb = 0.0;
  double peakHz = 0.0;
  double bandLowHz = 0.0;
  double bandHighHz = 0.0;

  // The phase curve: the angles at its first and last points (its lowest
  // and highest frequencies, as it sweeps upwards), and where it first
  // wraps between 0° and 360°, which the plot shows as a jump from its
  // bottom to near its top or back: the frequency of the point on either
  // side of the jump whose angle lies nearer 0°.
  double firstHz = 0.0;
  double firstDegrees = 0.0;
  double lastHz = 0.0;
  double lastDegrees = 0.0;
  bool crossesZero = false;
  double zeroHz = 0.0;
};

// Gathers a CurveSummary from the points of a sweep as they are drawn, in
// order, at a cost of a comparison or two a point.
class CurveSummaryBuilder {
 public:
  explicit CurveSummaryBuilder(Curve curve) { summary_.curve = curve; }

  // The points drawn for frequencies f[i] at the vertical places y[i]
  // (finite), for i from 0 to count - 1, in order.
  void Add(const double* f, const float* y, std::size_t count) {
    if (summary_.curve == Curve::Amplitude) {
      for (std::size_t i = 0; i < count; ++i) AddAmplitude(f[i], y[i]);
    } else {
      for (std::size_t i = 0; i < count; ++i) AddPhase(f[i], y[i]);
    }
  }
  void Add(double f, float y) { Add(&f, &y, 1); }

  CurveSummary Summary() const;

  // Of the points that rise above all before them, those kept to find where
  // the band within 3 dB of the peak begins: one where the rise since the
  // last one kept reaches this many twips (1/8192 of 3 dB), so that a sweep
  // of a great many points rising slowly to its peak keeps at most 8193 of
  // them. Where a sweep's steps are that fine, the band begins at a point
  // at most 0.0004 dB higher than the first within 3 dB, a few steps later.
  static constexpr double kRiseKept = 480.0 / 8192.0;

 private:
  struct Rise {
    double f;
    float y;
  };

  void AddAmplitude(double f, float y) {
    if (summary_.points++ == 0 || y < peakY_) {
      NewPeak(f, y);
    } else if (static_cast<double>(y) <= bandLimitY_) {
      bandLastHz_ = f;
    }
  }
  void NewPeak(double f, float y);

  // A jump of more than 180° between two points (2880 twips) is a wrap
  // through 0°.
  void AddPhase(double f, float y) {
    if (summary_.points++ == 0) {
      summary_.firstHz = f;
      firstY_ = y;
    } else if (!summary_.crossesZero && std::fabs(static_cast<double>(y) - static_cast<double>(lastY_)) > 2880.0) {
      summary_.crossesZero = true;
      summary_.zeroHz = FromZero(y) < FromZero(lastY_) ? f : summary_.lastHz;
    }
    summary_.lastHz = f;
    lastY_ = y;
  }
  static double Degrees(float y) {
    return 360.0 - ((static_cast<double>(kPlotHeight) - static_cast<double>(y)) / 16.0);
  }
  static double FromZero(float y) {
    const double degrees = Degrees(y);
    return degrees < 180.0 ? degrees : 360.0 - degrees;
  }

  // 3 dB at 160 twips a dB.
  static constexpr double kBandTwips = 480.0;

  CurveSummary summary_;
  float peakY_ = 0.0f;
  double bandLimitY_ = 0.0;  // 3 dB below the peak
  double bandLastHz_ = 0.0;
  float firstY_ = 0.0f;
  float lastY_ = 0.0f;
  // The points that rose above every earlier one, still within 3 dB of the
  // peak, from rises_[risesBegin_] on, highest last.
  std::vector<Rise> rises_;
  std::size_t risesBegin_ = 0;
};

// The curves in Italian, one sentence each, in the order given; numbers with
// `decimalSeparator` for the decimal point. "Nessuna curva." for none.
std::string DescribeCurves(const std::vector<CurveSummary>& curves, std::string_view decimalSeparator);
std::string DescribeCurve(const CurveSummary& curve, std::string_view decimalSeparator);

}  // namespace bandpass
