// A framework game with the users cache and an active profile whose online account is the
// player, on a virtual UTC clock that the test moves by hand, for the lobby's session model.
#ifndef SKELDON_TESTS_TEV_LOBBY_SESSION_FIXTURE_H
#define SKELDON_TESTS_TEV_LOBBY_SESSION_FIXTURE_H

#include "TEVTestGame.h"

#include "FakeClock.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace TEV::test {

class LobbySessionFixture : public ::testing::Test {
protected:
    // Mid-June, so that 40 days back stays in the same year.
    static constexpr int64_t kNowSeconds = 1781524800;  // 2026-06-15 12:00:00

    void SetUp() override
    {
        ::FakeClock::install();
        SetNow(kNowSeconds);
        game = new TestGame;
        users = new UsersData;
        game->AddDataProvider(users.Get());
    }
    void TearDown() override
    {
        game = nullptr;
        ::FakeClock::uninstall();
    }

    static void SetNow(int64_t seconds) { s3eTimerSetUTC_internal(seconds * 1000); }
    static void Advance(int64_t seconds) { ::FakeClock::advanceMs(uint64_t(seconds) * 1000); }

    // The player of the active profile.
    void SignIn(int userId)
    {
        game->SetProfiles(new Profiles);
        Ptr<Profile> profile = new Profile(Kiln::String("player"));
        profile->onlineAccount = new Kiln::OnlineAccount(userId);
        game->GetProfiles()->SetActiveProfileInMemory(profile.Get());
    }

    static Ptr<Kiln::ConfigMapping> Mapping(const char* json)
    {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(Kiln::String(json));
        EXPECT_TRUE(tree && tree->IsMap()) << json;
        return tree && tree->IsMap() ? Ptr<Kiln::ConfigMapping>(tree->AsMapping()) : Ptr<Kiln::ConfigMapping>();
    }
    static Ptr<Kiln::ConfigSequence> Sequence(const char* json)
    {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(Kiln::String(json));
        EXPECT_TRUE(tree && tree->IsSeq()) << json;
        return tree && tree->IsSeq() ? Ptr<Kiln::ConfigSequence>(tree->AsSequence()) : Ptr<Kiln::ConfigSequence>();
    }
    static Ptr<MultiplayerSession> Session(const char* json,
                                           MultiplayerSession::SessionType type = MultiplayerSession::Open)
    {
        return new MultiplayerSession(Mapping(json).Get(), type);
    }

    Ptr<TestGame> game;
    Ptr<UsersData> users;
};

}  // namespace TEV::test

#endif
