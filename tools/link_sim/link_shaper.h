// One direction of the simulated link: packets leave in order at the link's rate (a
// packet takes its size over the rate to send), then arrive one_way_delay later.
// A packet that would wait longer than queue_limit for the link is dropped, as a full
// router queue does, and any packet is lost with the chance given.
//
//   LinkShaper toward_server({.one_way_delay = 10ms, .rate_bits_per_second = 20e6}, seed);
//   toward_server.take(packet, Clock::now());
//   while (auto due = toward_server.pop_due(Clock::now())) write(server_tun, due->data(), due->size());
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace qtf::link {

using Clock = std::chrono::steady_clock;

struct LinkSettings {
  std::chrono::microseconds one_way_delay{10'000};
  double rate_bits_per_second = 20e6;               // 0: no limit
  double loss = 0;                                  // chance that a packet is lost, 0 to 1
  std::chrono::microseconds queue_limit{100'000};   // the longest wait for the link
};

class LinkShaper {
 public:
  LinkShaper(const LinkSettings& settings, std::uint64_t seed);

  // A packet read at now; false when it was lost or dropped.
  bool take(std::string packet, Clock::time_point now);
  // When the first waiting packet arrives at the far end; nullopt when none waits.
  std::optional<Clock::time_point> next_due() const;
  // The first waiting packet if it has arrived by now, taken out.
  std::optional<std::string> pop_due(Clock::time_point now);

  std::uint64_t lost() const { return lost_; }
  std::uint64_t dropped() const { return dropped_; }

 private:
  struct Waiting {
    Clock::time_point due;
    std::string packet;
  };
  LinkSettings settings_;
  std::mt19937_64 random_;
  Clock::time_point link_free_at_{};  // when the link has sent every packet taken so far
  std::deque<Waiting> waiting_;       // in order of arrival, so of due time too
  std::uint64_t lost_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace qtf::link
