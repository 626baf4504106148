// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <emscripten/val.h>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <span>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/form1.h"

class QAccessibleInterface;
class QEvent;

namespace bandpass {

// The window's controls as real HTML elements of the page, for what a
// browser tells assistive technology: Qt draws the window into a canvas,
// of which a screen reader learns nothing. Built from the window's own
// controls (Form1::Controls(), each made from its row of the control table,
// so that no name is looked up at run time) and from what Qt's
// accessibility interfaces say of each control (role, name, value, state,
// place), not control by control:
//
//   a field           an <input>, named by its caption
//   a list            a <select> with the list's items, named by its caption
//   a button          a <button>, named by its text
//   a value           an <output>, named by the caption that labels it
//   any other label   its text; a caption that names a control is that
//                     control's name and no element of its own
//   a picture         an image (role img) with its name and description
//   the plot          an image with the plot's name and description: the
//                     curves drawn, in words (PlotWidget)
//
// Two polite live regions, seen by assistive technology alone, tell what a
// click changed, once each: the values it changed, each with its caption,
// in one sentence after the click's handler ("L 1 (HY) 0,0159…; L2 (Hy)
// …"), and each curve the click drew, in words, once it has been drawn to
// its end. Nothing is told of a keystroke or a slice of drawing.
//
// Each element lies over its control, in the page's CSS pixels, invisible
// (the page's style sheet gives it no opacity and lets every pointer
// through to the window). The two stay in step both ways: what is typed or
// chosen in an element goes into the control and what the control shows
// comes back, an activated button is pressed, and focus follows focus; Tab
// among the elements moves the window's focus in the window's own order.
//
// The page holds the elements in its <div id="mirror">; a page without one
// gets no mirror. The window must outlive the mirror.
class WebMirror final : public QObject {
 public:
  WebMirror(Form1& window, emscripten::val container);
  ~WebMirror() override;
  WebMirror(const WebMirror&) = delete;
  WebMirror& operator=(const WebMirror&) = delete;

  // The page's events on the elements (input, change, click, focusin,
  // keydown) and a change of the window element's layout, as the page's
  // listeners hand them over.
  void HandlePageEvent(const emscripten::val& event);
  // A press on the window's element, before the page moves its focus.
  void HandleWindowPress();
  void Layout();

  // The mirror of the page, if any.
  static WebMirror* Current() { return current_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { Field, List, Button, Value, Text, Picture, Plot };
  struct Mirrored {
    Kind kind;
    QPointer<QWidget> widget;
    emscripten::val element;
    // What the element was last given, so that it is written only on a
    // change (a value written back would move the caret of what is typed).
    std::string name, value;
    bool disabled = false, hidden = false;
    QRect place;
    bool focusable = false;
  };

  void Build(Form1& form);
  void Append(Kind kind, QWidget* widget);
  void Watch(QWidget* widget, int index);
  int OwnerOf(const QObject* object) const;
  void Sync(int index);
  void SyncItems(Mirrored& mirrored, const std::string& value);
  void Place(int index, const QPoint& offset);
  QPoint PageOffset() const;
  QRect PlotPlace() const;
  void TakeInput(Mirrored& mirrored, const emscripten::val& target);
  void Press(Mirrored& mirrored);
  void FocusControl(Mirrored& mirrored);
  void FollowFocus();
  bool TabAmong(bool backwards);
  bool FocusInMirror() const;
  // Tells the values a handler changed, in the values' region.
  void AnnounceValues();

  QWidget& window_;
  emscripten::val container_;
  emscripten::val screen_;   // the page's element the window is drawn in
  emscripten::val observer_;  // watches that element's size
  std::vector<Mirrored> mirrored_;
  // The watched widgets: each control with its children, and each caption,
  // with the index of the mirrored control it shows or names.
  std::vector<std::pair<const QObject*, int>> owners_;
  // The focusable controls in the window's focus chain.
  std::vector<int> tabOrder_;
  emscripten::val valuesRegion_ = emscripten::val::undefined();
  emscripten::val curveRegion_ = emscripten::val::undefined();
  bool valuesChanged_ = false;  // since the last AnnounceValues()
  bool built_ = false;          // every element has had its first Sync()
  // Whether the page's focus was among the elements when the window was
  // last pressed. From Qt 6.5 on, the press takes the page's focus to the
  // window's element before the window moves its own: the element of the
  // control pressed takes it back.
  bool pressedFromMirror_ = false;
  static inline WebMirror* current_ = nullptr;
};

// Makes the mirror for the program's window, Form1, once it is shown.
void StartWebMirror();

}  // namespace bandpass
