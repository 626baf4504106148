// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/input_hold.h"

#include <QCoreApplication>

#include <utility>

namespace bandpass {

InputHold::InputHold() { QCoreApplication::instance()->installEventFilter(this); }

InputHold::~InputHold() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void InputHold::Hold() { holding_ = true; }

void InputHold::Release() {
  holding_ = false;
  while (!held_.empty() && !holding_) {
    Held next = std::move(held_.front());
    held_.pop_front();
    // sendEvent makes it a program's own event, which is never held again.
    if (next.receiver) QCoreApplication::sendEvent(next.receiver, next.event.get());
  }
}

bool InputHold::IsHeldInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event) {
  // Held where it reaches a widget: the top-level window has by then picked
  // the widget (and the focus widget for keys) and kept its own account of
  // the pointer, as it does for every click.
  if (!holding_ || !event->spontaneous() || !receiver->isWidgetType() || !IsHeldInput(event->type())) return false;
  held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
  return true;  // taken: it reaches its receiver on Release()
}

}  // namespace bandpass
