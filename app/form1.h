// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <chrono>

#include "app/window_surface.h"
#include "design/filter_design.h"

class QLabel;
class QLineEdit;
class QComboBox;

namespace bandpass {

// The program's one window: five fields, the filter-type list, three buttons,
// the result labels, the schematic, and the plot drawn on its own surface.
// Controls have numbered names ("Text1", "Command2", "Label16"), not names of
// their role; app/control_table.cpp lists each with its caption and place.
// They can be found with findChild.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  Form1();

  // What the plot surface holds, in device pixels.
  const QImage& SurfaceImage() const { return surface_.Image(); }
  double SurfacePixelsPerTwip() const { return surface_.PixelsPerTwip(); }

  // While a plot click draws, the window shows what it has drawn each time
  // this much drawing time has passed: 100 ms unless a test shortens it.
  void SetProgressInterval(std::chrono::nanoseconds interval) { progressInterval_ = interval; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepLightColours();
  void CreateControls();
  void NameControlsByTheirCaptions();
  void ConnectHandlers();
  void CoverClientArea();

  // Event handlers.
  void Form_Paint();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  // The common front end of both plot buttons: reads the fields and the
  // list, shows Fmax, and designs through the core; nothing when the click
  // must stop.
  std::optional<FilterDesign> DesignFromFields(PlotButton button);
  void ShowComponentValues(const ComponentValues& values);
  void SetNumberCaption(QLabel* label, double value);

  // Paints the part of the window over the surface's `devicePixels` at once,
  // while a click is still drawing.
  void ShowProgress(const QRect& devicePixels);

  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLineEdit* text5_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* label16_ = nullptr;
  QLabel* label20_ = nullptr;
  QLabel* label21_ = nullptr;

  WindowSurface surface_;
  // Set when the window system asks for the window to be drawn again (first
  // display, resize, restore); the next paint then draws the grid. The
  // program's own drawing only asks for the surface to be shown.
  bool systemRepaint_ = true;
  // Set while ShowProgress paints: such a paint never draws the grid.
  bool showingProgress_ = false;
  std::chrono::nanoseconds progressInterval_ = std::chrono::milliseconds(100);
};

}  // namespace bandpass
