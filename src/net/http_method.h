// The request methods the request routine sends.
#pragma once

namespace qtf {

enum class HttpMethod { kGet, kPost };

}  // namespace qtf
