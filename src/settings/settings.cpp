/*
 * Keeps pz.ini as one text in memory and parses it anew for a getter, so a change shows in the
 * next read whether or not it has reached the disk. A setter builds the changed text and gives it
 * to keep_settings, which queues it through keep; the smaller files are queued directly. On the
 * writer's thread, run takes the queue once the coalescing time is over and replaces or removes
 * the files. mutex_ guards the queue with its counters and flags, while the values behind the
 * getters stay with the owner's thread and reach the writer only as copies.
 */
#include "settings/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "settings/autostart_entry.h"
#include "settings/hall_title_file.h"
#include "settings/profile_file.h"
#include "settings/push_settings.h"
#include "settings/whole_file.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

// Where a setting lives in pz.ini.
struct Key {
  std::string_view section;
  std::string_view name;
};
constexpr std::string_view kFilterSection = "shaixuan";
constexpr Key kEarlyBuyerPage{"jiasu", "xianqiang"};
constexpr Key kRandomIntervals{"jiasu", "suiji"};
constexpr Key kReleasePace{"jiasu", "shiduan"};
constexpr Key kRestMinutes{"jiasu", "lengque"};
constexpr Key kHoursFrom{"shijian", "kaishi"};
constexpr Key kHoursTo{"shijian", "jieshu"};
constexpr Key kPushUrls{"tuisong", "url"};
constexpr Key kTakeRepeat{"tuisong", "chongfu"};
constexpr Key kDigest{"tuisong", "huibao"};
constexpr Key kAlarmVolume{"tuisong", "yinliang"};
constexpr Key kResumeHosting{"qidong", "jixu"};

Text stored(std::string_view settings_text, Key key) { return profile_string(settings_text, key.section, key.name); }

std::string with(std::string_view settings_text, Key key, std::string_view value) {
  return with_profile_string(settings_text, key.section, key.name, value);
}

// The push URLs carry the services' secrets.
constexpr unsigned kPrivateMode = 0600;

constexpr std::string_view kSaveFailed =  // 设置保存失败：未能写入
    "\xC9\xE8\xD6\xC3\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xB4\xC4\xDC\xD0\xB4\xC8\xEB ";

Text save_failed_text(const std::string& path) {
  return Text(kSaveFailed) + std::filesystem::path(path).filename().string();
}

// Gone, or never there.
bool remove_file(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  return !error;
}

std::string_view switch_text(bool on) { return on ? "1" : "0"; }

// Only an empty value counts as unset; one that is no number becomes 0, not the default. With
// unset 5 and longest 1440, "" gives 5, "abc" and "-3" give 0, and "2000" gives 1440.
int whole_number(const Text& stored, int unset, int longest) {
  if (stored.empty()) return unset;
  return std::clamp<int>(to_integer_in_range(stored).value_or(0), 0, longest);
}

Text clock_text(const std::optional<int>& minutes) { return minutes ? clock_minutes_text(*minutes) : Text(); }

}  // namespace

Settings::Settings(Files files, WriteFailed write_failed, std::chrono::milliseconds coalescing)
    : files_(std::move(files)), write_failed_(std::move(write_failed)), coalescing_(coalescing) {
  if (!files_.settings.empty()) {
    if (std::optional<std::string> text = read_file_whole(files_.settings)) {
      settings_text_ = std::move(*text);
    } else {
      // Replacing a file that could not be read would lose all it holds.
      struct stat existing {};
      // A missing file leaves this false, so the first write may create it. A file that is there
      // but unreadable sets it: changes then hold in memory, while each write of pz.ini is refused
      // and reported.
      settings_unreadable_ = ::stat(files_.settings.c_str(), &existing) == 0;
    }
  }
  hall_title_ = read_hall_title(files_.hall_title);
  window_size_ = read_window_size(files_.window_size);
  hosting_running_ = !files_.hosting_state.empty() && read_file_whole(files_.hosting_state).value_or("").starts_with('1');
  starts_with_session_ = !files_.autostart.empty() && std::filesystem::exists(files_.autostart);
  writer_ = std::thread([this] { run(); });
}

Settings::~Settings() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The lock is released before the join, because run needs it to finish. stopping_ ends the
  // coalescing wait early, and run returns only once the queue is empty.
  wake_.notify_one();
  writer_.join();
}

Text Settings::filter_setting(std::string_view key) const { return stored(settings_text_, {kFilterSection, key}); }

void Settings::set_filter_setting(std::string_view key, std::string_view value) {
  keep_settings(with(settings_text_, {kFilterSection, key}, value));
}

bool Settings::early_buyer_page() const { return stored(settings_text_, kEarlyBuyerPage) == "1"; }

void Settings::set_early_buyer_page(bool on) { keep_settings(with(settings_text_, kEarlyBuyerPage, switch_text(on))); }

bool Settings::random_intervals() const { return stored(settings_text_, kRandomIntervals) == "1"; }

void Settings::set_random_intervals(bool on) { keep_settings(with(settings_text_, kRandomIntervals, switch_text(on))); }

bool Settings::release_pace() const { return stored(settings_text_, kReleasePace) == "1"; }

void Settings::set_release_pace(bool on) { keep_settings(with(settings_text_, kReleasePace, switch_text(on))); }

int Settings::rest_minutes() const {
  return whole_number(stored(settings_text_, kRestMinutes), 0, kLongestRestMinutes);
}

void Settings::set_rest_minutes(int minutes) {
  keep_settings(with(settings_text_, kRestMinutes, std::to_string(minutes)));
}

HostingHours Settings::hosting_hours() const {
  return hosting_hours_from(stored(settings_text_, kHoursFrom), stored(settings_text_, kHoursTo));
}

void Settings::set_hosting_hours(const HostingHours& hours) {
  // The inner call's text feeds the outer one, so both keys reach keep_settings as a single change
  // and no write can hold a new start with an old end.
  keep_settings(with(with(settings_text_, kHoursFrom, clock_text(hours.from)), kHoursTo, clock_text(hours.to)));
}

TextArray Settings::push_urls() const { return split_push_urls(stored(settings_text_, kPushUrls)); }

void Settings::set_push_urls(const TextArray& urls) {
  Text joined;
  for (const Text& url : urls) {
    if (!joined.empty()) joined += ' ';
    joined += url;
  }
  keep_settings(with(settings_text_, kPushUrls, joined));
}

int Settings::take_repeat_minutes() const {
  return whole_number(stored(settings_text_, kTakeRepeat), kDefaultTakeRepeatMinutes, kLongestTakeRepeatMinutes);
}

void Settings::set_take_repeat_minutes(int minutes) {
  keep_settings(with(settings_text_, kTakeRepeat, std::to_string(minutes)));
}

int Settings::digest_hours() const { return whole_number(stored(settings_text_, kDigest), 0, kLongestDigestHours); }

void Settings::set_digest_hours(int hours) { keep_settings(with(settings_text_, kDigest, std::to_string(hours))); }

int Settings::alarm_volume() const {
  // The default and the upper limit are the same here: a missing value gives 100, "150" gives 100,
  // and "0" stays 0.
  return whole_number(stored(settings_text_, kAlarmVolume), kLoudestAlarmPercent, kLoudestAlarmPercent);
}

void Settings::set_alarm_volume(int percent) {
  keep_settings(with(settings_text_, kAlarmVolume, std::to_string(percent)));
}

bool Settings::resume_hosting() const { return stored(settings_text_, kResumeHosting) == "1"; }

void Settings::set_resume_hosting(bool on) { keep_settings(with(settings_text_, kResumeHosting, switch_text(on))); }

void Settings::set_hosting_running(bool runs) {
  if (runs == hosting_running_) return;
  hosting_running_ = runs;
  if (!files_.hosting_state.empty()) keep(files_.hosting_state, {.bytes = runs ? "1\n" : "0\n"});
}

void Settings::set_starts_with_session(bool on) {
  // Without an autostart path the flag stays false, so starts_with_session never reports an entry
  // that could not be kept.
  if (on == starts_with_session_ || files_.autostart.empty()) return;
  starts_with_session_ = on;
  keep(files_.autostart, {.bytes = on ? autostart_entry(files_.autostart_program) : std::string(), .remove = !on});
}

void Settings::set_hall_title(const Text& title) {
  hall_title_ = title;
  if (!files_.hall_title.empty()) keep(files_.hall_title, {.bytes = title});
}

void Settings::set_window_size(const WindowSize& size) {
  window_size_ = size;
  if (!files_.window_size.empty()) keep(files_.window_size, {.bytes = window_size_line(size)});
}

void Settings::keep_settings(std::string text) {
  if (text == settings_text_) return;
  // This must come before push_urls() below, which reads settings_text_: the mode has to follow
  // the new text, not the one it replaces.
  settings_text_ = std::move(text);
  if (files_.settings.empty()) return;
  // Made private before the first URL is in it, and kept so while any is.
  const bool secrets = !push_urls().empty();
  keep(files_.settings, {.bytes = settings_text_,
                         .mode = secrets ? std::optional<unsigned>(kPrivateMode) : std::nullopt,
                         .refused = settings_unreadable_});
}

void Settings::keep(const std::string& path, Write write) {
  {
    std::lock_guard lock(mutex_);
    // Only the first change of a batch sets the time, so later ones do not put the write off. With
    // 300 ms, changes at 0 and 200 ms are both written at about 300 ms.
    if (waiting_.empty()) waiting_since_ = std::chrono::steady_clock::now();
    // A later write to the same path takes the place of the waiting one, so the file gets only its
    // latest bytes.
    waiting_[path] = std::move(write);
    ++changes_;
  }
  wake_.notify_one();
}

// Waits for the count of changes as it stands on entry; failed writes count as done too. The
// write_failed_ listener must not call this: it runs on the writer's thread, which alone advances
// changes_written_, so the wait would never end.
void Settings::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t made = changes_;
  if (changes_written_ >= made) return;
  flushing_ = true;
  wake_.notify_one();
  written_.wait(lock, [&] { return changes_written_ >= made; });
}

void Settings::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    // An empty queue here means stopping_ woke the thread; with writes still waiting it goes on
    // and writes them first.
    if (waiting_.empty()) return;
    wake_.wait_until(lock, waiting_since_ + coalescing_, [&] { return stopping_ || flushing_; });
    flushing_ = false;
    std::map<std::string, Write> batch;
    batch.swap(waiting_);
    // Read under the same lock as the swap, so it counts exactly the changes taken so far.
    const std::uint64_t covered = changes_;
    // Disk work runs unlocked, so setters never wait for it; what they queue meanwhile goes into
    // the next batch. Within a batch the files are written in path order, not in the order they
    // were changed.
    lock.unlock();
    for (const auto& [path, write] : batch) {
      // A refused write stops before replace_file_whole, leaves the file untouched and is told as
      // a failure.
      const bool written = write.remove ? remove_file(path)
                                        : !write.refused && replace_file_whole(path, write.bytes, write.mode);
      if (!written && write_failed_) write_failed_(save_failed_text(path));
    }
    lock.lock();
    // Uses covered, not changes_: if change 4 arrives while changes 1 to 3 are being written, this
    // becomes 3, and a flush waiting for 4 sleeps on until the next batch.
    changes_written_ = covered;
    written_.notify_all();
  }
}

}  // namespace qtf
