// The setup screen's window of advanced settings: the adventure deck, the flight option
// and the component pile of the game being set up. The deck and the pile are kept once
// for classic games and once for expansion games, so switching the game set brings back
// each kind's last choice. The values live in the screen's settings record, which its
// settings file keeps; the window loads hidden with the screen and stays on the stack.
#ifndef KQ_ADVANCED_SETTINGS_WINDOW_H
#define KQ_ADVANCED_SETTINGS_WINDOW_H

#include "KQMissionDescriptionTypes.h"
#include "KQPickerItem.h"
#include "KQSetupSettings.h"
#include "KQTableTexts.h"

#include "TEV/TEVScene.h"

#include <map>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class Picker;

class AdvancedSettingsWindow : public TEV::Scene {
public:
    static constexpr int kAcceptId = 0;
    static constexpr float kWidth = 1309.0f;
    static constexpr float kHeight = 950.0f;
    // The deck keys in the order the picker lists them; the last two only in expansion
    // games.
    static constexpr const char* kDecks[5] = {"originalDeck", "digitalDeck", "roughDeck", "vrDeck", "vrRoughDeck"};

    // settings: the screen's record the window reads and writes; null keeps one of its own.
    AdvancedSettingsWindow(bool expansion, SetupSettings* settings = nullptr);
    ~AdvancedSettingsWindow() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the hidden window and gives the five settings their defaults.
    void loadResources() override;
    void releaseResources() override {}
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Back replaces the game's scene by the main menu.
    bool OnBackButtonTapped() override;
    void OnButtonTapped(int id) override;

    // Opens the window for classic (false) or expansion (true) games.
    void Show(bool expansion);
    // Cancels: the deck and flight choices are dropped; a pile picked stays.
    void Close();
    bool IsShown() const;

    void SetDeck(const Kiln::String& key);
    void SetFlightOption(const Kiln::String& key);
    void SetPile(const Kiln::String& file);
    void SetVoidRel(bool expansion);

    static Kiln::String GetShipPartsConfigFile() { return Kiln::String("parts/allParts-update8.yaml"); }
    static Kiln::String GetAdvCardsConfigFile() { return Kiln::String("advCards/basic_deck.yaml"); }
    const Kiln::String& GetAdvCardsDeckBuildScript() const { return GetAdvCardsDeckBuildScript(expansion); }
    const Kiln::String& GetAdvCardsDeckBuildScript(bool ofExpansion) const;
    const Kiln::String& GetPileSetting(bool ofExpansion) const;
    const Kiln::String& GetFlightOptionSetting() const { return settings->flightOption; }
    MissionDescriptionTypes::FlightOption GetFlightOption() const { return FlightOptionOf(settings->flightOption); }
    // An unknown word counts as full control.
    static MissionDescriptionTypes::FlightOption FlightOptionOf(const Kiln::String& option);
    void SetAdvCardsSetting(const Kiln::String& deck) { SetAdvCardsSetting(deck, expansion); }
    void SetAdvCardsSetting(const Kiln::String& deck, bool ofExpansion);
    void SetPileSetting(const Kiln::String& file, bool ofExpansion);
    void SetFlightOptionSetting(const Kiln::String& option) { settings->flightOption = option; }
    bool HasDeckSetting(const Kiln::String& deck) const { return deckChoice == deck; }
    bool HasFlightSetting(const Kiln::String& option) const { return flightChoice == option; }
    const Kiln::String& GetDeckChoice() const { return deckChoice; }
    const Kiln::String& GetFlightChoice() const { return flightChoice; }
    bool IsExpansion() const { return expansion; }

    void ShowChooseDeck(bool show);
    void ShowChooseFlightOption(bool show);
    void ShowChoosePile(bool show);

    Picker* GetPicker() const { return picker.Get(); }
    TEV::Area* GetWindowArea() const { return window.Get(); }
    TEV::Area* GetRowImage(int row) const;
    TEV::BMLabel* GetRowLabel(int row) const;
    TEV::Button* GetAcceptButton() const { return acceptButton.Get(); }
    PickerItem* GetDeckItem(const Kiln::String& key) const;
    PickerItem* GetPileItem(const Kiln::String& file) const;
    PickerItem* GetFlightItem(const Kiln::String& key) const;

private:
    enum Row { DeckRow = 0, FlightRow = 1, PileRow = 2 };
    void showRow(Row row, const char* image, const Kiln::String& titleKey);
    void hide();
    void resumeScreen();

    SetupSettings own;
    SetupSettings* settings;
    Kiln::String flightChoice;
    Kiln::String deckChoice;
    bool expansion;
    TableTexts texts;
    TableTexts lobbyTexts;

    Ptr<TEV::Area> window;
    Ptr<TEV::Button> acceptButton;
    Ptr<TEV::Area> rowImages[3];
    Ptr<TEV::BMLabel> rowLabels[3];
    Ptr<Picker> picker;
    Ptr<PickerItem> deckItems[5];
    std::map<Kiln::String, Ptr<PickerItem>> pileItems;
    Ptr<PickerItem> flightItems[2];
};

}  // namespace KQ

#endif
