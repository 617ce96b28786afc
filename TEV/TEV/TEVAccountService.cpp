/*
 * Builds requests to the account service and judges what comes back. An address starts from a
 * setting of the engine configuration, read afresh at each call. A missing game, an unset setting
 * and a placeholder all become an empty host, for which Address returns an empty text and NewPost
 * null, so a caller has to test before it sends.
 */
#include "TEV/TEVAccountService.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "IwDebug.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace TEV::AccountService {

static Kiln::String setting(const char* key);

bool IsPlaceholderHost(const Kiln::String& host)
{
    std::string name(host.c_str());
    // A final dot only marks a fully qualified name, so it goes before the comparison:
    // "Api.Invalid." becomes "api.invalid" and matches. "myinvalid" does not, as the suffix
    // includes its dot.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    // tolower is defined for unsigned char values and EOF only, so a byte above 127 must not
    // arrive as a negative char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::string reserved = ".invalid";
    return name == "invalid" || (name.size() > reserved.size() &&
                                 name.compare(name.size() - reserved.size(), reserved.size(), reserved) == 0);
}

Kiln::String ConfiguredHost(const char* key)
{
    const Kiln::String host = setting(key);
    return IsPlaceholderHost(host) ? Kiln::String() : host;
}

Kiln::String Address(const char* path)
{
    const Kiln::String host = ConfiguredHost(Game::ACCOUNT_SERVICE_HOST_SETTING);
    if (host.isEmpty()) {
        S3E_TRACE("TEV", "Account service: no host (\"%s\"); %s is not asked", Game::ACCOUNT_SERVICE_HOST_SETTING,
                  path);
        return Kiln::String();
    }
    // The slash is added here, so the path comes without a leading one.
    return Kiln::String::Format("https://%s/%s", host.c_str(), path);
}

Ptr<Kiln::HttpRequest> NewPost(const char* path, int64_t timestamp)
{
    const Kiln::String address = Address(path);
    if (address.isEmpty())
        return nullptr;
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_POST;
    request->address = address;
    // Names and values are paired by index: each name pushed needs its value pushed too.
    request->paramNames.push_back(Kiln::String("timestamp"));
    request->paramValues.push_back(Kiln::String::Format("%lld", (long long)timestamp));
    return request;
}

Ptr<Kiln::Config> ReadAnswer(Kiln::HttpRequest* request, const char* caller)
{
    if (!request || request->getError() || request->getResponseCode() != 200)
        return nullptr;
    const Kiln::String& body = request->getContent();
    // The phrase rejects the body wherever it stands, even inside valid JSON.
    if (body.isEmpty() || body.find("unknown server", true) >= 0)
        return nullptr;
    return Kiln::Config::LoadFromJsonStringStrict(body, caller);
}

bool IsSafeFileName(const Kiln::String& name, const char* caller)
{
    if (Kiln::Utils::IsPlainRelativePath(name))
        return true;
    S3E_TRACE("TEV", "%s: the listed file \"%s\" is not a plain relative path; dropped", caller, name.c_str());
    return false;
}

const char* ServerName(int loginServerIndex)
{
    return loginServerIndex == 0 ? nullptr : Kiln::LoginServer::GetLoginServerLegacyName(loginServerIndex);
}

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// would otherwise be local to this file.
const char* const TEST_HOST_SETTING = "accountTestHost";

static Kiln::String setting(const char* key)
{
    Game* game = GetTEVGame();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    return config ? config->GetValueAsString(key) : Kiln::String();
}

Kiln::String HostFor(int loginServerIndex, const char* caller)
{
    const char* key = loginServerIndex == 0 ? Game::ACCOUNT_SERVICE_HOST_SETTING : TEST_HOST_SETTING;
    const Kiln::String host = ConfiguredHost(key);
    if (host.isEmpty())
        S3E_TRACE("TEV", "%s: no account service host (\"%s\"); nothing is asked", caller, key);
    return host;
}

bool IsOwnPage(const Kiln::String& address)
{
    static const char scheme[] = "https://";
    const std::string text(address.c_str());
    if (text.size() <= sizeof scheme - 1 || text.compare(0, sizeof scheme - 1, scheme) != 0)
        return false;
    const size_t start = sizeof scheme - 1;
    // The host part ends at the first of these characters or at the end of the text. It is
    // compared whole, so a port or a user name in front of the host makes it differ from a setting
    // that has none.
    const size_t end = text.find_first_of("/?#", start);
    const std::string authority = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty())
        return false;
    for (const char* key : {Game::ACCOUNT_SERVICE_HOST_SETTING, TEST_HOST_SETTING}) {
        const Kiln::String host = setting(key);
        // The lengths are compared first because std::equal reads the host through a bare pointer
        // with no end of its own.
        if (!host.isEmpty() && authority.size() == size_t(host.length()) &&
            std::equal(authority.begin(), authority.end(), host.c_str(),
                       [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
            return true;
    }
    return false;
}

}  // namespace TEV::AccountService
