// The game's create-session dialog, normal or on online missions. Besides the framework's name,
// game type, turn-based speeds and seats it offers the real-time speeds, the tile set, the
// adventure deck, the flight control, the ship of each of the three flights and the start
// mode. Submitting writes every choice as keys (never display texts) into the new session's
// settings, which the server keeps with the session and every player's game reads back when
// the game starts (Game::CreateOnlineSession). The last choices are kept per local profile in
// "lobbysession.yaml" ("lobbymission.yaml" in mission mode) and restored when the dialog opens.
//
// Every entry's key is in the record's reserved text; entries are string-table keys of
// "lobbyStrings" until they are shown.
#ifndef KQ_CREATE_KQ_SESSION_DIALOG_H
#define KQ_CREATE_KQ_SESSION_DIALOG_H

#include "KQMissionDescriptionTypes.h"
#include "KQMissionsAdapter.h"
#include "KQMultiplayerMissionInfo.h"

#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVUIDropdownAdapter.h"

#include "Kiln/KilnConfig.h"

#include <vector>

namespace KQ {

class InfoWindowComponent;

class CreateKQSessionDialog : public TEV::CreateSessionDialog {
public:
    using Choices = std::vector<TEV::UIBIgPreviewData>;

    // The keys the settings carry.
    static constexpr const char* kTilesExpansion = "vr__allParts.yaml";
    static constexpr const char* kTilesClassic = "default.yaml";
    static constexpr const char* kCustom = "custom";
    // The custom deck as the readers of "deck" know it; the deck list's entry says "custom".
    static constexpr const char* kCustomDeck = "customDeck";
    static constexpr const char* kNoFlight = "none";
    static constexpr int kFlights = 3;
    static constexpr const char* kSaveFile = "lobbysession.yaml";
    static constexpr const char* kMissionSaveFile = "lobbymission.yaml";

    CreateKQSessionDialog(TEV::LobbyData* lobbyData, TEV::MultiplayerLobbyV2* lobby, bool missionMode);
    ~CreateKQSessionDialog() override;
    KILN_CLASS_NAME(TEV::CreateSessionDialog)

    bool IsMissionMode() const { return missionMode; }
    // The mission list, its new mark and the rules window; shown only in mission mode.
    void CreateMissionComponents();
    // The dialog's own copy of the lobby's missions, offered in the mission list.
    void CreateMissionPickers(const std::vector<MultiplayerMissionInfo>& list);
    const std::vector<MultiplayerMissionInfo>& GetMissions() const { return missions; }
    // Offered now: dates strictly around the current UTC time, else seconds left.
    bool IsMissionAvailable(const MultiplayerMissionInfo& mission) const;
    void SetFirstAvailableMission();
    // Applies the mission: its rules pages, and the game type, seats, flights, decks and
    // piles it fixes, locked.
    void SetByMission(const MultiplayerMissionInfo& mission);
    void SetByMission(int index);
    void SetMultiplayerMissionInfoWindow(const MultiplayerMissionInfo& mission);
    void SetMultiplayerMissionGameType(const MultiplayerMissionInfo& mission);
    void SetMultiplayerMissionSlots(const MultiplayerMissionInfo& mission);
    void SetMultiplayerShipPlans() { FillFlightsChoices(); }
    void SetMultiplayerMissionFlights(const MultiplayerMissionInfo& mission);
    void SetMultiplayerMissionDeck() { FillDeckChoices(); }
    void SetMultiplayerMissionPiles(const MultiplayerMissionInfo& mission);
    Kiln::String GetMissionName(int index) const;
    Kiln::String GetMissionPerex(int index) const;
    // The mission picked in the list: saved with the other choices, read back and applied.
    void OnMissionPicked(int index);
    // The mission list was opened: the new missions marked, the lobby told.
    void OnMissionsShown();
    TEV::UIDropdown* GetMissionDropdown() const { return missionDropdown.Get(); }
    MissionsAdapter* GetMissionsAdapter() const { return missionsAdapter.Get(); }
    TEV::Area* GetMissionNewMark() const { return missionNewMark.Get(); }
    // A strictly real-time mission while the user plays a live game cannot be created.
    bool IsBlockedByLiveGame() const { return blockedByLiveGame; }
    // The offered mission the settings follow; null outside mission mode or without one.
    const MultiplayerMissionInfo* GetSelectedMission() const;
    void SetSelectedMissionIndex(int index) { selectedMission = index; }
    int GetSelectedMissionIndex() const { return selectedMission; }
    // The size of an entry of the dialog's choice lists.
    void SetChoiceItemSize(float width, float height)
    {
        choiceItemWidth = width;
        choiceItemHeight = height;
    }
    float GetChoiceItemWidth() const { return choiceItemWidth; }
    float GetChoiceItemHeight() const { return choiceItemHeight; }
    // The chosen mission's rules pages.
    InfoWindowComponent* GetMissionRulesWindow() const { return missionRulesWindow.Get(); }

    // The lists filled, then the saved choices or the defaults.
    void InitUI() override;
    void SetSize(float width, float height) override;
    using TEV::CreateSessionDialog::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool ProcessBackButton() override;

    // The choice lists. The Get functions need no dialog.
    static Choices GetGameModeChoices();
    static Choices GetSpeedTBChoices();
    static Choices GetSpeedRTChoices();
    static Choices GetTilesChoices(bool expansion, bool custom);
    Choices GetDeckChoices(bool expansion, bool unused = false) const;
    static Choices GetGameControlChoices();
    static void AddToSlotData(Choices& choices, const char* kind);

    void FillSynchroChoices() override;
    void FillSpeedChoices() override;
    void FillSlot1Choices() override;
    void FIllSlot2Choices() override;
    void FillSlot3Choices() override;
    void FIllSlot4Choices() override;
    void FillTilesChoices(bool custom);
    void FillDeckChoices();
    void FillGameControlChoices();
    void FillFlightsChoices();
    void FillGameModeChoices();
    void FillAutostartChoices();

    // Real time or turn-based; real time is refused while the user plays a live game.
    void SetRealtime(bool realtime);
    bool IsRealtimeChosen() const;
    // Forces a seat's kind; a kind the seat's list does not offer leaves it.
    void SetSlotStatus(int slot, TEV::MultiplayerLobbyV2::SlotStatus status);
    // The first tile set whose short name is the text; none leaves the list.
    void SetTileSetting(const Kiln::String& shortName);
    // Flight 1 to 3 on (its first entry, only while it shows no flight) or off.
    void AddFlight(MissionDescriptionTypes::Flight flight);
    void RemoveFlight(MissionDescriptionTypes::Flight flight);
    bool IsFlightPlayed(MissionDescriptionTypes::Flight flight) const;
    // The chosen deck's key; in mission mode the mission's script for that deck when it has one.
    Kiln::String GetSelectedDeck() const;

    // Writes the new session: the framework's keys, then the game's.
    void SaveSettings() override;
    Ptr<TEV::ReservationDialog> CreateReservationDialog() override;
    void SetPileConfig(const Kiln::String& tileKey, bool unused = false);
    void SetPileConfig(MissionDescriptionTypes::Flight flight, const Kiln::String& file);
    void SetPileSet(MissionDescriptionTypes::Flight flight, const Kiln::String& list);
    void SaveMultiplayerMissionEvaluation();
    // The active profile's file of this mode; empty without a profile.
    Kiln::String GetSavePath() const;
    // The session's settings into the file; nothing without a session. False when not written.
    bool SaveSettingConfigToFile();
    // Applies a saved settings mapping; values that match no entry leave the list.
    void SetFromConfig(Kiln::Config* config);

    // The list host's size for a list of that many entries before it opens.
    static void GetListHostSize(int entries, float itemWidth, float itemHeight, float screenHeight, float& width,
                                float& height);
    // The seats' cell edge for a dialog width.
    static float GetSlotCellSize(float width, int slots);
    TEV::Area* GetPanelA() const { return panelA.Get(); }
    TEV::Area* GetPanelB() const { return panelB.Get(); }
    TEV::Area* GetSlotPanel() const { return slotPanel.Get(); }
    TEV::UIDropdown* GetSpeedRTList() const { return speedRTList.Get(); }
    TEV::UIDropdown* GetTilesList() const { return tilesList.Get(); }
    TEV::UIDropdown* GetDeckList() const { return deckList.Get(); }
    TEV::UIDropdown* GetGameControlList() const { return gameControlList.Get(); }
    TEV::UIDropdown* GetAutostartList() const { return autostartList.Get(); }
    // Flight 1 to 3.
    TEV::UIDropdown* GetFlightList(MissionDescriptionTypes::Flight flight) const;
    // The entry's key ("" without a list or an entry).
    static Kiln::String GetChosenKey(const TEV::UIDropdown* list);
    static int GetEntryCount(const TEV::UIDropdown* list);
    static const TEV::UIBIgPreviewData* GetEntry(const TEV::UIDropdown* list, int index);

private:
    Ptr<TEV::UIDropdown> addList(TEV::Area* panel, bool hosted);
    // Every list whose opening sizes the host first.
    std::vector<TEV::UIDropdown*> hostedLists() const;
    void sizeListHost(const TEV::UIDropdown* list);
    // The choices as the list's adapter (a seat's adapter for a slot from 0), the texts looked up.
    // A flight list's adapter for a flight from 1.
    void setChoices(TEV::UIDropdown* list, const Choices& choices, int slot = -1, int flight = 0);
    void fillSlot(int slot, const std::vector<const char*>& kinds, int choice);
    // The index of the first entry with that key, -1 when none.
    static int findKey(const TEV::UIDropdown* list, const Kiln::String& key);
    static bool showsNoFlight(const TEV::UIDropdown* list);
    static bool chooseKey(TEV::UIDropdown* list, const Kiln::String& key);
    bool inLiveGame() const;
    void applyLook();

    bool missionMode = false;
    int selectedMission = 0;
    float choiceItemWidth = 1200.0f;
    float choiceItemHeight = 230.0f;
    std::vector<MultiplayerMissionInfo> missions;
    Ptr<TEV::UIDropdown> missionDropdown;
    Ptr<MissionsAdapter> missionsAdapter;
    Ptr<TEV::Area> missionNewMark;
    Ptr<InfoWindowComponent> missionRulesWindow;
    bool blockedByLiveGame = false;
    // A mission's settings and locks were applied (a file saved at submission applies none).
    bool missionApplied = false;
    Ptr<TEV::Area> panelA;
    Ptr<TEV::Area> panelB;
    Ptr<TEV::Area> slotPanel;
    Ptr<TEV::UIDropdown> speedRTList;
    Ptr<TEV::UIDropdown> tilesList;
    Ptr<TEV::UIDropdown> deckList;
    Ptr<TEV::UIDropdown> gameControlList;
    Ptr<TEV::UIDropdown> flightLists[kFlights];
    Ptr<TEV::UIDropdown> autostartList;
    // The kind names of each seat list's entries, in entry order.
    std::vector<std::vector<Kiln::String>> slotKinds;
};

}  // namespace KQ

#endif
