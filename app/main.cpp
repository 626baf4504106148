#include <QApplication>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  bandpass::Form1 window;
  window.showMaximized();
  return QApplication::exec();
}
