// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/form1.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRectF>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "app/control_table.h"
#include "app/schematic.h"
#include "app/twips.h"
#include "design/number_text.h"
#include "response/sweep.h"

namespace bandpass {
namespace {

// A label that, when it fits, takes the exact size of its caption in its font
// each time the caption is set, keeping its left and top.
class CaptionLabel final : public QLabel {
 public:
  CaptionLabel(bool fits, QWidget* parent) : QLabel(parent), fits_(fits) {}

  void SetCaption(const QString& caption) {
    setText(caption);
    if (fits_) {
      const QFontMetrics metrics(font());
      resize(metrics.horizontalAdvance(caption), metrics.height());
    }
  }

 private:
  bool fits_;
};

double ScreenDpi(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

QFont ControlFont(const ControlLayout& entry) {
  if (entry.fontPoints == 0) return QFont();
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(entry.fontPoints);
  font.setWeight(QFont::Bold);
  return font;
}

QWidget* CreateControl(const ControlLayout& entry, QWidget* parent) {
  const QString caption = QString::fromUtf8(entry.caption);
  switch (entry.kind) {
    case ControlKind::TextBox: {
      auto* field = new QLineEdit(parent);
      field->setMaxLength(std::numeric_limits<int>::max());  // Qt's default cuts at 32767
      return field;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->addItems({QStringLiteral("Butterworth"), QStringLiteral("Chebyschev")});
      // The text stays exactly as typed: nothing is added to the list and no
      // completion rewrites it.
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setCompleter(nullptr);
      combo->setCurrentIndex(0);
      return combo;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::Label: {
      auto* label = new CaptionLabel(entry.fits, parent);
      label->setAutoFillBackground(true);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setPixmap(QPixmap::fromImage(MakeSchematicImage()));
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return picture;
    }
  }
  return nullptr;
}

// A sweep of more points than this is long: it takes a good fraction of a
// second or more, so the pointer shows the program busy. The million points
// of the benchmark click are a short sweep.
constexpr double kLongSweepPoints = 1e6;

bool IsLongSweep(const FilterInputs& inputs) {
  return PlannedSweepPoints(inputs.fMax, inputs.step) > kLongSweepPoints &&
         !IsBeyondReach(inputs.fMax, inputs.step);  // such a sweep draws nothing
}

// For as long as a plot click draws: the surface shows its progress on the
// window, and for a long sweep the busy pointer is up over the application.
// Both end when the handler returns, however it returns.
class DrawingInProgress {
 public:
  DrawingInProgress(WindowSurface& surface, std::chrono::nanoseconds interval, WindowSurface::ShowFunction show,
                    bool longSweep)
      : surface_(surface), busy_(longSweep) {
    if (busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    surface_.StartShowing(interval, std::move(show));
  }
  ~DrawingInProgress() {
    surface_.StopShowing();
    if (busy_) QGuiApplication::restoreOverrideCursor();
  }
  DrawingInProgress(const DrawingInProgress&) = delete;
  DrawingInProgress& operator=(const DrawingInProgress&) = delete;

 private:
  WindowSurface& surface_;
  bool busy_;
};

}  // namespace

Form1::Form1() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  const double pixelsPerTwip = PixelsPerTwip(ScreenDpi(this));
  resize(TwipsToPixels(kClientWidthTwips, pixelsPerTwip), TwipsToPixels(kClientHeightTwips, pixelsPerTwip));
  CreateControls();
  ConnectHandlers();
  CoverClientArea();
  text1_->setFocus();
}

void Form1::CreateControls() {
  const double pixelsPerTwip = PixelsPerTwip(ScreenDpi(this));
  std::vector<std::pair<int, QWidget*>> focusChain;
  for (const ControlLayout& entry : MainWindowControls()) {
    QWidget* control = CreateControl(entry, this);
    control->setObjectName(QString::fromUtf8(entry.name));
    control->setFont(ControlFont(entry));
    control->setGeometry(TwipsToPixels(entry.left, pixelsPerTwip), TwipsToPixels(entry.top, pixelsPerTwip),
                         TwipsToPixels(entry.width, pixelsPerTwip), TwipsToPixels(entry.height, pixelsPerTwip));
    if (entry.textColour != kDefaultColour) {
      QPalette palette = control->palette();
      palette.setColor(QPalette::WindowText, QColor::fromRgb(WindowSurface::ToRgb(entry.textColour)));
      control->setPalette(palette);
    }
    if (auto* label = dynamic_cast<CaptionLabel*>(control)) {
      label->SetCaption(QString::fromUtf8(entry.caption));
    }
    if (control->focusPolicy() != Qt::NoFocus) focusChain.emplace_back(entry.tabIndex, control);
  }
  std::sort(focusChain.begin(), focusChain.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < focusChain.size(); ++i) {
    setTabOrder(focusChain[i - 1].second, focusChain[i].second);
  }

  text1_ = findChild<QLineEdit*>(QStringLiteral("Text1"));
  text2_ = findChild<QLineEdit*>(QStringLiteral("Text2"));
  text3_ = findChild<QLineEdit*>(QStringLiteral("Text3"));
  text4_ = findChild<QLineEdit*>(QStringLiteral("Text4"));
  text5_ = findChild<QLineEdit*>(QStringLiteral("Text5"));
  combo1_ = findChild<QComboBox*>(QStringLiteral("Combo1"));
  label3_ = findChild<QLabel*>(QStringLiteral("Label3"));
  label4_ = findChild<QLabel*>(QStringLiteral("Label4"));
  label16_ = findChild<QLabel*>(QStringLiteral("Label16"));
  label20_ = findChild<QLabel*>(QStringLiteral("Label20"));
  label21_ = findChild<QLabel*>(QStringLiteral("Label21"));
}

void Form1::ConnectHandlers() {
  connect(findChild<QPushButton*>(QStringLiteral("Command1")), &QPushButton::clicked, this,
          &Form1::Command1_Click);
  connect(findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::clicked, this,
          &Form1::Command2_Click);
  connect(findChild<QPushButton*>(QStringLiteral("Command3")), &QPushButton::clicked, this,
          &Form1::Command3_Click);
}

// --- The surface and repaints.

void Form1::CoverClientArea() {
  const qreal ratio = devicePixelRatioF();
  QSize area = size();
  if (const QScreen* s = screen()) area = area.expandedTo(s->virtualSize());
  surface_.Cover(area * ratio, PixelsPerTwip(ScreenDpi(this)) * ratio, ratio,
                 palette().color(QPalette::Window));
}

void Form1::resizeEvent(QResizeEvent* event) {
  CoverClientArea();
  systemRepaint_ = true;
  QWidget::resizeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  systemRepaint_ = true;
  QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    systemRepaint_ = true;
    update();
  }
  QWidget::changeEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) systemRepaint_ = true;
  return QWidget::eventFilter(watched, event);
}

void Form1::paintEvent(QPaintEvent*) {
  // A paint that shows a click's progress leaves a repaint the system asked
  // for to the paint after the click, as if the click had not been seen.
  if (systemRepaint_ && !showingProgress_) {
    systemRepaint_ = false;
    Form_Paint();
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), surface_.Image());
}

void Form1::Form_Paint() { DrawGrid(surface_); }

void Form1::ShowProgress(const QRect& devicePixels) {
  const qreal ratio = surface_.Image().devicePixelRatio();
  const QRect area = QRectF(devicePixels.x() / ratio, devicePixels.y() / ratio, devicePixels.width() / ratio,
                            devicePixels.height() / ratio)
                         .toAlignedRect();
  // Painted here and now, not posted: no event is handled until the click
  // returns.
  showingProgress_ = true;
  repaint(area);
  showingProgress_ = false;
}

// --- The buttons.

void Form1::Command3_Click() {
  surface_.ClearSurface();
  DrawGrid(surface_);
  update();
}

void Form1::Command1_Click() {
  const auto design = DesignFromFields(true);
  if (!design) return;
  ShowComponentValues(design->components);
  const DrawingInProgress drawing(surface_, progressInterval_, [this](const QRect& r) { ShowProgress(r); },
                                  IsLongSweep(design->inputs));
  DrawGrid(surface_);
  AmplitudeSweep(*design, surface_);
  update();
}

void Form1::Command2_Click() {
  const auto design = DesignFromFields(false);
  if (!design) return;
  const DrawingInProgress drawing(surface_, progressInterval_, [this](const QRect& r) { ShowProgress(r); },
                                  IsLongSweep(design->inputs));
  PhaseSweep(*design, surface_);
  update();
}

std::optional<FilterDesign> Form1::DesignFromFields(bool readStepField) {
  const FilterInputs inputs = ReadFilterInputs(readStepField);
  if (!ValidateFilterInputs(inputs)) return std::nullopt;
  const FilterType filterType = ResolveEffectiveR(inputs.r);
  const ComponentValues components = ComputeComponentValues(inputs, effectiveR_);
  // Equal band edges or values beyond the double range: stop as for a failed
  // validation, with the labels untouched and nothing drawn.
  if (!IsDesignUsable(inputs, components)) return std::nullopt;
  return FilterDesign{inputs, filterType, effectiveR_, components};
}

FilterInputs Form1::ReadFilterInputs(bool readStepField) {
  auto read = [](const QLineEdit* field) { return ParseLeadingNumber(field->text().toStdString()); };
  FilterInputs inputs{};
  inputs.f1 = read(text1_);
  inputs.f2 = read(text5_);
  r_ = inputs.r = read(text2_);
  fMax_ = inputs.fMax = read(text3_);
  SetNumberCaption(label16_, fMax_);
  step_ = inputs.step = readStepField ? read(text4_) : 1.0;
  return inputs;
}

FilterType Form1::ResolveEffectiveR(double r) {
  const double otherwiseR = combo1_->isEnabled() ? r : effectiveR_;
  const FilterChoice choice = ResolveFilterType(combo1_->currentText().toStdString(), r, otherwiseR);
  effectiveR_ = choice.effectiveR;
  return choice.filterType;
}

void Form1::ShowComponentValues(const ComponentValues& values) {
  SetNumberCaption(label3_, values.l1);
  SetNumberCaption(label4_, values.c1);
  SetNumberCaption(label20_, values.l2);
  SetNumberCaption(label21_, values.c2);
}

void Form1::SetNumberCaption(QLabel* label, double value) {
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  static_cast<CaptionLabel*>(label)->SetCaption(QString::fromStdString(FormatGeneralNumber(value, separator)));
}

}  // namespace bandpass
