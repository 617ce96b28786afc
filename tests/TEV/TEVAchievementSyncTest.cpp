// The achievements provider's side of the synchronisation with the game server, without a
// connection: which achievements the answer to the server's list carries, the server's list
// merged against its pushed progress, the acknowledgements of live progress messages (and
// the changes they must never skip), and the resynchronisation of a profile offline.
#include "FakeClock.h"
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVNetMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace achievement_sync {

// The names in the provider's name order, the order of its answers.
std::vector<std::string> inNameOrder(std::vector<std::string> names)
{
    // The comparison goes through Kiln::String, so the expected lists follow the order that type
    // defines and not the one std::string would give.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Kiln::String(a.c_str()) < Kiln::String(b.c_str());
    });
    return names;
}

// What the provider handed to the application for the server, and whether it was taken.
class RecordingGame : public TEV::test::TestGame {
public:
    // One record is made for each call of SendMessageObject. lastSynchro stays -1 for a message
    // that isn't a request, which keeps it apart from a request that asks from 0.
    struct Sent {
        std::string name;
        int64_t lastSynchro = -1;
        std::vector<std::string> list;
        bool overwrite = false;
    };
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short* messageId, bool clone) override
    {
        // The record is stored before accept is looked at, so a refused message still shows up in
        // sent.
        Sent sent;
        sent.name = object.GetTEVClassName();
        if (auto* request = dynamic_cast<TEV::RequestChangedAchievements*>(&object))
            sent.lastSynchro = request->lastSynchro;
        if (auto* answer = dynamic_cast<TEV::SynchronizeAchievementsMsg*>(&object)) {
            for (const TEV::AchievementBrief& brief : answer->list)
                sent.list.push_back(brief.name.c_str());
            sent.overwrite = answer->overwrite;
            // Only the latest answer's briefs are kept, as a copy. Tests that look beyond the
            // names read the full fields here.
            briefs = answer->list;
        }
        this->sent.push_back(sent);
        // With accept false the base class is never called: the caller sees a failed send and
        // messageId isn't written.
        return accept && TEV::test::TestGame::SendMessageObject(object, messageId, clone);
    }
    std::vector<Sent> sent;
    std::vector<TEV::AchievementBrief> briefs;
    bool accept = true;
};

// Wires a provider to a RecordingGame with a linked profile active. Tests feed it server messages
// or acknowledgements, then check three places: the achievements in memory, the messages the game
// recorded and the progress file.
class AchievementSyncTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new RecordingGame;
        profiles = new TEV::Profiles;
        player = new TEV::Profile("Ada");
        player->linked = true;
        profiles->SetActiveProfileInMemory(player.Get());
        game->SetProfiles(profiles);
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        // The account is only created here. A test that needs synchronisation on hands it to
        // ChangeOnlineAccount itself, which also sends a request, so such tests clear sent before
        // they count messages.
        account = new Kiln::OnlineAccount(1);
    }
    void TearDown() override
    {
        // The provider and the profiles are detached while the game still exists, and the
        // references are dropped before the platform underneath is taken down.
        game->EraseDataProvider(achievements.Get());
        game->SetProfiles(nullptr);
        achievements = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Returns the same object the provider holds, so a test can write progress and lastChange
    // directly and bypass SetProgress, which stamps its own time.
    Ptr<TEV::Achievement> add(const char* name, int target, bool invisible = false)
    {
        Ptr<TEV::Achievement> a = new TEV::Achievement(achievements.Get(), name, target);
        a->invisible = invisible;
        achievements->AddLoadedAchievement(a);
        return a;
    }
    // The server's list, as the message dispatcher hands it over.
    void serverList(std::vector<TEV::AchievementBrief> list, bool overwrite)
    {
        TEV::SynchronizeAchievementsMsg message;
        message.list = std::move(list);
        message.overwrite = overwrite;
        // True means the provider recognised the message type; a type it doesn't handle gives
        // false.
        EXPECT_TRUE(achievements->ProcessNetMessage(message));
    }
    static TEV::AchievementBrief brief(const char* name, int progress)
    {
        TEV::AchievementBrief b;
        b.name = name;
        b.progress = progress;
        b.bestProgress = progress;
        return b;
    }
    // The synchronisation time the profile's progress file keeps.
    int64_t saved()
    {
        // A second provider reads the file, so the value comes from disk and can't be the one the
        // tested provider has in memory.
        Ptr<TEV::Achievements> restarted = new TEV::Achievements;
        restarted->UpdateProgressFromFile(player->GetProfileDirectory());
        return restarted->GetLastSynchronization();
    }
    // The provider's synchronisation time, set as a loaded progress file sets it.
    void synchronizedAt(int64_t time)
    {
        // The file written here holds the synchronisation time and nothing else. The cast makes
        // the argument match %lld on platforms where int64_t is a plain long.
        Ptr<Kiln::Config> tree =
            Kiln::Config::LoadFromYamlString(Kiln::String::Format("synchronization: %lld\n", (long long)time));
        // The path has no separator after the directory, so GetProfileDirectory has to end with
        // one. A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(Kiln::ConfigLoader::Save(
            tree.Get(), Kiln::String::Format("%sachSave/achievements", player->GetProfileDirectory().c_str()).c_str(),
            "save"));
        achievements->UpdateProgressFromFile(player->GetProfileDirectory());
        ASSERT_EQ(achievements->GetLastSynchronization(), time);
    }

    Ptr<RecordingGame> game;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> player;
    Ptr<TEV::Achievements> achievements;
    Ptr<Kiln::OnlineAccount> account;
};

TEST_F(AchievementSyncTest, TheAnswerCarriesChangesSinceTheLastSynchronisationOrEverythingOnOverwrite)
{
    struct Case {
        const char* name;
        int64_t lastChange;
        bool invisible;
        int progress;
        bool inAnswer;
        bool inOverwriteAnswer;
    };
    // The last synchronisation is at 1000.
    const Case cases[] = {
        {"early_visible", 900, false, 2, false, true},    {"late_visible", 1500, false, 2, true, true},
        {"early_invisible", 900, true, 2, false, true},   {"late_invisible", 1500, true, 2, false, true},
        {"late_no_progress", 1500, false, 0, true, true}, {"early_no_progress", 900, false, 0, false, false},
    };
    std::vector<std::string> plain, overwritten;
    for (const Case& c : cases) {
        add(c.name, 10, c.invisible);
        if (c.inAnswer)
            plain.push_back(c.name);
        if (c.inOverwriteAnswer)
            overwritten.push_back(c.name);
    }
    plain = inNameOrder(plain);
    overwritten = inNameOrder(overwritten);
    // The last pass repeats the first to show that an overwrite leaves nothing behind that widens
    // the next plain answer.
    for (bool overwrite : {false, true, false}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "changes only");
        // Each exchange moves the synchronisation time on, so the time and the fields are set
        // again for every pass. Otherwise the changes at 1500 would no longer count as late.
        synchronizedAt(1000);
        for (const Case& c : cases) {
            Ptr<TEV::Achievement> a = achievements->GetAchievement(c.name);
            a->progress = c.progress;
            a->lastChange = c.lastChange;
        }
        game->sent.clear();
        // An empty list merges nothing, so the answer depends on the local state alone.
        serverList({}, overwrite);
        ASSERT_EQ(game->sent.size(), 1u);
        EXPECT_EQ(game->sent[0].name, "TEV_SynchronizeAchievementsMsg");
        // The flag is the server's instruction to the client; the answer doesn't echo it, even on
        // the overwrite pass.
        EXPECT_FALSE(game->sent[0].overwrite);
        EXPECT_EQ(game->sent[0].list, overwrite ? overwritten : plain) << "in name order";
        EXPECT_GT(achievements->GetLastSynchronization(), 1000) << "the exchange's end";
        EXPECT_EQ(saved(), achievements->GetLastSynchronization());
    }
}

TEST_F(AchievementSyncTest, TheServersListMergesAndIsAnsweredWithWhatItChanged)
{
    Ptr<TEV::Achievement> done = add("done", 1);
    done->SetProgress(1);
    ASSERT_TRUE(done->IsCompleted());
    Ptr<TEV::Achievement> climb = add("climb", 10);
    climb->SetProgress(3);
    Ptr<TEV::Achievement> finish = add("finish", 4);
    // SetProgress stamped both with the current time. Moving them to 4000, before the
    // synchronisation at 5000, means neither is due by itself: climb can get into the answer only
    // because the merge changes it.
    done->lastChange = 4000;
    climb->lastChange = 4000;
    synchronizedAt(5000);
    int updates = 0;
    struct Listener : Kiln::DataListener {
        int* count;
        // The event pointer is checked first, then the boolean adds 1 for an update event and 0
        // for anything else.
        void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
        {
            *count += event && event->Is(TEV::AchievsUpdateEvent::CLASS_NAME);
        }
    };
    Listener listener;
    listener.count = &updates;
    achievements->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&listener));

    TEV::AchievementBrief climbBrief = brief("climb", 5);
    climbBrief.params = {"north"};
    // Four cases in one list: a name the provider doesn't know, a lower value for a completed
    // achievement (0 against 1), a higher value (climb goes from 3 to 5) and a value that reaches
    // the target (finish goes from 0 to 4 of 4).
    serverList({brief("nobody_knows", 9), brief("done", 0), climbBrief, brief("finish", 4)}, false);

    EXPECT_EQ(done->progress, 1) << "completed here: the server's list changes nothing";
    EXPECT_EQ(climb->progress, 5);
    EXPECT_EQ(climb->achievedObjectives.count("north"), 1u);
    EXPECT_FALSE(climb->isNew);
    EXPECT_TRUE(finish->IsCompleted());
    EXPECT_FALSE(finish->isNew) << "a completion the server already had is not new";
    EXPECT_EQ(achievements->GetNewCount(), 1) << "only the completion made here";
    EXPECT_EQ(achievements->GetAchievement("nobody_knows"), nullptr);
    ASSERT_EQ(game->sent.size(), 1u);
    EXPECT_EQ(game->sent[0].list, inNameOrder({"climb", "finish"}))
        << "the merged ones, and not the one completed before the last synchronisation";
    for (const TEV::AchievementBrief& sent : game->briefs) {
        SCOPED_TRACE(sent.name.c_str());
        EXPECT_EQ(sent.progress, sent.name == "climb" ? 5 : 4);
        EXPECT_EQ(sent.lastChange, 0);
        EXPECT_EQ(sent.claimedAt, 0);
    }
    // Two achievements changed, yet listeners get one event for the whole list.
    EXPECT_EQ(updates, 1);
    // The listener is a local of this test, so it's unregistered while it still exists.
    achievements->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&listener));
}

TEST_F(AchievementSyncTest, ABriefCarriesTheBestOfProgressAndBestAndTheCustomData)
{
    Ptr<TEV::Achievement> a = add("a", 10);
    // Written directly to get a best value below the current progress. The brief takes the larger
    // of the two: 6 from 6 and 4, then 8 once the best is raised to 8.
    a->progress = 6;
    a->bestProgress = 4;
    a->achievedAt = 77;
    a->lastChange = 99;
    a->achievedObjectives = {"x", "y"};
    TEV::AchievementBrief const b = TEV::Achievements::CreateBrief(*a);
    EXPECT_EQ(b.name, "a");
    EXPECT_EQ(b.progress, 6);
    EXPECT_EQ(b.bestProgress, 6);
    EXPECT_EQ(b.params, a->achievedObjectives);
    EXPECT_EQ(b.achievedAt, 77);
    // The local stamp of 99 isn't passed on; a brief made here leaves lastChange at 0.
    EXPECT_EQ(b.lastChange, 0);
    EXPECT_EQ(b.claimedAt, 0);
    ASSERT_TRUE(b.customData);
    a->bestProgress = 8;
    EXPECT_EQ(TEV::Achievements::CreateBrief(*a).bestProgress, 8);
}

TEST_F(AchievementSyncTest, TheSameBriefMergedKeepsTheHigherProgressAndPushedSetsIt)
{
    for (bool pushed : {false, true}) {
        SCOPED_TRACE(pushed ? "pushed" : "merged");
        // Each pass gets a fresh provider, so the second doesn't start from what the first merged.
        // The old one is taken out of the game first, leaving a single provider to answer.
        game->EraseDataProvider(achievements.Get());
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        Ptr<TEV::Achievement> a = add("m", 20);
        a->progress = 9;
        if (pushed) {
            TEV::AchievementProgressMsg message;
            message.brief = brief("m", 7);
            EXPECT_TRUE(achievements->ProcessNetMessage(message));
        } else {
            serverList({brief("m", 7)}, false);
        }
        // Local progress is 9 and the server says 7. A list entry can only raise progress, so 9
        // stays; a pushed message is taken as it is, so progress drops to 7.
        EXPECT_EQ(a->progress, pushed ? 7 : 9);
    }
}

TEST_F(AchievementSyncTest, PushedProgressIsAppliedAndNeverSentBack)
{
    achievements->ChangeOnlineAccount(account);
    ASSERT_TRUE(achievements->IsSyncEnabled());
    Ptr<TEV::Achievement> a = add("p", 10);
    synchronizedAt(1000);
    game->sent.clear();
    TEV::AchievementProgressMsg message;
    message.brief = brief("p", 4);
    EXPECT_TRUE(achievements->ProcessNetMessage(message));
    EXPECT_EQ(a->progress, 4);
    // SendAchievProgress would leave an entry here, so an empty map shows that applying the push
    // didn't go through it.
    EXPECT_TRUE(achievements->GetPendingAcks().empty()) << "not sent back";
    EXPECT_TRUE(game->sent.empty());
    EXPECT_GT(achievements->GetLastSynchronization(), 1000);
    // Change and synchronisation share one time stamp. The change is therefore not later than the
    // synchronisation, and the next plain answer won't carry it back.
    EXPECT_EQ(a->lastChange, achievements->GetLastSynchronization());
    EXPECT_EQ(saved(), achievements->GetLastSynchronization());

    // With synchronisation off it still applies, and the synchronisation time stays.
    achievements->ChangeOnlineAccount(nullptr);
    synchronizedAt(1000);
    message.brief = brief("p", 6);
    EXPECT_TRUE(achievements->ProcessNetMessage(message));
    EXPECT_EQ(a->progress, 6);
    EXPECT_EQ(achievements->GetLastSynchronization(), 1000);

    message.brief = brief("unknown", 6);
    // A push for an unknown achievement still counts as handled; only the message type decides the
    // return value, as the request below shows.
    EXPECT_TRUE(achievements->ProcessNetMessage(message));
    TEV::RequestChangedAchievements other;
    EXPECT_FALSE(achievements->ProcessNetMessage(other));
}

TEST_F(AchievementSyncTest, AnAcknowledgementNeverSkipsAChangeTheServerHasNotGot)
{
    achievements->ChangeOnlineAccount(account);
    Ptr<TEV::Achievement> first = add("first", 10);
    Ptr<TEV::Achievement> second = add("second", 10);
    Ptr<TEV::Achievement> third = add("third", 10);
    synchronizedAt(1000);
    // Looks up the pending acknowledgements by achievement. Ids are 16 bits wide, so -1 can't be a
    // real one and means nothing is waiting.
    const auto idOf = [&](TEV::Achievement* a) {
        for (const auto& [id, waiting] : achievements->GetPendingAcks())
            if (waiting.Get() == a)
                return int(id);
        return -1;
    };
    // Sets the fields directly so that the test chooses the change time, then sends and returns
    // the id the provider is waiting for.
    const auto sendChanged = [&](TEV::Achievement* a, int64_t at) {
        a->progress = 1;
        a->lastChange = at;
        achievements->SendAchievProgress(a);
        return idOf(a);
    };

    // Still waiting: the later send is acknowledged first.
    const int secondId = sendChanged(second.Get(), 2000);
    const int thirdId = sendChanged(third.Get(), 3000);
    ASSERT_GE(secondId, 0);
    ASSERT_GE(thirdId, 0);
    achievements->OnAckMessage(uint16_t(thirdId));
    // The change at 2000 is still waiting, so the time stops at 2000 - 1. A change counts as due
    // when it's later than the synchronisation, and at 1999 the one at 2000 still is.
    EXPECT_EQ(achievements->GetLastSynchronization(), 1999);
    EXPECT_EQ(saved(), 1999);
    achievements->OnAckMessage(uint16_t(secondId));
    // The time becomes that of the acknowledged change, not the 3000 acknowledged earlier.
    EXPECT_EQ(achievements->GetLastSynchronization(), 2000);

    // Not sent: the client was not connected when it changed.
    ASSERT_FALSE(game->GetNetClient()->IsConnected());
    // This change has no pending entry, so the provider can't rely on that map alone to know what
    // the server lacks. Acknowledging third, stamped 10 later, still has to stop just before
    // first.
    first->SetProgress(1);
    EXPECT_EQ(idOf(first.Get()), -1);
    achievements->OnAckMessage(uint16_t(sendChanged(third.Get(), first->lastChange + 10)));
    EXPECT_EQ(achievements->GetLastSynchronization(), first->lastChange - 1);

    // The full exchange carries every change owed, and then the time moves on. It comes after
    // the last change (the clock moves only as it is read: without this, only the trace lines'
    // time stamps carried it past the change).
    FakeClock::advanceMs(20);
    game->sent.clear();
    serverList({}, false);
    ASSERT_EQ(game->sent.size(), 1u);
    // second is absent: its change at 2000 was acknowledged and lies before the synchronisation
    // time. third was acknowledged too, but its stamp is later than the held-back time, so it goes
    // out again.
    EXPECT_EQ(game->sent[0].list, inNameOrder({"first", "third"}));
    EXPECT_GT(achievements->GetLastSynchronization(), third->lastChange);
    EXPECT_TRUE(achievements->GetPendingAcks().empty());

    // Unknown ids change nothing; an acknowledgement may move the time back to its change.
    const int64_t after = achievements->GetLastSynchronization();
    achievements->OnAckMessage(999);
    EXPECT_EQ(achievements->GetLastSynchronization(), after);
    // The time isn't monotonic: a change stamped 50 before it pulls it back by 50 once
    // acknowledged.
    achievements->OnAckMessage(uint16_t(sendChanged(second.Get(), after - 50)));
    EXPECT_EQ(achievements->GetLastSynchronization(), after - 50);
}

TEST_F(AchievementSyncTest, AnAnswerTheClientRefusedLeavesItsChangesDue)
{
    Ptr<TEV::Achievement> a = add("a", 10);
    synchronizedAt(1000);
    a->progress = 2;
    a->lastChange = 1500;
    game->accept = false;
    serverList({}, false);
    // The time may move on a refused send, but it has to stay below 1500, or the next exchange
    // would leave the change out.
    EXPECT_LT(achievements->GetLastSynchronization(), 1500);
    game->accept = true;
    game->sent.clear();
    serverList({}, false);
    ASSERT_EQ(game->sent.size(), 1u);
    EXPECT_EQ(game->sent[0].list, (std::vector<std::string>{"a"}));
}

TEST_F(AchievementSyncTest, AcknowledgementsReachTheProviderOnlyWhileConnected)
{
    achievements->ChangeOnlineAccount(account);
    Ptr<TEV::Achievement> a = add("a", 10);
    a->lastChange = 4242;
    achievements->SendAchievProgress(a.Get());
    ASSERT_EQ(achievements->GetPendingAcks().size(), 1u);
    const unsigned id = achievements->GetPendingAcks().begin()->first;
    // The same number is used for both calls. Through the game it's dropped because there's no
    // connection; given straight to the provider it's cut to 16 bits, so 65536 + id becomes id and
    // matches. That rules out a wrong id as the reason the first call did nothing.
    game->OnNetMessageAck(id + 65536u);
    EXPECT_EQ(achievements->GetPendingAcks().size(), 1u) << "the client is not connected";
    achievements->OnAckMessage(uint16_t(id + 65536u));
    EXPECT_TRUE(achievements->GetPendingAcks().empty()) << "ids are 16 bits";
    EXPECT_EQ(achievements->GetLastSynchronization(), 4242);
}

TEST_F(AchievementSyncTest, SynchronisationFollowsTheLinkAndAsksOnlyWhenOnline)
{
    struct Case {
        bool linked;
        bool withAccount;
        Kiln::KilnOnlineState::OnlineState state;
        bool enabledByAccount;
        size_t requestsOnAccount;
        size_t requestsOnEnable;
    };
    // Attaching an account to a linked profile sends a request even when offline, while EnableSync
    // sends one only in the lobby and with an account. EnableSync doesn't look at the link: the
    // unlinked row still turns on and asks once.
    const Case cases[] = {
        {true, true, Kiln::KilnOnlineState::OFFLINE, true, 1, 0},
        {true, true, Kiln::KilnOnlineState::IN_LOBBY, true, 1, 1},
        {false, true, Kiln::KilnOnlineState::IN_LOBBY, false, 0, 1},
        {true, false, Kiln::KilnOnlineState::IN_LOBBY, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linked << c.withAccount << int(c.state));
        player->linked = c.linked;
        account->onlineState = c.state;
        synchronizedAt(3000);
        game->sent.clear();
        // Synchronisation is still on from the row before, so the last two rows also show that
        // this call turns it off when the link or the account is missing.
        achievements->ChangeOnlineAccount(c.withAccount ? account : nullptr);
        EXPECT_EQ(achievements->IsSyncEnabled(), c.enabledByAccount);
        EXPECT_EQ(game->sent.size(), c.requestsOnAccount);
        game->sent.clear();
        achievements->EnableSync();
        EXPECT_TRUE(achievements->IsSyncEnabled());
        ASSERT_EQ(game->sent.size(), c.requestsOnEnable);
        // Two rows expect no request, so the first entry is read only when there is one.
        if (!game->sent.empty()) {
            EXPECT_EQ(game->sent[0].name, "TEV_RequestChangedAchievements");
            EXPECT_EQ(game->sent[0].lastSynchro, 3000);
        }
    }
}

TEST_F(AchievementSyncTest, ReSyncForgetsTheSynchronisationAndAsksForEverythingWhenOnline)
{
    account->onlineState = Kiln::KilnOnlineState::OFFLINE;
    achievements->ChangeOnlineAccount(account);
    synchronizedAt(3000);
    game->sent.clear();
    achievements->ReSync();
    // Forgetting the time doesn't depend on the connection: it's reset in memory and in the file
    // even when no request can go out.
    EXPECT_EQ(achievements->GetLastSynchronization(), 0);
    EXPECT_EQ(saved(), 0);
    EXPECT_TRUE(game->sent.empty()) << "offline: nothing sent";

    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    achievements->ReSync();
    ASSERT_EQ(game->sent.size(), 1u);
    EXPECT_EQ(game->sent[0].name, "TEV_RequestChangedAchievements");
    // 0 is a real value from the request and not the record's default of -1.
    EXPECT_EQ(game->sent[0].lastSynchro, 0);
}

TEST_F(AchievementSyncTest, AProfileChangeTurnsSynchronisationOnOnlyForALinkedProfile)
{
    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    achievements->ChangeOnlineAccount(account);
    // Synchronisation is already on for the linked player of SetUp, so the first pass has to turn
    // it off and the second has to turn it on again.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        Ptr<TEV::Profile> other = new TEV::Profile(linked ? "Linked" : "Local");
        other->linked = linked;
        other->onlineAccount = account;
        // The profile is made active, with its link and account set, before the game announces the
        // change. sent is cleared in between, so only requests caused by the announcement are
        // counted.
        profiles->SetActiveProfileInMemory(other.Get());
        game->sent.clear();
        game->OnProfileChanged(other);
        EXPECT_EQ(achievements->IsSyncEnabled(), linked);
        EXPECT_EQ(game->sent.size(), linked ? 1u : 0u) << "a linked profile asks for the server's changes";
    }
}

}  // namespace achievement_sync
