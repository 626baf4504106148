// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "design/filter_design.h"
#include "response/complex_value.h"
#include "response/curve_summary.h"
#include "response/plot_surface.h"

namespace bandpass {

class SweepWorkers;

// The amplitude response: f from 1 by `step` while it has not passed `fMax`
// (upwards for a positive step, downwards for a negative one), one blue point
// per frequency at the level in dB (floored at -40 dB, 160 twips a dB) and
// x = f × (9200 / fMax). A zero voltage lands on the -40 dB floor.
void AmplitudeSweep(const FilterDesign& design, PlotSurface& surface);

// The phase response: the same frequency steps, by the design's step (which
// ReadFilterInputs sets to 1 for the phase button), one red point per
// frequency at the angle of the voltage in degrees, 0 to 360, 16 twips a
// degree with 0° at y = 640. A zero voltage has no angle and gets no point.
void PhaseSweep(const FilterDesign& design, PlotSurface& surface);

// How sweeps share their work among threads.
struct SweepThreading {
  unsigned workers;         // worker threads; 0: the caller's thread alone
  double minPoints;         // for sweeps of at least this many planned points
  std::size_t chunkSteps;   // frequency steps a worker takes at a time
  std::size_t chunksAhead;  // at most this many chunks done and not yet handed over
};

// What sweeps use unless a test says otherwise: SweepWorkersForCpus of the
// CPUs the process may run on (its affinity mask on Linux,
// std::thread::hardware_concurrency() elsewhere; none in the browser build
// without threads) for sweeps of 2^20 points and more, 32768 steps
// (512 KiB of frequencies and coordinates) a chunk, two chunks a worker
// ahead. A million points take some tens of milliseconds on one core, about
// a slice of the window's; below that, starting threads gains little.
SweepThreading DefaultSweepThreading();

// The most workers a sweep starts by default.
inline constexpr unsigned kMaxSweepWorkers = 8;

// The workers a sweep starts by default with `cpus` CPUs to run on: a worker
// for each CPU but one, which is left to the caller's thread (the window's,
// which hands the points over as they come), at most kMaxSweepWorkers; none
// with one CPU, or with 0 (not known), where the caller's thread sweeps alone.
unsigned SweepWorkersForCpus(unsigned cpus);

// For tests and benchmarks only (the program never calls it): the sweeps made
// from now on share their work as `threading` says. DefaultSweepThreading()
// sets the program's way again.
void SetSweepThreadingForTesting(const SweepThreading& threading);

// How many worker threads of sweeps are running now, for tests: 0 once every
// sweep that had workers is destroyed or finished.
int LiveSweepWorkers();

// A sweep that can stop after some frequency steps and go on from there,
// so that a window can plot a long sweep in slices and answer its window
// system in between. The points it plots, over all the slices, are exactly
// those of AmplitudeSweep or PhaseSweep, in the same order, to the bit:
// the frequency is the same running sum, kept between slices.
//
// The ladder runs in SIMD lanes, several frequencies at a time
// (ladder_lanes.h), and the points go to the surface through PlotPoints, up
// to 256 at a time. A sweep of many points (SweepThreading) computes its
// points ahead on worker threads, from its first Continue on, while
// Continue hands them over in order, never more steps than it is given.
// Destroying the sweep stops its workers, each once it has finished the
// chunk it is computing, and joins them.
class ResumableSweep {
 public:
  // Copies the design: the sweep does not refer to the caller's. A sweep
  // beyond reach (IsBeyondReach) is finished from the start.
  ResumableSweep(const FilterDesign& design, Curve curve);
  ~ResumableSweep();
  ResumableSweep(ResumableSweep&&) noexcept;
  ResumableSweep& operator=(ResumableSweep&&) noexcept;

  // Takes at most `steps` more frequency steps, each plotting its point (or
  // none, where the point has no finite place), and returns true once the
  // sweep has ended: f has passed fMax or stopped advancing. A finished
  // sweep plots nothing more. Continue(surface, kAllSteps) runs it to its end.
  bool Continue(PlotSurface& surface, std::uint64_t steps);
  bool Finished() const { return finished_; }
  // The frequency of the next step.
  double NextFrequency() const { return f_; }
  // What the points plotted so far show: the whole curve once Finished().
  CurveSummary Summary() const { return summary_.Summary(); }

  static constexpr std::uint64_t kAllSteps = UINT64_MAX;

 private:
  bool ContinueHere(PlotSurface& surface, std::uint64_t steps);

  FilterDesign design_;
  Curve curve_;
  CurveSummaryBuilder summary_;
  double f_ = 1.0;
  bool finished_;
  SweepThreading threading_;  // workers 0 where this sweep has none
  std::unique_ptr<SweepWorkers> workers_;
};

// The vertical position, in twips, of the amplitude point for the output
// voltage v: the level (ln |v| / ln 10) × 20, in that order (not log10, which
// can differ in the last bit), floored at -40 dB, times -160, rounded to
// float. NaN when v is not finite or the result is not a finite float.
float AmplitudeY(ComplexValue v);

// The vertical position, in twips, of the phase point for v: the angle in
// degrees, brought into 0 to 360 by a quadrant offset of 0, 180 or 360 that
// depends on v alone. A real part of exactly 0 is taken as 1e-8. NaN when v
// is 0 + 0j (no angle) or not finite.
float PhaseY(ComplexValue v);

// Both sweeps end where the running sum of the frequency stops advancing
// (f + step == f), and hand the surface finite coordinates only. A sweep that
// would need more than kMaxSweepPoints points before it ends draws nothing;
// the sweep of 2^28 points takes 3 to 4 s on a machine with two cores.
inline constexpr double kMaxSweepPoints = 268435456.0;  // 2^28

// The number of points a sweep from f = 1 by `step` plots before f passes
// `fMax`, planned from the two values alone: 0 when f = 1 already lies beyond
// fMax, 1 when the step is too small to move f at all, otherwise
// floor((fMax - 1) / step) + 1 (the running sum's rounding can shift the real
// count by a point). Never NaN for finite arguments; may be +infinity.
double PlannedSweepPoints(double fMax, double step);

// True when a sweep would need more than kMaxSweepPoints points before it
// ends (fMax = 1e300 with the phase button's step of 1, say): such a sweep
// would freeze the window for hours or years, so it draws nothing instead.
bool IsBeyondReach(double fMax, double step);

}  // namespace bandpass
