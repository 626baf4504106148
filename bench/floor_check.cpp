// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The benchmarks' floor against the sweeps, as a test: sweep_bench and
// click_bench check at start that the floor computes, to the bit, the
// coordinates the sweeps hand the surface, but only when someone runs them.
// Run by ctest, this fails as soon as bench/floor.h and the sweeps part.
#include <cstdio>

#include "bench/bench_design.h"

int main() {
  // The sizes the two benchmarks measure: sweep_bench's 100 000 points and
  // click_bench's million.
  bool same = true;
  for (const char* fMax : {"100000", "1000000"}) {
    if (!bandpass::bench::FloorMatchesSweeps(fMax)) {
      std::fprintf(stderr, "floor_check: with Fmax = %s the floor no longer computes what the sweeps compute\n", fMax);
      same = false;
    }
  }
  return same ? 0 : 1;
}
