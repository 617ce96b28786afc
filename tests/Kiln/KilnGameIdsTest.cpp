// Game and application ids, abbreviations and the language editions.
#include "Kiln/KilnGameIds.h"

#include <gtest/gtest.h>

namespace {

using Kiln::GameId;

TEST(GameIds, ApplicationsAndAbbreviations)
{
    // Games 301 to 309 all belong to application 3, and any other id here is its own application.
    // The abbreviation follows the application, so a plain 3 gives "hl" too, although it is not an
    // HL game id. 300 and 310 lie just outside the range.
    struct Case {
        int game, app;
        const char *lower, *upper;
        bool old, hl;
    } cases[] = {
        {1, 1, "kq", "KQ", true, false},   {2, 2, "amv", "AMV", true, false}, {4, 4, "", "", false, false},
        {300, 300, "", "", false, false},  {301, 3, "hl", "HL", false, true}, {305, 3, "hl", "HL", false, true},
        {309, 3, "hl", "HL", false, true}, {310, 310, "", "", false, false},  {3, 3, "hl", "HL", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(Kiln::GetAppId(GameId(c.game)), c.app);
        EXPECT_EQ(Kiln::GetGameAbbrev(GameId(c.game), false), c.lower);
        EXPECT_EQ(Kiln::GetGameAbbrev(GameId(c.game), true), c.upper);
        EXPECT_EQ(Kiln::IsOldGameId(GameId(c.game)), c.old);
        EXPECT_EQ(HL::IsHLGameId(GameId(c.game)), c.hl);
        EXPECT_EQ(Kiln::IsFullLobbyGameId(GameId(c.game)), !c.hl);
    }
}

TEST(GameIds, Lists)
{
    // Unwraps the ids so that the expected lists can be plain numbers.
    auto values = [](const std::vector<GameId>& ids) {
        std::vector<int> out;
        for (GameId id : ids)
            out.push_back(id.value);
        return out;
    };
    EXPECT_EQ(Kiln::GetAllAppIds(), (std::vector<Kiln::TEVApp>{Kiln::TEVApp_1, Kiln::TEVApp_2, Kiln::TEVApp_3}));
    std::vector<int> hl = {301, 302, 303, 304, 305, 306, 307, 308, 309};
    EXPECT_EQ(values(HL::GetAllHLGameIds()), hl);
    EXPECT_EQ(values(Kiln::GetAllGameIds(Kiln::TEVApp_3)), hl);
    EXPECT_EQ(values(Kiln::GetAllGameIds(Kiln::TEVApp_2)), std::vector<int>{2});
    std::vector<int> all = {1, 2};
    all.insert(all.end(), hl.begin(), hl.end());
    // Games come in the order of their applications: 1, 2, then the nine editions.
    EXPECT_EQ(values(Kiln::GetAllGameIds()), all);
}

TEST(GameIds, LanguageEditions)
{
    std::vector<Kiln::String> langs = HL::GetAllHLGameLangs();
    ASSERT_EQ(langs.size(), 9u);
    // The position in the list fixes the id, 301 + i, so the order of the languages matters: "PL"
    // at index 7 is 308.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(HL::IsHLGameLang(langs[i]));
        EXPECT_EQ(HL::GetHLGameIdFromLang(langs[i]).value, 301 + i) << langs[i].c_str();
        EXPECT_EQ(HL::GetLangFromHLGameId(GameId(301 + i)), langs[i]);
    }
    EXPECT_EQ(langs[0], "CS");
    EXPECT_EQ(langs[8], "IT");
    EXPECT_EQ(HL::GAMEID_PL.value, 308);
    // The codes are case-sensitive. An unknown one falls back to the CS id, so only IsHLGameLang
    // tells it from a real "CS".
    for (const char* odd : {"cs", "en", "XX", ""}) {
        EXPECT_FALSE(HL::IsHLGameLang(Kiln::String(odd))) << odd;
        EXPECT_EQ(HL::GetHLGameIdFromLang(Kiln::String(odd)), HL::GAMEID_CS) << odd;
    }
    // The other direction falls back differently: an id outside 301 to 309 gives "EN", not "CS".
    for (int game : {1, 300, 310, -1})
        EXPECT_EQ(HL::GetLangFromHLGameId(GameId(game)), "EN") << game;
}

}  // namespace
