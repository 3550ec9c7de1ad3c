#include "app/history/kept_history.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QPushButton>
#include <utility>

#include "app/history/history_window_module.h"
#include "settings/settings_file.h"

namespace qtf {
namespace {

constexpr std::string_view kModuleMissing =  // 托管记录无法打开：找不到
    "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xA3\xBA\xD5\xD2\xB2\xBB\xB5\xBD ";

}  // namespace

std::string history_window_module(const std::string& program_directory) {
  const std::string beside = program_directory + "/" + kHistoryWindowModuleName;
  if (QFileInfo::exists(QString::fromStdString(beside))) return beside;
  return std::string(QTF_HISTORY_MODULE_DIRECTORY "/") + kHistoryWindowModuleName;
}

KeptHistory::KeptHistory(MainWindow& window, std::string history_path, const Clocks& clocks)
    : window_(window), history_path_(std::move(history_path)), clocks_(clocks) {
  window_.history_button->setEnabled(!history_path_.empty());
  if (history_path_.empty()) return;
  const auto trouble = [this](const Text& text) { window_.show_trouble(text); };
  const auto written = [this] {
    QMetaObject::invokeMethod(
        &window_,
        [this] {
          if (history_window_) QMetaObject::invokeMethod(history_window_, "reload_soon");
        },
        Qt::QueuedConnection);
  };
  store_ = std::make_unique<HistoryStore>(history_path_,
                                          HistoryStore::Listeners{.trouble = trouble, .written = written});
  QObject::connect(window_.history_button, &QPushButton::clicked, &window_, [this] { open_window(); });
}

void KeptHistory::open_window() {
  if (!history_window_) {
    // Loaded for good: the window's code stays while the program runs.
    QLibrary module(QString::fromStdString(history_window_module(program_directory())));
    const auto open = reinterpret_cast<HistoryWindowFactory>(module.resolve(kHistoryWindowFactory));
    if (!open) return window_.show_trouble(Text(kModuleMissing) + module.fileName().toStdString());
    history_window_ = open(history_path_, clocks_, planned_requests_, &window_);
  }
  history_window_->show();
  history_window_->raise();
  history_window_->activateWindow();
}

}  // namespace qtf
