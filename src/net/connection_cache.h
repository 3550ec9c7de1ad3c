// What the requests of one thread keep between them: a curl share of connections, name
// lookups and TLS sessions (never cookies or credentials: those stay with the caller),
// and idle multi handles, each of which keeps the CA bundle it loaded. Per thread, so
// no lock is needed; a request that runs while another waits (a window event starting
// one) takes a multi handle of its own and shares the connections all the same.
//
//   MultiLease multi;                                   // an idle one, or a new one
//   curl_easy_setopt(easy, CURLOPT_SHARE, thread_curl_share());
//   curl_multi_add_handle(multi.get(), easy);
#pragma once

#include <curl/curl.h>

namespace qtf {

// Once per process, before any other curl call.
void init_curl_once();

// This thread's share; null when curl could not make one (requests then keep nothing).
CURLSH* thread_curl_share();

// A multi handle of this thread, given back for the next request when the lease ends.
class MultiLease {
 public:
  MultiLease();
  ~MultiLease();
  MultiLease(const MultiLease&) = delete;
  MultiLease& operator=(const MultiLease&) = delete;

  CURLM* get() const { return multi_; }  // null when curl could not make one

 private:
  CURLM* multi_ = nullptr;
};

}  // namespace qtf
