// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/sweep.h"

#include <cmath>
#include <cstddef>
#include <memory>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "response/sweep_points.h"
#include "response/sweep_workers.h"

namespace bandpass {
namespace {

using sweep_points::AmplitudeYInline;
using sweep_points::PhaseYInline;

SweepThreading& Threading() {
  static SweepThreading threading = DefaultSweepThreading();
  return threading;
}

#if BANDPASS_SWEEP_THREADS
// The CPUs this process may run on: those of its affinity mask on Linux (a
// container or taskset may allow fewer than the machine has), the count the
// standard library reports elsewhere. 0 where neither is known.
unsigned CpusOfThisProcess() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  return std::thread::hardware_concurrency();
}
#endif

}  // namespace

unsigned SweepWorkersForCpus(unsigned cpus) {
  if (cpus <= 1) return 0;  // the caller's thread has the only one (or none is known)
  const unsigned others = cpus - 1;
  return others < kMaxSweepWorkers ? others : kMaxSweepWorkers;
}

double PlannedSweepPoints(double fMax, double step) {
  if (!(step > 0.0 ? 1.0 <= fMax : 1.0 >= fMax)) return 0.0;
  if (1.0 + step == 1.0) return 1.0;  // the running sum stalls at once
  return std::floor((fMax - 1.0) / step) + 1.0;
}

bool IsBeyondReach(double fMax, double step) { return !(PlannedSweepPoints(fMax, step) <= kMaxSweepPoints); }

float AmplitudeY(ComplexValue v) { return AmplitudeYInline(v); }

float PhaseY(ComplexValue v) { return PhaseYInline(v); }

SweepThreading DefaultSweepThreading() {
#if BANDPASS_SWEEP_THREADS
  const unsigned workers = SweepWorkersForCpus(CpusOfThisProcess());
#else
  const unsigned workers = 0;
#endif
  return {workers, 1048576.0, 32768, 2 * static_cast<std::size_t>(workers)};
}

void SetSweepThreadingForTesting(const SweepThreading& threading) { Threading() = threading; }

ResumableSweep::ResumableSweep(const FilterDesign& design, Curve curve)
    : design_(design),
      curve_(curve),
      summary_(curve),
      finished_(IsBeyondReach(design.inputs.fMax, design.inputs.step)),
      threading_(Threading()) {
  const bool longSweep = PlannedSweepPoints(design.inputs.fMax, design.inputs.step) >= threading_.minPoints;
  if (!BANDPASS_SWEEP_THREADS || finished_ || !longSweep) threading_.workers = 0;
}

ResumableSweep::~ResumableSweep() = default;
ResumableSweep::ResumableSweep(ResumableSweep&&) noexcept = default;
ResumableSweep& ResumableSweep::operator=(ResumableSweep&&) noexcept = default;

bool ResumableSweep::Continue(PlotSurface& surface, std::uint64_t steps) {
  if (finished_) return true;
#if BANDPASS_SWEEP_THREADS
  if (threading_.workers != 0 && !workers_) {
    // Nothing is handed over before the workers run, so where they cannot
    // (no memory for their chunks, no thread started) the caller's thread
    // sweeps from the same f, and the points are the same.
    try {
      workers_ = std::make_unique<SweepWorkers>(design_, curve_, f_, threading_);
    } catch (...) {
      workers_.reset();
    }
    if (!workers_ || !workers_->Running()) {
      workers_.reset();
      threading_.workers = 0;
    }
  }
  if (workers_) {
    finished_ = workers_->Continue(surface, steps, f_, summary_);
    if (finished_) workers_.reset();  // they have nothing left to do
    return finished_;
  }
#endif
  return ContinueHere(surface, steps);
}

// The sweep on the caller's thread: a batch of frequency steps at a time,
// their points computed and handed over before the next batch.
bool ResumableSweep::ContinueHere(PlotSurface& surface, std::uint64_t steps) {
  using namespace sweep_points;
  const std::uint32_t colour = CurveColour(curve_);
  double f[kBatch];
  float x[kBatch];
  float y[kBatch];
  while (steps != 0) {
    SweepEnd end = SweepEnd::None;
    const std::size_t n =
        TakeFrequencies(f_, design_.inputs, f, steps < kBatch ? static_cast<std::size_t>(steps) : kBatch, end);
    EvaluatePoints(design_, curve_, f, n, x, y);
    HandOver(surface, colour, f, x, y, n, summary_);
    steps -= n;
    if (end != SweepEnd::None) {
      finished_ = true;
      break;
    }
  }
  return finished_;
}

void AmplitudeSweep(const FilterDesign& design, PlotSurface& surface) {
  ResumableSweep(design, Curve::Amplitude).Continue(surface, ResumableSweep::kAllSteps);
}

void PhaseSweep(const FilterDesign& design, PlotSurface& surface) {
  ResumableSweep(design, Curve::Phase).Continue(surface, ResumableSweep::kAllSteps);
}

}  // namespace bandpass
