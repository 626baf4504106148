// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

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
  void SetSlicing(const SweepScheduler::Slicing& slicing) { canvas_.SetSlicing(slicing); }
  // True while what the handlers drew is still being drawn from the event
  // loop (PlotCanvas).
  bool Sweeping() const { return canvas_.Drawing(); }
  // The most handlers that have ever run at once: 1 once any has run, as
  // no handler runs inside another.
  int DeepestHandlerNesting() const { return deepestNesting_; }

 signals:
  // What the handlers drew has all been drawn, or "Reset" stopped it.
  void sweepEnded();

 private:
  void ConnectHandlers();
  // Counts the handlers running, for DeepestHandlerNesting().
  class Nesting {
   public:
    explicit Nesting(Form1& form);
    ~Nesting();
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Form1& form_;
  };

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
  int handlersRunning_ = 0;
  int deepestNesting_ = 0;
};

}  // namespace bandpass
