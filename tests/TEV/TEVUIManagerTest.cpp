// The UI manager: Tab moving the focus through the current scene's order (keys from the
// window system through the platform's keyboard and the game object), keyboard listeners,
// the on-screen keyboard lift, hot-key names; and the scene's side: gestures routed to the
// widget, the rest and the widgets' UI events to the session's current state, and the focus
// dropped by gestures elsewhere.
#include "PlatformFixture.h"

#include "TEVEventTestSupport.h"
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVHotKey.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3eKeyboard.h"
#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TEV::test::FocusWidget;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

class UIManagerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        game = new TEV::test::TestGame;
        manager = TEV::UIManager::Get();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(s3eKeyboardRegister(S3E_KEYBOARD_KEY_EVENT, Kiln::BaseGame::KeyboardHandler, game.Get()),
                  S3E_RESULT_SUCCESS);
        first = new TEV::Scene;
        second = new TEV::Scene;
        game->AddScene(first.Get());
        game->AddScene(second.Get());
        game->SetMainScene(first.Get());
        for (int i = 0; i < 3; ++i) {
            a[i] = addWidget(first.Get(), "a" + std::to_string(i + 1), i + 1);
            b[i] = addWidget(second.Get(), "b" + std::to_string(i + 1), i + 1);
        }
        Take(log);
    }
    void TearDown() override
    {
        s3eKeyboardUnRegister(S3E_KEYBOARD_KEY_EVENT, Kiln::BaseGame::KeyboardHandler);
        for (auto* list : {&a, &b})
            for (Ptr<FocusWidget>& w : *list)
                w = nullptr;
        game->ClearScenes();
        first = second = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    FocusWidget* addWidget(TEV::Scene* scene, const std::string& name, int index)
    {
        Ptr<FocusWidget> w = new FocusWidget(name, &log);
        w->SetPosition(0, float(index) * 60);
        scene->GetRoot()->Add(w);
        w->RegisterForTabbing(scene, index);
        return w.Get();
    }
    static void key(SDL_Scancode scan, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    static void tab()
    {
        key(SDL_SCANCODE_TAB, true);
        key(SDL_SCANCODE_TAB, false);
    }
    std::string focusedName() const
    {
        auto* w = static_cast<FocusWidget*>(manager->GetFocused());
        return w ? w->name : "none";
    }
    static int press(TEV::UIManager* m, int code, bool down = true)
    {
        s3eKeyboardEvent e{code, down ? 1 : 0};
        return m->ProcessKeyEvent(&e);
    }

    Ptr<TEV::test::TestGame> game;
    TEV::UIManager* manager = nullptr;
    Ptr<TEV::Scene> first;
    Ptr<TEV::Scene> second;
    Ptr<FocusWidget> a[3];
    Ptr<FocusWidget> b[3];
    Log log;
};

TEST_F(UIManagerTest, TabWalksTheCurrentScenesOrderAndWraps)
{
    // Registered in any order: the list is kept sorted by tab index.
    EXPECT_EQ(manager->GetTabList(first.Get()), (std::vector<TEV::UIComponent*>{a[0].Get(), a[1].Get(), a[2].Get()}));
    tab();
    EXPECT_EQ(focusedName(), "a1");
    // One place a press, not two.
    tab();
    EXPECT_EQ(focusedName(), "a2");
    tab();
    EXPECT_EQ(focusedName(), "a3");
    tab();
    EXPECT_EQ(focusedName(), "a1");

    // A disabled and a hidden widget are passed over.
    a[1]->Disable();
    tab();
    EXPECT_EQ(focusedName(), "a3");
    a[1]->Enable();
    a[0]->SetVisible(false);
    tab();
    EXPECT_EQ(focusedName(), "a2");
    a[0]->SetVisible(true);

    // The other scene's order only when a game view points Tab at it.
    manager->tabSceneOverride = second.Get();
    tab();
    EXPECT_EQ(focusedName(), "b1");
    manager->tabSceneOverride = nullptr;
    tab();
    EXPECT_EQ(focusedName(), "a1");
    EXPECT_EQ(press(manager, s3eKeyTab), TEV::UIManager::KEY_TAB_MOVED_FOCUS);

    // Another main scene: its own order, from the top since the focus has no place there.
    game->SetMainScene(second.Get());
    tab();
    EXPECT_EQ(focusedName(), "b1");
    tab();
    EXPECT_EQ(focusedName(), "b2");
}

TEST_F(UIManagerTest, TabStartsAtTheTopWhenTheFocusHasNoPlace)
{
    Ptr<FocusWidget> loose = new FocusWidget("loose", &log);
    first->GetRoot()->Add(loose);
    ASSERT_TRUE(loose->SetFocus(true));
    tab();
    EXPECT_EQ(focusedName(), "a1");

    // The next widget lies inside the focused one: it answers true and nothing moves.
    a[1]->UnregisterForTabbing(first.Get());
    a[2]->UnregisterForTabbing(first.Get());
    a[0]->Add(loose);
    loose->RegisterForTabbing(first.Get(), 2);
    EXPECT_EQ(press(manager, s3eKeyTab), TEV::UIManager::KEY_TAB_MOVED_FOCUS);
    EXPECT_EQ(focusedName(), "a1");
    loose->UnregisterForTabbing(first.Get());
}

TEST_F(UIManagerTest, KeysGoToTheFocusedFieldAndTabFallsThroughWhenItCannotMove)
{
    FocusWidget* field = a[0].Get();
    field->HearKeysWhenFocused(true);
    ASSERT_TRUE(field->SetFocus(true));
    Take(log);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, false);
    // Releases never reach a listener.
    EXPECT_EQ(Take(log), (Log{"a1:key 23"}));

    // Every other widget away: Tab goes to the field as a key.
    a[1]->Disable();
    a[2]->SetVisible(false);
    Take(log);
    EXPECT_EQ(press(manager, s3eKeyTab), TEV::UIManager::KEY_HANDLED_BY_LISTENER);
    EXPECT_EQ(Take(log), (Log{"a1:key 2"}));
    field->keyAnswer = false;
    EXPECT_EQ(press(manager, s3eKeyTab), TEV::UIManager::KEY_NOT_HANDLED);
    EXPECT_EQ(press(manager, s3eKeyTab, false), TEV::UIManager::KEY_NOT_HANDLED);

    // A scene with a single widget does not move the focus either.
    manager->tabSceneOverride = second.Get();
    b[1]->UnregisterForTabbing(second.Get());
    b[2]->UnregisterForTabbing(second.Get());
    Take(log);
    EXPECT_EQ(press(manager, s3eKeyTab), TEV::UIManager::KEY_NOT_HANDLED);
    EXPECT_EQ(focusedName(), "a1");
    manager->tabSceneOverride = nullptr;

    // Leaving the focus ends the key listening.
    field->SetFocus(false);
    Take(log);
    key(SDL_SCANCODE_A, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIManagerTest, TheFirstKeyboardListenerThatTakesAKeyEndsIt)
{
    Ptr<LogListener> one = new LogListener("one", &log, true);
    Ptr<LogListener> two = new LogListener("two", &log, true);
    manager->RegisterKeyboardListener(one.Get());
    manager->RegisterKeyboardListener(two.Get());
    manager->RegisterKeyboardListener(one.Get());
    EXPECT_EQ(press(manager, s3eKeyA), TEV::UIManager::KEY_HANDLED_BY_LISTENER);
    EXPECT_EQ(Take(log), (Log{"one:key 23"}));
    EXPECT_TRUE(manager->RemoveKeyboardListener(one.Get()));
    EXPECT_FALSE(manager->RemoveKeyboardListener(one.Get()));
    EXPECT_EQ(press(manager, s3eKeyA), TEV::UIManager::KEY_HANDLED_BY_LISTENER);
    EXPECT_EQ(Take(log), (Log{"two:key 23"}));
    manager->RemoveKeyboardListener(two.Get());
}

TEST_F(UIManagerTest, ASceneResetForgetsItsOrderButNotTheFocus)
{
    ASSERT_TRUE(a[1]->SetFocus(true));
    first->releaseResources();
    EXPECT_TRUE(manager->GetTabList(first.Get()).empty());
    EXPECT_EQ(manager->GetTabList(second.Get()).size(), 3u);
    EXPECT_EQ(focusedName(), "a2");

    // The scene's own reset also disables every widget of its tree.
    second->ResetUIState();
    EXPECT_TRUE(manager->GetTabList(second.Get()).empty());
    EXPECT_FALSE(b[0]->IsEnabled());
}

TEST_F(UIManagerTest, AHiddenFocusIsDroppedByTheNextFrame)
{
    ASSERT_TRUE(a[0]->SetFocus(true));
    game->update(16);
    EXPECT_EQ(focusedName(), "a1");
    first->GetRoot()->SetVisible(false);
    game->update(16);
    EXPECT_EQ(focusedName(), "none");
}

TEST_F(UIManagerTest, TheKeyboardLiftsTheFocusedWidgetsTopLevelAbove)
{
    TEV::Component* root = first->GetRoot();
    // Closing with nothing focused moves nothing.
    manager->OnKeyboardHeightChanged(0);
    EXPECT_EQ(manager->GetCameraOffset(), 0.0f);

    FocusWidget* low = a[2].Get();
    low->SetPosition(0, 900);
    TEV::test::RunFrame(root, 0);
    ASSERT_TRUE(low->SetFocus(true));
    manager->OnKeyboardHeightChanged(300);
    // Screen 1000, keyboard 320 with its margin, widget 50 high at 900: up by 270.
    EXPECT_EQ(manager->GetKeyboardHeight(), 320.0f);
    EXPECT_FLOAT_EQ(manager->GetCameraOffset(), -270.0f);
    EXPECT_FLOAT_EQ(root->GetY(), -270.0f);
    TEV::test::RunFrame(root, 200);
    EXPECT_GT(root->animatedValues[TEV::Component::PARAM_Y], -270.0f);
    TEV::test::RunFrame(root, 250);
    EXPECT_FLOAT_EQ(root->animatedValues[TEV::Component::PARAM_Y], -270.0f);

    // The same height again moves nothing, although the widget would now need less.
    low->SetPosition(0, 800);
    manager->OnKeyboardHeightChanged(300);
    EXPECT_FLOAT_EQ(manager->GetCameraOffset(), -270.0f);
    manager->OnKeyboardHeightChanged(200);
    EXPECT_FLOAT_EQ(manager->GetCameraOffset(), -70.0f);

    // Closing the keyboard from a gesture drops the focus and brings the tree back.
    EXPECT_TRUE(game->CloseVirtualKeyboard());
    EXPECT_EQ(focusedName(), "none");
    EXPECT_EQ(manager->GetCameraOffset(), 0.0f);
    EXPECT_FLOAT_EQ(root->GetY(), 0.0f);
    manager->OnKeyboardHeightChanged(0);
    EXPECT_FALSE(game->CloseVirtualKeyboard());
}

TEST_F(UIManagerTest, HotKeyNamesAndShortcuts)
{
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("LCTRL"), 6);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("esc"), 0);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("f10"), 58);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("F11"), 97);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("f13"), 0);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("z"), 48);
    EXPECT_EQ(TEV::HotKey::GetKeyFromString("apostrophe"), 109);
    const struct {
        int code;
        const char* name;
    } names[] = {{18, "5"}, {1, "esc"}, {71, "enter"}, {4, "enter"}, {2, ""},
                 {23, "a"}, {57, "f9"}, {98, "f12"},   {119, ""}};
    for (const auto& n : names)
        EXPECT_EQ(std::string(TEV::HotKey::GetStringFromKey(s3eKey(n.code)).c_str()), n.name) << n.code;

    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Set("name", "undo");
    config->Set("shortcut", "lctrl+Z");
    TEV::HotKey undo(*config);
    EXPECT_TRUE(undo.leftControl);
    EXPECT_EQ(undo.key, 48);
    // The category is read even when absent.
    EXPECT_TRUE(undo.category.isEmpty());
    config->Set("shortcut", "lshift");
    TEV::HotKey shift(*config);
    EXPECT_EQ(shift.key, 5);
    EXPECT_FALSE(shift.leftShift);

    // With no modifier held: a digit matches its keypad twin, Enter the keypad Enter.
    TEV::HotKey five("five", "generic", s3eKey5, nullptr, false, false, false, false, false, false, false);
    s3eKeyboardEvent keypad{s3eKeyNumPad5, 1};
    s3eKeyboardEvent none{0, 1};
    EXPECT_TRUE(five.CheckEvent(&keypad));
    EXPECT_FALSE(five.CheckEvent(&none));
    EXPECT_FALSE(undo.CheckEvent(&keypad));
}

// ---- The scene's routing ----

class RoutingState : public TEV::State {
public:
    explicit RoutingState(Log* l) : log(l) {}
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* event) override
    {
        log->push_back(std::string("state:") + event->GetTEVClassName() +
                       (component ? std::string(" on ") + component->GetName().c_str() : std::string()));
        return true;
    }
    bool IsInteractive() override { return interactive; }
    Log* log;
    bool interactive = false;
};

// A widget that sends a focus event to its listeners when tapped.
class Announcer : public FocusWidget {
public:
    using FocusWidget::FocusWidget;
    using FocusWidget::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override
    {
        FocusWidget::ProcessGesture(source, event);
        return InvokeListeners(TEV::UIOnFocusEvent::CLASS_NAME, &sent);
    }
    TEV::UIOnFocusEvent sent;
};

class SceneRoutingTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(320, 240);
        if (HasFatalFailure())
            return;
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        game = new TEV::test::UnackedClientGame;
        manager = TEV::UIManager::Get();
        session = game->StartEventSession();
        state = new RoutingState(&log);
        session->SetState(state, false);
        scene = new TEV::Scene;
        game->AddScene(scene.Get());
        button = new Announcer("button", &log, 100, 50);
        button->SetName("button");
        button->RegisterListener(TEV::UIOnFocusEvent::CLASS_NAME, scene.Get());
        scene->GetRoot()->Add(button);
        field = new FocusWidget("field", &log, 100, 50);
        field->SetPosition(0, 100);
        scene->GetRoot()->Add(field);
        plain = TEV::test::Box(200, 0, 100, 100);
        plain->SetName("plain");
        plain->AcceptTap(false);
        scene->GetRoot()->Add(plain);
        scene->update(0);
        Take(log);
    }
    void TearDown() override
    {
        state = nullptr;
        button = nullptr;
        field = nullptr;
        plain = nullptr;
        game->ClearScenes();
        scene = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        PlatformFixture::TearDown();
    }
    static void click(int x, int y)
    {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
            FakeClock::advanceMs(20);
            s3eDeviceYield(0);
        }
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<TEV::test::UnackedClientGame> game;
    TEV::UIManager* manager = nullptr;
    TEV::EventSession* session = nullptr;
    Ptr<RoutingState> state;
    Ptr<TEV::Scene> scene;
    Ptr<Announcer> button;
    Ptr<FocusWidget> field;
    Ptr<TEV::Component> plain;
    Log log;
};

TEST_F(SceneRoutingTest, WidgetsGetTheirGesturesAndTheStateHearsTheRest)
{
    // The widget takes the tap and announces it; the scene, its listener, hands the UI
    // event to the state.
    click(10, 10);
    EXPECT_EQ(Take(log), (Log{"button:TapGestureEvent", "state:UIOnFocusEvent on button"}));
    // A plain component's gesture goes to the state.
    click(210, 10);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    // An interactive state of a local game waits while applied events are still queued.
    Ptr<Kiln::SinglePlayerEventManager> queue = new Kiln::SinglePlayerEventManager;
    session->SetEventManager(queue);
    queue->ProcessEvent(new Kiln::EventChatMessage(Kiln::TEVApp_1));
    state->interactive = true;
    click(210, 10);
    EXPECT_TRUE(log.empty());
    state->SetInputGuard(false);
    click(210, 10);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    state->SetInputGuard(true);
    session->SetEventManager(nullptr);

    // Online, the state waits until the server has returned the move this device sent.
    session->multiplayer = true;
    game->client->SendUnacknowledged(new Kiln::EventChatMessage(Kiln::TEVApp_1));
    click(210, 10);
    EXPECT_TRUE(log.empty()) << "the move is not back";
    game->client->AcknowledgeAll();
    click(210, 10);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    session->multiplayer = false;

    // Without a state, nothing takes it.
    session->ClearStates();
    Kiln::TapGestureEvent tap;
    EXPECT_FALSE(scene->ProcessGesture(plain.Get(), &tap));
}

TEST_F(SceneRoutingTest, ATapHotKeyTapsItsComponentWhileItsSceneTakesGestures)
{
    Ptr<Kiln::Config> table =
        Kiln::Config::LoadFromYamlString(Kiln::String("- {name: confirm, category: generic, shortcut: enter}\n"
                                                      "- {name: ship2, category: build, shortcut: '2'}\n"
                                                      "- {name: nokey, shortcut: f13}\n"
                                                      "- plain words\n"));
    ASSERT_TRUE(manager->LoadHotkeys(table.Get()));
    EXPECT_FALSE(manager->LoadHotkeys(nullptr));
    ASSERT_NE(manager->FindHotkey("confirm"), nullptr);
    EXPECT_EQ(manager->FindHotkey("nokey"), nullptr) << "an entry without a key is left out";
    auto press = [this](int code) {
        s3eKeyboardEvent e{code, 1};
        return manager->ProcessKeyEvent(&e);
    };
    constexpr int kHotkey = TEV::UIManager::KEY_HANDLED_BY_HOTKEY;

    EXPECT_EQ(press(s3eKeyEnter), int(TEV::UIManager::KEY_NOT_HANDLED)) << "nothing named yet";
    manager->RegisterTapHotkey("confirm", plain.Get(), scene.Get());
    manager->RegisterTapHotkey("unknown", plain.Get(), scene.Get());
    EXPECT_EQ(press(s3eKeyEnter), kHotkey);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    EXPECT_EQ(press(s3eKeyNumPadEnter), kHotkey) << "the keypad's Enter as well";
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    EXPECT_EQ(press(s3eKey2), int(TEV::UIManager::KEY_NOT_HANDLED));

    // Read again, the table keeps what its keys tap.
    ASSERT_TRUE(manager->LoadHotkeys(table.Get()));
    EXPECT_EQ(press(s3eKeyEnter), kHotkey);
    Take(log);

    // Not shown, taking no taps, or in a scene that takes no gestures: no tap, and the key
    // goes on to the game.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"hidden", [this](bool on) { plain->SetVisible(!on); }},
        {"taking no taps", [this](bool on) { plain->AcceptTap(on); }},
        {"scene paused", [this](bool on) { on ? scene->Pause() : scene->Play(); }},
        {"scene input paused", [this](bool on) { on ? scene->PauseInput() : scene->ResumeInput(); }},
    };
    for (const Case& c : cases) {
        c.set(true);
        EXPECT_EQ(press(s3eKeyEnter), int(TEV::UIManager::KEY_NOT_HANDLED)) << c.what;
        EXPECT_TRUE(Take(log).empty()) << c.what;
        c.set(false);
        EXPECT_EQ(press(s3eKeyEnter), kHotkey) << c.what;
        Take(log);
    }

    // A second component over the first; when it goes, the first is tapped again.
    manager->RegisterTapMultiHotkey("confirm", button.Get(), scene.Get());
    EXPECT_EQ(press(s3eKeyEnter), kHotkey);
    EXPECT_EQ(Take(log).front(), "button:TapGestureEvent");
    manager->RemoveTapHotkey(button.Get());
    EXPECT_EQ(press(s3eKeyEnter), kHotkey);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on plain"}));
    manager->RemoveTapHotkey(plain.Get());
    EXPECT_EQ(press(s3eKeyEnter), int(TEV::UIManager::KEY_NOT_HANDLED));

    // A scene's reset forgets what its keys tap.
    manager->RegisterTapHotkey("ship2", plain.Get(), scene.Get());
    manager->ResetUIState(scene.Get());
    EXPECT_EQ(press(s3eKey2), int(TEV::UIManager::KEY_NOT_HANDLED));
    EXPECT_TRUE(Take(log).empty());
}

TEST_F(SceneRoutingTest, AGestureElsewhereTakesTheFocusAway)
{
    ASSERT_TRUE(field->SetFocus(true));
    Take(log);
    // A tap on the focused widget keeps it.
    click(10, 110);
    EXPECT_EQ(manager->GetFocused(), field.Get());
    // A mouse-over of another widget does not drop it.
    Kiln::MouseoverStartGestureEvent hover;
    scene->ProcessGesture(button.Get(), &hover);
    EXPECT_EQ(manager->GetFocused(), field.Get());
    // A tap on another widget drops it before that widget hears the tap.
    Take(log);
    click(10, 10);
    EXPECT_EQ(manager->GetFocused(), nullptr);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "field:ui enabled");
    EXPECT_EQ(log[1], "button:TapGestureEvent");

    // So does a tap on a plain component, and a tap on nothing at all.
    ASSERT_TRUE(field->SetFocus(true));
    click(210, 10);
    EXPECT_EQ(manager->GetFocused(), nullptr);
    ASSERT_TRUE(field->SetFocus(true));
    click(150, 200);
    EXPECT_EQ(manager->GetFocused(), nullptr);
}

}  // namespace
