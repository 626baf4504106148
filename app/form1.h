// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QResizeEvent>
#include <QWidget>

#include <optional>

#include "app/controls.h"
#include "app/drawing_scheduler.h"
#include "app/plot_widget.h"
#include "design/filter_design.h"

namespace bandpass {

class CaptionLabel;

// The program's one window: five fields, the filter-type list, three buttons,
// the result labels, the schematic, and beneath them all the plot, drawn on
// its own surface.
// Controls have numbered names ("Text1", "Command2", "Label16"), not names of
// their role; app/control_table.cpp lists each with its caption and place.
//
// Call SetUpApplication() (app/application_setup.h) once before the first
// Form1 is made.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  Form1();

  // True while what the handlers drew is still being drawn from the event
  // loop (PlotWidget).
  bool Drawing() const { return plot_.Drawing(); }

  // The plot and the controls, for the page's mirror of the window.
  PlotWidget& Plot() { return plot_; }
  const Form1Controls& Controls() const { return controls_; }

  // For tests, the fuzzer and the benchmarks: what the plot's surface holds,
  // in device pixels (a copy that later drawing does not change), and its
  // device pixels a twip; how long the slices of drawing are
  // (DrawingScheduler), made short to act between them; the most handlers
  // that have ever run at once, 1 once any has run, as no handler runs
  // inside another.
  QImage SurfaceImageForTesting() const { return plot_.SurfaceImage(); }
  double SurfacePixelsPerTwipForTesting() const { return plot_.SurfacePixelsPerTwip(); }
  void SetSlicingForTesting(const DrawingScheduler::Slicing& slicing) { plot_.SetSlicingForTesting(slicing); }
  int DeepestHandlerNestingForTesting() const { return deepestNesting_; }

 signals:
  // What the handlers drew has all been drawn, or "Reset" dropped it.
  void drawingEnded();

 protected:
  // The plot covers the whole client area.
  void resizeEvent(QResizeEvent* event) override;
  // A window asked to close draws no more: the program ends with it.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectHandlers();
  // Counts the handlers running, for DeepestHandlerNestingForTesting().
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

  PlotWidget plot_;
  Form1Controls controls_;
  int handlersRunning_ = 0;
  int deepestNesting_ = 0;
};

}  // namespace bandpass
