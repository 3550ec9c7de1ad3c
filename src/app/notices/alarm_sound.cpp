#include "app/notices/alarm_sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "tasks/grab/grab_outcome.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

// After a round that could not play: a server that is not there is not asked every moment.
constexpr std::chrono::seconds kRetryPause{10};
// A round whose end never comes (a server that stopped answering) counts as over then.
constexpr std::chrono::minutes kLongestRound{1};

constexpr char kLibrary[] = "libcanberra.so.0";

// libcanberra takes decibels, and the server shows a volume as the cube root of its
// amplitude: 50 % is 60 * log10(0.5) dB. Whole decibels read the same in every locale.
QByteArray decibels(int percent) {
  return QByteArray::number(std::lround(60.0 * std::log10(percent / static_cast<double>(kLoudestAlarmPercent))));
}

}  // namespace

// libcanberra as loaded, and its connection to the sound server; the alarm's thread alone
// uses it. The library stays loaded to the program's end: its sound drivers are modules
// of their own.
class AlarmSound::Player {
 public:
  ~Player() {
    if (context_) destroy_(context_);
  }

  // Connected to the server, the library loaded first when it is not.
  bool connected() {
    if (context_) return true;
    if (!loaded() || create_(&context_) != CA_SUCCESS) return false;
    const QByteArray name = shown_text(kMainWindowTitle).toUtf8();
    // The desktop's sound server, whatever else libcanberra could reach.
    if (set_driver_(context_, "pulse") != CA_SUCCESS ||
        change_props_(context_, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                      "org.example.qitongfang", CA_PROP_APPLICATION_ICON_NAME, "qitongfang", nullptr) != CA_SUCCESS ||
        open_(context_) != CA_SUCCESS) {
      disconnect();
      return false;
    }
    return true;
  }

  void disconnect() {
    destroy_(std::exchange(context_, nullptr));
  }

  // The sound's round starts; finished is called once when it ends.
  bool play(const std::string& sound, int volume, ca_finish_callback_t finished, void* data) {
    ca_proplist* properties = nullptr;
    if (proplist_create_(&properties) != CA_SUCCESS) return false;
    const QByteArray description = shown_text(kTaskTakenText).toUtf8();
    proplist_sets_(properties, CA_PROP_EVENT_ID, sound.c_str());
    proplist_sets_(properties, CA_PROP_EVENT_DESCRIPTION, description.constData());
    proplist_sets_(properties, CA_PROP_MEDIA_ROLE, "event");
    proplist_sets_(properties, CA_PROP_CANBERRA_VOLUME, decibels(volume).constData());
    const int played = play_full_(context_, kRound, properties, finished, data);
    proplist_destroy_(properties);
    if (played != CA_SUCCESS) disconnect();
    return played == CA_SUCCESS;
  }

  void cancel() { cancel_(context_, kRound); }

 private:
  static constexpr std::uint32_t kRound = 1;  // one round at a time

  template <typename Function>
  bool resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library_, name));
    return function != nullptr;
  }

  bool loaded() {
    if (library_) return create_ != nullptr;
    library_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library_) return false;
    const bool resolved =
        resolve(create_, "ca_context_create") && resolve(set_driver_, "ca_context_set_driver") &&
        resolve(change_props_, "ca_context_change_props") && resolve(open_, "ca_context_open") &&
        resolve(destroy_, "ca_context_destroy") && resolve(play_full_, "ca_context_play_full") &&
        resolve(cancel_, "ca_context_cancel") && resolve(proplist_create_, "ca_proplist_create") &&
        resolve(proplist_destroy_, "ca_proplist_destroy") && resolve(proplist_sets_, "ca_proplist_sets");
    if (!resolved) create_ = nullptr;
    return resolved;
  }

  void* library_ = nullptr;
  ca_context* context_ = nullptr;
  decltype(&ca_context_create) create_ = nullptr;
  decltype(&ca_context_set_driver) set_driver_ = nullptr;
  decltype(&ca_context_change_props) change_props_ = nullptr;
  decltype(&ca_context_open) open_ = nullptr;
  decltype(&ca_context_destroy) destroy_ = nullptr;
  decltype(&ca_context_play_full) play_full_ = nullptr;
  decltype(&ca_context_cancel) cancel_ = nullptr;
  decltype(&ca_proplist_create) proplist_create_ = nullptr;
  decltype(&ca_proplist_destroy) proplist_destroy_ = nullptr;
  decltype(&ca_proplist_sets) proplist_sets_ = nullptr;
};

AlarmSound::AlarmSound(std::string sound) : sound_(std::move(sound)) {}

AlarmSound::~AlarmSound() {
  {
    const std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AlarmSound::set_volume(int percent) {
  Want now = Want::kSilence;
  {
    const std::lock_guard lock(mutex_);
    volume_ = std::clamp(percent, 0, kLoudestAlarmPercent);
    now = want_;
  }
  want(now);  // an alarm ringing muted is heard from now on
}

void AlarmSound::ring() { want(Want::kRinging); }

void AlarmSound::ring_once() { want(Want::kOnce); }

void AlarmSound::stop() { want(Want::kSilence); }

void AlarmSound::want(Want want) {
  {
    const std::lock_guard lock(mutex_);
    if (want == Want::kOnce && want_ == Want::kRinging) return;
    want_ = want;
    // Nothing is loaded for an alarm that is never heard.
    if (want == Want::kSilence || volume_ == 0 || thread_.joinable()) {
      wake_.notify_all();
      return;
    }
  }
  thread_ = std::thread(&AlarmSound::run, this);
}

void AlarmSound::run() {
  Player player;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quitting_ || want_ != Want::kSilence; });
    if (quitting_) return;
    if (want_ == Want::kOnce) want_ = Want::kSilence;
    const int volume = volume_;
    const bool heard = volume == 0 || play_round(player, lock, volume);
    if (want_ != Want::kRinging) continue;
    wake_.wait_for(lock, heard ? std::chrono::milliseconds(kAlarmPause) : std::chrono::milliseconds(kRetryPause),
                   [this] { return quitting_ || want_ != Want::kRinging; });
  }
}

bool AlarmSound::play_round(Player& player, std::unique_lock<std::mutex>& lock, int volume) {
  round_over_ = false;
  lock.unlock();
  const bool started = player.connected() && player.play(sound_, volume, &AlarmSound::round_ended, this);
  lock.lock();
  if (!started) return false;
  wake_.wait_for(lock, kLongestRound, [this] { return round_over_ || want_ == Want::kSilence || quitting_; });
  if (!round_over_) {
    lock.unlock();
    player.cancel();
    lock.lock();
    wake_.wait_for(lock, kLongestRound, [this] { return round_over_; });
  }
  return true;
}

void AlarmSound::round_ended(ca_context*, std::uint32_t, int, void* alarm) {
  auto* self = static_cast<AlarmSound*>(alarm);
  {
    const std::lock_guard lock(self->mutex_);
    self->round_over_ = true;
  }
  self->wake_.notify_all();
}

}  // namespace qtf
