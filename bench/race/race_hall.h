// The race the benchmarks time: a task hall of tasks outside the filter and, last, one
// task every worker wants, which the service lets anyone take again and again.
//
//   simulator().set_scenario(race_hall());
//   ... filter boxes: kLowPrice, kHighPrice, kMinimumReward ...
//   program_script() = simulator().requests();   // what the clients replay
//   return run_race(argc, argv);                  // from main: the simulator up, the benchmarks run
#pragma once

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "site_pages.h"
#include "site_simulator.h"

namespace qtf::race {

inline constexpr const char* kLowPrice = "10";
inline constexpr const char* kHighPrice = "20";
inline constexpr const char* kMinimumReward = "3";
inline constexpr const char* kSessionCookies = "ASP.NET_SessionId=test-session";
inline constexpr int kRequestsPerTick = 4;  // hall, check, buyer page, post-back

inline sim::Scenario race_hall() {
  sim::Scenario scenario;
  for (int i = 0; i < 300; ++i) scenario.tasks.push_back({std::to_string(100000 + i), "50.00", "5.00"});
  scenario.tasks.push_back({"17", "12.00", "3.50"});
  return scenario;
}

// A hall as real ones look, for the benchmarks across a link: 219 tasks outside the
// filter whose ids, prices, titles and shops vary, then the one every worker wants. Some
// 78 KB in code page 936, which gzip shrinks about 8 times, as it does real halls.
inline sim::Scenario varied_race_hall() {
  static constexpr const char* kBrands[] = {"栖木", "梧桐", "青禾", "南风", "小熊", "云朵", "森屿", "北极",
                                            "蓝鲸", "橙心", "白鹭", "山茶", "半夏", "初雪", "星河", "麦田"};
  static constexpr const char* kGoods[] = {"保温杯",   "连衣裙", "运动鞋", "蓝牙耳机", "手机壳", "洗发水", "床上四件套",
                                           "电饭煲",   "儿童玩具", "坚果礼盒", "口红", "双肩包", "台灯", "茶叶",
                                           "猫粮",     "雨伞",   "数据线", "面膜",     "羽绒服", "空气炸锅"};
  static constexpr const char* kTraits[] = {"新款", "加厚", "大容量", "静音", "防水", "轻薄", "正品", "包邮",
                                            "爆款", "夏季", "冬季", "家用", "便携", "韩版", "高端", "学生"};
  static constexpr const char* kShopKinds[] = {"旗舰店", "专营店", "官方店", "小铺", "生活馆", "工作室", "百货", "优选"};
  std::mt19937 draw(20240611);  // the same hall every run
  const auto pick = [&](const auto& words) { return std::string(words[draw() % std::size(words)]); };
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
  const auto money = [](int cents) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return std::string(text);
  };
  sim::Scenario scenario;
  int id = 528000;
  for (int i = 0; i < 219; ++i) {
    id += between(1, 40);
    const int price = draw() % 2 ? between(100, 999) : between(2001, 30000);  // below 10 or above 20 yuan
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, " %02d-%02d %02d:%02d", between(1, 12), between(1, 28), between(0, 23),
                  between(0, 59));
    const std::string title = pick(kBrands) + pick(kTraits) + pick(kGoods) + " " + char('A' + draw() % 10) +
                              std::to_string(between(10000, 99999));
    scenario.tasks.push_back({std::to_string(id), money(price), money(between(50, 1200)),
                              sim::gbk_from_utf8(title), sim::gbk_from_utf8(pick(kBrands) + pick(kShopKinds) + stamp)});
  }
  scenario.tasks.push_back({std::to_string(id + 7), "12.00", "3.50", sim::gbk_from_utf8("栖木精选保温杯 限时"),
                            sim::gbk_from_utf8("栖木旗舰店")});
  return scenario;
}

// The one simulator of a benchmark program, started by its main.
inline sim::SiteSimulator& simulator() {
  static sim::SiteSimulator sim;
  return sim;
}

// What the program sent in its last tick: the requests the clients replay.
inline std::vector<sim::RecordedRequest>& program_script() {
  static std::vector<sim::RecordedRequest> script;
  return script;
}

// Starts the simulator on the race hall, runs the benchmarks asked for and stops it.
inline int run_race(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (!simulator().start()) return 1;
  simulator().set_scenario(race_hall());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  simulator().stop();
  curl_global_cleanup();
  return 0;
}

}  // namespace qtf::race
