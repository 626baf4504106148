// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on the desktops people use: under a dark colour scheme it keeps
// its light colours, a screen reader learns each field's name from the
// caption beside it, and the schematic is drawn for the screen's pixel ratio.
#include "app/form1.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "app/schematic.h"
#include "tests/app/form1_fixture.h"
#include "tests/support/contrast.h"

namespace bandpass {
namespace {

using testing::ContrastRatio;

// The figures follow from WCAG 2's formula by hand: black on white
// 1.05 / 0.05 = 21 : 1, either way round; pure red on white 1.05 / 0.2626 =
// 4.00 : 1; pure blue 1.05 / 0.1222 = 8.59 : 1; #777777 (luminance 0.1845)
// 4.48 : 1; a colour on itself 1 : 1.
TEST(ContrastTest, MatchesTheWcagFigures) {
  EXPECT_NEAR(ContrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(qRgb(255, 255, 255), qRgb(0, 0, 0)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(qRgb(255, 0, 0), qRgb(255, 255, 255)), 4.0, 0.01);
  EXPECT_NEAR(ContrastRatio(qRgb(0, 0, 255), qRgb(255, 255, 255)), 8.59, 0.01);
  EXPECT_NEAR(ContrastRatio(qRgb(119, 119, 119), qRgb(255, 255, 255)), 4.48, 0.01);
  EXPECT_DOUBLE_EQ(ContrastRatio(qRgb(50, 50, 50), qRgb(50, 50, 50)), 1.0);
}

// A palette as a dark desktop scheme supplies it.
QPalette DarkPalette() {
  const QColor window(50, 50, 50);
  const QColor text(240, 240, 240);
  QPalette dark(text, window, window.lighter(150), window.darker(150), window.darker(130), text,
                window.darker(140));
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::HighlightedText, text);
  return dark;
}

// The most frequent colour of a region: the background a text is drawn on.
QRgb CommonestColour(const QImage& image, const QRect& region) {
  std::map<QRgb, int> counts;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
  }
  return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
           return a.second < b.second;
         })->first;
}

// The highest contrast any pixel of the region reaches against `background`:
// the core of a text's strokes, whatever its antialiasing.
double StrongestContrast(const QImage& image, const QRect& region, QRgb background) {
  double best = 1.0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      best = std::max(best, ContrastRatio(image.pixel(x, y), background));
    }
  }
  return best;
}

class DesktopTest : public testing::Form1Fixture {
 protected:
  void SetUp() override {
    lightDefault_ = QApplication::palette();
    ASSERT_GT(lightDefault_.color(QPalette::Window).lightness(), 128) << "the test starts on a light desktop";
  }
  void TearDown() override {
    form_.reset();
    QApplication::setPalette(lightDefault_);
  }

  // Room for every control, as when maximized.
  void Build() { Open(Show::kNormal, QSize(1000, 700)); }

  // The worked example, both curves drawn.
  void PlotBothCurves() {
    Enter(testing::kWorkedExample);
    Click("Command1");
    Click("Command2");
  }

  // Every pixel of the plot that is not its background, against the
  // background, as the window shows it.
  void ExpectReadablePlot(const QImage& shot) {
    const QRect plot(0, 0, 614, 428);  // 9200 x 6400 twips, both edges included
    const QRgb background = CommonestColour(shot, plot);
    EXPECT_EQ(background, lightDefault_.color(QPalette::Window).rgb());
    std::map<QRgb, int> drawn;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      for (int x = plot.left(); x <= plot.right(); ++x) {
        if (shot.pixel(x, y) != background) ++drawn[shot.pixel(x, y)];
      }
    }
    // The grid, the axes and both curves, nothing else.
    const std::set<QRgb> expected{qRgb(7, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)};
    for (const auto& [colour, count] : drawn) {
      EXPECT_TRUE(expected.count(colour)) << std::hex << colour;
      EXPECT_GE(ContrastRatio(colour, background), 3.0) << std::hex << colour << " on " << background;
    }
    EXPECT_EQ(drawn.size(), expected.size());
  }

  // Every label with a caption: its text against its own background.
  void ExpectReadableLabels(const QImage& shot) {
    int checked = 0;
    for (QLabel* label : form_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      // Label7 shows a one-pixel strip by design; the picture is no text.
      if (label->text().isEmpty() || label->objectName() == "Label7") continue;
      const QRect box = label->geometry();
      const QRgb background = CommonestColour(shot, box);
      EXPECT_EQ(background, lightDefault_.color(QPalette::Window).rgb()) << qPrintable(label->objectName());
      EXPECT_GE(StrongestContrast(shot, box, background), 3.0) << qPrintable(label->objectName());
      ++checked;
    }
    EXPECT_GE(checked, 21);
  }

  // The colours every control draws with are the light default's.
  void ExpectLightControls() {
    const QPalette::ColorRole roles[] = {QPalette::Window, QPalette::Base, QPalette::Text,
                                         QPalette::Button, QPalette::ButtonText, QPalette::Highlight};
    QList<QWidget*> widgets = form_->findChildren<QWidget*>();
    widgets.append(form_.get());
    // The list's popup is a window of its own, not a child of the form.
    widgets.append(Control<QComboBox>("Combo1")->view()->window());
    widgets.append(Control<QComboBox>("Combo1")->view());
    for (QWidget* widget : widgets) {
      for (QPalette::ColorRole role : roles) {
        EXPECT_EQ(widget->palette().color(role), lightDefault_.color(role))
            << qPrintable(widget->objectName()) << " " << widget->metaObject()->className() << " role " << role;
      }
    }
  }

  QPalette lightDefault_;
};

TEST_F(DesktopTest, OnALightDesktopTheWindowHasTheToolkitsOwnPalette) {
  Build();
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      EXPECT_EQ(form_->palette().brush(g, r), lightDefault_.brush(g, r)) << "group " << group << " role " << role;
    }
  }
}

TEST_F(DesktopTest, ADarkSchemeBeforeStartLeavesTheWindowLight) {
  QApplication::setPalette(DarkPalette());
  Build();
  ExpectLightControls();
  EXPECT_EQ(Control("Label11")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(Control("Label13")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  PlotBothCurves();
  const QImage shot = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ExpectReadablePlot(shot);
  ExpectReadableLabels(shot);
}

TEST_F(DesktopTest, SwitchingToADarkSchemeWhileRunningLeavesTheWindowLight) {
  Build();
  PlotBothCurves();
  QApplication::setPalette(DarkPalette());
  QCoreApplication::processEvents();
  ExpectLightControls();
  const QImage shot = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ExpectReadablePlot(shot);
  ExpectReadableLabels(shot);
}

// --- What a screen reader learns.

class AccessibilityTest : public DesktopTest {
 protected:
  QAccessibleInterface* Accessible(const char* name) { return QAccessible::queryAccessibleInterface(Control(name)); }
};

TEST_F(AccessibilityTest, FieldsAreNamedByTheCaptionBesideThem) {
  Build();
  struct Named {
    const char* control;
    const char* name;
    const char* caption;  // the label that names it
  };
  const Named fields[] = {
      {"Text1", "f1", "Label1"},   {"Text5", "f2", "Label18"},   {"Text2", "R", "Label2"},
      {"Text3", "Fmax", "Label5"}, {"Text4", "passo", "Label6"},
  };
  for (const Named& field : fields) {
    QAccessibleInterface* iface = Accessible(field.control);
    ASSERT_NE(iface, nullptr) << field.control;
    EXPECT_EQ(iface->role(), QAccessible::EditableText) << field.control;
    EXPECT_EQ(iface->text(QAccessible::Name), field.name) << field.control;
    const auto labels = iface->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1) << field.control;
    EXPECT_EQ(labels[0].first->object(), Control(field.caption)) << field.control;
  }
  // The list is labelled by its caption, whatever text it holds.
  QAccessibleInterface* list = Accessible("Combo1");
  ASSERT_NE(list, nullptr);
  const auto labels = list->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->object(), Control("Label17"));
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Passa velta tipo:");
  // Its text field, where the focus goes, carries the caption as its name.
  QAccessibleInterface* listText = QAccessible::queryAccessibleInterface(Control<QComboBox>("Combo1")->lineEdit());
  ASSERT_NE(listText, nullptr);
  EXPECT_EQ(listText->text(QAccessible::Name), "Passa velta tipo:");
}

TEST_F(AccessibilityTest, ValuesAreLabelledByTheirCaptions) {
  Build();
  PlotBothCurves();
  struct Labelled {
    const char* value;
    const char* caption;
    const char* captionText;
  };
  const Labelled values[] = {
      {"Label3", "Label8", "L 1( Hy)"},
      {"Label20", "Label19", "L2(Hy)"},
      {"Label4", "Label9", "C1 (F)"},
      {"Label21", "Label22", "C2 (F)"},
  };
  for (const Labelled& v : values) {
    QAccessibleInterface* value = Accessible(v.value);
    ASSERT_NE(value, nullptr) << v.value;
    EXPECT_EQ(value->text(QAccessible::Name), Control<QLabel>(v.value)->text()) << v.value;
    const auto labels = value->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1) << v.value;
    EXPECT_EQ(labels[0].first->object(), Control(v.caption)) << v.value;
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), v.captionText) << v.value;
    // And the other way round: the caption labels the value.
    const auto labelled = Accessible(v.caption)->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1) << v.caption;
    EXPECT_EQ(labelled[0].first->object(), Control(v.value)) << v.caption;
  }
}

// What a screen reader does through Qt's accessible interfaces, which AT-SPI
// and Qt's UI Automation provider (its Value and Invoke patterns) call:
// the fields set as a value or by replacing their text, "Ampiezza" pressed
// through its action. The window then shows the worked example's design,
// and the plot's description tells its curve.
TEST_F(AccessibilityTest, TheWindowIsWorkedThroughItsInterfaces) {
  Build();
  struct Set {
    const char* field;
    const char* text;
    bool asValue;  // else by replacing its text
  };
  const Set fields[] = {
      {"Text1", "1000", true}, {"Text5", "2000", false}, {"Text2", "50", true},
      {"Text3", "5000", false}, {"Text4", "1", true},
  };
  for (const Set& set : fields) {
    QAccessibleInterface* iface = Accessible(set.field);
    ASSERT_NE(iface, nullptr) << set.field;
    if (set.asValue) {
      iface->setText(QAccessible::Value, QString::fromLatin1(set.text));
    } else {
      QAccessibleEditableTextInterface* text = iface->editableTextInterface();
      ASSERT_NE(text, nullptr) << set.field;
      text->replaceText(0, static_cast<int>(Control<QLineEdit>(set.field)->text().size()), QString::fromLatin1(set.text));
    }
    EXPECT_EQ(Control<QLineEdit>(set.field)->text(), set.text) << set.field;
    EXPECT_EQ(iface->text(QAccessible::Value), set.text) << set.field;
  }
  QAccessibleInterface* ampiezza = Accessible("Command1");
  ASSERT_NE(ampiezza, nullptr);
  EXPECT_EQ(ampiezza->role(), QAccessible::Button);
  EXPECT_EQ(ampiezza->text(QAccessible::Name), "Ampiezza");
  QAccessibleActionInterface* action = ampiezza->actionInterface();
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // The press is an animated click: the button is released, and clicked, a
  // moment later, from the event loop.
  bool clicked = false;
  QObject::connect(Control<QPushButton>("Command1"), &QPushButton::clicked, [&clicked] { clicked = true; });
  action->doAction(QAccessibleActionInterface::pressAction());
  QDeadlineTimer deadline(std::chrono::seconds(30));
  while (!clicked && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(clicked) << "the press never clicked the button";
  WaitForSweep();
  EXPECT_EQ(Accessible("Label3")->text(QAccessible::Name), "0.0159235668789809");
  EXPECT_EQ(Accessible("Label21")->text(QAccessible::Name), "3.18471337579618E-06");
  const QString told = QAccessible::queryAccessibleInterface(&form_->Plot())->text(QAccessible::Description);
  EXPECT_TRUE(told.contains(QRegularExpression("^Ampiezza: massimo -6[.,]02 dB a "))) << qPrintable(told);
}

TEST_F(AccessibilityTest, CaptionsGainNoAccessKey) {
  Build();
  Control("Text2")->setFocus();
  // Alt with a caption's first letter would move the focus to its field if
  // the caption carried an access key.
  for (Qt::Key key : {Qt::Key_F, Qt::Key_P, Qt::Key_L, Qt::Key_C}) {
    QTest::keyClick(Control("Text2"), key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("Text2"));
  }
  for (QLabel* label : form_->findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains('&'));
}

TEST_F(AccessibilityTest, TheSchematicSaysWhatItShows) {
  Build();
  QAccessibleInterface* picture = Accessible("Image1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_FALSE(picture->text(QAccessible::Name).isEmpty());
  const QString description = picture->text(QAccessible::Description);
  // Every element of the ladder, in the order the picture draws them.
  qsizetype at = 0;
  for (const char* element : {"R1", "C2", "L2", "C1", "L1", "C2", "L2", "R2"}) {
    at = description.indexOf(QLatin1String(element), at);
    EXPECT_GE(at, 0) << element << " in " << qPrintable(description);
    if (at < 0) break;
    ++at;
  }
}

// --- The schematic at the screen's pixel ratio.

TEST_F(DesktopTest, SchematicFollowsTheScreensPixelRatio) {
  Build();
  const qreal ratio = form_->devicePixelRatioF();
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
    ASSERT_EQ(ratio, 2.0);
  }
  auto* picture = Control<QLabel>("Image1");
  // Drawn for the ratio by the time the window shows, not by a paint.
  const QPixmap shown = picture->pixmap();
  EXPECT_EQ(shown.devicePixelRatio(), ratio);
  EXPECT_EQ(shown.size(), QSizeF(588 * ratio, 166 * ratio).toSize());
  EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(588, 166));
  EXPECT_EQ(picture->geometry(), QRect(16, 504, 588, 166));
  // On the screen: only black and white, device pixel for device pixel.
  const QImage onScreen = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen.size(), shown.size());
  std::set<QRgb> colours;
  for (int y = 0; y < onScreen.height(); ++y) {
    for (int x = 0; x < onScreen.width(); ++x) colours.insert(onScreen.pixel(x, y));
  }
  EXPECT_EQ(colours, (std::set<QRgb>{0xFF000000u, 0xFFFFFFFFu}));
}

// Counts the paints of a picture that begin with a pixmap of another device
// pixel ratio than the picture's: a picture that waited for its paint to
// follow a new ratio would be painted so, and set its pixmap while painting.
class PaintWatcher final : public QObject {
 public:
  explicit PaintWatcher(QLabel* picture) : picture_(picture) { picture_->installEventFilter(this); }
  ~PaintWatcher() override { picture_->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == picture_ && event->type() == QEvent::Paint) {
      ++paints;
      if (picture_->pixmap().devicePixelRatio() != picture_->devicePixelRatioF()) ++paintsAtAnotherRatio;
    }
    return false;
  }

  int paints = 0;
  int paintsAtAnotherRatio = 0;

 private:
  QLabel* picture_;
};

// Moved to a screen of another ratio, back, and there again, the schematic is
// the picture of each ratio (drawn anew or kept from before) before the
// window is painted there. Needs two screens of different ratios, which the
// ctest entry app_tests_two_screens gives the offscreen platform.
TEST_F(DesktopTest, SchematicIsDrawnForANewScreenBeforeItIsPainted) {
  Build();
  QScreen* const first = form_->screen();
  QScreen* second = nullptr;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->devicePixelRatio() != first->devicePixelRatio()) second = screen;
  }
  if (second == nullptr) GTEST_SKIP() << "no second screen of another device pixel ratio";
  auto* picture = Control<QLabel>("Image1");
  const QSize size = form_->size();
  for (QScreen* screen : {second, first, second}) {
    SCOPED_TRACE(::testing::Message() << "on the screen of ratio " << screen->devicePixelRatio());
    PaintWatcher watcher(picture);
    form_->windowHandle()->setScreen(screen);
    // A desktop keeps a moved window's logical size; the offscreen platform
    // keeps its device pixels instead.
    form_->resize(size);
    QCoreApplication::processEvents();
    picture->repaint();
    const qreal ratio = screen->devicePixelRatio();
    ASSERT_EQ(picture->devicePixelRatioF(), ratio);
    EXPECT_GT(watcher.paints, 0);
    EXPECT_EQ(watcher.paintsAtAnotherRatio, 0);
    EXPECT_EQ(picture->pixmap().devicePixelRatio(), ratio);
    EXPECT_EQ(picture->pixmap().size(), QSizeF(588 * ratio, 166 * ratio).toSize());
    EXPECT_TRUE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32) == MakeSchematicImage(ratio))
        << "not the picture of this ratio";
  }
}

}  // namespace
}  // namespace bandpass
