#include "app/history/kept_history.h"

#include <QMetaObject>
#include <QPushButton>
#include <utility>


namespace qtf {

KeptHistory::KeptHistory(MainWindow& window, std::string history_path, const Clocks& clocks)
    : window_(window), history_path_(std::move(history_path)), clocks_(clocks) {
  window_.history_button->setEnabled(!history_path_.empty());
  if (history_path_.empty()) return;
  const auto trouble = [this](const Text& text) { window_.show_trouble(text); };
  const auto written = [this] {
    QMetaObject::invokeMethod(
        &window_,
        [this] {
          if (history_window_) history_window_->reload_soon();
        },
        Qt::QueuedConnection);
  };
  store_ = std::make_unique<HistoryStore>(history_path_,
                                          HistoryStore::Listeners{.trouble = trouble, .written = written});
  QObject::connect(window_.history_button, &QPushButton::clicked, &window_, [this] { open_window(); });
}

void KeptHistory::set_planned_requests(std::function<std::optional<std::array<double, 24>>()> planned) {
  planned_requests_ = std::move(planned);
  if (history_window_) history_window_->planned_requests = planned_requests_;
}

void KeptHistory::open_window() {
  if (!history_window_) {
    history_window_ = new HistoryWindow(history_path_, clocks_, &window_);
    history_window_->planned_requests = planned_requests_;
  }
  history_window_->show();
  history_window_->raise();
  history_window_->activateWindow();
}

}  // namespace qtf
