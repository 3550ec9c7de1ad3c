// find, split and text_between over a generated task hall page of 1 MB and 4 MB, each beside
// a byte-wise std::string_view::find over the same page. Bytes per second are the page size
// over the time of one pass, so equal figures at both sizes mean a linear pass.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "text/text_search.h"

namespace {

constexpr std::string_view kPieceMarker = "task-title";
constexpr std::string_view kEndMarker = "id=\"hall-end\"";

// Two-byte characters, mostly from the common range; some have a second byte below 0x80
// (code page 936 allows 0x40 to 0x7E), which gives the search false candidates to reject.
std::string random_chinese(std::mt19937& random, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const bool low_trail = random() % 8 == 0;
    s.push_back(static_cast<char>(0xB0 + random() % 0x48));
    s.push_back(static_cast<char>(low_trail ? 0x40 + random() % 0x3F : 0xA1 + random() % 0x5E));
  }
  return s;
}

// A listing shaped like the service's: one "task-title" piece per task, with the end marker
// a little before the end of the page.
std::string make_page(std::size_t size) {
  std::mt19937 random(936);
  std::string page = "<html><head><meta charset=\"gbk\"><title>" + random_chinese(random, 6) +
                     "</title></head><body><ul class=\"hall\">\n";
  for (int task = 1; page.size() < size - 600; ++task) {
    const std::string id = std::to_string(100000 + task);
    page += "<li><div class=\"task-title\">" + random_chinese(random, 4 + random() % 20) +
            "</div><a href=\"javascript:void(0)\" onclick=\"RobTask(" + id + ")\">" +
            random_chinese(random, 2) + "</a><span class=\"price\">" + std::to_string(random() % 500) +
            ".50\xD4\xAA</span><span class=\"reward\">" + random_chinese(random, 2) + " " +
            std::to_string(random() % 9) + ".20</span><p>" + random_chinese(random, random() % 30) +
            "</p></li>\n";
  }
  page += "</ul><div " + std::string(kEndMarker) + ">RobTask(0)</div>";
  page.resize(size, ' ');
  return page;
}

const std::string& page_of(std::size_t size) {
  static const std::string one = make_page(1 << 20);
  static const std::string four = make_page(4 << 20);
  return size == one.size() ? one : four;
}

void finish(benchmark::State& state, std::size_t page_size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page_size));
}

void BM_Find(benchmark::State& state) {
  const std::string& page = page_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qtf::find(page, kEndMarker));
  finish(state, page.size());
}

void BM_FindIgnoreCase(benchmark::State& state) {
  const std::string& page = page_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qtf::find(page, "ID=\"HALL-END\"", std::nullopt, true));
  finish(state, page.size());
}

void BM_BaselineFind(benchmark::State& state) {
  const std::string_view page = page_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(page.find(kEndMarker));
  finish(state, page.size());
}

void BM_Split(benchmark::State& state) {
  const std::string& page = page_of(state.range(0));
  std::size_t pieces = 0;
  for (auto _ : state) {
    const qtf::TextArray members = qtf::split(page, kPieceMarker);
    pieces = members.size();
    benchmark::DoNotOptimize(members.data());
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  finish(state, page.size());
}

// Every separator found and every piece copied out, byte-wise.
void BM_BaselineSplit(benchmark::State& state) {
  const std::string_view page = page_of(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> members;
    std::size_t piece = 0;
    for (std::size_t hit = page.find(kPieceMarker); hit != std::string_view::npos;
         hit = page.find(kPieceMarker, piece)) {
      members.emplace_back(page.substr(piece, hit - piece));
      piece = hit + kPieceMarker.size();
    }
    members.emplace_back(page.substr(piece));
    benchmark::DoNotOptimize(members.data());
  }
  finish(state, page.size());
}

void BM_TextBetween(benchmark::State& state) {
  const std::string& page = page_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qtf::text_between(page, kEndMarker, "</div>"));
  finish(state, page.size());
}

void BM_BaselineTextBetween(benchmark::State& state) {
  const std::string_view page = page_of(state.range(0));
  for (auto _ : state) {
    const std::size_t left = page.find(kEndMarker) + kEndMarker.size();
    const std::size_t right = page.find("</div>", left);
    benchmark::DoNotOptimize(std::string(page.substr(left, right - left)));
  }
  finish(state, page.size());
}

// Reading every task of the page the way the listing does: split, then one value per piece.
void BM_SplitAndReadIds(benchmark::State& state) {
  const std::string& page = page_of(state.range(0));
  for (auto _ : state) {
    for (const qtf::Text& piece : qtf::split(page, kPieceMarker)) {
      benchmark::DoNotOptimize(qtf::text_between(piece, "RobTask(", ")"));
    }
  }
  finish(state, page.size());
}

#define PAGE_SIZES ->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Find) PAGE_SIZES;
BENCHMARK(BM_BaselineFind) PAGE_SIZES;
BENCHMARK(BM_FindIgnoreCase) PAGE_SIZES;
BENCHMARK(BM_Split) PAGE_SIZES;
BENCHMARK(BM_BaselineSplit) PAGE_SIZES;
BENCHMARK(BM_TextBetween) PAGE_SIZES;
BENCHMARK(BM_BaselineTextBetween) PAGE_SIZES;
BENCHMARK(BM_SplitAndReadIds) PAGE_SIZES;

}  // namespace

BENCHMARK_MAIN();
