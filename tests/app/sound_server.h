// A sound server of the test's own: a PulseAudio daemon with one null sink, which plays
// in real time into nothing, taking clients on a socket in a folder of the test's; while
// it lives, PULSE_SERVER and PULSE_COOKIE point the test's clients at it. Its state, its
// runtime folder and the cookie stay in that folder: nothing reaches the runner's home or
// sound.
//
//   SoundServer sound;
//   ASSERT_TRUE(sound.start());
//   sound.streams();   // each stream playing, as `pactl list sink-inputs` tells it
#pragma once

#include <QProcess>
#include <QStringList>
#include <optional>

#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {

class SoundServer {
 public:
  ~SoundServer();

  // Starts it and waits until it takes clients; false when it does not within 10 s.
  bool start();
  // One text per stream playing now: its volume, its properties.
  QStringList streams() const;

 private:
  TempDir dir_;
  QProcess daemon_;
  std::optional<ScopedEnvironment> server_;
  std::optional<ScopedEnvironment> cookie_;
};

}  // namespace qtf
