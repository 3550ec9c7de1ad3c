// The request methods the request routine sends.
#pragma once

#include <string_view>

namespace qtf {

enum class HttpMethod { kGet, kPost, kHead, kPut };

constexpr std::string_view method_name(HttpMethod method) {
  switch (method) {
    case HttpMethod::kPost: return "POST";
    case HttpMethod::kHead: return "HEAD";
    case HttpMethod::kPut: return "PUT";
    case HttpMethod::kGet: break;
  }
  return "GET";
}

}  // namespace qtf
