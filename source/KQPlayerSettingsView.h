// One player slot of the setup screen: an avatar with the player's name under it. The
// first slot shows the local player's profile and cannot be edited; the others hold a
// computer opponent, a human player (pass and play), or nobody, and a tap on them opens
// the player window. The slot's content lives in the screen's settings record, so what
// the slot shows and what the settings file keeps are one thing: a slot emptied by the
// player keeps its opponent or player there, marked empty, and the next window shows it.
#ifndef KQ_PLAYER_SETTINGS_VIEW_H
#define KQ_PLAYER_SETTINGS_VIEW_H

#include "KQPaPInfo.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnUtils.h"

#include <set>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AIInfo;
class Avatar;
class ColorManager;
class MissionDescription;
struct SetupSlotRecord;

class PlayerSettingsView : public TEV::Component {
public:
    static constexpr float kWidth = 320.0f;
    static constexpr float kHeight = 640.0f;

    // record: the slot's place in the screen's settings; null for the local player's slot.
    PlayerSettingsView(ColorManager* pool, SetupSlotRecord* record, bool passAndPlay, bool localPlayer, bool removable);
    ~PlayerSettingsView() override;
    KILN_CLASS_NAME(TEV::Component)

    // The active profile's avatar, favourite colour (taken into the pool) and name.
    void LoadThisPlayerSetting();
    // A computer opponent in the slot. In pass and play it takes the given colour; else the
    // first free colour of its own list (none when all are taken).
    void SetAiInfo(AIInfo* ai, Kiln::Color colour);
    void SetPaPInfo(Ptr<PaPInfo> player, Kiln::Color colour);
    // Emptied by the player: the colour goes back to the pool; who was here stays stored.
    void RemoveAvatar();
    // Emptied, with nothing stored.
    void Empty();
    void SetRemoved(bool on);
    // A computer opponent is replaced by the one of the same difficulty and character of
    // the other kind (a slot emptied by the player is left alone).
    void SetTurnBased(bool on);
    // Only the kind of game the slot's opponents are for, as a settings file gave it.
    void SetKind(bool on) { turnBased = on; }
    // The slot shows its record again (after the record was read from a file).
    void Refresh();

    bool IsOccupied() const;
    // The slot's place in the screen's settings; null for the local player's slot.
    const SetupSlotRecord* GetRecord() const { return record; }
    bool IsRemoved() const;
    bool IsLocalPlayer() const { return localPlayer; }
    bool IsRemovable() const { return removable; }
    bool IsPassAndPlay() const { return passAndPlay; }
    bool IsTurnBased() const { return turnBased; }
    Kiln::Color GetColor() const;
    // The stored opponent (also of a slot emptied by the player), or null.
    AIInfo* GetAI() const;
    // The stored human player, or null.
    Ptr<PaPInfo> GetPaPInfo() const;
    Kiln::String GetAvatarFile() const;
    const char* GetLabelText() const;
    ColorManager* GetPool() const { return pool; }
    Avatar* GetAvatar() const { return avatar.Get(); }
    TEV::Area* GetAddImage() const { return addImage.Get(); }

    // Opens the player window of this slot; nothing in the local player's slot.
    void ShowSettingWindow();
    // Opens the window when the tapped component is this slot's avatar or add-player image.
    bool ProcessTapGesture(TEV::Component* tapped);
    // Adds the player of an occupied slot's record to the mission. A random-character
    // opponent becomes, by the game's draw, one of the concrete opponents of its difficulty
    // and kind that is not at the table yet (in `seated`, the other slots' opponent ids, or
    // among the mission's players), and stays so in the record.
    static void CreatePlayerInfo(SetupSlotRecord& record, MissionDescription& mission,
                                 const std::set<Kiln::String>& seated = {});
    void CreatePlayerInfo(MissionDescription& mission);

private:
    void showOccupant(bool on);
    void releaseColour();

    bool removable;
    bool turnBased;
    bool passAndPlay;
    bool localPlayer;
    ColorManager* pool;
    SetupSlotRecord* record;
    Kiln::Color localColour = Kiln::COLOR_NONE;
    Ptr<Avatar> avatar;
    Ptr<TEV::BMLabel> label;
    Ptr<TEV::Area> addImage;
};

}  // namespace KQ

#endif
