#include "TEV/TEVAccountService.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "IwDebug.h"

namespace TEV::AccountService {

Kiln::String Address(const char* path)
{
    Game* game = GetTEVGame();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    const Kiln::String host = config ? config->GetValueAsString(Game::ACCOUNT_SERVICE_HOST_SETTING) : Kiln::String();
    if (host.isEmpty()) {
        S3E_TRACE("TEV", "Account service: no host (\"%s\"); %s is not asked", Game::ACCOUNT_SERVICE_HOST_SETTING,
                  path);
        return Kiln::String();
    }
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
    request->paramNames.push_back(Kiln::String("timestamp"));
    request->paramValues.push_back(Kiln::String::Format("%lld", (long long)timestamp));
    return request;
}

Ptr<Kiln::Config> ReadAnswer(Kiln::HttpRequest* request)
{
    if (!request || request->getError() || request->getResponseCode() != 200)
        return nullptr;
    const Kiln::String& body = request->getContent();
    if (body.isEmpty() || body.find("unknown server", true) >= 0)
        return nullptr;
    return Kiln::Config::LoadFromJsonString(body);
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

}  // namespace TEV::AccountService
