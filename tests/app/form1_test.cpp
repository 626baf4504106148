// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/twips.h"
#include "tests/response/recording_surface.h"
#include "response/sweep.h"

namespace bandpass {
namespace {

using testing::RecordingSurface;

constexpr QRgb kGridRgb = 0xFF070000;  // red 7, green 0, blue 0
constexpr QRgb kBlackRgb = 0xFF000000;
constexpr QRgb kBlueRgb = 0xFF0000FF;
constexpr QRgb kRedRgb = 0xFFFF0000;

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<Form1>();
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  template <typename T = QWidget>
  T* Control(const char* name) {
    T* control = form_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QString Caption(const char* name) { return Control<QLabel>(name)->text(); }

  // Types into a field with real key events, replacing what it held.
  void Type(const char* field, const QString& text) {
    auto* edit = Control<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  void Click(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }

  void EnterDesign(const char* f1, const char* f2, const char* r, const char* fMax, const char* step) {
    Type("Text1", f1);
    Type("Text5", f2);
    Type("Text2", r);
    Type("Text3", fMax);
    Type("Text4", step);
  }

  // The surface pixel at a place given in twips.
  QRgb PixelAt(float xTwips, float yTwips) {
    const QImage& image = form_->SurfaceImage();
    int x = 0;
    int y = 0;
    const bool inside = TwipsToPixel(xTwips, form_->SurfacePixelsPerTwip(), image.width(), x) &&
                        TwipsToPixel(yTwips, form_->SurfacePixelsPerTwip(), image.height(), y);
    EXPECT_TRUE(inside) << xTwips << ", " << yTwips;
    return inside ? image.pixel(x, y) : 0;
  }

  int CountInPlotArea(QRgb colour) {
    const QImage& image = form_->SurfaceImage();
    const int width = TwipsToPixels(9200, form_->SurfacePixelsPerTwip());
    const int height = TwipsToPixels(6400, form_->SurfacePixelsPerTwip());
    int count = 0;
    for (int y = 0; y <= height; ++y) {
      for (int x = 0; x <= width; ++x) count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
  }

  // A point of the sweep that is the last thing drawn on a grid dot's pixel.
  std::optional<RecordingSurface::Point> LastPointOnAGridDot(const RecordingSurface& sweep) {
    RecordingSurface grid;
    DrawGrid(grid);
    const double scale = form_->SurfacePixelsPerTwip();
    auto pixel = [&](float x, float y) { return std::pair(TwipsToPixels(x, scale), TwipsToPixels(y, scale)); };
    for (auto it = sweep.points.rbegin(); it != sweep.points.rend(); ++it) {
      const auto where = pixel(it->x, it->y);
      bool laterPoint = false;
      for (auto later = sweep.points.rbegin(); later != it; ++later) {
        laterPoint = laterPoint || pixel(later->x, later->y) == where;
      }
      if (laterPoint) continue;
      for (const auto& dot : grid.points) {
        if (pixel(dot.x, dot.y) == where && dot.x != 0 && dot.x != 4600 && dot.y != 6400) return *it;
      }
    }
    return std::nullopt;
  }

  std::unique_ptr<Form1> form_;
};

TEST_F(Form1Test, StartsWithItsInitialTextsAndFocusInText1) {
  EXPECT_EQ(form_->windowTitle(), "Form1");
  for (const char* field : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
    EXPECT_TRUE(Control<QLineEdit>(field)->text().isEmpty()) << field;
  }
  auto* combo = Control<QComboBox>("Combo1");
  EXPECT_EQ(combo->currentText(), "Butterworth");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Butterworth");
  EXPECT_EQ(combo->itemText(1), "Chebyschev");
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(Caption("Label3"), "L 1 (HY)");
  EXPECT_EQ(Caption("Label20"), "L2 (Hy)");
  EXPECT_EQ(Caption("Label4"), "C 1(F)");
  EXPECT_EQ(Caption("Label21"), "C2(F)");
  EXPECT_EQ(Caption("Label16"), "");
  EXPECT_EQ(Caption("Label13"), QString::fromUtf8("Fase 20\u00b0/div."));
  EXPECT_EQ(Caption("Label15"), "Filtri passa velta tipo  Butterworth / Chebyschev.");
  EXPECT_EQ(Control<QPushButton>("Command2")->text(), "Fase ");
  EXPECT_EQ(QApplication::focusWidget(), Control("Text1"));
}

TEST_F(Form1Test, ControlsStandAtTheirPlacesInPixels) {
  ASSERT_EQ(form_->SurfacePixelsPerTwip(), 1.0 / 15.0) << "these places assume 96 dots per inch";
  struct Place {
    const char* name;
    QRect pixels;
  };
  const Place places[] = {
      {"Text1", {760, 96, 65, 25}},      {"Combo1", {813, 32, 105, 21}},
      {"Command1", {880, 368, 105, 41}}, {"Command3", {888, 536, 105, 41}},
      {"Label18", {952, 104, 17, 25}},   {"Label7", {896, 168, 9, 1}},
      {"Image1", {16, 504, 588, 166}},
  };
  for (const Place& p : places) EXPECT_EQ(Control(p.name)->geometry(), p.pixels) << p.name;
  // A label that fits takes its caption's size; the others keep theirs.
  auto* fitting = Control<QLabel>("Label17");
  const QFontMetrics metrics(fitting->font());
  EXPECT_EQ(fitting->size(), QSize(metrics.horizontalAdvance(fitting->text()), metrics.height()));
  EXPECT_EQ(fitting->pos(), QPoint(824, 16));
}

TEST_F(Form1Test, FontsAndColours) {
  const QFont button = Control("Command1")->font();
  EXPECT_EQ(button.family(), "MS Sans Serif");
  EXPECT_TRUE(button.bold());
  EXPECT_EQ(button.pointSizeF(), 12.0);
  EXPECT_EQ(QFontInfo(button).family(), "Liberation Sans");  // the substitute face
  EXPECT_EQ(Control("Label15")->font().pointSizeF(), 18.0);
  EXPECT_FALSE(Control("Label16")->font().bold());  // the toolkit's default font
  EXPECT_EQ(Control("Label11")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(Control("Label14")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(Form1Test, TabVisitsTheFocusOrder) {
  const char* order[] = {"Text2", "Text3", "Text4", "Command1", "Command2", "Combo1", "Command3", "Text5", "Text1"};
  for (const char* expected : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The list's own line edit takes the focus for it.
    if (focus->parentWidget() != form_.get()) focus = focus->parentWidget();
    EXPECT_EQ(focus->objectName(), expected);
  }
}

TEST_F(Form1Test, EnterAndEscapePressNoButton) {
  EnterDesign("1000", "2000", "50", "5000", "1");
  for (const char* field : {"Text1", "Text2", "Text3", "Text4", "Text5", "Combo1"}) {
    QTest::keyClick(Control(field), Qt::Key_Return);
    QTest::keyClick(Control(field), Qt::Key_Enter);
    QTest::keyClick(Control(field), Qt::Key_Escape);
  }
  EXPECT_EQ(Caption("Label16"), "");  // no plot button ran
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(Form1Test, ListKeepsTypedTextAsTyped) {
  auto* combo = Control<QComboBox>("Combo1");
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "chebyschev");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(combo->currentText(), "chebyschev");
  EXPECT_EQ(combo->count(), 2);
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "Cheb");
  EXPECT_EQ(combo->currentText(), "Cheb");  // no completion
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(combo->count(), 2);

  // Lower case designs as Butterworth.
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "chebyschev");
  EnterDesign("1000", "2000", "50", "5000", "1");
  Click("Command1");
  EXPECT_EQ(Caption("Label3"), "0.0159235668789809");
}

TEST_F(Form1Test, AmpiezzaShowsTheWorkedExampleForBothListTexts) {
  EnterDesign("1000", "2000", "50", "5000", "1");
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "5000");
  EXPECT_EQ(Caption("Label3"), "0.0159235668789809");
  EXPECT_EQ(Caption("Label4"), "7.96178343949045E-07");
  EXPECT_EQ(Caption("Label20"), "0.00398089171974522");
  EXPECT_EQ(Caption("Label21"), "3.18471337579618E-06");
  const QFontMetrics metrics(Control("Label3")->font());
  EXPECT_EQ(Control("Label3")->width(), metrics.horizontalAdvance("0.0159235668789809"));

  Control<QComboBox>("Combo1")->setCurrentIndex(1);
  Click("Command1");
  EXPECT_EQ(Caption("Label3"), "0.00796178343949045");
  EXPECT_EQ(Caption("Label4"), "1.59235668789809E-06");
  EXPECT_EQ(Caption("Label20"), "0.00199044585987261");
  EXPECT_EQ(Caption("Label21"), "6.36942675159236E-06");
}

TEST_F(Form1Test, FailedValidationOnlyShowsFmax) {
  EnterDesign("1000", "2000", "50", "5000", "");
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "5000");
  EXPECT_EQ(Caption("Label3"), "L 1 (HY)");
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);

  // Equal band edges stop the click the same way.
  EnterDesign("1000", "1000", "50", "0.00001", "1");
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "1E-05");
  EXPECT_EQ(Caption("Label21"), "C2(F)");

  // "Fase " ignores the step field, so it goes ahead without one; the
  // component labels stay as they are.
  EnterDesign("1000", "2000", "50", "5000", "");
  Click("Command2");
  EXPECT_GT(CountInPlotArea(kRedRgb), 0);
  EXPECT_EQ(Caption("Label3"), "L 1 (HY)");
}

TEST_F(Form1Test, GridAndAxesOnFirstDisplay) {
  EXPECT_EQ(PixelAt(230, 40), kGridRgb);
  EXPECT_EQ(PixelAt(9200, 6360), kGridRgb);  // the right edge is dotted
  EXPECT_EQ(PixelAt(9180, 320), kGridRgb);
  EXPECT_EQ(PixelAt(0, 3000), kBlackRgb);      // left axis
  EXPECT_EQ(PixelAt(5000, 6400), kBlackRgb);   // bottom axis
  EXPECT_EQ(PixelAt(4600, 100), kBlackRgb);    // centre line
  EXPECT_EQ(PixelAt(115, 100), form_->palette().color(QPalette::Window).rgb());
}

TEST_F(Form1Test, AmplitudePointsLieOnTopOfTheGrid) {
  EnterDesign("1000", "2000", "50", "5000", "1");
  Click("Command1");
  QCoreApplication::processEvents();  // the window's own repaint must not redraw the grid

  RecordingSurface sweep;
  AmplitudeSweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), sweep);
  ASSERT_EQ(sweep.points.size(), 5000u);
  const auto onDot = LastPointOnAGridDot(sweep);
  ASSERT_TRUE(onDot.has_value());
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kBlueRgb) << onDot->x << ", " << onDot->y;
  EXPECT_EQ(PixelAt(sweep.points.back().x, sweep.points.back().y), kBlueRgb);

  // "Fase " draws no grid: the blue point on the dot stays, red points join it.
  Click("Command2");
  QCoreApplication::processEvents();
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kBlueRgb);
  EXPECT_GT(CountInPlotArea(kRedRgb), 0);
}

TEST_F(Form1Test, ResetLeavesTheGridAloneAndFaseDrawsOnIt) {
  const QImage firstDisplay = form_->SurfaceImage().copy();
  EnterDesign("1000", "2000", "50", "5000", "1");
  Click("Command1");
  Click("Command2");
  ASSERT_GT(CountInPlotArea(kBlueRgb), 0);
  Click("Command3");
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
  EXPECT_EQ(CountInPlotArea(kRedRgb), 0);
  EXPECT_EQ(form_->SurfaceImage(), firstDisplay);

  Click("Command2");
  QCoreApplication::processEvents();
  RecordingSurface sweep;
  PhaseSweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), sweep);
  const auto onDot = LastPointOnAGridDot(sweep);
  ASSERT_TRUE(onDot.has_value());
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kRedRgb);
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
}

TEST_F(Form1Test, AbsurdCoordinatesAreNotVisible) {
  WindowSurface surface;
  surface.Cover(QSize(20, 10), 1.0 / 15.0, 1.0, Qt::white);
  const QImage before = surface.Image().copy();
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {-100.0f, 300.0f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    surface.PlotPoint(v, 5, 0x00FF0000);
    surface.PlotPoint(5, v, 0x00FF0000);
    if (!(std::fabs(v) < 1e30f)) surface.PlotLine(0, 0, v, v, 0x00FF0000);
  }
  EXPECT_EQ(surface.Image(), before);
  surface.PlotPoint(15, 30, 7);
  EXPECT_EQ(surface.Image().pixel(1, 2), kGridRgb);
}

// Run with LANG and LC_ALL set to it_IT.UTF-8: labels take the comma, fields
// still read the full stop.
TEST_F(Form1Test, CommaLocaleWritesCommasAndReadsFullStops) {
  if (qEnvironmentVariable("LC_ALL").startsWith("it_IT")) {
    ASSERT_EQ(QLocale::system().decimalPoint(), ",");
  }
  if (QLocale::system().decimalPoint() != ",") GTEST_SKIP() << "the system locale's separator is not a comma";
  Type("Text3", "2.5");
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "2,5");
  Type("Text3", "2,5");
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "2");
  EnterDesign("1000", "2000", "50", "5000", "1");
  Click("Command1");
  EXPECT_EQ(Caption("Label4"), "7,96178343949045E-07");
  EXPECT_EQ(Caption("Label3"), "0,0159235668789809");
}

}  // namespace
}  // namespace bandpass
