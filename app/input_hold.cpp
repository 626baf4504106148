// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/input_hold.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace bandpass {
namespace {

// The input that reaches a native window from the window system and is
// held there.
bool IsWindowInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool IsPointerInput(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
}

// Whether `policy` lets `widget` (and the widget it hands its focus to) take
// the focus.
bool TakesFocus(const QWidget& widget, Qt::FocusPolicy policy) {
  const QWidget* proxy = &widget;
  while (proxy->focusProxy() != nullptr) proxy = proxy->focusProxy();
  return (widget.focusPolicy() & policy) == policy && (proxy->focusPolicy() & policy) == policy;
}

// A wheel turn, as Qt hands one from the window system to the widgets: the
// widget under it (in the open popup, if there is one) takes the focus if
// it takes focus by wheel, then the turn goes up from it until a widget
// takes it.
void DeliverWheel(const QWheelEvent& wheel) {
  QWidget* root = QApplication::activePopupWidget();
  if (root == nullptr) root = QApplication::topLevelAt(wheel.globalPosition().toPoint());
  if (root == nullptr) return;
  QPoint at = root->mapFromGlobal(wheel.globalPosition()).toPoint();
  QWidget* widget = root->childAt(at);
  if (widget == nullptr) {
    widget = root;
  } else {
    at = widget->mapFrom(root, at);
  }
  for (QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const QPoint local = w->mapFrom(widget, at);
    if (w->isEnabled() && w->rect().contains(local) && TakesFocus(*w, Qt::WheelFocus)) {
      w->setFocus(Qt::MouseFocusReason);
      break;
    }
    const QWidget* proxy = w->focusProxy() != nullptr ? w->focusProxy() : w;
    if (proxy->hasFocus()) break;
  }
  QPointer<QWidget> w = widget;
  QPointF position = at;
  while (w) {
    QWheelEvent turn(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                     wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
    turn.setTimestamp(wheel.timestamp());
    QCoreApplication::sendEvent(w, &turn);
    if (turn.isAccepted() || !w || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation)) break;
    position += w->pos();
    w = w->parentWidget();
  }
}

}  // namespace

InputHold::InputHold() { QCoreApplication::instance()->installEventFilter(this); }

InputHold::~InputHold() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void InputHold::Push(Held held) {
  if (held.reset) ++heldResets_;
  ++heldSoFar_;
  held_.push_back(std::move(held));
}

void InputHold::Defer(std::function<void()> call, bool reset) { Push({nullptr, nullptr, std::move(call), reset}); }

// A mouse or wheel event's point is shared with the pointing device's
// record of it, which Qt updates in place as later events come, so a plain
// clone would change under our hands: the values are kept instead, and the
// event is made from them when it is handed on (which updates that record as
// the window system's own event did).
std::function<std::unique_ptr<QEvent>()> InputHold::Copy(const QEvent& event) {
  if (event.type() == QEvent::Wheel) {
    const auto& w = static_cast<const QWheelEvent&>(event);
    return [position = w.position(), global = w.globalPosition(), pixels = w.pixelDelta(), angle = w.angleDelta(),
            buttons = w.buttons(), modifiers = w.modifiers(), phase = w.phase(), inverted = w.inverted(),
            source = w.source(), device = w.pointingDevice(), time = w.timestamp()] {
      auto made = std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                source, device);
      made->setTimestamp(time);
      return std::unique_ptr<QEvent>(std::move(made));
    };
  }
  if (IsPointerInput(event.type())) {
    const auto& m = static_cast<const QMouseEvent&>(event);
    return [type = m.type(), position = m.position(), scene = m.scenePosition(), global = m.globalPosition(),
            button = m.button(), buttons = m.buttons(), modifiers = m.modifiers(), device = m.pointingDevice(),
            time = m.timestamp()] {
      auto made = std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons, modifiers, device);
      made->setTimestamp(time);
      return std::unique_ptr<QEvent>(std::move(made));
    };
  }
  return [copy = std::shared_ptr<QEvent>(event.clone())] { return std::unique_ptr<QEvent>(copy->clone()); };
}

QObject* InputHold::ReceiverNow(QObject* receiver, const QEvent& event) {
  if (event.type() == QEvent::InputMethod) return QGuiApplication::focusObject();
  if (!IsPointerInput(event.type())) {
    // Keys and the context-menu key: the window that has the keyboard now.
    // A popup that held input just closed stays the focus window until the
    // window system says which window is active again; its keyboard has
    // already gone back to the widget that had it before, and so do the keys.
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr || !focus->isVisible()) {
      if (const QWidget* widget = QApplication::focusWidget()) focus = widget->window()->windowHandle();
    }
    if (focus != nullptr) return focus;
    return receiver;
  }
  // The pointer: its window, while that is still shown; an open popup takes
  // it from there, as it would from the window system.
  auto* window = qobject_cast<QWindow*>(receiver);
  if (window != nullptr && window->isVisible()) return window;
  return nullptr;
}

bool InputHold::HandOnOne() {
  if (held_.empty()) return false;
  Held next = std::move(held_.front());
  held_.pop_front();
  if (next.reset) --heldResets_;
  if (held_.empty() && probe_ != nullptr) probe_->Emptied();
  handingOn_ = true;
  if (next.call) {
    next.call();
  } else {
    const std::unique_ptr<QEvent> event = next.event();
    if (event->type() == QEvent::Wheel) {
      DeliverWheel(static_cast<const QWheelEvent&>(*event));
    } else if (QObject* receiver = ReceiverNow(next.receiver, *event)) {
      // A program's own event, which is never held again. A native window
      // routes it to its widget as it routes the window system's.
      QCoreApplication::sendEvent(receiver, event.get());
    }
  }
  handingOn_ = false;
  return !held_.empty();
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event) {
  if (!Holding()) return false;
  const QEvent::Type type = event->type();
  const bool windowInput = event->spontaneous() && receiver->isWindowType() && IsWindowInput(type);
  // Input-method text comes straight to the focused widget, never marked as
  // the window system's own.
  const bool methodText = type == QEvent::InputMethod && receiver->isWidgetType();
  if (!windowInput && !methodText) return false;
  // A press that Qt follows with a double click is never delivered to a
  // widget: the double click stands for it.
  if (type == QEvent::MouseButtonPress &&
      static_cast<const QMouseEvent*>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
    return true;
  }
  Held held{receiver, Copy(*event), {}, false};
  held.reset = probe_ != nullptr && probe_->IsReset(*receiver, *event);
  Push(std::move(held));
  return true;  // taken: handed on later
}

}  // namespace bandpass
