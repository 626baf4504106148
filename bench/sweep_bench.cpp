// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost per point of the two sweeps against the floor: the same arithmetic
// written out in one loop, with no calls and no surface.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/floor.h"
#include "design/filter_design.h"
#include "response/plot_surface.h"
#include "response/sweep.h"

namespace {

using namespace bandpass;

constexpr double kFMax = 100000;  // points per sweep with a step of 1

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

FilterDesign BenchDesign() { return *DesignFilter({1000, 2000, 50, kFMax, 1}, "Butterworth"); }

void BM_AmplitudeSweep(benchmark::State& state) {
  const FilterDesign design = BenchDesign();
  CountingSurface surface;
  for (auto _ : state) {
    AmplitudeSweep(design, surface);
    benchmark::DoNotOptimize(surface.last);
  }
  state.SetItemsProcessed(surface.count);
}
BENCHMARK(BM_AmplitudeSweep)->Unit(benchmark::kMillisecond);

void BM_PhaseSweep(benchmark::State& state) {
  const FilterDesign design = BenchDesign();
  CountingSurface surface;
  for (auto _ : state) {
    PhaseSweep(design, surface);
    benchmark::DoNotOptimize(surface.last);
  }
  state.SetItemsProcessed(surface.count);
}
BENCHMARK(BM_PhaseSweep)->Unit(benchmark::kMillisecond);

void BM_AmplitudeFloor(benchmark::State& state) {
  const FilterDesign design = BenchDesign();
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::AmplitudeFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_AmplitudeFloor)->Unit(benchmark::kMillisecond);

void BM_PhaseFloor(benchmark::State& state) {
  const FilterDesign design = BenchDesign();
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PhaseFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_PhaseFloor)->Unit(benchmark::kMillisecond);

}  // namespace
