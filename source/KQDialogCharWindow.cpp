/*
 * Shows a dialogue character: a framed portrait beside a speech bubble whose text is typed out by
 * a typewriter. InitPortrait builds the parts and RepositionPortrait then places and mirrors them,
 * so it has to run second. SetText is the centre of the talking: it shows the window if need be,
 * brings the bubble back and starts the typewriter. Window fades go through commitFade, while the
 * bubble and its text have a shorter fade of their own. The screen helpers at the top fall back to
 * a fixed canvas when there is no game screen.
 */
#include "KQDialogCharWindow.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>

namespace KQ {

namespace {

// The design canvas the dialogue is drawn for when no game screen is there (tests without
// a window).
constexpr float kFallbackWidth = 1080.0f;
constexpr float kFallbackHeight = 1920.0f;

Kiln::VirtualScreen const* gameScreen()
{
    Game* game = GetZUDeze();
    return game ? game->GetVirtualScreen() : nullptr;
}

}  // namespace

// The virtual width is cut to a whole number, so 1080.7 gives 1080. A screen that reports 0 or
// less counts as no screen.
float DialogCharWindow::ScreenWidth()
{
    Kiln::VirtualScreen const* s = gameScreen();
    return s && s->GetVirtualWidth() > 0 ? std::trunc(s->GetVirtualWidth()) : kFallbackWidth;
}

float DialogCharWindow::ScreenHeight()
{
    Kiln::VirtualScreen const* s = gameScreen();
    return s && s->GetVirtualHeight() > 0 ? std::trunc(s->GetVirtualHeight()) : kFallbackHeight;
}

// Without a screen there is nothing to convert inches with, so the height comes back unchanged.
float DialogCharWindow::BiggerHeight(float height, float inches)
{
    Kiln::VirtualScreen const* s = gameScreen();
    return s ? s->GetBiggerHeight(height, inches) : height;
}

float DialogCharWindow::BiggerWidth(float width, float inches)
{
    Kiln::VirtualScreen const* s = gameScreen();
    return s ? s->GetBiggerWidth(width, inches) : width;
}

namespace {

void setLayers(TEV::Component& component, int layer)
{
    component.SetDrawLayer(layer);
    component.SetAnimLayer(layer);
}

constexpr float kFadeSeconds = 0.5f;
constexpr float kTextFadeSeconds = 0.3f;
constexpr uint8_t kFadedAlpha = 100;
constexpr uint8_t kTextFadedAlpha = 50;
// The panel's size and the portrait's place in it, as the panel's picture is drawn.
constexpr float kPanelWidth = 516.0f;
constexpr float kPanelHeight = 552.0f;
constexpr float kPortraitSize = 430.0f;
constexpr float kPortraitX = 43.0f;
constexpr float kPortraitY = 68.0f;
// Where the bubble's text stands clear of its tail and edges.
constexpr float kTextTop = 150.0f;
constexpr float kTextBottom = 70.0f;
constexpr float kTextSide = 70.0f;
constexpr int kTextFontSize = 39;

}  // namespace

DialogCharDef& DialogCharDef::operator=(const Kiln::Config& node)
{
    // A key the entry lacks leaves that field empty (a lookup would answer the entry itself).
    name = node.HasKey("name") ? node["name"].AsString() : Kiln::String();
    image = node.HasKey("image") ? node["image"].AsString() : Kiln::String();
    color = CIwColour{0, 0, 0, 0};
    Kiln::Config const& colour = node["color"];
    if (!node.HasKey("color") || !colour.IsSeq())
        return *this;
    // Fills red, green, blue and alpha in that order from up to four numbers. Those left out stay
    // 0, alpha too, and extra ones are ignored. Only the low 8 bits are kept: 256 becomes 0 and -1
    // becomes 255.
    uint8_t* bytes[] = {&color.r, &color.g, &color.b, &color.a};
    for (int i = 0; i < 4 && i < int(colour.GetSize()); ++i)
        *bytes[i] = uint8_t(colour[i].AsInt() & 0xff);
    return *this;
}

DialogCharWindow::DialogCharWindow(const DialogCharDef& definition, const Kiln::String& position, bool crowd)
{
    (void)crowd;
    SetVisible(false);
    InitPortrait(definition.image, definition.color, Kiln::String());
    RepositionPortrait(position);
}

DialogCharWindow::~DialogCharWindow() = default;

void DialogCharWindow::Init(const Kiln::String& image, const CIwColour& colour, const Kiln::String& position,
                            bool crowd)
{
    (void)crowd;
    SetVisible(false);
    InitPortrait(image, colour, Kiln::String());
    RepositionPortrait(position);
}

// Drops all children and builds them anew, so pointers to the earlier parts must not be kept
// across a call. The window's own size is set before the bubble is added, because the bubble is
// centred on GetWidth().
void DialogCharWindow::InitPortrait(const Kiln::String& image, const CIwColour& colour, const Kiln::String& unused)
{
    (void)unused;
    RemoveAllChildren();
    float const sw = ScreenWidth();
    float const sh = ScreenHeight();
    float const b = BiggerHeight(416.0f, 0.5f);
    // How far the bubble has outgrown its 416 units, never below 1. The text's margins grow with
    // it: a bubble 520 high gives 1.25.
    float const p = b > 416.0f ? b / 416.0f : 1.0f;
    // The band below kept free for the answer menu.
    float const menuBand = BiggerHeight(sh * 0.32f, 1.0f);
    // On the fallback canvas b is 416, so h is 800 and the menu's band 614.4, which puts the
    // window at y = 1920 - 614.4 - 800 - 110 = 395.6.
    float const h = b + 384.0f;
    // A band above the menu's too: over the tutorial's building the bubble then ends above the
    // name over the player's avatar.
    SetPosition(0.0f, sh - menuBand - h - 110.0f);
    SetSize(sw, h);

    panel = new TEV::MultiArea(kPanel);
    panel->SetSize(kPanelWidth, kPanelHeight);
    setLayers(*panel, 3);
    if (TEV::Area* frame = panel->GetArea(Kiln::String("frame"))) {
        frame->SetModelColour(colour);
        setLayers(*frame, 3);
    }
    if (TEV::Area* background = panel->GetArea(Kiln::String("background"))) {
        background->SetModelColour(colour);
        setLayers(*background, 2);
    }
    Add(Ptr<TEV::Component>(panel.Get()), 0.0f, 0.0f);

    portrait = new TEV::Area(image.c_str(), TEV::Area::BG_IMAGE);
    setLayers(*portrait, 2);
    portrait->SetSize(kPortraitSize, kPortraitSize);
    // The portrait is a child of the panel, so it moves and mirrors along with it. It shares layer
    // 2 with the background, one below the frame.
    panel->Add(Ptr<TEV::Component>(portrait.Get()), kPortraitX, kPortraitY);

    bubble = new TEV::Area(TEV::Area::BG_IMAGE);
    bubble->SetBgColor(colour);
    bubble->SetPivot(0.5f, 0.5f);
    bubbleWidth = BiggerWidth(1000.0f, 1.7f);
    bubble->SetTexture(kBubble);
    bubble->SetSize(bubbleWidth, b);
    Add(Ptr<TEV::Component>(bubble.Get()), GetWidth() * 0.5f, panel->GetHeight() + 100.0f);
    setLayers(*bubble, 3);

    // With b = 416 this leaves 416 - 150 - 70 = 196 for the text; with b = 520 it is 520 - 187.5 -
    // 87.5 = 245.
    textHeight = b - kTextTop * p - kTextBottom * p;
    textLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, bubbleWidth * 0.86f, textHeight, "", true);
    // The x given here lasts only until RepositionPortrait, which sets its own but keeps this y.
    bubble->Add(Ptr<TEV::Component>(textLabel.Get()), bubbleWidth * 0.05f, kTextTop * p);
    textLabel->SetFontSize2Scale(kTextFontSize);
    textLabel->SetColor(colour);
    setLayers(*textLabel, 4);
    textLabel->SetTextAutoresizing(true);
    textLabel->SetLinesOffset(5);

    // The typewriter gets a plain pointer to the label, so it has to be set again whenever the
    // label is rebuilt.
    typewriter.label = textLabel.Get();
    typewriter.interval = kTypeIntervalMs;
    typewriter.finishedCallback = fastdelegate::MakeDelegate(this, &DialogCharWindow::TextAnimationFinished);
}

void DialogCharWindow::Reposition(const Kiln::String& position, bool unused)
{
    (void)unused;
    RepositionPortrait(position);
}

// Right-hand positions turn the bubble, the text and the panel round. The text is a child of the
// bubble, so its own mirroring cancels the bubble's and it stays readable. A position that is
// neither right-hand nor center is laid out on the left.
void DialogCharWindow::RepositionPortrait(const Kiln::String& position)
{
    bool const mirrored = position == "right" || position == "righttop";
    float const sx = mirrored ? -1.0f : 1.0f;
    for (TEV::Component* part :
         {static_cast<TEV::Component*>(bubble.Get()), static_cast<TEV::Component*>(textLabel.Get()),
          static_cast<TEV::Component*>(panel.Get())})
        part->SetScaleXY(sx, 1.0f);
    // The label's height on the bubble stays where the layout put it.
    float const labelY = textLabel->GetY();
    if (mirrored) {
        // Mirrored, the panel extends to the left of its position, so it is placed at the window's
        // right edge.
        panel->SetPosition(GetWidth(), panel->GetY());
        if (position == "righttop")
            panel->SetPosition(panel->GetX(), -panel->GetHeight());
        // The mirrored label runs leftward from here. In a bubble 1000 wide it is placed at 930,
        // which the bubble's own mirroring about its middle brings to 70 on the screen, the same
        // margin as on the left.
        textLabel->SetPosition(bubbleWidth - kTextSide, labelY);
    } else if (position == "center") {
        panel->SetPosition(panel->GetX(), -100.0f);
        panel->SetPosition(bubbleWidth * 0.5f + 50.0f, panel->GetY());
        textLabel->SetPosition(kTextSide, labelY);
    } else {
        panel->SetPosition(0.0f, panel->GetY());
        textLabel->SetPosition(kTextSide, labelY);
    }
}

// Sets the values the fade ends on, so the caller must have called BeginAnimation first. When the
// stop callback cannot be attached, finished is called directly; otherwise the end of the fade
// would go unnoticed.
void DialogCharWindow::commitFade(float alpha, bool visible, void (DialogCharWindow::*finished)())
{
    SetModelAlpha(uint8_t(alpha));
    SetVisible(visible);
    CommitAnimation(kFadeSeconds, Kiln::AnimEaseType(0));
    fastdelegate::FastDelegate0<> const done = fastdelegate::MakeDelegate(this, finished);
    if (!SetAnimationStoppedCallback(done, nullptr))
        done();
}

void DialogCharWindow::Show()
{
    if (IsVisible())
        return;
    StartShowWindowAnimation();
}

void DialogCharWindow::StartShowWindowAnimation()
{
    SetVisible(true);
    textLabel->SetVisible(false);
    bubble->SetVisible(false);
    // Set before BeginAnimation, so it is the starting point: the window fades from 100 to 255,
    // not from 0.
    SetModelAlpha(kFadedAlpha);
    BeginAnimation();
    // Set before commitFade, which may run the finish handler before it returns.
    showAnimating = true;
    commitFade(255.0f, true, &DialogCharWindow::WindowShowAnimationFinished);
}

void DialogCharWindow::Hide()
{
    if (!IsVisible())
        return;
    StartHideWindowAnimation();
}

void DialogCharWindow::StartHideWindowAnimation()
{
    BeginAnimation();
    hideAnimating = true;
    commitFade(kFadedAlpha, false, &DialogCharWindow::WindowHideAnimationFinished);
}

void DialogCharWindow::HideTextWindow()
{
    for (TEV::Component* part :
         {static_cast<TEV::Component*>(bubble.Get()), static_cast<TEV::Component*>(textLabel.Get())}) {
        // Ends whatever fade the part is still in, so that the new one starts from a settled
        // state.
        part->clearAnimations();
        part->BeginAnimation();
        part->SetModelAlpha(kTextFadedAlpha);
        part->SetVisible(false);
        part->CommitAnimation(kTextFadeSeconds, Kiln::AnimEaseType(0));
    }
}

void DialogCharWindow::ShowTextWindow()
{
    for (TEV::Component* part :
         {static_cast<TEV::Component*>(bubble.Get()), static_cast<TEV::Component*>(textLabel.Get())}) {
        // The part may still be fading out from HideTextWindow, whose end state is hidden.
        // Clearing that first lets the values below stand; they take effect at once, without a
        // fade.
        part->clearAnimations();
        part->SetVisible(true);
        part->SetModelAlpha(255);
    }
}

void DialogCharWindow::SetText(const Kiln::String& text)
{
    // Must come before ShowTextWindow: Show hides the bubble and the label for the fade, and the
    // later call brings them back. An empty text neither opens a hidden window nor closes a
    // visible one.
    if (!IsVisible() && !text.isEmpty())
        Show();
    if (text.isEmpty()) {
        // A typewriter left running would write the old line back.
        typewriter.timer.running = false;
        textAnimating = false;
        textLabel->SetText(Kiln::String(), Kiln::TEXT_MODE_MARKUP);
        return;
    }
    ShowTextWindow();
    textLabel->SetText(text, Kiln::TEXT_MODE_MARKUP);
    // The typewriter is given the text as the label holds it after SetText, not the argument.
    typewriter.AnimText(Kiln::String(textLabel->GetText()));
    textAnimating = true;
}

void DialogCharWindow::AddText(const Kiln::String& text)
{
    // While it types, the label holds the hiding tags: the whole line is the typewriter's.
    Kiln::String whole = textAnimating ? typewriter.text : Kiln::String(textLabel->GetText());
    // SetText gets the joined line, so the typewriter is started on all of it and not just on the
    // added part.
    whole.Append(text);
    SetText(whole);
}

void DialogCharWindow::StartTextAnimation()
{
    // As in AddText, a line still being typed is taken from the typewriter. It is passed as a
    // copy, so AnimText is not handed its own field.
    typewriter.AnimText(textAnimating ? Kiln::String(typewriter.text) : Kiln::String(textLabel->GetText()));
    textAnimating = true;
}

void DialogCharWindow::FinishTextAnim()
{
    // A window that only fades has no line of its own to finish.
    if (typewriter.IsRunning())
        typewriter.FinishAnim();
}

void DialogCharWindow::SayQuestion(const Kiln::String& text)
{
    SetText(text);
    question = true;
}

// Acts once per question and only after SayQuestion. The text and the window stay as they are.
void DialogCharWindow::HideQuestion()
{
    if (!question)
        return;
    question = false;
    ClearVisualState();
}

void DialogCharWindow::ChangeAvatarImage(const Kiln::String& image)
{
    if (portrait)
        portrait->SetTexture(image.c_str());
}

}  // namespace KQ
