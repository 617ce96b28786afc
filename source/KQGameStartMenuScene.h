// The setup of a custom game or of a pass-and-play game: the modes such games return to.
// The player chooses the game type, the game set, the flights with their ship plans, the
// players of slots 2 to 4 and the advanced settings, then starts the mission. The
// screen's choices are its settings record, kept between visits in the active profile's
// folder, one file per mode; without an active profile nothing is read or written.
#ifndef KQ_GAME_START_MENU_SCENE_H
#define KQ_GAME_START_MENU_SCENE_H

#include "KQColorManager.h"
#include "KQMissionDescriptionTypes.h"
#include "KQPickerItem.h"
#include "KQSetupSettings.h"
#include "KQTableTexts.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"

#include <map>

namespace Kiln {
class Serializer;
}

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AdvancedSettingsWindow;
class MissionDescription;
class Picker;
class PlayerSettingsView;
class ShipTypeBtn;

// Everything the setup screen loads; dropped when it goes.
extern const Kiln::ResourceGroup RG_GAMESTARTMENU;

class GameStartMenuScene : public TEV::Scene {
public:
    enum Flight : int32_t { FlightI = 1, FlightII = 2, FlightIII = 3 };
    enum ButtonId : int32_t { SettingsId = 7, StartId = 8, CloseId = 9 };

    // The picker's order of a flight's plans: the normal plan, random, growing, amoeba,
    // then no flight.
    struct FlightPickerComp {
        bool operator()(const Kiln::String& a, const Kiln::String& b) const;
    };
    using FlightItems = std::map<Kiln::String, Ptr<PickerItem>, FlightPickerComp>;

    explicit GameStartMenuScene(bool passAndPlay);
    ~GameStartMenuScene() override;
    KILN_CLASS_NAME(TEV::Scene)
    bool IsPassAndPlay() const { return passAndPlay; }

    // Builds the screen and applies the mode's saved settings.
    void loadResources() override;
    // Saves the mode's file unless a start already did, and drops what the screen loaded.
    void releaseResources() override;
    // Starts the mission a tap on the start button asked for.
    bool update(float ms) override;
    // Also counts the players again, after a player window closed.
    void Play() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    void OnButtonTapped(int id) override;
    bool OnBackButtonTapped() override;

    // Whether an occupied slot other than `except` holds that opponent, or a player of that
    // name (letter case and surrounding blanks ignored; the local profile's name and the
    // opponents' shown names count too). The player window offers neither again.
    bool IsOpponentSeated(const Kiln::String& id, const SetupSlotRecord* except) const;
    bool IsNameTaken(const Kiln::String& name, const SetupSlotRecord* except) const;

    // Read the mode's file when it exists. LoadCustomSetting tells whether the file was
    // there, also when it then did not read whole; a damaged file (see
    // SetupSettings::IsWholeFile) counts as none, with a trace line.
    void LoadPaPSetting();
    bool LoadCustomSetting();
    void SavePaPSetting();
    void SaveCustomSetting();
    // Writing: the screen's choices. Reading: a scratch record that replaces them, and is
    // shown, only when the whole record read.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // Saves the mode's file and runs the mission of the screen's choices. With none of
    // slots 2 to 4 occupied it says so and runs nothing (false).
    bool StartGame();
    // The title's text: the localised name of the mode.
    Kiln::String GetTitleText() const;
    // The flight option setting as the mission stores it: an unknown word counts as full
    // control.
    static MissionDescriptionTypes::FlightOption GetFlightOption(const Kiln::String& option);

    // The path of the mode's file, empty without an active profile.
    Kiln::String GetSettingPath(bool passAndPlayFile) const;

    void ShowSettingsWindow();
    void SetTurnBased();
    void SetReaTime();
    void SetClassic();
    void SetVoidRel();
    void SetVoidrelSetting(bool expansion);
    // Switches the flight on or off; the last flight on stays on.
    void ActivateShipType(ShipTypeBtn* button);
    // A plan chosen in the picker: the flight plays it ("none" switches the flight off,
    // unless it is the only one on).
    void SetShipPlan(Flight flight, const Kiln::String& key, const Kiln::String& image);
    void ShowShipPlanInfo(Flight flight, bool show);
    void SetFlightRoundLabel();
    void SetPlayersLabel();

    ShipTypeBtn* GetFlightButton(Flight flight) const;
    PlayerSettingsView* GetSlot(int index) const;
    Picker* GetPicker() const { return picker.Get(); }
    const FlightItems& GetFlightItems(Flight flight) const { return flightItems[flight - 1]; }
    AdvancedSettingsWindow* GetAdvancedSettingsWindow() const { return advancedWindow.Get(); }
    TEV::BMLabel* GetLabel(int which) const;
    TEV::Area* GetGameTypePicture(bool turnBased, bool chosen) const;
    TEV::Area* GetGameSetPicture(bool expansion, bool chosen) const;
    TEV::Button* GetButton(ButtonId id) const;
    bool IsTurnBased() const { return !settings.realTime; }
    bool IsExpansion() const { return settings.expansion; }
    bool IsStartRequested() const { return startRequested; }

    enum LabelIndex { TitleLabel = 0, GameSetLabel = 1, GameTypeLabel = 2, PlayersLabel = 3, FlightRoundsLabel = 4 };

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
    void build();
    void buildPickerItems();
    // The screen shows the settings record again, after it was read.
    void showSettings();
    void showGameType();
    void applyGameType(bool turnBased);
    void applyGameSet(bool expansion);
    // A label centred at (x, y) in a box of the portrait screen's width, or of `boxWidth`.
    Ptr<TEV::BMLabel> makeLabel(const char* font, float boxHeight, const Kiln::String& text, int size, float x, float y,
                                bool minimalHeight, float boxWidth = 0.0f);
    Ptr<TEV::Area> makePicture(const char* image, float x, float y, float w, float h, bool tappable);
    ShipTypeBtn* buttonOf(Flight flight) const;

    bool passAndPlay;
    bool startRequested = false;
    TableTexts texts;
    Ptr<AdvancedSettingsWindow> advancedWindow;
    Ptr<TEV::Area> background;
    Ptr<TEV::Area> turnBasedPicture;
    Ptr<TEV::Area> realTimePicture;
    Ptr<TEV::Area> turnBasedChosen;
    Ptr<TEV::Area> realTimeChosen;
    Ptr<TEV::Area> classicPicture;
    Ptr<TEV::Area> expansionPicture;
    Ptr<TEV::Area> classicChosen;
    Ptr<TEV::Area> expansionChosen;
    Ptr<TEV::BMLabel> labels[5];
    Ptr<ShipTypeBtn> flightButtons[3];
    Ptr<PlayerSettingsView> slots[4];
    Ptr<TEV::Button> settingsButton;
    Ptr<TEV::Button> startButton;
    Ptr<TEV::Button> closeButton;
    Ptr<Picker> picker;
    FlightItems flightItems[3];
};

}  // namespace KQ

#endif
