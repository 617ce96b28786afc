/*
 * Runs the profile overlay over the main menu: local profiles are chosen, created, edited and
 * deleted, and their online account is entered or made. A style number decides what shows;
 * SetVisualizationStyle switches it, and a style's enter method builds its panel on first use,
 * fills it and opens its taps. ProcessGesture offers a gesture to the account panels first, then
 * to the two forms, then to the list. Taps start login requests; update polls them each frame and
 * hands the answer to HandleLoginResult. Deleting a profile with an account can also wait for the
 * server, with gestures swallowed meanwhile.
 */
#include "KQUpdateProfileScene.h"

#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQConnectionVisualizer.h"
#include "KQFolderListing.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfileSyncWindow.h"
#include "KQProfiles.h"

#include "TEV/message/TEVNetMessages.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnLoginRequests.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace KQ {

KILN_DEFINE_CLASS_NAME(UpdateProfileScene, "UpdateProfileScene");

namespace {

const CIwColour kBlue{0, 204, 255, 255};
const CIwColour kTitleGold{255, 220, 0, 255};
const char* const kMaleFolder = "avatars/common/male";
const char* const kFemaleFolder = "avatars/common/female";
// The platform's listing names are read into a buffer of this many bytes.
constexpr size_t kNameBuffer = 50;
constexpr float kFade = 0.4f;
// The faded look of a button that cannot be used yet.
constexpr uint8_t kFadedState = 1;
constexpr int kPopupFontScale = 72;
// The create and edit windows share this width, and their layouts place things by plain numbers
// for it: the 575 used for centred items is half of 1150. A change here has to be followed in
// those coordinates.
constexpr float kWindowWidth = 1150.0f;
constexpr float kCreateHeight = 1500.0f;
constexpr float kEditHeight = 1250.0f;
constexpr float kPlanetSide = 600.0f;
// Sixty steps of 6 degrees make the full circle. With the extra first step a lap lasts 61 / 12,
// about 5.08, in the animation's time unit.
constexpr int kOrbitSteps = 60;
constexpr float kOrbitStep = 1.0f / 12.0f;
// A panel shown on a small screen is made at least this many inches wide.
constexpr float kMinPanelInches = 3.0f;
// The planet lies over the delete mark (4) and the confirmation (5), so a waiting login covers
// whatever panel started it. The three layers have to keep this order.
constexpr int kPlanetLayer = 6;
constexpr float kPi = 3.14159265358979f;
constexpr float kListWidth = 1200.0f;
constexpr float kListHeight = 1680.0f;
constexpr float kListAreaWidth = 900.0f;
constexpr float kListAreaHeight = 1030.0f;
constexpr float kDeleteMarkSide = 100.0f;
constexpr int kDeleteMarkLayer = 4;
constexpr int kConfirmLayer = 5;
// The account-status panel of a linked profile.
constexpr float kStatusPanelHeight = 1510.0f;

// Gives 0 when there is no game, so a draw made that early picks the first entry instead of
// failing.
float looksDraw()
{
    Game* game = GetZUDeze();
    // Only looks: the rules' seeded generator must not move for a picture shown.
    return game ? game->GetLooksRandom().GetRand() : 0.0f;
}

// An empty list gives 0 without drawing. That 0 is not a valid position in the list, so avatarOf
// tests the range before it reads.
int drawIndex(size_t count)
{
    return count ? Kiln::Random::ToIndex(looksDraw(), int(count)) : 0;
}

// SetAcceptingEvent's second argument takes the acceptance away, hence the inverted flag. A null
// component is passed over, which lets callers loop over widgets without testing each one.
void acceptTap(TEV::Component* c, bool on = true)
{
    if (c)
        c->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !on);
}

// The window takes these gestures for itself, so a touch between its controls is not left to the
// backdrop, where any gesture closes the overlay. The window must not be null.
void acceptWindowGestures(TEV::Component* window)
{
    window->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    window->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    window->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
}

// Works on a copy, so the text in an input box stays as typed. Names, logins, e-mails and picture
// paths go through here; passwords are deliberately read without it.
Kiln::String trimmed(Kiln::String value)
{
    value.trimLeftAndRightWhiteSpaces();
    return value;
}

// Null without a game, so callers test the result before recording. The object belongs to the
// game; fetch it when needed and do not keep the pointer.
Analytics* analytics()
{
    Game* game = GetZUDeze();
    return game ? &game->GetAnalytics() : nullptr;
}

// One test covers three cases: no game, no profile list, and a list that is not of this game's own
// class. Callers that need only the engine's interface ask the game directly instead.
Ptr<Profiles> gameProfiles()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profiles> const list = game ? game->GetProfiles() : nullptr;
    return Ptr<Profiles>(dynamic_cast<Profiles*>(list.Get()));
}

}  // namespace

UpdateProfileScene::UpdateProfileScene(MainMenuScene* menu) : UpdateProfileScene(menu, HIDDEN) {}

// Nothing is drawn here: the style is only remembered, and loadResources applies it once there is
// a root to build on. The social service may have no such entry, so gameCenter can stay null and
// its users test it.
UpdateProfileScene::UpdateProfileScene(MainMenuScene* menu, int style) : menu(menu), style(style)
{
    if (Game* game = GetZUDeze())
        gameCenter = game->GetGameSocialServices().Get<TEV::GameCenter>();
}

// Both the service's event and the UI manager's Tab override hold a pointer to this scene. They
// have to be released here, or a later sign-in or Tab press would reach a destroyed object.
UpdateProfileScene::~UpdateProfileScene()
{
    // The service goes with the game: only a game that still holds it is asked.
    Game* game = GetZUDeze();
    if (gameCenter && game && game->GetGameSocialServices().Get<TEV::GameCenter>() == gameCenter)
        gameCenter->authenticatedEvent -=
            fastdelegate::MakeDelegate(this, &UpdateProfileScene::OnGCPlayerAuthenticated);
    // Another scene may have taken the override since, so it is given back only while it still
    // points here.
    if (TEV::UIManager* ui = TEV::UIManager::Get(); ui && ui->tabSceneOverride == this)
        ui->tabSceneOverride = nullptr;
}

// Sets the profile the account panels speak of and a login's answer is written into. It may be
// null: the status style then opens the login instead, and storeLoggedInProfile makes a new
// profile named after the login. The edit form does not use it; that one works on editedProfile.
void UpdateProfileScene::SetProfile(Ptr<TEV::Profile> value)
{
    profile = value;
}

Kiln::String UpdateProfileScene::text(const char* key) const
{
    // Without the table the keys stand in for the texts.
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// With centred set, x and y are the middle of the label, otherwise its top left corner. A null key
// makes an empty label to be filled later. Colour, alignment and single line are only defaults,
// which callers override on the returned label.
Ptr<TEV::BMLabel> UpdateProfileScene::addLabel(TEV::Component* parent, const char* font, const char* key, float x,
                                               float y, float w, float h, bool centred)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, 0.0f, 0.0f, w, h, key ? text(key).c_str() : "", false);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->SetColor(kBlue);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    if (centred)
        label->SetPivot(0.5f, 0.5f);
    parent->Add(Ptr<TEV::Component>(label.Get()), x, y);
    return label;
}

// As with addLabel, centred decides whether x and y mean the middle or the top left corner. Many
// callers use the result as a button; it takes no taps until a style's enter method asks for them
// through acceptTap.
Ptr<TEV::Area> UpdateProfileScene::addImage(TEV::Component* parent, const char* image, float x, float y, float w,
                                            float h, bool centred)
{
    Ptr<TEV::Area> area = new TEV::Area(image, TEV::Area::BG_IMAGE);
    if (centred)
        area->SetPivot(0.5f, 0.5f);
    area->SetSize(w, h);
    parent->Add(Ptr<TEV::Component>(area.Get()), x, y);
    return area;
}

// Builds the hidden panel through addPanelWindow and hands the title back through the reference,
// so that the caller's member keeps it. The title stands at 575, the middle of the window's 1150.
Ptr<TEV::Area> UpdateProfileScene::addWindow(float height, const char* titleKey, float titleY, Ptr<TEV::BMLabel>& title)
{
    Ptr<TEV::Area> window = addPanelWindow(kWindowWidth, height);
    title = addLabel(window.Get(), "fonts/amorpheus.fnt", titleKey, 575, titleY, 800, 100, true);
    title->SetColor(kTitleGold);
    title->SetFontSize2Scale(70);
    title->SetTextAutoresizing(true);
    return window;
}

// The right arrow's id is the left one's plus one, so each form's pair of ids has to stay adjacent
// and in this order. The scene is passed along as the listener, and OnButtonTapped sorts the ids
// out.
void UpdateProfileScene::addArrows(TEV::Component* window, float y, int leftId, Ptr<TEV::Button>& left,
                                   Ptr<TEV::Button>& right)
{
    TEV::ButtonUtils::CreateButtonHelper(window, left, leftId, "common/arrow_left.png", 230, y, true, this);
    TEV::ButtonUtils::CreateButtonHelper(window, right, leftId + 1, "common/arrow_right.png", 920, y, true, this);
    // Both of one size, whatever their pictures' own.
    for (TEV::Button* arrow : {left.Get(), right.Get()})
        if (arrow)
            arrow->SetSize(107.0f, 169.0f);
}

// The order matters: the picture lists are read before positions in them are drawn, and the
// backdrop exists before the style is applied, because the panels register themselves as covers
// over it and the styles show or hide it.
void UpdateProfileScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    Game* game = GetZUDeze();
    strings = game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;
    LoadAvatars();
    maleIndex = drawIndex(maleAvatars.size());
    femaleIndex = drawIndex(femaleAvatars.size());

    TEV::RegistrationPause const noIds;
    backdrop = new TEV::Area(20, 20, 20, 230);
    backdrop->SetModelAlpha(0);
    backdrop->SetVisible(false);
    backdrop->SetPivot(0.5f, 0.5f);
    // Twice the screen in both directions and centred, so it reaches half a screen past every
    // edge.
    backdrop->SetSize(root->GetWidth() * 2.0f, root->GetHeight() * 2.0f);
    root->Add(Ptr<TEV::Component>(backdrop.Get()), root->GetWidth() * 0.5f, root->GetHeight() * 0.5f);
    // Applies the style given to the constructor, which until now was only a stored number.
    SetVisualizationStyle(style);
}

// Appends to both lists, so it is meant to run once per scene; a second run would double every
// picture. Without a resource manager the plain folder is listed.
void UpdateProfileScene::LoadAvatars()
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    for (bool male : {true, false}) {
        const char* folder = male ? kMaleFolder : kFemaleFolder;
        // Low-resolution pictures live under their own prefix; the stored path is the plain one.
        std::string const listed = resources ? resources->GetPrefix(folder).c_str() : folder;
        // The listing gives bare names, and the stored path is rebuilt from the plain folder, such
        // as avatars/common/male/ followed by the name. That path ends up in the profile, so it
        // must not depend on the resolution this device happens to use.
        std::vector<Kiln::String>& into = male ? maleAvatars : femaleAvatars;
        // The platform lists a folder in the same order everywhere.
        for (const std::string& name : ListFolderSorted(listed, "png", kNameBuffer))
            into.push_back(Kiln::String((std::string(folder) + "/" + name).c_str()));
    }
}

// Gives the arrows a new random starting place in both lists. It changes no picture on show; the
// forms do that when they are built or when the player steps.
void UpdateProfileScene::drawAvatarIndices()
{
    maleIndex = drawIndex(maleAvatars.size());
    femaleIndex = drawIndex(femaleAvatars.size());
}

// Gender 0 reads the male list and 1 the female one; any other value gives an empty path. The
// range test also covers an empty list, whose index is 0. Callers treat the empty path as a sign
// to leave the avatar as it is.
Kiln::String UpdateProfileScene::avatarOf(int gender) const
{
    const std::vector<Kiln::String>* list = gender == 0 ? &maleAvatars : gender == 1 ? &femaleAvatars : nullptr;
    const int index = gender == 0 ? maleIndex : femaleIndex;
    if (!list || index < 0 || size_t(index) >= list->size())
        return Kiln::String();
    return (*list)[size_t(index)];
}

// Steps both lists together, whichever gender shows, and wraps at the end: with five pictures, 4
// is followed by 0.
void UpdateProfileScene::OnRight()
{
    // An empty list has no position to move to.
    if (!maleAvatars.empty())
        maleIndex = maleIndex + 1 >= int(maleAvatars.size()) ? 0 : maleIndex + 1;
    if (!femaleAvatars.empty())
        femaleIndex = femaleIndex + 1 >= int(femaleAvatars.size()) ? 0 : femaleIndex + 1;
    // Both forms' avatars are refreshed, each by its own gender. A form that was not built yet has
    // a null avatar and is skipped, and so is one whose list is empty.
    for (auto [avatar, gender] : {std::pair{createAvatar.Get(), createGender}, std::pair{editAvatar.Get(), editGender}})
        if (Kiln::String const shown = avatarOf(gender); avatar && !shown.isEmpty())
            avatar->SetAvatarFile(shown);
}

// The mirror of OnRight, wrapping at the start: with five pictures, 0 is followed by 4.
void UpdateProfileScene::OnLeft()
{
    if (!maleAvatars.empty())
        maleIndex = maleIndex <= 0 ? int(maleAvatars.size()) - 1 : maleIndex - 1;
    if (!femaleAvatars.empty())
        femaleIndex = femaleIndex <= 0 ? int(femaleAvatars.size()) - 1 : femaleIndex - 1;
    for (auto [avatar, gender] : {std::pair{createAvatar.Get(), createGender}, std::pair{editAvatar.Get(), editGender}})
        if (Kiln::String const shown = avatarOf(gender); avatar && !shown.isEmpty())
            avatar->SetAvatarFile(shown);
}

// The two forms have ids of their own but share the positions in the picture lists, so both pairs
// of arrows lead to the same two steps.
void UpdateProfileScene::OnButtonTapped(int id)
{
    if (id == CREATE_LEFT_ID || id == EDIT_LEFT_ID)
        OnLeft();
    else if (id == CREATE_RIGHT_ID || id == EDIT_RIGHT_ID)
        OnRight();
}

// ---- Panels ----

void UpdateProfileScene::LoadProfileCreateResources()
{
    // Stands before the early return, so the arrows start from a new place at every opening, even
    // when the window is kept from an earlier one.
    drawAvatarIndices();
    TEV::Component* root = GetRoot();
    // The window is built once and then kept. Whatever has to be fresh at each opening therefore
    // belongs in enterCreateStyle, not below this line.
    if (createWindow || !root)
        return;
    TEV::RegistrationPause const noIds;
    // The form starts with one of the colours 1 to 3; tapping the picker reaches 4 as well.
    createColor = Kiln::Random::ToIndex(looksDraw(), 3) + 1;
    createWindow = addWindow(kCreateHeight, "prof_create_profile", 180.0f, createTitle);
    TEV::Area* window = createWindow.Get();

    createAvatar = new Avatar;
    createAvatar->SetPivot(0.5f, 0.5f);
    createAvatar->SetSize(480.0f, 480.0f);
    if (Kiln::String const first = avatarOf(0); !first.isEmpty())
        createAvatar->SetAvatarFile(first);
    createAvatar->SetAvatarColor(Kiln::Color(createColor));
    window->Add(Ptr<TEV::Component>(createAvatar.Get()), 575.0f, 480.0f);

    // Starts clear and scaled to nothing, the same state AnimateErrorBlinking leaves a label in
    // when it has finished.
    createErrorLabel = addLabel(window, "#roboto", nullptr, 575, 730, 900, 100, true);
    createErrorLabel->SetColor(255, 0, 0, 255);
    createErrorLabel->SetFontSize2Scale(50);
    createErrorLabel->SetModelAlpha(0);
    createErrorLabel->SetScaleXY(0.0f, 0.0f);

    createNameBox = new TEV::UIInputBox(text("prof_your_name").c_str(), "Profile/input_area.png",
                                        TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
    createNameBox->SetPivot(0.5f, 0.5f);
    createNameBox->SetSize(800.0f, 150.0f);
    createNameBox->SetMaxLength(30);
    createNameBox->SetTextColor(kBlue);
    createNameBox->SetHintColor(CIwColour{180, 180, 180, 255});
    createNameBox->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    createNameBox->SetCursorColor(255, 255, 255, 255);
    createNameBox->SetPadding(20.0f, 20.0f, 20.0f, 20.0f);
    if (TEV::BMLabel* typed = createNameBox->GetLabel())
        typed->SetFontSize2Scale(50);
    if (TEV::BMLabel* hint = createNameBox->GetHintLabel())
        hint->SetFontSize2Scale(50);
    window->Add(Ptr<TEV::Component>(createNameBox.Get()), 575.0f, 950.0f);
    // Every edit comes back through ProcessGesture as a change event, where the create button is
    // switched by whether the box is empty.
    createNameBox->RegisterListener(TEV::UIInputChangeEvent::CLASS_NAME, this);

    createGenderIcon = addImage(window, "Profile/male.png", 230, 800, 150, 150, true);
    createGenderLabel = addLabel(window, "#roboto", "prof_male", createGenderIcon->GetX() + 160.0f, 800, 200, 50, true);
    createGenderLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    createGenderLabel->SetFontSize2Scale(45);
    createGenderLabel->SetTextAutoresizing(true);
    createColorLabel = addLabel(window, "#roboto", "prof_favourite_color", 750, 800, 200, 100, true);
    createColorLabel->SetFontSize2Scale(35);
    createColorLabel->SetTextAutoresizing(true);
    createColorPicker = new AvatarColorChooser(Kiln::Color(createColor));
    createColorPicker->SetPivot(0.5f, 0.5f);
    window->Add(Ptr<TEV::Component>(createColorPicker.Get()), 892.0f, 800.0f);

    createHandIcon = addImage(window, "Profile/right_hand.png", 140, 1070, 181, 100, false);
    acceptTap(createHandIcon.Get());
    // Beside the icon's right edge (140 + 181), not under it.
    createHandLabel = addLabel(window, "#roboto", "right_handed", 331, 1100, 300, 50, false);
    createHandLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    createHandLabel->SetFontSize2Scale(45);
    createHandLabel->SetTextAutoresizing(true);
    acceptTap(createHandLabel.Get());

    createButton = addImage(window, "common/button.png", 862, 1250, 350, 150, true);
    createButton->SetVisible(false);
    createButtonLabel = addLabel(createButton.Get(), "#roboto", "prof_create", 15, 0, createButton->GetWidth() - 30.0f,
                                 createButton->GetHeight(), false);
    createButtonLabel->SetFontSize2Scale(40);
    createButtonLabel->SetTextAutoresizing(true);
    // Never shown by the create styles; it only keeps the layout's place.
    createSecondButton = addImage(window, "common/button.png", 862, 1300, 350, 150, true);
    createSecondButton->SetVisible(false);

    profileCloseButton = addImage(window, "common/close_win.png", window->GetWidth() - 140.0f, 140, 52, 52, true);
    // The margins widen the touch area of the small picture: 52 plus 70 on either side makes a
    // square of 192 for the finger.
    profileCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};

    addArrows(window, 450.0f, CREATE_LEFT_ID, createLeftArrow, createRightArrow);
}

// Builds the edit form once. The texts and pictures given here are only placeholders, because
// enterUpdateStyle fills the form from the profile at every opening.
void UpdateProfileScene::LoadProfileUpdateResources()
{
    drawAvatarIndices();
    TEV::Component* root = GetRoot();
    if (editWindow || !root)
        return;
    TEV::RegistrationPause const noIds;
    editWindow = addWindow(kEditHeight, "prof_update_profile", 190.0f, editTitle);
    TEV::Area* window = editWindow.Get();

    editAvatar = new Avatar;
    editAvatar->SetPivot(0.5f, 0.5f);
    editAvatar->SetSize(400.0f, 400.0f);
    window->Add(Ptr<TEV::Component>(editAvatar.Get()), 575.0f, 450.0f);

    // The frame holds the name where the create form has an input box: this form shows the name
    // but does not let it be changed.
    editNameFrame = new TEV::Area(TEV::Area::BG_NONE);
    editNameFrame->SetPivot(0.5f, 0.5f);
    editNameFrame->SetSize(750.0f, 100.0f);
    window->Add(Ptr<TEV::Component>(editNameFrame.Get()), 575.0f, 815.0f);
    // A profile's name is the player's own text: shown plain, never read as markup.
    editNameLabel = addLabel(editNameFrame.Get(), "fonts/amorpheus.fnt", "prof_profile_name", 10, 10, 730, 80, false);
    editNameLabel->SetFontSize2Scale(50);
    editNameLabel->SetTextAutoresizing(true);

    editGenderIcon = addImage(window, "Profile/male.png", 230, 700, 150, 150, true);
    editGenderLabel = addLabel(window, "#roboto", "prof_male", editGenderIcon->GetX() + 150.0f, 700, 200, 50, true);
    editGenderLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    editGenderLabel->SetFontSize2Scale(45);
    editGenderLabel->SetTextAutoresizing(true);
    editHandLabel = addLabel(window, "#roboto", "right_handed", 331, 900, 300, 50, false);
    editHandLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    editHandLabel->SetFontSize2Scale(45);
    editHandLabel->SetTextAutoresizing(true);
    acceptTap(editHandLabel.Get());
    editHandIcon = addImage(window, "Profile/right_hand.png", 140, 870, 181, 100, false);
    acceptTap(editHandIcon.Get());
    editColorLabel = addLabel(window, "#roboto", "prof_favourite_color", 770, 700, 200, 100, true);
    editColorLabel->SetFontSize2Scale(35);
    editColorLabel->SetTextAutoresizing(true);
    editColorPicker = new AvatarColorChooser(Kiln::Color(editColor));
    editColorPicker->SetPivot(0.5f, 0.5f);
    window->Add(Ptr<TEV::Component>(editColorPicker.Get()), 912.0f, 700.0f);

    updateButton = addImage(window, "common/button.png", window->GetWidth() * 0.5f, 1080, 350, 150, true);
    updateButtonLabel = addLabel(updateButton.Get(), "#roboto", "prof_update_profile", 20, 0,
                                 updateButton->GetWidth() - 40.0f, updateButton->GetHeight(), false);
    updateButtonLabel->SetFontSize2Scale(40);
    updateButtonLabel->SetTextAutoresizing(true);

    editCloseButton = addImage(window, "common/close_win.png", window->GetWidth() - 140.0f, 140, 52, 52, true);
    editCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};

    addArrows(window, 440.0f, EDIT_LEFT_ID, editLeftArrow, editRightArrow);
}

// Built on first need, either by the PLANET style or by AnimatePlanet when a login starts. Later
// calls return at once, so callers may ask each time.
void UpdateProfileScene::LoadPlanetAndSatelliteResources()
{
    TEV::Component* root = GetRoot();
    if (planetBackdrop || !root)
        return;
    TEV::RegistrationPause const noIds;
    planetBackdrop = new TEV::Area(20, 20, 20, 230);
    planetBackdrop->SetSize(root->GetWidth(), root->GetHeight());
    planetBackdrop->SetDrawLayer(kPlanetLayer);
    planetBackdrop->SetAnimLayer(kPlanetLayer);
    planetBackdrop->SetVisible(false);
    // Nothing below takes a tap while the overlay waits.
    acceptTap(planetBackdrop.Get());
    root->Add(Ptr<TEV::Component>(planetBackdrop.Get()), 0.0f, 0.0f);

    planet = addImage(planetBackdrop.Get(), "advCards/icons/planet2.png", root->GetWidth() * 0.5f,
                      root->GetHeight() * 0.5f, kPlanetSide, kPlanetSide, true);
    planet->SetDrawLayer(kPlanetLayer);
    planet->SetAnimLayer(kPlanetLayer);
    planet->SetAngle(-0.7f);
    // A child of the planet, so its place and its orbit are counted in the planet's own box of 600
    // by 600.
    astronaut = addImage(planet.Get(), "flightScene/eyecandy/astronaut_luggage.png", kPlanetSide * 0.5f,
                         kPlanetSide * 0.5f, 150, 150, true);
    astronaut->SetDrawLayer(kPlanetLayer);
    astronaut->SetAnimLayer(kPlanetLayer);
    // The opposite of the planet's -0.7: the two turns cancel out, and the figure stays upright
    // while its path is tilted with the planet.
    astronaut->SetAngle(0.7f);
}

// ---- Animations ----

void UpdateProfileScene::fitToScreen(TEV::Component* window)
{
    TEV::Component* root = GetRoot();
    // On a small screen the panel grows to a size a finger can use, never past the screen:
    // neither wider than it nor, on a wide screen, taller.
    window->minRealWidth = kMinPanelInches;
    // The limit is cleared first. It stays at -1 when there is no root to measure or the window
    // has no height to divide by.
    window->maxWidth = -1.0f;
    // The second bound turns 95 percent of the screen's height into a width of the window's own
    // shape. On a root of 2048 by 1536, a window of 1200 by 1680 may become 1536 * 0.95 * 1200 /
    // 1680, about 1042 wide, which makes it about 1459 high.
    if (root && window->GetHeight() > 0.0f)
        window->maxWidth =
            std::min(root->GetWidth(), root->GetHeight() * 0.95f * window->GetWidth() / window->GetHeight());
    // Comes last because it works from the two limits set above.
    window->CheckMinimalRealSize();
}

// Everything placed by the root's size when it was built has to be placed again here, since the
// panels are built once and kept. Parts that do not exist yet are skipped; they will read the new
// size when they are made.
void UpdateProfileScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    TEV::Scene::OnScreenSizeChanged(screen);
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    const float w = root->GetWidth(), h = root->GetHeight();
    // The backdrop, the panels and the waiting planet follow the screen's new shape.
    if (backdrop) {
        backdrop->SetSize(w * 2.0f, h * 2.0f);
        backdrop->SetPosition(w * 0.5f, h * 0.5f);
    }
    if (confirmRoot) {
        confirmRoot->SetSize(w, h);
        confirmRoot->SetPosition(w * 0.5f, h * 0.5f);
        // Needs no test of its own, because the root and the window of the confirmation are built
        // together.
        confirmWindow->SetPosition(w * 0.5f, h * 0.5f);
    }
    for (TEV::Area* window : panelWindows()) {
        if (!window)
            continue;
        // The taller status panel of an unlinked profile sits higher.
        const float raised = window == statusPanel.Get() ? (window->GetHeight() - kStatusPanelHeight) * 0.5f : 0.0f;
        // Repeats what enterStatusStyle does on opening. An unlinked profile's panel is 1710 high,
        // so (1710 - 1510) / 2 raises it by 100; the linked one, at 1510, stays in the middle.
        window->SetPosition(w * 0.5f, h * 0.5f - raised);
        // Hidden panels are not refitted, since ShowAnim does that when they open.
        if (window->IsVisible())
            fitToScreen(window);
    }
    if (planetBackdrop) {
        planetBackdrop->SetSize(w, h);
        planet->SetPosition(w * 0.5f, h * 0.5f);
    }
}

// Opens a component from whatever state it is in: a running animation is dropped, it is made
// visible at once, and what is set between BeginAnimation and AddAnimationKeyframe is what the
// animation moves towards. Without grow the scale is left alone.
void UpdateProfileScene::ShowAnim(TEV::Component* component, bool grow)
{
    if (!component)
        return;
    component->clearAnimations();
    component->SetVisible(true);
    component->BeginAnimation();
    component->SetModelAlpha(255);
    if (grow)
        component->SetScaleXY(1.0f, 1.0f);
    fitToScreen(component);
    component->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// The counterpart of ShowAnim. Visibility is changed after BeginAnimation here, so it belongs to
// the animated change, whereas ShowAnim sets it before. A null component is ignored, which lets
// callers name panels that were never built.
void UpdateProfileScene::HideAnim(TEV::Component* component, bool shrink)
{
    if (!component)
        return;
    component->clearAnimations();
    // The limits from fitToScreen are lifted first; a minimum real size left in force would work
    // against the shrinking.
    component->minRealWidth = -1.0f;
    component->minRealHeight = -1.0f;
    component->realSizeFactor = CIwFVec2(1.0f, 1.0f);
    component->BeginAnimation();
    component->SetVisible(false);
    // The scale of 0.1 and the zero alpha are also what addPanelWindow starts a panel with, so
    // first and later openings look alike.
    if (shrink)
        component->SetScaleXY(0.1f, 0.1f);
    component->SetModelAlpha(0);
    component->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// Takes panels that may be null or already hidden. Each style names the ones it does not show, so
// a new panel has to be added to these lists as well as to panelWindows.
void UpdateProfileScene::hidePanels(std::initializer_list<TEV::Component*> windows)
{
    for (TEV::Component* window : windows)
        HideAnim(window, true);
}

// Safe to call when the backdrop already shows, as happens when one panel replaces another: it
// then animates towards the state it has.
void UpdateProfileScene::showBackdrop()
{
    if (!backdrop)
        return;
    backdrop->SetVisible(true);
    backdrop->BeginAnimation();
    backdrop->SetModelAlpha(255);
    // Taps and swipes beside the panels reach this overlay, not the menu below.
    backdrop->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    backdrop->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
    backdrop->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void UpdateProfileScene::hideBackdrop()
{
    if (!backdrop)
        return;
    backdrop->BeginAnimation();
    backdrop->SetVisible(false);
    backdrop->SetModelAlpha(0);
    // The true takes back the acceptance given in showBackdrop. The backdrop is larger than the
    // screen, so left accepting it could keep taps from the menu.
    backdrop->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    backdrop->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, true);
    backdrop->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// Queues three things in one go: the label grows and becomes opaque, waits for 5, then shrinks and
// clears. The first clearAnimations makes a new error start over instead of being added behind a
// running one.
void UpdateProfileScene::AnimateErrorBlinking(TEV::Component* component)
{
    if (!component)
        return;
    component->SetVisible(true);
    component->clearAnimations();
    component->BeginAnimation();
    component->SetModelAlpha(255);
    component->SetScaleXY(1.0f, 1.0f);
    component->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    component->AddAnimationDelay(5.0f);
    component->SetModelAlpha(0);
    component->SetScaleXY(0.0f, 0.0f);
    component->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    component->SetVisible(false);
}

void UpdateProfileScene::startOrbit()
{
    if (!astronaut || !planet)
        return;
    // For the planet's 600 this is 330, so the path runs a little outside its edge.
    const float r = planet->GetWidth() * 0.5f + 30.0f;
    astronaut->clearAnimations();
    // The path is an ellipse around (r, r), with r across and 1.8 r down. With r at 330 it starts
    // at (330, 924), the point of angle 0; after a quarter, at step 15, it is at (660, 330).
    astronaut->SetPosition(r, 2.8f * r);
    astronaut->BeginAnimation();
    // The first step goes to where it already is: one lap is 61 steps.
    for (int i = 0; i <= kOrbitSteps; ++i) {
        const float angle = float(i) * 2.0f * kPi / float(kOrbitSteps);
        astronaut->SetPosition(r + r * std::sin(angle), r + 1.8f * r * std::cos(angle));
        astronaut->AddAnimationKeyframe(kOrbitStep, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    astronaut->SetAnimationRepeatCount(TEV::Component::ANIM_POSITION_HASH, 0);
}

void UpdateProfileScene::AnimatePlanet(bool show)
{
    // Only a request to show builds the parts. Calls with false arrive every frame without a login
    // and find nothing to do until a planet exists.
    if (show)
        LoadPlanetAndSatelliteResources();
    if (!planetBackdrop)
        return;
    planetBackdrop->SetVisible(show);
    planet->SetVisible(show);
    // Every frame asks: the orbit is queued only when none plays.
    Kiln::AnimTimeline const* timeline = astronaut->GetTimeline();
    // Starting the orbit again on each call would set the astronaut back to its first point every
    // frame.
    if (timeline && timeline->isPlaying())
        return;
    startOrbit();
}

// ---- Styles ----

void UpdateProfileScene::setButtonEnabled(TEV::Component* button, bool enabled)
{
    // Keeps two things together, the faded look and the acceptance of taps; IsDisabled reads both.
    // Changing one without the other would leave a button that looks dead but answers, or the
    // reverse.
    if (!button)
        return;
    if (!enabled)
        button->GetVisualStateParams().SetFade(kFade);
    // As with SetAcceptingEvent, the second argument removes: true takes the faded state away.
    button->SetVisualState(kFadedState, enabled);
    acceptTap(button, enabled);
}

// Counts a button as disabled only when it is faded and also refuses taps. A null button is not
// disabled, so callers have to know that it exists.
bool UpdateProfileScene::IsDisabled(const TEV::Component* button)
{
    return button && button->HasVisualState(kFadedState) &&
           !button->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0.0f, 0.0f);
}

// The one way to change what the overlay shows. It first undoes what the previous style may have
// left behind, then lets the new style build, hide and fill. Calling it with the current style
// again is allowed and refreshes the panel's contents.
void UpdateProfileScene::SetVisualizationStyle(int next)
{
    TEV::UIManager* ui = TEV::UIManager::Get();
    // The Tab key walks this overlay's fields while it shows, the menu's once it is closed.
    if (ui)
        ui->tabSceneOverride = next == HIDDEN ? nullptr : this;
    // Stored before the test for a root, so a style asked for before the resources are loaded is
    // not lost: loadResources applies it.
    style = next;
    if (!GetRoot())
        return;
    // The re-login style's changes to the log-in panel last only while it shows.
    if (loginNameBox)
        loginNameBox->Enable();
    for (TEV::Component* c : {static_cast<TEV::Component*>(newAccountButton.Get()),
                              static_cast<TEV::Component*>(newAccountButtonLabel.Get()),
                              static_cast<TEV::Component*>(cloudInfoLabel.Get())})
        if (c)
            c->SetVisible(true);
    switch (next) {
    case HIDDEN:
        hideBackdrop();
        if (ui)
            ui->ClearFocused(nullptr, false);
        if (planetBackdrop)
            planetBackdrop->SetVisible(false);
        // All six panels are named, whichever was open, because this style does not ask what came
        // before it. Those never built are null and skipped.
        hidePanels({listWindow.Get(), createWindow.Get(), editWindow.Get(), loginPanel.Get(), createPanel.Get(),
                    statusPanel.Get()});
        // Leaves nothing of an abandoned profile for the next opening, which then starts with an
        // empty name or the service's alias.
        if (createNameBox)
            createNameBox->SetText("");
        // What was typed for the account goes with the panel.
        for (TEV::UIInputBox* box : {loginNameBox.Get(), loginPasswordBox.Get(), createLoginBox.Get(), emailBox.Get(),
                                     createPasswordBox.Get(), repeatPasswordBox.Get()})
            if (box)
                box->SetText("");
        break;
    case PLANET:
        showBackdrop();
        hidePanels({listWindow.Get(), createWindow.Get(), editWindow.Get(), loginPanel.Get(), createPanel.Get(),
                    statusPanel.Get()});
        LoadPlanetAndSatelliteResources();
        planetBackdrop->SetVisible(true);
        startOrbit();
        break;
    case CREATE_PROFILE:
    case CREATE_FIRST_PROFILE:
        enterCreateStyle(next == CREATE_FIRST_PROFILE);
        break;
    case UPDATE_PROFILE:
        enterUpdateStyle();
        break;
    case PROFILE_LIST:
        enterListStyle();
        break;
    case ONLINE_ACCOUNT_STATUS:
        // Without a profile and its account there is no status to read: the login opens.
        if (!profile || !profile->onlineAccount) {
            S3E_TRACE("GAME", "Profile overlay: no online account to show, the login opens instead");
            // The call has done the whole switch, including the stored style, so this one must
            // return and not go on to the status panel.
            SetVisualizationStyle(ONLINE_LOGIN);
            return;
        }
        enterStatusStyle();
        break;
    case CREATE_ONLINE_ACCOUNT:
        enterCreateAccountStyle();
        break;
    case ONLINE_LOGIN:
    case ONLINE_RELOGIN:
        enterLoginStyle(next == ONLINE_RELOGIN);
        break;
    // The panels stay as they are; only the style number, the Tab override and the login panel's
    // reset above have taken effect.
    default:
        // NO_PANEL and values past the last style.
        break;
    }
}

void UpdateProfileScene::enterCreateStyle(bool first)
{
    if (Analytics* record = analytics())
        record->ShowCreateProfileDialog();
    // Has to come before anything that touches the form's widgets, since on the first opening they
    // do not exist yet.
    LoadProfileCreateResources();
    showBackdrop();
    if (planetBackdrop)
        planetBackdrop->SetVisible(false);
    hidePanels({listWindow.Get(), editWindow.Get(), loginPanel.Get(), createPanel.Get(), statusPanel.Get()});
    if (gameCenter) {
        // An authenticated player's alias is offered as the name. Otherwise the handler is left
        // waiting and fills the name in later; the destructor takes it off again.
        if (gameCenter->authenticated) {
            createNameBox->SetText(gameCenter->alias.c_str());
        } else {
            // Once per overlay: a second subscription of the same handler is refused.
            gameCenter->authenticatedEvent +=
                fastdelegate::MakeDelegate(this, &UpdateProfileScene::OnGCPlayerAuthenticated);
        }
    }
    showPanel(createWindow.Get());
    createButton->SetVisible(true);
    createSecondButton->SetVisible(false);
    acceptWindowGestures(createWindow.Get());
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(createGenderIcon.Get()), static_cast<TEV::Component*>(createGenderLabel.Get()),
          static_cast<TEV::Component*>(createAvatar.Get()), static_cast<TEV::Component*>(createNameBox.Get()),
          static_cast<TEV::Component*>(createColorLabel.Get()), static_cast<TEV::Component*>(createColorPicker.Get())})
        acceptTap(c);
    // Handedness goes back to right at each opening. Gender, colour and picture keep what was last
    // chosen in this form.
    createRightHanded = true;
    showHand(true, createHandIcon.Get(), createHandLabel.Get());
    // Switched off first and on again below if a name is already there, either the service's alias
    // or text still in the box.
    setButtonEnabled(createButton.Get(), false);
    if (first) {
        // The very first profile cannot be refused: the close button is hidden here, and taps on
        // the backdrop and the Back button are swallowed for this style too.
        profileCloseButton->SetVisible(false);
    } else {
        profileCloseButton->SetVisible(true);
        acceptTap(profileCloseButton.Get());
    }
    if (!createNameBox->GetText().isEmpty())
        setButtonEnabled(createButton.Get(), true);
}

void UpdateProfileScene::enterUpdateStyle()
{
    LoadProfileUpdateResources();
    showBackdrop();
    if (planetBackdrop)
        planetBackdrop->SetVisible(false);
    // One panel at a time: the create panel goes too when the edit panel follows it.
    hidePanels({listWindow.Get(), createWindow.Get(), loginPanel.Get(), createPanel.Get(), statusPanel.Get()});
    // The active profile is the one edited. An earlier editedProfile is kept only when there is no
    // list or no active profile to replace it.
    if (Ptr<Profiles> const list = gameProfiles(); list && list->GetActiveProfile())
        editedProfile = list->GetActiveProfile();
    if (editedProfile) {
        // The form works on copies: colour, gender and handedness go into the edit fields and the
        // picture into the widget. The profile itself changes only in updateProfile, so closing
        // the form drops the changes.
        editAvatar->SetAvatarFile(editedProfile->avatar);
        editAvatar->SetAvatarColor(editedProfile->GetFavouriteColor());
        editNameLabel->SetText(editedProfile->name, Kiln::TEXT_MODE_PLAIN);
        editColor = int(editedProfile->GetFavouriteColor());
        editColorPicker->ChangeColor(Kiln::Color(editColor));
        editGender = int(editedProfile->gender);
        showGender(editGender, editGenderIcon.Get(), editGenderLabel.Get());
        editRightHanded = editedProfile->isRightHanded;
        showHand(editRightHanded, editHandIcon.Get(), editHandLabel.Get());
    }
    showPanel(editWindow.Get());
    acceptWindowGestures(editWindow.Get());
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(editGenderIcon.Get()), static_cast<TEV::Component*>(editGenderLabel.Get()),
          static_cast<TEV::Component*>(editAvatar.Get()), static_cast<TEV::Component*>(updateButton.Get()),
          static_cast<TEV::Component*>(editCloseButton.Get()), static_cast<TEV::Component*>(editColorLabel.Get()),
          static_cast<TEV::Component*>(editColorPicker.Get())})
        acceptTap(c);
}

// The sign-in may finish long after the form opened, or when it was never built. A name already in
// the box is kept; only an empty box takes the alias, and the button is then enabled with it.
void UpdateProfileScene::OnGCPlayerAuthenticated()
{
    if (!gameCenter || !createNameBox || !createNameBox->GetText().isEmpty())
        return;
    createNameBox->SetText(gameCenter->alias.c_str());
    if (createButton)
        setButtonEnabled(createButton.Get(), true);
}

// ---- Panel actions ----

void UpdateProfileScene::showGender(int gender, TEV::Area* icon, TEV::BMLabel* label)
{
    // Anything but 0 shows as female, while avatarOf has pictures for 0 and 1 only. toggleGender
    // yields no other values than these two.
    const bool female = gender != 0;
    if (icon)
        icon->SetTexture(female ? "Profile/female.png" : "Profile/male.png");
    if (label)
        label->SetText(text(female ? "prof_female" : "prof_male").c_str());
}

void UpdateProfileScene::toggleGender(int& gender, TEV::Area* icon, TEV::BMLabel* label)
{
    gender = gender == 0 ? 1 : 0;
    showGender(gender, icon, label);
    // The picture has to change to one of the other gender, and OnRight does that refresh. It
    // steps both lists as well: from male 2 and female 5, a tap shows female 6 and leaves male at
    // 3.
    OnRight();
}

void UpdateProfileScene::showHand(bool rightHanded, TEV::Area* icon, TEV::BMLabel* label)
{
    if (icon)
        icon->SetTexture(rightHanded ? "Profile/right_hand.png" : "Profile/left_hand.png");
    if (label)
        label->SetText(text(rightHanded ? "right_handed" : "left_handed").c_str());
}

void UpdateProfileScene::toggleHand(bool& rightHanded, TEV::Area* icon, TEV::BMLabel* label)
{
    rightHanded = !rightHanded;
    showHand(rightHanded, icon, label);
}

void UpdateProfileScene::stepColor(int& colour, AvatarColorChooser* picker, Avatar* avatar)
{
    // Walks 1, 2, 3, 4 and back to 1. A value from outside that range, such as 0 or 7, also
    // becomes 1, so the picker and the avatar get a valid colour.
    colour = colour >= 4 || colour < 1 ? 1 : colour + 1;
    if (picker)
        picker->ChangeColor(Kiln::Color(colour));
    if (avatar)
        avatar->SetAvatarColor(Kiln::Color(colour));
}

// The key goes through the string table here, so callers pass keys and not finished texts. A null
// panel or a missing default font becomes an empty string.
void UpdateProfileScene::showPopup(const char* key, const char* panel, int time)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    TEV::RegistrationPause const noIds;
    TEV::UIManager const* ui = TEV::UIManager::Get();
    const char* font = ui ? ui->GetDefaultFont() : nullptr;
    game->CreateAndShowPopup(text(key), Kiln::String(panel ? panel : ""), Kiln::String(), time, Kiln::String(), false,
                             Kiln::String(font ? font : ""), kPopupFontScale, nullptr);
}

// Takes the result of a call on the profile list. A taken name is the one refusal with a message
// of its own.
void UpdateProfileScene::ShowErrorMessage(int code)
{
    if (!createErrorLabel)
        return;
    createErrorLabel->SetText("");
    if (code == TEV::Profiles::NAME_TAKEN)
        showPopup("err_profile_exists");
}

void UpdateProfileScene::createProfile()
{
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (!game || !list)
        return;
    // The profile is filled completely before it is offered to the list, so a refusal leaves the
    // list without a half-made entry and the form open with what was typed.
    Ptr<Profile> made = new Profile;
    // The widget's stand-in while no picture could be listed is no picture of the player's.
    if (createAvatar->GetAvatarFile() != Kiln::String(Avatar::kEmptyPicture))
        made->avatar = trimmed(createAvatar->GetAvatarFile());
    made->name = trimmed(createNameBox->GetText());
    made->gender = Kiln::Gender(createGender);
    made->SetFavouriteColor(Kiln::Color(createColor));
    made->isRightHanded = createRightHanded;
    // Numbered before the checks: a refused profile uses its number up too.
    made->SetProfileID();
    // The button is enabled by any character, so a name of nothing but spaces gets this far;
    // trimming makes it empty and it is refused here.
    if (made->name.isEmpty()) {
        showPopup("err_profile_empty");
        return;
    }
    const int result = list->AddProfile(made.Get(), true);
    if (result != TEV::Profiles::OK) {
        ShowErrorMessage(result);
        return;
    }
    game->GetAnalytics().NewProfileCreated();
    // The running session belongs to the profile played until now, so it is ended before the new
    // one becomes active.
    game->LogoutOnline();
    // The list finds profiles by name, so the trimmed name that was stored has to be used and not
    // the box's text.
    list->SetActiveProfile(made->name);
    game->SetActiveProfileRightHand(made->isRightHanded);
    SetVisualizationStyle(HIDDEN);
    if (menu)
        menu->UpdateData();
}

void UpdateProfileScene::updateProfile()
{
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (!game || !list || !editNameLabel)
        return;
    // The name shown in the form serves as the key to the profile. This works because the label
    // was set as plain text from the profile's own name and the form cannot change it.
    Ptr<Profile> const edited = list->GetProfile(Kiln::String(editNameLabel->GetText()));
    if (!edited)
        return;
    edited->avatar = trimmed(editAvatar->GetAvatarFile());
    edited->gender = Kiln::Gender(editGender);
    edited->SetFavouriteColor(Kiln::Color(editColor));
    // Handedness is handed to the game, as it is wherever a profile is created, selected or left
    // active after a removal.
    game->SetActiveProfileRightHand(editRightHanded);
    const int result = list->UpdateProfile(edited.Get());
    if (result != TEV::Profiles::OK) {
        ShowErrorMessage(result);
        return;
    }
    selectedProfileName = Kiln::String();
    // returnStyle is good for one return: it is read and reset before the switch, so a later
    // opening of the form closes to the menu unless it is set again.
    const int next = returnStyle;
    returnStyle = HIDDEN;
    SetVisualizationStyle(next);
    if (menu)
        menu->UpdateData();
    list->SaveProfilesToMemory();
    // The other players see the new looks too.
    game->UpdateProfileDataOnline();
}

// The common way out of a panel. The selection goes too, so that reopening the list does not start
// with a name chosen earlier that the delete mark could act on.
void UpdateProfileScene::closeToStyle(int next)
{
    SetVisualizationStyle(next);
    clearListSelection();
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->ClearFocused(nullptr, false);
}

// Returns false for anything that is not one of these three buttons, which lets ProcessGesture go
// on to the list. The account panels' close buttons were already dealt with in accountGesture.
bool UpdateProfileScene::closeButtonTapped(TEV::Component* from)
{
    if (!from)
        return false;
    // The edit form goes back to where it was opened from; the other two always close the overlay.
    if (from == editCloseButton.Get()) {
        const int next = returnStyle;
        returnStyle = HIDDEN;
        closeToStyle(next);
        return true;
    }
    if (from == listCloseButton.Get()) {
        if (Analytics* record = analytics())
            record->CloseProfilesList();
        closeToStyle(HIDDEN);
        return true;
    }
    if (from != profileCloseButton.Get())
        return false;
    // The style is read before closeToStyle changes it, so the record is made only for a form that
    // was really being filled in.
    if (Analytics* record = analytics(); record && (style == CREATE_PROFILE || style == CREATE_FIRST_PROFILE))
        record->CreatingProfileCanceled();
    closeToStyle(HIDDEN);
    return true;
}

// ---- Profile list and deletion ----

void UpdateProfileScene::addCaptionedButton(TEV::Component* parent, const char* key, float x, float y, float w, float h,
                                            int fontSize, Ptr<TEV::Area>& button, Ptr<TEV::BMLabel>& label)
{
    // Centred on (x, y); the caption keeps 20 clear on either side and shrinks to fit.
    button = addImage(parent, "common/button.png", x, y, w, h, true);
    label = addLabel(button.Get(), "#roboto", key, 20, 0, w - 40.0f, h, false);
    label->SetFontSize2Scale(fontSize);
    label->SetTextAutoresizing(true);
}

// Makes the shown text only. A profile named Ann stays "Ann" without an account or with server
// index 0 or -1; with index 1 or more it becomes "Ann | " and that server's name.
Kiln::String UpdateProfileScene::ProfileEntryText(const TEV::Profile& listed)
{
    // The entry is markup: a name is the player's own text and must not be read as markup.
    Kiln::String const name = Kiln::String::escapeHTML(listed.name.c_str());
    // Accounts of the production server (0) carry no mark; an unknown server (-1) has no
    // name to show.
    if (!listed.onlineAccount || listed.onlineAccount->loginServerIndex <= 0)
        return name;
    return Kiln::String::Format("%s | %s", name.c_str(),
                                Kiln::LoginServer::GetLoginServerLegacyName(listed.onlineAccount->loginServerIndex));
}

// The window is built once, but the entries are loaded on each call, because profiles may have
// been added, renamed or deleted since the list was last open.
void UpdateProfileScene::LoadProfileListResources()
{
    TEV::Component* root = GetRoot();
    if (!listWindow && root) {
        TEV::RegistrationPause const noIds;
        listWindow = addPanelWindow(kListWidth, kListHeight);
        TEV::Area* window = listWindow.Get();

        listTitle =
            addLabel(window, "fonts/amorpheus.fnt", "prof_set_active_profile", kListWidth * 0.5f, 240, 700, 80, true);
        listTitle->SetColor(kTitleGold);
        listTitle->SetFontSize2Scale(60);
        listTitle->SetTextAutoresizing(true);

        listArea = new TEV::TextScrollArea(kListAreaWidth, kListAreaHeight);
        listArea->SetFont("#roboto");
        listArea->SetEntrySpacing(40);
        listArea->SetEntryFontSize(54);
        listArea->SetEntryHeight(100);
        listArea->SetColorOfSelected(0, 190, 220, 60);
        // Centred on (600, 890) of the window.
        window->Add(Ptr<TEV::Component>(listArea.Get()), 600.0f - kListAreaWidth * 0.5f,
                    890.0f - kListAreaHeight * 0.5f);

        // A child of the scroll area, so selectTappedEntry can place it directly by the entry's
        // own coordinates.
        deleteMark = addImage(listArea.Get(), "Profile/delete.png", 0, 0, kDeleteMarkSide, kDeleteMarkSide, true);
        deleteMark->SetDrawLayer(kDeleteMarkLayer);
        deleteMark->SetAnimLayer(kDeleteMarkLayer);
        deleteMark->SetVisible(false);
        deleteMark->SetModelAlpha(0);

        addCaptionedButton(window, "prof_select_profile", 850, 1450, 400, 110, 40, selectButton, selectLabel);
        addCaptionedButton(window, "prof_add_profile", 350, 1450, 400, 110, 40, addProfileButton, addProfileLabel);

        listCloseButton = addImage(window, "common/close_win.png", kListWidth - 170.0f, 130, 52, 52, false);
        listCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};
    }
    LoadProfilesToScrollArea();
}

// Rebuilds the entries from scratch; with no profile list the area is left empty. Whoever calls it
// has to call updateAddProfileButton afterwards, since that counts the entries made here.
void UpdateProfileScene::LoadProfilesToScrollArea()
{
    if (!listArea)
        return;
    listArea->ClearScrollItems();
    Ptr<Profiles> const list = gameProfiles();
    TEV::RegistrationPause const noIds;
    // The list's own order: longer names first, names of one length by their bytes.
    for (int i = 0; list && i < list->GetProfilesCount(); ++i) {
        Ptr<TEV::Profile> const listed = list->GetProfileOn(i);
        if (!listed)
            continue;
        // The result may be null, and so may its content; an entry without a name could be tapped
        // but would select nothing useful.
        TEV::ScrollItem* item = listArea->AddAreaEntry(ProfileEntryText(*listed));
        // The selection is read from the entry's name, never from its shown text.
        if (TEV::Component* entry = item ? item->GetContent() : nullptr)
            entry->SetName(listed->name);
    }
    listArea->ArrangeComponentsToFirst();
}

// Built at the first question and then kept hidden. Its buttons take no taps until
// openRemovalConfirmation allows it.
void UpdateProfileScene::LoadDeleteCornfirmationResources()
{
    TEV::Component* root = GetRoot();
    if (confirmRoot || !root)
        return;
    TEV::RegistrationPause const noIds;
    const float w = root->GetWidth(), h = root->GetHeight();
    confirmRoot = new TEV::Area(TEV::Area::BG_NONE);
    confirmRoot->SetPivot(0.5f, 0.5f);
    confirmRoot->SetSize(w, h);
    root->Add(Ptr<TEV::Component>(confirmRoot.Get()), w * 0.5f, h * 0.5f);

    confirmWindow = addImage(confirmRoot.Get(), "Profile/window_layout.png", w * 0.5f, h * 0.5f, 1100, 450, true);
    TEV::Area* window = confirmWindow.Get();
    confirmQuestion = addLabel(window, "fonts/amorpheus.fnt", "prof_delete_this_profile", 550, 100, 800, 100, true);
    confirmQuestion->SetFontSize2Scale(70);
    confirmQuestion->SetTextAutoresizing(true);
    confirmQuestion->SetColor(255, 96, 80, 255);
    confirmName = addLabel(window, "fonts/amorpheus.fnt", nullptr, 550, 200, 800, 100, true);
    confirmName->SetFontSize2Scale(50);
    confirmName->SetTextAutoresizing(true);
    confirmName->SetColor(0, 190, 220, 255);

    addCaptionedButton(window, "prof_delete", 800, 330, 350, 170, 50, deleteButton, deleteLabel);
    deleteLabel->SetColor(255, 112, 112, 255);
    addCaptionedButton(window, "prof_cancel", 300, 330, 350, 170, 50, cancelButton, cancelLabel);
    cancelLabel->SetColor(0, 190, 220, 255);

    // Over the list panel and its delete mark.
    confirmRoot->SetDrawLayerToAll(kConfirmLayer);
    // Applied after all children have been added, because it sets the layer on the parts that
    // exist at this moment.
    confirmRoot->SetAnimLayerToAll(kConfirmLayer);
    confirmRoot->SetVisible(false);
    confirmRoot->SetModelAlpha(0);
    // Starts small and clear, the state HideAnim brings it back to, so that each opening grows
    // from the same size.
    confirmRoot->SetScaleXY(0.1f, 0.1f);
}

void UpdateProfileScene::enterListStyle()
{
    LoadProfileListResources();
    if (Analytics* record = analytics())
        record->ShowProfilesList();
    showBackdrop();
    if (planetBackdrop)
        planetBackdrop->SetVisible(false);
    hidePanels({createWindow.Get(), editWindow.Get(), loginPanel.Get(), createPanel.Get(), statusPanel.Get()});
    if (!listWindow)
        return;
    showPanel(listWindow.Get());
    acceptWindowGestures(listWindow.Get());
    acceptTap(selectButton.Get());
    acceptTap(listCloseButton.Get());
    acceptTap(listArea.Get());
    listArea->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    // Drags only: a touch on the mark hands it the drag's start at once, before a tap could
    // be told from it.
    deleteMark->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    // Comes after the entries were loaded, as it counts them. It also gives the add button its
    // taps, which is why that button is missing from the calls above.
    updateAddProfileButton();
}

void UpdateProfileScene::updateAddProfileButton()
{
    if (!addProfileButton || !listArea)
        return;
    // Counts the entries shown, not the profiles in the list object; the two agree as long as the
    // entries were just reloaded.
    const bool room = listArea->GetScrollItemsCount() < kMaxProfiles;
    setButtonEnabled(addProfileButton.Get(), room);
    addProfileButton->SetModelAlpha(room ? 255 : 127);
}

void UpdateProfileScene::hideDeleteMark()
{
    if (!deleteMark)
        return;
    deleteMark->SetVisible(false);
    deleteMark->SetModelAlpha(0);
}

// Three things show one selection: the stored name, the highlighted entry and the delete mark.
// They are cleared together so that none of them points to a profile the others do not.
void UpdateProfileScene::clearListSelection()
{
    selectedProfileName = Kiln::String();
    if (listArea)
        listArea->ClearSelectedItem();
    hideDeleteMark();
}

void UpdateProfileScene::selectTappedEntry(const Kiln::GestureEvent* event)
{
    // The cast is unchecked: the caller must have tested that the event is a tap, as listGesture
    // does.
    const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
    TEV::ScrollItem* item = listArea->SelectScrollItemByWorldPosition(CIwFVec2(tap->x, tap->y));
    TEV::Component* entry = item ? item->GetContent() : nullptr;
    // A tap beside the entries leaves the earlier name and the mark as they are.
    if (!entry)
        return;
    selectedProfileName = entry->GetName();
    // The last profile cannot be deleted from the list.
    if (listArea->GetScrollItemsCount() < 2)
        return;
    // The mark is placed by its middle, so half its width keeps it just inside the entry's right
    // edge. For an entry ending at 900, with its top at 140 and a height of 100, the mark goes to
    // (850, 190).
    deleteMark->SetPosition(item->GetRight() - deleteMark->GetWidth() * 0.5f,
                            item->GetTop() + item->GetHeight() * 0.5f);
    deleteMark->SetVisible(true);
    deleteMark->SetModelAlpha(255);
}

// Opens the connection for whichever profile is active now, so it must run after the list has
// switched. Without an online account it does nothing.
void UpdateProfileScene::loginActiveProfile()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const active = game ? game->GetActiveProfile() : nullptr;
    if (!active || !active->onlineAccount)
        return;
    if (Kiln::NetClient* client = game->GetNetClient())
        client->OpenConnectionAutomatic(active.Get());
}

void UpdateProfileScene::selectProfile()
{
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (!game || !list)
        return;
    game->GetAnalytics().SwitchProfiles();
    // The old profile's connection is closed before the switch and a new one opened at the very
    // end. If the switch is refused, the old profile is still the active one and
    // loginActiveProfile connects it again.
    if (Kiln::NetClient* client = game->GetNetClient())
        client->CloseConnection();
    if (list->SetActiveProfile(selectedProfileName) == TEV::Profiles::OK) {
        if (Ptr<TEV::Profile> const active = list->GetActiveProfile()) {
            game->SetActiveProfileRightHand(active->isRightHanded);
            // The account panels show the profile now played.
            SetProfile(active);
        }
    }
    SetVisualizationStyle(HIDDEN);
    // Only now, since the name was needed for the switch above.
    clearListSelection();
    if (menu)
        menu->UpdateData();
    loginActiveProfile();
}

void UpdateProfileScene::openRemovalConfirmation()
{
    LoadDeleteCornfirmationResources();
    if (!confirmRoot)
        return;
    // Plain text: the name is never read as markup.
    confirmName->SetText(selectedProfileName, Kiln::TEXT_MODE_PLAIN);
    // Drops a closing animation that may still run from a cancelled question, which would
    // otherwise go on hiding the window.
    confirmRoot->clearAnimations();
    confirmRoot->SetVisible(true);
    confirmRoot->BeginAnimation();
    confirmRoot->SetModelAlpha(255);
    confirmRoot->SetScaleXY(1.0f, 1.0f);
    confirmRoot->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // Nothing below takes a tap or a swipe while the question is asked.
    confirmRoot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    confirmRoot->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
    // The two buttons answer only while the question is open; CancelProfileRemoval takes their
    // taps back.
    acceptTap(deleteButton.Get());
    acceptTap(cancelButton.Get());
}

// Closes the question however it ended: by the cancel button, before a removal and after a refused
// one. The selected name is left alone, so after a cancel the mark can ask about the same profile
// again.
void UpdateProfileScene::CancelProfileRemoval()
{
    LoadDeleteCornfirmationResources();
    if (!confirmRoot)
        return;
    confirmName->SetText(Kiln::String(), Kiln::TEXT_MODE_PLAIN);
    HideAnim(confirmRoot.Get(), true);
    confirmRoot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    confirmRoot->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, true);
    acceptTap(deleteButton.Get(), false);
    acceptTap(cancelButton.Get(), false);
}

void UpdateProfileScene::SendRemoveFirebaseTokenRequest(Ptr<TEV::Profile> removed)
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profiles> const list = game ? game->GetProfiles() : nullptr;
    // Cleared first: every early return then means that there is nothing to wait for, and
    // deleteTapped removes the profile at once.
    tokenRemovalWait = false;
    if (!game || !list || !removed || !removed->onlineAccount)
        return;
    // The answer must name what the request carries.
    removalToken = list->pushToken;
    removalUserId = removed->onlineAccount->GetUserID();
    removalWaitedMs = 0.0f;
    Kiln::Config const* config = game->GetConfig();
    const int configured = config ? config->GetValueAsInt("pushTokenRemovalTimeoutMs", 0) : 0;
    // A missing, zero or negative setting falls back to the built-in time, so the wait cannot end
    // at once or run without limit because of the configuration.
    removalTimeoutMs = configured > 0 ? configured : kDefaultTokenRemovalTimeoutMs;
    // The send's own result decides whether an answer is awaited.
    tokenRemovalWait = game->DoSendRemoveFirebaseCloudMessagingToken(removed.Get());
}

// A profile with an account first has its push token taken off the server. A local profile, or one
// whose request could not be sent, is removed straight away. While the wait lasts, the question
// stays open and ProcessGesture swallows all gestures.
void UpdateProfileScene::deleteTapped()
{
    Ptr<Profiles> const list = gameProfiles();
    Ptr<Profile> const removed = list ? list->GetProfile(selectedProfileName) : nullptr;
    if (removed && removed->onlineAccount) {
        SendRemoveFirebaseTokenRequest(Ptr<TEV::Profile>(removed.Get()));
        // The answer finishes the deletion.
        if (tokenRemovalWait)
            return;
    }
    RemoveProfile();
}

// Ends the wait with the profile kept. Clearing the flag is what gives the player the controls
// back, so every way out of the wait has to do it.
void UpdateProfileScene::refuseRemoval()
{
    tokenRemovalWait = false;
    CancelProfileRemoval();
    showPopup("server_err", nullptr, kRemovalRefusedPopupMs);
}

// Finishes a deletion, either directly from the tap or when the server has agreed. It relies on
// selectedProfileName still naming the profile, which holds because gestures are ignored during
// the wait.
void UpdateProfileScene::RemoveProfile()
{
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (Analytics* record = analytics())
        record->DeleteProfileConfirmed();
    CancelProfileRemoval();
    hideDeleteMark();
    Ptr<TEV::Profile> const before = list ? list->GetActiveProfile() : nullptr;
    // Decided before the removal, because afterwards the list's active profile is already another
    // one or none.
    const bool activeRemoved = before && before->name == selectedProfileName;
    if (list && list->RemoveProfile(selectedProfileName) != TEV::Profiles::OK)
        S3E_TRACE("GAME", "Profile overlay: no profile \"%s\" to delete", selectedProfileName.c_str());
    // Cleared only after the removal and the comparison above have used it.
    selectedProfileName = Kiln::String();
    if (listArea)
        listArea->ClearSelectedItem();
    // The entries first, then the button, which counts them: deleting from a full list makes room
    // and enables it again.
    LoadProfilesToScrollArea();
    updateAddProfileButton();
    Ptr<TEV::Profile> const active = list ? list->GetActiveProfile() : nullptr;
    // The account panels must not go on showing the removed profile. With none left this sets
    // null, which the account styles allow for.
    SetProfile(active);
    if (menu)
        menu->UpdateData();
    if (activeRemoved && game) {
        // The connection is the removed profile's: it must not stay logged in.
        if (Kiln::NetClient* client = game->GetNetClient())
            client->CloseConnection();
        if (active)
            game->SetActiveProfileRightHand(active->isRightHanded);
    }
    if (active) {
        loginActiveProfile();
    } else {
        // The last profile is gone and the game needs one, so the form that cannot be closed
        // opens.
        SetVisualizationStyle(CREATE_FIRST_PROFILE);
    }
}

bool UpdateProfileScene::listGesture(TEV::Component* from, const Kiln::GestureEvent* event)
{
    if (!from || !listWindow)
        return false;
    if (from == addProfileButton.Get()) {
        // Faded from kMaxProfiles entries on: no more profiles.
        if (!IsDisabled(addProfileButton.Get())) {
            SetVisualizationStyle(CREATE_PROFILE);
            clearListSelection();
        }
        return true;
    }
    // This answers the start of a drag, not a tap, as set up in enterListStyle. It asks the
    // question and deletes nothing itself.
    if (from == deleteMark.Get()) {
        if (!selectedProfileName.isEmpty())
            openRemovalConfirmation();
        return true;
    }
    // The dialog's parts are looked at before the list's own, as the dialog lies over the list.
    if (confirmRoot) {
        if (from == deleteButton.Get()) {
            deleteTapped();
            return true;
        }
        if (from == cancelButton.Get()) {
            CancelProfileRemoval();
            return true;
        }
        // Touches on the dialog beside its buttons end here, so they do not reach anything beneath
        // it.
        if (from == confirmRoot.Get() || from == confirmWindow.Get())
            return true;
    }
    const bool tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    if (from == selectButton.Get()) {
        // The button acts on a tap with an entry selected. Any other gesture on it, or a tap
        // without a selection, is taken without effect.
        if (tap && !selectedProfileName.isEmpty())
            selectProfile();
        return true;
    }
    if (from != listArea.Get())
        return false;
    if (tap) {
        selectTappedEntry(event);
        return true;
    }
    // Drags scroll the list.
    Kiln::String unused;
    return processPickingListGesture(*listArea, event, unused);
}

// ---- Frames and input ----

bool UpdateProfileScene::update(float ms)
{
    TEV::Scene::update(ms);
    // Drives a running request one step and reports how far it is. With no request running, none
    // of the branches below does anything.
    const uint8_t progress = loginRequest.UpdateLoginRequest(true);
    if (progress == Kiln::LoginServer::PROGRESS_DONE) {
        loginFailureTold = false;
        // The finished request is moved to a local variable that holds the result while it is
        // handled. A listener told of the login may then put a new request into the member without
        // destroying the answer in use.
        Kiln::LoginServer::LoginRequest finished = std::move(loginRequest);
        Kiln::LoginServer::LoginResult& result = finished.GetResult();
        Game* game = GetZUDeze();
        // Without profiles nobody could take the answer.
        if (game && game->GetProfiles())
            HandleLoginResult(result);
    } else if (loginRequest.IsWaitingAfterFailure()) {
        // An attempt failed: the player hears why once; the retries go on quietly behind it.
        if (Game* game = GetZUDeze(); game && !loginFailureTold) {
            // Without this flag the popup would come up again in every frame of the pause between
            // two tries. It is cleared when a request finishes or is given up with Back.
            loginFailureTold = true;
            game->CreateAndShowConnectionFailedPopup(loginRequest.GetFailureReason());
        }
    } else if (progress != Kiln::LoginServer::PROGRESS_NONE) {
        // Slow answers are told to the player as they happen.
        if (Game* game = GetZUDeze())
            game->HandleGenericError(Kiln::NetClient::AnalyzeLoginProgress(loginRequest));
    }
    // Asked anew each frame, so the planet follows the request by itself and no other place has to
    // show or hide it when a login starts or ends.
    AnimatePlanet(loginRequest.GetProgress() != Kiln::LoginServer::PROGRESS_NONE);
    if (tokenRemovalWait) {
        // The wait has a way out: an answer cannot come over a connection that is gone, and
        // one that takes too long counts as a refusal.
        Game* game = GetZUDeze();
        Kiln::NetClient const* client = game ? game->GetNetClient() : nullptr;
        // Counts only while an answer is awaited; SendRemoveFirebaseTokenRequest sets it back to
        // zero. A lost connection ends the wait at once, without the time running out.
        removalWaitedMs += ms;
        if (!client || !client->IsConnected()) {
            S3E_TRACE("GAME", "Profile overlay: the connection is gone; the push token's removal is given up");
            refuseRemoval();
        } else if (removalWaitedMs >= float(removalTimeoutMs)) {
            S3E_TRACE("GAME", "Profile overlay: no answer to the push token's removal in %d ms", removalTimeoutMs);
            refuseRemoval();
        }
    }
    return true;
}

// The server's answer to a token removal. One that comes after a timeout finds the flag cleared;
// if the player has meanwhile started to delete another profile, the token and the user id show
// that the answer is not for that one. Only a match that reports success deletes the profile.
void UpdateProfileScene::OnFirebaseTokenRemovalResponse(
    const TEV::RemoveFirebaseCloudMessagingTokenResponseMessage& answer)
{
    if (!tokenRemovalWait) {
        S3E_TRACE("GAME", "Profile overlay: an answer to a push token's removal nobody waits for; ignored");
        return;
    }
    if (answer.token != removalToken || answer.userId != removalUserId) {
        S3E_TRACE("GAME", "Profile overlay: a push token's removal answer for user %d, not the one asked for; ignored",
                  int(answer.userId));
        return;
    }
    // Cleared before either branch, so the wait is over whatever the removal or the refusal goes
    // on to do.
    tokenRemovalWait = false;
    if (answer.removalSuccess)
        RemoveProfile();
    else
        refuseRemoval();
}

bool UpdateProfileScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // The removal will use the name selected now, so nothing may change the selection or the style
    // until the answer is in.
    if (tokenRemovalWait)
        return true;
    if (!event)
        return false;
    // Null when the accepter is not a component of this kind; the tests on from below then all
    // fail and only those on the accepter can match.
    auto* from = dynamic_cast<TEV::Component*>(accepter);
    // The account's panels come first. For change events of boxes that are not theirs they return
    // false, which is how the profile name's box gets its turn below.
    if (accountGesture(accepter, from, event))
        return true;
    if (accepter && event->Is(TEV::UIInputChangeEvent::CLASS_NAME) && createNameBox &&
        accepter == createNameBox->GetAccepterFace()) {
        // Only emptiness counts here; blank names are refused on creation.
        setButtonEnabled(createButton.Get(), !createNameBox->GetText().isEmpty());
        return true;
    }
    // Taps and swipes beside a panel both close the overlay. For the first profile they are
    // swallowed, since there is nothing to go back to.
    if (from && from == backdrop.Get()) {
        if (style != CREATE_FIRST_PROFILE)
            closeToStyle(HIDDEN);
        return true;
    }
    if (from) {
        if (from == createHandLabel.Get() || from == createHandIcon.Get()) {
            toggleHand(createRightHanded, createHandIcon.Get(), createHandLabel.Get());
            return true;
        }
        if (from == editHandLabel.Get() || from == editHandIcon.Get()) {
            toggleHand(editRightHanded, editHandIcon.Get(), editHandLabel.Get());
            return true;
        }
        if (from == createGenderIcon.Get() || from == createGenderLabel.Get()) {
            toggleGender(createGender, createGenderIcon.Get(), createGenderLabel.Get());
            return true;
        }
        if (from == editGenderIcon.Get() || from == editGenderLabel.Get()) {
            toggleGender(editGender, editGenderIcon.Get(), editGenderLabel.Get());
            return true;
        }
        if (from == static_cast<TEV::Component*>(createColorPicker.Get()) || from == createColorLabel.Get()) {
            stepColor(createColor, createColorPicker.Get(), createAvatar.Get());
            return true;
        }
        if (from == static_cast<TEV::Component*>(editColorPicker.Get()) || from == editColorLabel.Get()) {
            stepColor(editColor, editColorPicker.Get(), editAvatar.Get());
            return true;
        }
        // A tap on the picture does the same as the right arrow.
        if (from == static_cast<TEV::Component*>(createAvatar.Get()) ||
            from == static_cast<TEV::Component*>(editAvatar.Get())) {
            OnRight();
            return true;
        }
        if (from == createButton.Get()) {
            createProfile();
            return true;
        }
        if (from == updateButton.Get()) {
            updateProfile();
            return true;
        }
        if (closeButtonTapped(from))
            return true;
        if (listGesture(from, event))
            return true;
    }
    // What no panel claimed goes to the base class. Every branch above therefore has to return
    // true for what it has handled, or the gesture would be processed twice.
    return TEV::Scene::ProcessGesture(accepter, event);
}

void UpdateProfileScene::ShowCloudWindow()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    Kiln::NetClient* client = game->GetNetClient();
    // The backups are on the server, so without a connection the player gets a message instead of
    // the window. The mark on the button stays, as the explanation has not been given yet.
    if (!client || !client->IsConnected()) {
        game->ShowMessageWindow(game->CommonText("prof_cloud_info_message_title"),
                                game->CommonText("offline_cloud_message"));
        return;
    }
    Ptr<ProfileSyncWindow> window = new ProfileSyncWindow;
    window->Init();
    window->SetBackdrop(20, 20, 20, 230, true);
    window->SetDrawLayer(4);
    window->SetAnimLayer(4);
    window->closeOnTap = true;
    // A rename or a download changes the local profiles the menu shows.
    if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
        if (auto* listener = dynamic_cast<TEV::UIListener*>(main.Get()))
            window->RegisterListener(TEV::ProfileSyncWindow::RenameEvent::CLASS_NAME, listener);
    window->SetSize(1200, 1680);
    // The window becomes a scene of its own over this one; the account panel stays open beneath
    // it.
    game->AddScene(new TEV::UIWindowScene(window.Get(), false));
    // The first opening explains the backups once.
    if (cloudNotifMark) {
        // The mark is removed here and the menu is told as well, so that the status panel does not
        // get it again when it is next built.
        cloudNotifMark->RemoveFromParent();
        cloudNotifMark = nullptr;
        if (menu)
            menu->SetCloudInfoNotifAsSeen();
        game->ShowMessageWindow(game->CommonText("prof_cloud_info_message_title"),
                                game->CommonText("prof_cloud_info_message"));
    }
}

// Returns true when the press was used here and false when it should go on to others, which
// happens only with the overlay hidden and no login running.
bool UpdateProfileScene::OnBackButtonTapped()
{
    // Back gives up a login that waits: no spinner stays over the menu behind the overlay.
    if (loginRequest.GetProgress() != Kiln::LoginServer::PROGRESS_NONE) {
        S3E_TRACE("GAME", "Profile overlay: the running login is given up");
        // Putting an empty request in its place drops the running one, so update finds no answer
        // to hand on.
        loginRequest = Kiln::LoginServer::LoginRequest();
        loginFailureTold = false;
        AnimatePlanet(false);
        // With no panel open, giving up the login was the whole effect of the press. Otherwise the
        // open panel is closed as well, further down.
        if (style == HIDDEN)
            return true;
    }
    if (style == HIDDEN)
        return false;
    if (style == CREATE_FIRST_PROFILE)
        return true;
    closeToStyle(HIDDEN);
    return true;
}

// ---- The online account's panels ----

namespace {

const CIwColour kCaptionBlue{0, 190, 220, 255};
const CIwColour kHintGrey{180, 180, 180, 255};
const char* const kInputArea = "Profile/input_area.png";
const char* const kInputAreaRed = "Profile/input_area_red.png";
// The login panel has two heights: the one for a repeated login is shorter, because the button for
// a new account and the cloud text are hidden then. kForgottenY and kForgottenReloginY are the
// places of the same label in these two heights.
constexpr float kLoginWidth = 1150.0f;
constexpr float kLoginHeight = 1400.0f;
constexpr float kReloginHeight = 950.0f;
constexpr float kCreateAccountWidth = 1200.0f;
constexpr float kCreateAccountHeight = 1560.0f;
constexpr float kStatusWidth = 1200.0f;
constexpr float kStatusHeight = kStatusPanelHeight;
// An unlinked profile's panel also holds the link button.
constexpr float kStatusUnlinkedGrowth = 200.0f;
constexpr float kForgottenY = 1220.0f;
// Buttons stacked 155 or 160 apart: our button picture fills its whole box, so they are kept
// lower than that to leave a gap between them.
constexpr float kStackedButtonHeight = 150.0f;
constexpr float kForgottenReloginY = 800.0f;
const char* const kTermsText = "I have read and agree to the Terms of Service &amp; Privacy Policy.";
const char* const kTermsLinkText = "Terms of Service &amp; Privacy Policy";

// The e-mail needs an at sign after its first character.
bool hasAddressAt(const Kiln::String& email)
{
    // "a@b" finds the sign at 1 and passes, "@b" finds it at 0 and does not. What follows the sign
    // is not looked at.
    return email.find('@') >= 1;
}

// Changes the look only; whether the form can be sent is decided by the value
// ValidateCreateOnlineAccountForm returns.
void markField(TEV::UIInputBox* box, bool valid)
{
    if (box)
        box->SetTexture(valid ? kInputArea : kInputAreaRed);
}

// A missing box counts as empty, so the form's checks need no null tests of their own.
int byteLength(const TEV::UIInputBox* box)
{
    return box ? int(box->GetText().length()) : 0;
}

Kiln::String textOf(const TEV::UIInputBox* box)
{
    return box ? box->GetText() : Kiln::String();
}

}  // namespace

// The fit comes in as a plain number and is cast to the text area's type. The box joins the Tab
// order of this scene, which takes effect while SetVisualizationStyle has made the overlay the Tab
// target; tabOrder is its place within its panel.
Ptr<TEV::UIInputBox> UpdateProfileScene::addInputBox(TEV::Component* parent, const Kiln::String& hint, float x, float y,
                                                     float w, float h, int maxLength, int tabOrder, bool password,
                                                     int fit)
{
    Ptr<TEV::UIInputBox> box =
        new TEV::UIInputBox(hint.c_str(), kInputArea, TEV::UITextArea::TextfitType(fit), "#roboto");
    box->SetPivot(0.5f, 0.5f);
    box->SetSize(w, h);
    box->SetMaxLength(maxLength);
    box->SetTextColor(kBlue);
    box->SetHintColor(kHintGrey);
    box->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    box->SetCursorColor(255, 255, 255, 255);
    box->SetPadding(20.0f, 20.0f, 20.0f, 20.0f);
    if (password)
        box->SetInputType(TEV::UIInputBox::INPUT_PASSWORD);
    if (TEV::BMLabel* typed = box->GetLabel())
        typed->SetFontSize2Scale(50);
    if (TEV::BMLabel* shown = box->GetHintLabel())
        shown->SetFontSize2Scale(50);
    parent->Add(Ptr<TEV::Component>(box.Get()), x, y);
    box->RegisterForTabbing(this, tabOrder);
    return box;
}

// Here x is the left edge and not the middle, so a caption lines up with the left side of the
// centred box below it.
Ptr<TEV::BMLabel> UpdateProfileScene::addCaption(TEV::Component* parent, const char* key, float x, float y, float w)
{
    Ptr<TEV::BMLabel> caption = addLabel(parent, "fonts/amorpheus.fnt", key, x, y, w, 100, false);
    caption->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    caption->SetColor(kTitleGold);
    caption->SetFontSize2Scale(30);
    return caption;
}

void UpdateProfileScene::addAccountButton(TEV::Component* parent, const char* key, float x, float y, float w, float h,
                                          Ptr<TEV::Area>& button, Ptr<TEV::BMLabel>& label)
{
    addCaptionedButton(parent, key, x, y, w, h, 50, button, label);
    label->SetColor(kCaptionBlue);
}

// The common start of all six panels. It needs a root, which the callers test first, and the
// backdrop from loadResources, over which the panel is entered as a cover.
Ptr<TEV::Area> UpdateProfileScene::addPanelWindow(float width, float height)
{
    TEV::Component* root = GetRoot();
    // In the middle of the screen: (768, half the height) on the phone's canvas. Built
    // hidden, small and clear, as the opening starts from there.
    Ptr<TEV::Area> panel = addImage(root, "Profile/window_layout.png", root->GetWidth() * 0.5f,
                                    root->GetHeight() * 0.5f, width, height, true);
    panel->SetVisible(false);
    panel->SetModelAlpha(0);
    panel->SetScaleXY(0.1f, 0.1f);
    // The picture's rounded body lets nothing through (the three rectangles it holds whole, of
    // its 1150 x 950 pixels, a little inside the edges; the third takes in most of the
    // rounded corners): while the window shows whole, the backdrop and the menu below it are
    // drawn only beside it.
    const Kiln::RectT<float> across{width * 2 / 1150, height * 259 / 950, width * 1146 / 1150, height * 480 / 950};
    // The fractions stretch the picture's pixels to this panel. On the list window of 1200 by 1680
    // this rectangle runs from about 220 to 760 across and from about 88 to 1588 down.
    const Kiln::RectT<float> down{width * 211 / 1150, height * 50 / 950, width * 728 / 1150, height * 898 / 950};
    const Kiln::RectT<float> corners{width * 62 / 1150, height * 112 / 950, width * 1026 / 1150, height * 773 / 950};
    for (TEV::Component* behind : {static_cast<TEV::Component*>(backdrop.Get()), menu ? menu->GetRoot() : nullptr})
        if (behind)
            for (const Kiln::RectT<float>& opaque : {across, down, corners})
                behind->AddCover(panel.Get(), opaque);
    return panel;
}

void UpdateProfileScene::LoadOnlineAccountLoginResources()
{
    TEV::Component* root = GetRoot();
    // Built once, with whichever height is wanted first; enterLoginStyle sets the size and moves
    // the label at every opening, so both uses share the panel.
    if (loginPanel || !root)
        return;
    TEV::RegistrationPause const noIds;
    loginPanel = addPanelWindow(kLoginWidth, style == ONLINE_RELOGIN ? kReloginHeight : kLoginHeight);
    TEV::Area* panel = loginPanel.Get();

    loginCloseButton = addImage(panel, "common/close_win.png", kLoginWidth - 165.0f, 110, 52, 52, false);
    loginCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};
    loginTitleLabel = addLabel(panel, "fonts/amorpheus.fnt", "prof_online_account_login", 575, 188, 800, 100, true);
    loginTitleLabel->SetColor(kTitleGold);
    loginTitleLabel->SetFontSize2Scale(70);
    loginTitleLabel->SetTextAutoresizing(true);

    cloudInfoLabel = addLabel(panel, "#roboto", "prof_cloud_info", 575, 1075, 700, 220, true);
    cloudInfoLabel->SetColor(kTitleGold);
    cloudInfoLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    cloudInfoLabel->SetFontSize2Scale(40);
    cloudInfoLabel->SetLinesOffset(40);
    cloudInfoLabel->SetTextAutoresizing(true);
    // The mark is a child of the cloud text, 30 past its right edge, and is made only if the menu
    // still wants to draw attention to it when the panel is built.
    if (menu && menu->ShouldShowOnlineInfoNotif()) {
        cloudInfoMark = addImage(cloudInfoLabel.Get(), "multiplayerMenu/exclamation_mark.png",
                                 cloudInfoLabel->GetWidth() + 30.0f, cloudInfoLabel->GetHeight() * 0.5f, 40, 100, true);
        cloudInfoMark->SetVisualState(TEV::Component::VS_PULSING, false);
    }

    loginNameLabel = addCaption(panel, "prof_login", 190, 210, 800);
    loginNameBox = addInputBox(panel, text("prof_login"), 575, 350, 800, 150, 30, 1, false,
                               TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    loginPasswordLabel = addCaption(panel, "prof_password", 190, 410, 800);
    loginPasswordBox = addInputBox(panel, text("prof_password"), 575, 550, 800, 150, 40, 2, true,
                                   TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);

    // The centres are 155 apart and the buttons 150 high: the login button ends at 795 and this
    // one begins at 800, which leaves a gap of 5.
    addAccountButton(panel, "prof_create_new_account", 575, 875, 550, kStackedButtonHeight, newAccountButton,
                     newAccountButtonLabel);
    addAccountButton(panel, "prof_login_profile", 575, 720, 550, kStackedButtonHeight, loginButton, loginButtonLabel);
    // The key for confirming acts as a tap on the login button and so goes through the same checks
    // in requestLogin.
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->RegisterTapHotkey(Kiln::String("confirm"), loginButton.Get(), this);

    forgottenPasswordLabel = addLabel(panel, "#roboto", "prof_forgotten_passwd", 450, kForgottenY, 600, 50, false);
    forgottenPasswordLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    forgottenPasswordLabel->SetColor(kCaptionBlue);
    forgottenPasswordLabel->SetFontSize2Scale(50);
    forgottenPasswordLabel->SetTextAutoresizing(true);
}

void UpdateProfileScene::LoadOnlineAccountCreateResources()
{
    drawAvatarIndices();
    TEV::Component* root = GetRoot();
    if (createPanel || !root)
        return;
    TEV::RegistrationPause const noIds;
    createPanel = addPanelWindow(kCreateAccountWidth, kCreateAccountHeight);
    TEV::Area* panel = createPanel.Get();

    createCloseButton = addImage(panel, "common/close_win.png", 1025, 120, 52, 52, false);
    createCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};
    createTitleLabel = addLabel(panel, "fonts/amorpheus.fnt", "prof_online_account_new", 575, 182, 850, 100, true);
    createTitleLabel->SetColor(kTitleGold);
    createTitleLabel->SetFontSize2Scale(70);
    createTitleLabel->SetTextAutoresizing(true);

    createLoginLabel = addCaption(panel, "prof_login", 165, 230, 850);
    createLoginBox = addInputBox(panel, text("prof_hint_create_login"), 475, 370, 650, 150, 20, 1, false,
                                 TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    // The profile's gender is taken over once, when the panel is built; after that the form keeps
    // what the player tapped.
    isFemale = profile && profile->gender == Kiln::GENDER_FEMALE ? 1 : 0;
    genderIcon = addImage(panel, "Profile/male.png", 860, 370, 120, 120, true);
    genderLabel =
        addLabel(panel, "#roboto", "prof_male", genderIcon->GetX() + 150.0f, genderIcon->GetY(), 180, 50, true);
    genderLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    genderLabel->SetFontSize2Scale(40);
    genderLabel->SetTextAutoresizing(true);
    showAccountGender();

    emailLabel = addCaption(panel, "prof_email", 165, 430, 850);
    emailBox = addInputBox(panel, text("prof_hint_create_email"), 575, 570, 850, 150, 64, 2, false,
                           TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    createPasswordLabel = addCaption(panel, "prof_password", 165, 630, 850);
    // The hint names the shortest password the form takes.
    Kiln::String const passwordHint = strings
                                          ? strings->Msg(Kiln::String("prof_hint_create_password"), kMinPasswordBytes)
                                          : Kiln::String("prof_hint_create_password");
    createPasswordBox =
        addInputBox(panel, passwordHint, 575, 770, 850, 150, 40, 3, true, TEV::UITextArea::TEXTFIT_NONE);
    repeatPasswordLabel = addCaption(panel, "prof_repeat_password", 165, 830, 850);
    repeatPasswordBox = addInputBox(panel, text("prof_hint_create_password_again"), 575, 970, 850, 150, 40, 4, true,
                                    TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);

    termsCheckBox = new TEV::UICheckBox(kTermsText, TEV::UITextArea::TEXTFIT_NONE, "#roboto");
    termsCheckBox->SetIcon(Kiln::String("common/checkbox.png"), Kiln::String("common/checkbox_checked.png"));
    termsCheckBox->SetTextColor(kCaptionBlue);
    termsCheckBox->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    termsCheckBox->SetPadding(0.0f, 0.0f, 0.0f, 40.0f);
    if (TEV::BMLabel* caption = termsCheckBox->GetLabel()) {
        caption->SetFontSize2Scale(35);
        caption->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    }
    // From here down each part is placed by the bottom of the one above, so sizes must be set
    // before the next part asks. The last box ends at 970 + 75 = 1045, the check box begins at
    // 1075 and ends at 1145.
    termsCheckBox->SetSize(repeatPasswordBox->GetWidth(), 70.0f);
    panel->Add(Ptr<TEV::Component>(termsCheckBox.Get()), kCreateAccountWidth / 7.0f,
               repeatPasswordBox->GetBottom() + 30.0f);

    termsLink = new TEV::UITextButton(kTermsLinkText, TEV::UITextArea::TEXTFIT_NONE, "#roboto");
    termsLink->SetTextColor(CIwColour{0, 241, 255, 255});
    if (TEV::BMLabel* caption = termsLink->GetLabel())
        caption->SetFontSize2Scale(35);
    termsLink->SetSize(createPasswordBox->GetWidth(), 50.0f);
    panel->Add(Ptr<TEV::Component>(termsLink.Get()), kCreateAccountWidth / 7.0f, termsCheckBox->GetBottom() + 30.0f);

    // The link begins at 1175 and ends at 1225, which puts this button's middle at 1340. With a
    // height of 170 it ends at 1425, inside the panel's 1560.
    createAccountButton = addImage(panel, "common/button.png", kCreateAccountWidth * 0.5f,
                                   termsLink->GetBottom() + 115.0f, 350, 170, true);
    createAccountButtonLabel =
        addLabel(createAccountButton.Get(), "#roboto", "prof_new_account", 23, 0,
                 createAccountButton->GetWidth() - 46.0f, createAccountButton->GetHeight(), false);
    createAccountButtonLabel->SetColor(kCaptionBlue);
    createAccountButtonLabel->SetFontSize2Scale(50);
    createAccountButtonLabel->SetTextAutoresizing(true);
    // Nothing has been typed yet. From now on the listeners below have the form checked after each
    // change.
    setButtonEnabled(createAccountButton.Get(), false);

    // Changes in these boxes and in the check box arrive in accountGesture, which validates the
    // whole form again. A new field that counts for validity needs a listener here and a place in
    // the list there.
    for (TEV::UIInputBox* box :
         {createLoginBox.Get(), emailBox.Get(), createPasswordBox.Get(), repeatPasswordBox.Get()})
        box->RegisterListener(TEV::UIInputChangeEvent::CLASS_NAME, this);
    termsCheckBox->RegisterListener(TEV::UICheckBoxEvent::CLASS_NAME, this);
    termsLink->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
}

void UpdateProfileScene::LoadOnlineAccountStatusResources()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The panel is built once; the login and the ranks are filled in below on every call.
    if (!statusPanel) {
        TEV::RegistrationPause const noIds;
        statusPanel = addPanelWindow(kStatusWidth, kStatusHeight);
        TEV::Area* panel = statusPanel.Get();
        statusCloseButton = addImage(panel, "common/close_win.png", kStatusWidth - 170.0f, 120, 52, 52, false);
        statusCloseButton->hitMargin = {70.0f, 70.0f, 70.0f, 70.0f};
        statusTitleLabel = addLabel(panel, "fonts/amorpheus.fnt", nullptr, kStatusWidth * 0.5f, 192, 850, 100, true);
        statusTitleLabel->SetColor(kTitleGold);
        statusTitleLabel->SetFontSize2Scale(70);
        statusTitleLabel->SetTextAutoresizing(true);
        statusTitleLabel->SetText(strings ? strings->Msg(Kiln::String("prof_online_status_title"), Kiln::String("user"))
                                          : Kiln::String("prof_online_status_title"),
                                  Kiln::TEXT_MODE_MARKUP);

        auto statusLine = [&](const char* key, float y) {
            Ptr<TEV::BMLabel> line = addLabel(panel, "#roboto", key, 180, y, 700, 70, false);
            line->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
            line->SetFontSize2Scale(50);
            line->SetTextAutoresizing(true);
            return line;
        };
        // The value is placed by its middle and the caption by its top, so the value's y is 35
        // lower, half the height of 70: 485 goes with 450 and 635 with 600.
        auto valueOf = [&](TEV::BMLabel* caption, float y, const char* shown) {
            Ptr<TEV::BMLabel> value =
                addLabel(panel, "#roboto", nullptr, caption->GetX() + caption->GetWidth() + 55.0f, y, 200, 70, true);
            value->SetFontSize2Scale(50);
            value->SetText(shown);
            return value;
        };
        statusLabel = statusLine("prof_online_status", 300);
        connectionMarker = new ConnectionVisualizer;
        connectionMarker->SetScaleXY(0.7f, 0.7f);
        panel->Add(Ptr<TEV::Component>(connectionMarker.Get()), statusLabel->GetX() + statusLabel->GetWidth() + 20.0f,
                   statusLabel->GetY());
        rankLabel = statusLine("prof_online_account_rank", 450);
        rankValueLabel = valueOf(rankLabel.Get(), 485, "1");
        rankScoreLabel = statusLine("prof_online_account_rankscore", 600);
        rankScoreValueLabel = valueOf(rankScoreLabel.Get(), 635, "0");

        const float x = kStatusWidth * 0.5f;
        addAccountButton(panel, "prof_manage_account", x, 820, 880, kStackedButtonHeight, manageAccountButton,
                         manageAccountLabel);
        addAccountButton(panel, "prof_cloud_btn", x, 980, 880, kStackedButtonHeight, cloudButton, cloudLabel);
        if (menu && menu->ShouldShowCloudInfoNotif())
            cloudNotifMark = addImage(cloudButton.Get(), "multiplayerMenu/exclamation_mark.png",
                                      cloudButton->GetWidth() - 100.0f, cloudButton->GetHeight() * 0.5f, 40, 100, true);
        addAccountButton(panel, "privacypolicy_btn", x, 1140, 880, kStackedButtonHeight, privacyButton, privacyLabel);
        addAccountButton(panel, "prof_logout", x, 1300, 880, kStackedButtonHeight, logoutButton, logoutLabel);
        // Centred at 1460, this button ends at 1535, below the 1510 of the normal panel. It
        // therefore shows only for an unlinked profile, for which enterStatusStyle makes the panel
        // 200 higher.
        addAccountButton(panel, "prof_sync", x, 1460, 880, kStackedButtonHeight, syncButton, syncLabel);
    }
    Game* game = GetZUDeze();
    Ptr<Kiln::OnlineAccount> const account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    // Without an account the texts stay as they were last set, or as the placeholders from
    // building.
    if (!account)
        return;
    // The login is the player's own text: escaped, it never reads as markup.
    Kiln::String const login = Kiln::String::escapeHTML(account->login.c_str());
    statusTitleLabel->SetText(strings ? strings->Msg(Kiln::String("prof_online_status_title"), login) : login,
                              Kiln::TEXT_MODE_MARKUP);
    rankValueLabel->SetText(Kiln::String::Format("%d", account->rank).c_str());
    rankScoreValueLabel->SetText(Kiln::String::Format("%d", account->rankScore).c_str());
}

// The account form has a gender of its own, separate from the profile form's; requestCreateAccount
// sends it along with the other data.
void UpdateProfileScene::showAccountGender()
{
    if (genderIcon)
        genderIcon->SetTexture(isFemale ? "Profile/female.png" : "Profile/male.png");
    if (genderLabel)
        genderLabel->SetText(text(isFemale ? "prof_female" : "prof_male").c_str());
}

// Leaves exactly one panel open. Null entries and the shown panel itself are passed over, so it
// can be called when the panel is already open; with null it closes all of them.
void UpdateProfileScene::showOnlyPanel(TEV::Area* shown)
{
    showBackdrop();
    if (planetBackdrop)
        planetBackdrop->SetVisible(false);
    for (TEV::Area* panel : panelWindows())
        if (panel != shown)
            HideAnim(panel, true);
    if (shown)
        showPanel(shown);
}

// The one list of all panels. Entries are null until their panel is built, so users test them. A
// new panel belongs here, and the size of the array grows with it, or it is neither placed again
// on a screen change nor hidden when another opens.
std::array<TEV::Area*, 6> UpdateProfileScene::panelWindows() const
{
    return {listWindow.Get(), createWindow.Get(), editWindow.Get(),
            loginPanel.Get(), createPanel.Get(),  statusPanel.Get()};
}

void UpdateProfileScene::GetNoticeKeepOut(std::vector<TEV::Component*>& out)
{
    // Whatever lies on a window is its title or a control; the notice takes those that show.
    auto partsOf = [&out](TEV::Component* window) {
        if (window)
            for (const auto& part : window->GetChildren())
                out.push_back(part.Get());
    };
    for (TEV::Area* window : panelWindows())
        partsOf(window);
    partsOf(confirmWindow.Get());
}

void UpdateProfileScene::enterLoginStyle(bool relogin)
{
    if (Analytics* record = analytics())
        record->LoginOnlineDialog();
    LoadOnlineAccountLoginResources();
    if (!loginPanel)
        return;
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const active = game ? game->GetActiveProfile() : nullptr;
    // The two uses share one panel, so each branch sets everything the other one changes: height,
    // label position and the state of the name box. The three hidden parts are shown again at the
    // top of SetVisualizationStyle.
    if (relogin) {
        loginPanel->SetSize(kLoginWidth, kReloginHeight);
        forgottenPasswordLabel->SetPosition(forgottenPasswordLabel->GetX(), kForgottenReloginY);
        // The refused account's login is the one to type the password for.
        loginNameBox->Disable();
        if (active && active->onlineAccount)
            loginNameBox->SetText(active->onlineAccount->login.c_str());
        newAccountButton->SetVisible(false);
        newAccountButtonLabel->SetVisible(false);
        cloudInfoLabel->SetVisible(false);
    } else {
        loginPanel->SetSize(kLoginWidth, kLoginHeight);
        forgottenPasswordLabel->SetPosition(forgottenPasswordLabel->GetX(), kForgottenY);
        loginNameBox->Enable();
        // For a first login the profile's name is offered as the login; the player can change it.
        if (active)
            loginNameBox->SetText(active->name.c_str());
    }
    showOnlyPanel(loginPanel.Get());
    acceptWindowGestures(loginPanel.Get());
    for (TEV::Component* c : {loginButton.Get(), newAccountButton.Get(), loginCloseButton.Get()})
        acceptTap(c);
    acceptTap(forgottenPasswordLabel.Get());
}

void UpdateProfileScene::enterCreateAccountStyle()
{
    if (Analytics* record = analytics())
        record->CreateAccountWindow();
    LoadOnlineAccountCreateResources();
    if (!createPanel)
        return;
    // Closes the login panel that usually leads here, but leaves the text in its boxes, which
    // accountGesture copies over afterwards.
    showOnlyPanel(createPanel.Get());
    acceptWindowGestures(createPanel.Get());
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(createCloseButton.Get()),
          static_cast<TEV::Component*>(createAccountButton.Get()), static_cast<TEV::Component*>(createLoginBox.Get()),
          static_cast<TEV::Component*>(emailBox.Get()), static_cast<TEV::Component*>(createPasswordBox.Get()),
          static_cast<TEV::Component*>(repeatPasswordBox.Get()), static_cast<TEV::Component*>(genderIcon.Get()),
          static_cast<TEV::Component*>(genderLabel.Get())})
        acceptTap(c);
    // A login already typed lets the button be tried at once; the taps check the rest.
    setButtonEnabled(createAccountButton.Get(), false);
    if (!createLoginBox->GetText().isEmpty())
        setButtonEnabled(createAccountButton.Get(), true);
}

void UpdateProfileScene::enterStatusStyle()
{
    LoadOnlineAccountStatusResources();
    if (!statusPanel)
        return;
    TEV::Component* root = GetRoot();
    // A missing profile counts as unlinked, which is why profile may be read without a test
    // further down once linked is true.
    const bool linked = profile && profile->linked;
    float height = kStatusHeight;
    float y = root->GetHeight() * 0.5f;
    if (!linked) {
        height += kStatusUnlinkedGrowth;
        // The added height goes upwards: 1510 centred on the middle ends 755 below it, and 1710
        // raised by 100 also ends 855 - 100 = 755 below. The lower edge stays put for linked and
        // unlinked profiles.
        y -= kStatusUnlinkedGrowth * 0.5f;
    }
    statusPanel->SetSize(kStatusWidth, height);
    statusPanel->SetPosition(root->GetWidth() * 0.5f, y);
    showOnlyPanel(statusPanel.Get());
    statusPanel->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    statusPanel->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    for (TEV::Component* c : {manageAccountButton.Get(), cloudButton.Get(), privacyButton.Get(), logoutButton.Get(),
                              syncButton.Get(), statusCloseButton.Get()})
        acceptTap(c);
    syncButton->SetVisible(!linked);
    // The three captions match the three branches of logoutOrToggleOnline: an unlinked profile
    // logs out, a linked one switches between offline and online.
    const char* caption = !linked ? "prof_logout" : profile->offlineMode ? "prof_go_online" : "prof_go_offline";
    logoutLabel->SetText(text(caption).c_str());
}

// Marks every field and only then returns the verdict, so all wrong fields show red at once and
// not just the first one.
bool UpdateProfileScene::ValidateCreateOnlineAccountForm()
{
    if (!createLoginBox && !termsCheckBox && !createPasswordBox && !repeatPasswordBox && !emailBox)
        return false;
    Kiln::String const login = trimmed(textOf(createLoginBox.Get()));
    // Tests the trimmed login, the same form in which requestCreateAccount sends it.
    const bool loginValid = !login.isEmpty() && login.LoginMatch();
    markField(createLoginBox.Get(), loginValid);

    Kiln::String const email = textOf(emailBox.Get());
    const bool emailValid = hasAddressAt(email);
    // An e-mail not yet typed is not shown as wrong, though it still keeps the form from being
    // valid. The passwords below are treated the same way when both are empty.
    markField(emailBox.Get(), emailValid || email.isEmpty());

    const int password = byteLength(createPasswordBox.Get());
    markField(createPasswordBox.Get(), password == 0 || password >= kMinPasswordBytes);

    const int repeated = byteLength(repeatPasswordBox.Get());
    const bool same = textOf(createPasswordBox.Get()) == textOf(repeatPasswordBox.Get());
    // Red when the repetition is begun but too short, or differs from the first password. An empty
    // repetition beside a typed password is red too, because the two differ.
    markField(repeatPasswordBox.Get(), !(repeated >= 1 && repeated < kMinPasswordBytes) && same);

    const bool agreed = termsCheckBox && termsCheckBox->IsChecked();
    return loginValid && password >= kMinPasswordBytes && repeated >= kMinPasswordBytes && emailValid && agreed && same;
}

void UpdateProfileScene::refreshCreateAccountButton()
{
    if (createAccountButton)
        setButtonEnabled(createAccountButton.Get(), ValidateCreateOnlineAccountForm());
}

// Starts a login from the two boxes. It returns at once: the answer comes through update, which
// shows the planet until then.
void UpdateProfileScene::requestLogin()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    Kiln::String const login = trimmed(textOf(loginNameBox.Get()));
    // The password as typed: spaces are part of it.
    Kiln::String const password = textOf(loginPasswordBox.Get());
    if (login.isEmpty() || password.isEmpty()) {
        showPopup("err_login_or_password_empty");
        return;
    }
    game->GetAnalytics().LoginOnlineLoginBtnTapped();
    if (Ptr<TEV::Profile> const active = game->GetActiveProfile()) {
        // Asking to log in ends the profile's offline mode, and the change is saved right away,
        // whether or not the login succeeds.
        active->SetOfflineMode(false);
        if (Ptr<TEV::Profiles> const list = game->GetProfiles())
            list->SaveProfilesToMemory();
    }
    Kiln::LoginServer::AuthData auth;
    auth.login = login;
    auth.typedPassword = password;
    // Tells HandleLoginResult which kind of request the answer belongs to; the two kinds share the
    // one member, so every request has to set it.
    isCreateRequest = false;
    // A new attempt tells its failure even when it is the one told last.
    game->lastNetworkStatus = Kiln::NetClientStatus();
    loginRequest = Kiln::LoginServer::RequestLogin(Kiln::LoginServer::CreateCommonRequestData(nullptr), auth, 0.0f);
    releaseKeyboard();
}

void UpdateProfileScene::releaseKeyboard()
{
    // The form is sent: no box keeps the keys, so Esc reaches the wait and gives it up.
    for (TEV::UIInputBox* box : {loginNameBox.Get(), loginPasswordBox.Get(), createLoginBox.Get(), emailBox.Get(),
                                 createPasswordBox.Get(), repeatPasswordBox.Get()})
        if (box && box->IsFocused())
            box->SetFocus(false);
}

void UpdateProfileScene::requestCreateAccount()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    Ptr<Profiles> const list = gameProfiles();
    Ptr<TEV::Profile> const active = list ? list->GetActiveProfile() : nullptr;
    Kiln::String const login = trimmed(textOf(createLoginBox.Get()));
    Kiln::String const email = trimmed(textOf(emailBox.Get()));
    Kiln::String const avatar = trimmed(active ? active->avatar : Kiln::String());
    Kiln::String const sex(isFemale ? "Female" : "Male");
    // The password as typed: spaces are part of it.
    Kiln::String const password = textOf(createPasswordBox.Get());
    // The checks run in order and the first failure is the one told. The lengths and the e-mail
    // are tested again here because the button can be enabled by a login alone when the panel
    // opens.
    const char* refusal = nullptr;
    if (login.isEmpty())
        refusal = "err_login_empty";
    else if (!login.LoginMatch())
        refusal = "err_login_wrong";
    else if (!(password == textOf(repeatPasswordBox.Get())))
        refusal = "err_passwords_not_same";
    else if (int(password.length()) < kMinPasswordBytes)
        refusal = "err_password_short";
    else if (!hasAddressAt(email))
        refusal = "err_email_not_valid";
    if (refusal) {
        showPopup(refusal);
        return;
    }
    game->GetAnalytics().CreateAccount();
    const int favourite = active ? int(active->GetFavouriteColor()) : 0;
    // No active profile, or a colour outside 1 to 4, gives colour 1, so the account is not created
    // with a value the picker does not know.
    const Kiln::Color colour = favourite >= 1 && favourite <= 4 ? Kiln::Color(favourite) : Kiln::Color(1);
    isCreateRequest = true;
    game->lastNetworkStatus = Kiln::NetClientStatus();
    loginRequest =
        Kiln::LoginServer::RequestCreateAccount(Kiln::LoginServer::CreateCommonRequestData(nullptr), login, password,
                                                Kiln::String(), Kiln::String(), email, colour, sex, avatar);
    releaseKeyboard();
}

// Serves the button whose caption enterStatusStyle chose, but decides by the active profile as it
// is now. All three ways end with the overlay closed.
void UpdateProfileScene::logoutOrToggleOnline()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const active = game ? game->GetActiveProfile() : nullptr;
    // Nothing to log out of: the way in is offered instead.
    if (!active || !active->onlineAccount) {
        S3E_TRACE("GAME", "Profile overlay: no online account to log out of, the login opens instead");
        SetVisualizationStyle(ONLINE_LOGIN);
        return;
    }
    Ptr<TEV::Profiles> const list = game->GetProfiles();
    // Only an unlinked profile is really logged out here. A linked one keeps its account and
    // changes its offline mode, which is saved with the profiles before the connection is opened
    // or ended.
    if (!active->linked) {
        game->LogoutOnline();
        if (menu)
            menu->UpdateData();
    } else if (active->offlineMode) {
        active->SetOfflineMode(false);
        if (list)
            list->SaveProfilesToMemory();
        if (Kiln::NetClient* client = game->GetNetClient())
            client->OpenConnectionAutomatic(active.Get());
    } else {
        active->SetOfflineMode(true);
        if (list)
            list->SaveProfilesToMemory();
        game->LogoutOnline();
    }
    SetVisualizationStyle(HIDDEN);
}

void UpdateProfileScene::openPage(const Kiln::String& address)
{
    // Only pages of the game's own settings, and only over TLS.
    if (!address.StartsWith("https://", false)) {
        S3E_TRACE("GAME", "Profile overlay: no https page set; nothing is opened");
        return;
    }
    // The false keeps the game running while the page opens outside it.
    s3eOSExecExecute(address.c_str(), S3E_FALSE);
}

void UpdateProfileScene::openAccountPage(const char* setting)
{
    Game* game = GetZUDeze();
    Kiln::Config const* config = game ? game->GetConfig() : nullptr;
    // A missing configuration or setting gives an empty address, which openPage turns down because
    // it does not begin with https.
    openPage(config && config->HasKey(setting) ? config->GetValueAsString(setting) : Kiln::String());
}

bool UpdateProfileScene::accountGesture(Kiln::GestureAccepter* accepter, TEV::Component* from,
                                        const Kiln::GestureEvent* event)
{
    // These events carry the widget's accepter face and not the widget itself, hence the
    // comparison by GetAccepterFace. An event from any other box returns false, so that
    // ProcessGesture can test the profile name's box.
    if (event->Is(TEV::UIInputChangeEvent::CLASS_NAME) || event->Is(TEV::UICheckBoxEvent::CLASS_NAME)) {
        for (TEV::UIComponent* field :
             {static_cast<TEV::UIComponent*>(createLoginBox.Get()), static_cast<TEV::UIComponent*>(emailBox.Get()),
              static_cast<TEV::UIComponent*>(createPasswordBox.Get()),
              static_cast<TEV::UIComponent*>(repeatPasswordBox.Get()),
              static_cast<TEV::UIComponent*>(termsCheckBox.Get())})
            if (field && accepter == field->GetAccepterFace()) {
                refreshCreateAccountButton();
                return true;
            }
        return false;
    }
    if (event->Is(TEV::UIButtonEvent::CLASS_NAME)) {
        if (!termsLink || accepter != termsLink->GetAccepterFace())
            return false;
        if (Game* game = GetZUDeze())
            openPage(game->GetPrivacyLink());
        return true;
    }
    if (!from)
        return false;
    // Null widgets match nothing, so the chain below can name buttons of panels that have not been
    // built.
    auto is = [from](const TEV::Component* c) { return c && from == c; };
    Game* game = GetZUDeze();
    Analytics* record = analytics();
    if (is(newAccountButton.Get())) {
        if (record)
            record->LoginOnlineCreateNew();
        // The switch comes first because it builds the boxes that the typed login and password are
        // then copied into. The login panel's texts are still there, since only the HIDDEN style
        // empties them.
        SetVisualizationStyle(CREATE_ONLINE_ACCOUNT);
        if (loginNameBox && createLoginBox && !loginNameBox->GetText().isEmpty())
            createLoginBox->SetText(loginNameBox->GetText().c_str());
        if (loginPasswordBox && createPasswordBox && !loginPasswordBox->GetText().isEmpty())
            createPasswordBox->SetText(loginPasswordBox->GetText().c_str());
    } else if (is(loginButton.Get())) {
        requestLogin();
    } else if (is(forgottenPasswordLabel.Get())) {
        if (record)
            record->LoginOnlineForgot();
        // The overlay closes before the page opens, so the player comes back to the menu and not
        // to a half-filled login.
        SetVisualizationStyle(HIDDEN);
        openAccountPage(kForgottenPasswordPageSetting);
    } else if (is(createAccountButton.Get())) {
        // A faded button takes no taps; one that still arrives meets the request's checks.
        requestCreateAccount();
    } else if (is(genderIcon.Get()) || is(genderLabel.Get())) {
        isFemale = isFemale ? 0 : 1;
        showAccountGender();
    } else if (is(manageAccountButton.Get())) {
        if (record)
            record->ManageOnlineProfile();
        SetVisualizationStyle(HIDDEN);
        openAccountPage(kAccountProfilePageSetting);
    } else if (is(privacyButton.Get())) {
        if (record)
            record->PrivacyPolicy();
        if (game)
            openPage(game->GetPrivacyLink());
    } else if (is(logoutButton.Get())) {
        logoutOrToggleOnline();
    } else if (is(syncButton.Get())) {
        if (game)
            game->ShowSyncDialog();
        SetVisualizationStyle(HIDDEN);
    } else if (is(cloudButton.Get())) {
        ShowCloudWindow();
    } else if (is(createCloseButton.Get())) {
        if (record)
            record->CreateAccountClose();
        closeToStyle(HIDDEN);
    } else if (is(loginCloseButton.Get())) {
        if (record)
            record->LoginOnlineCloseDialog();
        closeToStyle(HIDDEN);
    } else if (is(statusCloseButton.Get())) {
        closeToStyle(HIDDEN);
    } else {
        return false;
    }
    return true;
}

// Writes a login's answer into the local profiles. True means that the profile is stored and is
// the active one; on false the profile member is unchanged, and the caller must not announce the
// login.
bool UpdateProfileScene::storeLoggedInProfile(const Kiln::LoginServer::LoginResult& result)
{
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (!game || !list)
        return false;
    Ptr<TEV::Profile> logged = profile;
    // With no profile set, as when the game has none yet, a new one is made and named after the
    // login.
    if (!logged) {
        logged = list->CreateEmptyProfileObject();
        logged->name = result.login;
    }
    logged->UpdateWithLoginResponse(result);
    // A taken name is the normal case for a profile that is already in the list, and it is then
    // updated instead of added.
    int stored = list->AddProfile(logged.Get(), true);
    if (stored == TEV::Profiles::NAME_TAKEN)
        stored = list->UpdateProfile(logged.Get());
    if (stored != TEV::Profiles::OK) {
        // An empty login, or a name that differs from a local one only in case.
        S3E_TRACE("GAME", "Profile overlay: the logged-in profile could not be stored (%d)", stored);
        return false;
    }
    Ptr<TEV::Profile> const active = list->GetActiveProfile();
    if (!active || !(active->name == logged->name))
        list->SetActiveProfile(logged->name);
    // Read back from the list instead of trusting the call above, since the caller promises its
    // listeners an active profile that belongs to this login.
    if (!list->GetActiveProfile() || !(list->GetActiveProfile()->name == logged->name))
        return false;
    profile = logged;
    return true;
}

// Takes the answer of a login or of a new account. When accepted, the order is fixed: store the
// profile, tell the listeners, connect or go to the menu, and close the overlay last. When
// refused, the panel stays open with its texts, so the player can correct them and try again.
void UpdateProfileScene::HandleLoginResult(Kiln::LoginServer::LoginResult& result)
{
    namespace LS = Kiln::LoginServer;
    Game* game = GetZUDeze();
    Ptr<Profiles> const list = gameProfiles();
    if (!game || !list)
        return;
    TEV::RegistrationPause const noIds;
    Analytics& record = game->GetAnalytics();
    // Compared as a number, since the refusals below are told apart by single values and also by a
    // range.
    const int status = int(result.status);
    const bool accepted = status == LS::STATUS_OK || status == LS::STATUS_OK_CONDITIONAL;
    if (isCreateRequest && list->GetActiveProfile()) {
        if (accepted)
            record.CreateAccSuccess();
        else
            record.CreateAccFail();
    }
    if (accepted) {
        if (!storeLoggedInProfile(result)) {
            // Announced, a login without a stored active profile would leave the game logged in
            // for nobody: it counts as an answer the client cannot use.
            game->HandleGenericError(Kiln::NetClient::AnalyzeLoginStatus(
                LS::STATUS_INVALID_RESPONSE, Kiln::String("the account could not be stored")));
            record.LoginOnlineLoginFail();
            return;
        }
        Kiln::NetClient* client = game->GetNetClient();
        if (client) {
            // Sent only after the profile has been stored, so listeners already find it active in
            // the list. The event points to the result, which lives until this method returns.
            Ptr<Kiln::DataEvent> const done = new Kiln::SuccessfulLoginEvent(profile.Get(), &result);
            client->InvokeListeners(done.Get());
        }
        // A conditional acceptance opens no connection. The game only makes sure the main menu is
        // the main scene.
        if (status == LS::STATUS_OK_CONDITIONAL) {
            Ptr<Kiln::BaseScene> const main = game->GetMainScene();
            if (!main || !main->Is(MainMenuScene::CLASS_NAME))
                game->GoToMenu();
        } else if (client) {
            client->OpenConnection(profile.Get(), result.connectionParams);
        }
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->ClearFocused(nullptr, false);
        // Also empties the boxes, so the typed password does not stay in the panel after the
        // login.
        SetVisualizationStyle(HIDDEN);
        record.LoginOnlineLoginSuccess();
        return;
    }
    // These five statuses have texts of their own and are told in a popup. Other failures, up to
    // the unknown error, go to the game's general error handling with the server's text.
    const char* refusal = nullptr;
    switch (status) {
    case LS::STATUS_WRONG_LOGIN:
        refusal = "err_connection_wrong_login";
        break;
    case LS::STATUS_WRONG_PASSWORD:
        refusal = "err_connection_wrong_password";
        break;
    case LS::STATUS_LOGIN_TAKEN:
        refusal = "login_taken";
        break;
    case LS::STATUS_EMAIL_TAKEN:
        refusal = "email_taken";
        break;
    case LS::STATUS_TOO_MANY_LOGINS:
        refusal = "login_unsucc";
        break;
    default:
        break;
    }
    if (refusal)
        showPopup(refusal);
    else if (status <= LS::STATUS_UNKNOWN_ERROR)
        game->HandleGenericError(Kiln::NetClient::AnalyzeLoginStatus(result.status, result.errorText));
    record.LoginOnlineLoginFail();
}

}  // namespace KQ
