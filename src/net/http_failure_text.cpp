#include "net/http_failure_text.h"

#include <cerrno>

namespace qtf {

namespace {

constexpr std::string_view kSessionFailed =
    "702 \xB4\xB4\xBD\xA8WinHttp\xBB\xE1\xBB\xB0\xCA\xA7\xB0\xDC!";  // 702 创建WinHttp会话失败!
constexpr std::string_view kRequestFailed =
    "704 \xB4\xB4\xBD\xA8WinHttp\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";  // 704 创建WinHttp请求失败!
constexpr std::string_view kTimeoutsFailed =
    "705 \xC9\xE8\xD6\xC3\xB3\xAC\xCA\xB1\xCA\xB1\xBC\xE4\xCA\xA7\xB0\xDC!";  // 705 设置超时时间失败!
constexpr std::string_view kHeadersFailed =
    "710 \xC9\xE8\xD6\xC3\xD0\xAD\xD2\xE9\xCD\xB7\xCA\xA7\xB0\xDC!";  // 710 设置协议头失败!
constexpr std::string_view kSendFailed =
    "711 \xB7\xA2\xCB\xCD\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";  // 711 发送请求失败!
constexpr std::string_view kReadFailed =
    "713 \xB6\xC1\xC8\xA1\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC!";  // 713 读取数据失败!

std::string_view setup_error_text(SetupStage stage) {
  switch (stage) {
    case SetupStage::kSession: return kSessionFailed;
    case SetupStage::kTimeouts: return kTimeoutsFailed;
    case SetupStage::kHeaders: return kHeadersFailed;
    case SetupStage::kRequest: break;
  }
  return kRequestFailed;
}

}  // namespace

std::string_view error_text_of(const ExchangeResult& result, bool first_hop) {
  switch (result.outcome) {
    case ExchangeOutcome::kSetupFailed: return setup_error_text(result.setup_stage);
    case ExchangeOutcome::kBadUrl: return first_hop ? kUrlFailed : kNoResponse;
    // At hop 0 this outcome gives 711, at hop 1 it gives 712.
    case ExchangeOutcome::kNotSent: return first_hop ? kSendFailed : kNoResponse;
    case ExchangeOutcome::kNoHeaders: return kNoResponse;
    // Nothing of an answer too large to hold or to decode: a part of it would pass for a page.
    case ExchangeOutcome::kBodyTooLarge:
    case ExchangeOutcome::kBodyCorrupt: return kReadFailed;
    // Empty for a broken body too, so that deliver still hands out the bytes read before the
    // break.
    case ExchangeOutcome::kBodyBroken:
    case ExchangeOutcome::kComplete: break;
  }
  return {};
}

Text failure_cause_of(CURLcode code, bool given_up, long os_errno) {
  // Tested before the code, so a transfer the loop ended reads as timed out whatever code comes
  // with it.
  if (given_up) return "\xB3\xAC\xCA\xB1";  // 超时
  switch (code) {
    case CURLE_OK: return Text();
    case CURLE_COULDNT_CONNECT:
      // An os_errno of 0, when curl recorded none, matches neither test and gets the general text.
      if (os_errno == ECONNREFUSED) return "\xC1\xAC\xBD\xD3\xB1\xBB\xBE\xDC\xBE\xF8";  // 连接被拒绝
      if (os_errno == ENETUNREACH || os_errno == EHOSTUNREACH) {
        return "\xCD\xF8\xC2\xE7\xB2\xBB\xBF\xC9\xB4\xEF";  // 网络不可达
      }
      return "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3";  // 无法连接
    case CURLE_OPERATION_TIMEDOUT: return "\xB3\xAC\xCA\xB1";  // 超时
    case CURLE_COULDNT_RESOLVE_HOST:
      return "\xCE\xDE\xB7\xA8\xBD\xE2\xCE\xF6\xD6\xF7\xBB\xFA\xC3\xFB";  // 无法解析主机名
    case CURLE_COULDNT_RESOLVE_PROXY: return "\xCE\xDE\xB7\xA8\xBD\xE2\xCE\xF6\xB4\xFA\xC0\xED";  // 无法解析代理
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return "\xD6\xA4\xCA\xE9\xCE\xDE\xD0\xA7";  // 证书无效
    case CURLE_SSL_CONNECT_ERROR: return "\xB0\xB2\xC8\xAB\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";  // 安全连接失败
    case CURLE_GOT_NOTHING:
      return "\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xB4\xB7\xB5\xBB\xD8\xCA\xFD\xBE\xDD";  // 服务器未返回数据
    case CURLE_WEIRD_SERVER_REPLY:
      return "\xB7\xFE\xCE\xF1\xC6\xF7\xD3\xA6\xB4\xF0\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0";  // 服务器应答无法识别
    case CURLE_RECV_ERROR:
      if (os_errno == ECONNRESET) return "\xC1\xAC\xBD\xD3\xB1\xBB\xD6\xD8\xD6\xC3";  // 连接被重置
      return "\xBD\xD3\xCA\xD5\xCA\xA7\xB0\xDC";  // 接收失败
    case CURLE_SEND_ERROR: return "\xB7\xA2\xCB\xCD\xCA\xA7\xB0\xDC";  // 发送失败
    case CURLE_PARTIAL_FILE: return "\xCA\xFD\xBE\xDD\xB2\xBB\xCD\xEA\xD5\xFB";  // 数据不完整
    case CURLE_URL_MALFORMAT: return "\xB5\xD8\xD6\xB7\xCE\xDE\xD0\xA7";  // 地址无效
    case CURLE_UNSUPPORTED_PROTOCOL: return "\xB2\xBB\xD6\xA7\xB3\xD6\xB5\xC4\xD0\xAD\xD2\xE9";  // 不支持的协议
    case CURLE_OUT_OF_MEMORY: return "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3";  // 内存不足
    case CURLE_BAD_CONTENT_ENCODING: return "\xCA\xFD\xBE\xDD\xBD\xE2\xD1\xB9\xCA\xA7\xB0\xDC";  // 数据解压失败
    default: break;
  }
  // Also reached when a callback stops the transfer: on_body_bytes returning 0 makes curl end with
  // CURLE_WRITE_ERROR, which has no case above.
  return curl_easy_strerror(code);
}

}  // namespace qtf
