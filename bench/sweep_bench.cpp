// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost per point of the two sweeps against the floor: the same arithmetic
// written out in one loop, with no calls and no surface.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/bench_design.h"
#include "bench/floor.h"
#include "design/filter_design.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace {

using namespace bandpass;

constexpr const char* kFMax = "100000";  // points per sweep with a step of 1

// A surface that only counts and keeps the last point, so the work is not
// optimised away.
class CountingSurface final : public PlotSurface {
 public:
  void ClearSurface() override {}
  void PlotPoint(float x, float y, std::uint32_t) override {
    ++count;
    last = x + y;
  }
  void PlotLine(float, float, float, float, std::uint32_t) override {}
  std::int64_t count = 0;
  float last = 0;
};

void BM_AmplitudeSweep(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Amplitude, kFMax);
  CountingSurface surface;
  for (auto _ : state) {
    AmplitudeSweep(design, surface);
    benchmark::DoNotOptimize(surface.last);
  }
  state.SetItemsProcessed(surface.count);
}
BENCHMARK(BM_AmplitudeSweep)->Unit(benchmark::kMillisecond);

void BM_PhaseSweep(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Phase, kFMax);
  CountingSurface surface;
  for (auto _ : state) {
    PhaseSweep(design, surface);
    benchmark::DoNotOptimize(surface.last);
  }
  state.SetItemsProcessed(surface.count);
}
BENCHMARK(BM_PhaseSweep)->Unit(benchmark::kMillisecond);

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
