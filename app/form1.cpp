// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QWindow>

#include <string>

#include "app/caption_label.h"
#include "app/control_table.h"
#include "app/light_palette.h"
#include "app/screen_twips.h"
#include "design/number_text.h"
#include "response/sweep.h"

namespace bandpass {
namespace {

// Tells, as the user's input is held, whether a click on "Reset" lies
// ahead: a press and a release of the left button on it, in the window,
// with nothing held before them that could open a popup over the window
// (the list's, a field's context menu) or start a drag, any of which would
// take that click. Then the sweep that is drawing, and any that the input
// before the click starts, can stop: the click clears what they draw.
class ResetProbe final : public InputHold::Probe {
 public:
  ResetProbe(const QWidget& window, const QWidget& reset, const QWidget& list)
      : window_(window), reset_(reset), list_(list) {}

  bool IsReset(const QObject& receiver, const QEvent& event) override {
    if (!safe_) return false;
    if (&receiver != static_cast<const QObject*>(window_.windowHandle()) || QApplication::activePopupWidget() != nullptr) {
      safe_ = false;
      return false;
    }
    switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const QPoint at = mouse.position().toPoint();
        if (mouse.buttons() != Qt::LeftButton || list_.geometry().contains(at)) {
          safe_ = false;
        } else {
          pressOnReset_ = reset_.geometry().contains(at);
        }
        return false;
      }
      case QEvent::MouseMove:
        if (static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton && !pressOnReset_) safe_ = false;
        return false;
      case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const bool click = pressOnReset_ && mouse.button() == Qt::LeftButton && mouse.buttons() == Qt::NoButton &&
                           reset_.geometry().contains(mouse.position().toPoint());
        pressOnReset_ = false;
        return click;
      }
      case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const bool altArrow =
            (key.modifiers() & Qt::AltModifier) != 0 && (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down);
        if (key.key() == Qt::Key_F4 || key.key() == Qt::Key_Menu || altArrow) safe_ = false;
        return false;
      }
      case QEvent::ContextMenu:
        safe_ = false;
        return false;
      default:
        return false;
    }
  }

  void Emptied() override {
    safe_ = true;
    pressOnReset_ = false;
  }

 private:
  const QWidget& window_;
  const QWidget& reset_;
  const QWidget& list_;
  bool safe_ = true;
  bool pressOnReset_ = false;
};

}  // namespace

Form1::Form1() : canvas_(*this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setPalette(LightPalette());
  const double pixelsPerTwip = ScreenPixelsPerTwip(*this);
  resize(TwipsToPixels(kClientWidthTwips, pixelsPerTwip), TwipsToPixels(kClientHeightTwips, pixelsPerTwip));
  controls_ = CreateControls(MainWindowControls(), *this, pixelsPerTwip);
  ConnectHandlers();
  resetProbe_ = std::make_unique<ResetProbe>(*this, *controls_.command3, *controls_.combo1);
  canvas_.Scheduler().Hold().SetProbe(resetProbe_.get());
  canvas_.Cover();
  controls_.text1->setFocus();
}

void Form1::ConnectHandlers() {
  connect(&canvas_, &PlotCanvas::systemRepaint, this, &Form1::Form_Paint);
  connect(&canvas_, &PlotCanvas::sweepEnded, this, &Form1::sweepEnded);
  OnClick(controls_.command3, &Form1::Command3_Click, true);
  OnClick(controls_.command1, &Form1::Command1_Click, false);
  OnClick(controls_.command2, &Form1::Command2_Click, false);
}

void Form1::OnClick(QPushButton* button, void (Form1::*handler)(), bool reset) {
  connect(button, &QPushButton::clicked, this, [this, handler, reset] {
    InputHold& hold = canvas_.Scheduler().Hold();
    if (hold.Holding()) {
      hold.Defer([this, handler] { (this->*handler)(); }, reset);
    } else {
      (this->*handler)();
    }
  });
}

// A repaint of the window: the grid and axes over whatever the surface holds.
void Form1::Form_Paint() { canvas_.DrawGrid(); }

// "Reset".
void Form1::Command3_Click() {
  canvas_.ClearSurface();
  canvas_.DrawGrid();
  canvas_.ShowSurface();
}

// "Ampiezza".
void Form1::Command1_Click() {
  const auto design = DesignFromFields(Curve::Amplitude);
  if (!design) return;
  ShowComponentValues(design->components);
  canvas_.DrawGrid();
  canvas_.RunSweep(*design, Curve::Amplitude);
}

// "Fase ".
void Form1::Command2_Click() {
  const auto design = DesignFromFields(Curve::Phase);
  if (!design) return;
  canvas_.RunSweep(*design, Curve::Phase);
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
