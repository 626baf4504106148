// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

#include "design/filter_design.h"

namespace bandpass {

// The ladder at many frequencies, several side by side in the lanes of the
// processor's vector registers: re[i] + im[i] j is EvaluateLadder(design,
// f[i]).vout for each i < count, to the bit. Every lane takes the scalar
// evaluation's operations in its order and grouping, with nothing fused;
// its branches (f = 0, shorted tanks, open tanks) are taken per lane by
// masks. The one freedom: where vout is NaN, the NaN may carry another
// payload or sign (the compiler may swap the operands of a sum or a product,
// in scalar and vector code alike, which changes which NaN comes out). The
// sweeps draw no point for a NaN, so nothing they plot depends on it.
void EvaluateLadderLanes(const FilterDesign& design, const double* f, std::size_t count, double* re,
                         double* im);

// The number of lanes, picked once, at the first evaluation: the widest this
// processor and this build have. 1 is the scalar ladder, one frequency at a
// time; 2 is SSE2 on x86-64 (every such processor has it), WebAssembly
// SIMD128 in the browser build, or the target's own 16-byte vectors
// elsewhere; 4 is AVX2 and 8 AVX-512 (AVX512F), on x86-64 only, and not in
// the Windows build (see ladder_lanes.cpp).
int LaneWidth();

// True where `lanes` lanes can run here: 1 and 2 always, 4 and 8 where the
// build has them and the processor supports them.
bool LaneWidthAvailable(int lanes);

// For tests and benchmarks only (the program never calls it): evaluates with
// `lanes` lanes from now on, or with the widest again for 0. Returns false,
// changing nothing, where that width cannot run here.
bool SetLaneWidthForTesting(int lanes);

}  // namespace bandpass
