// The hosting filter as the three bound boxes give it: each box's leading integer (a
// fraction dropped, an empty box 0), refused rather than wrapped when it does not fit
// 32 bits, and the texts that tell the worker what is in force or what was refused. The
// boxes are read once for 开始托管 and once for each edit while hosting runs, with the same
// checks; a refusal names its box and leaves the values in force as they were.
//
//   HostingBoxes boxes = read_hosting_boxes(window, BoxesReadFor::kStart);   // 开始托管
//   if (boxes.refusal) show_message(boxes.refusal->message);
//   status.filter_text = filter_text(boxes.reading.filter);   // "10 < 价格 < 20，佣金 > 3"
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

// The shortest period 开始托管 takes: a shorter one floods the service.
inline constexpr std::chrono::milliseconds kShortestHostingPeriod{500};
// The longest period the boxes give, in milliseconds: about 24.8 days.
inline constexpr std::chrono::milliseconds kLongestHostingPeriod{2147483647};

// The period box's seconds as whole milliseconds, truncated and capped at
// kLongestHostingPeriod; zero for nothing, non-positive and non-numbers. What 开始托管 and
// everything that plans on the worker's period read it as.
std::chrono::milliseconds hosting_period_of(const Text& seconds);

// 开始托管, or an edit of a box while hosting runs: the refusals end "未开始托管" or
// "修改未生效".
enum class BoxesReadFor { kStart, kEdit };

// What the boxes hold, read once.
struct HostingBoxes {
  FilterReading reading;
  // The period box's, as hosting_period_of reads it.
  std::chrono::milliseconds period{};
  // A bound beyond 32 bits; a period above 0 but shorter than kShortestHostingPeriod; and
  // when the period runs hosting, a price range no price can pass (an empty high bound, or
  // a low bound not below the high one). At 开始托管 a period of 0 stops hosting and is not
  // refused; while hosting runs it is refused (停止托管 stops it).
  std::optional<BoxRefusal> refusal;
};
HostingBoxes read_hosting_boxes(const TaskWindow& window, BoxesReadFor read_for);

}  // namespace qtf
