// A port on 127.0.0.1 where nothing listens, held for the test's life: a socket bound to
// it that never listens. A connection to it is refused, and unlike a port freed after a
// look, no other test or program can be given it meanwhile and answer there.
//
//   ReservedPort nothing_listens;
//   params.url = "http://127.0.0.1:" + std::to_string(nothing_listens.port()) + "/";
#pragma once

namespace qtf {

class ReservedPort {
 public:
  // The kernel picks the port. Aborts the test program when it cannot bind one.
  ReservedPort();
  ~ReservedPort();
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace qtf
