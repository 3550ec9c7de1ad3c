#include "tls_pump.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "loopback_socket.h"

namespace qtf::proxy {

SSL_CTX* new_server_context(const std::string& certificate_file, const std::string& key_file) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) return nullptr;
  if (SSL_CTX_use_certificate_chain_file(context, certificate_file.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(context);
    return nullptr;
  }
  // Tickets would arrive unasked after the handshake and blur the count of round trips.
  SSL_CTX_set_num_tickets(context, 0);
  return context;
}

void pump_tls(SSL_CTX* context, int client, int upstream) {
  SSL* session = SSL_new(context);
  if (session == nullptr) return;
  SSL_set_fd(session, client);
  // No closing alert in reply to the client's: it would look like an answer it waited for.
  SSL_set_quiet_shutdown(session, 1);
  bool open = SSL_accept(session) == 1;
  char buffer[64 * 1024];
  while (open) {
    // Decrypted bytes already buffered inside the session do not show on the socket.
    pollfd polled[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    if (SSL_pending(session) == 0 && poll(polled, 2, -1) < 0) {
      open = errno == EINTR;
      continue;
    }
    if (SSL_pending(session) > 0 || (polled[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const int got = SSL_read(session, buffer, sizeof buffer);
      open = got > 0 && loopback::send_all(upstream, {buffer, static_cast<std::size_t>(got)});
    }
    if (open && (polled[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t got = recv(upstream, buffer, sizeof buffer, 0);
      open = got > 0 && SSL_write(session, buffer, static_cast<int>(got)) == got;
    }
  }
  SSL_shutdown(session);
  SSL_free(session);
}

}  // namespace qtf::proxy
