// The TLS end of the delay proxy: a server-side TLS session on the client's socket,
// with the plaintext carried both ways to a plain upstream socket.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace qtf::proxy {

// A server context holding the certificate chain and key (PEM files); null on failure.
SSL_CTX* new_server_context(const std::string& certificate_file, const std::string& key_file);

// Handshakes on client, then relays until either side ends its stream.
void pump_tls(SSL_CTX* context, int client, int upstream);

}  // namespace qtf::proxy
