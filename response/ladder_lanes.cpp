// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/ladder_lanes.h"

#include <atomic>
#include <cstring>

#include "response/complex_value.h"
#include "response/ladder.h"

// AVX2 and AVX-512 functions are compiled beside the baseline ones and
// chosen at run time, on x86-64 with GCC or clang, except for Windows: GCC
// for Windows does not align the stack beyond 16 bytes (GCC bug 54412), yet
// spills 32- and 64-byte vectors with aligned moves, and the ladder keeps
// more values alive than there are registers, so AVX code would crash there.
// The Windows build keeps the 2 lanes of SSE2.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define BANDPASS_WIDE_LANES 1
#else
#define BANDPASS_WIDE_LANES 0
#endif

namespace bandpass {
namespace {

// Vectors of 2, 4 and 8 doubles, and of as many 64-bit masks (all ones where
// a comparison holds).
// The mask type is what a comparison gives.
typedef double Doubles2 __attribute__((vector_size(16)));
using Mask2 = decltype(Doubles2{} == Doubles2{});
#if BANDPASS_WIDE_LANES
typedef double Doubles4 __attribute__((vector_size(32)));
using Mask4 = decltype(Doubles4{} == Doubles4{});
typedef double Doubles8 __attribute__((vector_size(64)));
using Mask8 = decltype(Doubles8{} == Doubles8{});
#endif

// a where the mask is set, b elsewhere: a choice of bits, not arithmetic.
template <typename V, typename M>
BANDPASS_ALWAYS_INLINE V Select(M mask, V a, V b) {
  return (V)(((M)a & mask) | ((M)b & ~mask));
}

template <typename V>
BANDPASS_ALWAYS_INLINE V Splat(double value) {
  V v{};
  for (std::size_t i = 0; i < sizeof(V) / sizeof(double); ++i) v[i] = value;
  return v;
}

// EvaluateLadderSteps for the frequencies of one vector, vout only: the same
// steps, formulas and constants (see ladder.h), its branches as masks. The
// two ways to the load end and node 1 (open tanks or not) are both computed
// and the right one kept per lane; zb is the same sum in both. Where the
// evaluation stops early (f = 0, shorted tanks) vout is 0 + 0j, as the
// scalar evaluation leaves it.
template <typename V, typename M>
BANDPASS_ALWAYS_INLINE void LadderVout(const FilterDesign& design, const V& f, V& re, V& im) {
  using C = BasicComplex<V>;
  const ComponentValues& c = design.components;
  const V zero = Splat<V>(0.0);
  const V k = 6.28 * f;
  const C zr{Splat<V>(design.inputs.r), zero};
  const C zl1{zero, k * c.l1};
  const C zl2{zero, k * c.l2};
  const C zc1{zero, -1.0 / (k * c.c1)};
  const C zc2{zero, -1.0 / (k * c.c2)};

  const C zs = ComplexSum(zl1, zc1);
  const M stopped = (f == zero) | (zl2.im == zero) | (zc2.im == zero);
  const C tankSum = ComplexSum(zl2, zc2);
  const M openTanks = ((tankSum.re * tankSum.re) + (tankSum.im * tankSum.im)) == zero;
  const C zt = ParallelImpedance(zl2, zc2);
  const C zlTank = ParallelImpedance(zt, zr);
  const C zl{Select(openTanks, zr.re, zlTank.re), Select(openTanks, zr.im, zlTank.im)};
  const C zb = ComplexSum(zs, zl);
  const C znTank = ParallelImpedance(zt, zb);
  const C zn{Select(openTanks, zb.re, znTank.re), Select(openTanks, zb.im, znTank.im)};
  const C zin = ComplexSum(zr, zn);
  const C iin = ComplexQuotient(C{Splat<V>(1.0), zero}, zin);
  const C v1 = ComplexProduct(iin, zn);
  const C w = ComplexProduct(v1, zl);
  const C vout = ComplexQuotient(w, zb);
  re = Select(stopped, zero, vout.re);
  im = Select(stopped, zero, vout.im);
}

// One vector of n <= lanes frequencies from f, its vout to re and im. Whole
// vectors are copied with a size the compiler knows (a plain load or store);
// the last, partly filled one is filled up with copies of its last
// frequency, whose results are not stored.
template <typename V, typename M>
BANDPASS_ALWAYS_INLINE void LadderVector(const FilterDesign& design, const double* f, std::size_t n, double* re,
                                         double* im) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(double);
  V frequencies;
  if (n == kLanes) {
    std::memcpy(&frequencies, f, sizeof(V));
  } else {
    frequencies = Splat<V>(f[n - 1]);
    std::memcpy(&frequencies, f, n * sizeof(double));
  }
  V voutRe, voutIm;
  LadderVout<V, M>(design, frequencies, voutRe, voutIm);
  if (n == kLanes) {
    std::memcpy(re, &voutRe, sizeof(V));
    std::memcpy(im, &voutIm, sizeof(V));
  } else {
    std::memcpy(re, &voutRe, n * sizeof(double));
    std::memcpy(im, &voutIm, n * sizeof(double));
  }
}

template <typename V, typename M>
BANDPASS_ALWAYS_INLINE void LadderLanes(const FilterDesign& design, const double* f, std::size_t count, double* re,
                                        double* im) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(double);
  std::size_t i = 0;
  for (; count - i >= kLanes; i += kLanes) LadderVector<V, M>(design, f + i, kLanes, re + i, im + i);
  if (i < count) LadderVector<V, M>(design, f + i, count - i, re + i, im + i);
}

using LanesFunction = void (*)(const FilterDesign&, const double*, std::size_t, double*, double*);

void OneLane(const FilterDesign& design, const double* f, std::size_t count, double* re, double* im) {
  for (std::size_t i = 0; i < count; ++i) {
    const ComplexValue v = EvaluateLadder(design, f[i]);
    re[i] = v.re;
    im[i] = v.im;
  }
}

void TwoLanes(const FilterDesign& design, const double* f, std::size_t count, double* re, double* im) {
  LadderLanes<Doubles2, Mask2>(design, f, count, re, im);
}

#if BANDPASS_WIDE_LANES
// Compiled for AVX2 and for AVX512F. AVX512F has fused multiply-adds of its
// own (and clang's avx512f brings in FMA too), so it is not the instruction
// set that keeps every multiplication and addition rounded on its own but
// the build's -ffp-contract=off, and that the ladder never calls an fma.
[[gnu::target("avx2")]] void FourLanes(const FilterDesign& design, const double* f, std::size_t count, double* re,
                                       double* im) {
  LadderLanes<Doubles4, Mask4>(design, f, count, re, im);
}

[[gnu::target("avx512f")]] void EightLanes(const FilterDesign& design, const double* f, std::size_t count,
                                           double* re, double* im) {
  LadderLanes<Doubles8, Mask8>(design, f, count, re, im);
}
#endif

LanesFunction LanesFor(int lanes) {
  switch (lanes) {
    case 1:
      return OneLane;
    case 2:
      return TwoLanes;
#if BANDPASS_WIDE_LANES
    case 4:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") ? FourLanes : nullptr;
    case 8:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") ? EightLanes : nullptr;
#endif
    default:
      return nullptr;
  }
}

struct Choice {
  LanesFunction function;
  int lanes;
};

Choice Widest() {
  for (const int lanes : {8, 4, 2}) {
    if (const LanesFunction function = LanesFor(lanes)) return {function, lanes};
  }
  return {OneLane, 1};
}

// The choice in use. A test may change it while no sweep runs; the workers
// of a sweep read it too, hence atomics.
std::atomic<LanesFunction>& CurrentFunction() {
  static std::atomic<LanesFunction> function{Widest().function};
  return function;
}

std::atomic<int>& CurrentLanes() {
  static std::atomic<int> lanes{Widest().lanes};
  return lanes;
}

}  // namespace

void EvaluateLadderLanes(const FilterDesign& design, const double* f, std::size_t count, double* re, double* im) {
  CurrentFunction().load(std::memory_order_relaxed)(design, f, count, re, im);
}

int LaneWidth() { return CurrentLanes().load(std::memory_order_relaxed); }

bool LaneWidthAvailable(int lanes) { return LanesFor(lanes) != nullptr; }

bool SetLaneWidthForTesting(int lanes) {
  const Choice choice = lanes == 0 ? Widest() : Choice{LanesFor(lanes), lanes};
  if (choice.function == nullptr) return false;
  CurrentFunction().store(choice.function);
  CurrentLanes().store(choice.lanes);
  return true;
}

}  // namespace bandpass
