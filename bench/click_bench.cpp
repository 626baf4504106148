// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's click paths, offscreen: from the click until the window shows
// the pixels, against the floor over the same points; the grid alone;
// start-up to the first painted frame; and the longest time the event loop
// waits for its next turn during a long click.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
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

std::unique_ptr<Form1> ShownForm(const char* fMax = kFMax) {
  auto form = std::make_unique<Form1>();
  const struct {
    const char* name;
    const char* text;
  } fields[] = {{"Text1", "1000"}, {"Text5", "2000"}, {"Text2", "50"}, {"Text3", fMax}, {"Text4", "1"}};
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
    while (form->Drawing()) QCoreApplication::processEvents();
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
    benchmark::DoNotOptimize(form.SurfaceImageForTesting().constBits());
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The longest wait between two turns of the event loop during a click of
// 2^28 points (the longest there is), in ms: how long the window leaves the
// window system unanswered at worst while a long sweep draws. A repeating 0-ms timer fires
// once a turn and each timeout is time-stamped; the click is made at the
// native window, as the window system makes it, from a turn of the loop,
// which then turns until the sweep is done.
void BM_LongestTurnGap(benchmark::State& state) {
  const auto form = ShownForm("268435456");
  // Large enough for the buttons, which lie beyond the offscreen screen's
  // 800 x 600 of a maximized window.
  form->showNormal();
  form->resize(1100, 720);
  QCoreApplication::processEvents();
  QWindow* window = form->windowHandle();
  const QPoint at = form->findChild<QPushButton*>("Command1")->geometry().center();
  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  std::int64_t turns = 0;
  for (auto _ : state) {
    // The loop is turned here rather than by a nested QEventLoop, which the
    // browser build cannot run.
    QTimer turn;
    turn.setInterval(0);
    Clock::time_point last = Clock::now();
    QObject::connect(&turn, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      longest = std::max(longest, now - last);
      last = now;
      ++turns;
    });
    turn.start();
    bool clicked = false;
    QTimer::singleShot(0, [&] {
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
      clicked = true;
    });
    while (!clicked || form->Drawing()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // the last turn's timeout
  }
  if (turns < 3) state.SkipWithError("the click started no long sweep");
  state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(longest).count();
  state.counters["turns"] = static_cast<double>(turns);
}
BENCHMARK(BM_LongestTurnGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
