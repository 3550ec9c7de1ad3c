// The history as CSV (UTF-8, a header row, LF line ends; a field holding a comma, a quote
// or a line break is quoted), for a spreadsheet: the days, and the tries.
//
//   date,seen,passed,tried,lost,taken,reward,hosting_seconds
//   2026-12-16,120,14,9,3,1,3.50,28800
//
//   first_at,last_at,times,task_id,price,reward,outcome,detail
//   2026-12-16T09:00:01+0800,2026-12-16T09:00:01+0800,1,17,12.00,3.50,taken,buyer-b
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "history/history_reader.h"

namespace qtf {

std::string days_csv(const std::vector<HistoryDay>& days);
std::string days_csv_header();
std::string day_csv_line(const HistoryDay& day);

std::string tries_csv_header();
std::string try_csv_line(const HistoryTry& attempt);
// Every try of the history, header first.
void write_tries_csv(const HistoryReader& history, std::ostream& out);

// The reward as the CSV and the window show it: two decimals.
std::string reward_text(double reward);

}  // namespace qtf
