// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>

#include <string>

#include "app/caption_label.h"
#include "app/control_table.h"
#include "app/light_palette.h"
#include "app/screen_twips.h"
#include "design/number_text.h"
#include "response/sweep.h"

namespace bandpass {

Form1::Form1() : canvas_(*this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setPalette(LightPalette());
  const double pixelsPerTwip = ScreenPixelsPerTwip(*this);
  resize(TwipsToPixels(kClientWidthTwips, pixelsPerTwip), TwipsToPixels(kClientHeightTwips, pixelsPerTwip));
  controls_ = CreateControls(MainWindowControls(), *this, pixelsPerTwip);
  ConnectHandlers();
  canvas_.Cover();
  controls_.text1->setFocus();
}

void Form1::ConnectHandlers() {
  connect(&canvas_, &PlotCanvas::systemRepaint, this, &Form1::Form_Paint);
  connect(&canvas_, &PlotCanvas::sweepEnded, this, &Form1::sweepEnded);
  connect(controls_.command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  connect(controls_.command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(controls_.command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

// A repaint of the window: the grid and axes over whatever the surface holds.
void Form1::Form_Paint() { DrawGrid(canvas_.Surface()); }

// "Reset".
void Form1::Command3_Click() {
  canvas_.FinishSweep();
  canvas_.Surface().ClearSurface();
  DrawGrid(canvas_.Surface());
  canvas_.ShowSurface();
}

// "Ampiezza".
void Form1::Command1_Click() {
  const auto design = DesignFromFields(PlotButton::Amplitude);
  if (!design) return;
  ShowComponentValues(design->components);
  canvas_.FinishSweep();  // a sweep still drawing ends before the grid
  DrawGrid(canvas_.Surface());
  canvas_.RunSweep(*design, ResumableSweep::Curve::Amplitude);
}

// "Fase ".
void Form1::Command2_Click() {
  const auto design = DesignFromFields(PlotButton::Phase);
  if (!design) return;
  canvas_.RunSweep(*design, ResumableSweep::Curve::Phase);
}

std::optional<FilterDesign> Form1::DesignFromFields(PlotButton button) {
  auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
  const FieldTexts texts{text(controls_.text1), text(controls_.text5), text(controls_.text2), text(controls_.text3),
                         text(controls_.text4)};
  const FilterInputs inputs = ReadFilterInputs(texts, button);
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
