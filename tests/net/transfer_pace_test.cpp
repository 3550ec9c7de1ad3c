#include "net/transfer_pace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qtf {
namespace {

using namespace std::chrono_literals;
using Clock = TransferPace::Clock;

// What happens to a transfer with a time-out of 1 s: bytes received at the given times,
// and whether it counts as stalled at the end.
TEST(TransferPace, SilenceOrTrickleStalls) {
  struct Arrival {
    std::chrono::milliseconds at;
    std::size_t bytes;
  };
  struct Row {
    std::string name;
    std::vector<Arrival> arrivals;
    std::chrono::milliseconds checked_at;
    bool stalled;
  };
  const std::vector<Row> rows = {
      {"waiting for the answer within the time-out", {}, 999ms, false},
      {"no answer for a whole time-out", {}, 1000ms, true},
      {"a slow first byte starts the measure", {{900ms, 10}}, 1800ms, false},
      {"silence after a byte", {{100ms, 2000}}, 1100ms, true},
      {"a kilobyte in a time-out", {{100ms, 512}, {600ms, 512}}, 1100ms, false},
      {"less than a kilobyte in a time-out", {{100ms, 512}, {600ms, 511}}, 1100ms, true},
      {"a byte every 100 ms", {{100ms, 1}, {200ms, 1}, {300ms, 1}, {400ms, 1}, {500ms, 1}, {600ms, 1},
                                {700ms, 1}, {800ms, 1}, {900ms, 1}, {1000ms, 1}}, 1100ms, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Clock::time_point start{};
    TransferPace pace(1s, start);
    for (const Arrival& arrival : row.arrivals) {
      pace.on_received(arrival.bytes, start + arrival.at);
      EXPECT_FALSE(pace.stalled(start + arrival.at));
    }
    EXPECT_EQ(pace.stalled(start + row.checked_at), row.stalled);
  }
}

// Each time-out is measured afresh: enough in one does not carry a slow one after it.
TEST(TransferPace, EachTimeoutOnItsOwn) {
  const Clock::time_point start{};
  TransferPace pace(1s, start);
  pace.on_received(50000, start);
  pace.on_received(50000, start + 900ms);
  EXPECT_FALSE(pace.stalled(start + 1000ms));
  pace.on_received(100, start + 1500ms);
  EXPECT_FALSE(pace.stalled(start + 1500ms));
  EXPECT_TRUE(pace.stalled(start + 2000ms));
}

// Sending counts against silence only; it does not start the measure of the answer.
TEST(TransferPace, SendingEndsSilence) {
  const Clock::time_point start{};
  TransferPace pace(1s, start);
  pace.on_sent(start + 800ms);
  EXPECT_FALSE(pace.stalled(start + 1500ms));
  EXPECT_TRUE(pace.stalled(start + 1800ms));
}

// A loop that wakes at next_check sees every stall when it happens, and no sooner.
TEST(TransferPace, NextCheckWhenSilenceOrWindowEnds) {
  struct Row {
    std::string name;
    std::vector<std::chrono::milliseconds> received;  // 600 bytes each
    std::chrono::milliseconds checked_at;              // stalled() asked here first
    std::chrono::milliseconds next_check;
  };
  const std::vector<Row> rows = {
      {"waiting for the answer", {}, 0ms, 1000ms},
      {"the window of the answer", {100ms, 900ms}, 900ms, 1100ms},
      {"a later window after a full one", {100ms, 900ms}, 1100ms, 1900ms},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Clock::time_point start{};
    TransferPace pace(1s, start);
    for (const std::chrono::milliseconds at : row.received) pace.on_received(600, start + at);
    EXPECT_FALSE(pace.stalled(start + row.checked_at));
    EXPECT_EQ(pace.next_check(), start + row.next_check);
  }
}

}  // namespace
}  // namespace qtf
