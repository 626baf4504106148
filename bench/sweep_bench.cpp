// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost per point of the two sweeps against the floor: the same arithmetic
// written out in one loop, with no calls and no surface.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_design.h"
#include "bench/floor.h"
#include "design/filter_design.h"
#include "response/ladder_lanes.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace {

using namespace bandpass;

constexpr const char* kFMax = "100000";  // points per sweep with a step of 1

// A surface that only counts and keeps the last point, so the work is not
// optimised away. It takes the sweeps' batches as they come.
class CountingSurface final : public PlotSurface {
 public:
  void ClearSurface() override {}
  void PlotPoint(float x, float y, std::uint32_t) override {
    ++count;
    last = x + y;
  }
  void PlotPoints(const float* x, const float* y, std::size_t n, std::uint32_t) override {
    count += static_cast<std::int64_t>(n);
    if (n != 0) last = x[n - 1] + y[n - 1];
  }
  void PlotLine(float, float, float, float, std::uint32_t) override {}
  std::int64_t count = 0;
  float last = 0;
};

// The sweeps' lane widths: argument 0 (1 is the scalar ladder, one
// frequency at a time; 0 the widest, as the program picks), and workers (argument 1): 0 on the caller's thread
// alone, 1 as the program does (a worker per core for sweeps of 2^20
// points and more).
bool SetUp(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  if (!SetLaneWidthForTesting(lanes)) {
    state.SkipWithError("this processor has no such lane width");
    return false;
  }
  SweepThreading threading = DefaultSweepThreading();
  if (state.range(1) == 0) threading.workers = 0;
  SetSweepThreadingForTesting(threading);
  state.SetLabel(std::to_string(LaneWidth()) + (LaneWidth() == 1 ? " lane, " : " lanes, ") +
                 std::to_string(threading.workers) + " workers");
  return true;
}

template <typename Sweep>
void MeasureSweep(benchmark::State& state, Curve button, const char* fMax, Sweep sweep) {
  if (!SetUp(state)) return;
  const FilterDesign design = bench::BenchDesign(button, fMax);
  CountingSurface surface;
  for (auto _ : state) {
    sweep(design, surface);
    benchmark::DoNotOptimize(surface.last);
  }
  state.SetItemsProcessed(surface.count);
  SetLaneWidthForTesting(0);
  SetSweepThreadingForTesting(DefaultSweepThreading());
}

void LaneWidths(benchmark::internal::Benchmark* b) {
  for (const int lanes : {1, 2, 4, 8}) b->Args({lanes, 0});
}

void BM_AmplitudeSweep(benchmark::State& state) { MeasureSweep(state, Curve::Amplitude, kFMax, AmplitudeSweep); }
BENCHMARK(BM_AmplitudeSweep)->Apply(LaneWidths)->Unit(benchmark::kMillisecond);

void BM_PhaseSweep(benchmark::State& state) { MeasureSweep(state, Curve::Phase, kFMax, PhaseSweep); }
BENCHMARK(BM_PhaseSweep)->Apply(LaneWidths)->Unit(benchmark::kMillisecond);

void BM_AmplitudeFloor(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Amplitude, kFMax);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::AmplitudeFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_AmplitudeFloor)->Unit(benchmark::kMillisecond);

void BM_PhaseFloor(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Phase, kFMax);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PhaseFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_PhaseFloor)->Unit(benchmark::kMillisecond);

// The sweeps of the "Ampiezza" and "Fase " clicks of click_bench, a million
// points, into the counting surface: the sweep's part of a click. Below
// 2^20 points, so on the caller's thread, as the program runs them.
constexpr const char* kMillion = "1000000";

void BM_AmplitudeSweepMillion(benchmark::State& state) {
  MeasureSweep(state, Curve::Amplitude, kMillion, AmplitudeSweep);
}
BENCHMARK(BM_AmplitudeSweepMillion)->Apply(LaneWidths)->Unit(benchmark::kMillisecond);

void BM_PhaseSweepMillion(benchmark::State& state) { MeasureSweep(state, Curve::Phase, kMillion, PhaseSweep); }
BENCHMARK(BM_PhaseSweepMillion)->Apply(LaneWidths)->Unit(benchmark::kMillisecond);

void BM_AmplitudeFloorMillion(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Amplitude, kMillion);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::AmplitudeFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_AmplitudeFloorMillion)->Unit(benchmark::kMillisecond);

void BM_PhaseFloorMillion(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Phase, kMillion);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PhaseFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_PhaseFloorMillion)->Unit(benchmark::kMillisecond);

// The longest sweep the program draws, 2^28 points, once: the widest lanes
// on the workers, as the program runs it, and on the caller's thread alone.
// Wall time, which the workers are there to cut.
void BM_AmplitudeSweepLongest(benchmark::State& state) {
  MeasureSweep(state, Curve::Amplitude, "268435456", AmplitudeSweep);
}
BENCHMARK(BM_AmplitudeSweepLongest)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!bandpass::bench::FloorMatchesSweeps(kFMax)) {
    std::fprintf(stderr, "sweep_bench: the floor no longer computes what the sweeps compute\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
