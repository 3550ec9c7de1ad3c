// Requests on Qt's event loop against the service simulator: they return at once, the
// event loop goes on while they wait, and two can be in flight together.
#include "app/shell/qt_request_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/http_request.h"
#include "site_simulator.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Answer {
  std::optional<Text> page;
  Text status;
  Clock::time_point at;
};

class QtRequestLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(simulator_.start());
    simulator_.change_scenario([](sim::Scenario& s) {
      s.tasks = {{"17", "12.00", "3.50"}};
      s.fault = sim::Fault::kDelay;
      s.delay = 300ms;
    });
  }
  void TearDown() override { simulator_.stop(); }

  std::string url(const std::string& path) const { return simulator_.site_address() + path; }

  // Starts a GET of path; the event loop quits once every started request has ended.
  void start(Answer& answer, const std::string& path) {
    ++started_;
    start_http_request(loop_.requests(), {.url = url(path), .cookie_text = session_},
                       [this, &answer](HttpResponse r) {
                         answer.status = std::move(r.status_text);
                         answer.page = std::move(r.page);
                         answer.at = Clock::now();
                         if (++ended_ == started_) events_.quit();
                       });
  }

  // Runs Qt's event loop until the requests end; false when they take longer than 10 s.
  bool run_events() {
    QTimer limit;
    limit.setSingleShot(true);
    bool timed_out = false;
    QObject::connect(&limit, &QTimer::timeout, [this, &timed_out] {
      timed_out = true;
      events_.quit();
    });
    limit.start(10s);
    events_.exec();
    return !timed_out;
  }

  sim::SiteSimulator simulator_;
  Text session_ = "ASP.NET_SessionId=test-session";
  QtRequestLoop loop_;
  QEventLoop events_;
  int started_ = 0;
  int ended_ = 0;
};

TEST_F(QtRequestLoopTest, RequestEndsWhileTheEventLoopRuns) {
  Answer hall;
  start(hall, "/member/taskHall/");
  EXPECT_FALSE(hall.page.has_value());  // started, not waited for

  // Other events go on while the answer is awaited.
  int ticks_while_waiting = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (!hall.page) ++ticks_while_waiting;
  });
  ticker.start(20ms);
  ASSERT_TRUE(run_events());

  EXPECT_EQ(hall.status, "200 OK");
  EXPECT_NE(hall.page->find("RobTask(17)"), std::string::npos);
  EXPECT_GE(ticks_while_waiting, 1);
  EXPECT_EQ(loop_.requests().in_flight(), 0u);
}

TEST_F(QtRequestLoopTest, TwoInFlightAtOnce) {
  Answer member, hall;
  start(member, "/member/");
  start(hall, "/member/taskHall/");
  EXPECT_EQ(loop_.requests().in_flight(), 2u);
  ASSERT_TRUE(run_events());

  EXPECT_EQ(member.status, "200 OK");
  EXPECT_EQ(hall.status, "200 OK");
  const auto requests = simulator_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].connection, requests[1].connection);
  // Both had arrived before the first answer came back.
  for (const auto& request : requests) EXPECT_LT(request.received_at, std::min(member.at, hall.at));
}

}  // namespace
}  // namespace qtf

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
