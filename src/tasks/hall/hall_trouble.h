// Why the task hall did not come, in the worker's words: the kind of trouble, which names
// the status bar's state word, and its cause in plain Chinese. The numbered error texts
// stay for the rows and the status bar's tooltip.
//
//   HallTrouble t = hall_trouble(hall);   // 711 with ECONNREFUSED: {kCannotConnect, "连接被拒绝"}
//                                         // HTTP 500: {kServerError, "服务器错误 500"}
#pragma once

#include "tasks/session/service_session.h"
#include "text/text_types.h"

namespace qtf {

enum class HallTroubleKind {
  kNone,           // the service answered
  kCannotConnect,  // no usable answer: a numbered error text of the request routine
  kServerError,    // an answer with a server error status (5xx)
};

struct HallTrouble {
  HallTroubleKind kind = HallTroubleKind::kNone;
  Text cause;  // code page 936; empty with kNone

  bool operator==(const HallTrouble&) const = default;
};

HallTrouble hall_trouble(const Answer& hall);

}  // namespace qtf
