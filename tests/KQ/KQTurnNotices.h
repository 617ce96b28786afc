// The turn notices a client holds for the server, in the order they were made: each one's
// message id and the user ids it names, comma-separated.
#ifndef KQ_TEST_TURN_NOTICES_H
#define KQ_TEST_TURN_NOTICES_H

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <string>
#include <utility>
#include <vector>

using TurnNotice = std::pair<std::string, std::string>;

inline std::vector<TurnNotice> QueuedTurnNotices(const Kiln::NetClient& client)
{
    // Without a connection they wait in the sent list for the next one.
    std::vector<Ptr<Kiln::NetMessage>> queued(client.GetSentMessages().begin(), client.GetSentMessages().end());
    queued.insert(queued.end(), client.GetOutgoingMessages().begin(), client.GetOutgoingMessages().end());
    std::vector<TurnNotice> notices;
    for (const Ptr<Kiln::NetMessage>& message : queued) {
        auto const* config = dynamic_cast<const Kiln::NetMessageConfig*>(message.Get());
        std::string const id = config ? config->GetMessageID().c_str() : "";
        if (id != "KILN_StartTurnMessage" && id != "KILN_EndTurnMessage")
            continue;
        std::string users;
        Kiln::Config* data = config->GetData();
        if (data && data->HasSeq("users"))
            for (const Ptr<Kiln::Config>& user : data->GetValueAsSeq("users"))
                users += (users.empty() ? "" : ",") + std::to_string(user->AsInt());
        notices.emplace_back(id, users);
    }
    return notices;
}

#endif
