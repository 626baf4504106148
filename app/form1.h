// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/controls.h"
#include "app/plot_canvas.h"
#include "design/filter_design.h"

namespace bandpass {

class CaptionLabel;

// The program's one window: five fields, the filter-type list, three buttons,
// the result labels, the schematic, and the plot drawn on its own surface.
// Controls have numbered names ("Text1", "Command2", "Label16"), not names of
// their role; app/control_table.cpp lists each with its caption and place.
//
// Call SetUpApplication() (app/application_setup.h) once before the first
// Form1 is made.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  Form1();

  // What the plot surface holds, in device pixels: a copy that later drawing
  // does not change.
  QImage SurfaceImage() const { return canvas_.Image(); }
  double SurfacePixelsPerTwip() const { return canvas_.PixelsPerTwip(); }
  // How long the slices of a sweep are (SweepScheduler): tests and the
  // fuzzer make them short, to act between them.
  void SetSlicing(const SweepScheduler::Slicing& slicing) { canvas_.Scheduler().SetSlicing(slicing); }
  // True while a sweep goes on drawing from the event loop, and until the
  // input held meanwhile has been handed on (PlotCanvas).
  bool Sweeping() const { return canvas_.InputWaits(); }

 signals:
  // A sweep has ended, before the input held meanwhile is handed on.
  void sweepEnded();

 private:
  void ConnectHandlers();
  // Connects a button's click to its handler. A click while the user's input
  // waits (one the program makes itself, or a screen reader's "press") waits
  // behind that input, as the user's own click would.
  void OnClick(QPushButton* button, void (Form1::*handler)(), bool reset);

  // Event handlers, in the order form1.cpp connects and defines them: the
  // repaint, then the clicks of "Reset", "Ampiezza" and "Fase ".
  void Form_Paint();
  void Command3_Click();
  void Command1_Click();
  void Command2_Click();

  // The common front end of both plot buttons: reads the fields and the
  // list, shows Fmax, and designs through the core; nothing when the click
  // must stop.
  std::optional<FilterDesign> DesignFromFields(Curve curve);
  void ShowComponentValues(const ComponentValues& values);
  static void SetNumberCaption(CaptionLabel* label, double value);

  PlotCanvas canvas_;
  Form1Controls controls_;
  std::unique_ptr<InputHold::Probe> resetProbe_;
};

}  // namespace bandpass
