// 按时段调速 in the real window: the box loads and saves [jiasu] shiduan, and with a history
// that shows tasks appearing at this hour, hosting runs faster than its period and the
// status bar says the release-aware pace is in force; with too short a history, why not.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <ctime>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "history/history_store.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

constexpr std::time_t kDay = 24 * 3600;

// Days of hosting ending an hour before now: each day hosted for the two hours around this
// hour of the day, with tasks_an_hour new tasks in them, and an hour at the other end of
// the day with one.
void seed_history(const std::string& path, int days, int tasks_an_hour) {
  const std::time_t now = std::time(nullptr);
  HistoryStore store(path, {}, [now] { return now; });
  int id = 0;
  for (int day = days; day >= 1; --day) {
    const std::time_t around = now - day * kDay;
    const auto host = [&](std::time_t from, std::time_t to, int tasks) {
      store.hosting_started(from, 2000);
      for (int i = 0; i < tasks; ++i) {
        const std::time_t at = from + (to - from) * i / tasks;
        store.tick_ended({.started_at = at, .seen = {{.task_id = "T" + std::to_string(++id), .price = "50.00"}}});
      }
      store.tick_ended({.started_at = to});
      store.hosting_stopped(to, HostingStopReason::kWorker);
    };
    host(around - 3600, around + 3600, 2 * tasks_an_hour);
    host(around + 11 * 3600, around + 12 * 3600, 1);
  }
  store.flush();
}

class ReleasePaceWindowTest : public ::testing::Test {
 protected:
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), std::string(), std::string(), std::string(),
                                         dir_.file("history.sqlite"));
    program_->start();
    return *program_;
  }
  std::string status() const {
    const MainWindow& window = program_->window();
    return (window.hosting_state_label->text() + QString::fromUtf8(" · ") + window.hosting_status_label->text())
        .toStdString();
  }

  WindowTestGuard guard_;
  TempDir dir_;
  sim::SiteSimulator site_;
  bool started_ = site_.start();
  std::unique_ptr<Program> program_;
};

TEST_F(ReleasePaceWindowTest, WithAHistoryOfTasksAtThisHourHostingRunsFasterAndSaysWhy) {
  ASSERT_TRUE(started_);
  seed_history(dir_.file("history.sqlite"), 8, 20);
  dir_.write("pz.ini", "[jiasu]\r\nshiduan=1\r\n");
  Program& program = start_program();
  QCheckBox& box = *program.window().release_pace_box;
  EXPECT_TRUE(box.isChecked()) << "loaded";

  ASSERT_TRUE(start_hosting(program, "2"));
  const std::string shown = status();
  EXPECT_NE(shown.find("（按时段调速）"), std::string::npos) << shown;
  EXPECT_LT(program.workflow().status().period_ms, 2000) << "the busy hour runs faster than the period";
  EXPECT_GE(program.workflow().status().period_ms, 1000) << "never faster than twice the worker's rate";

  // 托管记录 draws the requests planned for each hour of today beside the tasks seen.
  program.window().history_button->click();
  ASSERT_NE(program.history_window(), nullptr);
  const auto* hours = program.history_window()->findChild<QChartView*>("history_hours_chart");  // from the module
  ASSERT_NE(hours, nullptr);
  const QList<QAbstractSeries*> series = hours->chart()->series();
  ASSERT_EQ(series.size(), 2);
  const auto* planned = qobject_cast<QLineSeries*>(series.back());
  ASSERT_NE(planned, nullptr);
  ASSERT_EQ(planned->count(), 24);
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  EXPECT_GT(planned->at(local.tm_hour).y(), 1800) << "more than an even 2 s asks, in this busy hour";
  program.history_window()->close();

  box.click();
  program.settings().flush();
  EXPECT_NE(dir_.read("pz.ini").find("shiduan=0"), std::string::npos) << "saved";
  EXPECT_EQ(program.workflow().status().period_ms, 2000) << "off: the period in force at once";
  program.workflow().stop_hosting_clicked();
}

TEST_F(ReleasePaceWindowTest, ATooShortHistoryKeepsThePeriodAndSaysSo) {
  ASSERT_TRUE(started_);
  seed_history(dir_.file("history.sqlite"), 3, 5);
  Program& program = start_program();
  QCheckBox& box = *program.window().release_pace_box;
  EXPECT_FALSE(box.isChecked()) << "off by default";
  box.click();
  program.settings().flush();
  EXPECT_NE(dir_.read("pz.ini").find("[jiasu]\r\nshiduan=1\r\n"), std::string::npos) << "saved";

  ASSERT_TRUE(start_hosting(program, "2"));
  const std::string shown = status();
  EXPECT_NE(shown.find("每 2 秒 · 按时段调速：记录不足（已托管 3/7 天，见到 33/30 个任务）"), std::string::npos) << shown;
  program.workflow().stop_hosting_clicked();
}

TEST_F(ReleasePaceWindowTest, WithoutAHistoryTheBoxIsOff) {
  ASSERT_TRUE(started_);
  dir_.write("pz.ini", "[jiasu]\r\nshiduan=1\r\n");
  program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
  program_->start();
  EXPECT_FALSE(program_->window().release_pace_box->isEnabled());
  EXPECT_FALSE(program_->window().release_pace_box->isChecked());
}

}  // namespace
}  // namespace qtf
