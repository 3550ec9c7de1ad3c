// A take's alarm heard: a sound server of the test's own (a PulseAudio with a null sink,
// sound_server.h) lists each stream the program plays. First the alarm alone, then in the
// real window hosting against the simulator, where a take rings it until 知道了.
#include "app/notices/alarm_sound.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <chrono>
#include <memory>

#include "app/shell/program.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "sound_server.h"
#include "testing/scoped_user_folders.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// Longer than a stream takes to show on a server that is there.
constexpr int kSilenceMs = 2500;

// A server of the test's own, and the user's folders too: libcanberra keeps a cache of the
// sounds it found there.
class AlarmSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sound_.start()); }
  bool silent_for(int ms) const {
    return !QTest::qWaitFor([&] { return !sound_.streams().isEmpty(); }, ms);
  }

  TempDir dir_;
  ScopedUserFolders folders_{dir_.path()};
  SoundServer sound_;
};

TEST_F(AlarmSoundTest, RingsAtItsVolumeAsTheProgramsAlarmUntilStopped) {
  AlarmSound alarm;
  alarm.set_volume(50);
  alarm.ring();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sound_.streams().size() == 1; }, 10000));
  const QString stream = sound_.streams().value(0);
  EXPECT_TRUE(stream.contains(QStringLiteral("event.id = \"alarm-clock-elapsed\""))) << stream.toStdString();
  EXPECT_TRUE(stream.contains(utf8("application.name = \"栖桐坊抢单程序\""))) << stream.toStdString();
  EXPECT_TRUE(stream.contains(QRegularExpression(QStringLiteral("Volume: front-left: \\d+ / +50% /"))))
      << stream.toStdString();

  alarm.stop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return sound_.streams().isEmpty(); }, 5000)) << "the round cut short";
}

// A sound shorter than the pause: each round is a stream of its own, one after the other.
TEST_F(AlarmSoundTest, RingsRoundAfterRound) {
  AlarmSound alarm("bell");
  alarm.ring();
  QSet<QString> rounds;
  const QRegularExpression index(QStringLiteral("^(\\d+)"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString& stream : sound_.streams()) rounds.insert(index.match(stream).captured(1));
        return rounds.size() >= 3;
      },
      15000))
      << rounds.size() << " rounds";
}

TEST_F(AlarmSoundTest, MutedItPlaysNothingUntilTheVolumeIsUp) {
  AlarmSound alarm;
  alarm.set_volume(0);
  alarm.ring();
  EXPECT_TRUE(silent_for(kSilenceMs));
  alarm.set_volume(30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sound_.streams().size() == 1; }, 10000));
}

class AlarmWindowTest : public AlarmSoundTest {
 protected:
  void SetUp() override {
    AlarmSoundTest::SetUp();
    ASSERT_TRUE(site_.start());
    site_.change_scenario([](sim::Scenario& s) {
      s.tasks = {{"17", "12.00", "3.50"}};
      s.default_check_msg = "nolifang";  // taken at the first tick
    });
  }
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
    program_->start();
    return *program_;
  }

  WindowTestGuard guard_;
  sim::SiteSimulator site_;
  std::unique_ptr<Program> program_;
};

TEST_F(AlarmWindowTest, ATakeRingsTheAlarmUntilTheWorkerSaysTheySawIt) {
  Program& program = start_program();
  ASSERT_TRUE(host_until_stopped(program));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sound_.streams().size() == 1; }, 10000)) << "the alarm rings";
  EXPECT_TRUE(sound_.streams().value(0).contains(utf8("application.name = \"栖桐坊抢单程序\"")));

  program.window().acknowledge_button->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return sound_.streams().isEmpty(); }, 5000));
  EXPECT_TRUE(silent_for(kSilenceMs)) << "no round after 知道了";
}

TEST_F(AlarmWindowTest, MutedInTheSettingsATakeRingsWithoutTheAlarm) {
  dir_.write("pz.ini", "[tuisong]\r\nyinliang=0\r\n");
  Program& program = start_program();
  ASSERT_TRUE(host_until_stopped(program));
  EXPECT_TRUE(program.ringing().ringing());
  EXPECT_TRUE(silent_for(kSilenceMs));
}

}  // namespace
}  // namespace qtf
