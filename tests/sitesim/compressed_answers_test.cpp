// The simulator's gzip: compressed and plain answers carry the same pages, the two
// compression faults send what they name, and a simulator listens on the address it is
// given inside a network namespace of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "gzip_body.h"
#include "raw_client.h"
#include "site_pages.h"
#include "site_simulator.h"

namespace qtf::sim {
namespace {

// The size counts everything inflated while the bytes stop at a limit, so a huge body can be
// measured without being held in memory.
struct Inflated {
  int status = Z_OK;      // Z_STREAM_END when the member ended well, else the error met
  std::size_t size = 0;   // bytes inflated before that
  std::string bytes;      // the first of them, at most keep
};

// Inflates one gzip body in pieces of 64 KiB until zlib answers something other than Z_OK. That is
// Z_STREAM_END after a good end, Z_DATA_ERROR at damaged data, and Z_BUF_ERROR when the input runs
// out too early, so the loop ends on broken input too.
Inflated gunzip(std::string_view gzip, std::size_t keep = 1 << 20) {
  Inflated out;
  z_stream stream{};
  // 15 is the largest window deflate uses; adding 16 makes zlib expect a gzip header and trailer
  // instead of its own.
  inflateInit2(&stream, 15 + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = static_cast<uInt>(gzip.size());
  unsigned char chunk[64 * 1024];
  do {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    out.status = inflate(&stream, Z_NO_FLUSH);
    // Counted before the status is looked at, so bytes that came out ahead of an error are kept as
    // well.
    const std::size_t got = sizeof chunk - stream.avail_out;
    // The size still excludes this piece. With keep at 4096, a full first piece of 65536 bytes
    // adds 4096 and later pieces add nothing.
    if (out.size < keep) out.bytes.append(reinterpret_cast<char*>(chunk), std::min(got, keep - out.size));
    out.size += got;
  } while (out.status == Z_OK);
  inflateEnd(&stream);
  return out;
}

// request with one more header line after its request line.
std::string with_line(std::string request, std::string_view line) {
  // The line goes in right after the first CRLF. The request must contain one: otherwise npos + 2
  // wraps round to 1 and the line would land inside the method name.
  return request.insert(request.find("\r\n") + 2, std::string(line) + "\r\n");
}

// Sends each request once without Accept-Encoding and then again with every header of the table.
// The status line must stay the same, and so must the body once inflated, which also means that
// repeating the POST requests must not change their answers.
TEST(CompressedAnswers, CarryTheSamePagesAndStatusesAsPlainOnes) {
  SiteSimulator sim;
  sim.set_scenario(demo_scenario());
  ASSERT_TRUE(sim.start());
  const std::string requests[] = {
      request_bytes("GET", "/login"),
      request_bytes("GET", "/member/", kSession),
      request_bytes("GET", "/member/taskHall/", kSession),
      request_bytes("POST", "/Ajax/Task.ashx", kSession, "action=checkRobTask&itemId=52803"),
      request_bytes("GET", "/member/view/choiceBuyer.aspx?flag=0&itemId=52811", kSession),
      request_bytes("POST", "/member/view/choiceBuyer.aspx?flag=0&itemId=52802", kSession, "hidBuyer=1"),
      request_bytes("GET", "/nowhere"),
      request_bytes("POST", "/push", "", "{}"),
  };
  struct Case {
    const char* accept_encoding;  // "" : no such line
    bool compress;                // the scenario's switch
    bool gzipped;
  };
  // Both gzip and x-gzip count, in any case, and a weight of zero refuses them however it is
  // written: q=0.5 gets gzip, q=0.000 gets the plain page. The scenario's switch can turn
  // compression off for a client that asks for it.
  const Case cases[] = {
      {"gzip", true, true},
      {"gzip, deflate, br", true, true},
      {"deflate, x-gzip;q=0.5", true, true},
      {"GZIP", true, true},
      {"gzip", false, false},
      {"", true, false},
      {"gbk, GB2312", true, false},
      {"gzip;q=0", true, false},
      {"deflate, gzip; q=0.000", true, false},
  };
  for (const std::string& request : requests) {
    // Has no Accept-Encoding line, so it comes back plain whatever the round before left in the
    // compress switch.
    const Answer plain = send_and_read(sim, request);
    ASSERT_TRUE(plain.complete);
    for (const Case& c : cases) {
      SCOPED_TRACE(request.substr(0, request.find("\r\n")) + " / " + c.accept_encoding +
                   (c.compress ? "" : " / compression off"));
      sim.change_scenario([&](Scenario& s) { s.compress = c.compress; });
      const std::string asked = *c.accept_encoding ? with_line(request, "Accept-Encoding: " + std::string(c.accept_encoding)) : request;
      const Answer answer = send_and_read(sim, asked);
      EXPECT_TRUE(answer.complete);
      EXPECT_EQ(answer.status_line(), plain.status_line());
      EXPECT_EQ(answer.has_line("Content-Encoding: gzip"), c.gzipped);
      // Vary tells caches that the answer depends on the request's Accept-Encoding; it is expected
      // just where the body is gzip.
      EXPECT_EQ(answer.has_line("Vary: Accept-Encoding"), c.gzipped);
      if (!c.gzipped) {
        EXPECT_EQ(answer.body, plain.body);
        continue;
      }
      const Inflated inflated = gunzip(answer.body);
      EXPECT_EQ(inflated.status, Z_STREAM_END);
      EXPECT_EQ(inflated.bytes, plain.body);
    }
  }
  // The hall of the demo shrinks as a page of repeated markup does.
  const Answer hall = send_and_read(sim, with_line(requests[2], "Accept-Encoding: gzip"));
  // The gzip body must be under a quarter of the page. This relies on the last case of the table
  // having left compression on.
  EXPECT_LT(hall.body.size() * 4, gunzip(hall.body).size);
}

// A HEAD answer must give the length of the body a GET with the same headers would get, here the
// compressed one, while sending no body. The GET supplies the number to compare with.
TEST(CompressedAnswers, HeadAnnouncesTheLengthOfTheGzipBody) {
  SiteSimulator sim;
  ASSERT_TRUE(sim.start());
  const std::string get = with_line(request_bytes("GET", "/login"), "Accept-Encoding: gzip");
  const std::string head = with_line(request_bytes("HEAD", "/login"), "Accept-Encoding: gzip");
  const Answer full = send_and_read(sim, get);
  const Answer head_only = send_and_read(sim, head);
  EXPECT_TRUE(head_only.has_line("Content-Encoding: gzip"));
  EXPECT_TRUE(head_only.has_line("Content-Length: " + std::to_string(full.body.size())));
  EXPECT_EQ(head_only.body, "");
}

// Both faults send gzip even to a client that did not ask for it. The answer is complete as HTTP
// in each case; the trouble shows only when the body is inflated.
TEST(CompressedAnswers, FaultsSendTheBrokenGzipTheyNameAskedOrNot) {
  SiteSimulator sim;
  ASSERT_TRUE(sim.start());
  const std::string login = login_page("");
  struct Case {
    Fault fault;
    bool ask_for_gzip;
  };
  for (const Case& c : {Case{Fault::kCompressionBomb, true}, Case{Fault::kCompressionBomb, false},
                        Case{Fault::kCorruptGzip, true}, Case{Fault::kCorruptGzip, false}}) {
    SCOPED_TRACE(std::string(c.fault == Fault::kCompressionBomb ? "bomb" : "corrupt") +
                 (c.ask_for_gzip ? ", gzip asked" : ", not asked"));
    sim.change_scenario([&](Scenario& s) {
      s.fault = c.fault;
      s.fault_path = "/login";
    });
    // Empties the log, so that the count of 1 below covers this case's request alone.
    sim.clear_requests();
    const std::string request = request_bytes("GET", "/login");
    const Answer answer = send_and_read(sim, c.ask_for_gzip ? with_line(request, "Accept-Encoding: gzip") : request);
    EXPECT_EQ(answer.status_line(), "HTTP/1.1 200 OK");
    EXPECT_TRUE(answer.complete);
    EXPECT_TRUE(answer.has_line("Content-Encoding: gzip"));
    EXPECT_TRUE(answer.body.starts_with("\x1f\x8b\x08"));  // a gzip member, deflate inside
    EXPECT_EQ(sim.requests().size(), 1u);

    // 4096 bytes are enough to check the contents of either body. For the corrupt one, half the
    // login page has to fit within that limit.
    const Inflated inflated = gunzip(answer.body, 4096);
    if (c.fault == Fault::kCompressionBomb) {
      // Less than 1 MiB is sent and more than 128 MiB comes out, so the body grows more than 128
      // times.
      EXPECT_LT(answer.body.size(), 1u << 20);
      EXPECT_EQ(inflated.status, Z_STREAM_END);
      EXPECT_EQ(inflated.size, kBombInflatedBytes);
      EXPECT_GT(inflated.size, std::size_t{128} << 20);
      EXPECT_EQ(inflated.bytes, std::string(4096, '\0'));
    } else {
      // A damaged stream is wanted here, not one cut short, which would end in Z_BUF_ERROR.
      EXPECT_EQ(inflated.status, Z_DATA_ERROR);
      EXPECT_EQ(inflated.bytes, login.substr(0, login.size() / 2));  // good up to the break
    }
  }
}

// Runs body on a thread of its own inside a new network namespace, where lo is up and
// also holds 198.18.0.1; false when no namespace can be made (not root).
template <typename Body>
bool in_private_network(Body body) {
  bool entered = false;
  // unshare moves just the calling thread, so the rest of the test program keeps its usual
  // network. Threads started by body inherit the new namespace, which lets a simulator run in it.
  // The join comes before entered is read, so the flag needs no lock.
  std::thread([&] {
    if (unshare(CLONE_NEWNET) != 0) return;
    // A socket belongs to the namespace it was opened in, so this has to follow unshare. It
    // carries no data and serves as the handle for the interface calls below.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    // A new namespace starts with lo down. The present flags are read first so that setting IFF_UP
    // leaves the others as they are.
    ioctl(fd, SIOCGIFFLAGS, &lo);
    lo.ifr_flags |= IFF_UP;
    ioctl(fd, SIOCSIFFLAGS, &lo);
    ifreq alias{};
    std::strcpy(alias.ifr_name, "lo:1");
    sockaddr_in address{.sin_family = AF_INET};
    inet_pton(AF_INET, "198.18.0.1", &address.sin_addr);
    std::memcpy(&alias.ifr_addr, &address, sizeof address);
    entered = ioctl(fd, SIOCSIFADDR, &alias) == 0;
    close(fd);
    if (entered) body();
  }).join();
  return entered;
}

TEST(ListenOptions, BindTheAddressAndCongestionControlGiven) {
  // A failed ASSERT in the lambda leaves the lambda alone: in_private_network still answers true
  // and the test goes on to the refused options.
  bool ran = in_private_network([] {
    SiteSimulator elsewhere(ListenOptions{.address = "198.18.0.1", .congestion_control = "reno"});
    ASSERT_TRUE(elsewhere.start());
    EXPECT_EQ(elsewhere.site_address(), "http://198.18.0.1:" + std::to_string(elsewhere.port()));
    RawClient there(elsewhere.port(), "198.18.0.1");
    ASSERT_TRUE(there.send_bytes(request_bytes("GET", "/login")));
    EXPECT_EQ(there.read_answer().status_line(), "HTTP/1.1 200 OK");
    EXPECT_FALSE(RawClient(elsewhere.port(), "127.0.0.1").connected());
  });
  // GTEST_SKIP returns from the test, so the refused options below are not tried either.
  if (!ran) GTEST_SKIP() << "no network namespace can be made here";

  for (const ListenOptions& refused : {ListenOptions{.address = "198.18.0.1"}, ListenOptions{.address = "localhost"},
                                       ListenOptions{.congestion_control = "no-such-algorithm"}}) {
    SCOPED_TRACE(refused.address + " " + refused.congestion_control);
    EXPECT_FALSE(SiteSimulator(refused).start());
  }
}

}  // namespace
}  // namespace qtf::sim
