// The hosting filter as the three bound boxes give it: each box's leading integer (a
// fraction dropped, an empty box 0), refused rather than wrapped when it does not fit
// 32 bits, and the texts that tell the worker what is in force or what was refused.
//
//   HostingStart start = read_hosting_start(window);         // 开始托管
//   if (start.refusal) show_message(*start.refusal);
//   FilterReading r = read_hosting_filter(window);           // each tick
//   status.filter_text = filter_text(r.filter);   // "10 < 价格 < 20，佣金 > 3"
#pragma once

#include <chrono>
#include <optional>

#include "tasks/hosting/task_window.h"
#include "text/text_types.h"

namespace qtf {

struct HostingFilter {
  int low = 0;      // price bound, exclusive
  int high = 0;     // price bound, exclusive
  int minimum = 0;  // reward bound, exclusive

  bool operator==(const HostingFilter&) const = default;
};

struct FilterReading {
  HostingFilter filter;                  // meaningful only without out_of_range
  std::optional<FilterBox> out_of_range;  // the first box, left to right, whose integer does not fit
};

FilterReading read_hosting_filter(const TaskWindow& window);

// The box as its label names it, e.g. "金额区间（下限）", "刷新频率（秒）".
Text filter_box_name(FilterBox box);
// The bounds in force, e.g. "10 < 价格 < 20，佣金 > 3" (code page 936).
Text filter_text(const HostingFilter& filter);
// The message at 开始托管: the box named as its label shows it, e.g. "金额区间（下限）", its
// range, hosting not started.
Text out_of_range_at_start(FilterBox box);
// The status bar's note for a tick that tried nothing.
Text out_of_range_at_tick(FilterBox box);

// The shortest period 开始托管 takes: a shorter one floods the service.
inline constexpr std::chrono::milliseconds kShortestHostingPeriod{500};
// The longest period the boxes give, in milliseconds: about 24.8 days.
inline constexpr std::chrono::milliseconds kLongestHostingPeriod{2147483647};

// What 开始托管 reads from the boxes, once.
struct HostingStart {
  FilterReading reading;
  // The period box's seconds as whole milliseconds, truncated and capped at
  // kLongestHostingPeriod; zero for nothing, non-positive and non-numbers: hosting stops.
  std::chrono::milliseconds period{};
  // Why 开始托管 must not go on, in a message naming the box: a bound beyond 32 bits; a
  // period above 0 but shorter than kShortestHostingPeriod; and, when the period starts
  // hosting, a price range no price can pass (an empty high bound, or a low bound not below
  // the high one). A period that stops hosting is not refused.
  std::optional<Text> refusal;
};
HostingStart read_hosting_start(const TaskWindow& window);

}  // namespace qtf
