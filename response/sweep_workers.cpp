// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "response/sweep_workers.h"

#if BANDPASS_SWEEP_THREADS

#include <new>

namespace bandpass {
namespace {

std::atomic<int> liveWorkers{0};

// The faults a test asks for (SetSweepWorkerFaultsForTesting): how many
// threads start before a start fails (-1: all of them), and whether the
// chunks' allocation fails.
std::atomic<int> threadsThatStart{-1};
std::atomic<bool> chunksFail{false};

}  // namespace

int LiveSweepWorkers() { return liveWorkers.load(); }

void SetSweepWorkerFaultsForTesting(int threadsBeforeFailure, bool chunkAllocationFails) {
  threadsThatStart.store(threadsBeforeFailure);
  chunksFail.store(chunkAllocationFails);
}

SweepWorkers::SweepWorkers(const FilterDesign& design, Curve curve, double f,
                           const SweepThreading& threading)
    : design_(design),
      curve_(curve),
      chunkSteps_(threading.chunkSteps > 0 ? threading.chunkSteps : 1),
      sumF_(f),
      chunks_(threading.chunksAhead > 0 ? threading.chunksAhead : 1) {
  // An allocation that fails here leaves the constructor before any thread
  // has started; ResumableSweep then sweeps on the caller's thread.
  if (chunksFail.load()) throw std::bad_alloc();
  for (Chunk& chunk : chunks_) {
    chunk.f.resize(chunkSteps_);
    chunk.x.resize(chunkSteps_);
    chunk.y.resize(chunkSteps_);
  }
  threads_.reserve(threading.workers);
  // With the room reserved, only the start of a thread can fail (a
  // std::system_error where the system refuses one, a std::bad_alloc for its
  // state, or whatever else): nothing may leave the constructor once a
  // thread runs, or that thread would never be joined.
  const int starts = threadsThatStart.load();
  for (unsigned i = 0; i < threading.workers; ++i) {
    try {
      if (starts >= 0 && i >= static_cast<unsigned>(starts)) throw std::bad_alloc();
      threads_.emplace_back([this] { Work(); });
    } catch (...) {
      break;  // the threads started so far do the work
    }
  }
}

SweepWorkers::~SweepWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  workWanted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void SweepWorkers::Work() {
  liveWorkers.fetch_add(1);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    workWanted_.wait(lock, [this] { return stop_ || sumEnded_ || taken_ - handed_ < chunks_.size(); });
    if (stop_ || sumEnded_) break;
    Chunk& chunk = chunks_[taken_ % chunks_.size()];
    chunk.index = taken_++;
    chunk.ready = false;
    chunk.steps = sweep_points::TakeFrequencies(sumF_, design_.inputs, chunk.f.data(), chunkSteps_, chunk.end);
    chunk.nextF = sumF_;
    if (chunk.end != sweep_points::SweepEnd::None) {
      sumEnded_ = true;
      workWanted_.notify_all();  // the other workers have nothing more to take
    }
    lock.unlock();
    sweep_points::EvaluatePoints(design_, curve_, chunk.f.data(), chunk.steps, chunk.x.data(), chunk.y.data());
    lock.lock();
    chunk.ready = true;
    chunkDone_.notify_one();
  }
  lock.unlock();
  liveWorkers.fetch_sub(1);
}

bool SweepWorkers::Continue(PlotSurface& surface, std::uint64_t steps, double& f, CurveSummaryBuilder& summary) {
  using sweep_points::SweepEnd;
  const std::uint32_t colour = sweep_points::CurveColour(curve_);
  while (steps != 0) {
    Chunk* chunk = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      Chunk& next = chunks_[handed_ % chunks_.size()];
      chunkDone_.wait(lock, [&] { return next.ready && next.index == handed_; });
      chunk = &next;
    }
    // The workers leave a ready chunk alone until it is handed over in full.
    if (position_ == chunk->steps) {
      if (chunk->end == SweepEnd::PassedLimit) return true;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++handed_;
      }
      workWanted_.notify_one();
      position_ = 0;
      continue;
    }
    const std::size_t left = chunk->steps - position_;
    const std::size_t n = steps < left ? static_cast<std::size_t>(steps) : left;
    sweep_points::HandOver(surface, colour, chunk->f.data() + position_, chunk->x.data() + position_,
                           chunk->y.data() + position_, n, summary);
    position_ += n;
    steps -= n;
    f = position_ < chunk->steps ? chunk->f[position_] : chunk->nextF;
    if (position_ == chunk->steps && chunk->end == SweepEnd::Stalled) return true;
  }
  return false;
}

}  // namespace bandpass

#else

namespace bandpass {

int LiveSweepWorkers() { return 0; }

void SetSweepWorkerFaultsForTesting(int, bool) {}

}  // namespace bandpass

#endif
