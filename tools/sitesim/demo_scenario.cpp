#include <cstdio>

#include "site_pages.h"
#include "site_simulator.h"

namespace qtf::sim {

Scenario demo_scenario() {
  // price, reward, what the service says about the task
  enum Kind { kLimit, kVideo, kTaken, kGrabbable };
  struct Row {
    double price;
    double reward;
    Kind kind;
  };
  // Between 10 and 20 with a reward above 3 lie a task needing video verification, a
  // taken one and, after them, the one that can be grabbed: hosting with that filter
  // shows each outcome once and then stops.
  static constexpr Row kRows[] = {
      {5.00, 1.20, kLimit},  {6.80, 2.00, kVideo},  {8.50, 1.50, kLimit},  {9.90, 3.80, kTaken},
      {10.00, 4.00, kLimit}, {11.20, 2.50, kLimit}, {12.00, 3.50, kVideo}, {13.60, 3.00, kLimit},
      {14.30, 2.80, kTaken}, {18.80, 5.00, kTaken}, {15.50, 4.20, kGrabbable}, {16.00, 1.80, kLimit},
      {17.40, 2.20, kVideo}, {19.99, 3.00, kLimit}, {20.00, 6.00, kLimit}, {21.50, 5.50, kLimit},
      {23.00, 4.80, kVideo}, {24.60, 6.20, kLimit}, {26.00, 7.00, kTaken}, {27.80, 5.20, kLimit},
      {29.90, 8.00, kLimit}, {31.00, 6.60, kVideo}, {33.30, 9.10, kLimit}, {35.00, 7.50, kLimit},
      {36.80, 10.00, kTaken}, {38.00, 8.80, kLimit}, {40.00, 12.00, kVideo}, {42.50, 9.60, kLimit},
      {44.00, 11.00, kLimit}, {46.60, 13.50, kLimit}, {48.00, 10.80, kTaken}, {50.00, 15.00, kLimit},
      {52.80, 12.40, kVideo}, {55.00, 16.00, kLimit}, {57.50, 14.20, kLimit}, {60.00, 18.00, kLimit},
  };

  Scenario s;
  s.accept_any_login = true;
  s.remove_grabbed_tasks = true;
  s.default_check_msg = "您今天的接单数已达上限";
  s.buyers = {{"2001", gbk_from_utf8("淘宝买号-小桐"), 12},
              {"2002", gbk_from_utf8("淘宝买号-阿坊"), 4},
              {"2003", gbk_from_utf8("京东买号-栖木"), 7}};
  int id = 52801;
  for (const Row& row : kRows) {
    char price[16];
    char reward[16];
    std::snprintf(price, sizeof price, "%.2f", row.price);
    std::snprintf(reward, sizeof reward, "%.2f", row.reward);
    const std::string task_id = std::to_string(id++);
    s.tasks.push_back({task_id, price, reward});
    switch (row.kind) {
      case kLimit:
        break;
      case kVideo:
        s.check_msg[task_id] = "该任务需要视频认证，请先完成认证";
        break;
      case kTaken:
        s.check_msg[task_id] = "nolifang";
        s.taken_tasks.insert(task_id);
        break;
      case kGrabbable:
        s.check_msg[task_id] = "nolifang";
        s.grabbable_tasks.insert(task_id);
        break;
    }
  }
  return s;
}

}  // namespace qtf::sim
