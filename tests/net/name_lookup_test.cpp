// A name lookup that never answers, as on a network whose name server is gone: the
// request still ends at its time-out, and the loop's end (the program's) does not wait
// for the lookup. This program's own getaddrinfo holds the lookups of one host name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "net/http_request.h"
#include "testing/poll_request_loop.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view kHungHost = "hung.invalid";
// Lookups held longer than this are let go, so that a request that waits for its lookup
// fails its test instead of hanging the run.
constexpr auto kReleasedAfter = std::chrono::seconds(20);

std::mutex lookup_mutex;
std::condition_variable lookup_changed;
int lookups_held = 0;
bool lookups_released = false;

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (node != nullptr && node == kHungHost) {
    std::unique_lock lock(lookup_mutex);
    ++lookups_held;
    lookup_changed.notify_all();
    lookup_changed.wait(lock, [] { return lookups_released; });
    --lookups_held;
    lookup_changed.notify_all();
    return EAI_AGAIN;
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return real(node, service, hints, result);
}

namespace qtf {
namespace {

class HungLookupTest : public ::testing::Test {
 protected:
  HungLookupTest() {
    lookups_released = false;
    release_ = std::thread([] {
      std::unique_lock lock(lookup_mutex);
      lookup_changed.wait_for(lock, kReleasedAfter, [] { return lookups_released; });
      lookups_released = true;
      lookup_changed.notify_all();
    });
  }
  // Every held lookup let go and returned: curl's threads are gone before the next test.
  ~HungLookupTest() override {
    {
      std::unique_lock lock(lookup_mutex);
      lookups_released = true;
      lookup_changed.notify_all();
      lookup_changed.wait(lock, [] { return lookups_held == 0; });
    }
    release_.join();
  }

  static bool released() {
    const std::lock_guard lock(lookup_mutex);
    return lookups_released;
  }
  static void wait_for_the_lookup() {
    std::unique_lock lock(lookup_mutex);
    lookup_changed.wait(lock, [] { return lookups_held > 0 || lookups_released; });
  }

  std::thread release_;
};

TEST_F(HungLookupTest, TheRequestEndsAtItsTimeOutWhileTheLookupHangs) {
  PollRequestLoop loop;
  std::optional<HttpResponse> response;
  bool released_before_the_end = false;
  start_http_request(loop.requests(), {.url = "http://" + std::string(kHungHost) + "/", .timeout_seconds = 1},
                     [&](HttpResponse r) {
                       released_before_the_end = released();
                       response = std::move(r);
                     });
  ASSERT_TRUE(loop.run_until([&] { return response.has_value(); }, std::chrono::seconds(30)));
  EXPECT_FALSE(released_before_the_end) << "the request ended only once its lookup did";
  EXPECT_EQ(response->status_text, utf8_to_gbk("711 发送请求失败!"));
}

TEST_F(HungLookupTest, TheLoopsEndDoesNotWaitForTheLookup) {
  auto loop = std::make_unique<PollRequestLoop>();
  bool ended = false;
  start_http_request(loop->requests(), {.url = "http://" + std::string(kHungHost) + "/"},
                     [&](HttpResponse) { ended = true; });
  wait_for_the_lookup();
  loop.reset();
  EXPECT_FALSE(released()) << "the loop's end waited for the lookup";
  EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace qtf
