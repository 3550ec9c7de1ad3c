// A task that hosting took, as its row showed it: what the notice, the push and the
// record of taken tasks tell.
//
//   TakenTask task{.task_id = "17", .price = "12.00", .reward = "3.50", .buyer_label = "buyer-b"};
#pragma once

#include "text/text_types.h"

namespace qtf {

// Code page 936 texts.
struct TakenTask {
  Text task_id, price, reward;
  Text buyer_label;  // what followed "成功抢到任务-----" in the status

  bool operator==(const TakenTask&) const = default;
};

}  // namespace qtf
