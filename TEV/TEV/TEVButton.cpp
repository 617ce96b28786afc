/*
 * Runs a push button's state machine, caption label and tap delivery, plus the helpers that build
 * ready-made buttons. Touches move the button between looks through enterState, which also
 * recolours the caption, and DrawContent then reads the look of the current state. A tap changes
 * no look; it goes to the linked scene, or to the game's current one. The caption is a child label
 * created on first use, so setters that need it create it and the alignment setters skip it when
 * absent. The builders fill a recipe, and buildButton turns it into a button in a fixed order.
 */
#include "TEV/TEVButton.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Button, "TEVButton");

namespace {

// Guards the index into the four-entry states array, so it relies on NORMAL staying the lowest
// enumerator and ACTIVATED the highest.
bool validState(int s)
{
    return s >= Button::STATE_NORMAL && s <= Button::STATE_ACTIVATED;
}

}  // namespace

Button::Button(int id) : buttonId(id)
{
    AcceptTap(false);
    AcceptTouch(false);
}

Button::~Button()
{
    caption = nullptr;
}

void Button::SetTargetScene(Kiln::BaseScene* scene)
{
    targetScene.AssignPtr(scene);
}

Kiln::BaseScene* Button::GetTargetScene() const
{
    return targetScene.Get();
}

// ---- Gestures ----

bool Button::onTap(float, float)
{
    if (!enabled)
        return false;
    // Holds the scene in a Ptr for the length of the call, since the tap handler may well switch
    // scenes.
    Ptr<Kiln::BaseScene> scene(targetScene.Get());
    // Without a linked scene the tap falls back to the current one, unless the game is already
    // being torn down.
    if (!scene)
        if (Kiln::BaseGame* game = Kiln::GetGame(); game && !game->beingDestroyed)
            scene = game->getCurrentScene();
    if (!scene)
        return false;
    scene->OnButtonTapped(buttonId);
    return true;
}

bool Button::onTouchStart(int, float, float)
{
    // An activated button keeps its look but still reports the touch as handled, because the
    // result depends on enabled alone.
    if (enabled && state != STATE_ACTIVATED)
        enterState(STATE_PRESSED);
    return enabled;
}

bool Button::onTouchEnd(int, float, float)
{
    if (enabled && state != STATE_ACTIVATED)
        enterState(STATE_NORMAL);
    return enabled;
}

bool Button::onTouchMove(int, float x, float y)
{
    if (!enabled)
        return false;
    // Unlike start and end, a move does not spare the activated look.
    const bool on = IsOn(x, y);
    // Dragging off the button shows the normal look and dragging back shows pressed again; the
    // result tells whether the touch is still over it.
    enterState(on ? STATE_PRESSED : STATE_NORMAL);
    return on;
}

// ---- States ----

void Button::applyCaptionColour(EButtonState s)
{
    if (caption)
        caption->SetColor(states[s].captionColour);
}

// Changes the look only. The enabled flag is left to the callers, which set it first where it has
// to change.
void Button::enterState(EButtonState s)
{
    state = s;
    applyCaptionColour(s);
}

void Button::SetState(EButtonState value)
{
    if (!validState(value))
        return;
    // Every valid state except DISABLED also enables the button.
    enabled = value != STATE_DISABLED;
    enterState(value);
}

// Enabling goes to the normal look whatever came before, so an earlier activated look is not
// restored.
void Button::SetDisabled(bool on)
{
    enabled = !on;
    enterState(on ? STATE_DISABLED : STATE_NORMAL);
}

void Button::SetActivated(bool on)
{
    // Both directions enable the button: SetActivated(false) on a disabled one leaves it enabled
    // and normal.
    enabled = true;
    enterState(on ? STATE_ACTIVATED : STATE_NORMAL);
}

void Button::SetupGraphicsState(EButtonState s, Kiln::Texture* texture, const CIwColour& tint)
{
    SetupGraphicsState(s, texture, tint, tint);
}

void Button::SetupGraphicsState(EButtonState s, Kiln::Texture* texture, const CIwColour& tint,
                                const CIwColour& captionColour)
{
    if (!validState(s))
        return;
    // A null texture is allowed here; DrawContent then borrows the normal state's.
    states[s].texture = texture;
    states[s].tint = tint;
    states[s].captionColour = captionColour;
    // Only the normal look is pushed to the caption at once. A new caption colour for another
    // state shows when that state is next entered.
    if (s == STATE_NORMAL && state == STATE_NORMAL)
        applyCaptionColour(STATE_NORMAL);
}

void Button::SetTextureForAllStates(const char* path)
{
    // One lookup serves all four states; their tints and caption colours stay as they were.
    Kiln::Texture* texture = Area::FindTexture(path);
    for (StateLook& look : states)
        look.texture = texture;
}

// ---- Drawing ----

void Button::DrawContent(DrawParams params)
{
    const StateLook& look = states[state];
    // Only the texture falls back to the normal state. The tint is still the current state's, so
    // one image can serve every state.
    Kiln::Texture* texture = look.texture ? look.texture.Get() : states[STATE_NORMAL].texture.Get();
    if (!texture)
        return;
    DrawComponentTexture(params.renderer, texture, Area::ColourProduct(look.tint, params.colour),
                         params.highlightAlpha);
}

// ---- Caption ----

void Button::createCaption()
{
    if (caption)
        caption->RemoveFromParent();
    caption = new BMLabel;
    // The offset is an inset on both sides: a 200 by 60 button with offsets 10 and 5 gets a 180 by
    // 50 caption.
    caption->SetSize(GetWidth() - 2.0f * captionOffsetX, GetHeight() - 2.0f * captionOffsetY);
    caption->SetPivot(0.5f, 0.5f);
    caption->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    caption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    caption->SetTextAutoresizing(captionAutoresize);
    // With the pivot at the label's middle, placing it at half the button's size centres it.
    Add(Kiln::RefCountedPtr<Component>(caption.Get()), GetWidth() / 2.0f, GetHeight() / 2.0f);
}

// Creates the label at the button's present size. The new label takes a state's caption colour
// only at the next state change or normal-look setup.
BMLabel* Button::ensureCaption()
{
    if (!caption)
        createCaption();
    return caption.Get();
}

void Button::SetCaptionText(const Kiln::String& text)
{
    ensureCaption()->SetText(text, Kiln::TEXT_MODE_PLAIN);
}

void Button::SetCaption(const Kiln::String& text, Ptr<Kiln::FontSimple> font, int fontSize)
{
    BMLabel* label = ensureCaption();
    label->SetFont(font);
    label->SetText(text, Kiln::TEXT_MODE_PLAIN);
    label->SetFontSize2Scale(fontSize);
}

void Button::SetCaption(const Kiln::String& text, const Kiln::String& fontName, int fontSize)
{
    BMLabel* label = ensureCaption();
    label->SetFont(fontName.c_str());
    label->SetText(text, Kiln::TEXT_MODE_PLAIN);
    label->SetFontSize2Scale(fontSize);
}

void Button::SetCaptionFont(Ptr<Kiln::FontSimple> font)
{
    ensureCaption()->SetFont(font);
}

void Button::SetCaptionFont(const Kiln::String& fontName)
{
    ensureCaption()->SetFont(fontName.c_str());
}

void Button::SetCaptionFontSize(int size)
{
    ensureCaption()->SetFontSize2Scale(size);
}

void Button::SetCaptionColor(uint8_t r, uint8_t g, uint8_t b)
{
    const CIwColour colour{r, g, b, 255};
    ensureCaption()->SetColor(colour);
    // Stored for the normal state only, so a colour set while another look is showing lasts until
    // the next state change.
    states[STATE_NORMAL].captionColour = colour;
}

void Button::SetCaptionVAlign(Kiln::TextStyle::VerticalAlign align)
{
    // Does nothing before a caption exists, and createCaption starts with centred alignment, so
    // set the text first and the alignment after.
    if (caption)
        caption->SetVAlign(align);
}

void Button::SetCaptionHAlign(Kiln::TextStyle::HorizontalAlign align)
{
    if (caption)
        caption->SetHAlign(align);
}

void Button::SetCaptionOffset(float x, float y)
{
    // Depends on the current size, so size the button first. At width 100 an offset of 49 leaves a
    // caption 2 wide, while 50 becomes 0; at width 0 every offset from 0 up becomes 0.
    captionOffsetX = x >= GetWidth() / 2.0f ? 0.0f : x;
    captionOffsetY = y >= GetHeight() / 2.0f ? 0.0f : y;
    if (caption)
        caption->SetSize(GetWidth() - 2.0f * captionOffsetX, GetHeight() - 2.0f * captionOffsetY);
}

void Button::SetCaptionAutoresize(bool on)
{
    // Remembered even without a caption, because createCaption passes it to the label it makes.
    captionAutoresize = on;
    if (caption)
        caption->SetTextAutoresizing(on);
}

// ---- Size ----

void Button::SetSize(float width, float height)
{
    // Only in this mode does the caption follow the button, and it then fills the whole area
    // without the offsets.
    if (captionAutoresize && caption) {
        caption->SetPosition(width / 2.0f, height / 2.0f);
        caption->SetSize(width, height);
    }
    Component::SetSize(width, height);
}

void Button::AutoAdjustSize()
{
    if (caption) {
        // The text is measured only when a side is still zero; a button already sized keeps its
        // size and just has the caption stretched over it.
        if (GetWidth() == 0.0f || GetHeight() == 0.0f) {
            caption->CheckMinimalRealHeight();
            Kiln::TextSimple* text = caption->GetTextObject();
            SetSize(text->GetTextWidth(), text->GetTextHeight());
        }
        caption->SetSize(GetWidth(), GetHeight());
        caption->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
        // A captioned button never takes its size from the texture.
        return;
    }
    if (Kiln::Texture* texture = states[state].texture.Get())
        SetSize(float(texture->getVirtualWidth()), float(texture->getVirtualHeight()));
}

void Button::AdjustImageSize(float factor)
{
    if (caption) {
        // Width comes from the text and height from the button. With text 80 wide, height 40 and
        // factor 1.5 the result is 120 by 60; repeating it scales the height again, but the width
        // only if the text's width has changed.
        SetSize(caption->GetTextObject()->GetTextWidth() * factor, GetHeight() * factor);
        // SetSize moves the caption only when autoresizing is on, so it is centred here for the
        // other case.
        caption->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
        return;
    }
    SetSize(GetWidth() * factor, GetHeight() * factor);
}

// ---- Builders ----

namespace {

constexpr CIwColour kButtonWhite{255, 255, 255, 255};
constexpr CIwColour kButtonPressedGrey{150, 150, 150, 255};
constexpr CIwColour kButtonDisabledGrey{50, 50, 50, 255};
constexpr CIwColour kButtonActivatedRose{255, 128, 128, 255};
constexpr CIwColour kButtonDisabledCaption{41, 60, 65, 255};

// What buildButton needs for one button, with arrays indexed by EButtonState. The string pointers
// borrow the caller's strings, so a recipe must not outlive the helper call that filled it. A null
// caption means no label.
struct ButtonRecipe {
    const char* images[Button::kStateCount] = {nullptr, nullptr, nullptr, nullptr};
    CIwColour tints[Button::kStateCount] = {kButtonWhite, kButtonWhite, kButtonWhite, kButtonWhite};
    CIwColour captions[Button::kStateCount] = {kButtonWhite, kButtonWhite, kButtonWhite, kButtonWhite};
    const Kiln::String* fontName = nullptr;
    const Kiln::String* caption = nullptr;
    int fontSize = 0;
};

ButtonRecipe standardTints(CIwColour normal)
{
    ButtonRecipe recipe;
    // Listed in EButtonState order; the caller's colour replaces only the normal entry, and each
    // tint doubles as that state's caption colour.
    const CIwColour tints[Button::kStateCount] = {normal, kButtonPressedGrey, kButtonDisabledGrey,
                                                  kButtonActivatedRose};
    for (int s = 0; s < Button::kStateCount; ++s)
        recipe.tints[s] = recipe.captions[s] = tints[s];
    return recipe;
}

void buildButton(Component* parent, Ptr<Button>& out, int id, const ButtonRecipe& recipe, float x, float y,
                 bool centred, Kiln::BaseScene* scene)
{
    // Without a parent, out keeps whatever it held before.
    if (!parent)
        return;
    out = new Button(id);
    out->SetTargetScene(scene);
    // The caption precedes the looks so that setting up the normal one colours it, and both
    // precede AutoAdjustSize, which measures the text or the normal texture.
    if (recipe.caption)
        out->SetCaption(*recipe.caption, recipe.fontName ? *recipe.fontName : Kiln::String(), recipe.fontSize);
    for (int s = 0; s < Button::kStateCount; ++s)
        out->SetupGraphicsState(Button::EButtonState(s), Area::FindTexture(recipe.images[s]), recipe.tints[s],
                                recipe.captions[s]);
    out->AutoAdjustSize();
    out->SetPivot(centred ? 0.5f : 0.0f, centred ? 0.5f : 0.0f);
    parent->Add(Kiln::RefCountedPtr<Component>(out.Get()), x, y);
}

}  // namespace

void ButtonUtils::CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const Kiln::String& fontName,
                                     const Kiln::String& caption, int fontSize, CIwColour colour, float x, float y,
                                     bool centred, Kiln::BaseScene* scene)
{
    ButtonRecipe recipe = standardTints(colour);
    recipe.fontName = &fontName;
    recipe.caption = &caption;
    recipe.fontSize = fontSize;
    buildButton(parent, out, id, recipe, x, y, centred, scene);
}

void ButtonUtils::CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                     const Kiln::String& fontName, const Kiln::String& caption, int fontSize,
                                     CIwColour colour, float x, float y, bool centred, Kiln::BaseScene* scene)
{
    ButtonRecipe recipe = standardTints(colour);
    // The same image serves every state, so the tint alone tells them apart. With a caption
    // present, the size comes from the text and not from the image.
    for (const char*& path : recipe.images)
        path = image;
    recipe.fontName = &fontName;
    recipe.caption = &caption;
    recipe.fontSize = fontSize;
    buildButton(parent, out, id, recipe, x, y, centred, scene);
}

void ButtonUtils::CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image, float x, float y,
                                     bool centred, Kiln::BaseScene* scene)
{
    ButtonRecipe recipe = standardTints(kButtonWhite);
    for (const char*& path : recipe.images)
        path = image;
    buildButton(parent, out, id, recipe, x, y, centred, scene);
}

void ButtonUtils::CreateButtonWithHoverHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                              const char* hoverImage, float x, float y, bool centred,
                                              Kiln::BaseScene* scene)
{
    ButtonRecipe recipe;
    // Pressed and activated share the hover image. Disabled reuses the plain one, which is why it
    // alone gets a grey tint.
    const char* images[Button::kStateCount] = {image, hoverImage, image, hoverImage};
    for (int s = 0; s < Button::kStateCount; ++s)
        recipe.images[s] = images[s];
    recipe.tints[Button::STATE_DISABLED] = recipe.captions[Button::STATE_DISABLED] = kButtonDisabledGrey;
    buildButton(parent, out, id, recipe, x, y, centred, scene);
}

void ButtonUtils::CreateButtonHelper(Component* parent, Ptr<Button>& out, int id, const char* image,
                                     const char* pressedImage, const char* disabledImage, float x, float y,
                                     bool centred)
{
    ButtonRecipe recipe;
    const char* images[Button::kStateCount] = {image, pressedImage, disabledImage, pressedImage};
    for (int s = 0; s < Button::kStateCount; ++s)
        recipe.images[s] = images[s];
    // The image tints stay white because the images themselves show the states; this colour
    // matters only once a caption is added.
    recipe.captions[Button::STATE_DISABLED] = kButtonDisabledCaption;
    // With no scene given, taps go to the game's current scene until SetTargetScene is called.
    buildButton(parent, out, id, recipe, x, y, centred, nullptr);
}

}  // namespace TEV
