// A plain client socket for the simulator's tests: sends bytes as given and reads
// answers as they come, so that every byte of the simulator's answers can be checked.
//
//   const Answer hall = get(sim, "/member/taskHall/");          // one connection each
//   RawClient kept(sim.port());  kept.send_bytes(request_bytes("GET", "/login"));
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "site_simulator.h"

namespace qtf::sim {

struct Answer {
  std::string head;  // status line and header lines, CR LF after each
  std::string body;
  bool complete = false;  // the whole Content-Length body arrived
  std::string status_line() const { return head.substr(0, head.find("\r\n")); }
  bool has_line(std::string_view line) const {
    return head.find("\r\n" + std::string(line) + "\r\n") != std::string::npos;
  }
};

// A client socket that sends bytes as given and reads answers as they come.
class RawClient {
 public:
  explicit RawClient(int port, const char* host = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{10, 0};  // no test waits forever on a silent simulator
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, host, &address.sin_addr);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      connect_errno_ = errno;
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  int connect_errno() const { return connect_errno_; }

  // Ends the sending side, as a client that goes away does; answers can still be read.
  void finish_sending() { shutdown(fd_, SHUT_WR); }

  // How the connection ended once reading reached its end: 0 when the simulator closed it,
  // else recv's errno (ECONNRESET; EAGAIN when the 10 s limit passed); -1 while open.
  int end_errno() const { return end_errno_; }

  bool send_bytes(std::string_view bytes) {
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // One answer: its head, then as many body bytes as Content-Length says (none for HEAD).
  Answer read_answer(bool head_only = false) {
    Answer answer;
    std::size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!receive()) return answer;
    }
    answer.head = buffer_.substr(0, head_end + 2);
    buffer_.erase(0, head_end + 4);
    std::size_t length = 0;
    const std::size_t at = answer.head.find("\r\nContent-Length: ");
    if (at != std::string::npos && !head_only) length = std::stoul(answer.head.substr(at + 18));
    while (buffer_.size() < length && receive()) {
    }
    answer.complete = buffer_.size() >= length;
    answer.body = buffer_.substr(0, length);
    buffer_.erase(0, answer.body.size());
    return answer;
  }

  // What arrives within duration, without waiting for more.
  std::string read_for(std::chrono::milliseconds duration) {
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + duration;
    for (auto now = start; now < until; now = std::chrono::steady_clock::now()) {
      pollfd entry{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
      if (poll(&entry, 1, static_cast<int>(left.count()) + 1) <= 0 || !receive()) break;
    }
    return std::exchange(buffer_, {});
  }

  // Every byte until the simulator closes the connection.
  std::string read_to_close() {
    while (receive()) {
    }
    return std::exchange(buffer_, {});
  }

 private:
  bool receive() {
    char chunk[65536];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) {
      end_errno_ = got < 0 ? errno : 0;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  int fd_ = -1;
  int connect_errno_ = 0;
  int end_errno_ = -1;
  std::string buffer_;
};

inline std::string request_bytes(std::string_view method, std::string_view target, std::string_view cookie = "",
                          std::string_view body = "") {
  std::string out = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: www.localhost\r\n";
  if (!cookie.empty()) out += "Cookie: " + std::string(cookie) + "\r\n";
  if (method == "POST") out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return out + "\r\n" + std::string(body);
}

inline Answer send_and_read(const SiteSimulator& sim, std::string_view bytes) {
  RawClient client(sim.port());
  client.send_bytes(bytes);
  return client.read_answer(bytes.starts_with("HEAD "));
}

inline constexpr std::string_view kSession = "ASP.NET_SessionId=test-session";

inline Answer get(const SiteSimulator& sim, std::string_view target, std::string_view cookie = kSession) {
  return send_and_read(sim, request_bytes("GET", target, cookie));
}

inline Answer post(const SiteSimulator& sim, std::string_view target, std::string_view body,
            std::string_view cookie = kSession) {
  return send_and_read(sim, request_bytes("POST", target, cookie, body));
}

}  // namespace qtf::sim
