// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A long click: the window shows the curve while the sweep draws it, under the
// busy pointer when the sweep is long.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/twips.h"
#include "app/window_surface.h"
#include "response/sweep.h"

namespace bandpass {
namespace {

using namespace std::chrono_literals;

// --- The surface on its own.

struct Shown {
  std::vector<QRect> rects;
  WindowSurface::ShowFunction Function() {
    return [this](const QRect& r) { rects.push_back(r); };
  }
};

// A 100 × 100 pixel surface at one twip a pixel, so coordinates are pixels.
WindowSurface SmallSurface() {
  WindowSurface surface;
  surface.Cover(QSize(100, 100), 1.0, 1.0, Qt::white);
  return surface;
}

// Moving to a screen of another pixel ratio must not leave the old drawing
// at the wrong scale; growing at the same ratio keeps it.
TEST(WindowSurfaceCover, KeepsTheDrawingOnlyAtTheSameRatio) {
  WindowSurface surface = SmallSurface();
  surface.PlotPoint(10, 10, 0);
  surface.Cover(QSize(150, 120), 1.0, 1.0, Qt::white);
  EXPECT_EQ(surface.Image().size(), QSize(150, 120));
  EXPECT_EQ(surface.Image().pixel(10, 10), qRgb(0, 0, 0));
  surface.Cover(QSize(300, 240), 2.0, 2.0, Qt::white);
  EXPECT_EQ(surface.Image().size(), QSize(300, 240));
  EXPECT_EQ(surface.Image().devicePixelRatio(), 2.0);
  EXPECT_EQ(surface.Image().pixel(10, 10), qRgb(255, 255, 255));
  surface.PlotPoint(10, 10, 0);
  EXPECT_EQ(surface.Image().pixel(20, 20), qRgb(0, 0, 0));
}

TEST(WindowSurfaceProgress, ShowsTheRectangleDrawnSinceItLastShowed) {
  WindowSurface surface = SmallSurface();
  surface.PlotPoint(90, 90, 0);  // before showing starts: shown by the click's own repaint
  Shown shown;
  surface.StartShowing(0ns, shown.Function());
  // The clock is read on the kPointsPerLook-th point, before it is drawn.
  surface.PlotPoint(10, 20, 0);
  surface.PlotPoint(30, 5, 0);
  for (int i = 2; i < WindowSurface::kPointsPerLook - 1; ++i) surface.PlotPoint(12, 12, 0);
  EXPECT_TRUE(shown.rects.empty());
  surface.PlotPoint(50, 50, 0);  // the look comes first
  ASSERT_EQ(shown.rects.size(), 1u);
  EXPECT_EQ(shown.rects[0], QRect(QPoint(10, 5), QPoint(30, 20)));

  // The next rectangle holds only what came after, a line's ends included;
  // points off the surface count but change nothing.
  surface.PlotLine(60, 70, 80, 70, 0);
  for (int i = 1; i < WindowSurface::kPointsPerLook; ++i) surface.PlotPoint(-5, 500, 0);
  surface.PlotPoint(-5, 500, 0);
  ASSERT_EQ(shown.rects.size(), 2u);
  EXPECT_EQ(shown.rects[1], QRect(QPoint(50, 50), QPoint(81, 71)));

  // Nothing new drawn: nothing shown.
  for (int i = 0; i < WindowSurface::kPointsPerLook; ++i) surface.PlotPoint(-5, 500, 0);
  EXPECT_EQ(shown.rects.size(), 2u);

  // Clearing changes every pixel.
  surface.ClearSurface();
  for (int i = 0; i < WindowSurface::kPointsPerLook; ++i) surface.PlotPoint(-5, 500, 0);
  ASSERT_EQ(shown.rects.size(), 3u);
  EXPECT_EQ(shown.rects[2], QRect(0, 0, 100, 100));

  surface.StopShowing();
  surface.PlotPoint(1, 1, 0);
  for (int i = 0; i < 4 * WindowSurface::kPointsPerLook; ++i) surface.PlotPoint(2, 2, 0);
  EXPECT_EQ(shown.rects.size(), 3u);
}

TEST(WindowSurfaceProgress, WaitsForTheInterval) {
  WindowSurface surface = SmallSurface();
  Shown shown;
  surface.StartShowing(1h, shown.Function());
  for (int i = 0; i < 8 * WindowSurface::kPointsPerLook; ++i) surface.PlotPoint(3, 3, 0);
  EXPECT_TRUE(shown.rects.empty());
}

// --- The window.

// Counts the window's paints and notes, at each, whether the busy pointer is
// up.
class PaintWatcher : public QObject {
 public:
  struct Paint {
    bool busy;
    QRect rect;
  };
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      paints.push_back({cursor != nullptr && cursor->shape() == Qt::WaitCursor,
                        static_cast<QPaintEvent*>(event)->rect()});
    }
    return false;
  }
  std::vector<Paint> paints;
};

class LongClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<Form1>();
    form_->showMaximized();  // the whole plot area in view
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    QCoreApplication::processEvents();
    const double scale = form_->SurfacePixelsPerTwip();
    plotArea_ = QRect(0, 0, TwipsToPixels(kPlotWidth, scale) + 1, TwipsToPixels(kPlotHeight, scale) + 1);
    ASSERT_TRUE(form_->rect().contains(plotArea_)) << form_->width() << " x " << form_->height();
    // Short enough that every sweep here shows its progress many times.
    form_->SetProgressInterval(1ms);
    form_->installEventFilter(&watcher_);
  }

  void Enter(const char* fMax, const char* step) {
    const struct {
      const char* name;
      const char* text;
    } fields[] = {{"Text1", "1000"}, {"Text5", "2000"}, {"Text2", "50"}, {"Text3", fMax}, {"Text4", step}};
    for (const auto& f : fields) form_->findChild<QLineEdit*>(f.name)->setText(f.text);
    QCoreApplication::processEvents();  // the fields are drawn before the click
  }

  // The paints made while the button's handler ran.
  std::vector<PaintWatcher::Paint> Click(const char* button) {
    watcher_.paints.clear();
    form_->findChild<QPushButton*>(button)->click();  // runs the handler to completion
    return watcher_.paints;
  }

  PaintWatcher watcher_;
  std::unique_ptr<Form1> form_;
  QRect plotArea_;
};

struct ClickRow {
  const char* name;
  const char* button;
  const char* fMax;
  const char* step;
  bool longSweep;
};

std::string RowName(const ::testing::TestParamInfo<ClickRow>& row) { return row.param.name; }

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ClickRow& row, std::ostream* out) { *out << row.name; }

class LongClickRows : public LongClickTest, public ::testing::WithParamInterface<ClickRow> {};

// The window is painted again and again while the sweep draws, under the busy
// pointer exactly when the sweep has over a million points; the pointer is
// restored when the handler returns.
TEST_P(LongClickRows, PaintsAsItGoesUnderTheBusyPointerWhenLong) {
  const ClickRow& row = GetParam();
  Enter(row.fMax, row.step);
  const auto paints = Click(row.button);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  int inPlotArea = 0;
  for (const auto& paint : paints) {
    EXPECT_EQ(paint.busy, row.longSweep);
    // Only what changed is painted, never the whole window.
    EXPECT_FALSE(paint.rect.contains(form_->rect()));
    inPlotArea += plotArea_.contains(paint.rect) ? 1 : 0;
  }
  EXPECT_GE(inPlotArea, 2);
  QCoreApplication::processEvents();  // the repaint after the click: the pointer is back
  ASSERT_FALSE(watcher_.paints.empty());
  EXPECT_FALSE(watcher_.paints.back().busy);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, LongClickRows,
    ::testing::Values(ClickRow{"AmpiezzaOneOverAMillion", "Command1", "1000001", "1", true},
                      ClickRow{"AmpiezzaTheBenchmarksMillion", "Command1", "1000000", "1", false},
                      // The number of points counts, not fMax.
                      ClickRow{"AmpiezzaHalfSteps", "Command1", "500001", "0.5", true},
                      // "Fase " steps by 1 whatever Text4 holds.
                      ClickRow{"FaseOneOverAMillion", "Command2", "1000001", "1000", true},
                      ClickRow{"FaseAMillion", "Command2", "1000000", "", false}),
    RowName);

// The paints during a click show the surface and draw no grid, even when the
// system asked for a repaint just before the click: that repaint draws the
// grid after the click, over the curve, as it always has.
TEST_F(LongClickTest, ProgressPaintsDrawNoGrid) {
  Enter("1000001", "1");
  QWindowStateChangeEvent stateChange(Qt::WindowNoState);
  QCoreApplication::sendEvent(form_.get(), &stateChange);  // the system asks for a repaint
  const auto paints = Click("Command1");
  ASSERT_GE(paints.size(), 2u);

  // The surface holds the grid of the first display, then the click's grid
  // and curve, and nothing drawn in between.
  WindowSurface expected;
  const QImage& image = form_->SurfaceImage();
  expected.Cover(image.size(), form_->SurfacePixelsPerTwip(), image.devicePixelRatio(),
                 form_->palette().color(QPalette::Window));
  DrawGrid(expected);
  DrawGrid(expected);
  AmplitudeSweep(*DesignFilter({1000, 2000, 50, 1000001, 1}, "Butterworth"), expected);
  EXPECT_TRUE(image == expected.Image());

  // The repaint the system asked for.
  QCoreApplication::processEvents();
  DrawGrid(expected);
  EXPECT_TRUE(form_->SurfaceImage() == expected.Image());
}

}  // namespace
}  // namespace bandpass
