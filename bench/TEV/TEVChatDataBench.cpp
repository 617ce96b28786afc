// The chat provider's two costs in a frame: a page of 100 messages applied to its group (the
// answer read from its wire body, the records stored, the counts and events), and the unseen
// counts of 50 groups of 100 loaded messages each, as the friends panel sums them. Target
// under 1 ms each.
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"

#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPage = 100;
constexpr int kGroups = 50;

std::string pageText(int groupId, int firstId)
{
    std::string messages;
    for (int i = 0; i < kPage; ++i)
        messages += (i ? "," : "") + std::string("{\"messageID\":") + std::to_string(firstId + i) +
                    ",\"authorID\":" + std::to_string(7 + i % 3) + ",\"text\":\"line " + std::to_string(i) +
                    " of the evening's chat\",\"timestamp\":1767000000,\"login\":\"pilot\"}";
    return "{\"_groupID\":" + std::to_string(groupId) +
           ",\"_groupName\":\"#_!#$41#_!#$\",\"_sessionID\":41,"
           "\"_lastSeenMsgId\":" +
           std::to_string(firstId + kPage / 2) + ",\"_totalMessagesCount\":500,\"_messages\":[" + messages + "]}";
}

Ptr<Kiln::Config> pageTree(int groupId, int firstId)
{
    return Kiln::Config::LoadFromJsonString(Kiln::String(pageText(groupId, firstId).c_str()));
}

void BM_ChatPageApply(benchmark::State& state)
{
    // Timed from the answer's text, as it arrives: its reading is most of the work.
    Kiln::String const text(pageText(4, 1).c_str());
    for (auto _ : state) {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(text);
        Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
        TEV::ChatMessagesResponse answer;
        answer.Init(tree.Get());
        chat->ProcessNetMessage(answer);
        benchmark::DoNotOptimize(chat->GetChatGroup(4)->GetUnseenMsgsCnt());
    }
}
BENCHMARK(BM_ChatPageApply)->Unit(benchmark::kMicrosecond);

void BM_ChatUnseenCount50Groups(benchmark::State& state)
{
    Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
    for (int g = 1; g <= kGroups; ++g) {
        TEV::ChatMessagesResponse answer;
        answer.Init(pageTree(g, g * 1000).Get());
        chat->ProcessNetMessage(answer);
    }
    for (auto _ : state) {
        int unseen = 0;
        for (const auto& [id, group] : chat->GetGroups())
            unseen += group->GetUnseenMsgsCnt();
        benchmark::DoNotOptimize(unseen);
    }
}
BENCHMARK(BM_ChatUnseenCount50Groups)->Unit(benchmark::kMicrosecond);

}  // namespace
