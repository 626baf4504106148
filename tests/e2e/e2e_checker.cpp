// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks a screenshot of the running program against what the window should
// show, computed here from the core and the same twips-to-pixels conversion.
//
//   e2e_checker centre LEFT TOP WIDTH HEIGHT
//       Prints the pixel at the centre of a control placed in twips, relative
//       to the client area.
//   e2e_checker reach SHOT ORIGIN_X ORIGIN_Y
//       Prints how far the blue amplitude curve reaches across the plot area
//       of a screenshot, in plot columns relative to the client area: "FIRST
//       LAST COLUMNS EDGE", the first and last columns holding a blue pixel
//       (-1 when there is none), how many columns hold one, and the column of
//       the plot's right edge.
//   e2e_checker check SHOT ORIGIN_X ORIGIN_Y [--plot HISTORY]
//                     [--label LEFT TOP POINTS TEXT]... [--design-labels DESIGN]
//       SHOT is a screenshot of the whole screen (any format QImage reads),
//       ORIGIN the client area's top-left on the screen.
//
// HISTORY replays what the plot surface has been given since it was last
// cleared, as a comma-separated list: "grid" (the dotted grid and the axes),
// "amplitude:DESIGN" or "phase:DESIGN", where DESIGN is
// f1/f2/r/fMax/step/listText. Every pixel of the plot area must then hold the
// replayed colour, or the window background where nothing was drawn.
//
// --label expects the caption TEXT, drawn in the window's bold label font of
// POINTS points, at the label placed at LEFT, TOP twips. --design-labels adds
// the four component labels with the values the core designs, written with a
// full stop as the window writes them under a C locale.
//
// The check runs on the screen being tested (DISPLAY), so that the captions
// are rendered here with the very fonts, resolution and rasteriser the
// program uses. Exit status: 0 when everything matches, 1 on a mismatch (the
// reasons on stderr), 2 for bad arguments or an unreadable screenshot.

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/twips.h"
#include "design/filter_design.h"
#include "design/number_text.h"
#include "response/sweep.h"
#include "tests/response/recording_surface.h"

namespace {

using bandpass::testing::RecordingSurface;

constexpr int kMaxReported = 8;

struct Options {
  QString shot;
  int originX = 0;
  int originY = 0;
  std::optional<QString> history;
  struct Label {
    double left, top, points;
    QString text;
  };
  std::vector<Label> labels;
};

QString Rgb(QRgb c) { return QStringLiteral("RGB(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// The surface's 0x00BBGGRR to Qt's 0xAARRGGBB.
QRgb ToQRgb(std::uint32_t c) {
  return qRgb(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu), static_cast<int>((c >> 16) & 0xFFu));
}

void Fail(const QString& message) { std::fprintf(stderr, "e2e_checker: %s\n", qPrintable(message)); }

double PixelsPerTwip() { return bandpass::PixelsPerTwip(QGuiApplication::primaryScreen()->logicalDotsPerInch()); }

std::optional<bandpass::FilterDesign> ParseDesign(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() != 6) return std::nullopt;
  bandpass::FilterInputs inputs{};
  double* fields[] = {&inputs.f1, &inputs.f2, &inputs.r, &inputs.fMax, &inputs.step};
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    *fields[i] = parts[i].toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return bandpass::DesignFilter(inputs, parts[5].toStdString());
}

// The plot area as the window's surface holds it after HISTORY, in client
// pixels; pixels nothing was drawn on are absent.
std::optional<std::map<std::pair<int, int>, QRgb>> ReplayPlot(const QString& history, double pixelsPerTwip,
                                                              int width, int height) {
  // Each step is recorded on its own and applied in order: its points, then
  // its lines (only the grid draws lines, after all its points).
  std::map<std::pair<int, int>, QRgb> pixels;
  auto apply = [&](const RecordingSurface& step) {
    for (const auto& p : step.points) {
      int x = 0;
      int y = 0;
      if (bandpass::TwipsToPixel(p.x, pixelsPerTwip, width, x) &&
          bandpass::TwipsToPixel(p.y, pixelsPerTwip, height, y)) {
        pixels[{x, y}] = ToQRgb(p.colour);
      }
    }
    for (const auto& l : step.lines) {
      // The grid's lines are all horizontal or vertical, one pixel wide,
      // both ends included.
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!bandpass::TwipsToPixel(l.x1, pixelsPerTwip, width, x1) ||
          !bandpass::TwipsToPixel(l.y1, pixelsPerTwip, height, y1) ||
          !bandpass::TwipsToPixel(l.x2, pixelsPerTwip, width, x2) ||
          !bandpass::TwipsToPixel(l.y2, pixelsPerTwip, height, y2)) {
        continue;
      }
      if (x1 != x2 && y1 != y2) {
        Fail(QStringLiteral("a slanted line, which this replay cannot draw"));
        return false;
      }
      const QRgb colour = ToQRgb(l.colour);
      const int dx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
      const int dy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
      for (int x = x1, y = y1;; x += dx, y += dy) {
        pixels[{x, y}] = colour;
        if (x == x2 && y == y2) break;
      }
    }
    return true;
  };
  for (const QString& step : history.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    RecordingSurface surface;
    if (step == QLatin1String("grid")) {
      bandpass::DrawGrid(surface);
    } else if (step.startsWith(QLatin1String("amplitude:")) || step.startsWith(QLatin1String("phase:"))) {
      const bool amplitude = step.startsWith(QLatin1String("amplitude:"));
      std::optional<bandpass::FilterDesign> design = ParseDesign(step.section(QLatin1Char(':'), 1));
      if (!design) {
        Fail(QStringLiteral("no usable design in \"%1\"").arg(step));
        return std::nullopt;
      }
      if (amplitude) {
        bandpass::AmplitudeSweep(*design, surface);
      } else {
        design->inputs.step = 1.0;  // the phase click always steps by 1
        bandpass::PhaseSweep(*design, surface);
      }
    } else {
      Fail(QStringLiteral("unknown plot step \"%1\"").arg(step));
      return std::nullopt;
    }
    if (!apply(surface)) return std::nullopt;
  }
  return pixels;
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

bool CheckPlot(const QImage& shot, const Options& options, QRgb background) {
  const double pixelsPerTwip = PixelsPerTwip();
  // The pixels the plot area's far edges round to are inside it.
  const int width = bandpass::TwipsToPixels(bandpass::kPlotWidth, pixelsPerTwip) + 1;
  const int height = bandpass::TwipsToPixels(bandpass::kPlotHeight, pixelsPerTwip) + 1;
  const auto pixels = ReplayPlot(*options.history, pixelsPerTwip, width, height);
  if (!pixels) return false;
  if (options.originX + width > shot.width() || options.originY + height > shot.height()) {
    Fail(QStringLiteral("the plot area does not fit the screenshot"));
    return false;
  }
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
  QFont font;
  if (label.points > 0) {
    font = QFont(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(label.points);
    font.setWeight(QFont::Bold);
  }
  const QFontMetrics metrics(font);
  constexpr int kMargin = 8;
  const QSize box(metrics.horizontalAdvance(label.text), metrics.height());
  QImage expected(box + QSize(kMargin, 0), QImage::Format_RGB32);
  expected.fill(background);
  {
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignLeft | Qt::AlignTop, label.text);
  }
  const int left = options.originX + bandpass::TwipsToPixels(label.left, pixelsPerTwip);
  const int top = options.originY + bandpass::TwipsToPixels(label.top, pixelsPerTwip);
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

int Reach(const QStringList& args) {
  if (args.size() != 3) return 2;
  bool okX = false;
  bool okY = false;
  const int originX = args[1].toInt(&okX);
  const int originY = args[2].toInt(&okY);
  if (!okX || !okY) return 2;
  QImage shot(args[0]);
  if (shot.isNull()) {
    Fail(QStringLiteral("cannot read the screenshot %1").arg(args[0]));
    return 2;
  }
  shot = shot.convertToFormat(QImage::Format_RGB32);
  const int edge = bandpass::TwipsToPixels(bandpass::kPlotWidth, PixelsPerTwip());
  const int height = bandpass::TwipsToPixels(bandpass::kPlotHeight, PixelsPerTwip()) + 1;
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
  const int x = bandpass::TwipsToPixels(v[0], pixelsPerTwip) + bandpass::TwipsToPixels(v[2], pixelsPerTwip) / 2;
  const int y = bandpass::TwipsToPixels(v[1], pixelsPerTwip) + bandpass::TwipsToPixels(v[3], pixelsPerTwip) / 2;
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
    if (flag == QLatin1String("--plot") && left >= 1) {
      options.history = args[++i];
    } else if (flag == QLatin1String("--label") && left >= 4) {
      bool ok[3] = {};
      Options::Label label{args[i + 1].toDouble(&ok[0]), args[i + 2].toDouble(&ok[1]), args[i + 3].toDouble(&ok[2]),
                           args[i + 4]};
      if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
      options.labels.push_back(label);
      i += 4;
    } else if (flag == QLatin1String("--design-labels") && left >= 1) {
      const auto design = ParseDesign(args[++i]);
      if (!design) return std::nullopt;
      const auto& c = design->components;
      auto text = [](double v) { return QString::fromStdString(bandpass::FormatGeneralNumber(v, ".")); };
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
  QImage shot(options->shot);
  if (shot.isNull()) {
    Fail(QStringLiteral("cannot read the screenshot %1").arg(options->shot));
    return 2;
  }
  shot = shot.convertToFormat(QImage::Format_RGB32);
  const int plotWidth = bandpass::TwipsToPixels(bandpass::kPlotWidth, PixelsPerTwip()) + 1;
  const QRgb background = Background(shot, options->originX, options->originY, plotWidth);
  bool ok = true;
  if (options->history) ok = CheckPlot(shot, *options, background) && ok;
  int index = 0;
  for (const auto& label : options->labels) ok = CheckLabel(shot, *options, label, background, index++) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QGuiApplication app(argc, argv);
  QStringList args = QGuiApplication::arguments();
  args.removeFirst();
  const QString command = args.isEmpty() ? QString() : args.takeFirst();
  int status = 2;
  if (command == QLatin1String("centre")) status = Centre(args);
  if (command == QLatin1String("check")) status = Check(args);
  if (command == QLatin1String("reach")) status = Reach(args);
  if (status == 2) Fail(QStringLiteral("bad arguments; see the comment at the top of e2e_checker.cpp"));
  return status;
}
