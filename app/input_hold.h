// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

namespace bandpass {

// Holds the user's input while the window is busy, and hands it on afterwards
// in the order it came, as if the window had not looked at its input until
// then. Everything else the window system sends (paints, pings, moves,
// resizes, the close button) goes through at once, so the program keeps
// answering the system while it holds the user's input.
//
// What is held: input that comes from the window system (spontaneous events)
// of the kinds IsHeldInput names, where it reaches a widget of the
// application. What a program sends itself, such as the held events when they
// are handed on, is never held.
class InputHold final : public QObject {
  Q_OBJECT

 public:
  // Watches the application's events; there must be a QCoreApplication.
  InputHold();
  // Drops whatever is still held: the program is ending.
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  // From now on the user's input is held.
  void Hold();
  // Stops holding and hands on what was held, oldest first, each to the
  // object it was meant for (skipped if that object is gone). When one of
  // them makes the window busy again and so calls Hold() (a held click that
  // starts another sweep), the rest stays held behind it for the next
  // Release().
  void Release();

  bool Holding() const { return holding_; }
  std::size_t HeldCount() const { return held_.size(); }

  // Clicks, key presses and releases, mouse moves and wheel turns, touches
  // and tablet strokes, the context-menu key and text from an input method.
  static bool IsHeldInput(QEvent::Type type);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::deque<Held> held_;
  bool holding_ = false;
};

}  // namespace bandpass
