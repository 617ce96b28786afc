// The report-from-chat panel: which lines of a game's chat it lists (others', never the
// user's own, none without an account), what each entry keeps, names and texts shown as
// typed, a second history replacing the first, and showing and hiding with and without
// the zoom.
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVReportChatHistoryArea.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report_chat_area {

// Hands out its own profile as the active one, so a test can give or take the online account while
// the panel lives.
class AccountGame : public TEV::test::TestGame {
public:
    Ptr<TEV::Profile> GetActiveProfile() const override { return profile; }
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("pilot"));
};

// Each tuple is sender id, name and text, and the order is kept: {11, "ann", "gg"} becomes the
// first message of the history.
std::vector<Ptr<TEV::ChatMsg>> History(std::initializer_list<std::tuple<int, const char*, const char*>> lines)
{
    std::vector<Ptr<TEV::ChatMsg>> history;
    for (const auto& [user, name, text] : lines)
        history.push_back(new TEV::ChatMsg(user, name, text));
    return history;
}

// Copied into a std::string so that the checks compare characters, not pointers.
std::string Shown(TEV::TextScrollArea* list, int index)
{
    return list->GetEntryText(index).c_str();
}

class ReportChatHistoryAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user is account 10, so a chat line with sender 10 counts as the user's own.
        game.profile->onlineAccount = new Kiln::OnlineAccount(10);
        area = new TEV::ReportChatHistoryArea;
    }
    // Declared before the area, so the game exists when SetUp builds the panel and is destroyed
    // after the fixture lets go of it.
    AccountGame game;
    Ptr<TEV::ReportChatHistoryArea> area;
};

TEST_F(ReportChatHistoryAreaTest, OnlyOtherPlayersLinesAreListedWithTheirSenderAndText)
{
    TEV::TextScrollArea* list = area->GetHistoryList();
    area->LoadFromChatHistory(History({{11, "ann", "gg"}, {10, "me", "my own"}, {12, "bea", "well played"}}));
    ASSERT_EQ(list->GetScrollItemsCount(), 2);
    EXPECT_EQ(Shown(list, 0), "<div c = '00ccff'>ann</div>: gg");
    EXPECT_EQ(Shown(list, 1), "<div c = '00ccff'>bea</div>: well played");
    // Indexes count listed entries, not chat lines: the user's line is skipped, so index 1 is
    // bea's although hers was the third line.
    const Kiln::ConfigMapping* data = list->GetScrollItem(1)->FindData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetValueAsInt("senderID", -1), 12);
    EXPECT_EQ(std::string(data->GetValueAsString("msg").c_str()), "well played");

    // Another player's name and text show as typed; the entry keeps the text as written.
    area->LoadFromChatHistory(History({{13, "<b>cid</b>", "a <i>b</i> & c"}}));
    ASSERT_EQ(list->GetScrollItemsCount(), 1) << "a second history replaces the first";
    // Only the name and the text are escaped; the div that colours the name is the panel's own
    // markup and must stay live.
    EXPECT_EQ(Shown(list, 0), "<div c = '00ccff'>&lt;b&gt;cid&lt;/b&gt;</div>: a &lt;i&gt;b&lt;/i&gt; &amp; c");
    EXPECT_EQ(std::string(list->GetScrollItem(0)->FindData()->GetValueAsString("msg").c_str()), "a <i>b</i> & c");

    // The list still holds cid's entry here, so a count of 0 also shows that a load clears the old
    // entries when it has none to add.
    area->LoadFromChatHistory(History({{10, "me", "only mine"}, {10, "me", "again"}}));
    EXPECT_EQ(list->GetScrollItemsCount(), 0) << "the user's own lines only: nothing to report";

    game.profile->onlineAccount = nullptr;
    area->LoadFromChatHistory(History({{11, "ann", "gg"}}));
    EXPECT_EQ(list->GetScrollItemsCount(), 0) << "no account, nothing listed";
}

TEST_F(ReportChatHistoryAreaTest, ItStartsHiddenAndZoomsInAndOut)
{
    EXPECT_FALSE(area->IsShown());
    EXPECT_FALSE(area->IsVisible());
    EXPECT_FLOAT_EQ(area->GetScaleX(), 0.0f);
    EXPECT_EQ(std::string(area->GetTitleLabel()->GetText()), "What do you want to report?");
    EXPECT_FLOAT_EQ(area->GetWidth(), 1000.0f);
    EXPECT_GT(area->GetHistoryList()->GetY(), area->GetTitleLabel()->GetY() + area->GetTitleLabel()->GetHeight());

    // Without the zoom, scale and alpha have their end values as soon as Show returns; no frame
    // runs in this test.
    area->Show(true, false, 0);
    EXPECT_TRUE(area->IsShown());
    EXPECT_TRUE(area->IsVisible());
    EXPECT_FLOAT_EQ(area->GetScaleX(), 1.0f);
    EXPECT_EQ(area->modelValues.colour.a, 255);
    area->Show(false, false, 0);
    EXPECT_FALSE(area->IsShown());
    EXPECT_FLOAT_EQ(area->GetScaleY(), 0.0f);
    EXPECT_EQ(area->modelValues.colour.a, 0);

    // With the zoom the getters already give the end value while the timeline plays, so they don't
    // tell the size drawn at that moment.
    area->Show(true, true, 0.2f);
    EXPECT_TRUE(area->IsShown());
    EXPECT_TRUE(area->IsTimelinePlaying()) << "the zoom runs";
    EXPECT_FLOAT_EQ(area->GetScaleX(), 1.0f) << "towards full size";
    // Hiding while the zoom in is still playing: the shown flag and the target scale turn round at
    // once, without waiting for it to finish.
    area->Show(false, true, 0);
    EXPECT_FALSE(area->IsShown());
    EXPECT_FLOAT_EQ(area->GetScaleX(), 0.0f);
}

}  // namespace report_chat_area
