// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/controls.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "app/caption_label.h"
#include "app/schematic.h"
#include "app/schematic_picture.h"
#include "app/twips.h"
#include "app/window_surface.h"

namespace bandpass {
namespace {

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

// The controls made so far with the rows they were made from; kept only
// while the controls are made.
using Made = std::vector<std::pair<const ControlLayout*, QWidget*>>;

QWidget* Find(const Made& made, std::string_view name) {
  const auto it = std::find_if(made.begin(), made.end(), [name](const auto& m) { return m.first->name == name; });
  return it != made.end() ? it->second : nullptr;
}

template <typename Control>
void Take(const Made& made, const char* name, Control*& slot) {
  slot = dynamic_cast<Control*>(Find(made, name));
  if (slot == nullptr) qFatal("Form1: the control table holds no %s of the kind the window needs", name);
}

// A caption label takes the control it stands beside as its buddy, so
// assistive technology reads the caption as the field's name ("f1", "R") and
// as the label of a value ("L 1( Hy)"). The captions carry no '&', so no
// access key comes with the buddy and nothing visible changes.
void NameControlsByTheirCaptions(const Made& made) {
  for (const auto& [entry, control] : made) {
    if (entry->labels == nullptr) continue;
    auto* caption = dynamic_cast<QLabel*>(control);
    QWidget* named = Find(made, entry->labels);
    if (caption == nullptr || named == nullptr) {
      qFatal("Form1: %s names %s, which the control table does not hold", entry->name, entry->labels);
    }
    caption->setBuddy(named);
    // The list's text field, which takes the focus for it, is not the
    // buddy's sibling; it is named by the caption directly.
    if (auto* list = qobject_cast<QComboBox*>(named); list != nullptr && list->lineEdit() != nullptr) {
      list->lineEdit()->setAccessibleName(caption->text());
    }
  }
}

void OrderFocus(const Made& made, QWidget& form) {
  std::vector<std::pair<int, QWidget*>> chain;
  for (const auto& [entry, control] : made) {
    if (control->focusPolicy() != Qt::NoFocus) chain.emplace_back(entry->tabIndex, control);
  }
  std::sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < chain.size(); ++i) form.setTabOrder(chain[i - 1].second, chain[i].second);
}

}  // namespace

Form1Controls CreateControls(std::span<const ControlLayout> table, QWidget& form, double pixelsPerTwip) {
  Made made;
  for (const ControlLayout& entry : table) {
    QWidget* control = CreateControl(entry, &form);
    control->setObjectName(QString::fromUtf8(entry.name));
    control->setFont(ControlFont(entry));
    control->setGeometry(TwipsToPixels(entry.left, pixelsPerTwip), TwipsToPixels(entry.top, pixelsPerTwip),
                         TwipsToPixels(entry.width, pixelsPerTwip), TwipsToPixels(entry.height, pixelsPerTwip));
    if (entry.textColour != kDefaultColour) {
      QPalette palette = control->palette();
      palette.setColor(QPalette::WindowText, QColor::fromRgb(WindowSurface::ToRgb(entry.textColour)));
      control->setPalette(palette);
    }
    // After the font: a label that fits measures its caption in it.
    if (auto* label = dynamic_cast<CaptionLabel*>(control)) label->SetCaption(QString::fromUtf8(entry.caption));
    made.emplace_back(&entry, control);
  }
  NameControlsByTheirCaptions(made);
  OrderFocus(made, form);

  Form1Controls controls;
  Take(made, "Text1", controls.text1);
  Take(made, "Text2", controls.text2);
  Take(made, "Text3", controls.text3);
  Take(made, "Text4", controls.text4);
  Take(made, "Text5", controls.text5);
  Take(made, "Combo1", controls.combo1);
  Take(made, "Command1", controls.command1);
  Take(made, "Command2", controls.command2);
  Take(made, "Command3", controls.command3);
  Take(made, "Label3", controls.label3);
  Take(made, "Label4", controls.label4);
  Take(made, "Label16", controls.label16);
  Take(made, "Label20", controls.label20);
  Take(made, "Label21", controls.label21);
  controls.all = std::move(made);
  return controls;
}

}  // namespace bandpass
