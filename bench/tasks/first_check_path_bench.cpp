// The work between the task hall's answer and the first check going out, step by step,
// on the race's hall (301 tasks): the page's declared charset looked for, and its rows
// read. What the grab does not need stays off this path.
#include <benchmark/benchmark.h>

#include <string>

#include "net/page_charset.h"
#include "site_pages.h"
#include "tasks/hall/task_hall.h"
#include "text/regex_matcher.h"

namespace {

std::string race_hall_page() {
  std::vector<qtf::sim::SimTask> tasks;
  for (int i = 0; i < 300; ++i) tasks.push_back({std::to_string(100000 + i), "50.00", "5.00"});
  tasks.push_back({"17", "12.00", "3.50"});
  return qtf::sim::task_hall_page(tasks, qtf::sim::PageCharset::kGbkDeclaredGb2312);
}

const std::string& page() {
  static const std::string hall = race_hall_page();
  return hall;
}

void BM_PageCharset(benchmark::State& state) {
  for (auto _ : state) {
    qtf::RegexMatcher matcher;
    benchmark::DoNotOptimize(qtf::detect_page_charset(page(), page(), matcher));
  }
}
BENCHMARK(BM_PageCharset)->Unit(benchmark::kMicrosecond);

void BM_ReadHallRows(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qtf::task_rows_from_page(page()));
}
BENCHMARK(BM_ReadHallRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
