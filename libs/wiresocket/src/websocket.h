// The websocket half of the transport behind the websocket_ functions of the C header: one
// driver per connection on the network thread, which performs the opening handshake over the
// connector, relays frames between the socket and the caller, and reports what happens as
// events in a queue the caller polls.
#ifndef WIRESOCKET_WEBSOCKET_H
#define WIRESOCKET_WEBSOCKET_H

#include "tls_client.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wiresocket {

// Milliseconds since 1970 by the system clock; a fixed instant when the clock reads earlier
// or beyond 64 bits.
uint64_t now_ms();

using wirehttp::UrlWithoutQuery;

// A message as an error event carries it: every newline replaced by "|".
std::string ErrorEventText(std::string_view message);

// "label", then for causes a blank line, "Caused by:" and one line per cause.
std::string WithCauses(std::string_view label, const std::vector<std::string>& causes);

}  // namespace wiresocket

#endif
