// The friends panel's conversations as chat lines: the order of items of one second, the
// information texts at the end, what each kind of item shows (picture, cut name, text,
// colours), other people's text shown as typed, recycled lines and no session ids taken.
#include "TEVChatPaneSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVIngameChatLine.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TEV::FriendChatAdapter;
using TEV::IngameChatLine;
using Item = TEV::FriendChatAdapter::Item;

namespace friend_chat_adapter {

using TEV::test::LoggedInPanel;
// The arguments are the message id, the author's user id, the time in whole seconds and the text:
// Message(8, 7, 5, "a") is message 8 by user 7 at second 5. An id of -1 stands for a line without
// one.
constexpr auto Message = TEV::test::ChatRecord;

// Copies the shown texts in display order into std::string, so a whole conversation can be checked
// by content with one vector comparison.
std::vector<std::string> Texts(const FriendChatAdapter& adapter)
{
    std::vector<std::string> texts;
    for (const Ptr<Item>& item : adapter.GetItems())
        texts.push_back(item->text.c_str());
    return texts;
}

// Counts the change notices an adapter sends; notices of invalid data are ignored.
class Changes : public TEV::UIDataSetObserver {
public:
    void NotifyDataSetChanged() override { ++changed; }
    void NotifyDataSetInvalid() override {}
    int changed = 0;
};

// A game that translates the session's server texts, as the game object does.
class TranslatingGame : public TEV::test::TestGame {
public:
    // Every request is recorded before it is answered, so a test can check what was asked and also
    // that nothing was asked. One key has a translation; other texts come back unchanged.
    Kiln::String LocalizeServerMsg(const TEV::NetChatMessage& message) override
    {
        asked.push_back(message);
        return message.text == "user_joined_session" ? Kiln::String("Someone joined") : message.text;
    }
    std::vector<TEV::NetChatMessage> asked;
};

class FriendChatAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel comes first because the adapter is built on a plain pointer to it.
        panel = new LoggedInPanel;
        adapter = new FriendChatAdapter(panel.Get());
    }
    // A friend of the panel with an account of that game.
    void AddFriend(int userId, const char* login, int gameId)
    {
        // The table keeps the friends of earlier calls and is handed over whole, so a second call
        // adds to the panel's friends instead of replacing them.
        table[TEV::Relation::Friend][userId] = TEV::test::FriendIn(userId, login, gameId);
        panel->GetFriendsAdapter()->ProcessRelationsMap(table);
    }
    // Builds a new line per call, since no view is offered for reuse. The result is null when the
    // adapter gives no view or one of another class. A test that follows one line's state has to
    // keep the returned pointer.
    Ptr<IngameChatLine> LineOf(int index)
    {
        Ptr<TEV::Component> view = adapter->GetComponent(index, nullptr, nullptr, false);
        return Ptr<IngameChatLine>(dynamic_cast<IngameChatLine*>(view.Get()));
    }

    // Members are destroyed in reverse order: the adapter goes before the panel it was built on,
    // and the game goes last.
    TranslatingGame game;
    TEV::RelationsTable table;
    Ptr<TEV::test::LoggedInPanel> panel;
    Ptr<FriendChatAdapter> adapter;
};

TEST_F(FriendChatAdapterTest, ItemsOfOneSecondKeepTheServerOrderThenTheirArrival)
{
    struct Case {
        const char* name;
        std::vector<TEV::NetChatMessage> added;
        std::vector<std::string> shown;
    };
    // The sort goes by second, then by id, then by arrival. Message 7 at second 10 comes before
    // message 1 at second 12, while ids 9, 3, 5 of one second show as 3, 5, 9. With -1 for all,
    // the arrival decides.
    const std::vector<Case> cases = {
        {"earlier second first", {Message(2, 5, 11, "b"), Message(1, 5, 10, "a")}, {"a", "b"}},
        {"equal seconds by id",
         {Message(9, 5, 10, "c"), Message(3, 5, 10, "a"), Message(5, 5, 10, "b")},
         {"a", "b", "c"}},
        {"time wins over id", {Message(1, 5, 12, "late"), Message(7, 5, 10, "early")}, {"early", "late"}},
        {"both kept without ids",
         {Message(-1, 5, 10, "1"), Message(-1, 5, 10, "2"), Message(-1, 5, 10, "3"), Message(-1, 5, 10, "4")},
         {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        adapter->Clear();
        // Each add has to report success, also the four with the same id -1: a missing id must not
        // make a line count as a duplicate of another.
        for (const TEV::NetChatMessage& m : c.added)
            EXPECT_TRUE(adapter->AddChatMsg(m, Item::FRIEND_CHAT)) << c.name;
        EXPECT_EQ(Texts(*adapter), c.shown) << c.name;
    }

    // Many lines of one second, none with an id: they show in the order they came, whatever
    // their addresses.
    adapter->Clear();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        Kiln::EventChatMessage event;
        event.messageText = Kiln::String::Format("line %d", i);
        event.senderUserId = 5;
        // Event times are in milliseconds, so all 40 lines fall in second 20 and nothing but their
        // arrival can order them.
        event.SetTimeStamp(20000);
        adapter->AddChatEvent(&event);
        expected.push_back(event.messageText.c_str());
    }
    EXPECT_EQ(Texts(*adapter), expected);
}

TEST_F(FriendChatAdapterTest, AnInformationTextGoesAfterTheLastItem)
{
    // A time of 0 asks for the place after the last item; with no items the text gets second 0.
    adapter->AddInfoText("first", 0);
    EXPECT_EQ(adapter->GetItem(0)->timestamp, 0) << "an empty conversation starts at 0";
    adapter->Clear();
    adapter->AddChatMsg(Message(4, 5, 100, "hi"), Item::SESSION_CHAT);
    adapter->AddChatMsg(Message(3, 5, 90, "before"), Item::SESSION_CHAT);
    // The newest item counts, not the one added last: with items at 90 and 100 the text gets 100 +
    // 1 = 101 and lands at index 2.
    adapter->AddInfoText("<b>joined</b>", 0);
    ASSERT_EQ(adapter->GetCount(), 3);
    Item* info = adapter->GetItem(2);
    EXPECT_EQ(info->type, Item::INFO_TEXT);
    EXPECT_EQ(info->timestamp, 101);
    EXPECT_EQ(info->text, Kiln::String("<b>joined</b>")) << "the game's own markup stays";
    // 95 lies between 90 and 100, so this text lands at index 1 and moves the later items down.
    adapter->AddInfoText("placed", 95);
    EXPECT_EQ(std::string(adapter->GetItem(1)->text.c_str()), "placed") << "a time given places the text";
}

TEST_F(FriendChatAdapterTest, EventsTakeSecondsOrTheClockAndOtherPeoplesTextIsEscapedOnce)
{
    Kiln::EventChatMessage typed;
    typed.messageText = "<b>bold</b> & co";
    typed.senderUserId = 7;
    // Given in milliseconds and cut to seconds: 1700000000123 becomes 1700000000.
    typed.SetTimeStamp(1700000000123);
    adapter->AddChatEvent(&typed);
    Kiln::EventChatMessage untimed;
    untimed.chatKind = Kiln::EventChatMessage::CHAT_PREDEFINED;
    untimed.predefinedKey = "gg";
    // An event without a time takes the clock. The reads before and after bracket the value, with
    // both bounds included because all three may fall in the same second.
    const int64_t before = s3eTimerGetUTC() / 1000;
    adapter->AddChatEvent(&untimed);
    const int64_t after = s3eTimerGetUTC() / 1000;
    ASSERT_EQ(adapter->GetCount(), 2);
    Item* first = adapter->GetItem(0);
    EXPECT_EQ(first->type, Item::SESSION_CHAT);
    EXPECT_EQ(first->senderID, 7);
    EXPECT_EQ(first->timestamp, 1700000000);
    EXPECT_EQ(std::string(first->text.c_str()), "&lt;b&gt;bold&lt;/b&gt; &amp; co");
    Item* second = adapter->GetItem(1);
    EXPECT_GE(second->timestamp, before);
    EXPECT_LE(second->timestamp, after);
    EXPECT_TRUE(second->text.isEmpty()) << "the framework has no predefined texts";

    TEV::NetChatMessage record = Message(8, 7, 5, "a<i>b</i>");
    // The mapping has to travel with the item as the same object, hence the comparison of pointers
    // below.
    record.customData = new Kiln::ConfigMapping;
    adapter->Clear();
    adapter->AddChatMsg(record, Item::FRIEND_CHAT);
    Item* item = adapter->GetItem(0);
    EXPECT_EQ(item->messageID, 8);
    EXPECT_EQ(item->customData.Get(), record.customData.Get());
    EXPECT_EQ(std::string(item->text.c_str()), "a&lt;i&gt;b&lt;/i&gt;");
    // Escaping happens once, when the item is made. If the line escaped too, the ampersand of each
    // entity would itself be replaced and the reader would see the entity's letters.
    Ptr<IngameChatLine> line = LineOf(0);
    ASSERT_TRUE(line && line->GetTextLabel());
    EXPECT_EQ(line->GetTextLabel()->GetText(), item->text) << "the line does not escape again";
}

TEST_F(FriendChatAdapterTest, APageNotifiesTheListOnce)
{
    Changes changes;
    adapter->RegisterDataSetObserver(&changes);
    adapter->AddChatMessages({}, Item::FRIEND_CHAT);
    EXPECT_EQ(changes.changed, 0) << "an empty page changes nothing";
    // Three records go in with one notice for all of them, so a list showing the adapter refreshes
    // once per page and not once per line.
    adapter->AddChatMessages({Message(1, 5, 10, "a"), Message(2, 5, 10, "b"), Message(3, 6, 11, "c")},
                             Item::FRIEND_CHAT);
    EXPECT_EQ(changes.changed, 1);
    EXPECT_EQ(adapter->GetCount(), 3);
    adapter->AddChatMsg(Message(4, 5, 12, "d"), Item::FRIEND_CHAT);
    EXPECT_EQ(changes.changed, 1) << "a single line leaves the refresh to the panel";
    adapter->AddInfoText("info", 0);
    EXPECT_EQ(changes.changed, 2);
    // The observer is a local and the adapter a fixture member that outlives it, so a registration
    // left in place would point at a dead object.
    adapter->RemoveDataSetObserver(&changes);
    EXPECT_TRUE(adapter->IsValid()) << "a list builds views only for a valid adapter";
}

TEST_F(FriendChatAdapterTest, ANameIsCutAtTheLimitWhichItselfIsCut)
{
    // The expected names below are worked out for a limit of 8 and mean nothing with another
    // default.
    ASSERT_EQ(panel->GetSettings()->chatNameMaxLength, 8);
    struct Case {
        const char* login;
        const char* shown;
    };
    // A login of up to 7 characters stays whole; from 8 on it is cut to 7 and a dot, and the colon
    // follows. Escaping before the cut could split an entity and would count its letters against
    // the limit.
    const std::vector<Case> cases = {
        {"sixsix", "sixsix:"},
        {"sevenlt", "sevenlt:"},
        {"eightlet", "eightle.:"},
        {"ninelett", "ninelet.:"},
        // Characters, not bytes: seven two-byte letters stay whole, eight are cut.
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4",
         "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4:"},
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6",
         "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4.:"},
        // A login is shown as typed: cut first, escaped after.
        {"a<b>cdefgh", "a&lt;b&gt;cde.:"},
    };
    // Each case gets a user id of its own, from 101 up, so a name can't come from the account of
    // an earlier case.
    int user = 100;
    for (const Case& c : cases) {
        AddFriend(++user, c.login, 1);
        adapter->Clear();
        adapter->AddChatMsg(Message(1, user, 10, "hello"), Item::FRIEND_CHAT);
        Ptr<IngameChatLine> line = LineOf(0);
        ASSERT_TRUE(line && line->GetNameLabel()) << c.login;
        EXPECT_EQ(std::string(line->GetNameLabel()->GetText().c_str()), c.shown) << c.login;
    }
    adapter->Clear();
    // An item without a sender has an empty name, which leaves the colon alone.
    adapter->AddInfoText("no sender", 0);
    EXPECT_EQ(std::string(LineOf(0)->GetNameLabel()->GetText().c_str()), ":");
    EXPECT_EQ(TEV::FriendList::GetLoginMaxLength("abc", 25, "..."), Kiln::String("abc"));
}

TEST_F(FriendChatAdapterTest, ThePictureAndColoursFollowTheKind)
{
    // Game 1 counts as the running game here and brings an avatar, game 2 is another one. User 99
    // is in no relation, so there is no account to take a picture from.
    AddFriend(21, "here", 1);
    AddFriend(22, "there", 2);
    adapter->AddChatMsg(Message(1, 21, 10, "from this game"), Item::FRIEND_CHAT);
    adapter->AddChatMsg(Message(2, 22, 11, "from another"), Item::FRIEND_CHAT);
    adapter->AddChatMsg(Message(3, 99, 12, "a stranger"), Item::FRIEND_CHAT);
    adapter->AddInfoText("the game speaks", 0);

    Ptr<IngameChatLine> here = LineOf(0);
    ASSERT_TRUE(here->GetPicture());
    EXPECT_TRUE(here->GetPicture()->Is(TEV::Avatar::CLASS_NAME));
    Ptr<IngameChatLine> there = LineOf(1);
    ASSERT_TRUE(there->GetPicture());
    EXPECT_FALSE(there->GetPicture()->Is(TEV::Avatar::CLASS_NAME)) << "another game shows its icon";
    EXPECT_FALSE(LineOf(2)->GetPicture()) << "no account known, no picture";
    Ptr<IngameChatLine> info = LineOf(3);
    EXPECT_FALSE(info->GetPicture());
    const CIwColour text = info->GetTextLabel()->GetTextColor();
    EXPECT_EQ(text.r, 232);
    EXPECT_EQ(text.g, 220);
    EXPECT_EQ(text.b, 192);
    const CIwColour friendText = here->GetTextLabel()->GetTextColor();
    EXPECT_EQ(friendText.r, panel->GetSettings()->myNameColor.r);

    // The picture sits left of the name; the text starts at the text column.
    here->SetSize(600, 160);
    EXPECT_FLOAT_EQ(here->GetPicture()->GetX(), 12.0f);
    // At width 600 the text column starts at 198.
    EXPECT_FLOAT_EQ(here->GetTextLabel()->GetX(), 0.33f * 600);
    EXPECT_GT(here->GetNameLabel()->GetX(), here->GetPicture()->GetScaledWidth());
}

TEST_F(FriendChatAdapterTest, ASessionLineShowsThePlayersColourAndTheTranslatedText)
{
    TEV::EventSession* session = game.StartEventSession();
    Ptr<TEV::Player> seat = new TEV::Player(session);
    seat->userID = 31;
    seat->SetPlayerColor(Kiln::COLOR_BLUE);
    // The player is put in replacedPlayers and not passed to AddPlayer, so a colour on the line
    // shows that the lookup covers replaced players too.
    session->replacedPlayers.push_back(seat);
    panel->SetInGameSession(session);
    // Three lines with the same key tell the cases apart: a session line by a known player, a
    // session line by the unknown user 32, and a friend's line.
    TEV::NetChatMessage joined = Message(4, 31, 10, "user_joined_session");
    joined.customData = new Kiln::ConfigMapping;
    adapter->AddChatMsg(joined, Item::SESSION_CHAT);
    adapter->AddChatMsg(Message(5, 32, 11, "user_joined_session"), Item::SESSION_CHAT);
    adapter->AddChatMsg(Message(6, 31, 12, "user_joined_session"), Item::FRIEND_CHAT);

    Ptr<IngameChatLine> line = LineOf(0);
    ASSERT_TRUE(line->GetPicture());
    const CIwColour colour = static_cast<TEV::Area*>(line->GetPicture())->GetBgColor();
    // The packed colour has red in its lowest byte and blue in the third, hence the plain mask for
    // r and the shift by 16 for b.
    const uint32_t blue = seat->GetPlayerColorAsIwColour();
    EXPECT_EQ(colour.r, blue & 0xFF);
    EXPECT_EQ(colour.b, (blue >> 16) & 0xFF);
    EXPECT_EQ(std::string(line->GetTextLabel()->GetText().c_str()), "Someone joined");
    ASSERT_FALSE(game.asked.empty());
    EXPECT_EQ(game.asked.back().authorID, 31);
    EXPECT_EQ(game.asked.back().customData.Get(), joined.customData.Get()) << "a predefined message keeps its data";
    // The question is put together from the item and carries -1, not the id 4 of the record.
    EXPECT_EQ(game.asked.back().messageID, -1);
    EXPECT_FALSE(LineOf(1)->GetPicture()) << "no such player in the session";
    // Emptied so that the check below speaks for the friend's line alone.
    game.asked.clear();
    EXPECT_EQ(std::string(LineOf(2)->GetTextLabel()->GetText().c_str()), "user_joined_session");
    EXPECT_TRUE(game.asked.empty()) << "a friend's line is not a server text";
}

TEST_F(FriendChatAdapterTest, ARecycledLineIsRestyledOnlyForAnotherItem)
{
    adapter->AddInfoText("one", 0);
    adapter->AddInfoText("two", 0);
    Ptr<IngameChatLine> line = LineOf(0);
    ASSERT_EQ(line->GetStyleCount(), 1);
    // Styling for an item would set the width to itemWidth, so the survival of 321 shows that the
    // line was left alone.
    line->SetSize(321, 50);
    Ptr<TEV::Component> same = adapter->GetComponent(0, line.Get(), nullptr, false);
    EXPECT_EQ(same.Get(), line.Get());
    EXPECT_EQ(line->GetStyleCount(), 1) << "the item it shows: not re-styled";
    EXPECT_FLOAT_EQ(line->GetWidth(), 321.0f) << "nor resized";
    // The same line offered for another item is reused, styled a second time and given the
    // adapter's width.
    adapter->GetComponent(1, line.Get(), nullptr, false);
    EXPECT_EQ(line->GetStyleCount(), 2);
    EXPECT_EQ(line->GetItem(), adapter->GetItem(1));
    EXPECT_FLOAT_EQ(line->GetWidth(), adapter->itemWidth);
    EXPECT_FALSE(adapter->GetComponent(5, nullptr, nullptr, false)) << "no line outside the items";
}

TEST_F(FriendChatAdapterTest, LinesMadeDuringAGameTakeNoSessionIds)
{
    TEV::EventSession* session = game.StartEventSession();
    // The session has to be registering at the start, or the unchanged count below would prove
    // nothing.
    ASSERT_TRUE(session->IsRegisteringComponents());
    const size_t before = session->GetComponentManager().GetCount();
    AddFriend(31, "pilot", 1);
    adapter->AddChatMsg(Message(1, 31, 10, "during the game"), Item::FRIEND_CHAT);
    Kiln::EventChatMessage event;
    event.messageText = "in game";
    event.senderUserId = 31;
    adapter->AddChatEvent(&event);
    adapter->AddInfoText("info", 0);
    // Building the views is part of the check: the record, the event and the information text each
    // get a line before the count is compared.
    for (int i = 0; i < adapter->GetCount(); ++i)
        ASSERT_TRUE(LineOf(i));
    EXPECT_EQ(session->GetComponentManager().GetCount(), before);
    EXPECT_TRUE(session->IsRegisteringComponents()) << "restored afterwards";
}

}  // namespace friend_chat_adapter
