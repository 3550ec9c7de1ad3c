/*
 * Turns history rows and the release plan into CSV text. For days and tries the reader chosen
 * decides the head, and for tries also the form of times and the outcome words; the order of
 * columns is the same for both readers. Days and the plan are gathered into one string, while
 * tries go to the stream row by row. Titles and outcome names are held as GBK bytes and converted
 * to UTF-8 when used.
 */
#include "history/history_csv.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "history/local_day.h"
#include "text/code_page.h"

namespace qtf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDaysTitles =  // 日期,出现,符合条件,尝试,被抢走,抢到,佣金,托管时长（秒）
    "\xC8\xD5\xC6\xDA,\xB3\xF6\xCF\xD6,\xB7\xFB\xBA\xCF\xCC\xF5\xBC\xFE,\xB3\xA2\xCA\xD4,\xB1\xBB\xC7\xC0"
    "\xD7\xDF,\xC7\xC0\xB5\xBD,\xD3\xB6\xBD\xF0,\xCD\xD0\xB9\xDC\xCA\xB1\xB3\xA4\xA3\xA8\xC3\xEB\xA3\xA9";
// A hex escape swallows every hex digit behind it. The i of "id" is none, so it may follow
// directly; a title with a digit or a letter from a to f in that place needs the literal split
// there.
constexpr std::string_view kTriesTitles =  // 首次时间,最后时间,次数,任务id,任务价格,悬赏金额,结果,详情
    "\xCA\xD7\xB4\xCE\xCA\xB1\xBC\xE4,\xD7\xEE\xBA\xF3\xCA\xB1\xBC\xE4,\xB4\xCE\xCA\xFD,\xC8\xCE\xCE\xF1id,"
    "\xC8\xCE\xCE\xF1\xBC\xDB\xB8\xF1,\xD0\xFC\xC9\xCD\xBD\xF0\xB6\xEE,\xBD\xE1\xB9\xFB,\xCF\xEA\xC7\xE9";
// The outcome words the history keeps, as people read them.
struct OutcomeName {
  std::string_view word;
  std::string_view name;
};
constexpr OutcomeName kOutcomeNames[] = {
    {"refused", "\xB1\xBB\xBE\xDC\xBE\xF8"},                   // 被拒绝
    {"lost", "\xB1\xBB\xC7\xC0\xD7\xDF"},                      // 被抢走
    {"post_back_failed", "\xCC\xE1\xBD\xBB\xCA\xA7\xB0\xDC"},  // 提交失败
    {"taken", "\xC7\xC0\xB5\xBD"},                              // 抢到
    {"request_failed", "\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC"},    // 请求失败
};

// The head of a CSV for people: the mark, then the titles.
std::string people_head(std::string_view titles) { return std::string(kByteOrderMark) + gbk_to_utf8(titles) + '\n'; }

std::string outcome_for(const std::string& word, CsvReader reader) {
  if (reader == CsvReader::kPeople) {
    for (const OutcomeName& outcome : kOutcomeNames) {
      if (outcome.word == word) return gbk_to_utf8(outcome.name);
    }
  }
  // Scripts get the stored word, and so do people when the table has no name for it.
  return word;
}

std::string time_for(std::time_t at, CsvReader reader) {
  return reader == CsvReader::kPeople ? local_time_text(at) : local_time_iso(at);
}

// A quote inside is doubled: a"b,c becomes "a""b,c". An empty field stays empty, without quotes.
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

std::string days_csv(const std::vector<HistoryDay>& days, CsvReader reader) {
  std::string csv = reader == CsvReader::kPeople ? people_head(kDaysTitles) : days_csv_header();
  for (const HistoryDay& day : days) csv += day_csv_line(day);
  return csv;
}

std::string tries_csv_header() { return "first_at,last_at,times,task_id,price,reward,outcome,detail\n"; }

std::string try_csv_line(const HistoryTry& attempt, CsvReader reader) {
  // Id, price, reward and detail are free text and may need quoting. The outcome goes in as it is,
  // since neither the stored words nor their names hold a comma, a quote or a line break.
  return time_for(attempt.first_at, reader) + ',' + time_for(attempt.last_at, reader) + ',' +
         std::to_string(attempt.times) + ',' + csv_field(attempt.task_id) + ',' + csv_field(attempt.price) + ',' +
         csv_field(attempt.reward) + ',' + outcome_for(attempt.outcome, reader) + ',' + csv_field(attempt.detail) +
         '\n';
}

void write_tries_csv(const HistoryReader& history, std::ostream& out, CsvReader reader) {
  out << (reader == CsvReader::kPeople ? people_head(kTriesTitles) : tries_csv_header());
  // Rows go straight to out, so an exception midway leaves the head and the rows before it already
  // written.
  history.for_each_try([&out, reader](const HistoryTry& attempt) { out << try_csv_line(attempt, reader); });
}

std::string plan_csv_header() { return "hour_of_week,tasks_per_hour,planned_period_s\n"; }

std::string plan_csv(const ReleaseRate& rate, const std::optional<WeekPeriods>& periods) {
  std::string csv = plan_csv_header();
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    char line[64];
    // A rate of 0.125 and a period of 2735 ms make hour 0 "0,0.125,2.735". Without periods it is
    // "0,0.125,": the comma stays, so the row still has three columns.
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
