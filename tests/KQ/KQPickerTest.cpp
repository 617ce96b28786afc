// The set-up screens' picker: the card of one option, the column cut to the screen's room,
// and the selection and tap rules while it is shown and hidden.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQPicker.h"
#include "KQPickerItem.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace picker_test {

// Makes picker cards by hand and reads back how they are laid out, listed, lit and tapped. A card
// is first checked alone, then the static height calculation on plain numbers, and last a whole
// picker, which is hidden, shown twice with different cards, hidden again and cleared. The cards
// are shared objects: the picker changes their selection and tap state, and the tests see it
// through their own references.
class PickerTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        // The platform is brought up with options of its own and the game and session are made
        // here, in place of the base fixture's SetUp. The game must exist before it can be given
        // the session.
        bringUp(Options{false, true});
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    static Ptr<KQ::PickerItem> Item(const char* title, const char* description)
    {
        return new KQ::PickerItem(Kiln::String("multiplayerMenu/deck_vr.png"), Kiln::String(title),
                                  Kiln::String(description), Kiln::TextStyle::HALIGN_LEFT);
    }
};

TEST_F(PickerTest, ACardPlacesItsTitleByTheDescriptionAndLightsWhenSelected)
{
    // The two cards differ only in the description, so the different height of their titles can
    // come from nothing else.
    Ptr<KQ::PickerItem> alone = Item("Void Relics deck", "");
    Ptr<KQ::PickerItem> described = Item("Void Relics deck", "The digital deck with the expansion's cards.");
    for (KQ::PickerItem* item : {alone.Get(), described.Get()}) {
        EXPECT_EQ(item->GetWidth(), 1000.0f);
        EXPECT_EQ(item->GetHeight(), 230.0f);
        EXPECT_NE(item->GetArea(Kiln::String("image")), nullptr);
        ASSERT_NE(item->GetTitleLabel(), nullptr);
        ASSERT_NE(item->GetDescriptionLabel(), nullptr);
        EXPECT_EQ(item->GetTitleLabel()->GetX(), 200.0f);
        EXPECT_FALSE(item->restricted);
        // A card that no picker has listed carries the index -1.
        EXPECT_EQ(item->index, -1);
    }
    EXPECT_EQ(alone->GetTitleLabel()->GetY(), 70.0f) << "alone, the title stands in the middle";
    EXPECT_EQ(described->GetTitleLabel()->GetY(), 10.0f);
    EXPECT_STREQ(described->GetDescriptionLabel()->GetText(), "The digital deck with the expansion's cards.");
    EXPECT_EQ(described->GetDescriptionLabel()->GetHAlign(), Kiln::TextStyle::HALIGN_LEFT);
    EXPECT_EQ(described->normalTexture, KQ::PickerItem::kNormalTexture);
    EXPECT_EQ(described->selectedTexture, KQ::PickerItem::kSelectedTexture);
    // Both the stored title and the label must follow the new text.
    described->SetTitle(Kiln::String("Rough deck"));
    EXPECT_STREQ(described->GetTitle(), "Rough deck");
    EXPECT_STREQ(described->GetTitleLabel()->GetText(), "Rough deck");
}

TEST_F(PickerTest, TheColumnIsCutToTheScreensRoomAndThenScrolls)
{
    struct Row {
        std::vector<float> heights;
        float screen;
        float scale;
        float column;
        bool cut;
    };
    // At scale 1 a screen of 2048 leaves 1298: two cards need 460 and fit, six need 1380 and are
    // cut. At scale 2 the same room is 1298 / 2 = 649, so three cards of 690 in all are cut too.
    // Scale 0 sets no limit, and an empty list has height 0 and is not cut.
    const Row rows[] = {
        {{230, 230}, 2048, 1.0f, 460, false},
        {{230, 230, 230, 230, 230, 230}, 2048, 1.0f, 1298, true},
        // The limit is in the picker's own units.
        {{230, 230, 230}, 2048, 2.0f, 649, true},
        {{230, 230, 230}, 2048, 0.0f, 690, false},
        {{}, 2048, 1.0f, 0, false},
    };
    for (const Row& row : rows) {
        bool cut = false;
        EXPECT_EQ(KQ::Picker::GetColumnHeight(row.heights, row.screen, row.scale, cut), row.column);
        EXPECT_EQ(cut, row.cut);
    }
}

TEST_F(PickerTest, ShownItListsTheItemsLightsOneAndTakesTaps)
{
    Ptr<KQ::Picker> picker = new KQ::Picker;
    // Hiding a picker that has shown nothing yet is allowed.
    picker->Hide();
    EXPECT_FALSE(picker->IsShown());
    std::vector<Ptr<KQ::PickerItem>> items;
    for (int i = 0; i < 8; ++i)
        items.push_back(Item("Deck", "A deck."));
    picker->ShowItems(true, {items[0], items[1]}, items[1].Get());
    EXPECT_TRUE(picker->IsShown());
    EXPECT_TRUE(picker->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_FALSE(items[0]->IsSelected());
    EXPECT_TRUE(items[0]->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_EQ(picker->GetScrollArea()->GetScrollItemsCount(), 2);
    EXPECT_FALSE(picker->IsScrolling());
    // Two cards make 460, and the picker adds 100 around the column, 560 in all.
    EXPECT_EQ(picker->GetHeight(), 2 * 230.0f + 100.0f);

    // Eight cards do not fit: the column is cut and scrolls.
    picker->ShowItems(true, items, nullptr);
    // Eight cards would need 1840, far above the room. The second call needs no hiding or clearing
    // before it.
    EXPECT_TRUE(picker->IsScrolling());
    EXPECT_FALSE(items[1]->IsSelected()) << "cleared back to its normal look";
    EXPECT_LT(picker->GetHeight(), 8 * 230.0f + 100.0f);
    // Drags are the column's only; others are not the picker's.
    Kiln::DragMoveGestureEvent move;
    EXPECT_TRUE(picker->ProcessGesture(picker->GetScrollArea(), &move));
    EXPECT_FALSE(picker->ProcessGesture(picker.Get(), &move));

    picker->Hide();
    EXPECT_FALSE(picker->IsShown());
    EXPECT_FALSE(picker->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    // Clearing is a step apart from hiding. It empties the list and also ends the tapping of the
    // cards themselves, which live on in the test's vector.
    picker->ClearItems();
    EXPECT_TRUE(picker->GetItems().empty());
    EXPECT_FALSE(items[0]->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
}

}  // namespace picker_test
