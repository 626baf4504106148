// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks a screenshot of the running program against what the window should
// show, computed here from the core and a twips-to-pixels conversion of the
// checker's own.
//
//   e2e_checker centre LEFT TOP WIDTH HEIGHT
//       Prints the pixel at the centre of a control placed in twips, relative
//       to the client area.
//   e2e_checker selftest
//       Checks the checker's own twips-to-pixels conversion (which every
//       command checks first) and nothing else.
//   e2e_checker reach SHOT ORIGIN_X ORIGIN_Y
//       Prints how far the blue amplitude curve reaches across the plot area
//       of a screenshot, in plot columns relative to the client area: "FIRST
//       LAST COLUMNS EDGE", the first and last columns holding a blue pixel
//       (-1 when there is none), how many columns hold one, and the column of
//       the plot's right edge.
//   e2e_checker check SHOT ORIGIN_X ORIGIN_Y [--ratio R] [--separator S]
//                     [--plot HISTORY] [--label LEFT TOP POINTS TEXT]...
//                     [--design-labels DESIGN]
//                     [--control LEFT TOP WIDTH HEIGHT]...
//                     [--picture LEFT TOP WIDTH HEIGHT]
//       SHOT is a screenshot of the whole screen (any format QImage reads),
//       ORIGIN the client area's top-left on the screen, in the
//       screenshot's pixels. With --ratio, which must come first, the
//       screenshot holds R device pixels to the window's logical pixel (2 for
//       200 %); --separator is the decimal separator of --design-labels
//       ("." by default).
//
// HISTORY replays what the plot surface has been given since it was last
// cleared, as a comma-separated list: "grid" (the dotted grid and the axes),
// "amplitude:DESIGN" or "phase:DESIGN", where DESIGN is the texts typed into
// the fields and the list, f1/f2/r/fMax/step/listText. Every pixel of the plot area must then hold the
// replayed colour, or the window background where nothing was drawn.
//
// --label expects the caption TEXT, drawn in the window's bold label font of
// POINTS points, at the label placed at LEFT, TOP twips. --design-labels adds
// the four component labels with the values the core designs, written with a
// full stop as the window writes them under a C locale.
//
// --control expects a framed control (a button or a field) placed at LEFT,
// TOP twips with that size, scaled by the ratio: the outermost ring of its
// box differs from the window background everywhere, and the ring just
// outside it is background. --picture expects the schematic in its box: black
// and white only, its ink spanning most of the box, and at a ratio above 1
// drawn at the ratio: a picture drawn for one device pixel a logical pixel
// and doubled up leaves every aligned R x R block of one colour, while one
// drawn at the ratio has its curves and glyphs cut finer.
//
//   e2e_checker fonts FAMILY
//       Prints the family the window's label font ("MS Sans Serif", bold) and
//       the default font resolve to, then every family the font database
//       knows; fails unless both resolve to FAMILY.
//
//   e2e_checker contrast SHOT ORIGIN_X ORIGIN_Y [--plot HISTORY]
//                        [--label LEFT TOP POINTS TEXT]...
//       Measures on the screenshot the contrast ratio, as WCAG 2 defines it,
//       of each colour the plot shows (where HISTORY drew) against the plot's
//       background, and of each label's text against the label's own
//       background; prints every figure and fails when one is below 3 : 1.
//
// The check runs on the screen being tested (DISPLAY), so that the captions
// are rendered here with the very fonts, resolution and rasteriser the
// program uses. Exit status: 0 when everything matches, 1 on a mismatch (the
// reasons on stderr), 2 for bad arguments or an unreadable screenshot.

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "app/application_setup.h"
#include "design/filter_design.h"
#include "design/number_text.h"
#include "response/sweep.h"
#include "tests/support/contrast.h"
#include "tests/support/recording_surface.h"

namespace {

using bandpass::testing::RecordingSurface;

constexpr int kMaxReported = 8;

// The format of the window's backing store, where the labels' anti-aliased
// text is blended: the checker draws the expected captions in the same one,
// since blending in another format rounds some edge pixels the other way.
// Qt for WebAssembly draws into RGBA8888 from Qt 6.5 on (its page is the
// only window the browser build's checker looks at); desktops and Qt 6.4's
// page into 32-bit RGB.
#if defined(__EMSCRIPTEN__) && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
constexpr QImage::Format kWindowFormat = QImage::Format_RGBA8888;
#else
constexpr QImage::Format kWindowFormat = QImage::Format_RGB32;
#endif

struct Options {
  QString shot;
  int originX = 0;
  int originY = 0;
  int ratio = 1;  // device pixels of the screenshot to a logical pixel
  QString separator = QStringLiteral(".");
  std::optional<QString> history;
  struct Label {
    double left, top, points;
    QString text;
  };
  std::vector<Label> labels;
  struct Box {
    double left, top, width, height;
  };
  std::vector<Box> controls;
  std::optional<Box> picture;
};

QString Rgb(QRgb c) { return QStringLiteral("RGB(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// The surface's 0x00BBGGRR to Qt's 0xAARRGGBB.
QRgb ToQRgb(std::uint32_t c) {
  return qRgb(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu), static_cast<int>((c >> 16) & 0xFFu));
}

void Fail(const QString& message) { std::fprintf(stderr, "e2e_checker: %s\n", qPrintable(message)); }

// --- Twips to pixels.
//
// The window's conversion is not included on purpose: expectations computed
// with it would move with any fault in it. A place lands on the pixel nearest
// to twips x dots per inch / 1440, halves rounded up; sizes round the same
// way.

double PixelsPerTwip(double dotsPerInch) { return dotsPerInch / 1440.0; }

double PixelsPerTwip() { return PixelsPerTwip(QGuiApplication::primaryScreen()->logicalDotsPerInch()); }

// The pixel nearest to `twips`, when it lies in [0, limit).
bool NearestPixel(double twips, double pixelsPerTwip, int limit, int& pixel) {
  const double nearest = std::floor((twips * pixelsPerTwip) + 0.5);
  if (!(nearest >= 0.0 && nearest < static_cast<double>(limit))) return false;
  pixel = static_cast<int>(nearest);
  return true;
}

// A place or size of the window's layout, whose twips are small and finite.
int Pixels(double twips, double pixelsPerTwip) {
  return static_cast<int>(std::floor((twips * pixelsPerTwip) + 0.5));
}

// Places at 96 dots per inch, 15 twips a pixel, worked out by hand.
struct KnownPlace {
  double twips;
  int pixel;
};
constexpr KnownPlace kKnownPlaces[] = {
    {7, 0},        // 0.47
    {8, 1},        // 0.53
    {40, 3},       // the second dot down a grid column: 2.67
    {230, 15},     // the second grid column: 15.33
    {368, 25},     // 24.53
    {4600, 307},   // the centre line: 306.67
    {6400, 427},   // the bottom axis: 426.67
    {9180, 612},   // the last dot of a grid row: 612
    {9200, 613},   // the right edge: 613.33
    {11880, 792},  // the component labels' left edge: 792
};

bool ConversionHoldsKnownPlaces() {
  bool ok = true;
  for (const KnownPlace& known : kKnownPlaces) {
    int pixel = -1;
    const bool inside = NearestPixel(known.twips, PixelsPerTwip(96.0), 1000, pixel);
    const int size = Pixels(known.twips, PixelsPerTwip(96.0));
    if (inside && pixel == known.pixel && size == known.pixel) continue;
    Fail(QStringLiteral("own conversion: %1 twips at 96 dpi gives pixel %2 and size %3, not %4")
             .arg(known.twips)
             .arg(inside ? pixel : -1)
             .arg(size)
             .arg(known.pixel));
    ok = false;
  }
  return ok;
}


// DESIGN as the click of `button` designs it from those field texts: the
// same reading and design the window runs.
std::optional<bandpass::FilterDesign> ParseDesign(const QString& text, bandpass::Curve button) {
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() != 6) return std::nullopt;
  const bandpass::FieldTexts texts{parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString(),
                                   parts[3].toStdString(), parts[4].toStdString()};
  return bandpass::DesignFilter(bandpass::ReadFilterInputs(texts, button), parts[5].toStdString());
}

// The plot area in client pixels, as the window's surface holds it: the
// colour drawn last on each pixel; pixels nothing was drawn on are absent.
struct PlotPixels {
  double pixelsPerTwip;
  int width;
  int height;
  std::map<std::pair<int, int>, QRgb> colours;
};

// The pixel nearest to a place in twips, when it lies in the plot area.
std::optional<std::pair<int, int>> PixelOf(float x, float y, const PlotPixels& plot) {
  std::pair<int, int> pixel;
  if (!NearestPixel(static_cast<double>(x), plot.pixelsPerTwip, plot.width, pixel.first) ||
      !NearestPixel(static_cast<double>(y), plot.pixelsPerTwip, plot.height, pixel.second)) {
    return std::nullopt;
  }
  return pixel;
}

void ReplayPoint(const RecordingSurface::Point& point, PlotPixels& plot) {
  if (const auto pixel = PixelOf(point.x, point.y, plot)) plot.colours[*pixel] = ToQRgb(point.colour);
}

// -1, 0 or 1: the way from `from` to `to`.
int Direction(int from, int to) { return to > from ? 1 : (to < from ? -1 : 0); }

// The grid's lines are all horizontal or vertical, one pixel wide, both ends
// included. False, with the reason reported, for a slanted line.
bool ReplayLine(const RecordingSurface::Line& line, PlotPixels& plot) {
  const auto from = PixelOf(line.x1, line.y1, plot);
  const auto to = PixelOf(line.x2, line.y2, plot);
  if (!from || !to) return true;  // not within the plot area
  if (from->first != to->first && from->second != to->second) {
    Fail(QStringLiteral("a slanted line, which this replay cannot draw"));
    return false;
  }
  const int dx = Direction(from->first, to->first);
  const int dy = Direction(from->second, to->second);
  for (auto [x, y] = *from;; x += dx, y += dy) {
    plot.colours[{x, y}] = ToQRgb(line.colour);
    if (std::pair(x, y) == *to) break;
  }
  return true;
}

// A recorded step's points, then its lines (only the grid draws lines, after
// all its points).
bool ReplayRecording(const RecordingSurface& recording, PlotPixels& plot) {
  for (const auto& point : recording.points) ReplayPoint(point, plot);
  for (const auto& line : recording.lines) {
    if (!ReplayLine(line, plot)) return false;
  }
  return true;
}

// Records the sweep of an "amplitude:DESIGN" or "phase:DESIGN" step. False,
// with the reason reported, when DESIGN is not usable.
bool RecordSweep(const QString& step, RecordingSurface& surface) {
  const bool amplitude = step.startsWith(QLatin1String("amplitude:"));
  const auto button = amplitude ? bandpass::Curve::Amplitude : bandpass::Curve::Phase;
  const std::optional<bandpass::FilterDesign> design = ParseDesign(step.section(QLatin1Char(':'), 1), button);
  if (!design) {
    Fail(QStringLiteral("no usable design in \"%1\"").arg(step));
    return false;
  }
  if (amplitude) {
    bandpass::AmplitudeSweep(*design, surface);
  } else {
    bandpass::PhaseSweep(*design, surface);
  }
  return true;
}

// What one step of HISTORY hands the plot surface.
std::optional<RecordingSurface> RecordStep(const QString& step) {
  RecordingSurface surface;
  if (step == QLatin1String("grid")) {
    bandpass::DrawGrid(surface);
    return surface;
  }
  if (step.startsWith(QLatin1String("amplitude:")) || step.startsWith(QLatin1String("phase:"))) {
    if (!RecordSweep(step, surface)) return std::nullopt;
    return surface;
  }
  Fail(QStringLiteral("unknown plot step \"%1\"").arg(step));
  return std::nullopt;
}

// The plot area as the window's surface holds it after HISTORY, in client
// pixels. Each step is recorded on its own and replayed in order.
std::optional<std::map<std::pair<int, int>, QRgb>> ReplayPlot(const QString& history, double pixelsPerTwip,
                                                              int width, int height) {
  PlotPixels plot{pixelsPerTwip, width, height, {}};
  for (const QString& step : history.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const std::optional<RecordingSurface> recording = RecordStep(step);
    if (!recording || !ReplayRecording(*recording, plot)) return std::nullopt;
  }
  return plot.colours;
}

// The window's background: the commonest colour of the client area right of
// the plot.
QRgb Background(const QImage& shot, int originX, int originY, int plotWidth) {
  std::map<QRgb, int> counts;
  for (int y = originY; y < shot.height(); y += 3) {
    for (int x = originX + plotWidth + 4; x < shot.width(); x += 3) ++counts[shot.pixel(x, y)];
  }
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, count] : counts) {
    if (count > most) {
      best = colour;
      most = count;
    }
  }
  return best;
}

// The plot area after the check's history, replayed in client pixels; nothing,
// with the reason reported, when the replay fails or the area does not fit
// the screenshot.
std::optional<PlotPixels> ReplayPlotOn(const QImage& shot, const Options& options) {
  // The window's surface draws in device pixels, at the device's own
  // pixels a twip.
  const double pixelsPerTwip = PixelsPerTwip() * options.ratio;
  // The pixels the plot area's far edges round to are inside it.
  PlotPixels plot{pixelsPerTwip, Pixels(static_cast<double>(bandpass::kPlotWidth), pixelsPerTwip) + 1,
                  Pixels(static_cast<double>(bandpass::kPlotHeight), pixelsPerTwip) + 1, {}};
  auto colours = ReplayPlot(*options.history, pixelsPerTwip, plot.width, plot.height);
  if (!colours) return std::nullopt;
  if (options.originX + plot.width > shot.width() || options.originY + plot.height > shot.height()) {
    Fail(QStringLiteral("the plot area does not fit the screenshot"));
    return std::nullopt;
  }
  plot.colours = std::move(*colours);
  return plot;
}

bool CheckPlot(const QImage& shot, const Options& options, QRgb background) {
  const std::optional<PlotPixels> plot = ReplayPlotOn(shot, options);
  if (!plot) return false;
  const int width = plot->width;
  const int height = plot->height;
  const auto* pixels = &plot->colours;
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto it = pixels->find({x, y});
      const QRgb expected = it == pixels->end() ? background : it->second;
      const QRgb found = shot.pixel(options.originX + x, options.originY + y) | 0xFF000000u;
      if (found == (expected | 0xFF000000u)) continue;
      if (++wrong <= kMaxReported) {
        Fail(QStringLiteral("plot pixel (%1, %2) of the client area, (%3, %4) on the screen: expected %5%6, found %7")
                 .arg(x)
                 .arg(y)
                 .arg(options.originX + x)
                 .arg(options.originY + y)
                 .arg(Rgb(expected))
                 .arg(it == pixels->end() ? QStringLiteral(" (background)") : QString())
                 .arg(Rgb(found)));
      }
    }
  }
  if (wrong > 0) {
    Fail(QStringLiteral("%1 of %2 plot pixels differ after \"%3\"").arg(wrong).arg(width * height).arg(*options.history));
  }
  return wrong == 0;
}

// Draws `text` the way the window's label draws its caption: left and top
// aligned in a box of exactly the caption's size, black on the background.
// A margin on its right must stay background, so a longer caption is caught
// too (the neighbours above and below may come closer).
bool CheckLabel(const QImage& shot, const Options& options, const Options::Label& label, QRgb background,
                int index) {
  const double pixelsPerTwip = PixelsPerTwip();
  const int ratio = options.ratio;
  QFont font;
  if (label.points > 0) {
    font = QFont(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(label.points);
    font.setWeight(QFont::Bold);
  }
  const QFontMetrics metrics(font);
  constexpr int kMargin = 8;
  const QSize box(metrics.horizontalAdvance(label.text), metrics.height());
  // Drawn at the screenshot's ratio, as the window's backing store draws it.
  QImage expected((box + QSize(kMargin, 0)) * ratio, kWindowFormat);
  expected.setDevicePixelRatio(ratio);
  expected.fill(QColor::fromRgb(background));
  {
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignLeft | Qt::AlignTop, label.text);
  }
  const int left = options.originX + (Pixels(label.left, pixelsPerTwip) * ratio);
  const int top = options.originY + (Pixels(label.top, pixelsPerTwip) * ratio);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb want = expected.pixel(x, y) | 0xFF000000u;
      const QRgb found = shot.pixel(left + x, top + y) | 0xFF000000u;
      if (want == found) continue;
      const QString saved = options.shot + QStringLiteral(".label%1-expected.png").arg(index);
      expected.save(saved);
      Fail(QStringLiteral("label at (%1, %2) twips does not show \"%3\": pixel (%4, %5) on the screen: "
                          "expected %6, found %7 (expected rendering: %8)")
               .arg(label.left)
               .arg(label.top)
               .arg(label.text)
               .arg(left + x)
               .arg(top + y)
               .arg(Rgb(want))
               .arg(Rgb(found))
               .arg(saved));
      return false;
    }
  }
  return true;
}

// A control's or the picture's box in the screenshot's pixels.
QRect DeviceBox(const Options& options, const Options::Box& box) {
  const double pixelsPerTwip = PixelsPerTwip();
  const int ratio = options.ratio;
  return QRect(options.originX + (Pixels(box.left, pixelsPerTwip) * ratio),
               options.originY + (Pixels(box.top, pixelsPerTwip) * ratio), Pixels(box.width, pixelsPerTwip) * ratio,
               Pixels(box.height, pixelsPerTwip) * ratio);
}

// The pixels of the ring `r` is the outline of, in order round it.
std::vector<QPoint> Ring(const QRect& r) {
  std::vector<QPoint> ring;
  for (int x = r.left(); x <= r.right(); ++x) {
    ring.emplace_back(x, r.top());
    ring.emplace_back(x, r.bottom());
  }
  for (int y = r.top() + 1; y < r.bottom(); ++y) {
    ring.emplace_back(r.left(), y);
    ring.emplace_back(r.right(), y);
  }
  return ring;
}

bool CheckControl(const QImage& shot, const Options& options, const Options::Box& control, QRgb background) {
  const QRect box = DeviceBox(options, control);
  const QRect outside = box.adjusted(-1, -1, 1, 1);
  if (box.width() < 3 || box.height() < 3 || !shot.rect().contains(outside)) {
    Fail(QStringLiteral("the control at (%1, %2) twips does not fit the screenshot").arg(control.left).arg(control.top));
    return false;
  }
  const QRgb opaque = background | 0xFF000000u;
  for (const QPoint& p : Ring(box)) {
    if ((shot.pixel(p) | 0xFF000000u) != opaque) continue;
    Fail(QStringLiteral("the control at (%1, %2) twips is not framed at %3 x %4 pixels at (%5, %6): "
                        "its edge pixel (%7, %8) is background")
             .arg(control.left).arg(control.top).arg(box.width()).arg(box.height())
             .arg(box.left()).arg(box.top()).arg(p.x()).arg(p.y()));
    return false;
  }
  for (const QPoint& p : Ring(outside)) {
    const QRgb found = shot.pixel(p) | 0xFF000000u;
    if (found == opaque) continue;
    Fail(QStringLiteral("the control at (%1, %2) twips reaches beyond %3 x %4 pixels at (%5, %6): "
                        "pixel (%7, %8) just outside is %9, not the background %10")
             .arg(control.left).arg(control.top).arg(box.width()).arg(box.height())
             .arg(box.left()).arg(box.top()).arg(p.x()).arg(p.y()).arg(Rgb(found)).arg(Rgb(background)));
    return false;
  }
  return true;
}

// At least this many aligned R x R blocks of the picture hold both colours
// when it is drawn at a ratio R above 1: about 750 at ratio 2 (the circles,
// the glyphs' curves and the legend's uneven stretch), none when a picture
// of ratio 1 is doubled.
constexpr int kMinimumFineBlocks = 300;

bool CheckPicture(const QImage& shot, const Options& options) {
  const QRect box = DeviceBox(options, *options.picture);
  if (box.isEmpty() || !shot.rect().contains(box)) {
    Fail(QStringLiteral("the picture does not fit the screenshot"));
    return false;
  }
  constexpr QRgb kBlack = 0xFF000000u;
  constexpr QRgb kWhite = 0xFFFFFFFFu;
  QRect ink;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb found = shot.pixel(x, y) | 0xFF000000u;
      if (found == kBlack) {
        ink |= QRect(x, y, 1, 1);
      } else if (found != kWhite) {
        Fail(QStringLiteral("picture pixel (%1, %2) is %3, neither black nor white").arg(x).arg(y).arg(Rgb(found)));
        return false;
      }
    }
  }
  // The ladder runs from the source's terminals on the left to the legend on
  // the right, and from the top rail to the bottom one.
  if (ink.width() * 10 < box.width() * 8 || ink.height() * 10 < box.height() * 8) {
    Fail(QStringLiteral("the picture's ink covers %1 x %2 pixels of its %3 x %4 box")
             .arg(ink.width()).arg(ink.height()).arg(box.width()).arg(box.height()));
    return false;
  }
  const int ratio = options.ratio;
  if (ratio == 1) return true;
  int fine = 0;
  for (int y = box.top(); y + ratio - 1 <= box.bottom(); y += ratio) {
    for (int x = box.left(); x + ratio - 1 <= box.right(); x += ratio) {
      const QRgb first = shot.pixel(x, y);
      bool mixed = false;
      for (int dy = 0; dy < ratio && !mixed; ++dy) {
        for (int dx = 0; dx < ratio && !mixed; ++dx) mixed = shot.pixel(x + dx, y + dy) != first;
      }
      if (mixed) ++fine;
    }
  }
  std::printf("picture: %d of its aligned %d x %d blocks hold both colours\n", fine, ratio, ratio);
  if (fine < kMinimumFineBlocks) {
    Fail(QStringLiteral("the picture is not drawn at %1 device pixels a pixel: only %2 aligned blocks hold both "
                        "colours, fewer than %3")
             .arg(ratio).arg(fine).arg(kMinimumFineBlocks));
    return false;
  }
  return true;
}

std::optional<Options> ParseCheck(const QStringList& args);

using bandpass::testing::ContrastRatio;  // WCAG 2, shared with the window tests

constexpr double kMinimumContrast = 3.0;

bool ReportContrast(const QString& what, QRgb colour, QRgb background) {
  const double ratio = ContrastRatio(colour, background);
  const bool ok = ratio >= kMinimumContrast;
  std::printf("%-58s %-18s on %-18s %5.2f : 1%s\n", qPrintable(what), qPrintable(Rgb(colour)),
              qPrintable(Rgb(background)), ratio, ok ? "" : "  TOO LOW");
  return ok;
}

QString PlotColourName(QRgb colour) {
  switch (colour & 0xFFFFFFu) {
    case 0x070000u:
      return QStringLiteral("grid");
    case 0x000000u:
      return QStringLiteral("axes");
    case 0x0000FFu:
      return QStringLiteral("amplitude curve (blue)");
    case 0xFF0000u:
      return QStringLiteral("phase curve (red)");
    default:
      return Rgb(colour);
  }
}

// Each colour the replay puts on the plot, as the screen shows it there,
// against the commonest colour of the pixels nothing was drawn on.
bool MeasurePlot(const QImage& shot, const Options& options) {
  const std::optional<PlotPixels> plot = ReplayPlotOn(shot, options);
  if (!plot) return false;
  const int width = plot->width;
  const int height = plot->height;
  const auto* pixels = &plot->colours;
  std::map<QRgb, int> undrawn;
  std::map<QRgb, std::map<QRgb, int>> shown;  // expected colour -> colours found there
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb found = shot.pixel(options.originX + x, options.originY + y) | 0xFF000000u;
      const auto it = pixels->find({x, y});
      if (it == pixels->end()) {
        ++undrawn[found];
      } else {
        ++shown[it->second | 0xFF000000u][found];
      }
    }
  }
  if (undrawn.empty()) {
    Fail(QStringLiteral("the plot has no background left to measure"));
    return false;
  }
  const QRgb background =
      std::max_element(undrawn.begin(), undrawn.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  bool ok = true;
  for (const auto& [expected, found] : shown) {
    // The colour the screen shows most where the replay leaves this one.
    const QRgb colour =
        std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    ok = ReportContrast(QStringLiteral("plot: %1").arg(PlotColourName(expected)), colour, background) && ok;
  }
  return ok;
}

// A label's box, as CheckLabel places it; its background is its commonest
// colour, its text the pixel of the highest contrast against that.
bool MeasureLabel(const QImage& shot, const Options& options, const Options::Label& label) {
  const double pixelsPerTwip = PixelsPerTwip();
  QFont font;
  if (label.points > 0) {
    font = QFont(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(label.points);
    font.setWeight(QFont::Bold);
  }
  const QFontMetrics metrics(font);
  const QRect box(options.originX + Pixels(label.left, pixelsPerTwip),
                  options.originY + Pixels(label.top, pixelsPerTwip),
                  metrics.horizontalAdvance(label.text), metrics.height());
  if (box.isEmpty() || !shot.rect().contains(box)) {
    Fail(QStringLiteral("label \"%1\" does not fit the screenshot").arg(label.text));
    return false;
  }
  std::map<QRgb, int> counts;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  }
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  QRgb text = background;
  for (const auto& [colour, count] : counts) {
    if (ContrastRatio(colour, background) > ContrastRatio(text, background)) text = colour;
  }
  return ReportContrast(QStringLiteral("label \"%1\"").arg(label.text), text, background);
}

// The screenshot at `path` in 32-bit RGB; nothing, with the reason reported,
// when it cannot be read.
std::optional<QImage> LoadShot(const QString& path) {
  const QImage shot(path);
  if (shot.isNull()) {
    Fail(QStringLiteral("cannot read the screenshot %1").arg(path));
    return std::nullopt;
  }
  return shot.convertToFormat(QImage::Format_RGB32);
}

int Contrast(const QStringList& args) {
  const std::optional<Options> options = ParseCheck(args);
  if (!options) return 2;
  const std::optional<QImage> loaded = LoadShot(options->shot);
  if (!loaded) return 2;
  const QImage& shot = *loaded;
  bool ok = true;
  if (options->history) ok = MeasurePlot(shot, *options) && ok;
  for (const auto& label : options->labels) ok = MeasureLabel(shot, *options, label) && ok;
  if (!ok) Fail(QStringLiteral("a contrast ratio is below %1 : 1").arg(kMinimumContrast));
  return ok ? 0 : 1;
}

int Reach(const QStringList& args) {
  if (args.size() != 3) return 2;
  bool okX = false;
  bool okY = false;
  const int originX = args[1].toInt(&okX);
  const int originY = args[2].toInt(&okY);
  if (!okX || !okY) return 2;
  const std::optional<QImage> loaded = LoadShot(args[0]);
  if (!loaded) return 2;
  const QImage& shot = *loaded;
  const int edge = Pixels(static_cast<double>(bandpass::kPlotWidth), PixelsPerTwip());
  const int height = Pixels(static_cast<double>(bandpass::kPlotHeight), PixelsPerTwip()) + 1;
  if (originX < 0 || originY < 0 || originX + edge >= shot.width() || originY + height > shot.height()) {
    Fail(QStringLiteral("the plot area does not fit the screenshot"));
    return 2;
  }
  const QRgb blue = ToQRgb(bandpass::kAmplitudeColour);
  int first = -1;
  int last = -1;
  int columns = 0;
  for (int x = 0; x <= edge; ++x) {
    bool found = false;
    for (int y = 0; y < height && !found; ++y) found = (shot.pixel(originX + x, originY + y) | 0xFF000000u) == blue;
    if (!found) continue;
    if (first < 0) first = x;
    last = x;
    ++columns;
  }
  std::printf("%d %d %d %d\n", first, last, columns, edge);
  return 0;
}

int Centre(const QStringList& args) {
  if (args.size() != 4) return 2;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = args[i].toDouble(&ok);
    if (!ok) return 2;
  }
  const double pixelsPerTwip = PixelsPerTwip();
  const int x = Pixels(v[0], pixelsPerTwip) + Pixels(v[2], pixelsPerTwip) / 2;
  const int y = Pixels(v[1], pixelsPerTwip) + Pixels(v[3], pixelsPerTwip) / 2;
  std::printf("%d %d\n", x, y);
  return 0;
}

std::optional<Options> ParseCheck(const QStringList& args) {
  if (args.size() < 3) return std::nullopt;
  Options options;
  bool okX = false;
  bool okY = false;
  options.shot = args[0];
  options.originX = args[1].toInt(&okX);
  options.originY = args[2].toInt(&okY);
  if (!okX || !okY) return std::nullopt;
  for (qsizetype i = 3; i < args.size(); ++i) {
    const QString& flag = args[i];
    const qsizetype left = args.size() - i - 1;
    if (flag == QLatin1String("--ratio") && left >= 1 && i == 3) {
      bool ok = false;
      options.ratio = args[++i].toInt(&ok);
      if (!ok || options.ratio < 1 || options.ratio > 4) return std::nullopt;
    } else if (flag == QLatin1String("--separator") && left >= 1) {
      options.separator = args[++i];
    } else if (flag == QLatin1String("--plot") && left >= 1) {
      options.history = args[++i];
    } else if (flag == QLatin1String("--label") && left >= 4) {
      bool ok[3] = {};
      Options::Label label{args[i + 1].toDouble(&ok[0]), args[i + 2].toDouble(&ok[1]), args[i + 3].toDouble(&ok[2]),
                           args[i + 4]};
      if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
      options.labels.push_back(label);
      i += 4;
    } else if ((flag == QLatin1String("--control") || flag == QLatin1String("--picture")) && left >= 4) {
      bool ok[4] = {};
      const Options::Box box{args[i + 1].toDouble(&ok[0]), args[i + 2].toDouble(&ok[1]),
                             args[i + 3].toDouble(&ok[2]), args[i + 4].toDouble(&ok[3])};
      if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return std::nullopt;
      if (flag == QLatin1String("--control")) {
        options.controls.push_back(box);
      } else {
        options.picture = box;
      }
      i += 4;
    } else if (flag == QLatin1String("--design-labels") && left >= 1) {
      const auto design = ParseDesign(args[++i], bandpass::Curve::Amplitude);
      if (!design) return std::nullopt;
      const auto& c = design->components;
      const std::string separator = options.separator.toStdString();
      auto text = [&](double v) { return QString::fromStdString(bandpass::FormatGeneralNumber(v, separator)); };
      // Label3, Label4, Label20, Label21: l1, c1, l2, c2.
      options.labels.push_back({11880, 2640, 8.25, text(c.l1)});
      options.labels.push_back({11880, 3435, 8.25, text(c.c1)});
      options.labels.push_back({11880, 3045, 8.25, text(c.l2)});
      options.labels.push_back({11880, 3840, 8.25, text(c.c2)});
    } else {
      return std::nullopt;
    }
  }
  return options;
}

int Check(const QStringList& args) {
  const std::optional<Options> options = ParseCheck(args);
  if (!options) return 2;
  const std::optional<QImage> loaded = LoadShot(options->shot);
  if (!loaded) return 2;
  const QImage& shot = *loaded;
  const int plotWidth = Pixels(static_cast<double>(bandpass::kPlotWidth), PixelsPerTwip() * options->ratio) + 1;
  const QRgb background = Background(shot, options->originX, options->originY, plotWidth);
  bool ok = true;
  if (options->history) ok = CheckPlot(shot, *options, background) && ok;
  int index = 0;
  for (const auto& label : options->labels) ok = CheckLabel(shot, *options, label, background, index++) && ok;
  for (const auto& control : options->controls) ok = CheckControl(shot, *options, control, background) && ok;
  if (options->picture) ok = CheckPicture(shot, *options) && ok;
  return ok ? 0 : 1;
}

// The families the window's two kinds of caption resolve to, as the label
// checks render them.
int Fonts(const QStringList& args) {
  if (args.size() != 1) return 2;
  QFont label(QStringLiteral("MS Sans Serif"));
  label.setPointSizeF(8.25);
  label.setWeight(QFont::Bold);
  const QString labelFamily = QFontInfo(label).family();
  const QString defaultFamily = QFontInfo(QFont()).family();
  std::printf("label font: %s\ndefault font: %s\n", qPrintable(labelFamily), qPrintable(defaultFamily));
  for (const QString& family : QFontDatabase::families()) std::printf("family: %s\n", qPrintable(family));
  bool ok = true;
  for (const QString& found : {labelFamily, defaultFamily}) {
    if (found == args[0]) continue;
    Fail(QStringLiteral("a caption's font resolves to \"%1\", not \"%2\"").arg(found, args[0]));
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  bandpass::SetUpApplication();  // the program's stand-in face for MS Sans Serif
  QStringList args = QGuiApplication::arguments();
  args.removeFirst();
  const QString command = args.isEmpty() ? QString() : args.takeFirst();
  if (!ConversionHoldsKnownPlaces()) return 2;
  if (command == QLatin1String("selftest")) return args.isEmpty() ? 0 : 2;
  int status = 2;
  if (command == QLatin1String("centre")) status = Centre(args);
  if (command == QLatin1String("check")) status = Check(args);
  if (command == QLatin1String("contrast")) status = Contrast(args);
  if (command == QLatin1String("reach")) status = Reach(args);
  if (command == QLatin1String("fonts")) status = Fonts(args);
  if (status == 2) Fail(QStringLiteral("bad arguments; see the comment at the top of e2e_checker.cpp"));
  return status;
}
