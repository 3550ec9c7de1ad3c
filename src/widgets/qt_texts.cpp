#include "widgets/qt_texts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string_view>

namespace qtf {

bool use_chinese_qt_texts(QCoreApplication& app) {
  // Dates and numbers in Qt's dialogs follow too.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  bool base_loaded = false;
  for (const char* catalogue : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(), QString::fromLatin1(catalogue), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete translator;
      continue;
    }
    app.installTranslator(translator);
    base_loaded = base_loaded || catalogue == std::string_view("qtbase");
  }
  return base_loaded;
}

}  // namespace qtf
