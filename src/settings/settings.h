// What the program keeps across runs, held in memory: pz.ini, read once at start, and the
// hall's title and the window's size in files of their own. A change is in force at once
// and reaches the disk on a thread of the object's own, a short while later, so that the
// steps of a spin box make one write; each file is replaced whole (whole_file.h). A write
// that fails is told through the listener. Used from one thread.
//
// pz.ini, in code page 936, as the program has always kept it:
//   [shaixuan] je1, je2, yj, pl   the filter boxes, as typed
//   [jiasu]    xianqiang          抢先请求, "1" on, anything else off
//              suiji              随机间隔, "1" on
//              shiduan            按时段调速, "1" on
//              lengque            冷却: whole minutes, 0 none
//   [shijian]  kaishi, jieshu     the hosting hours, "HH:MM" local time; empty: always
//   [tuisong]  url                push URLs separated by blanks; the file is 0600 while any is set
//              chongfu            minutes between a take's repeats (unset: 5; 0: told once)
//              huibao             hours between digests (0: none)
//              yinliang           the alarm's volume in percent (unset: 100; 0: muted)
//   [qidong]   jixu               继续上次的托管: hosting that ran as the program last ended resumes
//
// Beside pz.ini: whether hosting runs ("1\n" or "0\n", hosting_state_path), written as it
// starts and stops but not as the program ends, so that a quit, a logout or a crash leaves
// it set; and the XDG autostart entry (autostart_entry.h), there while 随系统启动 is ticked.
//
//   Settings settings({.settings = settings_file_path(dir)}, show_in_status_bar);
//   settings.set_rest_minutes(30);   // written within kSettingsCoalescing
//   settings.flush();                // written now
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "settings/window_size_file.h"
#include "tasks/pace/hosting_hours.h"
#include "text/text_types.h"

namespace qtf {

// How long changes gather before they are written together.
inline constexpr std::chrono::milliseconds kSettingsCoalescing{300};

// A day: a longer rest is cut to it.
inline constexpr int kLongestRestMinutes = 24 * 60;
inline constexpr int kDefaultTakeRepeatMinutes = 5;
// A day: longer repeats are cut to it.
inline constexpr int kLongestTakeRepeatMinutes = 24 * 60;
// A week.
inline constexpr int kLongestDigestHours = 7 * 24;
inline constexpr int kLoudestAlarmPercent = 100;

class Settings {
 public:
  // An empty path keeps nothing of its kind.
  struct Files {
    std::string settings;     // pz.ini
    std::string hall_title;   // the title's code page 936 bytes alone (hall_title_file.h)
    std::string window_size;  // "WIDTHxHEIGHT[ maximized]\n" (window_size_file.h)
    std::string hosting_state;  // "1\n" while hosting runs, "0\n" once it stopped
    std::string autostart;      // the XDG autostart entry
    std::string autostart_program;  // what the entry starts
  };
  // Called on the writer's thread with what to tell the worker (code page 936).
  using WriteFailed = std::function<void(const Text&)>;

  explicit Settings(Files files, WriteFailed write_failed = {},
                    std::chrono::milliseconds coalescing = kSettingsCoalescing);
  // Writes what is still waiting.
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // A filter key of kFilterSettingKeys; empty when unset.
  Text filter_setting(std::string_view key) const;
  void set_filter_setting(std::string_view key, std::string_view value);

  bool early_buyer_page() const;
  void set_early_buyer_page(bool on);
  bool random_intervals() const;
  void set_random_intervals(bool on);
  bool release_pace() const;
  void set_release_pace(bool on);
  // The leading whole number stored, cut to kLongestRestMinutes; 0 when unset or not a
  // positive number of 32 bits.
  int rest_minutes() const;
  void set_rest_minutes(int minutes);

  // A time that is no clock time counts as unset.
  HostingHours hosting_hours() const;
  // Both keys in one write, an unset one empty.
  void set_hosting_hours(const HostingHours& hours);

  TextArray push_urls() const;
  // Joined by one space.
  void set_push_urls(const TextArray& urls);
  // Cut to kLongestTakeRepeatMinutes; kDefaultTakeRepeatMinutes when unset, 0 when the value
  // is no whole number of 32 bits or below 0.
  int take_repeat_minutes() const;
  void set_take_repeat_minutes(int minutes);
  // Cut to kLongestDigestHours; 0 when unset or not a positive number.
  int digest_hours() const;
  void set_digest_hours(int hours);
  // Cut to kLoudestAlarmPercent; kLoudestAlarmPercent when unset, 0 when the value is no
  // whole number of 32 bits or below 0.
  int alarm_volume() const;
  void set_alarm_volume(int percent);

  // 继续上次的托管.
  bool resume_hosting() const;
  void set_resume_hosting(bool on);
  // Hosting ran as the program last ended: the state file says so.
  bool hosting_left_running() const { return hosting_running_; }
  // Kept at once (within kSettingsCoalescing) as hosting starts or stops.
  void set_hosting_running(bool runs);
  // 随系统启动: the autostart entry is there.
  bool starts_with_session() const { return starts_with_session_; }
  // Writes the entry, or removes it.
  void set_starts_with_session(bool on);

  // Empty when none is kept.
  const Text& hall_title() const { return hall_title_; }
  void set_hall_title(const Text& title);
  const std::optional<WindowSize>& window_size() const { return window_size_; }
  void set_window_size(const WindowSize& size);

  // Returns once every change made before it is written or has failed.
  void flush();

 private:
  // One file's latest bytes, waiting for the writer.
  struct Write {
    std::string bytes;
    std::optional<unsigned> mode;  // unset: the file's own
    bool refused = false;          // never replaces the file: it could not be read at start
    bool remove = false;           // the file goes instead
  };

  // pz.ini as text now holds it; a text that changes no byte writes nothing.
  void keep_settings(std::string text);
  void keep(const std::string& path, Write write);
  void run();

  const Files files_;
  const WriteFailed write_failed_;
  const std::chrono::milliseconds coalescing_;

  // The owner's thread alone touches these.
  std::string settings_text_;
  bool settings_unreadable_ = false;
  Text hall_title_;
  std::optional<WindowSize> window_size_;
  bool hosting_running_ = false;
  bool starts_with_session_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::map<std::string, Write> waiting_;
  std::chrono::steady_clock::time_point waiting_since_;
  std::uint64_t changes_ = 0;
  std::uint64_t changes_written_ = 0;
  bool flushing_ = false;
  bool stopping_ = false;
  std::thread writer_;  // last: it starts once the rest is there
};

}  // namespace qtf
