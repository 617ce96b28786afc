// The game server's chat answers and pushes as the chat provider applies them, one after
// another: records are separated by a zero byte, the first byte of a record picks the
// message (groups answer, page answer, pushed line) and the rest is its body as JSON. Every
// lookup must still answer a group, every count must be -1 or more, and the invalid group
// must never join the groups.
#include "FuzzTarget.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

namespace {

// Enough for a groups answer, a page and a few pushes; longer inputs add nothing new.
constexpr int kMaxRecords = 16;

void apply(TEV::ChatCommunicationData& chat, const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> body = Kiln::Config::LoadFromJsonString(text, length);
    switch (data[0] % 3) {
    case 0: {
        TEV::NewChatMessagesInfoResponse answer;
        answer.Init(body.Get());
        chat.ProcessNetMessage(answer);
        break;
    }
    case 1: {
        TEV::ChatMessagesResponse answer;
        answer.Init(body.Get());
        chat.ProcessNetMessage(answer);
        break;
    }
    default: {
        TEV::ChatMessageReceiveMsg push;
        push.Init(body.Get());
        chat.ProcessNetMessage(push);
        break;
    }
    }
}

}  // namespace

SKELDON_FUZZ_TARGET(chat_provider)
{
    Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
    size_t start = 0;
    int records = 0;
    for (size_t i = 0; i <= size && records < kMaxRecords; ++i) {
        if (i == size || data[i] == 0) {
            apply(*chat, data + start, i - start);
            start = i + 1;
            ++records;
        }
    }
    for (const auto& [id, group] : chat->GetGroups()) {
        if (!group || group == TEV::ChatCommunicationData::InvalidGroup || group->GetUnseenMsgsCnt() < -1 ||
            group->id != id)
            std::abort();
        // A group of that session and that name is known: the lookups must find one.
        if (chat->GetSessionGroup(group->sessionId) == TEV::ChatCommunicationData::InvalidGroup ||
            chat->GetGroup(group->name) == TEV::ChatCommunicationData::InvalidGroup)
            std::abort();
    }
    return 0;
}
