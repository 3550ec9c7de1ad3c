// The alarm of a take: an event sound of the desktop's sound theme, played by the program
// itself through the desktop's sound server (libcanberra's PulseAudio driver, which
// PipeWire serves too), again and again until it is stopped, since a notice's sound hint
// is one blip at best and many notification services ignore it. libcanberra is loaded on
// the first ring, never at start; every call into it runs on a thread of the alarm's own,
// as opening the server's connection and starting a sound wait for the server. Without
// the library, the sound or a server, nothing plays and the next round tries again.
//
//   AlarmSound alarm;
//   alarm.set_volume(80);   // percent of the stream's full volume; 0 mutes
//   alarm.ring();           // round after round until stop()
//   alarm.stop();
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "settings/settings.h"

struct ca_context;  // libcanberra's

namespace qtf {

inline constexpr char kAlarmSoundName[] = "alarm-clock-elapsed";
// Between the rounds of a ringing alarm.
inline constexpr std::chrono::milliseconds kAlarmPause{1500};

class AlarmSound {
 public:
  // sound: an event sound's name in the freedesktop sound theme.
  explicit AlarmSound(std::string sound = kAlarmSoundName);
  // Stops the sound playing and ends the thread.
  ~AlarmSound();
  AlarmSound(const AlarmSound&) = delete;
  AlarmSound& operator=(const AlarmSound&) = delete;

  // From the next round on; cut to 0 … kLoudestAlarmPercent.
  void set_volume(int percent);
  // Round after round until stop(); muted, nothing plays.
  void ring();
  // One round, unless already ringing.
  void ring_once();
  // The round playing ends at once.
  void stop();

 private:
  enum class Want { kSilence, kOnce, kRinging };
  class Player;

  void want(Want want);
  void run();
  // Returns, the lock held, once the round ended or was stopped; false when none began.
  bool play_round(Player& player, std::unique_lock<std::mutex>& lock, int volume);
  // libcanberra's word that the round ended, on a thread of its own.
  static void round_ended(ca_context* context, std::uint32_t id, int error, void* alarm);

  const std::string sound_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Want want_ = Want::kSilence;
  int volume_ = kLoudestAlarmPercent;
  bool quitting_ = false;
  bool round_over_ = false;
  std::thread thread_;  // started by the first ring that plays
};

}  // namespace qtf
