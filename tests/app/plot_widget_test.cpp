// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot on the window: which changes of the window draw the grid again,
// and how a long click shows its progress. Minimized and restored, the window
// draws the grid over the curves, which stay elsewhere; an expose, or a change
// of activation, palette or font, does not touch them. While a click draws,
// the plot is painted again and again, under the busy pointer when the sweep
// is long, and those paints draw no grid.

#include "app/plot_widget.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QExposeEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QPalette>
#include <QRectF>
#include <QRegion>
#include <QResizeEvent>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen_twips.h"
#include "app/window_surface.h"
#include "response/sweep.h"
#include "tests/app/form1_fixture.h"

namespace bandpass {
namespace {

using namespace std::chrono_literals;
using testing::kBlueRgb;
using testing::kWorkedExample;
using testing::PixelOf;

using testing::SurfaceAfter;

void AmpiezzaOfTheWorkedExample(WindowSurface& surface) {
  DrawGrid(surface);
  AmplitudeSweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), surface);
}

class WindowRepaintTest : public testing::Form1Fixture {
 protected:
  void SetUp() override {
    Open(Show::kActive);
    const QImage gridOnly = form_->SurfaceImageForTesting();
    Enter(kWorkedExample);
    Click("Command1");
    PaintNow();

    // The curve's pixels, on a grid dot or an axis and elsewhere.
    const QRgb background = form_->palette().color(QPalette::Window).rgb();
    const QImage now = form_->SurfaceImageForTesting();
    for (int y = 0; y < gridOnly.height(); ++y) {
      for (int x = 0; x < gridOnly.width(); ++x) {
        if (now.pixel(x, y) != kBlueRgb) continue;
        (gridOnly.pixel(x, y) != background ? onTheGrid_ : offTheGrid_).emplace_back(x, y);
      }
    }
    ASSERT_GT(onTheGrid_.size(), 10u) << "the curve crosses the grid";
    ASSERT_GT(offTheGrid_.size(), 1000u);
  }

  // Lets pending events through, then paints the window at once.
  void PaintNow() {
    QCoreApplication::processEvents();
    form_->repaint();
  }

  // How many of `pixels` are still blue.
  std::size_t StillBlue(const std::vector<QPoint>& pixels) const {
    const QImage image = form_->SurfaceImageForTesting();
    std::size_t count = 0;
    for (const QPoint& p : pixels) count += image.pixel(p) == kBlueRgb ? 1 : 0;
    return count;
  }

  std::vector<QPoint> onTheGrid_;
  std::vector<QPoint> offTheGrid_;
};

// The grid comes back over the curve, and the rest of the curve stays: the
// surface holds the first display, the click, and one more grid.
TEST_F(WindowRepaintTest, MinimizeAndRestoreDrawsTheGridOverTheCurve) {
  ASSERT_EQ(StillBlue(onTheGrid_), onTheGrid_.size());
  form_->showMinimized();
  QCoreApplication::processEvents();
  form_->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  PaintNow();
  ExpectShownAsTheSurface("after the restore");
  EXPECT_EQ(StillBlue(onTheGrid_), 0u) << "of the curve's pixels on the grid, these are still blue";
  EXPECT_EQ(StillBlue(offTheGrid_), offTheGrid_.size()) << "of the curve's other pixels, only these stay blue";
  EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [](WindowSurface& s) {
                AmpiezzaOfTheWorkedExample(s);
                DrawGrid(s);
              }));
}

// An expose of the idle window (uncovered, or xrefresh) after a click: Qt
// shows the window's pixels as they were painted and asks no widget to paint,
// so no grid is drawn, and the screen shows the surface, curve and all.
TEST_F(WindowRepaintTest, AnExposeShowsThePlotAsItIs) {
  const QImage before = form_->SurfaceImageForTesting();
  QWindow* window = form_->windowHandle();
  ASSERT_NE(window, nullptr);
  QExposeEvent expose(QRegion(QRect(QPoint(0, 0), window->size())));
  QCoreApplication::sendEvent(window, &expose);
  EXPECT_TRUE(form_->SurfaceImageForTesting() == before);
  ExpectShownAsTheSurface("after the expose");
}

TEST_F(WindowRepaintTest, OtherChangesLeaveTheCurvesAlone) {
  struct Change {
    const char* name;
    std::function<void(Form1&)> make;
  };
  QWidget other;
  const Change changes[] = {
      {"activation",
       [&](Form1& form) {
         other.show();
         other.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         form.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
       }},
      {"palette",
       [](Form1& form) {
         QPalette palette = form.palette();
         palette.setColor(QPalette::ToolTipBase, Qt::green);
         form.setPalette(palette);
       }},
      {"font", [](Form1& form) { form.setFont(QFont(QStringLiteral("DejaVu Sans"), 14)); }},
  };
  for (const Change& change : changes) {
    change.make(*form_);
    PaintNow();
    EXPECT_EQ(StillBlue(onTheGrid_), onTheGrid_.size())
        << "of the curve's pixels on the grid, these stay blue after a change of " << change.name;
  }
}

// --- A long click.

// Counts the plot's paints and notes, at each, whether the busy pointer is
// up.
class PaintWatcher : public QObject {
 public:
  struct Paint {
    bool busy;
    QRect rect;
    QRegion region;
  };
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      const auto* paint = static_cast<QPaintEvent*>(event);
      paints.push_back({cursor != nullptr && cursor->shape() == Qt::BusyCursor, paint->rect(), paint->region()});
    }
    return false;
  }
  std::vector<Paint> paints;
};

class LongClickTest : public testing::Form1Fixture {
 protected:
  void SetUp() override {
    // The whole plot area in view, at ratio 2 too (where the offscreen
    // screen is smaller than the plot area).
    Open(Show::kNormal, QSize(1000, 720));
    QCoreApplication::processEvents();
    // In logical pixels: the device pixels of its far edges, scaled back.
    const qreal ratio = form_->SurfaceImageForTesting().devicePixelRatio();
    plotArea_ = QRectF(0, 0, (PixelOf(9200, ratio) + 1) / ratio, (PixelOf(6400, ratio) + 1) / ratio).toAlignedRect();
    ASSERT_TRUE(form_->rect().contains(plotArea_)) << form_->width() << " x " << form_->height();
    // Short slices, so that every long sweep here has many.
    form_->SetSlicingForTesting({1ms, 1ms, 1024});
    form_->findChild<PlotWidget*>()->installEventFilter(&watcher_);
  }

  void EnterLong(const char* fMax, const char* step) {
    for (const auto& [name, text] : {std::pair{"Text1", "1000"}, {"Text5", "2000"}, {"Text2", "50"},
                                     {"Text3", fMax}, {"Text4", step}}) {
      Fill(name, QString::fromUtf8(text));
    }
    QCoreApplication::processEvents();  // the fields are drawn before the click
  }

  // The paints made from the click until its sweep ended, and what the
  // surface held then.
  // `whileDrawing` runs right after the click.
  std::vector<PaintWatcher::Paint> ClickAndWatch(const char* button, const std::function<void()>& whileDrawing = {}) {
    watcher_.paints.clear();
    std::vector<PaintWatcher::Paint> paints;
    const auto connection = QObject::connect(form_.get(), &Form1::drawingEnded, [&] {
      paints = watcher_.paints;
      atTheEnd_ = form_->SurfaceImageForTesting();
    });
    Control<QPushButton>(button)->click();
    if (whileDrawing) whileDrawing();
    WaitForSweep();
    QObject::disconnect(connection);
    return paints;
  }

  PaintWatcher watcher_;
  QRect plotArea_;
  QImage atTheEnd_;
};

struct ClickRow {
  const char* name;
  const char* button;
  const char* fMax;
  const char* step;
  bool long_;  // outlasts its first slice
};

std::string RowName(const ::testing::TestParamInfo<ClickRow>& row) { return row.param.name; }

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ClickRow& row, std::ostream* out) { *out << row.name; }

class LongClickRows : public LongClickTest, public ::testing::WithParamInterface<ClickRow> {};

// A sweep that outlasts its first slice is painted again and again while it
// draws, under the busy pointer, which is up exactly while drawing waits;
// one that ends within its first slice shows no busy pointer and is painted
// once, after its click. The pointer is down once the sweep has ended.
TEST_P(LongClickRows, PaintsAsItGoesUnderTheBusyPointerWhileDrawingWaits) {
  const ClickRow& row = GetParam();
  EnterLong(row.fMax, row.step);
  const auto paints = ClickAndWatch(row.button);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  int inPlotArea = 0;
  for (const auto& paint : paints) {
    EXPECT_EQ(paint.busy, row.long_);
    // Only what changed is painted, never the whole window.
    EXPECT_FALSE(paint.rect.contains(form_->rect()));
    inPlotArea += plotArea_.contains(paint.rect) ? 1 : 0;
  }
  EXPECT_GE(inPlotArea, row.long_ ? 2 : 0);
  QCoreApplication::processEvents();  // the repaint after the click: the pointer is back
  ASSERT_FALSE(watcher_.paints.empty());
  EXPECT_FALSE(watcher_.paints.back().busy);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, LongClickRows,
    ::testing::Values(ClickRow{"AmpiezzaLong", "Command1", "300000", "1", true},
                      // Fewer steps than the first slice draws.
                      ClickRow{"AmpiezzaShort", "Command1", "1000", "1", false},
                      // The number of points counts, not fMax.
                      ClickRow{"AmpiezzaHalfSteps", "Command1", "150000", "0.5", true},
                      // "Fase " steps by 1 whatever Text4 holds.
                      ClickRow{"FaseLong", "Command2", "300000", "1000", true},
                      ClickRow{"FaseShort", "Command2", "1000", "", false}),
    RowName);

// The paints during a click show the surface and draw no grid, even when the
// system asks for a repaint while the sweep draws: that repaint draws its
// grid in its turn, once the sweep has ended, over the curve. (One asked for
// before the click draws its grid before the curve: see the tests of input
// during a sweep.)
TEST_F(LongClickTest, ProgressPaintsDrawNoGrid) {
  EnterLong("300001", "1");
  const auto paints = ClickAndWatch("Command1", [&] {
    ASSERT_TRUE(form_->Drawing());
    form_->resize(form_->width() + 10, form_->height());  // the system asks for a repaint
  });
  ASSERT_GE(paints.size(), 2u);

  // When the drawing ends, the surface holds the grid of the first display,
  // then the click's grid and curve, then the grid of the repaint, and
  // nothing drawn in between.
  EXPECT_TRUE(atTheEnd_ == SurfaceAfter(*form_, [](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(*DesignFilter({1000, 2000, 50, 300001, 1}, "Butterworth"), s);
                DrawGrid(s);
              }));
}

// A window grown during a sweep past its surface (which covers the larger of
// the window and the screen) is covered at once, and the screen shows the
// surface there, the background beyond the curve being drawn.
TEST_F(LongClickTest, AWindowGrownDuringASweepIsCoveredAtOnce) {
  EnterLong("300001", "1");
  QSize surface;
  ClickAndWatch("Command1", [&] {
    ASSERT_TRUE(form_->Drawing());
    const QSize covered = form_->screen()->size().expandedTo(form_->size());
    form_->resize(covered.width() + 100, covered.height() + 100);
    surface = form_->SurfaceImageForTesting().deviceIndependentSize().toSize();
    ExpectShownAsTheSurface("right after the resize");
  });
  EXPECT_GE(surface.width(), form_->width());
  EXPECT_GE(surface.height(), form_->height());
  ExpectShownAsTheSurface("at the end");
}

// The progress paints fall on what the sweep has drawn, in logical pixels
// whatever the device pixel ratio: within the plot area, and across most of
// it as the curve grows. (Also run at ratio 2, where a rectangle left in
// device pixels, or scaled the wrong way, would reach out of the plot area.)
// Paints elsewhere (a field's blinking cursor while a slow build's sweep
// lets the event loop in; the window under a label whose caption changed)
// are not the sweep's.
TEST_F(LongClickTest, ProgressPaintsFollowTheCurveAtAnyPixelRatio) {
  EnterLong("300001", "1");
  QRegion labels;
  for (const QLabel* label : form_->findChildren<QLabel*>()) labels += label->geometry();
  const auto paints = ClickAndWatch("Command1");
  // The click's grid is shown with its first slice: its axes' pixels, and
  // one round their ends.
  const QRect aroundThePlotArea = plotArea_.adjusted(0, 0, 1, 1);
  QRect covered;
  for (const auto& paint : paints) {
    for (const QRect& rect : paint.region - labels) {
      if (!rect.intersects(plotArea_)) continue;
      EXPECT_TRUE(aroundThePlotArea.contains(rect))
          << "a paint of " << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
      covered |= rect;
    }
  }
  EXPECT_GE(covered.width(), plotArea_.width() / 2);
}

}  // namespace
}  // namespace bandpass

namespace bandpass {
namespace {

// --- A move to a screen of another device pixel ratio.

class PlotOnANewScreen : public testing::Form1Fixture {
 protected:
  void SetUp() override {
    Open(Show::kNormal, QSize(1000, 720));
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->devicePixelRatio() != form_->screen()->devicePixelRatio()) other_ = screen;
    }
    if (other_ == nullptr) GTEST_SKIP() << "no second screen of another device pixel ratio";
  }

  // Moves the window there, keeping its logical size as a desktop does (the
  // offscreen platform keeps its device pixels instead), and lets it settle.
  // resizedFirst: the window hears of its resize at the new ratio before it
  // hears of the ratio itself, as with Qt 6.8.
  void Move(bool resizedFirst = false) {
    const QSize size = form_->size();
    form_->windowHandle()->setScreen(other_);
    if (resizedFirst) {
      QResizeEvent resized(form_->size(), size);
      QCoreApplication::sendEvent(form_.get(), &resized);
    }
    form_->resize(size);
    WaitForSweep();
    QCoreApplication::processEvents();
    form_->repaint();
    WaitForSweep();
  }

  QScreen* other_ = nullptr;
};

// The curves are drawn again at the new scale, in the order they were drawn,
// with the grid the move's repaint draws over them, whether the move comes
// when the window is idle or while a sweep draws (which then goes on at the
// new scale): the surface is what the same clicks give on that screen.
TEST_F(PlotOnANewScreen, CurvesAreDrawnAgainAtTheNewScale) {
  const struct {
    const char* name;
    bool duringASweep;
    bool resizedFirst;
  } moves[] = {
      {"moved when idle", false, false},
      {"moved when idle, resized before the ratio's event", false, true},
      {"moved during a sweep", true, false},
      {"moved during a sweep, resized before the ratio's event", true, true},
  };
  for (const auto& [name, duringASweep, resizedFirst] : moves) {
    SCOPED_TRACE(name);
    Open(Show::kNormal, QSize(1000, 720));
    const char* fMax = duringASweep ? "300000" : "5000";
    Enter({"1000", "2000", "50", QString::fromUtf8(fMax), "1"});
    Click("Command2");  // "Fase ": the phase, without a grid of its own
    if (duringASweep) form_->SetSlicingForTesting({0ns, 1ms, 1024});
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_EQ(form_->Drawing(), duringASweep);
    Move(resizedFirst);
    ASSERT_EQ(form_->SurfaceImageForTesting().devicePixelRatio(), other_->devicePixelRatio());
    const FilterDesign design = *DesignFilter({1000, 2000, 50, std::stod(fMax), 1}, "Butterworth");
    EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                  PhaseSweep(design, s);
                  DrawGrid(s);
                  AmplitudeSweep(design, s);
                  DrawGrid(s);  // the move's repaint
                }))
        << "not the clicks drawn at the new scale";
  }
}

// Moved there and back while a sweep draws, around a second click: each
// move's repaint draws its grid in its turn, as when every event is drawn to
// its end before the next, so the grid of the move back, which came after
// the click, covers the click's curve.
TEST_F(PlotOnANewScreen, EachMoveRepaintsInItsTurn) {
  QScreen* const first = form_->screen();
  auto moveTo = [&](QScreen* screen) {
    const QSize size = form_->size();
    form_->windowHandle()->setScreen(screen);
    form_->resize(size);
    QCoreApplication::processEvents();
  };
  auto clickAndMove = [&](const DrawingScheduler::Slicing& slicing) {
    Open(Show::kNormal, QSize(1000, 720));
    Enter({"1000", "2000", "50", "300000", "1"});
    form_->SetSlicingForTesting(slicing);
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    moveTo(other_);
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, Control<QPushButton>("Command2")->geometry().center());
    moveTo(first);
  };
  // What the window shows of its surface. Beyond it the surface may reach
  // further in one run than in the other: it only grows, and with Qt 6.8 a
  // move may first resize the window to its device size at the old ratio,
  // which an idle window covers at once and a drawing one at its end.
  auto shown = [&] {
    const QImage image = form_->SurfaceImageForTesting();
    return image.copy(QRect(QPoint(0, 0), form_->size() * image.devicePixelRatio()));
  };
  // Each event drawn to its end before the next.
  clickAndMove({24h, 24h, 4096});
  ASSERT_FALSE(form_->Drawing());
  const QImage inOrder = shown();
  // 64 steps a slice: the sweep outlasts the moves and the click.
  clickAndMove({0ns, 0ns, 64});
  ASSERT_TRUE(form_->Drawing());
  WaitForSweep();
  QCoreApplication::processEvents();
  form_->repaint();
  WaitForSweep();
  ASSERT_EQ(form_->SurfaceImageForTesting().devicePixelRatio(), first->devicePixelRatio());
  EXPECT_TRUE(shown() == inOrder) << "not the surface of the same events drawn one after another";
  const FilterDesign design = *DesignFilter({1000, 2000, 50, 300000, 1}, "Butterworth");
  const QImage expected = SurfaceAfter(*form_, [&](WindowSurface& s) {
    DrawGrid(s);
    AmplitudeSweep(design, s);
    PhaseSweep(design, s);
    DrawGrid(s);  // the repaint of the move back
  });
  EXPECT_TRUE(inOrder == expected.copy(QRect(QPoint(0, 0), form_->size() * expected.devicePixelRatio())))
      << "the grid of the move back did not come after the click";
}

// Holds back the events that tell a widget of a new screen or ratio, as a
// window system that reports the resize at the new ratio first may do.
class RatioEventsHeld : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool ratio = bandpass::IsNewScreenOrRatio(event->type());
    if (!ratio || watched != plot) return false;
    held.push_back(event->type());
    return true;
  }
  QObject* plot = nullptr;
  std::vector<QEvent::Type> held;
};

// A move to the other screen while a sweep draws, whose resize at the new
// ratio comes during the drawing and whose ratio event only after the
// drawing has ended: the plot is drawn again at the new ratio at once, and
// the late event changes nothing. There and back, from either ratio; the
// screen shows the surface all along.
TEST_F(PlotOnANewScreen, ARatioWhoseEventComesAfterTheDrawingEnds) {
  QScreen* const first = form_->screen();
  Enter({"1000", "2000", "50", "300000", "1"});
  const FilterDesign design = *DesignFilter({1000, 2000, 50, 300000, 1}, "Butterworth");
  for (QScreen* to : {other_, first}) {
    SCOPED_TRACE(to->name().toStdString());
    Click("Command3");
    form_->SetSlicingForTesting({0ns, 0ns, 1024});
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(form_->Drawing());
    RatioEventsHeld held;
    held.plot = form_->findChild<PlotWidget*>();
    held.plot->installEventFilter(&held);
    // The move, and a resize at the new ratio before any paint there.
    const QSize size = form_->size();
    form_->windowHandle()->setScreen(to);
    form_->resize(size.width() + 1, size.height());
    ASSERT_TRUE(form_->Drawing()) << "the sweep ended before the resize";
    WaitForSweep();
    held.plot->removeEventFilter(&held);
    ASSERT_FALSE(held.held.empty()) << "no ratio event to hold";
    for (const QEvent::Type type : held.held) {
      QEvent late(type);
      QCoreApplication::sendEvent(held.plot, &late);
    }
    WaitForSweep();
    ASSERT_EQ(form_->SurfaceImageForTesting().devicePixelRatio(), to->devicePixelRatio());
    EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                  AmplitudeSweep(design, s);
                  DrawGrid(s);  // the move's repaint
                }))
        << "not the click drawn at the new scale";
    ExpectShownAsTheSurface("after the move");
  }
}

}  // namespace
}  // namespace bandpass
