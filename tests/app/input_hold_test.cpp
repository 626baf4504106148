// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's input during a long sweep: held while the sweep draws, then
// handled in the order it came, as if the window had not answered until the
// sweep ended; and what the sweep draws is what it draws uninterrupted.

#include "app/input_hold.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "app/window_surface.h"
#include "response/sweep.h"
#include "tests/app/form1_fixture.h"

namespace bandpass {
namespace {

// Key events from the window system (QTest marks them so) are held, and
// handed on in order; one that makes the window busy again keeps the rest
// held behind it.
TEST(InputHoldTest, HandsOnInOrderAndStopsWhereHoldingStartsAgain) {
  InputHold hold;
  QLineEdit edit;
  hold.Hold();
  QTest::keyClicks(&edit, QStringLiteral("abc"));
  EXPECT_EQ(edit.text(), QString());
  EXPECT_EQ(hold.HeldCount(), 6u);  // a press and a release a key

  QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
    if (text == QStringLiteral("a")) hold.Hold();  // as a held click starting a sweep
  });
  hold.Release();
  EXPECT_EQ(edit.text(), QStringLiteral("a"));
  EXPECT_TRUE(hold.Holding());
  EXPECT_EQ(hold.HeldCount(), 5u);  // the release of "a" and the rest
  hold.Release();
  EXPECT_EQ(edit.text(), QStringLiteral("abc"));
  EXPECT_EQ(hold.HeldCount(), 0u);

  // Not holding: input goes straight through.
  QTest::keyClicks(&edit, QStringLiteral("d"));
  EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
}

// Events a program sends itself are not the user's and are never held.
TEST(InputHoldTest, TheProgramsOwnEventsGoThrough) {
  InputHold hold;
  QLineEdit edit;
  hold.Hold();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendEvent(&edit, &press);
  EXPECT_EQ(edit.text(), QStringLiteral("x"));
  EXPECT_EQ(hold.HeldCount(), 0u);
}

class HeldInputTest : public testing::Form1Fixture {
 protected:
  void SetUp() override { Open(Show::kActive, QSize(1000, 720)); }

  // What a surface like the window's holds after its first display and
  // `draw`.
  QImage Expected(const std::function<void(WindowSurface&)>& draw) const {
    const QImage image = form_->SurfaceImage();
    WindowSurface expected;
    expected.Cover(image.size(), form_->SurfacePixelsPerTwip(), image.devicePixelRatio(),
                   form_->palette().color(QPalette::Window));
    DrawGrid(expected);
    draw(expected);
    return expected.Image();
  }
};

FilterDesign WorkedExampleTo(double fMax) { return *DesignFilter({1000, 2000, 50, fMax, 1}, "Butterworth"); }

// During a sweep of ten million points (far longer than the click's own
// first slice, on any machine) the user types a new Fmax, clicks "Reset" and
// clicks "Ampiezza" again, while the window is also painted and asked by the
// system to draw itself again. The sweep draws exactly what it
// draws uninterrupted; the typing, "Reset" and the second click follow it,
// in that order, and the second click reads the new Fmax.
TEST_F(HeldInputTest, InputDuringASweepFollowsItInOrder) {
  Enter({"1000", "2000", "50", "10000000", "1"});
  auto* fMax = Control<QLineEdit>("Text3");

  bool injected = false;
  QString fMaxDuringTheSweep;
  QTimer::singleShot(0, form_.get(), [&] {
    ASSERT_TRUE(form_->Sweeping()) << "the sweep ended within its first slice";
    QTest::keyClick(fMax, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(fMax, QStringLiteral("5000"));
    QTest::mouseClick(Control<QPushButton>("Command3"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    // The system's own messages go through meanwhile.
    QWindowStateChangeEvent stateChange(Qt::WindowNoState);
    QCoreApplication::sendEvent(form_.get(), &stateChange);
    form_->repaint();
    fMaxDuringTheSweep = fMax->text();
    injected = true;
  });

  QImage atTheEnd;
  QString fMaxAtTheEnd;
  int ends = 0;
  QObject::connect(form_.get(), &Form1::sweepEnded, [&] {
    if (++ends > 1) return;
    atTheEnd = form_->SurfaceImage();
    fMaxAtTheEnd = fMax->text();
  });
  Click("Command1");
  ASSERT_TRUE(injected);
  EXPECT_EQ(fMaxDuringTheSweep.toStdString(), "10000000");
  EXPECT_EQ(fMaxAtTheEnd.toStdString(), "10000000");

  // The first sweep's end: its grid and curve, as if nothing had come.
  const QImage firstSweep = Expected([](WindowSurface& s) {
    DrawGrid(s);
    AmplitudeSweep(WorkedExampleTo(10000000), s);
  });
  EXPECT_TRUE(atTheEnd == firstSweep) << "the sweep with input arriving differs from the sweep alone";

  // Then the held input, in order: the new Fmax, "Reset", "Ampiezza".
  QCoreApplication::processEvents();
  EXPECT_EQ(fMax->text().toStdString(), "5000");
  EXPECT_EQ(Caption("Label16").toStdString(), "5000");
  EXPECT_TRUE(form_->SurfaceImage() == Expected([](WindowSurface& s) {
                DrawGrid(s);
                AmplitudeSweep(WorkedExampleTo(10000000), s);
                DrawGrid(s);  // the repaint the system asked for
                s.ClearSurface();
                DrawGrid(s);  // "Reset"
                DrawGrid(s);  // "Ampiezza"
                AmplitudeSweep(WorkedExampleTo(5000), s);
              }));
}

}  // namespace
}  // namespace bandpass
