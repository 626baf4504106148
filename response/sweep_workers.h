// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The worker threads of a long sweep (see ResumableSweep in sweep.h). Not
// for use outside response/.

#include <cstddef>
#include <cstdint>

#include "design/filter_design.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

// The browser build without threads (WebAssembly without pthreads) has no
// workers: every sweep runs on the caller's thread, with the same results.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BANDPASS_SWEEP_THREADS 0
#else
#define BANDPASS_SWEEP_THREADS 1
#endif

#if BANDPASS_SWEEP_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "response/sweep_points.h"
#endif

namespace bandpass {

// For tests only (the program never calls it): the workers of the sweeps
// made from now on fail to start after `threadsBeforeFailure` threads
// (-1: never), and their chunks fail to be allocated where
// `chunkAllocationFails`, each failure a std::bad_alloc. (-1, false) is the
// program's way. Nothing happens in the build without threads.
void SetSweepWorkerFaultsForTesting(int threadsBeforeFailure, bool chunkAllocationFails);

#if BANDPASS_SWEEP_THREADS

// Worker threads that compute a sweep's points ahead, a chunk of frequency
// steps at a time, while the caller's thread hands them to the surface in
// frequency order.
//
// A worker takes the next chunk's frequencies from the running sum itself,
// under the lock, so the frequencies are those of the sequential sum, bit
// for bit and in order (the sum costs one addition a step, little beside
// the points); it then computes the chunk's points outside the lock. At most
// `chunksAhead` chunks are computed and not yet handed over, so the memory
// stays bounded however long the sweep. Destroying the workers stops them
// once each has finished the chunk it is computing (at most chunkSteps
// points, 32768 by default) and joins them, whatever is left of the sweep;
// a worker waiting for work stops at once.
class SweepWorkers {
 public:
  // Starts `threading.workers` threads (fewer where a start fails) on the
  // sweep of `design` from frequency f. Throws, having started none, where
  // the chunks cannot be allocated.
  SweepWorkers(const FilterDesign& design, Curve curve, double f, const SweepThreading& threading);
  ~SweepWorkers();
  SweepWorkers(const SweepWorkers&) = delete;
  SweepWorkers& operator=(const SweepWorkers&) = delete;

  // False where not a single thread could be started.
  bool Running() const { return !threads_.empty(); }

  // Hands the surface the points of at most `steps` more frequency steps,
  // waiting for the workers where they are not done yet, and sets f to the
  // frequency of the next step, adding the points to `summary`. True once
  // the sweep has ended, exactly
  // where the sweep on the caller's thread would end.
  bool Continue(PlotSurface& surface, std::uint64_t steps, double& f, CurveSummaryBuilder& summary);

 private:
  struct Chunk {
    std::uint64_t index = UINT64_MAX;  // which chunk of the sweep it holds
    bool ready = false;                // its points are computed
    std::size_t steps = 0;
    sweep_points::SweepEnd end = sweep_points::SweepEnd::None;
    double nextF = 0.0;  // the frequency after its last step
    std::vector<double> f;
    std::vector<float> x, y;
  };

  void Work();

  const FilterDesign design_;
  const Curve curve_;
  const std::size_t chunkSteps_;

  std::mutex mutex_;
  std::condition_variable workWanted_;  // a chunk may be taken, or stop
  std::condition_variable chunkDone_;   // a chunk's points are ready
  // Under mutex_:
  bool stop_ = false;
  bool sumEnded_ = false;     // the running sum has taken its last step
  double sumF_;               // the running sum: the next chunk's first frequency
  std::uint64_t taken_ = 0;   // chunks taken by the workers
  std::uint64_t handed_ = 0;  // chunks handed over in full
  std::vector<Chunk> chunks_;  // chunk i in chunks_[i % size]
  // The caller's thread's alone: the steps of chunk handed_ handed over.
  std::size_t position_ = 0;

  std::vector<std::thread> threads_;
};

#else

class SweepWorkers {};

#endif

}  // namespace bandpass
