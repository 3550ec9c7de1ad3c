// A grab's host as hosting that neither stops nor slows down would be: every answer lets
// the grab go on, and the buyer page goes to the window's clipboard.
//
//   PlainGrabHost host{window};
//   GrabOutcome outcome = run_to_end(loop, grab_task(session, host, "17", false)).value();
#pragma once

#include "tasks/grab/grab_task.h"
#include "tasks/hosting/task_window.h"

namespace qtf {

class PlainGrabHost : public GrabHost {
 public:
  explicit PlainGrabHost(TaskWindow& window) : window_(window) {}

  bool answered(const Answer&) override { return true; }
  bool hosting_stopped() const override { return false; }
  void buyer_page_read(const Text& page) override { window_.set_clipboard_text(page); }

 private:
  TaskWindow& window_;
};

}  // namespace qtf
