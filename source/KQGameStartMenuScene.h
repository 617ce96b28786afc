// The setup of a custom game or of a pass-and-play game: the modes such games return to.
// The screen's choices are kept between visits in the active profile's folder, one file
// per mode; without an active profile nothing is read or written.
#ifndef KQ_GAME_START_MENU_SCENE_H
#define KQ_GAME_START_MENU_SCENE_H

#include "KQColorManager.h"
#include "KQMissionDescriptionTypes.h"
#include "KQModeScene.h"
#include "KQSetupSettings.h"

namespace Kiln {
class Serializer;
}

namespace KQ {

class MissionDescription;

class GameStartMenuScene : public ModeScene {
public:
    explicit GameStartMenuScene(bool passAndPlay);
    KILN_CLASS_NAME(TEV::Scene)
    bool IsPassAndPlay() const { return passAndPlay; }

    void loadResources() override;
    void releaseResources() override;

    // Read the mode's file when it exists. LoadCustomSetting tells whether the file was
    // there, also when it then did not read.
    void LoadPaPSetting();
    bool LoadCustomSetting();
    void SavePaPSetting();
    void SaveCustomSetting();
    // Writing: the screen's choices. Reading: a scratch record that replaces them only when
    // the whole record read.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // Saves the mode's file, once for this visit, and runs the mission of the screen's
    // choices. With none of slots 2 to 4 occupied it says so and runs nothing (false).
    bool StartGame();
    // The title's text: the localised name of the mode.
    Kiln::String GetTitleText() const;
    // The flight option setting as the mission stores it: an unknown word counts as full
    // control.
    static MissionDescriptionTypes::FlightOption GetFlightOption(const Kiln::String& option);

    // The path of the mode's file, empty without an active profile.
    Kiln::String GetSettingPath(bool passAndPlayFile) const;

    SetupSettings settings;
    ColorManager colours;
    // Cleared by a start that runs, after which leaving the scene writes nothing more.
    bool saveOnRelease = true;

private:
    // A custom game seen for the first time: two easy opponents in slots 2 and 3, each in
    // the first free colour of its own list.
    void PutDefaultOpponents();
    bool LoadSetting(bool passAndPlayFile);
    void SaveSetting(bool passAndPlayFile);
    // Adds the player of an occupied slot to the mission; a random-character opponent
    // becomes one of the concrete opponents of its difficulty and kind.
    void AddSlotPlayer(SetupSlotRecord& slot, MissionDescription& mission) const;

    bool passAndPlay;
};

}  // namespace KQ

#endif
