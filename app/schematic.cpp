// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schematic.h"

#include "app/application_setup.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>
#include <cmath>

namespace bandpass {
namespace {

enum class Kind { Line, Fill, Box, Circle, Label, Legend };

// One drawing primitive. Coordinates are inclusive pixel bounds:
// (x0, y0) is the top-left pixel and (x1, y1) the bottom-right pixel covered.
struct Shape {
  Kind kind;
  int x0, y0, x1, y1;
  const char* text = nullptr;
};

// Rails and leads are horizontal or vertical, so a Line is a one-pixel-wide
// run between its end points. A Box is a one-pixel outline; heavier sides are
// added as Fill entries on top of it.
constexpr std::array kShapes = {
    // Source terminals and the input end of the top rail.
    Shape{Kind::Circle, 16, 34, 29, 46},
    Shape{Kind::Circle, 20, 147, 33, 157},
    Shape{Kind::Fill, 29, 39, 53, 41},

    // R1 in series.
    Shape{Kind::Box, 53, 30, 116, 50},
    Shape{Kind::Fill, 53, 30, 116, 31},
    Shape{Kind::Fill, 53, 49, 116, 50},
    Shape{Kind::Label, 75, 14, 93, 26, "R1"},
    Shape{Kind::Line, 116, 38, 209, 38},

    // First C2, shunt.
    Shape{Kind::Line, 132, 38, 132, 80},
    Shape{Kind::Fill, 115, 80, 149, 84},
    Shape{Kind::Fill, 115, 92, 149, 96},
    Shape{Kind::Line, 132, 96, 132, 153},
    Shape{Kind::Label, 91, 82, 107, 93, "C2"},

    // First L2, shunt.
    Shape{Kind::Line, 167, 38, 167, 58},
    Shape{Kind::Box, 158, 58, 176, 123},
    Shape{Kind::Fill, 158, 58, 160, 123},
    Shape{Kind::Line, 167, 123, 167, 153},
    Shape{Kind::Label, 180, 107, 196, 118, "L2"},

    // C1 in series.
    Shape{Kind::Fill, 209, 20, 213, 56},
    Shape{Kind::Fill, 222, 20, 226, 56},
    Shape{Kind::Label, 191, 13, 206, 23, "C1"},
    Shape{Kind::Line, 226, 38, 260, 38},

    // L1 in series.
    Shape{Kind::Box, 260, 28, 323, 47},
    Shape{Kind::Fill, 260, 28, 323, 31},
    Shape{Kind::Label, 285, 11, 300, 22, "L1"},
    Shape{Kind::Line, 323, 38, 465, 38},

    // Second C2, shunt.
    Shape{Kind::Line, 343, 38, 343, 81},
    Shape{Kind::Fill, 330, 81, 361, 85},
    Shape{Kind::Fill, 330, 94, 361, 98},
    Shape{Kind::Line, 343, 98, 343, 153},
    Shape{Kind::Label, 304, 84, 320, 95, "C2"},

    // Second L2, shunt.
    Shape{Kind::Line, 387, 38, 387, 57},
    Shape{Kind::Box, 377, 57, 396, 122},
    Shape{Kind::Fill, 377, 57, 380, 122},
    Shape{Kind::Line, 387, 122, 387, 153},
    Shape{Kind::Label, 355, 110, 371, 121, "L2"},

    // R2, the load.
    Shape{Kind::Line, 427, 38, 427, 64},
    Shape{Kind::Box, 418, 64, 435, 132},
    Shape{Kind::Line, 427, 132, 427, 153},
    Shape{Kind::Label, 443, 62, 460, 74, "R2"},

    // Bottom rail and output terminals.
    Shape{Kind::Line, 33, 153, 457, 153},
    Shape{Kind::Circle, 465, 33, 477, 44},
    Shape{Kind::Circle, 457, 148, 470, 158},

    Shape{Kind::Legend, 487, 87, 576, 96, "Passa velta"},
};

QRect Bounds(const Shape& s) {
  return QRect(QPoint(s.x0, s.y0), QPoint(s.x1, s.y1));
}

// Element labels share one bold face so the drawing reads evenly.
QFont LabelFont() {
  QFont font(WindowFace());
  font.setStyleStrategy(QFont::NoAntialias);
  font.setBold(true);
  font.setPixelSize(16);
  return font;
}

// The legend takes the largest regular face whose ink fits the box height,
// widened until the ink spans the box width.
QFont LegendFont(const QString& text, const QRect& box) {
  QFont font(WindowFace());
  font.setStyleStrategy(QFont::NoAntialias);
  font.setPixelSize(6);
  for (int size = 7; size <= 40; ++size) {
    QFont bigger = font;
    bigger.setPixelSize(size);
    if (QFontMetrics(bigger).tightBoundingRect(text).height() > box.height()) {
      break;
    }
    font = bigger;
  }
  const int ink = QFontMetrics(font).tightBoundingRect(text).width();
  if (ink > 0 && ink < box.width()) {
    font.setStretch(100 * box.width() / ink);
  }
  return font;
}

// Draws text so that its inked pixels sit centred in the shape's box.
void DrawText(QPainter& painter, const Shape& s) {
  const QString text = QString::fromLatin1(s.text);
  const QRect box = Bounds(s);
  const QFont font =
      s.kind == Kind::Label ? LabelFont() : LegendFont(text, box);
  painter.setFont(font);
  // tightBoundingRect is relative to the baseline origin.
  const QRect ink = QFontMetrics(font).tightBoundingRect(text);
  const int x = box.left() + (box.width() - ink.width()) / 2 - ink.left();
  const int y = box.top() + (box.height() - ink.height()) / 2 - ink.top();
  painter.drawText(QPoint(x, y), text);
}

void DrawShape(QPainter& painter, const Shape& s) {
  const QRect r = Bounds(s);
  switch (s.kind) {
    case Kind::Line:
    case Kind::Fill:
      painter.fillRect(r, Qt::black);
      break;
    case Kind::Box:
      painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
      painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
      painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::black);
      painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
      break;
    case Kind::Circle:
      // An aliased one-pixel outline of rect (x, y, w, h) covers x..x+w, so
      // shrink by one to keep the ink inside the inclusive bounds.
      painter.drawEllipse(r.adjusted(0, 0, -1, -1));
      break;
    case Kind::Label:
    case Kind::Legend:
      DrawText(painter, s);
      break;
  }
}

}  // namespace

QImage MakeSchematicImage(qreal devicePixelRatio) {
  // Screens report ratios from 1 to a few; anything else (NaN included) is
  // not a screen's and draws at 1.
  if (!(devicePixelRatio >= 1.0 && devicePixelRatio <= 16.0)) devicePixelRatio = 1.0;
  // The painter works in logical pixels; at a ratio above 1 every shape and
  // glyph lands on the finer grid of device pixels directly.
  const QSize devicePixels(static_cast<int>(std::lround(kSchematicWidth * devicePixelRatio)),
                           static_cast<int>(std::lround(kSchematicHeight * devicePixelRatio)));
  QImage image(devicePixels, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Shape& s : kShapes) {
      DrawShape(painter, s);
    }
  }

  // Text rasterisers may still leave grey edge pixels; snap everything to
  // pure black or white.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      row[x] = qGray(row[x]) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  return image;
}

}  // namespace bandpass
