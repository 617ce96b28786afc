// The session's players as the server lists them: who holds each seat after the
// replacements, who was replaced, and what goes back to the server.
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::NetPlayersInfo;

// Turns a set into one comparable string in the set's own order: seated entries read "7@1",
// seatless ones just "7", and a slot without an id gives "@-1".
std::string Describe(const std::set<NetPlayersInfo::PlayerInfo>& entries)
{
    std::string out;
    for (const NetPlayersInfo::PlayerInfo& entry : entries) {
        // The separator is chosen before the append, so the first entry gets no leading space.
        out += (out.empty() ? "" : " ") + std::to_string(entry.userId);
        if (entry.slot)
            out += "@" + std::to_string(entry.slot->GetValueAsInt("id", -1));
    }
    return out;
}

TEST(NetPlayersInfo, ReplacementsHandTheSeatToTheLastOfTheirChain)
{
    // A seat moves along the chain: 9 takes it from 7, then 12 from 9, and both replaced players
    // still show seat 1. With no seat to hand over, 7 and 9 both stay players. A repeated user or
    // a second replacement ends up in neither set. In the circle, the walk goes from seat holder 7
    // to 9, finds 7 again and stops, leaving 9 seated.
    struct Case {
        const char* what;
        const char* players;  // YAML sequence
        const char* seated;   // user ids of the players set, "@" the seat id they hold
        const char* replaced;
    } const cases[] = {
        {"9 takes 7's seat", "[{userID: 7, slot: {id: 1}}, {userID: 9, replacementFor: 7}]", "9@1", "7@1"},
        {"a chain", "[{userID: 7, slot: {id: 1}}, {userID: 9, replacementFor: 7}, {userID: 12, replacementFor: 9}]",
         "12@1", "7@1 9@1"},
        {"a replacement of a player without a seat", "[{userID: 7}, {userID: 9, replacementFor: 7}]", "7 9", ""},
        {"two replacements of one player: the first kept",
         "[{userID: 7, slot: {id: 1}}, {userID: 9, replacementFor: 7}, {userID: 11, replacementFor: 7}]", "9@1", "7@1"},
        {"the same player twice", "[{userID: 7, login: a, slot: {id: 1}}, {userID: 7, login: b}]", "7@1", ""},
        {"elements that are no mapping", "[3, [1], {userID: 4, slot: {id: 2}}]", "4@2", ""},
        // A server's circle must end: the chain stops at a player already in it.
        {"a circle", "[{userID: 7, replacementFor: 9, slot: {id: 1}}, {userID: 9, replacementFor: 7}]", "9@1", "7@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Kiln::Config> list = Kiln::Config::LoadFromYamlString(Kiln::String(c.players));
        // Stops the test if the YAML does not parse, since the list is used right after.
        ASSERT_TRUE(list);
        Ptr<NetPlayersInfo> info = NetPlayersInfo::LoadFromConfig(list.Get());
        EXPECT_EQ(Describe(info->players), c.seated);
        EXPECT_EQ(Describe(info->replaced), c.replaced);
    }
}

TEST(NetPlayersInfo, EntriesReadEveryKeyAndGoBackWithoutTheLocalOnes)
{
    // The timeout of 5000000000 does not fit in 32 bits, and result_config is a quoted string
    // holding JSON, which has to be parsed a second time.
    Ptr<Kiln::Config> list = Kiln::Config::LoadFromYamlString(
        Kiln::String("[{userID: 4, type: 2, login: ann, avatar: a.png, email: e, color: Red, is_ai: true, "
                     "isMale: false, left_game: true, timeout_in: 5000000000, result_config: '{\"won\": 1}', "
                     "slot: {id: 3}}]"));
    Ptr<NetPlayersInfo> info = NetPlayersInfo::LoadFromConfig(list.Get());
    ASSERT_EQ(info->players.size(), 1u);
    // Refers into the set owned by info, so info has to stay alive while ann is used.
    const NetPlayersInfo::PlayerInfo& ann = *info->players.begin();
    EXPECT_TRUE(ann.isAI);
    EXPECT_FALSE(ann.isMale);
    EXPECT_TRUE(ann.leftGame);
    EXPECT_EQ(ann.color, Kiln::COLOR_RED);
    EXPECT_EQ(ann.timeout, 5000000000LL);
    ASSERT_TRUE(ann.resultConfig);
    EXPECT_EQ(ann.resultConfig->GetValueAsInt("won", 0), 1);

    Ptr<Kiln::ConfigSequence> back = info->GetAsConfig();
    ASSERT_EQ(back->AsSeq().size(), 1u);
    Kiln::Config& entry = *back->AsSeq()[0];
    EXPECT_EQ(entry.GetValueAsInt("userID", 0), 4);
    EXPECT_EQ(entry.GetValueAsInt("type", 0), 2);
    // The default is the opposite of the expected value, so a missing key fails here instead of
    // passing unnoticed.
    EXPECT_FALSE(entry.GetValueAsBool("isMale", true));
    // Compares addresses, not contents: the returned entry holds the player's own slot mapping, so
    // a change made through one shows in the other.
    EXPECT_EQ(entry["slot"].AsMapping(), ann.slot.Get()) << "the seat is shared";
    // Color, timeout, AI flag, left flag and result were all read from the input above, yet must
    // not appear in what goes back.
    for (const char* local : {"color", "timeout_in", "is_ai", "left_game", "replacementFor", "result_config"})
        EXPECT_FALSE(entry.HasKey(local)) << local;
}

}  // namespace
