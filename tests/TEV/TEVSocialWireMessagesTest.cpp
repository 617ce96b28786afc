// The achievement, relation, profile backup and push-token messages as the server and the
// client exchange them: briefs read leniently and written in a fixed order, lists that
// replace or add up as each says, 64-bit relation stamps, archives read whole, and the game's
// push-token senders, which send nothing without a token or a user.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVProfile.h"
#include "TEV/TEVRelationMessages.h"
#include "TEV/message/TEVAchievementBrief.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/TEVProfileCloudMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eFirebase.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace social_wire {

using Kiln::String;

// The handle owns the parsed tree. In a call such as sync.Init(Json(...).Get()) the temporary
// handle lives until the end of the full statement, so the tree outlasts Init but nothing more:
// what a message keeps from the body needs a hold of its own. Tests that compare nodes afterwards
// therefore store the handle in a variable first.
Ptr<Kiln::Config> Json(const char* text)
{
    return Kiln::Config::LoadFromJsonString(text, int(std::char_traits<char>::length(text)));
}

// A written tree as compact JSON without quotes: mappings keep their keys in their own
// order and the JSON reader keeps no scalar kinds, so an expected text goes through Canon.
std::string Text(Kiln::ConfigMapping* body)
{
    // A null body becomes plain text, so a message that wrote nothing shows up as a mismatch
    // between two strings and not as a crash inside the comparison.
    if (!body)
        return "null";
    String out;
    body->SaveAsJsonString(out, false);
    std::string text = out.c_str();
    // Dropping every quote makes "5" and 5 read the same, so texts compared this way show keys,
    // structure and values but cannot tell a string from a number.
    std::erase(text, '"');
    return text;
}

std::string Canon(const std::string& json)
{
    // The expected text runs through the same reader and writer as the message, so key order and
    // spacing agree on both sides and the order typed in a test does not matter. A text that fails
    // to parse, or whose top is no mapping, returns a string starting with "not a mapping", which
    // no written tree equals.
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(json.c_str(), int(json.size()));
    return tree && tree->IsMap() ? Text(tree->AsMapping()) : "not a mapping: " + json;
}

TEST(AchievementWireMessages, BriefsReadLenientlyAndWriteEveryKeyButMissingCustomData)
{
    // The params column is the size after reading into a brief that already holds "held". In the
    // third row "zz" is new and "held" is a duplicate, giving 2 and not 3; a value that is no list
    // leaves the 1. A body without bestProgress takes it from progress: the first row's 4 gives 4,
    // while the second keeps its own 9.
    struct Case {
        const char* body;
        const char* name;
        int progress;
        int bestProgress;
        size_t params;
        bool customData;
    } const cases[] = {
        // No name is no achievement the client knows: empty, not the default's "undefined".
        {R"({"progress": 4})", "", 4, 4, 1, false},
        {R"({"name": "ace", "progress": 2, "bestProgress": 9})", "ace", 2, 9, 1, false},
        // Params add to those the brief holds.
        {R"({"name": "ace", "params": ["zz", "held"], "customData": {"k": 1}})", "ace", 0, 0, 2, true},
        {R"({"name": "ace", "params": "not a list", "customData": 3})", "ace", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TEV::AchievementBrief brief;
        // Set before the load on purpose: with an empty start, adding to the params and replacing
        // them would look the same.
        brief.params = {"held"};
        Ptr<Kiln::Config> body = Json(c.body);
        brief.LoadFromConfig(body.Get());
        EXPECT_STREQ(brief.name.c_str(), c.name);
        EXPECT_EQ(brief.progress, c.progress);
        EXPECT_EQ(brief.bestProgress, c.bestProgress);
        EXPECT_EQ(brief.params.size(), c.params);
        EXPECT_EQ(bool(brief.customData), c.customData);
        if (c.customData) {
            // Compares node addresses, not contents, which is why body is held in a handle for the
            // whole pass.
            EXPECT_EQ(brief.customData.Get(), (*body)["customData"].AsMapping()) << "shared, not copied";
        }
    }

    // Written: "params" always, longest first; no "customData" without some.
    TEV::AchievementBrief brief(String("ace"), 3, 5, {"c", "abc", "ab"}, nullptr, 77);
    // Handed in as c, abc, ab, the params come out by falling length. The 77 lands in achievedAt,
    // and the two other stamps, which the constructor was not given, are written as 0.
    EXPECT_EQ(Text(brief.CreateConfig().Get()),
              Canon(R"({"name":"ace","progress":3,"bestProgress":5,"params":["abc","ab","c"],"lastChange":0,)"
                    R"("claimedAt":0,"achievedAt":77})"));
    TEV::AchievementBrief none(String("x"), 0, 0, {}, nullptr);
    Ptr<Kiln::ConfigMapping> written = none.CreateConfig();
    // The two empty parts behave differently: a null customData leaves its key out, while an empty
    // params set still writes a sequence with no nodes, so a reader finds a list there in either
    // case.
    EXPECT_FALSE(written->HasKey("customData"));
    ASSERT_TRUE(written->HasKey("params"));
    EXPECT_TRUE((*written)["params"].IsSeq());
    EXPECT_EQ((*written)["params"].AsSequence()->GetNodes().size(), 0u);
}

TEST(AchievementWireMessages, ListsReplaceOnEachReadAndAClaimAnswerReadsFromTheTopLevelWithoutMain)
{
    TEV::SynchronizeAchievementsMsg sync;
    // The same message reads two bodies in a row. The first leaves two entries and overwrite set;
    // the second names one entry and says nothing of overwrite, so any leftover would show as a
    // size of 3 or a flag still true.
    sync.Init(Json(R"({"list": [{"name": "a"}, {"name": "b"}], "overwrite": true})").Get());
    sync.Init(Json(R"({"list": [{"name": "c", "progress": 2}]})").Get());
    ASSERT_EQ(sync.list.size(), 1u);
    EXPECT_STREQ(sync.list[0].name.c_str(), "c");
    EXPECT_FALSE(sync.overwrite) << "each body says it again or it is false";
    // Comparing the written texts of copy and original covers every field that goes on the wire in
    // one step.
    TEV::SynchronizeAchievementsMsg copy(sync);
    EXPECT_EQ(Text(copy.CreateDataConfig(350).Get()), Text(sync.CreateDataConfig(350).Get()));

    struct Case {
        const char* body;
    } const claims[] = {{R"({"name": "ace", "progress": 3, "result": 2})"},
                        {R"({"main": {"name": "ace", "progress": 3, "result": 2}, "name": "top"})"}};
    // The first body has no "main", so the fields are taken from the top level. In the second
    // "main" wins, and the outer name "top" must not reach the brief. Writing does not mirror the
    // shape that was read: both cases end up with the result inside "main".
    for (const Case& c : claims) {
        SCOPED_TRACE(c.body);
        TEV::ClaimAchievementResponseMsg claim;
        claim.Init(Json(c.body).Get());
        EXPECT_STREQ(claim.brief.name.c_str(), "ace");
        EXPECT_EQ(claim.brief.progress, 3);
        EXPECT_EQ(claim.result, 2);
        Ptr<Kiln::ConfigMapping> written = claim.CreateDataConfig(350);
        EXPECT_EQ((*written)["main"].AsMapping()->GetValueAsInt("result", -1), 2);
    }
}

TEST(RelationWireMessages, TheListIsKeyedByItsBodysKeysAndReplacedByEachBody)
{
    TEV::RelationsListMsg list;
    list.Init(Json(R"({"2": {"5": {"targetID": 5}}})").Get());
    // The outer keys are relation types and the inner ones user ids. "1" is Friend with user 7,
    // "x" is no number and is dropped together with its user 9, and "-1" is Ignored, which stays
    // as a type without users. The record under user 7 disagrees with both its keys, to show that
    // the keys place it and its fields are not adjusted to them.
    list.Init(Json(R"({"1": {"7": {"type": 3, "targetID": 8}}, "x": {"9": {}}, "-1": {}})").Get());
    ASSERT_EQ(list.relations.size(), 2u) << "the first body's entries are gone; a bad type is skipped";
    ASSERT_EQ(list.relations.count(TEV::Relation::Friend), 1u);
    const TEV::RelationsByUser& friends = list.relations.at(TEV::Relation::Friend);
    ASSERT_EQ(friends.size(), 1u);
    ASSERT_EQ(friends.count(7), 1u);
    EXPECT_EQ(friends.at(7)->type, TEV::Relation::RequestForMe) << "the record's own fields stay its own";
    EXPECT_TRUE(list.relations.at(TEV::Relation::Ignored).empty());
    // Writing uses the map's keys again, so the record sits under 1 and 7 while its body still
    // says type 3 and targetID 8. The empty type is written as an empty mapping, and fields the
    // body lacked appear with their defaults.
    EXPECT_EQ(Text(list.CreateDataConfig(350).Get()),
              Canon(R"({"-1":{},"1":{"7":{"targetID":8,"lastUpdate":0,"type":3,"seen":false}}})"));
}

TEST(RelationWireMessages, StampsRoundTripWholeAndOnlyAnAccountIsWrittenAsOnlineAccount)
{
    // Written as 64 bits and read back as 64 bits: a 32-bit read would turn 2^32 into 0.
    for (int64_t stamp : {int64_t(1) << 31, int64_t(1) << 32, int64_t(1767225600000)}) {
        // 2^31 is the first value past the signed 32-bit range, so it catches a sign flip that
        // 2^32 would not; the last stamp needs 41 bits and has bits set on both sides of the
        // 32-bit border.
        SCOPED_TRACE(stamp);
        TEV::Relation relation(3, TEV::Relation::Friend);
        relation.lastUpdate = stamp;
        TEV::Relation back;
        back.Init(relation.CreateDataConfig(350).Get());
        EXPECT_EQ(back.lastUpdate, stamp);
        EXPECT_EQ(back.targetId, 3);
    }

    TEV::Relation bare(4, TEV::Relation::Friend);
    EXPECT_FALSE(bare.CreateDataConfig(350)->HasKey("onlineAccount"));
    TEV::Relation viaInfo;
    // The account may arrive as "accountInfo", but it is written back under "onlineAccount" alone,
    // so reading and writing a relation once renames the key.
    viaInfo.Init(Json(R"({"targetID": 6, "accountInfo": {"userID": 6, "login": "tal"}})")->AsMapping());
    ASSERT_TRUE(viaInfo.onlineAccount);
    Ptr<Kiln::ConfigMapping> written = viaInfo.CreateDataConfig(350);
    EXPECT_TRUE(written->HasMap("onlineAccount"));
    EXPECT_FALSE(written->HasKey("accountInfo"));
    // The other user's record never points this client's credentials elsewhere.
    TEV::Relation elsewhere;
    elsewhere.Init(
        Json(R"({"targetID": 8, "onlineAccount": {"userID": 8, "loginServerUrl": "https://login.invalid/"}})")
            ->AsMapping());
    ASSERT_TRUE(elsewhere.onlineAccount);
    // The index equals that of a freshly built account, so the URL in the record had no effect on
    // it.
    EXPECT_EQ(elsewhere.onlineAccount->loginServerIndex, Kiln::OnlineAccount().loginServerIndex);
    TEV::Relation noUser;
    noUser.Init(Json(R"({"targetID": 6, "onlineAccount": {"login": "tal"}})")->AsMapping());
    EXPECT_FALSE(noUser.onlineAccount) << "an account without a user id is none";
    EXPECT_EQ(noUser.type, TEV::Relation::Unset);
}

TEST(RelationWireMessages, AConfirmationWithoutARelationKeepsNoneAndWritesNone)
{
    TEV::FriendRequestResponseConfirmMsg confirm;
    // The body has the three plain fields and no relation. The handle stays null, no default
    // relation is made up, and the written text has exactly those three keys.
    confirm.Init(Json(R"({"_senderUserID": 1, "_targetUserID": 7, "_accept": true})").Get());
    EXPECT_FALSE(confirm.relation);
    EXPECT_EQ(Text(confirm.CreateDataConfig(350).Get()),
              Canon(R"({"_senderUserID":1,"_targetUserID":7,"_accept":true})"));
}

class ProfileBackupMessagesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    static void Write(const char* path, const std::string& bytes)
    {
        // Takes the path of the file itself; the folders leading to it must exist before the open
        // below.
        Kiln::Utils::CreateDirectories(path);
        Kiln::File file;
        // A fatal assertion only leaves this helper, not the test that called it, and needs a void
        // return type.
        ASSERT_TRUE(file.open(path, "wb"));
        // An empty string still creates the file, with zero bytes, which is the empty archive the
        // test needs.
        if (!bytes.empty())
            file.write(bytes.data(), int(bytes.size()));
        file.close();
    }
};

TEST_F(ProfileBackupMessagesTest, AListAddsUpAndAnArchiveIsReadWholeOrNotAtAll)
{
    TEV::ServerProfilesListMsg list;
    list.Init(Json(R"({"list": [{"name": "a", "time": 10, "device": "tab"}, {"name": "b"}]})").Get());
    // Two entries from the first body and three from this one make 5; the empty mapping counts as
    // an entry too. The one with only a time ends up at index 3, after a, b and c.
    list.Init(Json(R"({"list": [{"name": "c"}, {"time": 4294967296}, {}]})").Get());
    ASSERT_EQ(list.list->size(), 5u);
    EXPECT_STREQ((*list.list)[1].device.c_str(), "") << "a missing key gives the record's default";
    EXPECT_EQ((*list.list)[3].time, int64_t(1) << 32);
    const TEV::ServerProfilesListMsg copy(list);
    EXPECT_EQ(copy.list->size(), 5u);

    // The second archive is built with its length, 10, because a string made from the literal
    // alone would stop at the first zero byte and hold just "PK".
    struct Case {
        const char* path;
        std::string bytes;
    } const archives[] = {{"backup/empty.zip", std::string()}, {"backup/nul.zip", std::string("PK\0\0\x03\0tail", 10)}};
    for (const Case& c : archives) {
        SCOPED_TRACE(c.path);
        Write(c.path, c.bytes);
        TEV::UploadProfileMsg upload;
        // A value from before, so that reading the empty archive has something to clear: success
        // with zero bytes must give an empty field, not the old one.
        upload.file = String("stale");
        ASSERT_TRUE(upload.SetFile(String(c.path)));
        // Built from pointer and length, since a comparison of C strings would end at the zero
        // byte and pass for a truncated archive.
        EXPECT_EQ(std::string(upload.file.c_str(), size_t(upload.file.length())), c.bytes);
        // What goes on the wire keeps every byte.
        Ptr<Kiln::ConfigMapping> written = upload.CreateDataConfig(350);
        const String file = written->GetValueAsString("file");
        EXPECT_EQ(std::string(file.c_str(), size_t(file.length())), c.bytes);
    }
    // A missing archive says so, and leaves what "file" held: never an empty upload.
    TEV::UploadProfileMsg missing;
    missing.file = String("kept");
    EXPECT_FALSE(missing.SetFile(String("backup/none.zip")));
    EXPECT_STREQ(missing.file.c_str(), "kept");

    TEV::DownloadProfileMsg download;
    download.Init(Json(R"({"name": "a", "file": "x"})").Get());
    EXPECT_FALSE(download.CreateDataConfig(350)->HasKey("conf"));
    // Kept in a variable because the check below compares the address of the "conf" node: the
    // message refers to the body's own mapping.
    Ptr<Kiln::Config> withConf = Json(R"({"conf": {"name": "a"}})");
    download.Init(withConf.Get());
    EXPECT_EQ(download.conf.Get(), (*withConf)["conf"].AsMapping());
}

TEST(PushTokenWireMessages, UserSetsHoldEachIdOnceAndAreWrittenAscending)
{
    TEV::UpdateFirebaseCloudMessagingTokenResponseMessage answer;
    answer.Init(Json(R"({"token": "t1", "users": [9, 3, 9], "language": "DE"})").Get());
    // The repeated 9 collapses in the set, and the set's ordering is what makes the written list
    // [3,9] although the body said 9 first.
    EXPECT_EQ(answer.users, (std::set<int32_t>{3, 9}));
    TEV::UpdateFirebaseCloudMessagingTokenResponseMessage copy(answer);
    EXPECT_EQ(Text(copy.CreateDataConfig(350).Get()), Canon(R"({"token":"t1","users":[3,9],"language":"DE"})"));
}

// A framework game that keeps what it would send.
class SendingGame : public TEV::test::TestGame {
public:
    // The text is made at the moment of sending, so later changes to the message or the profiles
    // cannot alter what was recorded. Returning true lets the senders report success.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        sent.push_back(std::string(object.GetTEVClassName()) + " " + Text(object.CreateDataConfig(350).Get()));
        return true;
    }
    std::vector<std::string> sent;
};

class PushTokenSenderTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        // The reset comes before the init so that a token reported in an earlier test is gone; the
        // sender test starts by relying on there being none.
        bringUp(Options{false, true});
        s3eFirebaseReset_internal();
        s3eFirebaseInit();
        game = new SendingGame;
        profiles = new TEV::Profiles;
        game->SetProfiles(profiles);
    }
    void TearDown() override
    {
        // The game lets go of the profiles first, then both handles are dropped, and the base
        // fixture comes last so that the objects end while the platform is still up.
        game->SetProfiles(nullptr);
        profiles = nullptr;
        game = nullptr;
        s3eFirebaseReset_internal();
        PlatformFixture::TearDown();
    }
    // A negative userId makes a profile without an account; 0 would count as a user. The raw
    // pointer returned outlives the local handle only through the profile list's hold on it.
    TEV::Profile* Add(const char* name, int userId, bool uploaded)
    {
        Ptr<TEV::Profile> profile = new TEV::Profile(String(name));
        if (userId >= 0)
            profile->onlineAccount = new Kiln::OnlineAccount(userId);
        profile->pushTokenUploaded = uploaded;
        profiles->AddProfile(profile.Get(), false);
        return profile.Get();
    }
    Ptr<SendingGame> game;
    Ptr<TEV::Profiles> profiles;
};

TEST_F(PushTokenSenderTest, TheTokenGoesOutOnlyWithATokenAndAUserAndIsRenewedAfterAWeek)
{
    // The conditions are met one at a time: first neither token nor user, then a token but only a
    // profile without an account. Both attempts must fail and record nothing.
    Add("solo", -1, false);
    EXPECT_FALSE(game->SendUpdateFirebaseCloudMessagingToken(false)) << "the platform reports no token";
    s3eFirebaseDidReceiveRegistrationToken_internal("tok-A");
    EXPECT_FALSE(game->SendUpdateFirebaseCloudMessagingToken(false)) << "no profile has an online user";
    EXPECT_TRUE(game->sent.empty());

    Add("ann", 12, false);
    Add("bo", 5, false);
    ASSERT_TRUE(game->SendUpdateFirebaseCloudMessagingToken(false));
    ASSERT_EQ(game->sent.size(), 1u);
    // The users are listed as 5, 12 although ann, with 12, was added first. uploadedToken is empty
    // because no upload has been confirmed yet, and solo, having no account, appears in neither
    // list.
    EXPECT_EQ(game->sent[0], "TEV_UpdateFirebaseCloudMessagingTokenMessage " +
                                 Canon(R"({"currentToken":"tok-A","uploadedToken":"","usersWithNoToken":[5,12],)"
                                       R"("usersWithUploadedToken":[],"language":"EN"})"));

    // The server's answer: both have it now, in that language.
    game->OnFirebaseTokenUpdateResponse({5, 12}, String("tok-A"), String("EN"));
    EXPECT_TRUE(profiles->GetProfile(String("ann"))->pushTokenUploaded);
    game->sent.clear();
    // The answer set the flags and a fresh timestamp, so there is nothing to send even with the
    // argument true.
    EXPECT_FALSE(game->SendUpdateFirebaseCloudMessagingToken(true)) << "a fresh upload is not renewed";
    // One millisecond more than the renewal period, so the age is past the limit whatever time
    // goes by before the call. The cast comes before the subtraction to keep it in signed 64-bit
    // arithmetic.
    profiles->pushTokenTimestamp = int64_t(s3eTimerGetUTC()) - TEV::Game::kPushTokenRenewalMs - 1;
    ASSERT_TRUE(game->SendUpdateFirebaseCloudMessagingToken(false));
    ASSERT_EQ(game->sent.size(), 1u);
    // On renewal the same two users move to the other list, and the token confirmed by the answer
    // is sent as uploadedToken.
    EXPECT_EQ(game->sent[0], "TEV_UpdateFirebaseCloudMessagingTokenMessage " +
                                 Canon(R"({"currentToken":"tok-A","uploadedToken":"tok-A","usersWithNoToken":[],)"
                                       R"("usersWithUploadedToken":[5,12],"language":"EN"})"));

    // Removal: only for a profile with an account and an uploaded token.
    game->sent.clear();
    EXPECT_FALSE(game->DoSendRemoveFirebaseCloudMessagingToken(profiles->GetProfile(String("solo")).Get()));
    EXPECT_FALSE(game->DoSendRemoveFirebaseCloudMessagingToken(nullptr));
    ASSERT_TRUE(game->DoSendRemoveFirebaseCloudMessagingToken(profiles->GetProfile(String("bo")).Get()));
    // Comparing the whole vector also shows that the two refused calls, for a profile without an
    // account and for null, recorded nothing.
    EXPECT_EQ(game->sent, (std::vector<std::string>{"TEV_RemoveFirebaseCloudMessagingTokenMessage " +
                                                    Canon(R"({"token":"tok-A","userId":5})")}));
    game->OnFirebaseTokenRemovalResponse(false, 5, String("tok-A"));
    EXPECT_TRUE(profiles->GetProfile(String("bo"))->pushTokenUploaded) << "a failed removal changes nothing";
    game->OnFirebaseTokenRemovalResponse(true, 5, String("tok-A"));
    // Only the profile of the user named in the answer loses its flag; ann's, with user 12 and the
    // same token, stays.
    EXPECT_FALSE(profiles->GetProfile(String("bo"))->pushTokenUploaded);
    EXPECT_TRUE(profiles->GetProfile(String("ann"))->pushTokenUploaded);
}

}  // namespace social_wire
