// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/curve_summary.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace bandpass {

void CurveSummaryBuilder::NewPeak(double f, float y) {
  summary_.peakHz = f;
  peakY_ = y;
  bandLimitY_ = static_cast<double>(y) + kBandTwips;
  bandLastHz_ = f;
  // The band's first point is the first that came within 3 dB of the peak,
  // which rose above every point before it: one of rises_, those from the
  // peak down to 3 dB below it. The last of them always stays, as it lies
  // less than kRiseKept below the peak.
  while (risesBegin_ < rises_.size() && static_cast<double>(rises_[risesBegin_].y) > bandLimitY_) ++risesBegin_;
  if (risesBegin_ == rises_.size()) {
    rises_.clear();
    risesBegin_ = 0;
  }
  if (risesBegin_ < rises_.size() && static_cast<double>(rises_.back().y) - static_cast<double>(y) < kRiseKept) return;
  if (risesBegin_ > rises_.size() / 2 && risesBegin_ > 64) {
    rises_.erase(rises_.begin(), rises_.begin() + static_cast<std::ptrdiff_t>(risesBegin_));
    risesBegin_ = 0;
  }
  rises_.push_back({f, y});
}

CurveSummary CurveSummaryBuilder::Summary() const {
  CurveSummary summary = summary_;
  if (summary.curve == Curve::Amplitude && summary.points != 0) {
    summary.peakDb = static_cast<double>(peakY_) / -160.0;
    const double first = rises_[risesBegin_].f;
    const bool upwards = first <= bandLastHz_;
    summary.bandLowHz = upwards ? first : bandLastHz_;
    summary.bandHighHz = upwards ? bandLastHz_ : first;
  }
  if (summary.curve == Curve::Phase && summary.points != 0) {
    summary.firstDegrees = Degrees(firstY_);
    summary.lastDegrees = Degrees(lastY_);
  }
  return summary;
}

namespace {

// `value` in fixed or exponent form with `precision` digits after the point,
// rounded exactly and independent of the C locale: the C++ library's
// conversion, or where it has none for floating point (the browser build's),
// its C library's, which keeps the full stop in every locale. An empty text
// where it does not fit.
std::string Write(double value, std::chars_format format, int precision) {
  char buffer[400];
#if defined(__EMSCRIPTEN__)
  const int length = std::snprintf(buffer, sizeof buffer, format == std::chars_format::fixed ? "%.*f" : "%.*e",
                                   precision, value);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return {buffer, static_cast<std::size_t>(length)};
#else
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (written.ec != std::errc()) return {};
  return {buffer, written.ptr};
#endif
}

// `value` with at most `decimals` decimals, trailing fraction zeros dropped,
// and no sign on a value that rounds to zero; in exponent form where the
// plain one would be very long or show nothing.
std::string Number(double value, int decimals, std::string_view decimalSeparator) {
  const double magnitude = std::fabs(value);
  const bool exponent = magnitude >= 1e15 || (magnitude != 0.0 && magnitude < 1e-4);
  const std::string text =
      exponent ? Write(value, std::chars_format::scientific, 5) : Write(value, std::chars_format::fixed, decimals);
  if (text.empty()) return "?";
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const std::string tail = e == std::string::npos ? std::string() : text.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  if (mantissa == "-0") mantissa = "0";
  std::string out;
  for (const char c : mantissa) {
    if (c == '.') {
      out += decimalSeparator;
    } else {
      out += c;
    }
  }
  return out + tail;
}

// A frequency to six significant digits below 100 kHz, to the hertz above.
std::string Hertz(double f, std::string_view separator) {
  const double magnitude = std::fabs(f);
  int decimals = 0;
  if (magnitude < 1e5 && magnitude != 0.0) decimals = 5 - static_cast<int>(std::floor(std::log10(magnitude)));
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  return Number(f, decimals, separator) + " Hz";
}

}  // namespace

std::string DescribeCurve(const CurveSummary& c, std::string_view separator) {
  if (c.curve == Curve::Amplitude) {
    if (c.points == 0) return "Ampiezza: nessun punto.";
    std::string text = "Ampiezza: massimo " + Number(c.peakDb, 2, separator) + " dB a " + Hertz(c.peakHz, separator);
    if (c.bandLowHz == c.bandHighHz) return text + "; entro 3 dB dal massimo solo lì.";
    return text + "; entro 3 dB dal massimo da " + Hertz(c.bandLowHz, separator) + " a " +
           Hertz(c.bandHighHz, separator) + ".";
  }
  if (c.points == 0) return "Fase: nessun punto.";
  std::string text = "Fase: " + Number(c.firstDegrees, 1, separator) + "\u00b0 a " + Hertz(c.firstHz, separator);
  if (c.points == 1) return text + ".";
  text += ", " + Number(c.lastDegrees, 1, separator) + "\u00b0 a " + Hertz(c.lastHz, separator);
  if (!c.crossesZero) return text + "; non passa per 0\u00b0.";
  return text + "; passa per 0\u00b0 a " + Hertz(c.zeroHz, separator) + ".";
}

std::string DescribeCurves(const std::vector<CurveSummary>& curves, std::string_view separator) {
  if (curves.empty()) return "Nessuna curva.";
  std::string text;
  for (const CurveSummary& curve : curves) {
    if (!text.empty()) text += ' ';
    text += DescribeCurve(curve, separator);
  }
  return text;
}

}  // namespace bandpass
