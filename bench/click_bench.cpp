// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's click paths, offscreen: from the click until the window shows
// the pixels, against the floor over the same points; the grid alone; and
// start-up to the first painted frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/application_setup.h"
#include "app/form1.h"
#include "app/window_surface.h"
#include "bench/bench_design.h"
#include "bench/floor.h"
#include "response/plot_surface.h"

namespace {

using namespace bandpass;

constexpr const char* kFMax = "1000000";  // a million points with a step of 1

std::unique_ptr<Form1> ShownForm() {
  auto form = std::make_unique<Form1>();
  const struct {
    const char* name;
    const char* text;
  } fields[] = {{"Text1", "1000"}, {"Text5", "2000"}, {"Text2", "50"}, {"Text3", kFMax}, {"Text4", "1"}};
  for (const auto& f : fields) form->findChild<QLineEdit*>(f.name)->setText(f.text);
  form->showMaximized();
  form->repaint();
  return form;
}

void ClickAndShow(benchmark::State& state, const char* button) {
  const auto form = ShownForm();
  auto* command = form->findChild<QPushButton*>(button);
  for (auto _ : state) {
    command->click();
    // A sweep longer than a slice goes on from the event loop.
    while (form->Sweeping()) QCoreApplication::processEvents();
    form->repaint();  // and the window shows what it drew
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000000);
}

void BM_AmpiezzaClick(benchmark::State& state) { ClickAndShow(state, "Command1"); }
BENCHMARK(BM_AmpiezzaClick)->Unit(benchmark::kMillisecond);

void BM_FaseClick(benchmark::State& state) { ClickAndShow(state, "Command2"); }
BENCHMARK(BM_FaseClick)->Unit(benchmark::kMillisecond);

void BM_AmplitudeFloorMillion(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Amplitude, kFMax);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::AmplitudeFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_AmplitudeFloorMillion)->Unit(benchmark::kMillisecond);

void BM_PhaseFloorMillion(benchmark::State& state) {
  const FilterDesign design = bench::BenchDesign(Curve::Phase, kFMax);
  std::int64_t points = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PhaseFloor(design, points));
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_PhaseFloorMillion)->Unit(benchmark::kMillisecond);

void BM_Grid(benchmark::State& state) {
  WindowSurface surface;
  surface.Cover(QSize(1280, 1024), 1.0 / 15.0, 1.0, Qt::white);
  for (auto _ : state) DrawGrid(surface);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9835);
}
BENCHMARK(BM_Grid)->Unit(benchmark::kMicrosecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Form1 form;
    form.showMaximized();
    form.repaint();
    benchmark::DoNotOptimize(form.SurfaceImage().constBits());
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  bandpass::SetUpApplication();
  if (!bench::FloorMatchesSweeps(kFMax)) {
    std::fprintf(stderr, "click_bench: the floor no longer computes what the sweeps compute\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
