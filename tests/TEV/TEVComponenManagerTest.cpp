// The component registry: components made while the event session registers get ids 1, 2,
// 3 in creation order; the registry keeps them alive until it frees them.
#include "TEVTestGame.h"

#include "TEV/TEVComponenManager.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TEV::ComponenManager;
using TEV::Component;
using TEV::EventSession;

// Each test runs on a game and session of its own, so ids start at 1 whatever ran before. The
// session is kept as a plain pointer that holds no reference, so use it only while the game is
// set; TearDown lets the game go after the test body's own handles are gone.
class ComponenManagerTest : public ::testing::Test {
protected:
    void SetUp() override { session = game->StartEventSession(); }
    void TearDown() override { game = nullptr; }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    EventSession* session = nullptr;
};

TEST_F(ComponenManagerTest, ComponentsMadeWhileTheSwitchIsOnGetSequentialIds)
{
    ASSERT_EQ(TEV::GetEventSession(), session);
    // Declarators in one statement are initialised from left to right, which fixes the order of
    // the ids.
    Ptr<Component> a = new Component, b = new Component, c = new Component;
    EXPECT_EQ(a->GetComponentID(), 1);
    EXPECT_EQ(b->GetComponentID(), 2);
    EXPECT_EQ(c->GetComponentID(), 3);

    // The old setting is put back rather than a plain true. The component made in between gets -1
    // and uses up no number: the next one is 4, not 5.
    const bool was = session->IsRegisteringComponents();
    session->SetRegisteringComponents(false);
    Ptr<Component> menu = new Component;
    session->SetRegisteringComponents(was);
    EXPECT_EQ(menu->GetComponentID(), -1);
    Ptr<Component> d = new Component;
    EXPECT_EQ(d->GetComponentID(), 4);

    EXPECT_EQ(session->GetComponent(2), b.Get());
    // An unregistered component's -1 finds nothing when looked up, as do 0, below the first id,
    // and 99, past the last.
    EXPECT_EQ(session->GetComponent(-1), nullptr);
    EXPECT_EQ(session->GetComponent(0), nullptr);
    EXPECT_EQ(session->GetComponent(99), nullptr);

    // A new game restarts the numbering.
    session->ClearComponents();
    // The number 1 is given out again although the component that first got it is still held by
    // this test.
    Ptr<Component> first = new Component;
    EXPECT_EQ(first->GetComponentID(), 1);
}

TEST_F(ComponenManagerTest, TheRegistryHoldsComponentsUntilItFreesThem)
{
    // A plain pointer, so that the counts below are those of the handle and the registry alone: 2
    // inside the block, 1 after it.
    Component* kept = nullptr;
    {
        Ptr<Component> c = new Component;
        kept = c.Get();
        EXPECT_EQ(c->GetRefCount(), 2);
    }
    EXPECT_EQ(session->GetComponent(1), kept);
    EXPECT_EQ(kept->GetRefCount(), 1);
    // This drops the last reference, so from here on kept must not be dereferenced.
    session->GetComponentManager().FreeComponent(1);
    EXPECT_EQ(session->GetComponent(1), nullptr);
    session->GetComponentManager().FreeComponent(-5);  // nothing
    session->GetComponentManager().FreeComponent(1);   // already gone: nothing
}

TEST_F(ComponenManagerTest, ATemporaryComponentGivesItsIdBack)
{
    std::vector<Ptr<Component>> made;
    for (int i = 0; i < 7; ++i)
        made.emplace_back(new Component);
    EXPECT_EQ(made.back()->GetComponentID(), 7);
    // The vector still holds the seventh component, so its number becomes free through the
    // registry's entry going, not through the component's end.
    session->GetComponentManager().RemoveLastComponent();
    EXPECT_EQ(session->GetComponent(7), nullptr);
    Ptr<Component> next = new Component;
    EXPECT_EQ(next->GetComponentID(), 7);
    EXPECT_EQ(session->GetComponent(7), next.Get());
}

TEST_F(ComponenManagerTest, AShallowClearKeepsWhatTheTreeStillHolds)
{
    Ptr<Component> root = new Component;      // id 1
    Ptr<Component> onScreen = new Component;  // id 2
    root->Add(Kiln::RefCountedPtr<Component>(onScreen));
    // The root and the registry still hold this one, whereas the component made next is left with
    // the registry's reference only.
    onScreen = nullptr;
    {
        Ptr<Component> gone = new Component;
    }  // id 3, held by the registry alone
    session->ShallowClearComponents();
    ASSERT_NE(session->GetComponent(2), nullptr);
    EXPECT_EQ(session->GetComponent(2)->GetParent(), root.Get());
    EXPECT_EQ(session->GetComponent(2)->GetComponentID(), 2);
    EXPECT_EQ(session->GetComponent(3), nullptr);
    // Id 3 was freed but is not used again, unlike after a full clear or RemoveLastComponent.
    Ptr<Component> after = new Component;
    EXPECT_EQ(after->GetComponentID(), 4) << "a shallow clear keeps the numbering";
}

TEST(ComponenManager, RegisteringDirectly)
{
    ComponenManager registry;
    // A null is refused and takes no number.
    EXPECT_FALSE(registry.RegisterComponent(nullptr));
    EXPECT_EQ(registry.GetLastId(), 0);
    Ptr<Component> c = new Component;  // no game, no session: not registered
    EXPECT_EQ(c->GetComponentID(), -1);
    EXPECT_TRUE(registry.RegisterComponent(c.Get()));
    EXPECT_TRUE(registry.RegisterComponent(c.Get()));  // twice: a second id and entry
    // The component reports its latest id, while the entry under the earlier one still leads to
    // it.
    EXPECT_EQ(c->GetComponentID(), 2);
    EXPECT_EQ(registry.GetComponent(1), c.Get());
    EXPECT_EQ(registry.GetComponent(2), c.Get());
    registry.Clear(true);
    EXPECT_EQ(registry.GetCount(), 0u);
    // Stepping back from 0 to -1 would make the next id 0, which no component should get.
    registry.RemoveLastComponent();  // nothing to give back: the numbering stays at 0
    EXPECT_EQ(registry.GetLastId(), 0);
}

TEST(EventSessionTest, LoadingModesAndTheStateStack)
{
    Ptr<EventSession> session = new EventSession;
    EXPECT_TRUE(session->IsRegisteringComponents());
    EXPECT_FALSE(session->IsLoading());
    session->SetIsLoading(true);
    EXPECT_EQ(session->GetLoadingMode(), EventSession::LOADING_SILENT);
    EXPECT_TRUE(session->IsSilentLoading());
    session->SetAnimLoading(true);
    EXPECT_EQ(session->GetLoadingMode(), EventSession::LOADING_ANIMATED);
    EXPECT_TRUE(session->IsLoading());
    EXPECT_FALSE(session->IsSilentLoading());
    // One call ends loading from the animated mode too, not just from the silent one it switches
    // on.
    session->SetIsLoading(false);
    EXPECT_FALSE(session->IsLoading());

    EXPECT_EQ(session->GetCurrentState(), nullptr);
    Ptr<TEV::State> build = new TEV::State, flight = new TEV::State;
    session->SetSubState(build, false);
    session->SetSubState(flight, false);
    EXPECT_EQ(session->GetCurrentState(), flight.Get());
    // With build set first and flight over it, one step back uncovers build.
    session->SwitchBackState(false);
    EXPECT_EQ(session->GetCurrentState(), build.Get());
    EXPECT_FLOAT_EQ(build->GetTimeFactor(), 1.0f);

    // Only a framework session counts as the event session.
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    EXPECT_EQ(TEV::GetEventSession(), nullptr);
    game->changeGameSession(Ptr<Kiln::GameSession>(new Kiln::GameSession), true);
    EXPECT_EQ(TEV::GetEventSession(), nullptr);
    // The session was made before this game and counts only once the game has it as its current
    // one.
    game->changeGameSession(session, true);
    EXPECT_EQ(TEV::GetEventSession(), session.Get());
}

}  // namespace
