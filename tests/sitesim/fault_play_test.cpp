// The simulator's faults that hold or cut a connection, seen from a plain socket: what the
// client meets, that the request was recorded first, that every wait ends when the client
// leaves or the simulator stops, and the per-request choice of fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "raw_client.h"
#include "site_simulator.h"

namespace qtf::sim {
namespace {

using namespace std::chrono_literals;

// Far beyond any test's time-out: only the client or stop() can end such a wait.
constexpr std::chrono::milliseconds kForever = std::chrono::minutes(10);

class FaultPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.start()); }

  // Sends request on client and waits until the simulator recorded it.
  void send_recorded(RawClient& client, const std::string& request) {
    const std::size_t before = sim.requests().size();
    ASSERT_TRUE(client.send_bytes(request));
    ASSERT_TRUE(sim.wait_for_requests(before + 1, 5s));
  }

  SiteSimulator sim;
};

TEST_F(FaultPlayTest, StallHoldsUntilTheClientLeavesAndResetResets) {
  struct Case {
    Fault fault;
    bool open_while_client_stays;
    int end_errno;  // how the connection ends once the client has stopped sending
  };
  for (const Case& c : {Case{Fault::kStall, true, 0}, Case{Fault::kReset, false, ECONNRESET}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    sim.change_scenario([&](Scenario& s) {
      s.fault = c.fault;
      s.fault_path = "/Ajax/";
    });
    sim.clear_requests();
    RawClient client(sim.port());
    send_recorded(client, request_bytes("POST", "/Ajax/Task.ashx", kSession, "action=checkRobTask&itemId=17"));
    EXPECT_EQ(sim.requests()[0].body, "action=checkRobTask&itemId=17");

    if (c.open_while_client_stays) {
      EXPECT_EQ(client.read_for(300ms), "");
      EXPECT_EQ(client.end_errno(), -1);
      // Other connections and paths are answered meanwhile.
      EXPECT_EQ(get(sim, "/login").status_line(), "HTTP/1.1 200 OK");
    }
    client.finish_sending();
    EXPECT_EQ(client.read_to_close(), "");
    EXPECT_EQ(client.end_errno(), c.end_errno);
  }
}

TEST_F(FaultPlayTest, WaitsEndWhenTheClientLeavesOrTheSimulatorStops) {
  struct Case {
    Fault fault;
    bool head_first;  // a whole head is sent before the first wait
  };
  const Case cases[] = {
      {Fault::kDelay, false},
      {Fault::kStall, false},
      {Fault::kTrickle, true},
      {Fault::kTrickleHead, false},
  };
  for (const bool simulator_stops : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + (simulator_stops ? " stop" : " client leaves"));
      ASSERT_TRUE(sim.start());
      sim.change_scenario([&](Scenario& s) {
        s.fault = c.fault;
        s.delay = kForever;
      });
      RawClient client(sim.port());
      send_recorded(client, request_bytes("GET", "/login"));
      if (c.head_first) {
        EXPECT_EQ(client.read_answer().status_line(), "HTTP/1.1 200 OK");
      }
      if (simulator_stops) {
        sim.stop();
      } else {
        client.finish_sending();
      }
      // Ended by the simulator's close, not by the client's 10 s limit, and nothing more sent.
      EXPECT_EQ(client.read_to_close(), "");
      EXPECT_EQ(client.end_errno(), 0);
      sim.stop();
    }
  }
}

TEST_F(FaultPlayTest, PerRequestChoiceDecidesEveryFaultInsteadOfTheScenarios) {
  // Holds checks, drops buyer pages, slows the member page; the rest answers at once.
  std::atomic<bool> recorded_before_choice = true;
  const auto choose = [&](const RecordedRequest& r) {
    const std::vector<RecordedRequest> seen = sim.requests();
    recorded_before_choice = recorded_before_choice && std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
      return s.request_line == r.request_line && s.connection == r.connection;
    });
    if (r.target().starts_with("/Ajax/Task.ashx")) return FaultChoice{Fault::kStall};
    if (r.target().starts_with("/member/view/choiceBuyer.aspx")) return FaultChoice{Fault::kEmptyReply};
    if (r.target() == "/member/") return FaultChoice{Fault::kDelay, 150ms};
    return FaultChoice{};
  };
  sim.change_scenario([&](Scenario& s) {
    s.fault = Fault::kStatus500;
    s.fault_count = 1;
    s.fault_for_request = choose;
  });
  RawClient held(sim.port());
  send_recorded(held, request_bytes("POST", "/Ajax/Task.ashx", kSession, "action=checkRobTask&itemId=17"));

  struct Case {
    std::string target;
    std::string status_line;  // "": closed unanswered
    std::chrono::milliseconds at_least;
  };
  const Case cases[] = {
      {"/login", "HTTP/1.1 200 OK", 0ms},
      {"/member/taskHall/", "HTTP/1.1 200 OK", 0ms},
      {"/member/", "HTTP/1.1 200 OK", 150ms},
      {"/member/view/choiceBuyer.aspx?flag=0&itemId=17", "", 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto sent_at = std::chrono::steady_clock::now();
    EXPECT_EQ(get(sim, c.target).status_line(), c.status_line);
    EXPECT_GE(std::chrono::steady_clock::now() - sent_at, c.at_least);
  }
  EXPECT_EQ(held.read_for(50ms), "");
  EXPECT_EQ(held.end_errno(), -1);  // still held while the others were answered
  EXPECT_TRUE(recorded_before_choice);
  // The scenario's own fault was neither played nor spent.
  EXPECT_EQ(sim.scenario().fault, Fault::kStatus500);
  EXPECT_EQ(sim.scenario().fault_count, 1);

  sim.change_scenario([](Scenario& s) { s.fault_for_request = nullptr; });
  EXPECT_EQ(get(sim, "/login").status_line(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(get(sim, "/login").status_line(), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace qtf::sim
