// A proxy on 127.0.0.1 that makes a server on the same machine look far away: every
// byte waits one_way_delay in each direction, and a new connection first waits one
// round trip, as its TCP handshake would. With a certificate it also ends TLS (the
// handshake's bytes delayed like any others) in front of a plain upstream. It counts
// the connections clients open and the round trips they wait for. For benchmarks only.
//
//   DelayProxy proxy({.upstream_port = sim.port(), .one_way_delay = 10ms});
//   proxy.start();   // "http://www.localhost:" + proxy.port() reaches the simulator
//   proxy.connections();  proxy.round_trips();
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace qtf::proxy {

struct DelayProxyOptions {
  int upstream_port = 0;
  std::chrono::microseconds one_way_delay{10'000};
  std::string certificate_file;  // PEM chain; with key_file, clients speak TLS
  std::string key_file;
};

class DelayProxy {
 public:
  explicit DelayProxy(DelayProxyOptions options);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  // Listens on a free loopback port; false when the port or the certificate fails.
  bool start();
  // Shuts every connection down and joins every thread.
  void stop();
  int port() const;
  // Connections clients opened since start.
  int connections() const;
  // Round trips clients waited for since start: one per connection for its TCP
  // handshake, and one each time the upstream answers after the client sent something
  // (a TLS handshake's flights included). Bytes sent without waiting for an answer,
  // such as a closing alert, cost none.
  int round_trips() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qtf::proxy
