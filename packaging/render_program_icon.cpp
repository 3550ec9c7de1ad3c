// Renders the program's icon into a hicolor icon theme tree at build time:
//   render_program_icon OUT_DIR NAME SIZE...   ->   OUT_DIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "widgets/program_icon.h"

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT_DIR NAME SIZE...\n", argv[0]);
    return 2;
  }
  const QString out_dir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out_dir).arg(size);
    if (size <= 0 || !QDir().mkpath(folder) ||
        !qtf::program_icon_image(size).save(QStringLiteral("%1/%2.png").arg(folder, name))) {
      std::fprintf(stderr, "%s: cannot write the %s-pixel icon\n", argv[0], argv[i]);
      return 1;
    }
  }
  return 0;
}
