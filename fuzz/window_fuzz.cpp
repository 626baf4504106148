// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the window itself: a real Form1 window on Qt's offscreen
// platform, given user input through its native window, as the window
// system gives it (keys, clicks, the list's popup), and resizes and moves
// between screens, twice over. First as the reference: it draws every sweep
// whole inside its click and gets each action only once it is idle. Then,
// restored to the same start, as the window under test: it draws its sweeps
// in slices of 64 steps with no time limit, so that even a sweep of a few
// thousand points spans many turns of the event loop, and gets the very
// same sequence of events, each between two turns: its input is handled as
// it comes while what the clicks draw waits behind the sweep being drawn
// (popups, the list and Escape included). Once it has drawn everything, the
// two runs must agree: the same surface pixels, the same
// texts in every label, field and the list, the same focused control. One
// window rather than two keeps the keyboard with it for the whole run:
// moving it from window to window, and repainting both for it, cost more
// than the rest of a run.
//
// Input: six texts separated by '\0' (Text1 f1, Text5 f2, Text2 r, Text3
// fMax, Text4 step, the list Combo1), each cut to kMaxTextBytes, set in both
// runs as the starting texts, then the actions, at most kMaxActions of them, one byte each (some
// take the next byte too), byte % 16: 0 "Ampiezza", 1 "Fase ", 2 "Reset"
// (clicks at the buttons' centres), 3 a resize to the size the next byte
// gives (see SizeOf), 4 a move to the other screen (with the next byte odd,
// one whose events of the new screen and ratio reach the plot only at the
// next action, after the resize at the new ratio: Qt 6.8's order), 5 a click into the
// field the next byte picks, 6 a key typing the character the next byte
// picks from kTyped, 7 Tab, 8 ctrl+a, 9 Backspace, 10 a click on the list's
// arrow, 11 a click where the list's first or second item shows when the
// list is open (next byte), 12 up or down arrow (next byte), 13 space, 14
// Escape, 15 a turn of the event loop with no input. An input that ends with its texts
// clicks "Ampiezza" and then "Fase ". The texts are read as UTF-8, as the
// controls take them. Long texts are the number readers' ground (the click
// fuzzer's); here a field of many kilobytes would only spend the run laying
// out its text.
//
// Unless QT_QPA_PLATFORM says otherwise, the offscreen platform gets two
// screens side by side, 320 x 220 each, at device pixel ratios 1 and 2 and
// 24 dots per inch (60 twips a pixel), so that the whole window fits in a
// small screen, whose paints cost little, and a run moves the window between
// the ratios; both runs start on the first, at the same place, 300 x 200.
//
// Checked for any input: no crash, hang, leak or sanitizer report; once
// idle, the screen shows the surface wherever the plot shows; after
// every action of the window under test, the surface covers the client area
// at the window's device pixel ratio, and each of its pixels the window
// shows (those over the client area) is the background, the grid colour,
// the axis colour, blue or red, and nothing is drawn below the plot area;
// each value label shows its first caption or a number in the labels'
// grammar (see IsLabelNumber), Label16 (Fmax) likewise; in the reference, a
// plot click whose five values read zero in any of them leaves the four value
// labels as they were; and at the end the two runs agree, as above, and so
// do their screens.
//
// A click (or space on a focused button) whose sweep would plot more than
// kMaxPointsPerClick points is not made, in either run (decided in the
// reference from the fields as they stand, which the window under test's
// fields equal when the click reaches them), so that each run ends quickly;
// a sweep beyond reach draws nothing and is made. Neither is a click outside
// the window as it is then sized.

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application_setup.h"
#include "app/form1.h"
#include "app/screen_twips.h"
#include "design/filter_design.h"
#include "response/sweep.h"

namespace {

using namespace std::chrono_literals;
using bandpass::Form1;

constexpr double kMaxPointsPerClick = 4000.0;
constexpr std::size_t kMaxActions = 8;
constexpr std::size_t kMaxTextBytes = 256;
// What action 6 types, picked by the next byte.
constexpr std::string_view kTyped = "0123456789.,E-+Cb ";

// The four value labels and their first captions.
struct ValueLabel {
  const char* name;
  const char* firstCaption;
};
constexpr ValueLabel kValueLabels[] = {
    {"Label3", "L 1 (HY)"}, {"Label20", "L2 (Hy)"}, {"Label4", "C 1(F)"}, {"Label21", "C2(F)"}};
constexpr const char* kFields[] = {"Text1", "Text5", "Text2", "Text3", "Text4"};

// What the run is at, for the report of a failed check.
struct Run {
  std::string texts[6];
  std::string actions;  // the action bytes
  std::string action;
};
Run run;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window_fuzz: %s\n  after %s\n", what.c_str(), run.action.c_str());
  const char* names[] = {"Text1", "Text5", "Text2", "Text3", "Text4", "Combo1"};
  for (int i = 0; i < 6; ++i) {
    std::fprintf(stderr, "  %s \"%.200s\"%s\n", names[i], run.texts[i].c_str(),
                 run.texts[i].size() > 200 ? " (cut)" : "");
  }
  std::fprintf(stderr, "  actions:");
  for (const char c : run.actions) std::fprintf(stderr, " %u", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
  std::fprintf(stderr, "\n");
  std::abort();
}

template <typename T>
T* Child(Form1& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) Fail(std::string("no control ") + name);
  return child;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The labels' number text: an optional minus, digits with at most one
// decimal separator of the locale between them, and an optional 'E' with a
// sign and two or three digits ("-1234.5", "7.96178343949045E-07", "1E+300").
bool IsLabelNumber(const QString& text, const QString& separator) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && IsDigit(text[i])) ++i;
    return i - start;
  };
  if (i < n && text[i] == QLatin1Char('-')) ++i;
  if (digits() == 0) return false;
  if (!separator.isEmpty() && text.mid(i, separator.size()) == separator) {
    i += separator.size();
    if (digits() == 0) return false;
  }
  if (i < n && text[i] == QLatin1Char('E')) {
    ++i;
    if (i == n || (text[i] != QLatin1Char('+') && text[i] != QLatin1Char('-'))) return false;
    ++i;
    const qsizetype exponentDigits = digits();
    if (exponentDigits < 2 || exponentDigits > 3) return false;
  }
  return i == n;
}

struct BadPixel {
  const char* what = nullptr;  // null when every pixel is right
  int x = 0, y = 0;
  QRgb colour = 0;
};

// Whether `pixel` may stand on the surface: the background, or, in the plot
// area's rows, the grid colour, the axis colour, blue or red.
__attribute__((always_inline, no_sanitize("coverage", "address", "undefined"))) inline bool Allowed(QRgb pixel,
                                                                                        QRgb background,
                                                                                        bool inPlotRows) {
  pixel |= 0xFF000000u;  // RGB32 leaves the top byte undefined
  // Grid (7, 0, 0), axes (0, 0, 0), blue and red, as Qt's 0xAARRGGBB;
  // bitwise, so that a row's test has no branches.
  const bool drawn = (pixel == 0xFF070000u) | (pixel == 0xFF000000u) | (pixel == 0xFF0000FFu) | (pixel == 0xFFFF0000u);
  return (pixel == background) | (inPlotRows & drawn);
}

// The first pixel of `image` within `shown` (from its top left corner) that
// is not the background, the grid colour, the axis colour, blue or red, or
// that is not background below row `bottom`. Not instrumented: the fuzzer
// would take pixel values for features of the input, and the scan, which
// reads only inside the image, would cost more than the clicks. Each row is
// first tested as a whole, without branches.
__attribute__((noinline, no_sanitize("coverage", "address", "undefined"))) BadPixel FindBadPixel(const QImage& image,
                                                                                    QSize shown,
                                                                                    QRgb background,
                                                                                    int bottom) {
  const int width = std::min(image.width(), shown.width());
  const int height = std::min(image.height(), shown.height());
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const bool inPlotRows = y <= bottom;
    bool rowAllowed = true;
    for (int x = 0; x < width; ++x) rowAllowed &= Allowed(line[x], background, inPlotRows);
    if (rowAllowed) continue;
    for (int x = 0; x < width; ++x) {
      if (Allowed(line[x], background, inPlotRows)) continue;
      const QRgb pixel = line[x] | 0xFF000000u;
      if (Allowed(pixel, background, true)) return {"is drawn below the plot area", x, y, pixel};
      return {"has a colour the window does not draw", x, y, pixel};
    }
  }
  return {};
}

// One event the window system gives a window, as both windows get it.
struct Step {
  enum Kind { kClick, kKey, kResize, kMove, kTurn } kind = kTurn;
  QPoint at;  // kClick, in the window
  Qt::Key key = Qt::Key_unknown;  // kKey
  Qt::KeyboardModifiers modifiers;
  char text = 0;  // kKey: the character it types, if any
  QSize size;  // kResize
  bool late = false;  // kMove: the plot hears of the new screen only later
  std::string name;  // for reports
};

// Copies `from` into `into`, in `into`'s own memory where the sizes agree:
// the window's surface is then never shared, so that its next clear does
// not first copy it, and a run allocates no image of its own.
void CopyImage(const QImage& from, QImage& into) {
  if (into.size() != from.size() || into.format() != from.format()) into = QImage(from.size(), from.format());
  into.setDevicePixelRatio(from.devicePixelRatio());
  for (int y = 0; y < from.height(); ++y) {
    std::memcpy(into.scanLine(y), from.constScanLine(y), static_cast<std::size_t>(from.bytesPerLine()));
  }
}

// Everything the two runs must agree on once idle.
struct Seen {
  std::vector<QString> texts;  // fields, the list, every label
  int listIndex = -1;
  QString focus;
  QImage surface;
};

// Holds back the events that tell the plot of a new screen or ratio, until
// Release().
class RatioEventsHeld : public QObject {
 public:
  void Hold(QWidget* plot) {
    plot_ = plot;
    plot_->installEventFilter(this);
  }
  void Release() {
    if (plot_ == nullptr) return;
    plot_->removeEventFilter(this);
    for (const QEvent::Type type : held_) {
      QEvent late(type);
      QCoreApplication::sendEvent(plot_, &late);
    }
    held_.clear();
    plot_ = nullptr;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool ratio = bandpass::IsNewScreenOrRatio(event->type());
    if (!ratio || watched != plot_) return false;
    held_.push_back(event->type());
    return true;
  }

 private:
  QWidget* plot_ = nullptr;
  std::vector<QEvent::Type> held_;
};

std::string Describe(const QImage& a, const QImage& b);

// The window and what is done to it.
class Window {
 public:
  Window() {
    // The controls never paint: the runs compare their texts, not their
    // looks, and painting them was most of a run's time. The plot paints, so
    // that the runs compare what the screen shows of it. A
    // field that never paints never scrolls its text either (it scrolls as it
    // paints), so a click into it lands on the same character in both runs.
    for (QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->inherits("bandpass::PlotWidget")) child->setUpdatesEnabled(false);
    }
    form_.show();
    Settle();
    firstScreen_ = form_.screen();
    for (QLabel* label : form_.findChildren<QLabel*>()) captions_.push_back({label, label->text()});
    firstListIndex_ = Child<QComboBox>(form_, "Combo1")->currentIndex();
  }

  Form1& Form() { return form_; }

  // Back to the first screen and size, with a clear surface, no popup, the
  // labels' first captions, the list's first item, the starting texts set,
  // the focus in Text1, and the keyboard: a run then starts from the same
  // window whatever the one before it left.
  void Restore(const bandpass::DrawingScheduler::Slicing& slicing, const std::string (&texts)[6]) {
    ClosePopups();
    form_.SetSlicingForTesting(slicing);
    // Cleared first, so that nothing is drawn again for the move.
    Child<QPushButton>(form_, "Command3")->click();
    if (form_.screen() != firstScreen_) MoveTo(firstScreen_);
    if (form_.geometry() != QRect(kFirstPlace, kFirstSize)) {
      form_.setGeometry(QRect(kFirstPlace, kFirstSize));
      Settle();
    }
    for (const auto& [label, caption] : captions_) label->setText(caption);
    // The focus first: leaving the list commits its text, which may choose
    // an item.
    Child<QLineEdit>(form_, "Text1")->setFocus();
    auto* list = Child<QComboBox>(form_, "Combo1");
    list->setCurrentIndex(firstListIndex_);
    for (int i = 0; i < 5; ++i) Child<QLineEdit>(form_, kFields[i])->setText(QString::fromUtf8(texts[i]));
    list->setEditText(QString::fromUtf8(texts[5]));
    if (QGuiApplication::focusWindow() != form_.windowHandle()) form_.activateWindow();
    Settle();
    if (QGuiApplication::focusWindow() != form_.windowHandle()) Fail("the window did not get the keyboard");
  }

  static void ClosePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      QCoreApplication::processEvents();
    }
  }

  // Turns of the event loop until everything the clicks drew has been
  // drawn, and what that posted has been handled.
  void Settle() {
    held_.Release();
    do {
      QCoreApplication::processEvents();
    } while (form_.Drawing());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // The values a plot button reads from the fields as they now stand.
  bandpass::FilterInputs Inputs(bandpass::Curve button) {
    auto text = [&](const char* name) { return Child<QLineEdit>(form_, name)->text().toStdString(); };
    const bandpass::FieldTexts texts{text("Text1"), text("Text5"), text("Text2"), text("Text3"), text("Text4")};
    return bandpass::ReadFilterInputs(texts, button);
  }

  // The plot button `step` would click, if any, as the window now stands.
  QPushButton* PlotButtonHit(const Step& step) {
    QWidget* target = nullptr;
    if (step.kind == Step::kClick && QApplication::activePopupWidget() == nullptr) {
      target = form_.childAt(step.at);
    } else if (step.kind == Step::kKey && step.key == Qt::Key_Space) {
      target = QApplication::focusWidget();
    }
    for (const char* name : {"Command1", "Command2"}) {
      auto* button = Child<QPushButton>(form_, name);
      if (target == button) return button;
    }
    return nullptr;
  }

  // Gives the window `step` as the window system would, then lets the
  // event loop take one turn (QTest's own).
  void Send(const Step& step) {
    held_.Release();
    QWindow* window = form_.windowHandle();
    switch (step.kind) {
      case Step::kClick:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, step.at);
        break;
      case Step::kKey:
        if (step.text != 0) {
          QTest::keyClick(window, step.text, step.modifiers);
        } else {
          QTest::keyClick(window, step.key, step.modifiers);
        }
        break;
      case Step::kResize:
        form_.resize(step.size);
        QCoreApplication::processEvents();
        break;
      case Step::kMove: {
        const QList<QScreen*> screens = QGuiApplication::screens();
        const qsizetype at = screens.indexOf(form_.screen());
        if (step.late) held_.Hold(form_.findChild<bandpass::PlotWidget*>());
        MoveTo(screens.at((at + 1) % screens.size()));
        break;
      }
      case Step::kTurn:
        QCoreApplication::processEvents();
        break;
    }
  }

  void See(Seen& seen) {
    seen.texts.clear();
    for (const char* name : kFields) seen.texts.push_back(Child<QLineEdit>(form_, name)->text());
    auto* list = Child<QComboBox>(form_, "Combo1");
    seen.texts.push_back(list->currentText());
    seen.listIndex = list->currentIndex();
    for (const QLabel* label : form_.findChildren<QLabel*>()) {
      seen.texts.push_back(label->objectName() + QLatin1Char('=') + label->text());
    }
    const QWidget* focus = form_.focusWidget();
    seen.focus = focus != nullptr ? focus->objectName() : QString();
    CopyImage(form_.SurfaceImageForTesting(), seen.surface);
  }

  void MaskControls(QImage& image) {
    const qreal ratio = form_.devicePixelRatioF();
    image.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    for (const QWidget* control : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->inherits("bandpass::PlotWidget") || !control->isVisible()) continue;
      const QRectF place(control->geometry());
      painter.fillRect(QRectF(place.topLeft() * ratio, place.size() * ratio).toAlignedRect(), Qt::magenta);
    }
  }

  // Once idle: the screen shows what the surface holds, wherever the plot
  // shows, as the plot paints it. The offscreen platform keeps the window as
  // it was last painted; the controls' places, which the runs do not paint,
  // are left out. (At the platform's own ratio of 2, as here, it keeps the
  // window in logical pixels, so the surface is painted down to them, as the
  // plot's paint did.) With the surfaces of the two runs the same, their
  // screens are then the same too. The picture of the surface is painted
  // into the same image each time, so that the check allocates little.
  void CheckShown() {
    QImage shown = form_.screen()->grabWindow(form_.winId()).toImage();
    if (shown.isNull()) Fail("no picture of the screen");
    if (shown.format() != QImage::Format_RGB32) shown = shown.convertToFormat(QImage::Format_RGB32);
    static QImage painted;
    if (painted.size() != shown.size()) painted = QImage(shown.size(), QImage::Format_RGB32);
    painted.setDevicePixelRatio(static_cast<qreal>(shown.width()) / form_.width());
    painted.fill(form_.palette().color(QPalette::Window));
    {
      QPainter painter(&painted);
      painter.drawImage(QPoint(0, 0), form_.SurfaceImageForTesting());
    }
    MaskControls(shown);
    MaskControls(painted);
    if (shown != painted) Fail("the screen does not show the surface: " + Describe(shown, painted));
  }

  std::vector<QString> ValueCaptions() {
    std::vector<QString> captions;
    for (const ValueLabel& label : kValueLabels) captions.push_back(Child<QLabel>(form_, label.name)->text());
    return captions;
  }

  void Check() {
    CheckSurface();
    const QString separator = QLocale::system().decimalPoint();
    for (const ValueLabel& label : kValueLabels) {
      const QString caption = Child<QLabel>(form_, label.name)->text();
      if (caption != QString::fromUtf8(label.firstCaption) && !IsLabelNumber(caption, separator)) {
        Fail(std::string(label.name) + " shows \"" + caption.toStdString() + "\"");
      }
    }
    const QString fMax = Child<QLabel>(form_, "Label16")->text();
    if (!fMax.isEmpty() && !IsLabelNumber(fMax, separator)) Fail("Label16 shows \"" + fMax.toStdString() + "\"");
  }

  static constexpr QPoint kFirstPlace{0, 0};
  static constexpr QSize kFirstSize{300, 200};

 private:
  void MoveTo(QScreen* screen) {
    form_.windowHandle()->setScreen(screen);
    QCoreApplication::processEvents();
  }

  void CheckSurface() {
    const QImage image = form_.SurfaceImageForTesting();
    const qreal ratio = form_.devicePixelRatioF();
    if (image.devicePixelRatio() != ratio) Fail("the surface is not at the window's device pixel ratio");
    // The client area in device pixels: the part of the surface the window
    // shows. Only it is scanned; a part a later resize uncovers is scanned
    // after that resize, and a move to the other ratio starts a blank surface.
    const QSize clientArea(static_cast<int>(std::ceil(form_.width() * ratio)),
                           static_cast<int>(std::ceil(form_.height() * ratio)));
    if (image.width() < clientArea.width() || image.height() < clientArea.height()) {
      Fail("the surface does not cover the client area");
    }
    if (image.format() != QImage::Format_RGB32) Fail("the surface is not a 32-bit RGB image");
    // The bottom edge of the plot area, 6400 twips down, in device pixels:
    // nothing is drawn below it (the -40 dB floor, a phase of 360 degrees).
    // Points may lie right of the area (a downward sweep to an Fmax below 1).
    const double pixelsPerTwip = form_.SurfacePixelsPerTwipForTesting();
    const int bottom = static_cast<int>(std::floor((6400.0 * pixelsPerTwip) + 0.5));
    const QRgb background = form_.palette().color(QPalette::Window).rgb();
    const BadPixel bad = FindBadPixel(image, clientArea, background, bottom);
    if (bad.what != nullptr) {
      Fail("pixel (" + std::to_string(bad.x) + ", " + std::to_string(bad.y) + ") " + bad.what + ": " +
           QColor::fromRgb(bad.colour).name().toStdString());
    }
  }

  Form1 form_;
  RatioEventsHeld held_;
  QScreen* firstScreen_ = nullptr;
  std::vector<std::pair<QLabel*, QString>> captions_;
  int firstListIndex_ = -1;
};

Window* window = nullptr;
// The reference's slices never end before the sweep does; the window under
// test's end after every 64 steps.
constexpr bandpass::DrawingScheduler::Slicing kWhole{24h, 24h, 4096};
constexpr bandpass::DrawingScheduler::Slicing kSliced{0ns, 0ns, 64};
// Where the list's two items show while the list is open, in the window.
QPoint listItems[2];

// The smallest size a resize gives: every place an action clicks stays in
// the window, so that a click lands on a control rather than outside.
QSize smallest;

// 80 to 320 pixels wide in 16 steps, 60 to 210 high in 16 steps, and no
// smaller than `smallest`: no larger than a screen, beyond which the surface
// would grow for the rest of the run.
QSize SizeOf(std::uint8_t size) {
  return QSize(80 + ((size & 15) * 16), 60 + ((size >> 4) * 10)).expandedTo(smallest);
}

QPoint CentreOf(Form1& form, const char* name) { return Child<QWidget>(form, name)->geometry().center(); }

// The event action byte `action` (with `next`, if it takes it) stands for.
Step StepOf(std::uint8_t action, std::uint8_t next, bool& tookNext) {
  Form1& form = window->Form();
  Step step;
  tookNext = false;
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers, const char* name) {
    step.kind = Step::kKey;
    step.key = k;
    step.modifiers = modifiers;
    step.name = name;
  };
  auto click = [&](QPoint at, std::string name) {
    step.kind = Step::kClick;
    step.at = at;
    step.name = "a click on " + name;
  };
  switch (action % 16) {
    case 0: click(CentreOf(form, "Command1"), "\"Ampiezza\""); break;
    case 1: click(CentreOf(form, "Command2"), "\"Fase \""); break;
    case 2: click(CentreOf(form, "Command3"), "\"Reset\""); break;
    case 3:
      tookNext = true;
      step.kind = Step::kResize;
      step.size = SizeOf(next);
      step.name = "a resize (" + std::to_string(next) + ")";
      break;
    case 4:
      tookNext = true;
      step.kind = Step::kMove;
      step.late = (next & 1) != 0;
      step.name = step.late ? "a move to the other screen, its ratio heard late" : "a move to the other screen";
      break;
    case 5:
      tookNext = true;
      click(CentreOf(form, kFields[next % 5]), kFields[next % 5]);
      break;
    case 6: {
      tookNext = true;
      const char c = kTyped[next % kTyped.size()];
      key(Qt::Key_unknown, Qt::NoModifier, "");
      step.text = c;
      step.name = std::string("the key '") + c + "'";
      break;
    }
    case 7: key(Qt::Key_Tab, Qt::NoModifier, "Tab"); break;
    case 8: key(Qt::Key_A, Qt::ControlModifier, "ctrl+a"); break;
    case 9: key(Qt::Key_Backspace, Qt::NoModifier, "Backspace"); break;
    case 10: {
      const QRect list = Child<QWidget>(form, "Combo1")->geometry();
      click(QPoint(list.right() - 3, list.center().y()), "the list's arrow");
      break;
    }
    case 11:
      tookNext = true;
      click(listItems[next & 1], std::string("the list's item ") + std::to_string(next & 1));
      break;
    case 12:
      tookNext = true;
      if ((next & 1) != 0) {
        key(Qt::Key_Down, Qt::NoModifier, "down arrow");
      } else {
        key(Qt::Key_Up, Qt::NoModifier, "up arrow");
      }
      break;
    case 13: key(Qt::Key_Space, Qt::NoModifier, "space"); break;
    case 14: key(Qt::Key_Escape, Qt::NoModifier, "Escape"); break;
    default:
      step.kind = Step::kTurn;
      step.name = "a turn of the event loop";
      break;
  }
  return step;
}

// Applies `step` to the reference once it is idle, and says whether the
// step is made at all: not a click outside the window, nor one whose sweep
// is beyond the cap.
bool ApplyToReference(const Step& step) {
  Form1& form = window->Form();
  if (step.kind == Step::kClick && !form.rect().contains(step.at)) return false;
  QPushButton* button = window->PlotButtonHit(step);
  bool anyZero = false;
  if (button != nullptr) {
    const bandpass::Curve curve = button->objectName() == QLatin1String("Command1") ? bandpass::Curve::Amplitude
                                                                                     : bandpass::Curve::Phase;
    const bandpass::FilterInputs in = window->Inputs(curve);
    const double planned = bandpass::PlannedSweepPoints(in.fMax, in.step);
    if (planned > kMaxPointsPerClick && !bandpass::IsBeyondReach(in.fMax, in.step)) return false;
    anyZero = in.f1 == 0.0 || in.f2 == 0.0 || in.r == 0.0 || in.fMax == 0.0 || in.step == 0.0;
  }
  const std::vector<QString> before = window->ValueCaptions();
  window->Send(step);
  window->Settle();
  if (anyZero && window->ValueCaptions() != before) Fail("a click with a zero value changed a value label");
  return true;
}

std::string Describe(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.devicePixelRatio() != b.devicePixelRatio()) {
    return "surfaces of " + std::to_string(a.width()) + " x " + std::to_string(a.height()) + " and " +
           std::to_string(b.width()) + " x " + std::to_string(b.height());
  }
  int count = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u)) {
        if (count++ == 0) first = QPoint(x, y);
      }
    }
  }
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) + ", " +
         std::to_string(first.y()) + "): " + QColor::fromRgb(a.pixel(first)).name().toStdString() +
         " in the window under test, " + QColor::fromRgb(b.pixel(first)).name().toStdString() +
         " in the reference";
}

void Compare(const Seen& got, const Seen& want) {
  if (got.texts != want.texts) {
    for (std::size_t i = 0; i < std::min(got.texts.size(), want.texts.size()); ++i) {
      if (got.texts[i] != want.texts[i]) {
        Fail("the runs differ in a text: \"" + got.texts[i].toStdString() + "\" in the window under test, \"" +
             want.texts[i].toStdString() + "\" in the reference");
      }
    }
    Fail("the runs differ in their number of texts");
  }
  if (got.listIndex != want.listIndex) Fail("the runs differ in the list's current item");
  if (got.focus != want.focus) {
    Fail("the focus is in " + got.focus.toStdString() + " in the window under test, in " +
         want.focus.toStdString() + " in the reference");
  }
  if (got.surface != want.surface) Fail("the runs' surfaces differ: " + Describe(got.surface, want.surface));
}

// Where the list's items show while it is open, found by opening it once,
// and the smallest size a resize gives.
void FindTargets() {
  Form1& form = window->Form();
  auto* list = Child<QComboBox>(form, "Combo1");
  list->showPopup();
  QAbstractItemView* view = list->view();
  for (int i = 0; i < 2; ++i) {
    const QRect item = view->visualRect(list->model()->index(i, 0));
    listItems[i] = form.mapFromGlobal(view->viewport()->mapToGlobal(item.center()));
  }
  list->hidePopup();
  Window::ClosePopups();
  QRect clicked(listItems[0], listItems[1]);
  for (const char* name : {"Text1", "Text5", "Text2", "Text3", "Text4", "Combo1", "Command1", "Command2", "Command3"}) {
    clicked |= Child<QWidget>(form, name)->geometry();
  }
  smallest = QSize(clicked.right() + 1, clicked.bottom() + 1);
}

}  // namespace

// The application is never destroyed (see below), so at exit fontconfig
// still holds what Qt's font database asked of it, some of it through
// pointers LeakSanitizer cannot see. Leaks of the window's own code, and
// anything a run leaks, are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Two offscreen screens side by side, at device pixel ratios 1 and 2, at
// 24 dots per inch so that the whole window fits in each.
constexpr char kScreens[] = R"({"screens": [
  {"name": "ratio1", "x": 0, "y": 0, "width": 320, "height": 220, "logicalDpi": 24, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "ratio2", "x": 320, "y": 0, "width": 320, "height": 220, "logicalDpi": 24, "logicalBaseDpi": 96, "dpr": 2}
]})";

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    // Kept until the process ends: the platform reads it when the
    // application starts.
    static QTemporaryFile screens;
    if (!screens.open() || screens.write(kScreens, sizeof kScreens - 1) != sizeof kScreens - 1 || !screens.flush()) {
      std::fprintf(stderr, "window_fuzz: cannot write the screens' configuration\n");
      std::abort();
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName().toStdString()).c_str(), 1);
  }
  static int count = 1;
  static char name[] = "window_fuzz";
  static char* arguments[] = {name, nullptr};
  // One application for the whole run. It is never destroyed: at exit, Qt's
  // own globals may already be gone.
  static QApplication* app = new QApplication(count, arguments);
  (void)app;
  bandpass::SetUpApplication();
  // The window too: a new one for every input would cost more than most
  // inputs do (its images, fonts and first paints).
  window = new Window();
  FindTargets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::string& text : run.texts) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    text.assign(rest.substr(0, std::min(end, kMaxTextBytes)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  run.actions.assign(rest.substr(0, kMaxActions));
  if (run.actions.empty()) run.actions = {'\0', '\1'};

  // The reference first, each action once it is idle; what it was given is
  // then given to the window under test, one action a turn.
  run.action = "the reference's start";
  window->Restore(kWhole, run.texts);
  std::vector<Step> steps;
  for (std::size_t i = 0; i < run.actions.size(); ++i) {
    const auto action = static_cast<std::uint8_t>(run.actions[i]);
    const auto next = i + 1 < run.actions.size() ? static_cast<std::uint8_t>(run.actions[i + 1]) : std::uint8_t{0};
    bool tookNext = false;
    Step step = StepOf(action, next, tookNext);
    if (tookNext) ++i;
    run.action = "the reference's " + step.name + " (action " + std::to_string(i) + ")";
    if (ApplyToReference(step)) steps.push_back(std::move(step));
  }
  run.action = "the reference's last action";
  window->Check();
  window->CheckShown();
  static Seen want;
  window->See(want);
  Window::ClosePopups();

  run.action = "the start";
  window->Restore(kSliced, run.texts);
  window->Check();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    run.action = steps[i].name + " (step " + std::to_string(i) + ")";
    window->Send(steps[i]);
    window->Check();
  }
  run.action = "drawing what waits";
  window->Settle();
  window->Check();
  window->CheckShown();
  static Seen got;
  window->See(got);
  Compare(got, want);
  Window::ClosePopups();
  return 0;
}
