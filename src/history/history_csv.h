// The history as CSV (UTF-8, a header row, LF line ends; a field holding a comma, a quote
// or a line break is quoted): the days, and the tries. For scripts (the command line):
//
//   date,seen,passed,tried,lost,taken,reward,hosting_seconds
//   2026-12-16,120,14,9,3,1,3.50,28800
//
//   first_at,last_at,times,task_id,price,reward,outcome,detail
//   2026-12-16T09:00:01+0800,2026-12-16T09:00:01+0800,1,17,12.00,3.50,taken,buyer-b
//
//   hour_of_week,tasks_per_hour,planned_period_s     (hour 0 is Monday 00:00, local)
//   0,0.125,2.735
// For people (托管记录's exports): a byte-order mark, by which spreadsheets know UTF-8,
// Chinese titles and outcomes, and local times that spreadsheets take for times:
//
//   日期,出现,符合条件,尝试,被抢走,抢到,佣金,托管时长（秒）
//   首次时间,最后时间,次数,任务id,任务价格,悬赏金额,结果,详情
//   2026-12-16 09:00:01,2026-12-16 09:00:01,1,17,12.00,3.50,抢到,buyer-b
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "history/history_reader.h"
#include "tasks/pace/release_plan.h"
#include "tasks/pace/release_rate.h"

namespace qtf {

enum class CsvReader { kScripts, kPeople };

std::string days_csv(const std::vector<HistoryDay>& days, CsvReader reader = CsvReader::kScripts);
std::string days_csv_header();
std::string day_csv_line(const HistoryDay& day);

std::string tries_csv_header();
std::string try_csv_line(const HistoryTry& attempt, CsvReader reader = CsvReader::kScripts);
// Every try of the history, header first.
void write_tries_csv(const HistoryReader& history, std::ostream& out, CsvReader reader = CsvReader::kScripts);

// 按时段调速's rate and plan: a row per hour of the week, the release rate learnt and the
// period planned for it; no periods (no period set) leave that column empty.
std::string plan_csv(const ReleaseRate& rate, const std::optional<WeekPeriods>& periods);
std::string plan_csv_header();

// The reward as the CSV and the window show it: two decimals.
std::string reward_text(double reward);

}  // namespace qtf
