// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the ladder in SIMD lanes against the scalar ladder: r, the
// four component values and up to 64 frequencies are read from the input,
// each either as the 8 bytes of a double or as one of the values where the
// ladder's branches turn or its arithmetic leaves the doubles (0, -0, the
// smallest subnormal, huge values, infinities, NaN, and frequencies at and
// beside the tanks' resonance, 1 / (6.28 × sqrt(l2 × c2))).
//
// Input: a sequence of values, each a kind byte (see NextValue) followed, for
// the kind "raw", by 8 bytes; r, l1, c1, l2, c2 first, then the frequencies.
//
// Checked: at every lane width this processor has, vout of
// EvaluateLadderLanes is that of EvaluateLadder, bit for bit; where the
// scalar vout is NaN, the lanes' must be NaN too, but may carry another
// payload or sign (the compiler may swap the operands of a commutative
// operation, which picks the other NaN; no sweep draws a NaN).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "design/filter_design.h"
#include "response/complex_value.h"
#include "response/ladder.h"
#include "response/ladder_lanes.h"

namespace {

constexpr std::size_t kMaxFrequencies = 64;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return size_ == 0; }

  std::uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }

  // One value: kind byte k; k % 16 picks a special value, or for 0 and 15
  // the next 8 bytes as a double (zeros where the input has run out).
  // `resonance` is the frequency where the tanks' reactances meet.
  double NextValue(double resonance) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (Byte() % 16) {
      case 1: return 0.0;
      case 2: return -0.0;
      case 3: return inf;
      case 4: return -inf;
      case 5: return std::numeric_limits<double>::quiet_NaN();
      case 6: return std::numeric_limits<double>::denorm_min();
      case 7: return 1e308;
      case 8: return 1e-310;
      case 9: return std::numeric_limits<double>::max();
      case 10: return resonance;
      case 11: return std::nextafter(resonance, 0.0);
      case 12: return std::nextafter(resonance, inf);
      case 13: return -resonance;
      case 14: return static_cast<double>(Byte()) + 1.0;  // small whole values
      default: {
        std::uint8_t bytes[8] = {};
        for (std::uint8_t& b : bytes) b = Byte();
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
      }
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader reader(data, size);
  bandpass::FilterDesign design{};
  // Until l2 and c2 are read, a resonance of 1000 stands in.
  design.inputs.r = reader.NextValue(1000.0);
  bandpass::ComponentValues& c = design.components;
  c.l1 = reader.NextValue(1000.0);
  c.c1 = reader.NextValue(1000.0);
  c.l2 = reader.NextValue(1000.0);
  c.c2 = reader.NextValue(1000.0);
  const double resonance = 1.0 / (6.28 * std::sqrt(c.l2 * c.c2));

  double f[kMaxFrequencies];
  std::size_t count = 0;
  while (count < kMaxFrequencies && !reader.Empty()) f[count++] = reader.NextValue(resonance);

  double re[kMaxFrequencies];
  double im[kMaxFrequencies];
  for (const int lanes : {2, 4, 8}) {
    if (!bandpass::SetLaneWidthForTesting(lanes)) continue;
    bandpass::EvaluateLadderLanes(design, f, count, re, im);
    for (std::size_t i = 0; i < count; ++i) {
      const bandpass::ComplexValue v = bandpass::EvaluateLadder(design, f[i]);
      if (!SameBits(re[i], v.re) || !SameBits(im[i], v.im)) {
        std::fprintf(stderr,
                     "ladder_lanes_fuzz: %d lanes differ from the scalar ladder at f = %a\n"
                     "  r %a l1 %a c1 %a l2 %a c2 %a\n  lanes %a + %a j, scalar %a + %a j\n",
                     lanes, f[i], design.inputs.r, c.l1, c.c1, c.l2, c.c2, re[i], im[i], v.re, v.im);
        std::abort();
      }
    }
  }
  bandpass::SetLaneWidthForTesting(0);
  return 0;
}
