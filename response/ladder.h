// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <limits>

#include "design/filter_design.h"
#include "response/complex_value.h"

namespace bandpass {

// Every value the evaluation forms, by their place in the ladder (the
// evaluation forms zs first, then zt, then the rest in the order below).
struct LadderSteps {
  ComplexValue zt;   // one shunt tank, l2 || c2
  ComplexValue zs;   // the series branch, l1 + c1
  ComplexValue zl;   // load end: tank || load resistance
  ComplexValue zb;   // series branch and load end
  ComplexValue zn;   // node 1 to the return line: tank || zb
  ComplexValue zin;  // seen by the source, source resistance included
  ComplexValue iin;  // current from the 1-volt source
  ComplexValue v1;   // voltage of node 1
  ComplexValue w;    // v1 × zl
  ComplexValue vout; // voltage of node 2, across the load
};

// The ladder at frequency f for a 1-volt source: source resistance r, shunt
// tank l2 || c2, series l1 + c1, a second tank, load r. Reads r and the four
// component values only, and keeps the operand order and grouping of every
// step so that the result is reproducible to the bit.
//
// Where the plain formulas have no value, vout takes its limit:
// - at f = 0 the inductors short both tanks, so vout is 0 + 0j. The
//   evaluation stops there and leaves the other steps at 0 + 0j: the limit
//   of zt, zl, zn, v1 and w as well, but not of the rest, since zin tends to
//   r, iin to 1 / r, and zs and zb to an open circuit;
// - where a tank element has a reactance of exactly 0 (an inductance that
//   underflowed to 0 H, or a capacitor's reactance too small for a double)
//   each tank is a short circuit: zt, zl, zn and every voltage are 0 + 0j,
//   zb is the series branch, and the source sees r alone;
// - where the tank reactances cancel (or their sum squares to zero) each tank
//   is an open circuit (zt is +inf j), and the steps run with both tanks
//   removed: the parallel combination with an open circuit is the other
//   impedance.
// Elsewhere an intermediate that leaves the double range shows up as a
// non-finite result, which the sweeps pass over.
//
// Defined here so that the sweeps inline it into their loops.
inline LadderSteps EvaluateLadderSteps(const FilterDesign& design, double f) {
  LadderSteps s{};
  if (f == 0.0) return s;

  const ComponentValues& c = design.components;
  const double k = 6.28 * f;
  const ComplexValue zr{design.inputs.r, 0.0};
  const ComplexValue zl1{0.0, k * c.l1};
  const ComplexValue zl2{0.0, k * c.l2};
  const ComplexValue zc1{0.0, -1.0 / (k * c.c1)};
  const ComplexValue zc2{0.0, -1.0 / (k * c.c2)};

  s.zs = ComplexSum(zl1, zc1);
  if (zl2.im == 0.0 || zc2.im == 0.0) {  // shorted tanks: both nodes at 0 volt
    s.zb = s.zs;
    s.zin = zr;
    s.iin = ComplexQuotient({1.0, 0.0}, s.zin);
    return s;
  }
  const ComplexValue tankSum = ComplexSum(zl2, zc2);
  const bool openTanks = (tankSum.re * tankSum.re) + (tankSum.im * tankSum.im) == 0.0;
  if (openTanks) {
    s.zt = {0.0, std::numeric_limits<double>::infinity()};
    s.zl = zr;
    s.zb = ComplexSum(s.zs, s.zl);
    s.zn = s.zb;
  } else {
    s.zt = ParallelImpedance(zl2, zc2);
    s.zl = ParallelImpedance(s.zt, zr);
    s.zb = ComplexSum(s.zs, s.zl);
    s.zn = ParallelImpedance(s.zt, s.zb);
  }
  s.zin = ComplexSum(zr, s.zn);
  s.iin = ComplexQuotient({1.0, 0.0}, s.zin);
  s.v1 = ComplexProduct(s.iin, s.zn);
  s.w = ComplexProduct(s.v1, s.zl);
  s.vout = ComplexQuotient(s.w, s.zb);
  return s;
}

inline ComplexValue EvaluateLadder(const FilterDesign& design, double f) {
  return EvaluateLadderSteps(design, f).vout;
}

}  // namespace bandpass
