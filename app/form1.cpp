// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <string>

#include "app/caption_label.h"
#include "app/control_table.h"
#include "app/light_palette.h"
#include "app/screen_twips.h"
#include "app/trace.h"
#include "design/number_text.h"
#include "response/sweep.h"

namespace bandpass {
Form1::Form1() : plot_(*this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setPalette(LightPalette());
  const double pixelsPerTwip = ScreenPixelsPerTwip(*this);
  resize(TwipsToPixels(kClientWidthTwips, pixelsPerTwip), TwipsToPixels(kClientHeightTwips, pixelsPerTwip));
  controls_ = CreateControls(MainWindowControls(), *this, pixelsPerTwip);
  plot_.setGeometry(rect());
  ConnectHandlers();
  controls_.text1->setFocus();
}

void Form1::closeEvent(QCloseEvent* event) {
  Trace("close");
  QWidget::closeEvent(event);
  if (event->isAccepted()) plot_.StopDrawing();
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  plot_.setGeometry(rect());
}

void Form1::ConnectHandlers() {
  connect(&plot_, &PlotWidget::repaintRequested, this, &Form1::Form_Paint);
  connect(&plot_, &PlotWidget::drawingEnded, this, &Form1::drawingEnded);
  connect(controls_.command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  connect(controls_.command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(controls_.command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

Form1::Nesting::Nesting(Form1& form) : form_(form) {
  form_.deepestNesting_ = std::max(form_.deepestNesting_, ++form_.handlersRunning_);
}

Form1::Nesting::~Nesting() { --form_.handlersRunning_; }

// Each handler runs to its end as its event comes, and draws through the
// plot, which draws in turn: the grid and curves of a click during a long
// sweep follow that sweep.

// A repaint of the window (shown, resized, moved to a screen of another
// scale): the grid and axes over whatever the surface holds.
void Form1::Form_Paint() {
  const Nesting nesting(*this);
  plot_.DrawGrid();
}

// "Reset": whatever is drawn or waits would be cleared, so it is dropped.
void Form1::Command3_Click() {
  const Nesting nesting(*this);
  plot_.ClearSurface();
  plot_.DrawGrid();
}

// "Ampiezza".
void Form1::Command1_Click() {
  const Nesting nesting(*this);
  const auto design = DesignFromFields(Curve::Amplitude);
  if (!design) return;
  ShowComponentValues(design->components);
  plot_.DrawGrid();
  plot_.RunSweep(*design, Curve::Amplitude);
}

// "Fase ".
void Form1::Command2_Click() {
  const Nesting nesting(*this);
  const auto design = DesignFromFields(Curve::Phase);
  if (!design) return;
  plot_.RunSweep(*design, Curve::Phase);
}

std::optional<FilterDesign> Form1::DesignFromFields(Curve curve) {
  auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
  const FieldTexts texts{text(controls_.text1), text(controls_.text5), text(controls_.text2), text(controls_.text3),
                         text(controls_.text4)};
  const FilterInputs inputs = ReadFilterInputs(texts, curve);
  SetNumberCaption(controls_.label16, inputs.fMax);  // before validation, on every click
  return DesignFilter(inputs, controls_.combo1->currentText().toStdString());
}

void Form1::ShowComponentValues(const ComponentValues& values) {
  SetNumberCaption(controls_.label3, values.l1);
  SetNumberCaption(controls_.label4, values.c1);
  SetNumberCaption(controls_.label20, values.l2);
  SetNumberCaption(controls_.label21, values.c2);
}

void Form1::SetNumberCaption(CaptionLabel* label, double value) {
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  label->SetCaption(QString::fromStdString(FormatGeneralNumber(value, separator)));
}

}  // namespace bandpass
