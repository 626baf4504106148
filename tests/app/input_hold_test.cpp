// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's input during a long sweep: held while the sweep draws, then
// handed on one event at a time, each to the widget it would reach had it
// come after the sweep. Input is sent the way the window system sends it, to
// the native window, so that Qt's own routing picks the widget.

#include "app/input_hold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_surface.h"
#include "response/sweep.h"
#include "tests/app/form1_fixture.h"

namespace bandpass {
namespace {

using namespace std::chrono_literals;
using testing::SurfaceAfter;

// Types `text` into the native window, key by key, as the window system
// would (QTest's keyClicks takes widgets only).
void TypeInto(QWindow* window, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window, *c);
}

// Everything a user can see of the window, to compare two runs.
struct Seen {
  std::vector<std::string> texts;  // fields, list, labels
  std::string focus;
  QImage surface;
};

class HeldInputTest : public testing::Form1Fixture {
 public:
  using testing::Form1Fixture::Control;
  void SetUp() override { Open(Show::kActive, QSize(1000, 720)); }

  QWindow* Window() const { return form_->windowHandle(); }

  // The centre of a control, in the window.
  QPoint CentreOf(const char* name) const {
    const QWidget* w = Control<QWidget>(name);
    return w->geometry().center();
  }

  void ClickAt(QPoint at) {
    QTest::mouseMove(Window(), at);
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void ClickOn(const char* name) { ClickAt(CentreOf(name)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }
  void Keys(const char* text) { TypeInto(Window(), text); }

  Seen See() const {
    Seen seen;
    for (const char* name : {"Text1", "Text5", "Text2", "Text3", "Text4"}) {
      seen.texts.push_back(Control<QLineEdit>(name)->text().toStdString());
    }
    seen.texts.push_back(Control<QComboBox>("Combo1")->currentText().toStdString());
    for (const char* name : {"Label3", "Label4", "Label20", "Label21", "Label16"}) {
      seen.texts.push_back(Caption(name).toStdString());
    }
    const QWidget* focus = QApplication::focusWidget();
    seen.focus = focus != nullptr ? focus->objectName().toStdString() : "";
    seen.surface = form_->SurfaceImage();
    return seen;
  }

  // Starts "Ampiezza" with the worked example up to `fMax`, sliced finely,
  // so that the sweep draws from the event loop after the click.
  void StartLongClick(const char* fMax) {
    Enter({"1000", "2000", "50", QString::fromUtf8(fMax), "1"});
    form_->SetSlicing({0ns, 1ms, 1024});
    ClickOn("Command1");
    ASSERT_TRUE(form_->Sweeping()) << "the sweep ended within its first slice";
  }

  // The window system asks for the window to be drawn again.
  void AskForRepaint() {
    QWindowStateChangeEvent stateChange(Qt::WindowNoState);
    QCoreApplication::sendEvent(form_.get(), &stateChange);
  }

  // The design of StartLongClick("100000").
  static FilterDesign LongClickDesign() { return *DesignFilter({1000, 2000, 50, 100000, 1}, "Butterworth"); }

  // Where the list's second item shows when the list is open.
  QPoint item_;
};

struct Sequence {
  const char* name;
  std::function<void(HeldInputTest&)> input;
};

// The popup list's second item ("Chebyschev"), in the window's coordinates,
// found by opening the list once.
QPoint SecondItemOfTheList(HeldInputTest& test, QWidget& form) {
  auto* list = form.findChild<QComboBox*>(QStringLiteral("Combo1"));
  list->showPopup();
  QAbstractItemView* view = list->view();
  const QRect item = view->visualRect(list->model()->index(1, 0));
  const QPoint at = form.mapFromGlobal(view->viewport()->mapToGlobal(item.center()));
  list->hidePopup();
  (void)test;
  return at;
}

// Each sequence typed during a long click ends exactly as the same input
// typed after it: the same texts, labels, focus and pixels.
TEST_F(HeldInputTest, HeldInputEndsAsIfItCameAfterTheSweep) {
  const Sequence sequences[] = {
      {"a new Fmax, Tab, and a step",
       [](HeldInputTest& t) {
         t.ClickOn("Text3");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("5000");
         t.Key(Qt::Key_Tab);
         t.Keys("2");
       }},
      {"f1, Tab, R (typed as a user does)",
       [](HeldInputTest& t) {
         t.ClickOn("Text1");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("1500");
         t.Key(Qt::Key_Tab);
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("2500");
       }},
      {"Tab onto a button, then Space",
       [](HeldInputTest& t) {
         t.ClickOn("Text4");
         t.Key(Qt::Key_Tab);
         t.Key(Qt::Key_Space);
       }},
      {"the list's arrow, then an item",
       [](HeldInputTest& t) {
         const QPoint arrow = t.CentreOf("Combo1") + QPoint(t.Control<QWidget>("Combo1")->width() / 2 - 4, 0);
         t.ClickAt(arrow);
         t.ClickAt(t.item_);
       }},
      {"the list's arrow, an item, then Tab out of the list",
       [](HeldInputTest& t) {
         const QPoint arrow = t.CentreOf("Combo1") + QPoint(t.Control<QWidget>("Combo1")->width() / 2 - 4, 0);
         t.ClickAt(arrow);
         t.ClickAt(t.item_);
         t.Key(Qt::Key_Tab);
       }},
      {"a click into a field, then typing",
       [](HeldInputTest& t) {
         t.ClickOn("Text2");
         t.Key(Qt::Key_End);
         t.Keys("0");
       }},
      {"three clicks on Ampiezza",
       [](HeldInputTest& t) {
         for (int i = 0; i < 3; ++i) t.ClickOn("Command1");
       }},
      {"Reset between two clicks",
       [](HeldInputTest& t) {
         t.ClickOn("Command2");
         t.ClickOn("Command3");
         t.ClickOn("Text3");
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Keys("3000");
         t.ClickOn("Command1");
       }},
  };
  item_ = SecondItemOfTheList(*this, *form_);
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // In order, with nothing held: the click ends, then the input comes,
    // each piece once what came before has ended.
    Open(Show::kActive, QSize(1000, 720));
    Enter({"1000", "2000", "50", "100000", "1"});
    ClickOn("Command1");
    WaitForSweep();
    sequence.input(*this);
    WaitForSweep();
    const Seen inOrder = See();

    // The same input during the click's sweep.
    Open(Show::kActive, QSize(1000, 720));
    StartLongClick("100000");
    sequence.input(*this);
    EXPECT_TRUE(form_->Sweeping());
    WaitForSweep();
    const Seen held = See();

    EXPECT_EQ(held.texts, inOrder.texts);
    EXPECT_EQ(held.focus, inOrder.focus);
    EXPECT_TRUE(held.surface == inOrder.surface) << "the plots differ";
  }
}

// Held clicks are handed on one a turn of the event loop: each handler runs
// on its own, never inside the one before.
TEST_F(HeldInputTest, HeldClicksAreHandedOnOneATurnOfTheEventLoop) {
  StartLongClick("100000");
  int turns = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  ticker.start(0);
  std::vector<int> turnsAtClicks;
  int depth = 0;
  int deepest = 0;
  auto* ampiezza = Control<QPushButton>("Command1");
  QObject::connect(ampiezza, &QPushButton::pressed, [&] { deepest = std::max(deepest, ++depth); });
  QObject::connect(ampiezza, &QPushButton::clicked, [&] {
    turnsAtClicks.push_back(turns);
    --depth;
  });
  // Fields that make each click's sweep end within its first slice.
  form_->SetSlicing({100ms, 1ms, 1024});
  for (int i = 0; i < 6; ++i) ClickOn("Command1");
  WaitForSweep();
  ASSERT_EQ(turnsAtClicks.size(), 6u);
  for (std::size_t i = 1; i < turnsAtClicks.size(); ++i) {
    EXPECT_LT(turnsAtClicks[i - 1], turnsAtClicks[i]) << "clicks " << i - 1 << " and " << i << " in one turn";
  }
  EXPECT_EQ(deepest, 1);
}

// A click the program makes itself (or a screen reader's "press") during a
// sweep waits behind it like the user's own, and behind the input before it.
TEST_F(HeldInputTest, AProgrammaticClickWaitsItsTurn) {
  StartLongClick("100000");
  ClickOn("Text3");
  Key(Qt::Key_A, Qt::ControlModifier);
  Keys("7000");
  Control<QPushButton>("Command1")->click();
  EXPECT_EQ(Caption("Label16").toStdString(), "100000") << "the click ran before the sweep ended";
  WaitForSweep();
  EXPECT_EQ(Caption("Label16").toStdString(), "7000");
}

// "Reset" pressed a second into a click of 2·10^8 points clears the plot
// within half a second, and leaves the labels as handling everything in
// order would.
TEST_F(HeldInputTest, ResetStopsTheSweep) {
  Enter({"1000", "2000", "50", "200000000", "1"});
  form_->SetSlicing({0ns, 50ms, 4096});
  ClickOn("Command1");
  ASSERT_TRUE(form_->Sweeping());
  const std::vector<std::string> labels = [&] {
    std::vector<std::string> texts;
    for (const char* name : {"Label3", "Label4", "Label20", "Label21", "Label16"}) {
      texts.push_back(Caption(name).toStdString());
    }
    return texts;
  }();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1000) QCoreApplication::processEvents();
  ASSERT_TRUE(form_->Sweeping());

  QElapsedTimer sinceReset;
  sinceReset.start();
  ClickOn("Command3");
  WaitForSweep();
  const qint64 cleared = sinceReset.elapsed();
  EXPECT_LE(cleared, 500) << "ms from the Reset to the cleared plot";
  std::cout << "[          ] Reset to a clear plot: " << cleared << " ms\n";
  EXPECT_TRUE(form_->SurfaceImage() == SurfaceAfter(*form_, [](WindowSurface& s) {
                s.ClearSurface();
                DrawGrid(s);
              }));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const char* names[] = {"Label3", "Label4", "Label20", "Label21", "Label16"};
    EXPECT_EQ(Caption(names[i]).toStdString(), labels[i]) << names[i];
  }
}

// A repaint the system asks for during a sweep draws its grid in its turn:
// after a held click that came before it, over that click's curve.
TEST_F(HeldInputTest, ARepaintWaitsBehindTheInputBeforeIt) {
  StartLongClick("100000");
  ClickOn("Command2");  // "Fase ", held
  AskForRepaint();
  WaitForSweep();
  QCoreApplication::processEvents();
  const FilterDesign design = LongClickDesign();
  EXPECT_TRUE(form_->SurfaceImage() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(design, s);
                PhaseSweep(design, s);
                DrawGrid(s);
              }))
      << "the repaint's grid is not over the phase curve";
}

// A repaint the system asked for while idle, not yet painted when a click
// comes out of the queue, draws its grid before that click draws: under the
// curve, as when the paint comes first. So in the window under test of the
// window fuzzer, a move to the other screen followed at once by "Ampiezza"
// ended with the grid over the curve.
TEST_F(HeldInputTest, ARepaintAskedForBeforeAClickDrawsUnderItsCurve) {
  Enter({"1000", "2000", "50", "100000", "1"});
  QCoreApplication::processEvents();
  AskForRepaint();
  Control<QPushButton>("Command1")->click();  // before the paint
  WaitForSweep();
  QCoreApplication::processEvents();
  const FilterDesign design = LongClickDesign();
  EXPECT_TRUE(form_->SurfaceImage() == SurfaceAfter(*form_, [&](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(design, s);
              }))
      << "the repaint's grid is over the curve";
}

// Key events the window system sends are held, and handed on in order, each
// to the widget that has the focus when it is; the program's own events go
// through.
TEST(InputHoldTest, HoldsTheWindowSystemsInputOnly) {
  InputHold hold;
  QWidget window;
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(&window);
  second->move(0, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  first->setFocus();
  hold.SetBusy(true);
  TypeInto(window.windowHandle(), "ab");
  EXPECT_EQ(first->text(), QString());
  EXPECT_EQ(hold.HeldCount(), 4u);  // a press and a release a key

  QKeyEvent own(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendEvent(first, &own);
  EXPECT_EQ(first->text(), QStringLiteral("x"));

  hold.SetBusy(false);
  second->setFocus();  // the focus moves before the keys are handed on
  EXPECT_TRUE(hold.Holding()) << "later input queues behind what is held";
  while (hold.HandOnOne()) {
  }
  EXPECT_EQ(second->text(), QStringLiteral("ab"));
  EXPECT_EQ(first->text(), QStringLiteral("x"));
  EXPECT_FALSE(hold.Holding());
}

}  // namespace
}  // namespace bandpass
