// libcurl loaded on the first call into it, for the program: linked, it costs every start
// some 5 ms and 5 MB (its TLS, LDAP, Kerberos, SSH and IDN libraries mapped and set up),
// and a start that has asked nothing yet needs none of it. The functions the net layer
// calls are defined here and forward to the library, loaded by the first of them; a
// function the layer begins to call and this file lacks fails the program's link. Without
// the library the program ends saying so, as the loader would have at start.
//
// The options of curl's variadic setters are a long, a pointer or a curl_off_t, each one
// integer register wide on the platforms Debian builds for: passed on as a pointer, the
// library reads the same bits.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void* curl_library() {
  static void* const library = [] {
    void* loaded = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!loaded) {
      std::fprintf(stderr, "qitongfang: %s\n", dlerror());
      std::abort();
    }
    return loaded;
  }();
  return library;
}

template <typename Function>
Function* real(const char* name) {
  void* found = dlsym(curl_library(), name);
  if (!found) {
    std::fprintf(stderr, "qitongfang: libcurl lacks %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function*>(found);
}

}  // namespace

// Each resolves its function once, on its first call.
#define QTF_REAL(name) static auto* const forward = real<decltype(name)>(#name)

// A variadic setter or getter: the one value after the option passed on. Its option is an
// enum, which clang warns of before va_start; curl's own setters start from it the same way.
#pragma GCC diagnostic ignored "-Wvarargs"
#define QTF_FORWARD_ONE_VALUE(Result, name, Handle, Option) \
  Result name(Handle handle, Option option, ...) {          \
    QTF_REAL(name);                                         \
    std::va_list arguments;                                 \
    va_start(arguments, option);                            \
    void* value = va_arg(arguments, void*);                 \
    va_end(arguments);                                      \
    return forward(handle, option, value);                  \
  }

extern "C" {

CURLcode curl_global_init(long flags) {
  QTF_REAL(curl_global_init);
  return forward(flags);
}

CURL* curl_easy_init() {
  QTF_REAL(curl_easy_init);
  return forward();
}

void curl_easy_cleanup(CURL* easy) {
  QTF_REAL(curl_easy_cleanup);
  forward(easy);
}

QTF_FORWARD_ONE_VALUE(CURLcode, curl_easy_setopt, CURL*, CURLoption)

QTF_FORWARD_ONE_VALUE(CURLcode, curl_easy_getinfo, CURL*, CURLINFO)

const char* curl_easy_strerror(CURLcode code) {
  QTF_REAL(curl_easy_strerror);
  return forward(code);
}

CURLM* curl_multi_init() {
  QTF_REAL(curl_multi_init);
  return forward();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  QTF_REAL(curl_multi_cleanup);
  return forward(multi);
}

QTF_FORWARD_ONE_VALUE(CURLMcode, curl_multi_setopt, CURLM*, CURLMoption)

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  QTF_REAL(curl_multi_add_handle);
  return forward(multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  QTF_REAL(curl_multi_remove_handle);
  return forward(multi, easy);
}

CURLMcode curl_multi_socket_action(CURLM* multi, curl_socket_t socket, int events, int* running) {
  QTF_REAL(curl_multi_socket_action);
  return forward(multi, socket, events, running);
}

CURLMcode curl_multi_timeout(CURLM* multi, long* milliseconds) {
  QTF_REAL(curl_multi_timeout);
  return forward(multi, milliseconds);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  QTF_REAL(curl_multi_info_read);
  return forward(multi, queued);
}

CURLSH* curl_share_init() {
  QTF_REAL(curl_share_init);
  return forward();
}

QTF_FORWARD_ONE_VALUE(CURLSHcode, curl_share_setopt, CURLSH*, CURLSHoption)

CURLSHcode curl_share_cleanup(CURLSH* share) {
  QTF_REAL(curl_share_cleanup);
  return forward(share);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  QTF_REAL(curl_slist_append);
  return forward(list, text);
}

void curl_slist_free_all(curl_slist* list) {
  QTF_REAL(curl_slist_free_all);
  forward(list);
}

}  // extern "C"
