// Windows, dialogs and the window scene, driven with the mouse through the platform, the
// gesture engine and the scenes: taps that close or do not, the close button, the fades
// and removal on close, backdrops, the answers of the dialogs with the order of their
// events, and the window scene leaving the stack.
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"
#include "TEV/TEVUIWindowScene.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using TEV::UIConfirmDialog;
using TEV::UIDialog;
using TEV::UIWindow;
using TEV::test::ColourText;
using TEV::test::RectText;
using TEV::test::Take;
using Log = std::vector<std::string>;

// Logs each event, the close event with how the window was closed.
class WindowListener : public TEV::test::LogListener {
public:
    explicit WindowListener(Log* sharedLog) : LogListener("l", sharedLog) {}
    bool ProcessGesture(Kiln::GestureAccepter* from, const Kiln::GestureEvent* event) override
    {
        if (event->Is(TEV::UIWindowCloseEvent::CLASS_NAME)) {
            const bool byTap = static_cast<const TEV::UIWindowCloseEvent*>(event)->closedByTap;
            log->push_back(std::string("l:close") + (byTap ? " by tap" : ""));
            return answer;
        }
        return LogListener::ProcessGesture(from, event);
    }
};

void listenTo(TEV::UIComponent* widget, TEV::UIListener* listener)
{
    for (const char* name : {TEV::UIWindowOpenEvent::CLASS_NAME, TEV::UIWindowCloseEvent::CLASS_NAME,
                             TEV::UIDialogSubmitEvent::CLASS_NAME})
        widget->RegisterListener(name, listener);
}

// A window of 200 x 100 at (20, 20) over a root of 320 x 240, its close button at the
// content's top left.
class UIWindowTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        scene->GetRoot()->SetSize(320, 240);
        listener = new WindowListener(&log);
    }
    void TearDown() override
    {
        listener = nullptr;
        PointerFixture::TearDown();
    }
    template <class W>
    Ptr<W> show(Ptr<W> window)
    {
        window->SetSize(200, 100);
        window->SetPosition(20, 20);
        window->GetCloseButton()->SetSize(60, 30);
        listenTo(window.Get(), listener.Get());
        scene->GetRoot()->Add(window);
        frame(0);
        return window;
    }

    Ptr<WindowListener> listener;
    Log log;
};

TEST_F(UIWindowTest, TheContentFrameHoldsWhatIsAddedAndIsCentredInTheWindow)
{
    Ptr<UIWindow> window = show(Ptr<UIWindow>(new UIWindow(40, 40, 60, 255)));
    TEV::Area* content = window->GetContent();
    EXPECT_EQ(window->GetCloseButton()->GetParent(), content);
    // The pivot is the content frame's centre.
    EXPECT_EQ(RectText(content), "100,50 200x100");
    Ptr<TEV::Component> child = TEV::test::Box(10, 10, 20, 20);
    window->Add(child);
    EXPECT_EQ(child->GetParent(), content);
    EXPECT_TRUE(window->IsShown());

    // Centred: the window in its parent, the child with the content frame.
    window->SetUnmovableAndCentered();
    EXPECT_EQ(RectText(window.Get()), "60,70 200x100");
    frame(0);
    const CIwFVec2 seen = child->GetWorldPos2(CIwFVec2(0, 0));
    EXPECT_FLOAT_EQ(seen.x, 70.0f);
    EXPECT_FLOAT_EQ(seen.y, 80.0f);
}

TEST_F(UIWindowTest, TapsCloseOnlyAWindowThatAsksForIt)
{
    // The content takes taps inside the window: without closeOnInsideGesture nothing closes.
    Ptr<UIWindow> window = show(Ptr<UIWindow>(new UIWindow(40, 40, 60, 255)));
    window->closeOnTap = true;
    press({150, 100});
    EXPECT_EQ(Take(log), Log{});
    EXPECT_TRUE(window->IsVisible());

    // A tap on the empty part of the content reaches the window and closes it.
    window->CloseOnInsideGesture(true);
    press({150, 100});
    EXPECT_EQ(Take(log), Log{"l:close by tap"});
    EXPECT_FALSE(window->IsVisible());
    // The next closing by program is not by tap.
    window->CloseWindow(false);
    EXPECT_EQ(Take(log), Log{"l:close"});

    // A window without closeOnTap consumes the tap and stays.
    window->OpenWindow(false);
    window->closeOnTap = false;
    frame(0);
    Take(log);
    press({150, 100});
    EXPECT_EQ(Take(log), Log{});
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(UIWindowTest, TheCloseButtonClosesWithoutTap)
{
    Ptr<UIWindow> window = show(Ptr<UIWindow>(new UIWindow(40, 40, 60, 255)));
    press({40, 30});
    EXPECT_EQ(Take(log), Log{"l:close"});
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(UIWindowTest, ClosingFadesAndRemovesWhenAsked)
{
    Ptr<UIWindow> window = show(Ptr<UIWindow>(new UIWindow(40, 40, 60, 255)));
    window->removeOnClose = true;
    window->CloseWindow(false);
    frame(16);
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_FALSE(window->IsShown());

    // Animated: it stays until the fade has ended.
    scene->GetRoot()->Add(window);
    window->OpenWindow(false);
    frame(16);
    window->CloseWindow(true);
    frame(100);
    EXPECT_EQ(window->GetParent(), scene->GetRoot());
    frame(200);
    frame(16);
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(Take(log), (Log{"l:close", "l:UIWindowOpenEvent", "l:close"}));
}

TEST_F(UIWindowTest, OpeningAClosedWindowFadesInOverAQuarterSecond)
{
    Ptr<UIWindow> window = show(Ptr<UIWindow>(new UIWindow(40, 40, 60, 255)));
    window->CloseWindow(false);
    frame(16);
    EXPECT_EQ(window->animatedValues.colour.a, 0);
    window->OpenWindow(true);
    EXPECT_EQ(Take(log), (Log{"l:close", "l:UIWindowOpenEvent"}));
    frame(0);
    EXPECT_EQ(window->animatedValues.colour.a, 0);
    frame(125);
    EXPECT_NEAR(window->animatedValues.colour.a, 127, 2);
    frame(125);
    EXPECT_EQ(window->animatedValues.colour.a, 255);

    // Shown at once while its close fade still runs, it stays shown.
    window->CloseWindow(true);
    frame(100);
    window->OpenWindow(false);
    frame(300);
    frame(16);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsAnimatedVisible());
    EXPECT_EQ(window->animatedValues.colour.a, 255);
}

TEST_F(UIWindowTest, ABackdropCoversTheParentAndAColourOneTheScreen)
{
    Ptr<TEV::Component> parent = TEV::test::Box(0, 0, 1000, 800);
    Ptr<UIWindow> window = new UIWindow(40, 40, 60, 255);
    window->SetSize(200, 100);
    listenTo(window.Get(), listener.Get());
    parent->Add(window);
    window->SetBackdrop(0, 0, 0, 128, true);
    EXPECT_TRUE(window->HasBackdrop());
    EXPECT_EQ(RectText(window.Get()), "0,0 1000x800");
    EXPECT_EQ(RectText(window->GetContent()), "500,400 200x100");
    // Either size 0 or less: the parent's size.
    window->SetBackdropSize(300, 0);
    EXPECT_EQ(RectText(window.Get()), "0,0 1000x800");
    window->SetBackdropSize(300, 200);
    EXPECT_EQ(RectText(window.Get()), "0,0 300x200");

    // Hit wherever the finger is, far beyond its own rectangle.
    scene->GetRoot()->Add(window);
    frame(0);
    EXPECT_TRUE(window->IsOn(310, 230));
    EXPECT_EQ(scene->GetGestureAccepter(310, 230, Kiln::TapGestureEvent::CLASS_NAME), window->GetAccepterFace());
    window->closeOnTap = true;
    press({310, 230});
    EXPECT_EQ(Take(log), Log{"l:close by tap"});

    // Without it, the window is the content's size again, the content centred in it.
    window->RemoveBackdrop();
    frame(0);
    EXPECT_EQ(window->GetBgType(), TEV::Area::BG_NONE);
    EXPECT_EQ(RectText(window.Get()).substr(RectText(window.Get()).find(' ')), " 200x100");
    EXPECT_EQ(RectText(window->GetContent()), "100,50 200x100");
    EXPECT_FALSE(window->IsOn(310, 230));
    // The reach comes and goes with the backdrop, also when the size stays the same.
    window->SetBackdropSize(200, 100);
    window->SetBackdrop(0, 0, 0, 128, false);
    EXPECT_TRUE(window->IsOn(310, 230));
    window->RemoveBackdrop();
    EXPECT_FALSE(window->IsOn(310, 230));

    // Without parent and size, a backdrop leaves the size alone.
    Ptr<UIWindow> lone = new UIWindow;
    lone->SetSize(50, 40);
    lone->SetBackdrop("missing.png", false);
    EXPECT_EQ(RectText(lone.Get()), "0,0 50x40");
}

// ---- Dialogs ----

TEST_F(UIWindowTest, ADialogAnswersAfterItsCloseEvent)
{
    Ptr<UIDialog> dialog = show(Ptr<UIDialog>(new UIDialog(40, 40, 60, 255)));
    TEV::UITextButton* submit = dialog->GetSubmitButton();
    submit->SetPosition(100, 60);
    submit->SetSize(80, 30);
    frame(0);
    press({160, 100});
    EXPECT_EQ(Take(log), (Log{"l:close", "l:UIDialogSubmitEvent"}));
    EXPECT_TRUE(dialog->IsSubmitted());
    dialog->OpenWindow(false);
    EXPECT_FALSE(dialog->IsSubmitted());
}

TEST_F(UIWindowTest, AConfirmDialogRemembersTheAnswer)
{
    Ptr<UIConfirmDialog> dialog = show(Ptr<UIConfirmDialog>(new UIConfirmDialog(40, 40, 60, 255)));
    EXPECT_FALSE(dialog->GetCloseButton()->IsVisible());
    EXPECT_EQ(std::string(dialog->GetSubmitButton()->GetText().c_str()), "Yes");
    EXPECT_EQ(std::string(dialog->GetNoButton()->GetText().c_str()), "No");
    dialog->GetSubmitButton()->SetPosition(110, 60);
    dialog->GetSubmitButton()->SetSize(80, 30);
    dialog->GetNoButton()->SetPosition(10, 60);
    dialog->GetNoButton()->SetSize(80, 30);
    frame(0);

    // A tap on it without closeOnTap, or where the hidden close button is, does nothing.
    press({40, 30});
    EXPECT_EQ(Take(log), Log{});

    const struct {
        const char* what;
        std::pair<int, int> at;
        bool confirmed;
    } answers[] = {{"yes", {170, 100}, true}, {"no", {70, 100}, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        dialog->OpenWindow(false);
        frame(0);
        EXPECT_FALSE(dialog->IsConfirmed());
        Take(log);
        press(a.at);
        EXPECT_EQ(Take(log), (Log{"l:close", "l:UIDialogSubmitEvent"}));
        EXPECT_EQ(dialog->IsConfirmed(), a.confirmed);
        EXPECT_TRUE(dialog->IsSubmitted());
    }
    // Reopened, the answer is cleared; whether it was submitted is not.
    dialog->OpenWindow(false);
    EXPECT_FALSE(dialog->IsConfirmed());
    EXPECT_TRUE(dialog->IsSubmitted());
    Take(log);
    dialog->CloseAndInvoke(true);
    EXPECT_EQ(Take(log), (Log{"l:close", "l:UIDialogSubmitEvent"}));
    EXPECT_TRUE(dialog->IsConfirmed());
    // The hidden close button closes without an answer.
    dialog->GetCloseButton()->SimulateTap();
    EXPECT_EQ(Take(log), Log{"l:close"});
}

TEST_F(UIWindowTest, AnOwnerThatIsGoneHearsNothing)
{
    Ptr<UIConfirmDialog> dialog = show(Ptr<UIConfirmDialog>(new UIConfirmDialog(40, 40, 60, 255)));
    {
        Ptr<WindowListener> owner = new WindowListener(&log);
        listenTo(dialog.Get(), owner.Get());
    }
    dialog->GetSubmitButton()->SimulateTap();
    // Only the listener that lives.
    EXPECT_EQ(Take(log), (Log{"l:close", "l:UIDialogSubmitEvent"}));
}

TEST_F(UIWindowTest, TheTextDialogLaysOutItsQuestionAndButtons)
{
    Ptr<TEV::UIConfirmDialogText> dialog = new TEV::UIConfirmDialogText("Leave the flight?");
    EXPECT_EQ(dialog->GetTEVClassName(), UIConfirmDialog::CLASS_NAME);
    dialog->InitUI();
    dialog->SetSize(800, 500);
    EXPECT_EQ(RectText(dialog->GetTextArea()), "20,20 760x360");
    EXPECT_EQ(RectText(dialog->GetSubmitButton()), "580,380 200x100");
    EXPECT_EQ(RectText(dialog->GetNoButton()), "20,380 200x100");
    EXPECT_EQ(dialog->GetContent()->GetBgType(), TEV::Area::BG_COLOR);
    EXPECT_EQ(dialog->GetContent()->GetBgColor().r, 150);
    EXPECT_EQ(dialog->GetSubmitButton()->GetBgColor().r, 180);
    EXPECT_EQ(dialog->GetSubmitButton()->GetTextfit(), TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
}

// ---- The window scene ----

TEST_F(UIWindowTest, TheWindowSceneLeavesWhenItsWindowCloses)
{
    Ptr<UIWindow> window = new UIWindow(40, 40, 60, 255);
    window->SetSize(200, 100);
    window->GetCloseButton()->SetSize(60, 30);
    listenTo(window.Get(), listener.Get());
    window->Disable();
    Ptr<TEV::UIWindowScene> windowScene = new TEV::UIWindowScene(window.Get(), false);
    game->AddScene(windowScene.Get());
    EXPECT_EQ(game->GetSceneCount(), 2u);
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_EQ(window->GetParent(), windowScene->GetRoot());
    EXPECT_EQ(Take(log), Log{"l:UIWindowOpenEvent"});
    window->SetPosition(20, 20);
    frame(0, windowScene.Get());

    press({40, 30});
    EXPECT_EQ(Take(log), Log{"l:close"});
    EXPECT_EQ(game->GetSceneCount(), 1u);

    // The back button takes the scene away without closing the window.
    window->OpenWindow(false);
    game->AddScene(windowScene.Get());
    Take(log);
    EXPECT_TRUE(windowScene->OnBackButtonTapped());
    EXPECT_EQ(game->GetSceneCount(), 1u);
    EXPECT_EQ(Take(log), Log{});
    EXPECT_TRUE(window->IsVisible());
    game->update(16);

    // A scene that is gone is not called when the window it showed closes later.
    game->AddScene(windowScene.Get());
    game->ClearScenes();
    game->update(16);
    windowScene = nullptr;
    window->CloseWindow(false);
    EXPECT_EQ(Take(log), (Log{"l:UIWindowOpenEvent", "l:close"}));
}

}  // namespace
