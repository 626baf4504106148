// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which changes of the window make its next paint draw the grid again: a
// change of the window's state (minimized and restored) does, as the window
// system redraws the window then; a change of activation, palette or font
// does not, and the curves stay as they are.

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/form1.h"

namespace bandpass {
namespace {

constexpr QRgb kBlue = 0xFF0000FF;

class WindowRepaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<Form1>();
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    gridOnly_ = form_->SurfaceImage().copy();

    const char* fields[][2] = {
        {"Text1", "1000"}, {"Text5", "2000"}, {"Text2", "50"}, {"Text3", "5000"}, {"Text4", "1"}};
    for (const auto& [name, text] : fields) {
      auto* field = form_->findChild<QLineEdit*>(QString::fromUtf8(name));
      ASSERT_NE(field, nullptr) << name;
      QTest::keyClicks(field, text);
    }
    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    PaintNow();

    // The curve's pixels that cover a grid dot or an axis.
    const QRgb background = gridOnly_.pixel(gridOnly_.width() - 1, gridOnly_.height() - 1);
    const QImage& now = form_->SurfaceImage();
    for (int y = 0; y < gridOnly_.height(); ++y) {
      for (int x = 0; x < gridOnly_.width(); ++x) {
        if (gridOnly_.pixel(x, y) != background && now.pixel(x, y) == kBlue) onTheGrid_.emplace_back(x, y);
      }
    }
    ASSERT_GT(onTheGrid_.size(), 10u) << "the curve crosses the grid";
  }

  // Lets pending events through, then paints the window at once.
  void PaintNow() {
    QCoreApplication::processEvents();
    form_->repaint();
  }

  // How many of the curve's pixels on the grid are still blue.
  std::size_t CurveOnTheGrid() const {
    std::size_t count = 0;
    for (const QPoint& p : onTheGrid_) count += form_->SurfaceImage().pixel(p) == kBlue ? 1 : 0;
    return count;
  }

  std::unique_ptr<Form1> form_;
  QImage gridOnly_;
  std::vector<QPoint> onTheGrid_;
};

TEST_F(WindowRepaintTest, MinimizeAndRestoreDrawsTheGridOverTheCurve) {
  ASSERT_EQ(CurveOnTheGrid(), onTheGrid_.size());
  form_->showMinimized();
  QCoreApplication::processEvents();
  form_->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  PaintNow();
  EXPECT_EQ(CurveOnTheGrid(), 0u) << "of the curve's pixels on the grid, these are still blue";
  for (const QPoint& p : onTheGrid_) {
    ASSERT_EQ(form_->SurfaceImage().pixel(p), gridOnly_.pixel(p)) << p.x() << ", " << p.y();
  }
}

// A restored window is also shown and exposed again, which alone asks for
// the grid; a window system may report a change of state with neither (here
// from maximized to normal at the same size).
TEST_F(WindowRepaintTest, AStateChangeWithoutAnExposeDrawsTheGridToo) {
  QWindowStateChangeEvent change(Qt::WindowMaximized);
  QCoreApplication::sendEvent(form_.get(), &change);
  PaintNow();
  EXPECT_EQ(CurveOnTheGrid(), 0u) << "of the curve's pixels on the grid, these are still blue";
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
    EXPECT_EQ(CurveOnTheGrid(), onTheGrid_.size())
        << "of the curve's pixels on the grid, these stay blue after a change of " << change.name;
  }
}

}  // namespace
}  // namespace bandpass
