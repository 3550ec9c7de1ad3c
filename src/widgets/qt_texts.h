// Qt's own texts in Chinese, as the program's are, whatever the system's language: the
// buttons of message boxes, file dialogs and their questions, the context menus of edit
// boxes and of the login page. They come from Qt's catalogues (the Debian package
// qt6-translations-l10n); without them Qt's texts stay English.
//
//   QApplication app(argc, argv);
//   use_chinese_qt_texts(app);
#pragma once

#include <QCoreApplication>

namespace qtf {

// Installs the catalogues into app, which keeps them; false when Qt's base catalogue is
// missing.
bool use_chinese_qt_texts(QCoreApplication& app);

}  // namespace qtf
