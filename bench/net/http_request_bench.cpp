// One GET of a page from the simulator, small or of 50 MB: through http_request, and
// through a bare libcurl easy request doing the same, in one run so the two compare;
// each over a kept connection and over a new one.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <thread>

#include "testing/blocking_request.h"
#include "site_simulator.h"

namespace {

qtf::sim::SiteSimulator& simulator() {
  static qtf::sim::SiteSimulator sim;
  static const bool started = sim.start();
  if (!started) std::abort();
  return sim;
}

constexpr std::size_t kLargePageBytes = 50u * 1024 * 1024;

// The login page, or a page of kLargePageBytes.
std::string page_url(bool large) {
  qtf::sim::Scenario scenario = simulator().scenario();
  scenario.fault = large ? qtf::sim::Fault::kHugePage : qtf::sim::Fault::kNone;
  scenario.huge_page_bytes = kLargePageBytes;
  simulator().set_scenario(scenario);
  return simulator().site_address() + "/login";
}

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// state.range(0): 1 for the large page. Requests after the first go over a kept connection.
void BM_HttpRequest(benchmark::State& state) {
  const std::string url = page_url(state.range(0) == 1);
  qtf::Text status;
  for (auto _ : state) {
    qtf::HttpResponse response = qtf::http_request({.url = url});
    benchmark::DoNotOptimize(response);
    status = std::move(response.status_text);
  }
  if (status != "200 OK") state.SkipWithError("no page");
  simulator().clear_requests();
}
BENCHMARK(BM_HttpRequest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The small page, each time from a thread of its own: connections are kept per thread,
// so each request opens one and the thread's end closes it. CPU time is the process's,
// the simulator's share included; compare it with the kept-connection case below.
void BM_HttpRequestNewConnection(benchmark::State& state) {
  const std::string url = page_url(false);
  qtf::Text status;
  for (auto _ : state) {
    std::thread([&] { status = qtf::http_request({.url = url}).status_text; }).join();
  }
  if (status != "200 OK") state.SkipWithError("no page");
  simulator().clear_requests();
}
BENCHMARK(BM_HttpRequestNewConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// The same as BM_HttpRequest/0 with the process's CPU time, to compare with the above.
void BM_HttpRequestKeptConnection(benchmark::State& state) {
  const std::string url = page_url(false);
  qtf::Text status;
  for (auto _ : state) status = qtf::http_request({.url = url}).status_text;
  if (status != "200 OK") state.SkipWithError("no page");
  simulator().clear_requests();
}
BENCHMARK(BM_HttpRequestKeptConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// One GET with easy, which keeps its connection for the next.
long bare_get(CURL* easy, const std::string& url) {
  std::string page;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &page);
  curl_easy_perform(easy);
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  benchmark::DoNotOptimize(page);
  return code;
}

// A new easy handle, so a new connection, for every request.
void BM_BareCurl(benchmark::State& state) {
  const std::string url = page_url(state.range(0) == 1);
  long code = 0;
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    code = bare_get(easy, url);
    curl_easy_cleanup(easy);
  }
  if (code != 200) state.SkipWithError("no page");
  simulator().clear_requests();
}
BENCHMARK(BM_BareCurl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareCurlKeptConnection(benchmark::State& state) {
  const std::string url = page_url(false);
  long code = 0;
  CURL* easy = curl_easy_init();
  for (auto _ : state) code = bare_get(easy, url);
  curl_easy_cleanup(easy);
  if (code != 200) state.SkipWithError("no page");
  simulator().clear_requests();
}
BENCHMARK(BM_BareCurlKeptConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
