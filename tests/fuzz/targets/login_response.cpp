// The login server's answers. Byte 0 picks the HTTP status from the codes the parser tells
// apart (and a few it does not); the rest is the body. The result's status is one of the
// known ones, a login always has endpoints and the whole token, the lists hold only what
// they keep, and an account takes a login result without harm.
#include "FuzzTarget.h"

#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const int kLoginFuzzStatuses[] = {200, 201, 202, 203, 204, 300, 400, 401, 402, 404, 405, 406,
                                  407, 408, 409, 410, 411, 412, 413, 418, 429, 500, 503, 599};

}  // namespace

SKELDON_FUZZ_TARGET(login_response)
{
    if (size < 1)
        return 0;
    namespace LS = Kiln::LoginServer;
    const int status = kLoginFuzzStatuses[data[0] % (sizeof kLoginFuzzStatuses / sizeof kLoginFuzzStatuses[0])];
    const LS::LoginResult result =
        LS::ParseLoginResponse(status, reinterpret_cast<const char*>(data + 1), size - 1, Kiln::String("fuzz"), 1);
    if (result.status < LS::STATUS_OK || result.status > LS::STATUS_UNKNOWN_ERROR)
        std::abort();
    if (result.status == LS::STATUS_OK &&
        (result.connectionParams.endpoints.empty() ||
         result.connectionParams.connectionToken.length() != int(LS::kConnectionTokenSize)))
        std::abort();
    if (result.connectionParams.lastAckMsg < 0 || result.connectionParams.lastAckMsg > 0xffff)
        std::abort();
    for (const LS::Account& account : result.accounts)
        if (account.login.isEmpty())
            std::abort();
    for (const LS::Announcement& announcement : result.announcements)
        if (announcement.text.isEmpty())
            std::abort();
    for (int32_t id : result.languageIds)
        if (id <= 0)
            std::abort();
    for (const Kiln::String& name : result.alternatives)
        if (name.isEmpty())
            std::abort();
    if (result.customData && !result.customData->IsMap())
        std::abort();
    while (LS::HasPendingAnnouncement())
        LS::PopPendingAnnouncement();

    Kiln::OnlineAccount account;
    account.UpdateWithLoginResponse(result);
    if (account.GetColor() < Kiln::COLOR_NONE || account.GetColor() > Kiln::COLOR_CYAN)
        std::abort();
    account.GetDisplayName(Kiln::String(">"));
    account.CreateDataConfig(0);
    return 0;
}
