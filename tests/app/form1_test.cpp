// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_setup.h"
#include "app/control_table.h"
#include "app/controls.h"
#include "app/plot_widget.h"
#include "response/curve_summary.h"
#include "response/sweep.h"
#include "tests/app/form1_fixture.h"
#include "tests/support/recording_surface.h"

namespace bandpass {
namespace {

using testing::Entries;
using testing::kAxisRgb;
using testing::kBlueRgb;
using testing::kGridRgb;
using testing::kRedRgb;
using testing::kWorkedExample;
using testing::PixelOf;
using testing::RecordingSurface;

// Each test gets a window opened as the active one, so the checks on QApplication::focusWidget
// have a focus to read.
class Form1Test : public testing::Form1Fixture {
 protected:
  void SetUp() override { Open(Show::kActive); }

  // A point of the sweep that is the last thing drawn on a grid dot's pixel.
  std::optional<RecordingSurface::Point> LastPointOnAGridDot(const RecordingSurface& sweep) {
    // The grid alone is recorded first, to learn which pixels hold its dots.
    RecordingSurface grid;
    DrawGrid(grid);
    // Two points count as one place when PixelOf maps both of their coordinates to the same
    // values.
    auto pixel = [](float x, float y) {
      return std::pair(PixelOf(static_cast<double>(x), 1.0), PixelOf(static_cast<double>(y), 1.0));
    };
    // The points are walked from the last drawn back to the first, so the first one returned is
    // the latest point on its dot.
    for (auto it = sweep.points.rbegin(); it != sweep.points.rend(); ++it) {
      const auto where = pixel(it->x, it->y);
      // A point is skipped when a point drawn after it falls on the same pixel, because that later
      // point decides the pixel's colour.
      bool laterPoint = false;
      for (auto later = sweep.points.rbegin(); later != it; ++later) {
        laterPoint = laterPoint || pixel(later->x, later->y) == where;
      }
      if (laterPoint) continue;
      for (const auto& dot : grid.points) {
        // Dots at x = 0, x = 4600 or y = 6400 are left out because the left axis, the centre line
        // and the bottom axis cover them in the axis colour, as GridAndAxesOnFirstDisplay checks.
        if (pixel(dot.x, dot.y) == where && dot.x != 0 && dot.x != 4600 && dot.y != 6400) return *it;
      }
    }
    // Callers assert that a point was found, since without one the test proves nothing about
    // drawing order.
    return std::nullopt;
  }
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
  // Text1 holds the focus from the start, so TabVisitsTheFocusOrder begins its walk there.
  EXPECT_EQ(QApplication::focusWidget(), Control("Text1"));
}

TEST_F(Form1Test, ControlsStandAtTheirPlacesInPixels) {
  // 96 dots per inch gives 1440 / 96 = 15 twips a pixel, so Text1's left edge of 760 pixels stands
  // at 11400 twips.
  ASSERT_EQ(form_->SurfacePixelsPerTwipForTesting(), 1.0 / 15.0) << "these places assume 96 dots per inch";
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
  // Label17 is sized to its caption: the caption's horizontal advance by the font's height.
  EXPECT_EQ(fitting->size(), QSize(metrics.horizontalAdvance(fitting->text()), metrics.height()));
  EXPECT_EQ(fitting->pos(), QPoint(824, 16));
}

TEST_F(Form1Test, FontsAndColours) {
  const QFont button = Control("Command1")->font();
  EXPECT_EQ(button.family(), "MS Sans Serif");
  EXPECT_TRUE(button.bold());
  EXPECT_EQ(button.pointSizeF(), 12.0);
  // QFontInfo reports the face actually resolved, which differs from the family asked for at the
  // line above.
  EXPECT_EQ(QFontInfo(button).family(), WindowFace());  // the substitute face
  EXPECT_EQ(Control("Label15")->font().pointSizeF(), 18.0);
  EXPECT_FALSE(Control("Label16")->font().bold());  // the toolkit's default font
  EXPECT_EQ(Control("Label11")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(Control("Label14")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(Form1Test, TabVisitsTheFocusOrder) {
  // Nine presses from Text1 visit every stop and come back round to Text1.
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
  Enter(kWorkedExample);
  for (const char* field : {"Text1", "Text2", "Text3", "Text4", "Text5", "Combo1"}) {
    QTest::keyClick(Control(field), Qt::Key_Return);
    QTest::keyClick(Control(field), Qt::Key_Enter);
    QTest::keyClick(Control(field), Qt::Key_Escape);
  }
  // Label16 stays empty only while no plot button has run, because a click on "Ampiezza" writes
  // Fmax there.
  EXPECT_EQ(Caption("Label16"), "");  // no plot button ran
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
  // A visible window shows that Escape did not close the form.
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(Form1Test, ListKeepsTypedTextAsTyped) {
  auto* combo = Control<QComboBox>("Combo1");
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "chebyschev");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(combo->currentText(), "chebyschev");
  // Return in the editable list adds no item, so the count stays at the two built-in entries.
  EXPECT_EQ(combo->count(), 2);
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "Cheb");
  EXPECT_EQ(combo->currentText(), "Cheb");  // no completion
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(combo->count(), 2);

  // Lower case designs as Butterworth.
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "chebyschev");
  Enter(kWorkedExample);
  Click("Command1");
  EXPECT_EQ(Caption("Label3"), "0.0159235668789809");
}

TEST_F(Form1Test, AmpiezzaShowsTheWorkedExampleForBothListTexts) {
  Enter(kWorkedExample);
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "5000");
  EXPECT_EQ(Caption("Label3"), "0.0159235668789809");
  EXPECT_EQ(Caption("Label4"), "7.96178343949045E-07");
  EXPECT_EQ(Caption("Label20"), "0.00398089171974522");
  EXPECT_EQ(Caption("Label21"), "3.18471337579618E-06");
  const QFontMetrics metrics(Control("Label3")->font());
  // The label is as wide as its new caption, so a long value is not clipped.
  EXPECT_EQ(Control("Label3")->width(), metrics.horizontalAdvance("0.0159235668789809"));

  // With "Chebyschev" the inductances halve (0.0159235668789809 to 0.00796178343949045) and the
  // capacitances double (7.96178343949045E-07 to 1.59235668789809E-06).
  Control<QComboBox>("Combo1")->setCurrentIndex(1);
  Click("Command1");
  EXPECT_EQ(Caption("Label3"), "0.00796178343949045");
  EXPECT_EQ(Caption("Label4"), "1.59235668789809E-06");
  EXPECT_EQ(Caption("Label20"), "0.00199044585987261");
  EXPECT_EQ(Caption("Label21"), "6.36942675159236E-06");
}

TEST_F(Form1Test, FailedValidationOnlyShowsFmax) {
  // With the step field empty, the click still writes Fmax to Label16 but changes no component
  // label and draws no curve.
  Enter({"1000", "2000", "50", "5000", ""});
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "5000");
  EXPECT_EQ(Caption("Label3"), "L 1 (HY)");
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);

  // Equal band edges stop the click the same way.
  Enter({"1000", "1000", "50", "0.00001", "1"});
  Click("Command1");
  // Fmax is written in E notation, so 0.00001 shows as "1E-05".
  EXPECT_EQ(Caption("Label16"), "1E-05");
  EXPECT_EQ(Caption("Label21"), "C2(F)");

  // "Fase " ignores the step field, so it goes ahead without one; the
  // component labels stay as they are.
  Enter({"1000", "2000", "50", "5000", ""});
  Click("Command2");
  EXPECT_GT(CountInPlotArea(kRedRgb), 0);
  EXPECT_EQ(Caption("Label3"), "L 1 (HY)");
}

TEST_F(Form1Test, GridAndAxesOnFirstDisplay) {
  // Dots stand at points such as (230, 40), while (115, 100), which lies between dots, keeps the
  // window's colour.
  EXPECT_EQ(PixelAt(230, 40), kGridRgb);
  EXPECT_EQ(PixelAt(9200, 6360), kGridRgb);  // the right edge is dotted
  EXPECT_EQ(PixelAt(9180, 320), kGridRgb);
  EXPECT_EQ(PixelAt(0, 3000), kAxisRgb);      // left axis
  EXPECT_EQ(PixelAt(5000, 6400), kAxisRgb);   // bottom axis
  EXPECT_EQ(PixelAt(4600, 100), kAxisRgb);    // centre line
  EXPECT_EQ(PixelAt(115, 100), form_->palette().color(QPalette::Window).rgb());
}

TEST_F(Form1Test, AmplitudePointsLieOnTopOfTheGrid) {
  Enter(kWorkedExample);
  Click("Command1");
  // Pending paint events are run before the pixels are read, so a repaint that drew the grid again
  // would show up here.
  QCoreApplication::processEvents();  // the window's own repaint must not redraw the grid

  RecordingSurface sweep;
  // The expected curve is recorded apart from the window: 5000 points for Fmax 5000 and step 1.
  AmplitudeSweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), sweep);
  ASSERT_EQ(sweep.points.size(), 5000u);
  const auto onDot = LastPointOnAGridDot(sweep);
  ASSERT_TRUE(onDot.has_value());
  // A blue pixel on a grid dot proves the grid was drawn before the curve and not drawn again
  // after it.
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kBlueRgb) << onDot->x << ", " << onDot->y;
  EXPECT_EQ(PixelAt(sweep.points.back().x, sweep.points.back().y), kBlueRgb);

  // "Fase " draws no grid: the blue point on the dot stays, red points join it.
  Click("Command2");
  QCoreApplication::processEvents();
  // The pixel stays blue after "Fase ", so that click does not redraw the grid over the amplitude
  // curve.
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kBlueRgb);
  EXPECT_GT(CountInPlotArea(kRedRgb), 0);
}

TEST_F(Form1Test, ResetLeavesTheGridAloneAndFaseDrawsOnIt) {
  const QImage firstDisplay = form_->SurfaceImageForTesting();
  Enter(kWorkedExample);
  Click("Command1");
  Click("Command2");
  ASSERT_GT(CountInPlotArea(kBlueRgb), 0);
  Click("Command3");
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
  EXPECT_EQ(CountInPlotArea(kRedRgb), 0);
  // "Reset" restores the surface exactly as it was first shown, grid included.
  EXPECT_EQ(form_->SurfaceImageForTesting(), firstDisplay);

  Click("Command2");
  QCoreApplication::processEvents();
  RecordingSurface sweep;
  PhaseSweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), sweep);
  const auto onDot = LastPointOnAGridDot(sweep);
  ASSERT_TRUE(onDot.has_value());
  // A red pixel here means the phase curve after "Reset" was drawn over the restored grid.
  EXPECT_EQ(PixelAt(onDot->x, onDot->y), kRedRgb);
  EXPECT_EQ(CountInPlotArea(kBlueRgb), 0);
}

// To assistive technology the plot is a picture that tells each curve
// drawn to its end, in the order drawn, and none after "Reset"; each click's
// curve is told once, when it ends.
TEST_F(Form1Test, ThePlotTellsItsCurves) {
  auto* plot = form_->findChild<PlotWidget*>();
  ASSERT_NE(plot, nullptr);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(plot);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Graphic);
  EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(kPlotAccessibleName));
  // Every description ends with the scales text after a space, whether or not curves have been
  // drawn.
  const QString scales = QLatin1Char(' ') + QString::fromUtf8(kPlotScales);
  EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Nessuna curva.") + scales);
  QSignalSpy ended(plot, &PlotWidget::curveEnded);

  // The decimal separator is taken from the system locale, as the window's own description uses
  // it.
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  auto summaryOf = [](Curve curve) {
    // The expected summary comes from a full, separate sweep of the same design recorded on a
    // surface off the window.
    ResumableSweep sweep(*DesignFilter({1000, 2000, 50, 5000, 1}, "Butterworth"), curve);
    RecordingSurface surface;
    sweep.Continue(surface, ResumableSweep::kAllSteps);
    return sweep.Summary();
  };
  const CurveSummary amplitude = summaryOf(Curve::Amplitude);
  const CurveSummary phase = summaryOf(Curve::Phase);
  Enter(kWorkedExample);
  Click("Command1");
  EXPECT_EQ(iface->text(QAccessible::Description), QString::fromStdString(DescribeCurves({amplitude}, separator)) + scales);
  // curveEnded fires once for each finished curve, and its first argument carries that curve's
  // description.
  ASSERT_EQ(ended.count(), 1);
  EXPECT_EQ(ended.at(0).at(0).toString(), QString::fromStdString(DescribeCurve(amplitude, separator)));
  Click("Command2");
  EXPECT_EQ(iface->text(QAccessible::Description),
            QString::fromStdString(DescribeCurves({amplitude, phase}, separator)) + scales);
  ASSERT_EQ(ended.count(), 2);
  EXPECT_EQ(ended.at(1).at(0).toString(), QString::fromStdString(DescribeCurve(phase, separator)));
  Click("Command3");
  EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Nessuna curva.") + scales);
  // "Reset" clears the description but emits no further curveEnded.
  EXPECT_EQ(ended.count(), 2);
}

#if GTEST_HAS_DEATH_TEST  // not in the browser build, which cannot fork
// The window's controls come from the table; a fault there (a row lost in an
// edit, a kind changed) stops the program as the window is made, naming the
// control, instead of leaving a null pointer for a handler to meet.
TEST(Form1ControlsDeathTest, AFaultInTheTableEndsTheProgramAtStartUp) {
  // The "threadsafe" style re-runs the test binary for each death check instead of forking a
  // process that already has threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    const char* name;
    const char* control;
    bool keepAsLabel;  // the row stays, as a label
    const char* message;
  };
  // Each row either drops a control from the table or keeps it with its kind changed to Label; the
  // message must appear in the dying process's output.
  const Row rows[] = {
      {"FieldMissing", "Text3", false, "Label5 names Text3"},
      {"FmaxLabelMissing", "Label16", false, "Label10 names Label16"},
      {"ButtonMissing", "Command2", false, "no Command2 "},
      {"ValueLabelMissing", "Label21", false, "Label22 names Label21"},
      {"FieldMadeALabel", "Text1", true, "no Text1 "},
      {"ListNamedByACaptionMissing", "Combo1", false, "Label17 names Combo1"},
  };
  for (const Row& row : rows) {
    std::vector<ControlLayout> table;
    // Entries are copied by value, so changing a kind leaves the table from MainWindowControls
    // unchanged.
    for (ControlLayout entry : MainWindowControls()) {
      if (std::string(entry.name) != row.control) {
        table.push_back(entry);
      } else if (row.keepAsLabel) {
        entry.kind = ControlKind::Label;
        table.push_back(entry);
      }
    }
    // Each row builds its controls on a fresh, unshown parent widget.
    QWidget form;
    EXPECT_DEATH(CreateControls(table, form, 1.0 / 15.0), row.message) << row.name;
  }
}
#endif

// Run with LANG and LC_ALL set to it_IT.UTF-8: labels take the comma, fields
// still read the full stop.
TEST_F(Form1Test, CommaLocaleWritesCommasAndReadsFullStops) {
  // When LC_ALL asks for Italian, the separator must be a comma; otherwise the test skips unless
  // the system already uses one.
  if (qEnvironmentVariable("LC_ALL").startsWith("it_IT")) {
    ASSERT_EQ(QLocale::system().decimalPoint(), ",");
  }
  if (QLocale::system().decimalPoint() != ",") GTEST_SKIP() << "the system locale's separator is not a comma";
  Type("Text3", "2.5");
  Click("Command1");
  // "2.5" is read as 2.5 and written back with the locale's comma as "2,5".
  EXPECT_EQ(Caption("Label16"), "2,5");
  Type("Text3", "2,5");
  Click("Command1");
  // "2,5" is read only up to the comma, so Fmax becomes 2.
  EXPECT_EQ(Caption("Label16"), "2");
  Enter(kWorkedExample);
  Click("Command1");
  EXPECT_EQ(Caption("Label4"), "7,96178343949045E-07");
  EXPECT_EQ(Caption("Label3"), "0,0159235668789809");
  const QString told = QAccessible::queryAccessibleInterface(form_->findChild<PlotWidget*>())->text(QAccessible::Description);
  // The accessible description writes its numbers with the comma too, as in "-6,02 dB".
  EXPECT_TRUE(told.startsWith("Ampiezza: massimo -6,02 dB a ")) << told.toStdString();
}

}  // namespace
}  // namespace bandpass
