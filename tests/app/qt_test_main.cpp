// main() of the window tests: a QApplication around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/program.h"
#include "widgets/qt_texts.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  qtf::use_chinese_qt_texts(app);  // as the program does
  return RUN_ALL_TESTS();
}
