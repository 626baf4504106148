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
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRectF>
#include <QScreen>
#include <QStyleHints>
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

// The picture of the schematic, drawn for the device pixel ratio it is shown
// at: when the window reaches a screen of another ratio, the next paint draws
// the picture anew for it, so it stays crisp at 200 % and exactly the 1x
// bitmap at 100 %.
class SchematicPicture final : public QLabel {
 public:
  explicit SchematicPicture(QWidget* parent) : QLabel(parent) { ShowAtRatio(devicePixelRatioF()); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (pixmap().devicePixelRatio() != devicePixelRatioF()) ShowAtRatio(devicePixelRatioF());
    QLabel::paintEvent(event);
  }

 private:
  void ShowAtRatio(qreal ratio) { setPixmap(QPixmap::fromImage(MakeSchematicImage(ratio))); }
};

// The toolkit's light default palette, built from its colours rather than
// asked of the platform: the plot's colours are fixed (a near-black grid,
// black axes, pure blue and pure red) and can be read only on a light
// background, so the window keeps these colours under a dark desktop scheme
// too. On a light desktop this is the palette the window has anyway. Every
// role of every group is set, so nothing of a platform or style palette
// reaches the window or its controls.
QPalette LightPalette() {
  const QColor window(239, 239, 239);
  const QColor text = Qt::black;
  const QColor base = Qt::white;
  const QColor light = window.lighter(150);
  const QColor mid = window.darker(130);
  const QColor dark = window.darker(150);
  const QColor shadow = dark.darker(135);
  const QColor highlight(48, 140, 198);
  const QColor disabledText(190, 190, 190);
  const QColor disabledHighlight(145, 145, 145);
  QColor placeholder = text;
  placeholder.setAlpha(128);

  QPalette palette(text, window, light, dark, mid, text, base);
  palette.setBrush(QPalette::Midlight, mid.lighter(110));
  palette.setBrush(QPalette::Button, window);
  palette.setBrush(QPalette::Shadow, shadow);
  palette.setBrush(QPalette::HighlightedText, Qt::white);
  palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::Base, window);
  palette.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  palette.setBrush(QPalette::Active, QPalette::Highlight, highlight);
  palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
  palette.setBrush(QPalette::Disabled, QPalette::Highlight, disabledHighlight);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  palette.setBrush(QPalette::Active, QPalette::Accent, highlight);
  palette.setBrush(QPalette::Inactive, QPalette::Accent, highlight);
  palette.setBrush(QPalette::Disabled, QPalette::Accent, disabledHighlight);
#endif
  palette.setBrush(QPalette::PlaceholderText, placeholder);
  // Mark the roles the constructor filled in as set too, so that none of
  // them falls back to the application's palette in a child control.
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, palette.brush(g, r));
    }
  }
  return palette;
}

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
      auto* picture = new SchematicPicture(parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setAccessibleName(QString::fromUtf8(kSchematicAccessibleName));
      picture->setAccessibleDescription(QString::fromUtf8(kSchematicDescription));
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
  KeepLightColours();
  const double pixelsPerTwip = PixelsPerTwip(ScreenDpi(this));
  resize(TwipsToPixels(kClientWidthTwips, pixelsPerTwip), TwipsToPixels(kClientHeightTwips, pixelsPerTwip));
  CreateControls();
  ConnectHandlers();
  CoverClientArea();
  text1_->setFocus();
}

void Form1::KeepLightColours() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // From Qt 6.8 the style, too, follows the desktop's colour scheme (its
  // frames and bevels); ask for the light one, which the palette below needs.
  QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif
  setPalette(LightPalette());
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
  NameControlsByTheirCaptions();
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

// Each caption label becomes the buddy of the control it stands beside, so
// assistive technology reads the caption as the field's name ("f1", "R") and
// as the label of a value ("L 1( Hy)"). The captions carry no '&', so no
// access key comes with the buddy and nothing visible changes.
void Form1::NameControlsByTheirCaptions() {
  for (const ControlLayout& entry : MainWindowControls()) {
    if (entry.labels == nullptr) continue;
    auto* caption = findChild<QLabel*>(QString::fromUtf8(entry.name));
    auto* named = findChild<QWidget*>(QString::fromUtf8(entry.labels));
    caption->setBuddy(named);
    // The list's text field, which takes the focus for it, is not the
    // buddy's sibling; it is named by the caption directly.
    if (auto* list = qobject_cast<QComboBox*>(named); list != nullptr && list->lineEdit() != nullptr) {
      list->lineEdit()->setAccessibleName(caption->text());
    }
  }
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
  const auto design = DesignFromFields(PlotButton::Amplitude);
  if (!design) return;
  ShowComponentValues(design->components);
  const DrawingInProgress drawing(surface_, progressInterval_, [this](const QRect& r) { ShowProgress(r); },
                                  IsLongSweep(design->inputs));
  DrawGrid(surface_);
  AmplitudeSweep(*design, surface_);
  update();
}

void Form1::Command2_Click() {
  const auto design = DesignFromFields(PlotButton::Phase);
  if (!design) return;
  const DrawingInProgress drawing(surface_, progressInterval_, [this](const QRect& r) { ShowProgress(r); },
                                  IsLongSweep(design->inputs));
  PhaseSweep(*design, surface_);
  update();
}

std::optional<FilterDesign> Form1::DesignFromFields(PlotButton button) {
  auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
  const FieldTexts texts{text(text1_), text(text5_), text(text2_), text(text3_), text(text4_)};
  const FilterInputs inputs = ReadFilterInputs(texts, button);
  SetNumberCaption(label16_, inputs.fMax);  // before validation, on every click
  return DesignFilter(inputs, combo1_->currentText().toStdString());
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
