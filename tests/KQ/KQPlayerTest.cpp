// The game player: colours, the hand that holds one component, and the saved record.
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipPart.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

Kiln::Serializer serializer(Kiln::SerializationFormatter* formatter, bool writing)
{
    Kiln::Serializer s(formatter);
    s.version = 350;
    s.writing = writing;
    return s;
}

TEST(PlayerTest, ColoursGiveTheirPackedWordAndText)
{
    struct Row {
        Kiln::Color set;
        Kiln::Color stored;
        uint32_t word;
        const char* text;
    };
    Row const rows[] = {
        {Kiln::Color(0), Kiln::Color(1), 0xFF2828E6u, "red"},
        {Kiln::Color(1), Kiln::Color(1), 0xFF2828E6u, "red"},
        {Kiln::Color(2), Kiln::Color(2), 0xFFC89600u, "blue"},
        {Kiln::Color(4), Kiln::Color(4), 0xFF28F0FAu, "yellow"},
        {Kiln::Color(5), Kiln::Color(5), 0xFF1E96FAu, "nocolor"},
        {Kiln::Color(6), Kiln::Color(6), 0xFFFFFFFFu, "nocolor"},
    };
    for (Row const& row : rows) {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetColor(row.set);
        EXPECT_EQ(p->colour, row.stored) << int(row.set);
        EXPECT_EQ(p->GetColorIw(), row.word) << int(row.set);
        EXPECT_STREQ(p->GetColorText().c_str(), row.text);
    }
}

TEST(PlayerTest, TheHandHoldsOneComponentAndGivesItsTile)
{
    Ptr<KQ::Player> p = new KQ::Player;
    Ptr<KQ::ShipPart> first = new KQ::ShipPart;
    p->PutToHand(first.Get());
    EXPECT_FALSE(p->HasInHand(first.Get())) << "no hand yet";
    p->CreateHand(0, 0, 100, 100);
    p->PutToHand(first.Get());
    EXPECT_EQ(p->GetPartInHand(), first.Get());
    EXPECT_EQ(first->GetOwner(), p.Get());
    p->PutToHand(first.Get());
    EXPECT_EQ(p->hand->GetChildren().size(), 1u);
    Ptr<TEV::Component> token = new TEV::Component;
    p->PutToHand(token.Get());
    EXPECT_FALSE(p->HasInHand(first.Get()));
    EXPECT_EQ(p->GetPartInHand(), nullptr) << "the hand holds no tile";
    p->ClearHand();
    EXPECT_TRUE(p->hand->GetChildren().empty());
}

TEST(PlayerTest, TheSavedRecordRebuildsAComputerOpponentAndItsPlans)
{
    Ptr<KQ::Player> p = new KQ::Player;
    p->SetColor(Kiln::Color(3));
    p->aiId = "aiConfigs/defaultHard.yaml";
    p->aiSettings = new KQ::AISettings;
    p->avatarFile = "avatar7";
    p->AddAvailableShipPlan("type_ii");
    p->AddAvailableShipPlan("type_i");
    p->SetName("Hal");
    p->SetID(Kiln::PlayerID(2));

    std::stringstream bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> out(&bytes);
    Kiln::Serializer writer = serializer(&out, true);
    ASSERT_EQ(p->Serialize(writer), Kiln::SERIALIZATION_OK);

    Ptr<KQ::Player> q = new KQ::Player;
    q->AddAvailableShipPlan("stale");
    Kiln::BinFormatter<std::stringstream> in(&bytes);
    Kiln::Serializer reader = serializer(&in, false);
    ASSERT_EQ(q->Serialize(reader), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(q->colour, Kiln::Color(3));
    EXPECT_TRUE(q->HasAI());
    EXPECT_STREQ(q->avatarFile.c_str(), "avatar7");
    EXPECT_EQ(q->GetAvailableShipPlans(), p->GetAvailableShipPlans());
    EXPECT_STREQ(q->name.c_str(), "Hal");
    EXPECT_EQ(q->GetID().value, 2);

    // A cut record fails instead of reading past its end.
    std::string const whole = bytes.str();
    std::stringstream cut(whole.substr(0, 10), std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> cutIn(&cut);
    Kiln::Serializer cutReader = serializer(&cutIn, false);
    Ptr<KQ::Player> r = new KQ::Player;
    EXPECT_NE(r->Serialize(cutReader), Kiln::SERIALIZATION_OK);
}

}  // namespace
