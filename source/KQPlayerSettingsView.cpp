/*
 * Keeps one player slot of the setup screen in step with its settings record. The setters write
 * the new occupant into the record and Refresh draws it from there, so the avatar and label hold
 * no state of their own. The other shared state is the pool's set of used colours: a slot must
 * give its colour back while the record still names it, and only then take another. A tap leads
 * through ProcessTapGesture to the player window, which gets a pointer to this slot. When a
 * mission is made, CreatePlayerInfo turns the record into a start entry and may settle a random
 * opponent for good.
 */
#include "KQPlayerSettingsView.h"

#include "KQAIInfo.h"
#include "KQAvatar.h"
#include "KQColorManager.h"
#include "KQGame.h"
#include "KQMissionDescription.h"
#include "KQPlayerSettingWindow.h"
#include "KQPlayerStartInfo.h"
#include "KQSetupSettings.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRandom.h"

#include "IwDebug.h"

#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(PlayerSettingsView, "PlayerSettingsView");

namespace {

constexpr float kSlotAvatarSide = 230.0f;
constexpr float kSlotAvatarY = 314.0f;

// Keeps the opponent's own order, because the pool is to hand out the first colour of the list
// that is still free.
std::vector<Kiln::Color> ColoursOf(const AIInfo& ai)
{
    std::vector<Kiln::Color> out;
    for (int32_t colour : ai.colours)
        out.push_back(Kiln::Color(colour));
    return out;
}

}  // namespace

// The record is dropped for the local player, so each method that needs one does nothing or
// answers "nobody" in that slot. A record that is already filled is not drawn here: the slot
// starts with the add-player image until Refresh is called.
PlayerSettingsView::PlayerSettingsView(ColorManager* pool, SetupSlotRecord* record, bool passAndPlay, bool localPlayer,
                                       bool removable)
    : removable(removable),
      turnBased(passAndPlay),
      passAndPlay(passAndPlay),
      localPlayer(localPlayer),
      pool(pool),
      record(localPlayer ? nullptr : record)
{
    SetSize(kWidth, kHeight);
    avatar = new Avatar;
    avatar->SetFlightAvatarSize(kSlotAvatarSide, kSlotAvatarSide);
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    Add(Ptr<TEV::Component>(avatar.Get()), kWidth / 2, kSlotAvatarY);

    label = new TEV::BMLabel("#roboto", 0, 0, kWidth, 230, "", false);
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(50);
    Add(Ptr<TEV::Component>(label.Get()), kWidth / 2, 580);
    label->SetTextAutoresizing(true);

    // Returning here leaves addImage null for the local player, which is why showOccupant and
    // ProcessTapGesture must cope with a null image.
    if (localPlayer) {
        LoadThisPlayerSetting();
        return;
    }
    addImage = new TEV::Area("gameSelectScreen/addAvatar.png", TEV::Area::BG_IMAGE);
    addImage->SetSize(218, 218);
    addImage->SetPivot(0.5f, 0.5f);
    addImage->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    Add(Ptr<TEV::Component>(addImage.Get()), kWidth / 2, kSlotAvatarY);
    showOccupant(false);
}

PlayerSettingsView::~PlayerSettingsView() = default;

void PlayerSettingsView::LoadThisPlayerSetting()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>();
    if (!profile) {
        // No one to show: the slot stays a blank frame.
        label->SetText("");
        return;
    }
    avatar->SetAvatarFile(profile->avatar);
    localColour = profile->GetFavouriteColor();
    // Marking the colour as used keeps it from being given to an opponent in another slot.
    if (localColour != Kiln::COLOR_NONE && pool)
        pool->used.insert(localColour);
    avatar->SetAvatarColor(localColour);
    label->SetText(profile->name.c_str());
}

// The local player's slot counts as occupied even when no profile was found to show.
bool PlayerSettingsView::IsOccupied() const
{
    if (localPlayer)
        return true;
    return record && !record->empty;
}

// Tells a slot the player emptied from one that never held anyone: both are marked empty, but only
// the first still has an opponent or a person stored.
bool PlayerSettingsView::IsRemoved() const
{
    return record && record->empty && (GetAI() || GetPaPInfo());
}

Kiln::Color PlayerSettingsView::GetColor() const
{
    if (localPlayer)
        return localColour;
    return record && !record->empty ? Kiln::Color(record->colour) : Kiln::COLOR_NONE;
}

// Looks the opponent up by its stored id on each call. Null can therefore mean a person, nobody,
// or an id the game's list does not know.
AIInfo* PlayerSettingsView::GetAI() const
{
    Game* game = GetZUDeze();
    if (!record || !record->computer || record->opponentId.isEmpty() || !game)
        return nullptr;
    return game->GetAIInfo(record->opponentId, false);
}

// Makes a new object on each call, so assigning other values to its fields does not change the
// slot; that takes SetPaPInfo.
Ptr<PaPInfo> PlayerSettingsView::GetPaPInfo() const
{
    if (!record || record->computer || record->name.isEmpty())
        return nullptr;
    return new PaPInfo(record->name, record->avatarFile);
}

// Works from what is stored, so a slot emptied by the player still gives its picture. An opponent
// that cannot be found gives an empty string.
Kiln::String PlayerSettingsView::GetAvatarFile() const
{
    if (AIInfo* ai = GetAI())
        return ai->avatar;
    if (record && !record->computer)
        return record->avatarFile;
    return Kiln::String();
}

const char* PlayerSettingsView::GetLabelText() const
{
    return label->GetText();
}

void PlayerSettingsView::showOccupant(bool on)
{
    avatar->SetVisible(on);
    if (addImage)
        addImage->SetVisible(!on);
}

// Must run before the record changes: it reads both the empty mark and the colour. Called after
// either was overwritten, it would leave the old colour used or free the wrong one.
void PlayerSettingsView::releaseColour()
{
    if (IsOccupied() && pool && record)
        pool->used.erase(Kiln::Color(record->colour));
}

void PlayerSettingsView::SetAiInfo(AIInfo* ai, Kiln::Color colour)
{
    if (!record)
        return;
    if (!ai) {
        // A file or a catalogue without that opponent: the slot keeps what it had.
        S3E_TRACE("GAME", "Setup: no such opponent for a player slot; the slot is left as it was");
        return;
    }
    // Freeing the old colour first lets the new opponent get the same one. If the slot held red
    // and the new list starts with red, red can be taken again.
    releaseColour();
    record->empty = false;
    record->computer = true;
    record->opponentId = ai->idName;
    // The person's data is wiped because a record holds either an opponent or a person; the
    // computer flag decides which one is read.
    record->name = Kiln::String();
    record->avatarFile = Kiln::String();
    if (passAndPlay) {
        if (colour != Kiln::COLOR_NONE && pool)
            pool->used.insert(colour);
        record->colour = colour;
    } else {
        record->colour = pool ? pool->TakeColor(ColoursOf(*ai)) : Kiln::COLOR_NONE;
    }
    Refresh();
}

// Mirrors SetAiInfo for a person. The given colour is used as it is, without asking the pool
// whether it is free; a null player leaves the slot untouched.
void PlayerSettingsView::SetPaPInfo(Ptr<PaPInfo> player, Kiln::Color colour)
{
    if (!record || !player)
        return;
    releaseColour();
    record->empty = false;
    record->computer = false;
    record->opponentId = Kiln::String();
    record->name = player->name;
    record->avatarFile = player->avatarFile;
    if (colour != Kiln::COLOR_NONE && pool)
        pool->used.insert(colour);
    record->colour = colour;
    Refresh();
}

void PlayerSettingsView::RemoveAvatar()
{
    if (!record)
        return;
    // Comes before the empty mark is set, since releaseColour frees nothing for an empty slot.
    releaseColour();
    record->empty = true;
    record->colour = Kiln::COLOR_NONE;
    Refresh();
}

void PlayerSettingsView::Empty()
{
    // The colour has to go back first: resetting the record would lose track of which one it was.
    RemoveAvatar();
    if (record)
        *record = SetupSlotRecord();
}

void PlayerSettingsView::SetRemoved(bool on)
{
    if (!record)
        return;
    // Turning the mark off cannot fill a slot: with no opponent or person to be found it stays
    // empty.
    record->empty = on || !(GetAI() || GetPaPInfo());
    showOccupant(!record->empty);
}

void PlayerSettingsView::SetTurnBased(bool on)
{
    if (turnBased == on)
        return;
    // The kind is kept even when no opponent is swapped, because the player window opened later is
    // given it.
    turnBased = on;
    AIInfo* ai = GetAI();
    Game* game = GetZUDeze();
    if (!ai || !IsOccupied() || !game)
        return;
    AIInfo* other = game->GetAIInfo(on, ai->difficulty, ai->character);
    // Without a counterpart in the other kind the present opponent stays. The colour passed on
    // matters in pass and play only; otherwise SetAiInfo picks one from the new opponent's list.
    if (other && other != ai)
        SetAiInfo(other, GetColor());
}

void PlayerSettingsView::Refresh()
{
    if (localPlayer || !record)
        return;
    if (record->empty) {
        showOccupant(false);
        label->SetText("");
        avatar->RemoveAvatar();
        avatar->SetAvatarColor(Kiln::COLOR_NONE);
        return;
    }
    showOccupant(true);
    avatar->SetAvatarColor(Kiln::Color(record->colour));
    if (record->computer) {
        AIInfo* ai = GetAI();
        // An opponent missing from the game's list still gets a face, the general computer
        // picture, and its raw id as the label.
        avatar->SetAvatarFile(ai ? ai->avatar : Kiln::String(Avatar::kAIPicture));
        TableTexts const names("aiStrings");
        label->SetText(ai ? names.Msg(ai->GetNameLocKey()).c_str() : record->opponentId.c_str());
    } else {
        avatar->SetAvatarFile(record->avatarFile);
        label->SetText(record->name.c_str());
    }
}

void PlayerSettingsView::ShowSettingWindow()
{
    Game* game = GetZUDeze();
    if (localPlayer || !game || !record)
        return;
    // The setup screen is stopped before the window is laid over it.
    if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
        main->Stop();
    // The window stores a plain pointer to this slot, so the slot has to outlive it.
    game->AddScene(new PlayerSettingWindow(turnBased, passAndPlay, removable, this));
}

bool PlayerSettingsView::ProcessTapGesture(TEV::Component* tapped)
{
    if (!tapped || localPlayer)
        return false;
    if (tapped != avatar.Get() && tapped != addImage.Get())
        return false;
    ShowSettingWindow();
    return true;
}

void PlayerSettingsView::CreatePlayerInfo(MissionDescription& mission)
{
    // No seated ids are passed here, so a random opponent is compared only with the players
    // already in the mission.
    if (record && IsOccupied())
        CreatePlayerInfo(*record, mission);
}

void PlayerSettingsView::CreatePlayerInfo(SetupSlotRecord& slot, MissionDescription& mission,
                                          const std::set<Kiln::String>& seated)
{
    Game* game = GetZUDeze();
    PlayerStartInfo player;
    player.preferredColors = {slot.colour};
    player.shipPlans.assign(mission.availableShipPlans.begin(), mission.availableShipPlans.end());
    if (!slot.computer) {
        player.name = slot.name;
        player.avatarFile = slot.avatarFile;
        // A person's gender is read from the picture's folder: "avatars/common/female/x.png" gives
        // female, any other path keeps the default 0. Searching for "male/" would not do, as it
        // also matches "female/".
        if (std::string(slot.avatarFile.c_str()).find("female/") != std::string::npos)
            player.gender = int32_t(Kiln::GENDER_FEMALE);
        mission.players.push_back(player);
        mission.playersCount = int32_t(mission.players.size());
        return;
    }
    AIInfo* ai = game ? game->GetAIInfo(slot.opponentId, false) : nullptr;
    if (ai && ai->character == AIInfo::NoCharacter) {
        // The draw is the game's, so a replay picks the same opponent. One already at the
        // table (seated by another slot, or drawn for one) is not drawn again.
        int const k = Kiln::Random::ToIndex(game->GetRandom().GetRand(), 3);
        // The index was drawn before this list is built, so exactly one number is used up however
        // many opponents qualify. The pointers are borrowed from the game's list.
        std::vector<AIInfo*> free;
        for (const std::unique_ptr<AIInfo>& other : game->GetAIInfoList().opponents) {
            if (other->difficulty != ai->difficulty || other->character == AIInfo::NoCharacter ||
                other->turnBased != ai->turnBased || seated.count(other->idName))
                continue;
            bool drawn = false;
            // Compares with the path because that is what aiId holds for an opponent found in the
            // list; the seated set holds ids instead.
            for (const PlayerStartInfo& earlier : mission.players)
                drawn = drawn || earlier.aiId == other->path;
            if (!drawn)
                free.push_back(other.get());
        }
        // The k-th of those that qualify; with fewer the seat keeps its random face.
        if (size_t(k) < free.size()) {
            // With k = 1 and A, B and C free, B is taken. Its id replaces the random one in the
            // record, so a later call finds a concrete opponent and does not draw again.
            ai = free[size_t(k)];
            slot.opponentId = ai->idName;
        }
    }
    if (ai) {
        player.aiId = ai->path;
        player.avatarFile = ai->avatar;
        player.gender = ai->gender;
    } else {
        // With no such opponent in the list, the stored id stands in for the path, and picture and
        // gender keep their defaults.
        player.aiId = slot.opponentId;
    }
    mission.players.push_back(player);
    mission.playersCount = int32_t(mission.players.size());
}

}  // namespace KQ
