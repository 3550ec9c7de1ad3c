/*
 * Chains two loopback servers into one proxy. A client reaches delay_stage, whose handler opens
 * the next connection and runs two delaying pumps, one per direction. Without a certificate that
 * connection goes straight to the upstream; otherwise it goes to tls_stage, which decrypts and
 * connects onward. start() settles the choice before delay_stage accepts anyone.
 */
#include "delay_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "delayed_pump.h"
#include "loopback_server.h"
#include "tls_pump.h"

namespace qtf::proxy {

using loopback::LoopbackServer;

namespace {

// A connected socket to 127.0.0.1:port with Nagle off, so delayed bytes leave as they are
// released; -1 on failure.
int connect_to_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// Connects to upstream_port and runs carry(client, upstream); both sockets tracked.
template <typename Carry>
void relay_to(LoopbackServer& server, int client, int upstream_port, Carry carry) {
  const int upstream = connect_to_loopback(upstream_port);
  // When track() refuses, it has already closed the socket, so nothing is left to close here.
  if (upstream < 0 || !server.track(upstream)) return;
  carry(client, upstream);
  server.untrack_and_close(upstream);
}

}  // namespace

// Clients meet the delaying stage; with TLS, it hands the still encrypted bytes to the
// TLS stage, which speaks plain HTTP to the upstream.
struct DelayProxy::Impl {
  DelayProxyOptions options;
  SSL_CTX* tls_context = nullptr;
  // Connection threads add to this while round_trips() may read it from another thread.
  std::atomic<int> round_trips = 0;
  LoopbackServer tls_stage{[this](int client, std::size_t) {
    relay_to(tls_stage, client, options.upstream_port,
             [this](int from, int to) { pump_tls(tls_context, from, to); });
  }};
  LoopbackServer delay_stage{[this](int client, std::size_t) {
    // At 10 ms one way, a first chunk read 1 ms after the accept is treated as if it came at 20 ms
    // and leaves at 30 ms.
    const Clock::time_point handshake_done = Clock::now() + 2 * options.one_way_delay;
    const int next_port = tls_context != nullptr ? tls_stage.port() : options.upstream_port;
    ++round_trips;  // the TCP handshake
    std::atomic<bool> client_spoke = false;
    const auto on_client_bytes = [&] { client_spoke = true; };
    const auto on_answer_bytes = [&] {
      // Clearing the flag makes an answer in several chunks count once, and an upstream that
      // speaks first counts nothing.
      if (client_spoke.exchange(false)) ++round_trips;
    };
    relay_to(delay_stage, client, next_port, [&](int from, int to) {
      std::thread answers(
          [&] { pump_with_delay(to, from, Clock::time_point{}, options.one_way_delay, on_answer_bytes); });
      pump_with_delay(from, to, handshake_done, options.one_way_delay, on_client_bytes);
      // The thread holds references to this frame's locals, and relay_to closes the upstream
      // socket once this returns, so both directions must be over first.
      answers.join();
    });
  }};

  explicit Impl(DelayProxyOptions given) : options(std::move(given)) {}
  // Both stages must have joined their threads before the context is freed, since TLS handlers use
  // it; the members' own destructors run only after this body.
  ~Impl() {
    delay_stage.stop();
    tls_stage.stop();
    if (tls_context != nullptr) SSL_CTX_free(tls_context);
  }
};

DelayProxy::DelayProxy(DelayProxyOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
DelayProxy::~DelayProxy() = default;

// The TLS stage starts first, since delay_stage's handler asks for its port as soon as a client
// connects.
bool DelayProxy::start() {
  if (!impl_->options.certificate_file.empty()) {
    impl_->tls_context = new_server_context(impl_->options.certificate_file, impl_->options.key_file);
    if (impl_->tls_context == nullptr || !impl_->tls_stage.start({})) return false;
  }
  return impl_->delay_stage.start({});
}

void DelayProxy::stop() {
  impl_->delay_stage.stop();
  impl_->tls_stage.stop();
}

int DelayProxy::port() const { return impl_->delay_stage.port(); }

int DelayProxy::connections() const { return static_cast<int>(impl_->delay_stage.accepted()); }

int DelayProxy::round_trips() const { return impl_->round_trips; }

}  // namespace qtf::proxy
