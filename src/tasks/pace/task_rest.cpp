#include "tasks/pace/task_rest.h"

#include <array>

#include "text/text_search.h"

namespace qtf {
namespace {

// Code page 936 words of answers whose reason outlasts the next tick.
constexpr std::array<std::string_view, 7> kLastingWords = {
    "\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4",                  // 视频认证
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf",  // 已被其它接手接走
    "\xcf\xc2\xbc\xdc",                                  // 下架
    "\xb3\xb7\xcf\xfa",                                  // 撤销
    "\xb3\xb7\xbb\xd8",                                  // 撤回
    "\xd2\xd1\xc9\xbe\xb3\xfd",                          // 已删除
    "\xb2\xbb\xb4\xe6\xd4\xda",                          // 不存在
};
// An answer about the login says nothing about the task: logged in again, it may be had.
constexpr std::array<std::string_view, 2> kLoginWords = {
    "\xb5\xc7\xc2\xbc",  // 登录
    "\xb5\xc7\xc2\xbd",  // 登陆
};

bool mentions_any(std::string_view text, const auto& words) {
  for (std::string_view word : words) {
    if (find(text, word) != -1) return true;
  }
  return false;
}

}  // namespace

bool lasting_refusal(std::string_view status) {
  return !mentions_any(status, kLoginWords) && mentions_any(status, kLastingWords);
}

void TaskRest::set_length(HostingClock::duration length) {
  length_ = length;
  if (length_ <= HostingClock::duration::zero()) resting_.clear();
}

bool TaskRest::grab_ended(const Text& task_id, const Text& status, HostingClock::time_point now) {
  std::erase_if(resting_, [now](const auto& entry) { return entry.second.until <= now; });
  if (length_ <= HostingClock::duration::zero() || task_id.empty() || !lasting_refusal(status)) return false;
  resting_[task_id] = TaskResting{.refusal = status, .until = now + length_};
  return true;
}

std::optional<TaskResting> TaskRest::resting(const Text& task_id, HostingClock::time_point now) const {
  const auto found = resting_.find(task_id);
  if (found == resting_.end() || found->second.until <= now) return std::nullopt;
  return found->second;
}

}  // namespace qtf
