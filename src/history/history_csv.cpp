#include "history/history_csv.h"

#include <chrono>
#include <cstdio>

#include "history/local_day.h"

namespace qtf {
namespace {

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string reward_text(double reward) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", reward);
  return text;
}

std::string days_csv_header() { return "date,seen,passed,tried,lost,taken,reward,hosting_seconds\n"; }

std::string day_csv_line(const HistoryDay& day) {
  return day.date + ',' + std::to_string(day.seen) + ',' + std::to_string(day.passed) + ',' +
         std::to_string(day.tried) + ',' + std::to_string(day.lost) + ',' + std::to_string(day.taken) + ',' +
         reward_text(day.reward) + ',' + std::to_string(day.hosting_seconds) + '\n';
}

std::string days_csv(const std::vector<HistoryDay>& days) {
  std::string csv = days_csv_header();
  for (const HistoryDay& day : days) csv += day_csv_line(day);
  return csv;
}

std::string tries_csv_header() { return "first_at,last_at,times,task_id,price,reward,outcome,detail\n"; }

std::string try_csv_line(const HistoryTry& attempt) {
  return local_time_iso(attempt.first_at) + ',' + local_time_iso(attempt.last_at) + ',' +
         std::to_string(attempt.times) + ',' + csv_field(attempt.task_id) + ',' + csv_field(attempt.price) + ',' +
         csv_field(attempt.reward) + ',' + attempt.outcome + ',' + csv_field(attempt.detail) + '\n';
}

void write_tries_csv(const HistoryReader& history, std::ostream& out) {
  out << tries_csv_header();
  history.for_each_try([&out](const HistoryTry& attempt) { out << try_csv_line(attempt); });
}

std::string plan_csv_header() { return "hour_of_week,tasks_per_hour,planned_period_s\n"; }

std::string plan_csv(const ReleaseRate& rate, const std::optional<WeekPeriods>& periods) {
  std::string csv = plan_csv_header();
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    char line[64];
    std::snprintf(line, sizeof line, "%d,%.3f,", hour, rate.per_hour[static_cast<std::size_t>(hour)]);
    csv += line;
    if (periods) {
      std::snprintf(line, sizeof line, "%.3f",
                    std::chrono::duration<double>((*periods)[static_cast<std::size_t>(hour)]).count());
      csv += line;
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace qtf
