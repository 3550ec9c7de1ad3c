// The worker's words for a request that failed: the numbered error texts that a status
// shows in place of "200 OK", and libcurl's reason in words for the cause beside them.
//
//   error_text_of(ExchangeOutcome::kNotSent, /*first_hop=*/true) == "711 发送请求失败!"
//   failure_cause_of(CURLE_COULDNT_CONNECT, false, ECONNREFUSED) == "连接被拒绝"
#pragma once

#include <curl/curl.h>

#include <string_view>

#include "net/http_exchange.h"
#include "text/text_types.h"

namespace qtf {

// The numbered error texts of failures before or between exchanges, code page 936.
inline constexpr std::string_view kUrlFailed =
    "701 \xBD\xE2\xCE\xF6URL\xB5\xD8\xD6\xB7\xCA\xA7\xB0\xDC!";  // 701 解析URL地址失败!
inline constexpr std::string_view kNoResponse =
    "712 \xB7\xFE\xCE\xF1\xC6\xF7\xCE\xB4\xCF\xEC\xD3\xA6!";  // 712 服务器未响应!

// The error text of an exchange that gave no answer to hand out; empty for kBodyBroken
// and kComplete, which bring their own status line. A later hop failing is, to the
// caller, the first answer failing to come.
std::string_view error_text_of(const ExchangeResult& result, bool first_hop);

// libcurl's reason for an exchange that failed, in the worker's words (code page 936);
// curl's own English text where there are none. given_up: the loop ended a stalled or
// overdue transfer. os_errno: the system's error behind a failed connection.
Text failure_cause_of(CURLcode code, bool given_up, long os_errno);

}  // namespace qtf
