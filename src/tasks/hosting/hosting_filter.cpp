#include "tasks/hosting/hosting_filter.h"

#include <initializer_list>
#include <string_view>

#include "text/text_numbers.h"
#include "text/text_ops.h"

namespace qtf {
namespace {

constexpr std::string_view kPriceLowName =
    "\xBD\xF0\xB6\xEE\xC7\xF8\xBC\xE4\xA3\xA8\xCF\xC2\xCF\xDE\xA3\xA9";  // 金额区间（下限）
constexpr std::string_view kPriceHighName =
    "\xBD\xF0\xB6\xEE\xC7\xF8\xBC\xE4\xA3\xA8\xC9\xCF\xCF\xDE\xA3\xA9";  // 金额区间（上限）
constexpr std::string_view kMinRewardName = "\xD7\xEE\xB5\xCD\xD3\xB6\xBD\xF0";  // 最低佣金
constexpr std::string_view kPeriodName =
    "\xCB\xA2\xD0\xC2\xC6\xB5\xC2\xCA\xA3\xA8\xC3\xEB\xA3\xA9";  // 刷新频率（秒）
// 的数值超出范围（-2147483648 到 2147483647），
constexpr std::string_view kOutOfRange =
    "\xB5\xC4\xCA\xFD\xD6\xB5\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7\xA3\xA8-2147483648 \xB5\xBD 2147483647\xA3\xA9\xA3\xAC";
constexpr std::string_view kNotBelow = "\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA ";  // 不能小于
constexpr std::string_view kSeconds = " \xC3\xEB\xA3\xAC";                         // 秒，
constexpr std::string_view kMustBeAbove0 = "\xD0\xE8\xB4\xF3\xD3\xDA 0\xA3\xAC";      // 需大于 0，
constexpr std::string_view kEmptyNothingPasses =  // 为空，没有价格能通过，
    "\xCE\xAA\xBF\xD5\xA3\xAC\xC3\xBB\xD3\xD0\xBC\xDB\xB8\xF1\xC4\xDC\xCD\xA8\xB9\xFD\xA3\xAC";
constexpr std::string_view kNotLessThan = " \xB2\xBB\xD0\xA1\xD3\xDA";  // 不小于
constexpr std::string_view kNothingPasses =  // ，没有价格能通过，
    "\xA3\xAC\xC3\xBB\xD3\xD0\xBC\xDB\xB8\xF1\xC4\xDC\xCD\xA8\xB9\xFD\xA3\xAC";
constexpr std::string_view kNotStarted = "\xCE\xB4\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC";  // 未开始托管
constexpr std::string_view kEditNotApplied = "\xD0\xDE\xB8\xC4\xCE\xB4\xC9\xFA\xD0\xA7";  // 修改未生效
constexpr std::string_view kPriceBetween = " < \xBC\xDB\xB8\xF1 < ";  // < 价格 <
constexpr std::string_view kRewardAbove = "\xA3\xAC\xD3\xB6\xBD\xF0 > ";  // ，佣金 >

}  // namespace

Text filter_box_name(FilterBox box) {
  switch (box) {
    case FilterBox::kPriceLow: return Text(kPriceLowName);
    case FilterBox::kPriceHigh: return Text(kPriceHighName);
    case FilterBox::kMinReward: return Text(kMinRewardName);
    case FilterBox::kPeriod: break;
  }
  return Text(kPeriodName);
}

FilterReading read_hosting_filter(const TaskWindow& window) {
  FilterReading reading;
  const auto read = [&](FilterBox box, int& bound) {
    if (reading.out_of_range) return;
    // An empty box reads 0, as does a text without a leading number.
    if (const auto value = to_integer_in_range(window.box_text(box))) {
      bound = *value;
    } else {
      reading.out_of_range = box;
    }
  };
  read(FilterBox::kPriceLow, reading.filter.low);
  read(FilterBox::kPriceHigh, reading.filter.high);
  read(FilterBox::kMinReward, reading.filter.minimum);
  return reading;
}

Text filter_text(const HostingFilter& filter) {
  Text text = number_to_text(filter.low);
  text += kPriceBetween;
  text += number_to_text(filter.high);
  text += kRewardAbove;
  text += number_to_text(filter.minimum);
  return text;
}

namespace {

// The refusal of what the boxes hold, if any; period_ms as typed, before truncation.
std::optional<BoxRefusal> refusal_of(const TaskWindow& window, const FilterReading& reading, double period_ms,
                                     BoxesReadFor read_for) {
  const std::string_view ending = read_for == BoxesReadFor::kStart ? kNotStarted : kEditNotApplied;
  const auto refused = [&](FilterBox box, std::initializer_list<std::string_view> pieces) {
    Text message = filter_box_name(box);
    for (std::string_view piece : pieces) message += piece;
    message += ending;
    return BoxRefusal{.box = box, .message = std::move(message)};
  };
  if (reading.out_of_range) return refused(*reading.out_of_range, {kOutOfRange});
  const double shortest_ms = static_cast<double>(kShortestHostingPeriod.count());
  if (period_ms > 0 && period_ms < shortest_ms) {
    return refused(FilterBox::kPeriod, {kNotBelow, number_to_text(shortest_ms / 1000), kSeconds});
  }
  if (!(period_ms > 0)) {
    if (read_for == BoxesReadFor::kStart) return std::nullopt;  // stops hosting
    return refused(FilterBox::kPeriod, {kMustBeAbove0});
  }
  // An empty high bound reads 0: only negative prices could pass.
  if (trim(window.box_text(FilterBox::kPriceHigh)).empty()) return refused(FilterBox::kPriceHigh, {kEmptyNothingPasses});
  if (reading.filter.low >= reading.filter.high) {
    return refused(FilterBox::kPriceLow, {number_to_text(reading.filter.low), kNotLessThan,
                                          filter_box_name(FilterBox::kPriceHigh), number_to_text(reading.filter.high),
                                          kNothingPasses});
  }
  return std::nullopt;
}

}  // namespace

std::chrono::milliseconds hosting_period_of(const Text& seconds) {
  const double milliseconds = to_number(seconds) * 1000;
  if (!(milliseconds >= 1)) return {};
  if (milliseconds >= static_cast<double>(kLongestHostingPeriod.count())) return kLongestHostingPeriod;
  return std::chrono::milliseconds(static_cast<long long>(milliseconds));
}

HostingBoxes read_hosting_boxes(const TaskWindow& window, BoxesReadFor read_for) {
  HostingBoxes boxes{.reading = read_hosting_filter(window)};
  const Text period = window.box_text(FilterBox::kPeriod);
  boxes.refusal = refusal_of(window, boxes.reading, to_number(period) * 1000, read_for);
  boxes.period = hosting_period_of(period);
  return boxes;
}

}  // namespace qtf
