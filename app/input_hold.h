// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QWindow;

namespace bandpass {

// Holds the user's input while the window is busy, and hands it on
// afterwards, one event at a time, in the order it came. Everything else the
// window system sends (paints, pings, moves, resizes, the close button) goes
// through at once, so the program keeps answering the system meanwhile.
//
// Input is held where the window system hands it to the program: at the
// native window, before Qt has picked the widget it is for. Each held event
// finds its widget only when it is handed on, as if it came then: keys go to
// the widget that has the focus by then, a click to the widget under the
// pointer by then (a list's popup that an earlier held click opened
// included), and a press gives focus to what it lands on. Text from an input
// method, which reaches the focused widget directly, is held there and
// handed on to whatever has the focus then.
//
// A call can be held too (Defer): a click the program makes itself, or a
// screen reader's "press", while input waits, waits behind that input.
//
// Not held: touches and tablet strokes (Qt turns those that no widget takes
// into mouse events, which are), and drag and drop, which needs an answer at
// once.
class InputHold final : public QObject {
  Q_OBJECT

 public:
  // Learns of each event as it is held, to tell the window of a "Reset"
  // click ahead; see HeldReset().
  class Probe {
   public:
    virtual ~Probe() = default;
    // Whether `event`, just held for `receiver`, completes a click that will
    // certainly be a "Reset" when handed on.
    virtual bool IsReset(const QObject& receiver, const QEvent& event) = 0;
    // Nothing is held any more.
    virtual void Emptied() = 0;
  };

  // Watches the application's events; there must be a QCoreApplication.
  InputHold();
  // Drops whatever is still held: the program is ending.
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  // While busy, the user's input is held; once not busy, it stays held until
  // it has all been handed on, and later input queues behind it.
  void SetBusy(bool busy) { busy_ = busy; }
  bool Holding() const { return !handingOn_ && (busy_ || !held_.empty()); }

  // Holds `call` behind the input held so far; `reset` says that it is a
  // "Reset" click.
  void Defer(std::function<void()> call, bool reset);

  // Hands on the oldest held item, if any; true if more are held.
  bool HandOnOne();
  // True while HandOnOne delivers an item: what the item makes happen is
  // handled as it comes, never held behind the rest.
  bool HandingOn() const { return handingOn_; }

  std::size_t HeldCount() const { return held_.size(); }
  // How many items have been held in all, ever: unchanged as long as
  // nothing new is held.
  std::uint64_t HeldSoFar() const { return heldSoFar_; }
  // Whether a "Reset" click is among what is held, known as such when it
  // was held (a probe's click, or a deferred call marked so).
  bool HeldReset() const { return heldResets_ > 0; }

  void SetProbe(Probe* probe) { probe_ = probe; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;  // the native window, or the focused widget for input-method text
    // A copy of the event, made anew when it is handed on (see Copy); null
    // for a deferred call.
    std::function<std::unique_ptr<QEvent>()> event;
    std::function<void()> call;
    bool reset = false;
  };
  // What `event` was when it came, to be made again when handed on.
  static std::function<std::unique_ptr<QEvent>()> Copy(const QEvent& event);
  void Push(Held held);
  // Where `event`, held for `receiver`, goes now; null when nowhere.
  static QObject* ReceiverNow(QObject* receiver, const QEvent& event);

  std::deque<Held> held_;
  std::size_t heldResets_ = 0;
  std::uint64_t heldSoFar_ = 0;
  bool busy_ = false;
  bool handingOn_ = false;
  Probe* probe_ = nullptr;
};

}  // namespace bandpass
