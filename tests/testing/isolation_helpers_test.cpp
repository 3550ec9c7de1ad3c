// The helpers that keep each test to itself and make a stuck one fail early: a variable
// set for a scope, a port where nothing listens, a coroutine run to its end or given up.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <coroutine>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "testing/reserved_port.h"
#include "testing/run_to_end.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

// An unset variable gives nullopt and an empty one an empty string, a difference the rows below
// depend on. The value is copied because a later setenv or unsetenv may invalidate what getenv
// returned.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironment, GivesBackTheValueOrTheAbsenceThereWasBefore) {
  constexpr const char* kName = "QTF_SCOPED_ENVIRONMENT_TEST";
  struct Case {
    const char* name;
    // The value before the guard and the one it sets; nullopt means unset in both.
    std::optional<std::string> before, during;
  } cases[] = {
      {"set where there was none", std::nullopt, "1"},
      {"changed", "old", "new"},
      {"unset", "old", std::nullopt},
      {"set to empty", "old", ""},
      {"unset where there was none", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before ? ::setenv(kName, c.before->c_str(), 1) : ::unsetenv(kName);
    {
      const ScopedEnvironment guard(kName, c.during);
      EXPECT_EQ(variable(kName), c.during);
      {
        // Guards nest: the inner one must give back what the outer one set, not the value from
        // before both. This holds only while they are destroyed in reverse order, as scopes
        // ensure.
        const ScopedEnvironment inner(kName, "inner");
        EXPECT_EQ(variable(kName), "inner");
      }
      EXPECT_EQ(variable(kName), c.during);
    }
    EXPECT_EQ(variable(kName), c.before);
  }
  ::unsetenv(kName);
}

TEST(ScopedEnvironment, AZoneReachesTheClockAndLeavesWithTheGuard) {
  // Pins the outer zone, so that the hour after the inner guard is 0 whatever zone the machine
  // runs in.
  const ScopedEnvironment utc("TZ", "UTC0");
  const std::time_t day = 86400;
  std::tm local{};
  {
    // In a POSIX zone the sign counts westwards, so CST-8 is eight hours ahead of UTC. 86400 is
    // midnight UTC on 2 January 1970, hence 8 o'clock here. localtime_r need not reread TZ by
    // itself, so the check also covers the new zone being loaded.
    const ScopedEnvironment beijing("TZ", "CST-8");
    ::localtime_r(&day, &local);
    EXPECT_EQ(local.tm_hour, 8);
  }
  ::localtime_r(&day, &local);
  EXPECT_EQ(local.tm_hour, 0);
}

// Returns 0 on success and the errno of the failed connect otherwise.
int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Taken before close(), which may overwrite errno.
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

TEST(ReservedPort, RefusesConnectionsAndIsNoOneElsesWhileHeld) {
  const ReservedPort first;
  const ReservedPort second;
  EXPECT_GT(first.port(), 0);
  EXPECT_NE(first.port(), second.port());
  // A refusal comes at once, so a test that needs a dead service does not have to wait for a
  // time-out.
  EXPECT_EQ(connect_to(first.port()), ECONNREFUSED);

  // Nobody can listen there meanwhile.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(first.port()));
  // The bind has to fail while first is still in scope, as its port is released no earlier than
  // its destruction.
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(other);
}

// Sets its flag when its frame goes.
struct Goes {
  // Points at the caller's flag, which must outlive the coroutine frame.
  bool* gone;
  ~Goes() { *gone = true; }
};

// Suspends with nobody keeping a handle to resume it, so it can end only by having its frame
// destroyed. The local object lives in that frame and reports the moment through its destructor.
Async<> waits_for_ever(bool* gone) {
  const Goes frame{gone};
  co_await std::suspend_always{};
}

Async<int> answers(int value) { co_return value; }

TEST(RunToEnd, GivesUpWorkThatCannotEndAndDestroysIt) {
  PollRequestLoop loop;
  bool gone = false;
  // The flag is read straight after the call, so the frame must be gone by the time run_to_end()
  // returns, not merely when the loop is destroyed.
  EXPECT_FALSE(run_to_end(loop, waits_for_ever(&gone)));
  EXPECT_TRUE(gone) << "the work outlived its run";
  EXPECT_EQ(run_to_end(loop, answers(7)), 7);
}

}  // namespace
}  // namespace qtf
