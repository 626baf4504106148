// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window tests' one way to set up a Form1 and act on it as a user does:
// show it, type into a field, click a button, read a caption or a pixel.

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTest>

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QRectF>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/window_surface.h"
#include "response/plot_surface.h"

namespace bandpass::testing {

// The worked example: f1, f2, R, Fmax and step as typed.
struct Entries {
  QString f1, f2, r, fMax, step;
};
inline const Entries kWorkedExample{"1000", "2000", "50", "5000", "1"};

// The device pixel nearest to `twips` on a screen of 96 dots per inch at a
// device pixel ratio of `ratio`, halves up: the tests' own conversion,
// written apart from the window's so that a fault there shows.
inline int PixelOf(double twips, double ratio) {
  return static_cast<int>(std::floor(twips * 96.0 * ratio / 1440.0 + 0.5));
}

// What a surface like `form`'s (its size, scale and ratio) holds after the
// window's first display and `draw`: `draw` gets it after the first
// display's grid.
inline QImage SurfaceAfter(const Form1& form, const std::function<void(WindowSurface&)>& draw) {
  const QImage image = form.SurfaceImageForTesting();
  WindowSurface expected;
  expected.Cover(image.size(), form.SurfacePixelsPerTwipForTesting(), image.devicePixelRatio(),
                 form.palette().color(QPalette::Window));
  DrawGrid(expected);
  draw(expected);
  return expected.Image();
}

class Form1Fixture : public ::testing::Test {
 protected:
  enum class Show { kNormal, kActive, kMaximized };

  // Makes the window and shows it, resized to `size` first when given, and
  // waits until it is exposed (and active, for kActive).
  void Open(Show how = Show::kNormal, QSize size = QSize()) {
    form_ = std::make_unique<Form1>();
    if (size.isValid()) form_->resize(size);
    if (how == Show::kMaximized) {
      form_->showMaximized();
    } else {
      form_->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_EQ(form_->screen()->logicalDotsPerInch(), 96.0) << "the tests' places assume 96 dots per inch";
    if (how == Show::kActive) {
      form_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
  }

  template <typename T = QWidget>
  T* Control(const char* name) const {
    T* control = form_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QString Caption(const char* label) const { return Control<QLabel>(label)->text(); }

  // Types into a field with real key events, replacing what it held.
  void Type(const char* field, const QString& text) {
    auto* edit = Control<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  // Sets a field's text at once: for texts too long to type.
  void Fill(const char* field, const QString& text) { Control<QLineEdit>(field)->setText(text); }

  void Enter(const Entries& e) {
    Type("Text1", e.f1);
    Type("Text5", e.f2);
    Type("Text2", e.r);
    Type("Text3", e.fMax);
    Type("Text4", e.step);
  }

  // Clicks a button with the mouse and lets the event loop run until the
  // click's sweep, if any, has ended.
  void Click(const char* button) {
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
    WaitForSweep();
  }

  // Runs the event loop until no sweep is drawing: a long sweep goes on from
  // there after its click returns.
  void WaitForSweep() {
    QDeadlineTimer deadline(std::chrono::minutes(5));
    while (form_->Drawing() && !deadline.hasExpired()) QCoreApplication::processEvents();
    ASSERT_FALSE(form_->Drawing()) << "the sweep did not end within 5 minutes";
  }

  // The surface pixel at a place given in twips, converted with PixelOf.
  QRgb PixelAt(float xTwips, float yTwips) const {
    const QImage image = form_->SurfaceImageForTesting();
    const QPoint p(PixelOf(static_cast<double>(xTwips), image.devicePixelRatio()),
                   PixelOf(static_cast<double>(yTwips), image.devicePixelRatio()));
    EXPECT_TRUE(image.rect().contains(p)) << xTwips << ", " << yTwips;
    return image.rect().contains(p) ? image.pixel(p) : 0;
  }

  // What the screen shows where the plot shows, beside what the surface
  // holds there, once the paints asked for so far are done: the offscreen
  // platform keeps the window's pixels as they were last painted, which is
  // what a window system would show. The places of the controls (drawn over
  // the plot) are left out of both, in one colour.
  struct PlotPixels {
    QImage shown;
    QImage surface;
  };
  PlotPixels ShownAndSurface() const {
    QCoreApplication::processEvents();
    PlotPixels pixels;
    pixels.shown = form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage surface = form_->SurfaceImageForTesting();
    const qreal ratio = surface.devicePixelRatio();
    pixels.surface = surface.copy(QRect(QPoint(0, 0), pixels.shown.size())).convertToFormat(QImage::Format_RGB32);
    for (QImage* image : {&pixels.shown, &pixels.surface}) {
      image->setDevicePixelRatio(1.0);
      QPainter painter(image);
      for (const QWidget* control : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->inherits("bandpass::PlotWidget") || !control->isVisible()) continue;
        const QRectF place(control->geometry());
        painter.fillRect(QRectF(place.topLeft() * ratio, place.size() * ratio).toAlignedRect(), Qt::magenta);
      }
    }
    return pixels;
  }

  // The screen shows what the surface holds, wherever the plot shows.
  void ExpectShownAsTheSurface(const char* when) const {
    const PlotPixels pixels = ShownAndSurface();
    ASSERT_FALSE(pixels.shown.isNull()) << "no picture of the screen " << when;
    int differ = 0;
    for (int y = 0; y < pixels.shown.height(); ++y) {
      for (int x = 0; x < pixels.shown.width(); ++x) differ += pixels.shown.pixel(x, y) != pixels.surface.pixel(x, y);
    }
    EXPECT_EQ(differ, 0) << "pixels the screen shows otherwise than the surface holds them " << when;
  }

  // How many pixels of the plot area, both edges included, hold `colour`.
  int CountInPlotArea(QRgb colour) const {
    const QImage image = form_->SurfaceImageForTesting();
    const int width = PixelOf(9200, image.devicePixelRatio());
    const int height = PixelOf(6400, image.devicePixelRatio());
    int count = 0;
    for (int y = 0; y <= height; ++y) {
      for (int x = 0; x <= width; ++x) count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
  }

  std::unique_ptr<Form1> form_;
};

// The surface's colours as Qt writes them.
inline constexpr QRgb kGridRgb = 0xFF070000;  // red 7, green 0, blue 0
inline constexpr QRgb kAxisRgb = 0xFF000000;
inline constexpr QRgb kBlueRgb = 0xFF0000FF;
inline constexpr QRgb kRedRgb = 0xFFFF0000;

}  // namespace bandpass::testing
