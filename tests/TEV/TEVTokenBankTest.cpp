// Tokens and token banks: the grid that overlaps to fit, random spots that stay put when a
// token is taken, infinite banks, counts across moves between banks and slots, and tokens
// that outlive the bank they came from.
#include "TEVTestGame.h"

#include "TEV/TEVCardSlot.h"
#include "TEV/TEVToken.h"
#include "TEV/TEVTokenBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TEV::Token;
using TEV::TokenBank;
using RC = Kiln::RefCountedPtr<TEV::Component>;

Ptr<TokenBank> bankOf(float w, float h, int tokens)
{
    Ptr<TokenBank> bank = new TokenBank;
    bank->SetSize(w, h);
    bank->CreateTokens(tokens);
    return bank;
}

TEST(Token, ColoursComeFromTheTableAndAnIndexOutsideItChangesNothing)
{
    Ptr<Token> plain = new Token;
    EXPECT_FLOAT_EQ(plain->GetWidth(), 50);
    EXPECT_EQ(plain->modelValues.colour.b, 205) << "blue";
    Ptr<Token> red = new Token(Token::TOKEN_RED);
    EXPECT_EQ(red->modelValues.colour.r, 205);
    EXPECT_EQ(red->modelValues.colour.g, 0);
    red->SetTokenColor(Token::TokenColor(11));
    EXPECT_EQ(red->modelValues.colour.r, 205) << "11 is past the table";
    Ptr<Token> outside = new Token(Token::TokenColor(11));
    EXPECT_EQ(outside->modelValues.colour.g, 255) << "the default white";
    EXPECT_TRUE(red->Is(Token::CLASS_NAME));
    EXPECT_STREQ(bankOf(10, 10, 0)->GetTEVClassName(), "TokenBank");
}

TEST(TokenBank, TheGridOverlapsToFitAndNeverSpreadsTokensApart)
{
    struct Case {
        int tokens;
        bool singleLine;
        float width, height;
        int rows, columns;
        float stepX, stepY;
    };
    const Case cases[] = {
        // 300 wide, 55-wide tokens: five fit; ten on one line overlap by (300 - 55) / 9.
        {10, true, 300, 55, 1, 10, 245.0f / 9.0f, 0},
        // Three side by side from the left edge.
        {3, true, 300, 55, 1, 5, 55, 0},
        // Two rows of five fit 8 tokens; a third would be too many.
        {8, false, 300, 120, 2, 5, 55, 55},
        // Too many for 300 x 120: rows and columns grow together and overlap.
        {20, false, 300, 120, 4, 7, 245.0f / 6.0f, 65.0f / 3.0f},
    };
    for (const Case& c : cases) {
        Ptr<TokenBank> bank = new TokenBank;
        bank->SetSingleLine(c.singleLine);
        bank->SetSize(c.width, c.height);
        bank->CreateTokens(c.tokens);
        EXPECT_EQ(bank->GetGridRows(), c.rows) << c.tokens;
        EXPECT_EQ(bank->GetGridColumns(), c.columns) << c.tokens;
        EXPECT_FLOAT_EQ(bank->GetToken(0)->GetX(), 0);
        EXPECT_NEAR(bank->GetToken(1)->GetX(), c.stepX, 1e-4f) << c.tokens;
        if (c.rows > 1) {
            EXPECT_NEAR(bank->GetToken(c.columns)->GetY(), c.stepY, 1e-4f) << c.tokens;
            EXPECT_FLOAT_EQ(bank->GetToken(c.columns)->GetX(), 0);
        }
    }
    // Padding moves the grid in.
    Ptr<TokenBank> padded = new TokenBank;
    padded->SetPadding(5, 7, 0, 0);
    padded->SetBankSize(300, 100);
    padded->CreateTokens(2);
    EXPECT_FLOAT_EQ(padded->GetToken(0)->GetX(), 7);
    EXPECT_FLOAT_EQ(padded->GetToken(0)->GetY(), 5);
}

TEST(TokenBank, CountsFollowTokensAcrossBanksAndSlotsAndNeverGoNegative)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TokenBank> crew = bankOf(300, 60, 4);
    Ptr<TokenBank> ship = bankOf(300, 60, 0);
    EXPECT_EQ(crew->GetTokenCount(), 4);

    Ptr<Token> moved = crew->TakeToken();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetParent(), nullptr);
    EXPECT_EQ(crew->GetTakenTokens(), 1);
    ship->PutToken(moved.Get());
    EXPECT_EQ(ship->GetTokenCount(), 1);
    EXPECT_EQ(moved->GetParent(), ship.Get());

    // Put straight from one bank into another: it leaves the first.
    Token* direct = crew->GetLastToken();
    ship->PutTokenToIndex(direct, 0, true);
    EXPECT_EQ(crew->GetTokenCount(), 2);
    EXPECT_EQ(crew->GetIndexOfToken(direct), -1);
    EXPECT_EQ(ship->GetIndexOfToken(direct), 0);
    EXPECT_EQ(ship->GetTokenCount(), 2);
    // Put into the bank it is in: it moves to the end, counted once.
    ship->PutToken(direct);
    EXPECT_EQ(ship->GetTokenCount(), 2);
    EXPECT_EQ(ship->GetIndexOfToken(direct), 1);

    // A token that is not in the bank changes nothing.
    Ptr<Token> stranger = new Token;
    crew->RemoveToken(stranger.Get(), true);
    crew->RemoveToken(nullptr, true);
    EXPECT_EQ(crew->GetTokenCount(), 2);

    // Emptying takes no more than there is.
    crew->DeleteTokens(5);
    EXPECT_EQ(crew->GetTokenCount(), 0);
    EXPECT_EQ(crew->TakeToken(), nullptr);
    EXPECT_EQ(crew->GetTokenCount(), 0);
    EXPECT_TRUE(crew->GetChildren().empty());

    // Into a slot and back.
    Ptr<TEV::CardSlot> slot = new TEV::CardSlot;
    Ptr<Token> seated = ship->TakeToken();
    slot->Add(RC(seated));
    EXPECT_EQ(ship->GetTokenCount(), 1);
    crew->PutToken(seated.Get());
    EXPECT_EQ(seated->GetParent(), crew.Get());
    EXPECT_FALSE(slot->HasChild(seated.Get()));
    EXPECT_EQ(crew->GetTokenCount(), 1);

    ship->RemoveAllTokens();
    EXPECT_EQ(ship->GetTokenCount(), 0);
    EXPECT_TRUE(ship->IsEmpty());
}

TEST(TokenBank, AnInfiniteBankNeverRunsOutAndCountsWhatItGave)
{
    Ptr<TokenBank> bank = bankOf(200, 60, 0);
    bank->SetInfinite(true);
    std::vector<Ptr<Token>> taken;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(bank->TakeToken());
        ASSERT_NE(taken.back(), nullptr);
    }
    EXPECT_EQ(bank->GetTokenCount(), 0);
    EXPECT_EQ(bank->GetTakenTokens(), 5);
    EXPECT_EQ(bank->GetCreatedTokens(), 5);
}

TEST(TokenBank, TokensInFlightOutliveTheirBank)
{
    Ptr<Token> inFlight;
    Ptr<Token> stayed;
    {
        Ptr<TokenBank> bank = bankOf(200, 60, 2);
        stayed = bank->GetToken(0);
        inFlight = bank->TakeToken();
    }
    ASSERT_NE(inFlight, nullptr);
    EXPECT_EQ(inFlight->GetParent(), nullptr);
    EXPECT_EQ(stayed->GetParent(), nullptr) << "the bank's children are let go with it";
    Ptr<TokenBank> next = bankOf(200, 60, 0);
    next->PutToken(inFlight.Get());
    next->PutToken(stayed.Get());
    EXPECT_EQ(next->GetTokenCount(), 2);
}

TEST(TokenBank, ARandomBankLeavesTheOthersWhereTheyLieWhenOneIsTaken)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    const Kiln::Random rulesBefore = game->GetRandom();
    Ptr<TokenBank> bank = new TokenBank;
    bank->SetArranged(false);
    bank->SetSize(400, 300);
    bank->CreateTokens(6);
    std::vector<CIwFVec2> spots;
    for (int i = 0; i < 6; ++i) {
        const Token* t = bank->GetToken(i);
        spots.emplace_back(t->GetX(), t->GetY());
        EXPECT_GE(t->GetX(), 27.5f);
        EXPECT_LE(t->GetX(), 400 - 27.5f);
        EXPECT_GE(t->GetY(), 27.5f);
        EXPECT_LE(t->GetY(), 300 - 27.5f);
    }
    EXPECT_EQ(game->GetRandom().state, rulesBefore.state) << "spots are looks: the rules' generator is untouched";
    const Ptr<Token> taken = bank->TakeToken();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(bank->GetToken(i)->GetX(), spots[size_t(i)].x);
        EXPECT_FLOAT_EQ(bank->GetToken(i)->GetY(), spots[size_t(i)].y);
    }
    bank->PutToken(taken.Get());
    int moved = 0;
    for (int i = 0; i < 5; ++i)
        moved += bank->GetToken(i)->GetX() != spots[size_t(i)].x;
    EXPECT_GT(moved, 0) << "putting a token in draws new spots for all";
}

}  // namespace
