// A message of the status bar that stands beside what the bar shows for good, never in its
// place as QStatusBar::showMessage would put it: shown for a while, then gone; a newer
// message takes the place of an older one.
//
//   auto* message = new StatusMessage(status_bar);
//   status_bar->addWidget(message);
//   message->show_for(text, 30000);   // elided to its width, whole in its tooltip
#pragma once

#include <QTimer>

#include "widgets/elided_label.h"

namespace qtf {

class StatusMessage : public ElidedLabel {
  Q_OBJECT
 public:
  explicit StatusMessage(QWidget* parent);

  // text() is the message shown, empty once it is gone.
  void show_for(const QString& text, int shown_ms);
  // Shown until clear_message or a newer message.
  void show_until_cleared(const QString& text);
  void clear_message();

 private:
  QTimer end_;
};

}  // namespace qtf
