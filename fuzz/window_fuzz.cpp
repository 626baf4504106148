// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the window itself: a real Form1 on Qt's offscreen platform,
// its fields typed from the input, then a short sequence of clicks, resizes
// and moves between screens, each followed by the events it posted (the
// repaints).
//
// Input: six texts separated by '\0' (Text1 f1, Text5 f2, Text2 r, Text3
// fMax, Text4 step, the list Combo1), then the actions, one byte each, at
// most kMaxActions of them: byte % 5 is 0 "Ampiezza", 1 "Fase ", 2 "Reset",
// 3 a resize to the size the next byte gives (see ResizeTo), 4 a move to the
// other screen. An input that ends with its texts clicks "Ampiezza" and then
// "Fase ". The texts are read as UTF-8, as the controls take them.
//
// Unless QT_QPA_PLATFORM says otherwise, the offscreen platform gets two
// screens side by side, 640 x 440 each, at device pixel ratios 1 and 2, so
// that a run moves the window between the ratios; the window starts on the
// first.
//
// Checked after every action, for any input: no crash, hang, leak or
// sanitizer report; the surface covers the client area at the window's
// device pixel ratio, and each of its pixels the window shows (those over
// the client area) is the background, the grid colour, the axis colour, blue
// or red, and nothing is drawn below the plot area; each value label shows its first caption or a number in
// the labels' grammar (see IsLabelNumber), Label16 (Fmax) likewise; and a
// plot click whose five values read zero in any of them leaves the four value
// labels as they were.
//
// A click whose sweep would plot more than kMaxPointsPerClick points is not
// made (decided from the planned point count, before the click), so that
// each run ends quickly; a sweep beyond reach draws nothing and is clicked.

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTemporaryFile>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/application_setup.h"
#include "app/form1.h"
#include "design/filter_design.h"
#include "response/sweep.h"

namespace {

using bandpass::Form1;

constexpr double kMaxPointsPerClick = 100000.0;
constexpr std::size_t kMaxActions = 8;

// The four value labels and their first captions.
struct ValueLabel {
  const char* name;
  const char* firstCaption;
};
constexpr ValueLabel kValueLabels[] = {
    {"Label3", "L 1 (HY)"}, {"Label20", "L2 (Hy)"}, {"Label4", "C 1(F)"}, {"Label21", "C2(F)"}};

// What the run is at, for the report of a failed check.
struct Run {
  std::string texts[6];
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

// The window under test and the checks made after each action.
class Window {
 public:
  Window() : firstSize_(form_.size()) {
    // Progress paints every 20 ms of drawing, so that long clicks show some.
    form_.SetProgressInterval(std::chrono::milliseconds(20));
    form_.show();
    QCoreApplication::processEvents();
  }

  // Back to the first size, with a clear surface and the grid, as when the
  // window was first shown. The labels keep their captions: they are only
  // written, never read, by the window, and the checks accept any caption
  // a click can leave.
  void Restore() {
    if (form_.screen() != QGuiApplication::primaryScreen()) MoveTo(QGuiApplication::primaryScreen());
    if (form_.size() != firstSize_) ResizeTo(firstSize_);
    Reset();
  }

  void Type(const std::string (&texts)[6]) {
    const char* fields[] = {"Text1", "Text5", "Text2", "Text3", "Text4"};
    for (int i = 0; i < 5; ++i) Child<QLineEdit>(form_, fields[i])->setText(QString::fromUtf8(texts[i]));
    Child<QComboBox>(form_, "Combo1")->setEditText(QString::fromUtf8(texts[5]));
  }

  // The values a plot button reads from the fields as they now stand.
  bandpass::FilterInputs Inputs(bandpass::Curve button) {
    auto text = [&](const char* name) { return Child<QLineEdit>(form_, name)->text().toStdString(); };
    const bandpass::FieldTexts texts{text("Text1"), text("Text5"), text("Text2"), text("Text3"), text("Text4")};
    return bandpass::ReadFilterInputs(texts, button);
  }

  void Click(const char* button, bandpass::Curve plot) {
    const bandpass::FilterInputs in = Inputs(plot);
    const double planned = bandpass::PlannedSweepPoints(in.fMax, in.step);
    if (planned > kMaxPointsPerClick && !bandpass::IsBeyondReach(in.fMax, in.step)) return;
    const bool anyZero = in.f1 == 0.0 || in.f2 == 0.0 || in.r == 0.0 || in.fMax == 0.0 || in.step == 0.0;
    const std::vector<QString> before = ValueCaptions();
    Child<QPushButton>(form_, button)->click();
    QCoreApplication::processEvents();
    while (form_.Sweeping()) QCoreApplication::processEvents();  // the rest of a long sweep
    if (anyZero && ValueCaptions() != before) Fail("a click with a zero value changed a value label");
  }

  void Reset() {
    Child<QPushButton>(form_, "Command3")->click();
    QCoreApplication::processEvents();
  }

  // 100 to 640 pixels wide in 16 steps, 100 to 430 high in 16 steps: no
  // larger than a screen, beyond which the surface would grow for the rest
  // of the run.
  void ResizeTo(std::uint8_t size) { ResizeTo(QSize(100 + ((size & 15) * 36), 100 + ((size >> 4) * 22))); }

  // To the next screen, if there are more than one.
  void MoveToNextScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const qsizetype at = screens.indexOf(form_.screen());
    MoveTo(screens.at((at + 1) % screens.size()));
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

 private:
  void ResizeTo(QSize size) {
    form_.resize(size);
    QCoreApplication::processEvents();
  }

  void MoveTo(QScreen* screen) {
    form_.windowHandle()->setScreen(screen);
    QCoreApplication::processEvents();
  }

  std::vector<QString> ValueCaptions() {
    std::vector<QString> captions;
    for (const ValueLabel& label : kValueLabels) captions.push_back(Child<QLabel>(form_, label.name)->text());
    return captions;
  }

  void CheckSurface() {
    const QImage image = form_.SurfaceImage();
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
    const double pixelsPerTwip = form_.SurfacePixelsPerTwip();
    const int bottom = static_cast<int>(std::floor((6400.0 * pixelsPerTwip) + 0.5));
    const QRgb background = form_.palette().color(QPalette::Window).rgb();
    const BadPixel bad = FindBadPixel(image, clientArea, background, bottom);
    if (bad.what != nullptr) {
      Fail("pixel (" + std::to_string(bad.x) + ", " + std::to_string(bad.y) + ") " + bad.what + ": " +
           QColor::fromRgb(bad.colour).name().toStdString());
    }
  }

  Form1 form_;
  QSize firstSize_;
};

Window* window = nullptr;

}  // namespace

// The application is never destroyed (see below), so at exit fontconfig
// still holds what Qt's font database asked of it, some of it through
// pointers LeakSanitizer cannot see. Leaks of the window's own code, and
// anything a run leaks, are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Two offscreen screens side by side, at device pixel ratios 1 and 2.
constexpr char kScreens[] = R"({"screens": [
  {"name": "ratio1", "x": 0, "y": 0, "width": 640, "height": 440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "ratio2", "x": 640, "y": 0, "width": 640, "height": 440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}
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
  // One window too: a new one for every input would cost more than most
  // inputs do (its image, fonts and first paint).
  window = new Window;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::string& text : run.texts) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    text.assign(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  std::string actions(rest.substr(0, kMaxActions));
  if (actions.empty()) actions = {'\0', '\1'};

  window->Restore();
  run.action = "typing";
  window->Type(run.texts);
  window->Check();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const auto action = static_cast<std::uint8_t>(actions[i]);
    switch (action % 5) {
      case 0:
        run.action = "\"Ampiezza\"";
        window->Click("Command1", bandpass::Curve::Amplitude);
        break;
      case 1:
        run.action = "\"Fase \"";
        window->Click("Command2", bandpass::Curve::Phase);
        break;
      case 2:
        run.action = "\"Reset\"";
        window->Reset();
        break;
      case 4:
        run.action = "a move to the other screen";
        window->MoveToNextScreen();
        break;
      default: {
        const auto next = i + 1 < actions.size() ? static_cast<std::uint8_t>(actions[++i]) : std::uint8_t{0};
        run.action = "a resize (" + std::to_string(next) + ")";
        window->ResizeTo(next);
        break;
      }
    }
    run.action += " (action " + std::to_string(i) + ")";
    window->Check();
  }
  return 0;
}
