// The account web service as the framework's providers speak to it: its address (the host
// is the engine configuration's setting, always over https), the test an answer must pass
// before it counts, and the check of file names that its answers list.
#ifndef TEV_ACCOUNT_SERVICE_H
#define TEV_ACCOUNT_SERVICE_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class HttpRequest;
}

namespace TEV::AccountService {

// A host under the reserved "invalid" domain, where nothing can ever answer (the shipped
// configuration's placeholders): it counts as no host, so a build without a server asks
// nothing.
bool IsPlaceholderHost(const Kiln::String& host);
// The configured host of the setting; empty when it is not set or is a placeholder.
Kiln::String ConfiguredHost(const char* key);
// "https://" + the configured host + "/" + path; empty (with a trace line) without a host.
Kiln::String Address(const char* path);
// A POST form request to the path with "timestamp" as its first parameter; null (nothing
// asked) without a host.
Ptr<Kiln::HttpRequest> NewPost(const char* path, int64_t timestamp);
// The parsed answer when the request finished without error with status 200 and a body
// that is not empty, does not hold "unknown server" and is JSON; else null (text that is not
// JSON with a trace line under the caller's name).
Ptr<Kiln::Config> ReadAnswer(Kiln::HttpRequest* request, const char* caller);
// True when an answer's file name may be looked for or asked: relative, no "..", no drive
// prefix, no leading "/" and no backslash. Others get a trace line under the caller's name.
bool IsSafeFileName(const Kiln::String& name, const char* caller);
// The "server" value of a login-server index (none for the production server).
const char* ServerName(int loginServerIndex);

// The setting of the host that serves every login server but the production one.
extern const char* const TEST_HOST_SETTING;
// The configured host of the service that serves the login server: the main host for the
// production server (index 0), the test host for any other; empty (with a trace line under
// the caller's name) when that one is not set.
Kiln::String HostFor(int loginServerIndex, const char* caller);
// True for an "https://" address on one of the configured hosts: an address an answer
// hands over may open only the service's own pages.
bool IsOwnPage(const Kiln::String& address);

}  // namespace TEV::AccountService

#endif
