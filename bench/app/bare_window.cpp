// The yardstick for the program's start-up: a bare Qt Widgets window of the main window's
// size, showing nothing; with --with-text, one line of Chinese text, so that it loads the
// same fonts as the program.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(729, 689);
  if (QApplication::arguments().contains("--with-text"))
    new QLabel(QString::fromUtf8("\u6816\u6850\u574a\u62a2\u5355\u7a0b\u5e8f"), &window);  // 栖桐坊抢单程序
  window.show();
  return app.exec();
}
