// The HTTP half of the transport behind the tevhttp_ functions: request builders, the state
// a request shares between its caller and the network thread, and the request procedure
// that runs on the network thread through the connector.
#ifndef WIREHTTP_HTTP_H
#define WIREHTTP_HTTP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wirehttp {

using FormParams = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: A-Z a-z 0-9 * - . _ kept, space as "+", every other
// byte as "%XX".
std::string FormEncode(const FormParams& params);

// "404 Not Found"; "<unknown status code>" after the number where the code has no name.
std::string StatusText(unsigned status);

// Whether the text may stand as an HTTP header name or value; why not, when it may not.
bool ValidHeaderName(std::string_view name, std::string* why);
bool ValidHeaderValue(std::string_view value, std::string* why);

}  // namespace wirehttp

#endif
