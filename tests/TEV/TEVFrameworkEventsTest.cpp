// The framework's event types: what the factory makes of their types, the class names they
// answer, and what applying them does.
#include "TEVEventTestSupport.h"

#include "TEV/TEVCard.h"

#include <gtest/gtest.h>

namespace {

using TEV::test::ModelSession;
using TEV::test::Seat;

TEST(FrameworkEvents, EachTypeIsMadeForEveryApplicationAsItsClass)
{
    // Two types answer the same class name, so the name alone does not identify a type and
    // GetEventType is checked separately. The achievement row is the exception in both flags: it
    // is not a BaseGameEvent, and it is applied immediately by default.
    struct Case {
        Kiln::EventType type;
        const char* className;
        bool gameEvent;
        bool immediate;
    } cases[] = {
        {200003, "BaseGameEvent", true, false},
        {200001, "BaseGameEvent", true, false},
        {200004, "AchievementEvent", false, true},
        {200005, "AskForReplacementEvent", true, false},
    };
    Ptr<Kiln::BaseEventFactory> factory = Kiln::BaseEventFactory::GetInstance();
    for (const Case& c : cases) {
        // TEVApp_All is no wildcard when creating: the types are registered under each concrete
        // application, and asking for all of them yields null.
        EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_All, c.type), nullptr) << c.type;
        for (Kiln::TEVApp app : {Kiln::TEVApp_1, Kiln::TEVApp_2, Kiln::TEVApp_3}) {
            Ptr<Kiln::BaseEvent> e = factory->CreateEvent(app, c.type);
            ASSERT_NE(e, nullptr) << c.type;
            EXPECT_EQ(e->GetAppId(), app);
            EXPECT_EQ(e->GetEventType(), c.type);
            EXPECT_STREQ(e->GetTEVClassName(), c.className);
            EXPECT_TRUE(e->Is(Kiln::BaseEvent::CLASS_NAME));
            EXPECT_EQ(e->Is(TEV::BaseGameEvent::CLASS_NAME), c.gameEvent) << c.type;
            EXPECT_EQ(e->isLocallyProcessedImmediately, c.immediate) << c.type;
        }
    }
    EXPECT_EQ(factory->CreateEvent(Kiln::TEVApp_1, 200002), nullptr) << "not used";
    // This pair of application and type is already taken, so a second registration must report
    // false.
    EXPECT_FALSE(
        factory->RegisterEvent(Kiln::TEVApp_1, 200001, Kiln::CreateNewEvent<Kiln::TEVApp_1, TEV::BaseGameEvent>));
}

TEST(FrameworkEvents, EqualityComparesThePayloadButNotTheControlFlag)
{
    Ptr<TEV::EventFlipCard> a = new TEV::EventFlipCard, b = new TEV::EventFlipCard;
    a->SetComponentID(3);
    b->SetComponentID(3);
    // Only the control flag differs at this point, and the two must still compare equal; changing
    // the component id is what separates them.
    b->SetControlEvent(true);
    EXPECT_TRUE(a->IsEqual(b.Get()));
    b->SetComponentID(4);
    EXPECT_FALSE(a->IsEqual(b.Get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
    Ptr<TEV::AskForReplacementEvent> r1 = new TEV::AskForReplacementEvent, r2 = new TEV::AskForReplacementEvent;
    r2->secondValue = 1;
    EXPECT_FALSE(r1->IsEqual(r2.Get()));
    // IsEqual has to cope with null and with an event of another class, returning false in both
    // cases.
    EXPECT_FALSE(r1->IsEqual(a.Get())) << "another class";
    Ptr<TEV::AchievementEvent> m1 = new TEV::AchievementEvent, m2 = new TEV::AchievementEvent;
    m2->playerId = Seat(1);
    EXPECT_FALSE(m1->IsEqual(m2.Get()));
}

TEST(FrameworkEvents, AFlipNamesItsCardByIdAndResolvesItOnFirstAsk)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<ModelSession> session = new ModelSession;
    game->changeGameSession(session, true);
    Ptr<TEV::Component> card = new TEV::Component;
    Ptr<TEV::EventFlipCard> flip = new TEV::EventFlipCard(Kiln::TEVApp_1);
    flip->SetComponentID(card->GetComponentID());
    // The order of these two calls matters: the first runs before anything is cached, and the
    // second looks the id up through the session.
    EXPECT_EQ(flip->GetComponent(nullptr), nullptr) << "nothing cached, no session to ask";
    EXPECT_EQ(flip->GetComponent(session.Get()), card.Get());
    // The flips that name an existing component are cleared before the test ends; the one with the
    // unknown id resolved to null and needs no clearing.
    flip->ClearPointers();
    Ptr<TEV::EventFlipCard> unknown = new TEV::EventFlipCard(Kiln::TEVApp_1);
    unknown->SetComponentID(99);
    EXPECT_EQ(unknown->GetComponent(session.Get()), nullptr);
    session->ProcessEvent(unknown.Get());  // names nothing: nothing happens
    // The event is recorded although it had no effect: recording does not depend on whether the id
    // names a component.
    EXPECT_EQ(session->GetEventSaver().events.size(), 1u);

    // A flip naming a card turns it over; one naming any other component leaves it alone.
    Ptr<TEV::Card> real = new TEV::Card;
    // The facing is read before Receive, since the expected result is derived from the old value
    // and not from a fixed side.
    const TEV::Card::Facing before = real->GetFacing();
    Ptr<TEV::EventFlipCard> turn = new TEV::EventFlipCard(Kiln::TEVApp_1);
    turn->SetComponentID(real->GetComponentID());
    turn->Receive(session.Get());
    EXPECT_EQ(real->GetFacing(), TEV::Card::Flipped(before));
    Ptr<TEV::EventFlipCard> notACard = new TEV::EventFlipCard(Kiln::TEVApp_1);
    // This id belongs to a plain Component, so Receive has to notice that it is no Card. There is
    // no value to compare; the call only has to return normally.
    notACard->SetComponentID(card->GetComponentID());
    notACard->Receive(session.Get());
    turn->ClearPointers();
    notACard->ClearPointers();

    // A game event reaches the state only while the state waits for input.
    Ptr<TEV::BaseGameEvent> move = new TEV::BaseGameEvent(Kiln::TEVApp_1);
    session->main->interactive = false;
    // Receive is called directly, without the queue, so this exercises the event's own check of
    // the state and not the one in ProcessEvents.
    move->Receive(session.Get());
    EXPECT_TRUE(session->main->gameEvents.empty());
    session->main->interactive = true;
    move->Receive(session.Get());
    EXPECT_EQ(session->main->gameEvents.size(), 1u);
    move->Receive(nullptr);
    // The game lets go of the session before the local pointers are destroyed in reverse order,
    // the session before the game.
    game->changeGameSession(nullptr, true);
}

}  // namespace
