// A deck, a row of card slots with a card dealt face up and one face down, a die and a
// token bank drawn by their scene on the GL back end (an offscreen window, Mesa's llvmpipe
// without a GPU), with the bundle's tile and dice pictures. The picture is kept as
// cards-dice-tokens.png for people to look at.
#include "TEVBoardTestSupport.h"
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"
#include "TEV/TEVCardDeck.h"
#include "TEV/TEVCardRow.h"
#include "TEV/TEVDice.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVToken.h"
#include "TEV/TEVTokenBank.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TEV::Card;
using TEV::Component;
using TEV::Token;
using RC = Kiln::RefCountedPtr<Component>;

constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;

class CardsDiceTokensGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kBoardWidth, kBoardHeight); }
};

Ptr<Card> tile()
{
    Ptr<Card> card = new Card;
    card->SetFrontTexture("parts/front.png");
    card->SetBackTexture("parts/back.png");
    card->SetSize(50, 70);
    return card;
}

TEST_F(CardsDiceTokensGlTest, ADeckARowWithAFlippedCardADieAndATokenBank)
{
    // The bundle's pictures through a resource manager.
    TEV::test::TextureNames resources;
    newScene();
    game->GetRandom() = Kiln::Random(7u);
    Component* root = scene->GetRoot();
    Ptr<TEV::Area> table = TEV::Area::CreateColor(40, 44, 52, 255);
    table->SetSize(kBoardWidth, kBoardHeight);
    root->Add(RC(table));

    Ptr<TEV::CardDeck> deck = new TEV::CardDeck;
    deck->SetPosition(10, 10);
    deck->SetSize(110, 130);
    deck->SetDeckType(TEV::CardDeck::DECK_MESSY);
    for (int i = 0; i < 5; ++i)
        deck->AddCardToDeck(tile().Get(), false);
    deck->ShuffleDeck();
    root->Add(RC(deck));
    ASSERT_NE(deck->GetTopCard()->GetBackTexture(), nullptr) << "the bundle's tile back";

    const Ptr<Kiln::Texture> placeholder = TEV::test::solidTexture(50, 70, 90, 96, 110);
    Ptr<TEV::CardRow> row = new TEV::CardRow(3);
    row->SetSampleCard(placeholder.Get());
    row->SetPosition(135, 10);
    for (int i = 0; i < 3; ++i)
        row->GetSlot(i)->SetSize(50, 70);
    root->Add(RC(row));
    // Two cards dealt from the deck: the second face up, the first left face down.
    row->GetSlot(0)->PutCard(deck->TakeTopCard());
    Kiln::RefCountedPtr<Card> dealt = deck->TakeTopCard();
    row->GetSlot(1)->PutCard(dealt);
    dealt->Flip();

    Ptr<TEV::Dice> die = new TEV::Dice("flightScene/dice");
    die->value = 5;
    die->SetPosition(140, 100);
    die->SetSize(60, 60);
    root->Add(RC(die));

    Ptr<TEV::TokenBank> bank = new TEV::TokenBank;
    bank->SetPosition(10, 170);
    bank->SetSize(300, 60);
    bank->SetSingleLine(true);
    bank->CreateTokens(2);
    for (Token::TokenColor colour : {Token::TOKEN_RED, Token::TOKEN_YELLOW, Token::TOKEN_GREEN})
        bank->PutToken(Ptr<Token>(new Token(colour)).Get());
    root->Add(RC(bank));

    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("cards-dice-tokens.png", shot));

    const uint32_t background = shot.pixel(315, 5);
    expectColour(background, 0x272B33FF, "the table");
    EXPECT_NE(shot.pixel(10 + 55, 10 + 65), background) << "the deck's pile";
    // Slot k of the row lies at 5 + k * 55 across (spacing and margins a tenth of 50).
    const uint32_t back = shot.pixel(135 + 5 + 25, 10 + 5 + 35);
    const uint32_t front = shot.pixel(135 + 60 + 25, 10 + 5 + 35);
    const uint32_t empty = shot.pixel(135 + 115 + 25, 10 + 5 + 35);
    EXPECT_NE(back, background) << "the face-down card";
    EXPECT_NE(front, back) << "the flipped card shows its front";
    expectColour(empty, 0x5A606EFF, "the empty slot's placeholder");
    EXPECT_NE(shot.pixel(140 + 30, 100 + 30), background) << "the die";
    // Five tokens fit a 300-wide bank side by side, 55 apart: 50 wide with gaps of 5.
    expectColour(shot.pixel(10 + 25, 170 + 25), 0x1874CDFF, "the first, blue token");
    expectColour(shot.pixel(10 + 2 * 55 + 25, 170 + 25), 0xCD0000FF, "the red token");
    expectColour(shot.pixel(10 + 3 * 55 + 25, 170 + 25), 0xFFFF00FF, "the yellow token");
    expectColour(shot.pixel(10 + 4 * 55 + 25, 170 + 25), 0x66CD00FF, "the green token");
    EXPECT_EQ(shot.pixel(10 + 50 + 2, 170 + 25), background) << "the gap between two tokens";
    EXPECT_EQ(shot.pixel(10 + 5 * 55 + 2, 170 + 25), background) << "nothing past the last token";
}

}  // namespace
