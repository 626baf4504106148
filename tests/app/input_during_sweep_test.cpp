// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's input during a long sweep: handled as it comes, by Qt as at
// any other time, while what the handlers draw waits its turn behind the
// sweep. The end is that of handling every event, its drawing included,
// before the next. Input is sent the way the window system sends it, to the
// native window, so that Qt's own routing picks the widget.
//
// The sweeps here are sliced by steps, not by time: 64 steps a slice, one
// slice a turn of the event loop, so a sweep of 10^5 points outlasts
// hundreds of turns on any machine, however busy, and the input given
// during it (a turn or two an event) is given while it still draws.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_surface.h"
#include "response/sweep.h"
#include "response/sweep_workers.h"
#include "tests/app/form1_fixture.h"

namespace bandpass {
namespace {

using namespace std::chrono_literals;
using testing::SurfaceAfter;

// Every event drawn to its end before the next is taken.
constexpr DrawingScheduler::Slicing kWhole{24h, 24h, 4096};
// 64 steps a slice, whatever the time: a sweep of 10^5 points spans more
// than 1500 turns of the event loop.
constexpr DrawingScheduler::Slicing kFine{0ns, 0ns, 64};

const char* const kValueLabels[] = {"Label3", "Label4", "Label20", "Label21", "Label16"};

// Everything a user can see of the window, to compare two runs.
struct Seen {
  std::vector<std::string> texts;  // fields, list, labels
  std::string focus;
  QImage surface;
  QImage shown;  // the plot as the screen shows it, the controls left out
};

class InputDuringSweepTest : public testing::Form1Fixture {
 public:
  using testing::Form1Fixture::Control;
  void SetUp() override { Open(Show::kActive, QSize(1000, 720)); }
  void TearDown() override { other_.reset(); }

  QWindow* Window() const { return form_->windowHandle(); }

  // The centre of a control, in the window.
  QPoint CentreOf(const char* name) const { return Control<QWidget>(name)->geometry().center(); }
  QPoint ListArrow() const { return CentreOf("Combo1") + QPoint(Control<QWidget>("Combo1")->width() / 2 - 4, 0); }

  void ClickAt(QPoint at) {
    QTest::mouseMove(Window(), at);
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void ClickOn(const char* name) { ClickAt(CentreOf(name)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }
  // Types `text` into the native window, key by key, as the window system
  // would (QTest's keyClicks takes widgets only).
  void Keys(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(Window(), *c);
  }
  // A turn of the mouse wheel at `at`, delivered to the native window, which
  // finds the widget under it.
  void Wheel(QPoint at, int degrees) {
    QWheelEvent wheel(at, Window()->mapToGlobal(at), QPoint(), QPoint(0, degrees * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window(), &wheel);
  }
  // Text an input method commits, sent where input methods send it: to the
  // object with the focus.
  static void Commit(const char* text) {
    QObject* focus = QGuiApplication::focusObject();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(text));
    QCoreApplication::sendEvent(focus, &event);
  }
  // Another program's window takes the keyboard: the application is
  // inactive from then on.
  void ActivateAnotherWindow() {
    other_ = std::make_unique<QWidget>();
    other_->setGeometry(1100, 0, 100, 100);
    other_->show();
    other_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other_.get()));
  }

  // The window system asks for the window to be drawn again: Qt shows the
  // plot again, as when the window is restored.
  void AskForRepaint() {
    QShowEvent shown;
    QCoreApplication::sendEvent(form_->findChild<PlotWidget*>(), &shown);
  }

  Seen See() const {
    Seen seen;
    for (const char* name : {"Text1", "Text5", "Text2", "Text3", "Text4"}) {
      seen.texts.push_back(Control<QLineEdit>(name)->text().toStdString());
    }
    seen.texts.push_back(Control<QComboBox>("Combo1")->currentText().toStdString());
    for (const char* name : kValueLabels) seen.texts.push_back(Caption(name).toStdString());
    const QWidget* focus = QApplication::focusWidget();
    seen.focus = focus != nullptr ? focus->objectName().toStdString() : "";
    seen.surface = form_->SurfaceImageForTesting();
    seen.shown = ShownAndSurface().shown;
    return seen;
  }

  // Selects a field's text with a click and ctrl+a, and types `text` over it.
  void TypeInto(const char* field, const char* text) {
    ClickOn(field);
    Key(Qt::Key_A, Qt::ControlModifier);
    Keys(text);
  }

  // The window resized by the window system (which the offscreen platform
  // does at once).
  void ResizeTo(QSize size) {
    form_->resize(size);
    QCoreApplication::processEvents();
  }

  // The window system says the whole window is to be shown again: an
  // uncovered window, or xrefresh.
  void Expose() {
    QExposeEvent expose(QRegion(QRect(QPoint(0, 0), Window()->size())));
    QCoreApplication::sendEvent(Window(), &expose);
  }

  // "Ampiezza" with the worked example up to `fMax`, drawn as `slicing`
  // says.
  void ClickAmpiezza(const char* fMax, const DrawingScheduler::Slicing& slicing) {
    Enter({"1000", "2000", "50", QString::fromUtf8(fMax), "1"});
    form_->SetSlicingForTesting(slicing);
    ClickOn("Command1");
  }

  // Where the list's second item ("Chebyschev") shows when the list is
  // open, in the window's coordinates, found by opening the list once.
  QPoint SecondItemOfTheList() {
    auto* list = Control<QComboBox>("Combo1");
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QRect item = view->visualRect(list->model()->index(1, 0));
    const QPoint at = form_->mapFromGlobal(view->viewport()->mapToGlobal(item.center()));
    list->hidePopup();
    return at;
  }

  QPoint item_;
  std::unique_ptr<QWidget> other_;
};

struct Sequence {
  const char* name;
  std::function<void(InputDuringSweepTest&)> input;
};

// Each sequence given during a long click ends exactly as the same input
// given after it, each event drawn to its end before the next: the same
// texts, labels, focus and pixels, on the surface and on the screen, which
// shows the surface.
TEST_F(InputDuringSweepTest, EndsAsTheSameInputAfterTheSweep) {
  const Sequence sequences[] = {
      {"the list's arrow, then Escape",
       [](InputDuringSweepTest& t) {
         t.ClickAt(t.ListArrow());
         t.Key(Qt::Key_Escape);
       }},
      {"the list's arrow, then an item",
       [](InputDuringSweepTest& t) {
         t.ClickAt(t.ListArrow());
         t.ClickAt(t.item_);
       }},
      {"the list's arrow, a click into another field, then typing",
       [](InputDuringSweepTest& t) {
         t.ClickAt(t.ListArrow());
         t.ClickOn("Text2");
         t.ClickOn("Text2");
         t.Key(Qt::Key_End);
         t.Keys("0");
       }},
      {"a double click in a field, then typing",
       [](InputDuringSweepTest& t) {
         QTest::mouseDClick(t.Window(), Qt::LeftButton, Qt::NoModifier, t.CentreOf("Text3"));
         t.Keys("7000");
       }},
      {"a turn of the wheel over the list",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Text1");
         t.Wheel(t.CentreOf("Combo1"), -15);
       }},
      {"input-method text, then the application inactive",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Text5");
         t.Key(Qt::Key_End);
         Commit("5");
         t.ActivateAnotherWindow();
       }},
      {"Tab and Shift+Tab between typing",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Text1");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("1500");
         t.Key(Qt::Key_Tab);
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("60");
         t.Key(Qt::Key_Backtab, Qt::ShiftModifier);
         t.Keys("1");
       }},
      {"Tab onto a button, then Space",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Text4");
         t.Key(Qt::Key_Tab);
         t.Key(Qt::Key_Space);
       }},
      {"three clicks on Ampiezza",
       [](InputDuringSweepTest& t) {
         for (int i = 0; i < 3; ++i) t.ClickOn("Command1");
       }},
      {"Fase, then a repaint the system asks for",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Command2");
         t.AskForRepaint();
       }},
      {"a resize, then a click whose curve reaches past the old width",
       [](InputDuringSweepTest& t) {
         // From x = 18400 twips (1227 pixels) at f = 1 down to 9200 twips
         // at f = 0.5.
         t.ResizeTo(QSize(1400, 760));
         t.TypeInto("Text3", "0.5");
         t.TypeInto("Text4", "-0.00002");
         t.ClickOn("Command1");
       }},
      {"an expose",
       [](InputDuringSweepTest& t) { t.Expose(); }},
      {"two clicks of other designs: another Fmax, then another type",
       [](InputDuringSweepTest& t) {
         t.TypeInto("Text3", "3000");
         t.ClickOn("Command1");
         t.ClickAt(t.ListArrow());
         t.ClickAt(t.item_);
         t.ClickOn("Command1");
         t.ClickOn("Command2");
       }},
      {"Reset between two clicks",
       [](InputDuringSweepTest& t) {
         t.ClickOn("Command2");
         t.ClickOn("Command3");
         t.ClickOn("Text3");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("3000");
         t.ClickOn("Command1");
       }},
  };
  item_ = SecondItemOfTheList();
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // In order: the click drawn to its end, then the input, each event
    // drawn to its end inside its own handling.
    Open(Show::kActive, QSize(1000, 720));
    ClickAmpiezza("100000", kWhole);
    ASSERT_FALSE(form_->Drawing());
    sequence.input(*this);
    ASSERT_FALSE(form_->Drawing());
    const Seen inOrder = See();
    ExpectShownAsTheSurface("in order");
    other_.reset();

    // The same input while the click's sweep draws.
    Open(Show::kActive, QSize(1000, 720));
    ClickAmpiezza("100000", kFine);
    ASSERT_TRUE(form_->Drawing());
    sequence.input(*this);
    ASSERT_TRUE(form_->Drawing()) << "the sweep ended before the input did";
    WaitForSweep();
    const Seen during = See();
    ExpectShownAsTheSurface("during the sweep");
    other_.reset();

    EXPECT_EQ(during.texts, inOrder.texts);
    EXPECT_EQ(during.focus, inOrder.focus);
    EXPECT_TRUE(during.surface == inOrder.surface) << "the plots differ";
    EXPECT_TRUE(during.shown == inOrder.shown) << "the screens differ";
    EXPECT_EQ(form_->DeepestHandlerNestingForTesting(), 1) << "a handler ran inside another";
  }
}

// What is typed during a sweep is in its field while the sweep still draws,
// and a click's Fmax and component values show at once, while the curve of
// the click before it still draws; its own curve follows that one.
TEST_F(InputDuringSweepTest, TypingAndValuesShowWhileTheSweepDraws) {
  ClickAmpiezza("100000", kFine);
  const FilterDesign first = *DesignFilter({1000, 2000, 50, 100000, 1}, "Butterworth");
  const std::string firstL1 = Caption("Label3").toStdString();
  ClickOn("Text1");
  Key(Qt::Key_A, Qt::ControlModifier);
  Keys("1500");
  EXPECT_EQ(Control<QLineEdit>("Text1")->text().toStdString(), "1500");
  ASSERT_TRUE(form_->Drawing());

  ClickOn("Command1");
  ASSERT_TRUE(form_->Drawing());
  const Seen atOnce = See();
  EXPECT_NE(Caption("Label3").toStdString(), firstL1) << "the click's values did not show at once";
  // A click the program makes itself (a screen reader's "press") is
  // handled at once too.
  Control<QPushButton>("Command2")->click();
  ASSERT_TRUE(form_->Drawing());
  WaitForSweep();
  const Seen atTheEnd = See();
  EXPECT_EQ(atOnce.texts, atTheEnd.texts) << "the values did not show at the click";

  const FilterDesign second = *DesignFilter({1500, 2000, 50, 100000, 1}, "Butterworth");
  EXPECT_TRUE(atTheEnd.surface == SurfaceAfter(*form_, [&](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(first, s);
                DrawGrid(s);
                AmplitudeSweep(second, s);
                PhaseSweep(second, s);
              }));
}

// No handler runs inside another: not a repaint inside a click, not a click
// inside a click, whatever comes during a sweep and whatever the first
// slice inside a click draws.
TEST_F(InputDuringSweepTest, NoHandlerRunsInsideAnother) {
  for (const DrawingScheduler::Slicing& slicing : {kFine, kWhole, DrawingScheduler::Slicing{}}) {
    Open(Show::kActive, QSize(1000, 720));
    ClickAmpiezza("100000", slicing);
    AskForRepaint();
    ClickOn("Command2");
    form_->resize(1010, 730);
    ClickOn("Command1");
    AskForRepaint();
    ClickOn("Command3");
    ClickOn("Command1");
    Control<QPushButton>("Command1")->click();
    WaitForSweep();
    EXPECT_EQ(form_->DeepestHandlerNestingForTesting(), 1);
  }
}

// A repaint the system asked for while idle, not yet painted when a click
// comes, draws its grid before that click draws: under the curve, as its
// event came first. (The window fuzzer once found a move to the other
// screen followed at once by "Ampiezza" ending with the grid over the
// curve.)
TEST_F(InputDuringSweepTest, ARepaintAskedForBeforeAClickDrawsUnderItsCurve) {
  Enter({"1000", "2000", "50", "100000", "1"});
  QCoreApplication::processEvents();
  AskForRepaint();
  Control<QPushButton>("Command1")->click();  // before the paint
  WaitForSweep();
  QCoreApplication::processEvents();
  const FilterDesign design = *DesignFilter({1000, 2000, 50, 100000, 1}, "Butterworth");
  EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(design, s);
              }))
      << "the repaint's grid is over the curve";
}

// Holding the space bar on "Ampiezza" queues one click's drawing, not one a key
// repeat: a hundred clicks during a sweep end with the pixels of the same
// clicks drawn one after another, and are drawn within a few sweeps' time,
// which counts slices here, not seconds.
TEST_F(InputDuringSweepTest, RepeatedClicksQueueOneDrawing) {
  ClickAmpiezza("20000", kFine);
  Control<QPushButton>("Command1")->setFocus();
  for (int i = 0; i < 100; ++i) QTest::keyClick(Window(), Qt::Key_Space);
  int turns = 0;
  while (form_->Drawing() && turns < 100000) {
    QCoreApplication::processEvents();
    ++turns;
  }
  ASSERT_FALSE(form_->Drawing());
  // 20000 points a sweep at 64 steps a slice: about 313 turns each.
  EXPECT_LT(turns, 3 * 313) << "turns of the event loop to draw what the clicks queued";
  const FilterDesign design = *DesignFilter({1000, 2000, 50, 20000, 1}, "Butterworth");
  EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                for (int i = 0; i < 101; ++i) {
                  DrawGrid(s);
                  AmplitudeSweep(design, s);
                }
              }));
}

// "Reset" clicked a second into a click of 2^28 points (with two more such
// clicks queued behind it) clears the plot as it is handled, before the
// event loop takes another turn, and leaves the labels as the clicks set
// them.
TEST_F(InputDuringSweepTest, ResetEndsTheDrawingAtOnce) {
  ClickAmpiezza("268435456", DrawingScheduler::Slicing{});
  ClickOn("Command2");
  Fill("Text3", QStringLiteral("268435455"));
  ClickOn("Command1");
  std::vector<std::string> labels;
  for (const char* name : kValueLabels) labels.push_back(Caption(name).toStdString());
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1000 && form_->Drawing()) QCoreApplication::processEvents();
  ASSERT_TRUE(form_->Drawing()) << "three clicks of 2^28 points drawn within a second";

  QElapsedTimer sinceReset;
  sinceReset.start();
  QTest::mouseMove(Window(), CentreOf("Command3"));
  QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, CentreOf("Command3"));
  QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, CentreOf("Command3"));
  const qint64 cleared = sinceReset.elapsed();
  std::cout << "[          ] Reset to a clear plot: " << cleared << " ms\n";
  EXPECT_FALSE(form_->Drawing());
  EXPECT_TRUE(form_->SurfaceImageForTesting() == SurfaceAfter(*form_, [](WindowSurface& s) {
                s.ClearSurface();
                DrawGrid(s);
              }));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(Caption(kValueLabels[i]).toStdString(), labels[i]) << kValueLabels[i];
  }
}

// "Reset" during a long click: whoever hears that the drawing has ended
// hears it once the list is dropped and the sweep's workers are stopped,
// with the surface cleared, and hears it once.
TEST_F(InputDuringSweepTest, ResetEndsTheDrawingOnlyOnceItIsDone) {
  ClickAmpiezza("268435456", kFine);
  ClickOn("Command2");
  ASSERT_TRUE(form_->Drawing());
  // (The browser build without threads has no workers to stop.)
  ASSERT_EQ(LiveSweepWorkers() > 0, BANDPASS_SWEEP_THREADS == 1) << "a sweep of 2^28 points and its workers";
  struct Heard {
    bool drawing;
    int workers;
    QImage surface;
  };
  std::vector<Heard> heard;
  QObject::connect(form_.get(), &Form1::drawingEnded, form_.get(),
                   [&] { heard.push_back({form_->Drawing(), LiveSweepWorkers(), form_->SurfaceImageForTesting()}); });
  ClickOn("Command3");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].drawing);
  EXPECT_EQ(heard[0].workers, 0) << "the sweep's workers were still running";
  const QImage cleared = SurfaceAfter(*form_, [](WindowSurface& s) { s.ClearSurface(); });
  EXPECT_TRUE(heard[0].surface == cleared) << "the surface was not yet cleared";
  QCoreApplication::processEvents();
  EXPECT_EQ(heard.size(), 1u);
  ExpectShownAsTheSurface("after the Reset");
}

}  // namespace
}  // namespace bandpass
