// The edit boxes of the hosting settings, and the settings key that keeps each one's
// value in the settings file.
//
//   for (const auto& [key, box] : kFilterSettingKeys) save(key, window.box_text(box));
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

enum class FilterBox { kPriceLow, kPriceHigh, kMinReward, kPeriod };

// Why what a box holds must not be used, naming the box as its label shows it.
struct BoxRefusal {
  FilterBox box;
  Text message;  // code page 936

  bool operator==(const BoxRefusal&) const = default;
};

// Each settings key and the box whose value it keeps, in load and save order.
struct FilterSettingKey {
  std::string_view key;
  FilterBox box;
};
inline constexpr FilterSettingKey kFilterSettingKeys[] = {
    {"je1", FilterBox::kPriceLow},
    {"je2", FilterBox::kPriceHigh},
    {"yj", FilterBox::kMinReward},
    {"pl", FilterBox::kPeriod},
};

}  // namespace qtf
