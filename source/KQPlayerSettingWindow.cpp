/*
 * Fills one seat of a game being set up with a human, a computer opponent of a chosen level, or
 * nobody. Loading builds the widgets and then preselects what the seat already holds; after that,
 * taps change the choice, the indices and the avatar's colour, and the seat itself is written when
 * the player accepts. In pass-and-play the colour shown is taken out of the pool's used set while
 * the window is open, and cancelling puts an occupied seat's colour back. Accepting and cancelling
 * both end in leave, which resumes the main scene and removes this one.
 */
#include "KQPlayerSettingWindow.h"

#include "KQAIInfo.h"
#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQColorManager.h"
#include "KQFolderListing.h"
#include "KQGame.h"
#include "KQGameStartMenuScene.h"
#include "KQPaPInfo.h"
#include "KQPlayerSettingsView.h"
#include "KQSetupWindowArea.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(PlayerSettingWindow, "PlayerSettingWindow");

namespace {

constexpr CIwColour kCaptionEnabled{0, 174, 239, 255};
constexpr CIwColour kCaptionGreyed{60, 60, 60, 255};
constexpr float kWindowAvatarSide = 300.0f;

// x is the icon's centre before build shifts the row; the y is common to all of them.
struct IconLook {
    const char* image;
    float x;
    float w;
    float h;
};
// Human, easy, medium, hard, no player.
constexpr IconLook kIcons[5] = {
    {"gameSelectScreen/humanIcon.png", 264, 180, 140}, {"gameSelectScreen/AI_Easy.png", 479, 161, 126},
    {"gameSelectScreen/AI_Medium.png", 685, 161, 126}, {"gameSelectScreen/AI_hard.png", 875, 161, 126},
    {"gameSelectScreen/empty.png", 1062, 118, 121},
};
constexpr float kIconRowY = 273.0f;

Ptr<TEV::BMLabel> CentredLabel(float w, float h, int size)
{
    // The pivot is in the middle, so callers place the label by its centre.
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0, 0, w, h, "", false);
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(size);
    return label;
}

}  // namespace

PlayerSettingWindow::PlayerSettingWindow(bool turnBased, bool passAndPlay, bool removable, PlayerSettingsView* slot)
    : turnBased(turnBased), passAndPlay(passAndPlay), removable(removable), slot(slot)
{
}

PlayerSettingWindow::~PlayerSettingWindow() = default;

void PlayerSettingWindow::LoadAvatars(Kiln::Gender gender)
{
    // Any other gender lists the common folder itself. Each call appends, so the male pictures
    // come before the female ones in a single list that avatarIndex runs through.
    std::string folder = "avatars/common/";
    if (gender == Kiln::GENDER_MALE)
        folder += "male/";
    else if (gender == Kiln::GENDER_FEMALE)
        folder += "female/";
    std::string listed = folder;
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        listed = resources->GetPrefix(folder.c_str()).c_str();
    // The resolved path serves for listing alone. The names kept carry the plain folder, the same
    // form OnAccept hands to the seat, so loadResources can find a seated player's picture by
    // comparing strings.
    for (const std::string& name : ListFolderSorted(listed, "png", kNameBuffer))
        avatars.push_back(Kiln::String((folder + name).c_str()));
}

void PlayerSettingWindow::loadResources()
{
    TEV::Scene::loadResources();
    if (passAndPlay) {
        LoadAvatars(Kiln::GENDER_MALE);
        LoadAvatars(Kiln::GENDER_FEMALE);
    }
    texts = TableTexts("gameselectStrings");
    aiTexts = TableTexts("aiStrings");
    // Everything below uses widgets that build hangs on the root, so without a root the window
    // stays empty.
    if (!GetRoot())
        return;
    build();

    Game* game = GetZUDeze();
    // Borrowed pointers: the game's list owns the opponents and has to outlive this window.
    if (game)
        for (const std::unique_ptr<AIInfo>& ai : game->GetAIInfoList().opponents)
            opponents.push_back(ai.get());
    aiIndex = 0;
    // Without opponents only a human player or nobody can be chosen.
    for (int i = Easy; i <= Hard; ++i)
        if (icons[i] && opponents.empty()) {
            icons[i]->SetBgColor(CIwColour{90, 90, 90, 160});
            icons[i]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        }
    // Must precede SetProperAIIndex, whose test reads the chosen level. Without opponents, a
    // removable seat starts on nobody; one that cannot be emptied starts on Easy.
    SelectIcon(passAndPlay ? Human : opponents.empty() && removable ? NoPlayer : Easy);
    if (!passAndPlay)
        SetProperAIIndex();
    avatarIndex = 0;

    ColorManager* pool = slot ? slot->GetPool() : nullptr;
    if (passAndPlay && pool) {
        // An occupied seat opens with its own colour; a free or colourless one gets the next
        // available.
        Kiln::Color start = slot->IsOccupied() ? slot->GetColor() : Kiln::COLOR_NONE;
        if (start == Kiln::COLOR_NONE)
            start = pool->GetAvailableColor();
        colorChooser->ChangeColor(start);
        avatar->SetAvatarColor(start);
        // The window's own colour must not count as taken while the player cycles through the free
        // ones.
        pool->used.erase(start);
    } else {
        avatar->SetAvatarColor(Kiln::COLOR_NONE);
    }

    AIInfo* slotAI = slot ? slot->GetAI() : nullptr;
    Ptr<PaPInfo> slotPlayer = slot ? slot->GetPaPInfo() : nullptr;
    // What the seat holds outranks the defaults set above: first an opponent, then a human, then
    // an empty pass-and-play seat, then the first fitting opponent.
    if (slotAI) {
        humanChosen = false;
        // Matched by picture and turn mode, not by pointer. characterIndex follows the match so
        // that the arrows continue from this character; without a match both indices keep their
        // earlier values.
        for (size_t i = 0; i < opponents.size(); ++i)
            if (opponents[i]->avatar == slotAI->avatar && opponents[i]->turnBased == turnBased) {
                aiIndex = int32_t(i);
                characterIndex = int32_t(opponents[i]->character);
                break;
            }
        showAI();
        // Levels follow Easy in the enum in the order of the difficulty values, so difficulty 1
        // selects Medium.
        if (AIInfo* shown = GetShownAI())
            SelectIcon(ESelected(Easy + int(shown->difficulty)));
    } else if (slotPlayer) {
        humanChosen = true;
        for (size_t i = 0; i < avatars.size(); ++i)
            if (avatars[i] == slotPlayer->avatarFile) {
                avatarIndex = int32_t(i);
                break;
            }
        // Shown from the seat's own record, so the picture appears even if the folder listing
        // lacks it.
        avatar->SetAvatarFile(slotPlayer->avatarFile);
        nameInput->SetText(slotPlayer->name.c_str());
    } else if (passAndPlay) {
        humanChosen = true;
        showAvatarPicture();
        // The seat's label serves as the suggested name.
        nameInput->SetText(slot ? slot->GetLabelText() : "");
    } else {
        humanChosen = false;
        showAI();
    }
    // Reached when nobody was preselected and the seat is empty: there is no picture to show and
    // nothing for the arrows to step through.
    if (choice == NoPlayer && !slotAI && !slotPlayer) {
        avatar->RemoveAvatar();
        HideLeftRigtButtons();
    }
    // build leaves both the name box and the opponent's texts visible, and they overlap, so one
    // group is hidden here.
    if (humanChosen) {
        aiName->SetVisible(false);
        aiDescription->SetVisible(false);
        if (nameInput->GetText().isEmpty())
            VisualyDisableAcceptBtn();
    } else {
        nameInput->SetVisible(false);
    }
}

void PlayerSettingWindow::build()
{
    TEV::Component* root = GetRoot();
    window = AddSetupWindowArea(*root, kWidth, kHeight, root->GetHeight() / 2, 2.7f);
    float const centre = kWidth / 2;

    TEV::ButtonUtils::CreateButtonHelper(window.Get(), closeButton, CloseId, "common/close_win.png", kWidth - 140, 150,
                                         true, this);
    if (closeButton) {
        closeButton->SetSize(52, 52);
        closeButton->hitMargin = {70, 70, 70, 70};
    }
    TEV::ButtonUtils::CreateButtonHelper(window.Get(), acceptButton, AcceptId, "common/button.png",
                                         Kiln::String("#roboto"), texts.Msg("accept_btn"), 50, kCaptionEnabled, centre,
                                         1048, true, this);
    if (acceptButton) {
        acceptButton->SetCaptionAutoresize(true);
        acceptButton->SetSize(340, 130);
        acceptButton->SetCaptionOffset(40, 10);
        acceptButton->SetCaptionHAlign(Kiln::TextStyle::HALIGN_CENTER);
        acceptButton->SetCaptionVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    TEV::ButtonUtils::CreateButtonHelper(window.Get(), leftButton, LeftId, "common/arrow_left.png", centre - 245, 530,
                                         true, this);
    TEV::ButtonUtils::CreateButtonHelper(window.Get(), rightButton, RightId, "common/arrow_right.png", centre + 245,
                                         530, true, this);
    for (TEV::Button* arrow : {leftButton.Get(), rightButton.Get()})
        if (arrow)
            arrow->SetSize(107, 169);

    // Recentres the row for icons that are not shown: a hidden human icon moves it 120 left, a
    // missing nobody icon 100 right, both together 20 left. Easy then stands at 459 instead of
    // 479.
    float s = 0.0f;
    if (!passAndPlay)
        s -= 120.0f;
    if (!removable)
        s += 100.0f;
    // Placed later by SelectIcon, which moves it onto the chosen icon.
    marker = new TEV::Area("gameSelectScreen/activeIcon.png", TEV::Area::BG_IMAGE);
    marker->SetSize(212, 212);
    marker->SetPivot(0.5f, 0.5f);
    window->Add(Ptr<TEV::Component>(marker.Get()));
    for (int i = Human; i <= NoPlayer; ++i) {
        // The entry stays null for a seat that must be filled, so SelectIcon and ProcessGesture
        // test for it.
        if (i == NoPlayer && !removable)
            continue;
        icons[i] = new TEV::Area(kIcons[i].image, TEV::Area::BG_IMAGE);
        icons[i]->SetSize(kIcons[i].w, kIcons[i].h);
        icons[i]->SetPivot(0.5f, 0.5f);
        icons[i]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        window->Add(Ptr<TEV::Component>(icons[i].Get()), s + kIcons[i].x, kIconRowY);
        // Created all the same and just hidden; SelectIcon checks the visibility before it shows
        // the marker.
        if (i == Human && !passAndPlay)
            icons[i]->SetVisible(false);
    }

    avatar = new Avatar;
    avatar->SetFlightAvatarSize(kWindowAvatarSide, kWindowAvatarSide);
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetShowEmptyAvatar(true);
    avatar->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    window->Add(Ptr<TEV::Component>(avatar.Get()), centre, 550);

    aiName = CentredLabel(1000, 80, 50);
    window->Add(Ptr<TEV::Component>(aiName.Get()), centre, 757);
    aiName->SetTextAutoresizing(true);
    aiDescription = CentredLabel(1000, 170, 40);
    window->Add(Ptr<TEV::Component>(aiDescription.Get()), centre, 898);
    aiDescription->SetTextAutoresizing(true);

    nameInput =
        new TEV::UIInputBox("", "gameSelectScreen/input.png", TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
    nameInput->SetName(Kiln::String("name"));
    nameInput->SetSize(600, 90);
    nameInput->SetPivot(0.5f, 0.5f);
    nameInput->SetTextColor(255, 255, 255, 255);
    nameInput->SetCursorColor(255, 255, 255, 255);
    nameInput->SetPadding(5, 20, 5, 20);
    if (TEV::BMLabel* text = nameInput->GetLabel())
        text->SetFontSize2Scale(50);
    window->Add(Ptr<TEV::Component>(nameInput.Get()), centre, 817);
    // Every change of the text comes back through ProcessGesture, which tests the name again and
    // recolours the accept caption.
    nameInput->RegisterListener(TEV::UIInputChangeEvent::CLASS_NAME, this);

    // Outside pass-and-play colorChooser stays null, and its users check for that.
    if (passAndPlay) {
        colorChooser = new AvatarColorChooser(Kiln::COLOR_NONE);
        colorChooser->SetPivot(0.5f, 0.5f);
        window->Add(Ptr<TEV::Component>(colorChooser.Get()), 1000, 650);
        // Under the swatch, which alone would not say what a tap on it changes.
        colorLabel = CentredLabel(240, 60, 40);
        colorLabel->SetText(texts.Msg("colour_label").c_str());
        colorLabel->SetTextAutoresizing(true);
        window->Add(Ptr<TEV::Component>(colorLabel.Get()), 1000, 728);
    }
}

AIInfo* PlayerSettingWindow::GetShownAI() const
{
    // Also covers an empty list, where index 0 is already out of range.
    if (aiIndex < 0 || size_t(aiIndex) >= opponents.size())
        return nullptr;
    return opponents[size_t(aiIndex)];
}

bool PlayerSettingWindow::GetAICondition() const
{
    // The test SetProperAIIndex searches with: level, turn mode and character must all match, and
    // the opponent must be free.
    AIInfo const* ai = GetShownAI();
    if (!ai || choice < Easy || choice > Hard)
        return false;
    // By level, so "medium" and "normal" are one difficulty.
    if (int(ai->difficulty) != int(choice) - Easy || ai->turnBased != turnBased || int(ai->character) != characterIndex)
        return false;
    // An opponent another seat holds is not offered again; random ones are drawn apart at the
    // start.
    GameStartMenuScene const* screen = setupScreen();
    // Opponents without a character may sit in several seats. With no setup screen or no slot
    // there is nothing to compare with, so the opponent counts as free. The seat's own record goes
    // along because the question is about the other seats.
    return ai->character == AIInfo::NoCharacter || !screen || !slot ||
           !screen->IsOpponentSeated(ai->idName, slot->GetRecord());
}

GameStartMenuScene* PlayerSettingWindow::setupScreen() const
{
    Game* game = GetZUDeze();
    Ptr<Kiln::BaseScene> main = game ? game->GetMainScene() : Ptr<Kiln::BaseScene>();
    // Null when there is no game or the main scene is of another kind; callers then skip their
    // checks against other seats.
    return dynamic_cast<GameStartMenuScene*>(main.Get());
}

bool PlayerSettingWindow::nameAcceptable() const
{
    // Used both for the caption's colour while typing and again on accept, so an empty or taken
    // name is refused by the same rule that greys it.
    if (!nameInput || nameInput->GetText().isEmpty())
        return false;
    GameStartMenuScene const* screen = setupScreen();
    return !screen || !slot || !screen->IsNameTaken(nameInput->GetText(), slot->GetRecord());
}

void PlayerSettingWindow::SetProperAIIndex()
{
    int32_t const count = int32_t(opponents.size());
    if (count == 0)
        return;
    // Starts with the current opponent, so one that already fits stays. The bound ends the search
    // when none does: with three opponents from index 1 it tests 1, 2, 0 and 1 again and rests on
    // 2. The index is therefore no proof of a match.
    for (int32_t advances = 0; !GetAICondition() && advances < count + 1; ++advances)
        aiIndex = (aiIndex + 1) % count;
}

void PlayerSettingWindow::IncreaseAIIndex()
{
    // The arrows step through characters, not through the list; the search then finds the opponent
    // with this character at the chosen level.
    characterIndex = (characterIndex + 1) % characterCount;
    SetProperAIIndex();
}

void PlayerSettingWindow::LowerAIIndex()
{
    // Adding the count first keeps the operand from going negative, since -1 % 5 is -1 in C++.
    // With five characters, 0 steps to (0 + 4) % 5 = 4.
    characterIndex = (characterIndex + characterCount - 1) % characterCount;
    SetProperAIIndex();
}

void PlayerSettingWindow::SelectIcon(const Kiln::String& difficulty)
{
    // An unknown word leaves the selection as it was.
    if (difficulty == "easy")
        SelectIcon(Easy);
    else if (difficulty == "medium" || difficulty == "normal")
        SelectIcon(Medium);
    else if (difficulty == "hard")
        SelectIcon(Hard);
}

void PlayerSettingWindow::SelectIcon(ESelected which)
{
    // Stored before the marker is tested, so the choice holds even when there is no marker to
    // move.
    choice = which;
    if (!marker)
        return;
    TEV::Area* icon = icons[which].Get();
    marker->SetVisible(icon && icon->IsVisible());
    if (icon)
        marker->SetPosition(icon->GetX(), icon->GetY());
}

void PlayerSettingWindow::showAI()
{
    AIInfo* ai = GetShownAI();
    // With no opponent to show, the picture and both texts are cleared so that nothing of the
    // previous one remains.
    if (!ai) {
        avatar->RemoveAvatar();
        aiName->SetText("");
        aiDescription->SetText("");
        return;
    }
    avatar->SetAvatarFile(ai->avatar);
    aiName->SetText(aiTexts.Msg(ai->GetNameLocKey()).c_str());
    aiDescription->SetText(aiTexts.Msg(ai->GetDescriptionLocKey()).c_str());
}

void PlayerSettingWindow::showAvatarPicture()
{
    if (avatarIndex >= 0 && size_t(avatarIndex) < avatars.size())
        avatar->SetAvatarFile(avatars[size_t(avatarIndex)]);
    else
        avatar->RemoveAvatar();
}

void PlayerSettingWindow::SetAi()
{
    // Searches by the current choice, so SelectIcon has to run first, as it does in
    // ProcessGesture.
    SetProperAIIndex();
    humanChosen = false;
    showAI();
    nameInput->SetVisible(false);
    aiName->SetVisible(true);
    aiDescription->SetVisible(true);
    VisualyEnableAcceptBtn();
}

void PlayerSettingWindow::SetHuman()
{
    humanChosen = true;
    showAvatarPicture();
    nameInput->SetVisible(true);
    aiName->SetVisible(false);
    aiDescription->SetVisible(false);
    if (nameInput->GetText().isEmpty())
        VisualyDisableAcceptBtn();
}

void PlayerSettingWindow::OnLeft()
{
    // humanChosen decides what the arrows page through: pictures for a human, characters for an
    // opponent.
    if (humanChosen) {
        int32_t const count = int32_t(avatars.size());
        // Wraps from the first picture to the last: with four, 0 goes to 3. The guard keeps an
        // empty list from a division by zero.
        if (count > 0)
            avatarIndex = (avatarIndex + count - 1) % count;
        showAvatarPicture();
        return;
    }
    LowerAIIndex();
    showAI();
}

void PlayerSettingWindow::OnRight()
{
    if (humanChosen) {
        int32_t const count = int32_t(avatars.size());
        if (count > 0)
            avatarIndex = (avatarIndex + 1) % count;
        showAvatarPicture();
        return;
    }
    IncreaseAIIndex();
    showAI();
}

void PlayerSettingWindow::SetNextColor()
{
    if (!colorChooser || !slot || !slot->GetPool())
        return;
    // Steps on from the colour now on the avatar. The pool's used set is not touched, so a colour
    // passed over on the way stays free.
    Kiln::Color const next = AvatarColorChooser::NextFreeColor(avatar->GetAvatarColor(), *slot->GetPool());
    colorChooser->ChangeColor(next);
    // OnAccept reads the colour from the avatar, so it must change together with the swatch.
    avatar->SetAvatarColor(next);
}

void PlayerSettingWindow::HideLeftRigtButtons()
{
    leftButton->SetVisible(false);
    rightButton->SetVisible(false);
}

void PlayerSettingWindow::ShowLeftRigtButtons()
{
    leftButton->SetVisible(true);
    rightButton->SetVisible(true);
}

void PlayerSettingWindow::VisualyDisableAcceptBtn()
{
    // Changes the caption's colour alone. The button still reacts to taps, so OnAccept has to test
    // the conditions itself.
    if (acceptButton)
        acceptButton->SetCaptionColor(kCaptionGreyed.r, kCaptionGreyed.g, kCaptionGreyed.b);
}

void PlayerSettingWindow::VisualyEnableAcceptBtn()
{
    if (acceptButton)
        acceptButton->SetCaptionColor(kCaptionEnabled.r, kCaptionEnabled.g, kCaptionEnabled.b);
}

void PlayerSettingWindow::OnButtonTapped(int id)
{
    switch (id) {
    case CloseId:
        Close();
        break;
    case AcceptId:
        OnAccept();
        break;
    case LeftId:
        OnLeft();
        break;
    case RightId:
        OnRight();
        break;
    default:
        break;
    }
}

bool PlayerSettingWindow::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // Own widgets are tried first, then text changes, then the base scene, and last a tap outside.
    // The order matters, because any tap that reaches the end unhandled closes the window unless
    // it hit the window area itself.
    if (!event)
        return false;
    bool const tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    // Null when the accepter is not a component; such a tap skips the widget tests and can still
    // close the window at the end.
    auto* tapped = dynamic_cast<TEV::Component*>(accepter);
    if (tap && tapped) {
        if (tapped == avatar.Get()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->StartSelectAI();
            // A tap on the picture acts like the right arrow.
            OnRight();
            return true;
        }
        if (colorChooser && tapped == colorChooser.Get()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->StartSelectAI();
            SetNextColor();
            return true;
        }
        for (int i = Easy; i <= Hard; ++i)
            if (tapped == icons[i].Get() && !opponents.empty()) {
                if (Sounds* sounds = Sounds::GetIfAny())
                    sounds->StartSelectAI();
                // Choosing nobody may have hidden the arrows before.
                ShowLeftRigtButtons();
                // Before SetAi, whose search reads the level chosen here.
                SelectIcon(ESelected(i));
                SetAi();
                return true;
            }
        if (tapped == icons[Human].Get()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->StartSelectAI();
            ShowLeftRigtButtons();
            SelectIcon(Human);
            SetHuman();
            return true;
        }
        if (icons[NoPlayer] && tapped == icons[NoPlayer].Get()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->StartSelectAI();
            HideLeftRigtButtons();
            SelectIcon(NoPlayer);
            avatar->RemoveAvatar();
            aiName->SetText("");
            aiDescription->SetText("");
            // An empty seat needs no name, so a caption greyed for a missing one is restored.
            VisualyEnableAcceptBtn();
            return true;
        }
    }
    // Sent by the name box on each edit, where the window is registered as a listener.
    if (event->Is(TEV::UIInputChangeEvent::CLASS_NAME) && tapped == nameInput.Get()) {
        if (!nameAcceptable())
            VisualyDisableAcceptBtn();
        else
            VisualyEnableAcceptBtn();
        return true;
    }
    // Held: closing takes the window off the stack.
    Ptr<PlayerSettingWindow> const self(this);
    // Ahead of the outside test, so that a tap handled here, such as one on a button, does not
    // also cancel.
    if (TEV::Scene::ProcessGesture(accepter, event))
        return true;
    if (tap && tapped != window.Get()) {
        // A tap outside the window cancels.
        Close();
        return true;
    }
    return false;
}

void PlayerSettingWindow::OnAccept()
{
    // Without a seat there is nowhere to write the choice, so accepting just leaves.
    if (!slot) {
        leave();
        return;
    }
    switch (choice) {
    case NoPlayer:
        slot->RemoveAvatar();
        break;
    case Human: {
        // No name, or one another seat has: the greyed caption says so, the window stays.
        if (!nameAcceptable())
            return;
        // With no picture at the index the player is seated with an empty file name.
        Kiln::String const picture =
            avatarIndex >= 0 && size_t(avatarIndex) < avatars.size() ? avatars[size_t(avatarIndex)] : Kiln::String();
        slot->SetPaPInfo(new PaPInfo(nameInput->GetText(), picture), avatar->GetAvatarColor());
        break;
    }
    default:
        // Without an opponent to take there is nothing to accept; nor when the search found
        // none free and rests on one another seat holds.
        if (!GetShownAI())
            return;
        if (GameStartMenuScene const* screen = setupScreen())
            if (slot && GetShownAI()->character != AIInfo::NoCharacter &&
                screen->IsOpponentSeated(GetShownAI()->idName, slot->GetRecord()))
                return;
        // Outside pass-and-play, or without a colour pool, the avatar's colour is COLOR_NONE and
        // is handed over as such.
        slot->SetAiInfo(GetShownAI(), avatar->GetAvatarColor());
        break;
    }
    // The early returns above leave the window open with the seat unchanged; reaching this point
    // means the seat was written or emptied.
    leave();
}

void PlayerSettingWindow::Close()
{
    // Undoes the removal made on loading, with the seat's stored colour and not the one last
    // shown. An empty seat had none to give back, so the colour tried for it stays free.
    if (slot && slot->IsOccupied() && slot->GetPool() && slot->GetColor() != Kiln::COLOR_NONE)
        slot->GetPool()->used.insert(slot->GetColor());
    leave();
}

void PlayerSettingWindow::leave()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
        main->Play();
    // Last, with no member touched afterwards, because the scene stack may hold the final
    // reference to the window.
    game->RemoveScene(this, true);
}

}  // namespace KQ
