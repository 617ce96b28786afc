/*
 * Runs the stage of a conversation and tells the script when it may go on. Script calls change
 * windows, picture or menu, and the flags busy and menuShown, together with running window
 * animations, hold the script back. Taps release lines and pictures, while an answer goes through
 * ChooseOption, which starts the option's branch and lets the menu fade out. The menu is then
 * dropped in two steps: the end of the fade sets a flag, and the next Update removes the
 * component.
 */
#include "KQDialog.h"

#include "KQAnalytics.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommand.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQDialogMenu.h"
#include "KQDialogScene.h"
#include "KQGame.h"
#include "KQScriptMissionDecisions.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnResourceManager.h"

#include "IwDebug.h"

#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Dialog, "Dialog");

namespace {

// The dialogue's pictures go with the dialogue: they load into its own group, and the
// group that was current comes back afterwards. Its parts are no pieces of a game either,
// so they take no component ids.
template <class Make>
auto inDialogGroup(Make&& make)
{
    // The pause lasts until this function returns, so it covers whatever make builds. The result
    // is stored before the old group comes back, which is why callers with nothing to return give
    // back true.
    TEV::RegistrationPause const noIds;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    Kiln::ResourceGroup const previous = resources ? resources->GetCurrentGroup() : Kiln::RG_DEFAULT;
    if (resources)
        resources->SetCurrentGroup(RG_DIALOG);
    auto made = make();
    if (resources)
        resources->SetCurrentGroup(previous);
    return made;
}

}  // namespace

Dialog::Dialog()
{
    Init();
}

Dialog::~Dialog() = default;

void Dialog::Init()
{
    SetPosition(0.0f, 0.0f);
    SetSize(DialogCharWindow::ScreenWidth(), DialogCharWindow::ScreenHeight());
    LoadCharList();
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME, false);
}

void Dialog::LoadCharList()
{
    charDefs.clear();
    if (!Kiln::File::fileExists(kCharactersFile))
        return;
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromFile(kCharactersFile, Kiln::Config::Compression(0));
    if (!root || !root->IsSeq()) {
        S3E_TRACE("CAMPAIGN", "Dialogue: \"%s\" is no list of characters; the cast is empty", kCharactersFile);
        return;
    }
    for (Kiln::Config* entry : root->AsSeq()) {
        // Entries that are no map or have no name are skipped one by one; the rest of the cast
        // still loads.
        if (!entry || !entry->IsMap())
            continue;
        DialogCharDef definition;
        definition = *entry;
        if (definition.name.isEmpty())
            continue;
        charDefs[definition.name] = definition;
    }
}

void Dialog::Clear()
{
    busy = false;
    currentSpeaker = Kiln::String();
    menuItems.clear();
    menuShown = false;
    removeMenu = false;
    menu = nullptr;
    charWindows.clear();
    helpImage = nullptr;
    RemoveAllChildren();
}

const DialogCharDef& Dialog::charDef(const Kiln::String& key)
{
    // An unknown key gets an entry with only its name set, stored in the map, so later calls find
    // the same definition.
    auto found = charDefs.find(key);
    if (found == charDefs.end()) {
        DialogCharDef& made = charDefs[key];
        made.name = key;
        return made;
    }
    return found->second;
}

DialogCharWindow* Dialog::GetCharWindow(const Kiln::String& key) const
{
    auto const found = charWindows.find(key);
    return found == charWindows.end() ? nullptr : found->second.Get();
}

DialogCharWindow* Dialog::makeWindow(const Kiln::String& key, const Kiln::String& position)
{
    const DialogCharDef& definition = charDef(key);
    Ptr<DialogCharWindow> const window =
        inDialogGroup([&] { return Ptr<DialogCharWindow>(new DialogCharWindow(definition, position, crowd)); });
    charWindows[key] = window;
    Add(Ptr<TEV::Component>(window.Get()));
    return window.Get();
}

void Dialog::SayChar(const Kiln::String& key, const Kiln::String& text)
{
    if (Game* game = GetZUDeze())
        game->GetAnalytics().AddDialogSay(text);
    // An empty text clears only this character's bubble: it leaves the other windows, the speaker
    // and busy as they are. A key without a window changes no speaker and does not hold the
    // script, as both are set only on a match.
    for (auto& [name, window] : charWindows) {
        if (name == key) {
            window->SetText(text);
            if (!text.isEmpty()) {
                currentSpeaker = key;
                busy = true;
            }
        } else if (!text.isEmpty()) {
            window->HideTextWindow();
        }
    }
}

void Dialog::Say(const Kiln::String& text)
{
    // A copy is passed because SayChar assigns currentSpeaker from its key, which would otherwise
    // refer to that same member.
    SayChar(Kiln::String(currentSpeaker), text);
}

void Dialog::QuestionChar(const Kiln::String& key, const Kiln::String& text)
{
    if (Game* game = GetZUDeze())
        game->GetAnalytics().AddDialogSay(text);
    for (auto& [name, window] : charWindows) {
        if (name == key) {
            currentSpeaker = key;
            // Unlike a line, a question leaves busy alone: the script is held only while the
            // window animates, and can then reach the answers without a tap.
            window->SayQuestion(text);
        } else {
            window->HideTextWindow();
        }
    }
}

void Dialog::Question(const Kiln::String& text)
{
    QuestionChar(Kiln::String(currentSpeaker), text);
}

void Dialog::HideTextWindows(const Kiln::String& key)
{
    for (auto& [name, window] : charWindows)
        if (name != key)
            window->HideTextWindow();
}

void Dialog::ShowChar(const Kiln::String& key, const Kiln::String& position)
{
    // Empties the last speaker's bubble first; the next call hides the bubbles of the others,
    // sparing the character about to appear.
    SayChar(Kiln::String(currentSpeaker), Kiln::String());
    HideTextWindows(key);
    DialogCharWindow* window = GetCharWindow(key);
    if (window)
        window->RepositionPortrait(position);
    else
        window = makeWindow(key, position);
    // Set after the window is made, so a new crowd window is built with the earlier value, and
    // windows made from then on get true.
    if (key == kCrowd)
        crowd = true;
    window->Show();
    currentSpeaker = key;
}

void Dialog::ActiveChar(const Kiln::String& key)
{
    SayChar(Kiln::String(currentSpeaker), Kiln::String());
    HideTextWindows(key);
    if (DialogCharWindow* window = GetCharWindow(key)) {
        currentSpeaker = key;
        window->Show();
    }
}

void Dialog::HideChar(const Kiln::String& key)
{
    SayChar(Kiln::String(currentSpeaker), Kiln::String());
    HideTextWindows(Kiln::String());
    // The window stays in charWindows and currentSpeaker is not changed, so a later ShowChar finds
    // it and only repositions the portrait.
    if (DialogCharWindow* window = GetCharWindow(key))
        window->Hide();
    if (key == kCrowd)
        crowd = false;
}

void Dialog::ChangeCharImage(const Kiln::String& key, const Kiln::String& image)
{
    SayChar(Kiln::String(currentSpeaker), Kiln::String());
    HideTextWindows(Kiln::String());
    DialogCharWindow* window = GetCharWindow(key);
    // A character not yet on stage gets a window here without Show being called, so the new
    // picture is in place before ShowChar.
    if (!window)
        window = makeWindow(key, Kiln::String());
    inDialogGroup([&] {
        window->ChangeAvatarImage(image);
        return true;
    });
}

void Dialog::ShowHelpImage(int x, int y, int width, const Kiln::String& image)
{
    if (helpImage)
        RemoveChild(Ptr<TEV::Component>(helpImage.Get()));
    helpImage = inDialogGroup([&] { return TEV::Area::CreateImage(image.c_str()); });
    helpImage->SetPivot(0.5f, 0.5f);
    helpImage->SetDrawLayer(4);
    helpImage->SetAnimLayer(4);
    // Percent units are cut to whole numbers: a screen 1024 wide gives 10, so width 50 makes 500,
    // and a 400 by 200 texture is then 250 high.
    float const unitX = std::trunc(DialogCharWindow::ScreenWidth() / 100.0f);
    float const unitY = std::trunc(DialogCharWindow::ScreenHeight() / 100.0f);
    float const w = unitX * float(width);
    // A picture that did not load has no shape of its own: a square keeps the place.
    Kiln::Texture* texture = helpImage->GetTexture();
    float const textureWidth = texture ? float(texture->getVirtualWidth()) : 0.0f;
    float const textureHeight = texture ? float(texture->getVirtualHeight()) : 0.0f;
    float const h = textureWidth > 0.0f && textureHeight > 0.0f ? w * textureHeight / textureWidth : w;
    helpImage->SetSize(w, h);
    Add(Ptr<TEV::Component>(helpImage.Get()), unitX * float(x), unitY * float(y));
    busy = true;
}

void Dialog::ClearMenu()
{
    menuItems.clear();
}

void Dialog::RegisterMenuItem(CampaignScriptItem* option)
{
    if (!option)
        return;
    Kiln::String caption;
    if (CampaignScriptCommand const* command = option->command.get()) {
        // The caption is the command's last parameter, passed through the handler's dialogue text
        // when there is one. An option without a command is still registered, with an empty
        // caption, so the indexes match the script's options.
        caption = command->Text(command->paramCount - 1);
        if (CampaignScriptHandler* handler = option->handler)
            caption = handler->GetDialogueText(caption);
    }
    menuItems.push_back(SMenuItem{option, caption});
}

void Dialog::SetMenu()
{
    busy = true;
    // Shown already: a script stepped without its gate reaches its last option again and
    // again, and the buttons are not built anew each time.
    if (menuShown && menu && !removeMenu)
        return;
    menuShown = true;
    // Cancels a removal still pending from the previous answer; otherwise the next Update would
    // take away the menu being filled here.
    removeMenu = false;
    if (!menu) {
        menu = inDialogGroup([] { return Ptr<DialogMenu>(new DialogMenu); });
        Add(Ptr<TEV::Component>(menu.Get()));
    }
    inDialogGroup([&] {
        menu->CreateMenu(menuItems);
        return true;
    });
}

void Dialog::MenuHideAnimationFinished()
{
    // Can be called from the menu's own animation, so the menu is only marked here and Update lets
    // go of it.
    busy = false;
    removeMenu = true;
}

bool Dialog::Update(float ms)
{
    (void)ms;
    if (menu && removeMenu) {
        removeMenu = false;
        Ptr<DialogMenu> const gone = menu;
        menu = nullptr;
        RemoveChild(Ptr<TEV::Component>(gone.Get()));
    }
    return true;
}

Kiln::RefCountedPtr<CampaignScriptItem> Dialog::GetScriptItem(int index) const
{
    if (menuItems.empty())
        return nullptr;
    if (index < 0 || size_t(index) >= menuItems.size())
        index = 0;
    return menuItems[size_t(index)].item;
}

bool Dialog::ChooseOption(int index)
{
    // With three options shown, 0 to 2 pass. After an answer menuShown is false, so a second tap
    // on the fading buttons is refused.
    bool const held = menuShown && index >= 0 && size_t(index) < menuItems.size();
    Kiln::RefCountedPtr<CampaignScriptItem> const option = held ? menuItems[size_t(index)].item : nullptr;
    if (!option || !option->script) {
        S3E_TRACE("CAMPAIGN", "Dialogue: answer %d is not one of the %d shown; nothing chosen", index,
                  menuShown ? int(menuItems.size()) : 0);
        return false;
    }
    // Held: the option's run may end the dialogue, which lets the handler drop this one.
    Ptr<Dialog> const keep(this);
    // The speaker is still the one who asked; this must come before the branch runs, which may
    // change currentSpeaker.
    if (DialogCharWindow* asking = GetCharWindow(currentSpeaker))
        asking->HideQuestion();
    menuShown = false;
    busy = false;
    // Journaled before the branch runs, so a save taken inside the branch replays it.
    if (CampaignScriptHandler* handler = option->script->GetHandler())
        handler->AddScriptDesicion(ScriptMissionDecision(ScriptMissionDecision::KIND_DIALOG_OPTION, index));
    // The buttons fade out before the branch speaks.
    if (menu) {
        // Set before the callback is attached, because done may run at once and clears it again.
        busy = true;
        menu->clearAnimations();
        menu->BeginAnimation();
        menu->SetModelAlpha(0);
        menu->SetScaleXY(0.7f, 0.7f);
        menu->SetVisible(false);
        menu->CommitAnimation(0.3f, Kiln::AnimEaseType(0));
        fastdelegate::FastDelegate0<> const done = fastdelegate::MakeDelegate(this, &Dialog::MenuHideAnimationFinished);
        // When no callback can be attached, done is called directly; without that, busy would stay
        // true and the script would never go on.
        if (!menu->SetAnimationStoppedCallback(done, nullptr))
            done();
    }
    option->script->StartOption(option.Get());
    return true;
}

bool Dialog::anyWindowAnimating() const
{
    for (auto const& [name, window] : charWindows)
        if (window->IsAnimating())
            return true;
    return false;
}

bool Dialog::IsScriptAbleToProcces() const
{
    // After a line has been typed the windows are still, but busy holds the script until the tap;
    // after a question only the animation does.
    return !busy && !menuShown && !(menu && menu->IsBusy()) && !anyWindowAnimating();
}

bool Dialog::onTap(float x, float y)
{
    (void)x, (void)y;
    // Answers are chosen with their buttons.
    if (menuShown || menu)
        return true;
    if (busy) {
        if (helpImage) {
            RemoveChild(Ptr<TEV::Component>(helpImage.Get()));
            helpImage = nullptr;
        }
        // A tap during typing finds a window animating, so busy stays true and the loop below
        // completes the text. The next tap finds none, clears busy and lets the script continue.
        busy = anyWindowAnimating();
    }
    for (auto& [name, window] : charWindows)
        if (window->IsAnimating())
            window->FinishTextAnim();
    return true;
}

}  // namespace KQ
