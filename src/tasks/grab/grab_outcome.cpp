#include "tasks/grab/grab_outcome.h"

#include <array>

#include "text/text_search.h"

namespace qtf {
namespace {

// Code page 936 words of the service's answers.
constexpr std::string_view kVideoCheckWords = "\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";  // 视频认证
constexpr std::string_view kNeedsVideoCheck =  // 该任务需要视频认证
    "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";
constexpr std::string_view kLostToOtherWords =  // 已被其它接手接走
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";
constexpr std::string_view kTakenByOtherStatus =  // 当前任务已被其它接手接走，请刷新页面重新获取新任务
    "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf"
    "\xa3\xac\xc7\xeb\xcb\xa2\xd0\xc2\xd2\xb3\xc3\xe6\xd6\xd8\xd0\xc2\xbb\xf1\xc8\xa1\xd0\xc2\xc8\xce\xce\xf1";
constexpr std::array<std::string_view, 5> kWithdrawnWords = {
    "\xcf\xc2\xbc\xdc",              // 下架
    "\xb3\xb7\xcf\xfa",              // 撤销
    "\xb3\xb7\xbb\xd8",              // 撤回
    "\xd2\xd1\xc9\xbe\xb3\xfd",      // 已删除
    "\xb2\xbb\xb4\xe6\xd4\xda",      // 不存在
};
// The account's limit for the day, however the service words it; a new wording is one more line.
constexpr std::array<std::string_view, 6> kAccountLimitWords = {
    "\xBD\xD3\xB5\xA5\xCA\xFD\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE",  // 接单数已达上限
    "\xBD\xF1\xC8\xD5\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE",          // 今日已达上限
    "\xBD\xF1\xCC\xEC\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE",          // 今天已达上限
    "\xB5\xB1\xC8\xD5\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE",          // 当日已达上限
    "\xC3\xBF\xC8\xD5\xBD\xD3\xB5\xA5\xC9\xCF\xCF\xDE",          // 每日接单上限
    "\xC3\xBF\xCC\xEC\xBD\xD3\xB5\xA5\xC9\xCF\xCF\xDE",          // 每天接单上限
};
constexpr std::array<std::string_view, 2> kLoginWords = {
    "\xb5\xc7\xc2\xbc",  // 登录
    "\xb5\xc7\xc2\xbd",  // 登陆
};

bool mentions(std::string_view text, std::string_view word) { return find(text, word) != -1; }

bool mentions_any(std::string_view text, const auto& words) {
  for (std::string_view word : words) {
    if (mentions(text, word)) return true;
  }
  return false;
}

}  // namespace

GrabOutcome check_refusal(const Text& msg) {
  if (msg.empty()) return {};
  if (mentions(msg, kVideoCheckWords)) return {.result = GrabResult::kVideoCheck, .row_text = Text(kNeedsVideoCheck)};
  GrabResult result = GrabResult::kRefused;
  if (mentions(msg, kTaskTakenText)) {
    result = GrabResult::kTaken;
  } else if (mentions_any(msg, kLoginWords)) {
    result = GrabResult::kRefused;
  } else if (account_limit_answer(msg)) {
    result = GrabResult::kAccountLimit;
  } else if (mentions(msg, kLostToOtherWords)) {
    result = GrabResult::kLostToOther;
  } else if (mentions_any(msg, kWithdrawnWords)) {
    result = GrabResult::kWithdrawn;
  }
  return {.result = result, .row_text = msg};
}

bool account_limit_answer(std::string_view msg) { return mentions_any(msg, kAccountLimitWords); }

GrabOutcome lost_on_buyer_page() { return {.result = GrabResult::kLostToOther, .row_text = Text(kTakenByOtherStatus)}; }

GrabOutcome not_taken() { return {.result = GrabResult::kNotTaken, .row_text = Text(kGrabGoesOnAnswer)}; }

GrabOutcome taken_for(const Text& buyer_label) {
  return {.result = GrabResult::kTaken, .row_text = Text(kTaskTakenStatusPrefix) + buyer_label, .buyer_label = buyer_label};
}

}  // namespace qtf
