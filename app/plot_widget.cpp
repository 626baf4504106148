// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/plot_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSize>
#include <QSizeF>
#include <QtGlobal>

#include "app/screen_twips.h"
#include "response/sweep.h"

namespace bandpass {
namespace {

QAccessibleInterface* PlotAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(PlotWidget::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

PlotWidget::PlotWidget(QWidget& window)
    : QWidget(&window), scheduler_([this](std::uint64_t steps) { return list_.DrawSome(surface_, steps); }) {
  // Every paint draws the surface over the whole of what it paints (see
  // paintEvent), so Qt need not fill the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(window.rect());
  lower();
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(PlotAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setAccessibleName(QString::fromUtf8(kPlotAccessibleName));
  Describe();
  connect(&scheduler_, &DrawingScheduler::sliceEnded, this, &PlotWidget::ShowChanged);
  connect(&scheduler_, &DrawingScheduler::drawingEnded, this, &PlotWidget::drawingEnded);
  // The surface is made when Qt first resizes or shows the plot, in the
  // window's palette and at its screen's ratio.
}

bool PlotWidget::NeedsRatio() const { return surface_.IsNull() || surface_.DevicePixelRatio() != devicePixelRatioF(); }

QSize PlotWidget::CoveredArea() const {
  QSize area = size();
  if (const QScreen* s = screen()) area = area.expandedTo(s->size());
  return area;
}

PlotGeometry PlotWidget::Geometry() const {
  const QSize area = CoveredArea();
  return {area.width(), area.height(), ScreenPixelsPerTwip(*this)};
}

double PlotWidget::SurfacePixelsPerTwip() const { return ScreenPixelsPerTwip(*this) * surface_.DevicePixelRatio(); }

void PlotWidget::Cover(qreal ratio) {
  surface_.Cover(CoveredArea() * ratio, ScreenPixelsPerTwip(*this) * ratio, ratio, palette().color(QPalette::Window));
}

void PlotWidget::ClearSurface() {
  list_.Clear();  // the list first, then the sweep's workers
  surface_.ClearSurface();
  ShowChanged();
  scheduler_.Stop();  // and only then has drawing ended
}

void PlotWidget::StopDrawing() {
  list_.Clear();
  scheduler_.Stop();
}

void PlotWidget::DrawGrid() {
  list_.Append(PlotItem::Grid(Geometry()));
  if (!Drawing()) {
    list_.DrawSome(surface_, ResumableSweep::kAllSteps);
    ShowChanged();
  }
}

void PlotWidget::RunSweep(const FilterDesign& design, Curve curve) {
  list_.Append(PlotItem::Sweep(design, curve, Geometry()));
  scheduler_.Start();
}

void PlotWidget::Describe() {
  if (list_.SummariesVersion() == describedVersion_ && list_.CurvesEnded() == curvesEnded_) return;
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  if (list_.SummariesVersion() != describedVersion_) {
    describedVersion_ = list_.SummariesVersion();
    // Set only when it says something new: each setting is an event to
    // assistive technology.
    const QString description = QString::fromStdString(DescribeCurves(list_.Summaries(), separator)) +
                                QLatin1Char(' ') + QString::fromUtf8(kPlotScales);
    if (description != accessibleDescription()) setAccessibleDescription(description);
  }
  if (list_.CurvesEnded() != curvesEnded_) {
    curvesEnded_ = list_.CurvesEnded();
    emit curveEnded(QString::fromStdString(DescribeCurve(list_.LastCurveEnded(), separator)));
  }
}

void PlotWidget::ShowChanged() {
  Describe();
  const QRect changed = surface_.TakeChanged();
  if (changed.isEmpty()) return;
  // In logical pixels: every logical pixel a changed device pixel touches.
  const qreal ratio = surface_.DevicePixelRatio();
  update(QRectF(changed.x() / ratio, changed.y() / ratio, changed.width() / ratio, changed.height() / ratio)
             .toAlignedRect());
}

void PlotWidget::FollowRatio() {
  if (!NeedsRatio()) return;
  const qreal ratio = devicePixelRatioF();
  // The plot is shown for the first time, or has reached a screen of another device pixel ratio: the
  // surface starts anew there, everything on it is drawn again at the new
  // ratio (a sweep under way starts again and goes on), and Qt repaints the
  // whole plot, as the window system's repaint of the move.
  Cover(ratio);
  list_.Rewind();
  if (list_.Waiting()) scheduler_.Start();
  update();
  emit repaintRequested();
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // With Qt 6.8 a move to a screen of another ratio may resize the plot at
  // the new ratio before the ratio's own event comes.
  if (NeedsRatio()) {
    FollowRatio();
    return;
  }
  // The surface only grows and keeps what is drawn; what waits draws at the
  // size it was asked at, what comes next at the new one.
  Cover(surface_.DevicePixelRatio());
  emit repaintRequested();
}

void PlotWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (NeedsRatio()) {
    FollowRatio();
    return;
  }
  emit repaintRequested();
}

void PlotWidget::changeEvent(QEvent* event) {
  // The background a clear and a grown surface are filled with.
  if (event->type() == QEvent::PaletteChange && !surface_.IsNull()) Cover(surface_.DevicePixelRatio());
  QWidget::changeEvent(event);
}

bool PlotWidget::event(QEvent* event) {
  if (IsNewScreenOrRatio(event->type())) FollowRatio();
  return QWidget::event(event);
}

void PlotWidget::paintEvent(QPaintEvent* /*event*/) {
  if (NeedsRatio()) {
    // A new ratio that no event reported: taken up once this paint is done,
    // since drawing again may take a slice.
    QMetaObject::invokeMethod(this, &PlotWidget::FollowRatio, Qt::QueuedConnection);
  }
  QPainter painter(this);
  const QImage image = surface_.Image();
  // The background where the surface does not reach (a surface of another
  // ratio), as Qt would have filled it: every pixel the surface covers only
  // in part is filled too, under the surface's edge.
  const QSizeF covered = image.deviceIndependentSize();
  const QRegion uncovered =
      QRegion(rect()) - QRect(0, 0, static_cast<int>(covered.width()), static_cast<int>(covered.height()));
  for (const QRect& r : uncovered) painter.fillRect(r, palette().color(QPalette::Window));
  painter.drawImage(QPoint(0, 0), image);
}

}  // namespace bandpass
