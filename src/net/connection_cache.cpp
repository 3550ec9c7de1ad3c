/*
 * Keeps one cache per thread, built on first use: a curl share and a stack of idle multi handles.
 * A lease pops the last idle handle or makes one, and its destructor pushes it back, so a lease
 * must end on the thread that began it.
 */
#include "net/connection_cache.h"

#include <mutex>
#include <vector>

namespace qtf {

namespace {

struct ThreadCache {
  CURLSH* share = nullptr;
  std::vector<CURLM*> idle_multis;

  ThreadCache() {
    init_curl_once();
    share = curl_share_init();
    if (share == nullptr) return;
    for (curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
      curl_share_setopt(share, CURLSHOPT_SHARE, data);
    }
  }
  ~ThreadCache() {
    for (CURLM* multi : idle_multis) curl_multi_cleanup(multi);
    if (share != nullptr) curl_share_cleanup(share);
  }
  ThreadCache(const ThreadCache&) = delete;
  ThreadCache& operator=(const ThreadCache&) = delete;
};

ThreadCache& thread_cache() {
  thread_local ThreadCache cache;
  return cache;
}

}  // namespace

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLSH* thread_curl_share() { return thread_cache().share; }

MultiLease::MultiLease() {
  std::vector<CURLM*>& idle = thread_cache().idle_multis;
  if (idle.empty()) {
    multi_ = curl_multi_init();
  } else {
    multi_ = idle.back();
    idle.pop_back();
  }
}

MultiLease::~MultiLease() {
  if (multi_ == nullptr) return;
  std::vector<CURLM*>& idle = thread_cache().idle_multis;
  try {
    // push_back can throw when memory runs out, and an exception leaving a destructor would end
    // the process; the handle is freed instead.
    idle.push_back(multi_);
  } catch (...) {
    curl_multi_cleanup(multi_);
  }
}

}  // namespace qtf
