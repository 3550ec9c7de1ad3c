/*
 * Works out each packet's arrival from time points alone, without sleeping. take() settles at once
 * whether a packet is lost, dropped or queued with its due time, and pop_due() releases it once
 * the caller's clock gets there. A lost or dropped packet leaves link_free_at_ alone, so it uses
 * no link time.
 */
#include "link_shaper.h"

#include <algorithm>

namespace qtf::link {

LinkShaper::LinkShaper(const LinkSettings& settings, std::uint64_t seed) : settings_(settings), random_(seed) {}

bool LinkShaper::take(std::string packet, Clock::time_point now) {
  if (settings_.loss > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < settings_.loss) {
    ++lost_;
    return false;
  }
  const Clock::time_point start = std::max(now, link_free_at_);
  if (start - now > settings_.queue_limit) {
    ++dropped_;
    return false;
  }
  Clock::duration sending{0};
  if (settings_.rate_bits_per_second > 0) {
    // 1500 bytes at 20e6 bits per second hold the link for 12000 / 20e6 s = 0.6 ms.
    sending = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(packet.size()) * 8 / settings_.rate_bits_per_second));
  }
  link_free_at_ = start + sending;
  waiting_.push_back({link_free_at_ + settings_.one_way_delay, std::move(packet)});
  return true;
}

std::optional<Clock::time_point> LinkShaper::next_due() const {
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front().due;
}

std::optional<std::string> LinkShaper::pop_due(Clock::time_point now) {
  if (waiting_.empty() || waiting_.front().due > now) return std::nullopt;
  std::string packet = std::move(waiting_.front().packet);
  waiting_.pop_front();
  return packet;
}

}  // namespace qtf::link
