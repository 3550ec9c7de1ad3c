// The worker's moves before hosting, as the window tests make them: logged in with the
// session the simulator accepts, a filter that lets a task priced 12.00 with a reward of
// 3.50 through (10 < price < 20, reward > 3), and a 50 ms period.
//
//   set_up_hosting(program);   program.window().hosting_button->click();
#pragma once

#include "app/shell/program.h"

namespace qtf {

inline void set_up_hosting(Program& program) {
  MainWindow& window = program.window();
  window.login_button->setText("worker01");  // the login state is the caption
  program.session().set_cookies("ASP.NET_SessionId=test-session");
  window.price_low_box->setText("10");
  window.price_high_box->setText("20");
  window.min_reward_box->setText("3");
  window.period_box->setText("0.05");
}

}  // namespace qtf
