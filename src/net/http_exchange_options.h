// The curl options of one exchange: the request as HttpExchange gives it, the header
// lists as sent, and the settings that keep connections and TLS sessions for the next
// exchange. The callbacks are the transfer's own (http_exchange.cpp).
//
//   std::unique_ptr<curl_slist, ...> headers(exchange_header_list(exchange.header_lines));
//   if (auto refused = set_exchange_options(easy, exchange, headers.get())) ...
#pragma once

#include <curl/curl.h>

#include <optional>
#include <vector>

#include "net/http_exchange.h"
#include "text/text_types.h"

namespace qtf {

// The header list as sent: the lines, then empty values for the headers curl would add
// by itself. The caller frees it; nullptr when it cannot be built.
curl_slist* exchange_header_list(const std::vector<Text>& lines);

// Sets every option but the callbacks; the stage whose option curl refused, if any. The
// list must outlive the transfer.
std::optional<SetupStage> set_exchange_options(CURL* easy, const HttpExchange& exchange, curl_slist* headers);

}  // namespace qtf
