/*
 * Lets a player choose a multiplayer session's options, or has a mission choose and lock them, and
 * turns the result into the settings of newSession. The entry tables become choices, setChoices
 * translates them and hangs them on a list, and an entry's key travels along untranslated.
 * SaveSettings writes the chosen keys and positions to the session and to a YAML file;
 * SetFromConfig makes the same choices again from that file. InitUI fills the lists before a file
 * or a mission may change them, and a mission has to be applied before the rest of a file.
 */
#include "KQCreateKQSessionDialog.h"

#include "KQCommonSettingsAdapter.h"
#include "KQFlightSettingsAdapter.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQMissionPickerItem.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQReservationDialog.h"
#include "KQShipPlan.h"
#include "KQSlotTypeAdapter.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTime.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KQ {

namespace create_session {

// One choice as written in the tables below. name and description are keys of the "lobbyStrings"
// table and are translated in setChoices; key is what goes into the session settings and the save
// file, so changing one makes older save files miss that entry.
struct Entry {
    const char* name;
    const char* description;
    const char* image;
    const char* key;
};

// The position carries the meaning here, since the keys are empty: 0 is real time and 1
// turn-based. IsRealtimeChosen, SetRealtime and ProcessGesture count on this order.
const Entry kGameModes[] = {
    {"setting_mode_realtime", "setting_mode_realtime_desc", "multiplayerMenu/realtime.png", ""},
    {"setting_mode_turnbased", "setting_mode_turnbased_desc", "multiplayerMenu/turnbased.png", ""}};
const Entry kTilesExpansion = {"setting_pile_vr", "setting_pile_vr_desc", "multiplayerMenu/components_void_rel.png",
                               CreateKQSessionDialog::kTilesExpansion};
const Entry kTilesClassic = {"setting_pile_classic", "setting_pile_classic_desc",
                             "multiplayerMenu/components_classic.png", CreateKQSessionDialog::kTilesClassic};
const Entry kTilesMission = {"setting_pile_custom", "setting_pile_custom_desc",
                             "multiplayerMenu/components_special.png", CreateKQSessionDialog::kCustom};
// In the same order as the offered flags in GetDeckChoices, which are matched to this table by
// index: a deck added here needs its flag at the same place there.
const Entry kDecks[] = {
    {"setting_deck_original", "setting_deck_original_desc", "multiplayerMenu/deck_original.png", "originalDeck"},
    {"setting_deck_digital", "setting_deck_digital_desc", "multiplayerMenu/deck_digital.png", "digitalDeck"},
    {"setting_deck_rough", "setting_deck_rough_desc", "multiplayerMenu/deck_rough.png", "roughDeck"},
    {"setting_deck_vr", "setting_deck_vr_desc", "multiplayerMenu/deck_vr.png", "vrDeck"},
    {"setting_deck_vrRough", "setting_deck_vrRough_desc", "multiplayerMenu/deck_vrRough.png", "vrRoughDeck"},
    {"setting_deck_custom", "setting_deck_custom_desc", "multiplayerMenu/deck_custom.png",
     CreateKQSessionDialog::kCustom}};
// Counted in the full list outside a mission: original 0, digital 1, rough 2, so 3 is "vrDeck". A
// deck put in front of it moves the default.
constexpr int kDeckDefault = 3;
const Entry kGameControls[] = {{"setting_flightmode_nogivingup", "setting_flightmode_nogivingup_desc",
                                "multiplayerMenu/option_no_giving_up.png", "noGivingUp"},
                               {"setting_flightmode_full", "setting_flightmode_full_desc",
                                "multiplayerMenu/option_full_control.png", "fullControl"},
                               {"setting_flightmode_autopilot", "setting_flightmode_autopilot_desc",
                                "multiplayerMenu/option_autopilot.png", "autopilot"}};
// A flight's entries: the image is the stem, the flight's number and ".png"; the key a suffix
// of the flight's base name.
struct FlightEntry {
    const char* name;
    const char* description;
    // For flight 2 the stem "multiplayerMenu/ship_icon_random" becomes
    // "multiplayerMenu/ship_icon_random2.png", and the suffix "-random" makes the key "II-random".
    const char* imageStem;
    const char* keySuffix;
};
// The empty suffix leaves the bare flight name as the key, "II" for flight 2. SaveSettings
// compares with that name to tell a normal ship from a variant.
const FlightEntry kFlightNormal = {"setting_normal_flight", "setting_normal_flight_desc",
                                   "multiplayerMenu/ship_icon_classic", ""};
const FlightEntry kFlightVariants[] = {
    {"setting_random_ship", "setting_random_ship_desc", "multiplayerMenu/ship_icon_random", "-random"},
    {"setting_growing_ship", "setting_growing_ship_desc", "multiplayerMenu/ship_icon_growing", "-growing"},
    {"setting_amoeba_ship", "setting_amoeba_ship_desc", "multiplayerMenu/ship_icon_amoeba",
     "-amoeba_with_random_holes"}};
// The image is a stem here, unlike in the other Entry constants: FillFlightsChoices adds the
// flight's number and ".png".
const Entry kFlightCustom = {"setting_custom_ship", "setting_custom_ship_desc", "multiplayerMenu/ship_icon_custom",
                             CreateKQSessionDialog::kCustom};
// FillFlightsChoices puts this entry last in every flight list, and RemoveFlight relies on that
// when it chooses the last entry.
const Entry kNoFlight = {"setting_noflight", "setting_noflight_desc", "multiplayerMenu/noship.png",
                         CreateKQSessionDialog::kNoFlight};
// Indexed by flight minus one. The same names serve as the start of a ship plan's key and, after
// "ST", as the end of a pile setting's key.
const char* const kFlightNames[CreateKQSessionDialog::kFlights] = {"I", "II", "III"};
const Entry kAutostart = {"session_setting_autostart", "session_setting_autostart_desc",
                          "multiplayerMenu/autostart.png", "autostart"};
const Entry kManualStart = {"session_setting_manualstart", "session_setting_manualstart_desc",
                            "multiplayerMenu/manualstart.png", "manualstart"};
// These counts are tied to the saved speed, which is 5 minus the position for turn-based play (5
// down to 0) and 6 minus the position for real time (6 down to 3). Changing a count means going
// through the sums in the choice builders, SaveSettings and SetFromConfig together.
constexpr int kTurnBasedSpeeds = 6;
constexpr int kRealTimeSpeeds = 4;
// The turn-based list starts at the slowest speed but one (1), the real-time one at speed 4.
constexpr int kTurnBasedSpeedDefault = 4;
constexpr int kRealTimeSpeedDefault = 2;
constexpr const char* kPanelImage = "multiplayerMenu/detail_without_border.png";
// The folded rules window of a mission.
constexpr float kRulesMinimisedScale = 0.14f;

// The name serves as both the short text and the title. The key goes into reservedText, which
// setChoices does not translate, so that an entry can be found by key in whatever language it is
// shown.
TEV::UIBIgPreviewData record(const Entry& entry)
{
    TEV::UIBIgPreviewData data(Kiln::String(entry.name), Kiln::String(entry.name), Kiln::String(entry.description),
                               Kiln::String(entry.image), Kiln::String());
    data.reservedText = Kiln::String(entry.key);
    return data;
}

const char* flightKey(MissionDescriptionTypes::Flight flight)
{
    switch (flight) {
    case 2:
        return "flight_II";
    case 3:
        return "flight_III";
    default:
        return "flight_I";
    }
}

// "STI", "STII" or "STIII"; any other flight is the first.
Kiln::String pileKey(const char* prefix, MissionDescriptionTypes::Flight flight)
{
    const int index = flight >= 1 && flight <= CreateKQSessionDialog::kFlights ? flight - 1 : 0;
    return Kiln::String(prefix) + Kiln::String("ST") + Kiln::String(kFlightNames[index]);
}

// A copy that the session owns, so the mission's own tree never changes with it.
Ptr<Kiln::Config> deepCopy(const Kiln::Config* node)
{
    if (!node)
        return nullptr;
    // Writing the node out as YAML and parsing the text gives a tree that shares no node with the
    // original. A null node gives null, so callers test the source before they add the copy.
    Kiln::String text;
    node->SaveAsYamlString(text);
    return Kiln::Config::LoadFromYamlString(text);
}

bool contains(const Kiln::String& text, const char* part)
{
    return std::string(text.c_str()).find(part) != std::string::npos;
}

}  // namespace create_session

namespace cs = create_session;

KILN_DEFINE_CLASS_NAME(CreateKQSessionDialog, "CreateKQSessionDialog");

// The base class has already made the speed and game type lists, the seats and listContainer when
// this body runs. They are moved under the new panels, and the positions given to them in SetSize
// are relative to those panels. The lists specific to this dialog are created beside them, still
// empty: InitUI fills them.
CreateKQSessionDialog::CreateKQSessionDialog(TEV::LobbyData* lobbyData, TEV::MultiplayerLobbyV2* lobby,
                                             bool missionMode)
    : TEV::CreateSessionDialog(lobbyData, lobby, TEV::MultiplayerLobbyV2::kDialogSlots), missionMode(missionMode)
{
    panelA = new TEV::Area(cs::kPanelImage, TEV::Area::BG_IMAGE);
    panelB = new TEV::Area(cs::kPanelImage, TEV::Area::BG_IMAGE);
    Add(Ptr<TEV::Component>(panelA.Get()));
    Add(Ptr<TEV::Component>(panelB.Get()));
    slotPanel = TEV::Area::CreateColor(100, 100, 100, 255);
    slotPanel->SetBgType(TEV::Area::BG_NONE);
    Add(Ptr<TEV::Component>(slotPanel.Get()));
    auto adopt = [](TEV::Area* panel, TEV::Component* child) {
        // Keeps the child alive while it has no parent: leaving the old one may drop the last
        // other reference.
        Ptr<TEV::Component> held(child);
        child->RemoveFromParent();
        panel->Add(held);
    };
    adopt(panelA.Get(), speedList.Get());
    // The speed lists take the host when they are filled.
    speedRTList = addList(panelA.Get(), false);
    adopt(panelA.Get(), synchroList.Get());
    tilesList = addList(panelA.Get(), true);
    deckList = addList(panelA.Get(), true);
    gameControlList = addList(panelA.Get(), true);
    for (Ptr<TEV::UIDropdown>& list : flightLists)
        list = addList(panelA.Get(), true);
    autostartList = addList(panelB.Get(), true);
    for (int i = 0; i < slotCount; ++i) {
        TEV::UIDropdown* list = GetSlotList(i);
        adopt(slotPanel.Get(), list);
        adopt(slotPanel.Get(), GetSlotLabel(i));
        list->RegisterListener(TEV::UIPreOpenEvent::CLASS_NAME, this);
        list->SetListContainer(listContainer.Get());
    }
    synchroList->RegisterListener(TEV::UIDisabledTapEvent::CLASS_NAME, this);
    synchroList->RegisterListener(TEV::UIPreOpenEvent::CLASS_NAME, this);
    speedList->RegisterListener(TEV::UIPreOpenEvent::CLASS_NAME, this);
    slotKinds.resize(size_t(slotCount));
    CreateMissionComponents();
}

void CreateKQSessionDialog::CreateMissionComponents()
{
    // The mission widgets are made in both modes and just hidden outside a mission, so SetSize and
    // ProcessGesture can use them without asking for the mode.
    missionDropdown = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    missionDropdown->SetName(Kiln::String("_missionList"));
    for (const char* cls :
         {TEV::UIOnSelectEvent::CLASS_NAME, TEV::UIOpenEvent::CLASS_NAME, TEV::UIPreOpenEvent::CLASS_NAME})
        missionDropdown->RegisterListener(cls, this);
    missionDropdown->SetListContainer(listContainer.Get());
    missionDropdown->SetBgType(TEV::Area::BG_NONE);
    Add(Ptr<TEV::Component>(missionDropdown.Get()));
    missionDropdown->SetVisible(missionMode);

    missionNewMark = new TEV::Area("multiplayerMenu/exclamation_mark.png", TEV::Area::BG_IMAGE);
    missionDropdown->Add(Ptr<TEV::Component>(missionNewMark.Get()));
    missionNewMark->SetVisualState(TEV::Component::VS_PULSING, false);
    Game* game = GetZUDeze();
    missionNewMark->SetVisible(missionMode && game && game->IsNewMultiplayerMissionAvailable());

    missionRulesWindow = new InfoWindowComponent(false);
    missionRulesWindow->_hiddenScale = cs::kRulesMinimisedScale;
    Add(Ptr<TEV::Component>(missionRulesWindow.Get()));
    missionRulesWindow->SetVisible(false);
}

void CreateKQSessionDialog::CreateMissionPickers(const std::vector<MultiplayerMissionInfo>& list)
{
    // The dialog works on its own copy, and selectedMission is an index into it. Pointers from
    // GetSelectedMission are no longer valid once the list is replaced here. A mission's rules are
    // applied by SetByMission, not by this method.
    missions = list;
    missionsAdapter = new MissionsAdapter(missions);
    missionsAdapter->itemSize[0] = choiceItemWidth;
    missionsAdapter->itemSize[1] = choiceItemHeight;
    missionsAdapter->wideLayout = false;
    missionDropdown->SetAdapter(missionsAdapter.Get());
    Choose(missionDropdown.Get(), 0);
}

bool CreateKQSessionDialog::IsMissionAvailable(const MultiplayerMissionInfo& mission) const
{
    // The clock is read anew at each call, so a mission can run out while the dialog is open;
    // SetFirstAvailableMission and SetFromConfig then pass it over.
    Kiln::Time now;
    now.SetCurrentUTC();
    return mission.IsAvailable(now);
}

void CreateKQSessionDialog::SetFirstAvailableMission()
{
    // The first in list order wins. With no mission available, or an empty list, the dialog stays
    // as it was, so the list has to be set before InitUI for a mission to be applied there.
    for (const MultiplayerMissionInfo& mission : missions)
        if (IsMissionAvailable(mission)) {
            SetByMission(mission);
            return;
        }
}

void CreateKQSessionDialog::SetByMission(int index)
{
    if (index < 0)
        index = 0;
    // An index past the end is kept as well: with 3 missions, 5 is stored, no rules are applied
    // and GetSelectedMission answers null.
    selectedMission = index;
    Choose(missionDropdown.Get(), index);
    if (index < int(missions.size()))
        SetByMission(missions[size_t(index)]);
}

void CreateKQSessionDialog::SetByMission(const MultiplayerMissionInfo& record)
{
    // The record may be an entry of the list itself: keep a copy while the list is read.
    const MultiplayerMissionInfo mission = record;
    // Missions are identified by name and the first match wins. The index has to be right before
    // the steps below, because the deck and flight fillers ask GetSelectedMission what to offer; a
    // name that is not in the list leaves the earlier index.
    for (size_t i = 0; i < missions.size(); ++i)
        if (missions[i].name == mission.name) {
            selectedMission = int(i);
            break;
        }
    Choose(missionDropdown.Get(), selectedMission);
    missionApplied = true;
    SetMultiplayerMissionInfoWindow(mission);
    SetMultiplayerMissionGameType(mission);
    SetMultiplayerMissionSlots(mission);
    SetMultiplayerShipPlans();
    SetMultiplayerMissionFlights(mission);
    SetMultiplayerMissionDeck();
    SetMultiplayerMissionPiles(mission);
}

void CreateKQSessionDialog::SetMultiplayerMissionInfoWindow(const MultiplayerMissionInfo& mission)
{
    if (!missionRulesWindow)
        return;
    missionRulesWindow->SetVisible(true);
    InfoWindowComponent::_infoWindowsList.clear();
    missionRulesWindow->AddScreens(mission.GetInfoWindowConfig(), mission.GetNameFromConfig());
    missionRulesWindow->ShowHiddenFirst(false);
}

// A mission either leaves the game type open, and the list is unlocked, or fixes it, and the list
// is set and locked. For a player in a live game who picks a strictly real-time mission,
// SetRealtime(true) returns without changing anything, blockedByLiveGame becomes true, the submit
// button is locked and a message says why. The next mission clears the flag and frees the button
// unless it is blocked too.
void CreateKQSessionDialog::SetMultiplayerMissionGameType(const MultiplayerMissionInfo& mission)
{
    blockedByLiveGame = false;
    if (mission.IsGameTypeOptional()) {
        // The previous mission's lock goes; a live game keeps its own.
        if (!inLiveGame())
            synchroList->Enable();
    } else {
        synchroList->Disable();
        const bool realtime = mission.IsStrictlyRealtime();
        SetRealtime(realtime);
        // A second live game is refused: the session cannot be created as the mission asks.
        blockedByLiveGame = realtime && inLiveGame();
    }
    synchroList->UpdateUIState();
    if (blockedByLiveGame) {
        submitButton->Disable();
        if (Game* game = GetZUDeze())
            game->ShowMessageWindow(TableTexts("gameselectStrings").Msg(Kiln::String("info_label")),
                                    TableTexts("lobbyStrings").Msg(Kiln::String("message_one_realtime_game")));
    } else {
        submitButton->Enable();
    }
}

// Turns the mission's player limits into locks on seats 2 and 3. Limits of 3 to 3 make seat 2
// required and seat 3 closed; 2 to 2 closes both; 4 to 4 makes both required; 2 to 4 locks
// neither. Seats 0 and 1 are not touched.
void CreateKQSessionDialog::SetMultiplayerMissionSlots(const MultiplayerMissionInfo& mission)
{
    const int fewest = mission.GetMinPlayers();
    const int most = mission.GetMaxPlayers();
    // Seats 2 and 3 (from 0) are the ones a mission fixes; the previous mission's locks go.
    for (int seat : {2, 3})
        if (TEV::UIDropdown* list = GetSlotList(seat))
            list->Enable();
    auto lock = [this](int seat, TEV::MultiplayerLobbyV2::SlotStatus status) {
        SetSlotStatus(seat, status);
        if (TEV::UIDropdown* list = GetSlotList(seat))
            list->Disable();
    };
    if (fewest > 2)
        lock(2, TEV::MultiplayerLobbyV2::SLOT_REQUIRED);
    if (fewest > 3)
        lock(3, TEV::MultiplayerLobbyV2::SLOT_REQUIRED);
    if (most <= 3)
        lock(3, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
    if (most < 3)
        lock(2, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
    for (int seat : {2, 3})
        if (TEV::UIDropdown* list = GetSlotList(seat))
            list->UpdateUIState();
}

void CreateKQSessionDialog::SetMultiplayerMissionFlights(const MultiplayerMissionInfo& mission)
{
    for (Ptr<TEV::UIDropdown>& list : flightLists)
        list->Enable();
    if (mission.HasSpecialFlights()) {
        for (Ptr<TEV::UIDropdown>& list : flightLists)
            Choose(list.Get(), 1);
        // Entry 1 of a base-game list is no flight: the mission still flies flight I.
        if (!IsFlightPlayed(1) && !IsFlightPlayed(2) && !IsFlightPlayed(3))
            Choose(flightLists[0].Get(), 0);
        for (Ptr<TEV::UIDropdown>& list : flightLists) {
            list->Disable();
            list->UpdateUIState();
        }
        return;
    }
    const std::vector<MissionDescriptionTypes::Flight> picked = mission.GetFligthsPicked();
    const std::vector<MissionDescriptionTypes::Flight> changeable = mission.GetFligthsAvailabelToChange();
    auto has = [](const std::vector<MissionDescriptionTypes::Flight>& list, int flight) {
        return std::find(list.begin(), list.end(), flight) != list.end();
    };
    if (!picked.empty()) {
        for (Ptr<TEV::UIDropdown>& list : flightLists)
            if (showsNoFlight(list.Get()))
                Choose(list.Get(), 0);
        for (int f = 1; f <= kFlights; ++f)
            if (!has(picked, f))
                RemoveFlight(f);
    }
    for (int f = 1; f <= kFlights; ++f) {
        TEV::UIDropdown* list = GetFlightList(f);
        if (!has(changeable, f))
            list->Disable();
        list->UpdateUIState();
    }
}

void CreateKQSessionDialog::SetMultiplayerMissionPiles(const MultiplayerMissionInfo& mission)
{
    if (mission.IsPileSettingLocked())
        tilesList->Disable();
    else
        tilesList->Enable();
    // Own piles may come as a file or as a list, for any one flight; one of the six is enough to
    // replace the whole choice by the single mission entry.
    const bool ownPiles = !mission.GetPileConfigSTI().isEmpty() || !mission.GetPileConfigSTII().isEmpty() ||
                          !mission.GetPileConfigSTIII().isEmpty() || !mission.GetPileListConfigSTI().isEmpty() ||
                          !mission.GetPileListConfigSTII().isEmpty() || !mission.GetPileListConfigSTIII().isEmpty();
    // The list is filled again just when its kind of entries has to change. Between two missions
    // without own piles, the player's choice of expansion or classic stays.
    const bool showsOwn = GetChosenKey(tilesList.Get()) == Kiln::String(kCustom);
    // The previous mission's own piles go with it.
    if (ownPiles || showsOwn)
        FillTilesChoices(ownPiles);
    tilesList->UpdateUIState();
}

Kiln::String CreateKQSessionDialog::GetMissionName(int index) const
{
    return index >= 0 && index < int(missions.size()) ? MissionsAdapter::GetName(missions[size_t(index)])
                                                      : Kiln::String();
}

Kiln::String CreateKQSessionDialog::GetMissionPerex(int index) const
{
    return index >= 0 && index < int(missions.size()) ? MissionsAdapter::GetPerex(missions[size_t(index)])
                                                      : Kiln::String();
}

void CreateKQSessionDialog::OnMissionsShown()
{
    if (missionsAdapter) {
        if (Game* game = GetZUDeze())
            missionsAdapter->newMissionNames = game->GetNewMultiplayerMissions();
        // The adapter is told before the selection is restored below, because the notice resets
        // it.
        missionsAdapter->NotifyDataSetChanged();
    }
    if (missionDropdown && missionDropdown->GetList())
        missionDropdown->GetList()->SetSelected(selectedMission, false);
    if (missionNewMark)
        missionNewMark->SetVisible(false);
    OnMissionsShownEvent shown;
    InvokeListeners(OnMissionsShownEvent::CLASS_NAME, &shown);
}

// Carries the player's options over to the new mission by way of the save file. The present
// choices are written under the new mission's name; SetFromConfig then applies that mission first
// and puts back those saved choices that it still allows. Without a file, for instance with no
// active profile, the mission is applied directly.
void CreateKQSessionDialog::OnMissionPicked(int index)
{
    // Set before saving, since SaveSettings asks GetSelectedMission which mission to write.
    selectedMission = index;
    SaveSettings();
    // Saving wrote the file before the mission's keys: once more, now naming the mission.
    SaveSettingConfigToFile();
    const Kiln::String path = GetSavePath();
    Ptr<Kiln::Config> saved =
        !path.isEmpty() && Kiln::File::fileExists(path.c_str()) ? Kiln::Config::LoadFromYaml(path.c_str()) : nullptr;
    if (saved && saved->IsMap())
        SetFromConfig(saved.Get());
    else
        SetByMission(index);
    OnMissionSelectEvent picked;
    picked.index = index;
    InvokeListeners(OnMissionSelectEvent::CLASS_NAME, &picked);
}

CreateKQSessionDialog::~CreateKQSessionDialog() = default;

// A list made with hosted false has no host yet and must get one by SetListContainer before it is
// opened, as FillSpeedChoices does for speedRTList. Both the panel and the returned pointer hold
// the list.
Ptr<TEV::UIDropdown> CreateKQSessionDialog::addList(TEV::Area* panel, bool hosted)
{
    Ptr<TEV::UIDropdown> list = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    list->RegisterListener(TEV::UIOnSelectEvent::CLASS_NAME, this);
    list->RegisterListener(TEV::UIOpenEvent::CLASS_NAME, this);
    list->RegisterListener(TEV::UIPreOpenEvent::CLASS_NAME, this);
    if (hosted)
        list->SetListContainer(listContainer.Get());
    panel->Add(Ptr<TEV::Component>(list.Get()));
    return list;
}

// The lists that share listContainer and the plain row size. missionDropdown uses the host too but
// is left out, because its larger cards and its own events are handled apart in sizeListHost and
// ProcessGesture.
std::vector<TEV::UIDropdown*> CreateKQSessionDialog::hostedLists() const
{
    std::vector<TEV::UIDropdown*> lists{
        synchroList.Get(), tilesList.Get(),   flightLists[0].Get(), flightLists[1].Get(),  flightLists[2].Get(),
        speedList.Get(),   speedRTList.Get(), deckList.Get(),       gameControlList.Get(), autostartList.Get()};
    for (int i = 0; i < slotCount; ++i)
        lists.push_back(GetSlotList(i));
    return lists;
}

const MultiplayerMissionInfo* CreateKQSessionDialog::GetSelectedMission() const
{
    // Null means that no mission's rules apply: outside mission mode, before a list is set and for
    // an index past its end. Callers have to test for it.
    if (!missionMode || selectedMission < 0 || selectedMission >= int(missions.size()))
        return nullptr;
    return &missions[size_t(selectedMission)];
}

// ---- Entries ----

CreateKQSessionDialog::Choices CreateKQSessionDialog::GetGameModeChoices()
{
    Choices out;
    for (const cs::Entry& entry : cs::kGameModes)
        out.push_back(cs::record(entry));
    return out;
}

CreateKQSessionDialog::Choices CreateKQSessionDialog::GetSpeedTBChoices()
{
    Choices out;
    // The image number equals the speed that SaveSettings writes. Entry 0 has the texts of
    // "setting_speed_tb1" and speed_5.png, entry 5 those of "setting_speed_tb6" and speed_0.png.
    for (int i = 0; i < cs::kTurnBasedSpeeds; ++i) {
        const std::string stem = "setting_speed_tb" + std::to_string(i + 1);
        const std::string image = "multiplayerMenu/speed_" + std::to_string(5 - i) + ".png";
        out.emplace_back(Kiln::String((stem + "_short").c_str()), Kiln::String(stem.c_str()),
                         Kiln::String((stem + "_desc").c_str()), Kiln::String(image.c_str()), Kiln::String());
    }
    return out;
}

CreateKQSessionDialog::Choices CreateKQSessionDialog::GetSpeedRTChoices()
{
    Choices out;
    // Same scheme, counted from 6: entry 0 is "setting_speed_rt1" with speed_6.png and entry 3 is
    // "setting_speed_rt4" with speed_3.png. Speeds 3 to 5 thus occur in both lists, so
    // SetFromConfig has to look at which list is visible.
    for (int i = 0; i < cs::kRealTimeSpeeds; ++i) {
        const std::string stem = "setting_speed_rt" + std::to_string(i + 1);
        const std::string image = "multiplayerMenu/speed_" + std::to_string(6 - i) + ".png";
        out.emplace_back(Kiln::String((stem + "_short").c_str()), Kiln::String(stem.c_str()),
                         Kiln::String((stem + "_desc").c_str()), Kiln::String(image.c_str()), Kiln::String());
    }
    return out;
}

CreateKQSessionDialog::Choices CreateKQSessionDialog::GetTilesChoices(bool expansion, bool custom)
{
    if (custom)
        return {cs::record(cs::kTilesMission)};
    Choices out;
    if (expansion)
        out.push_back(cs::record(cs::kTilesExpansion));
    out.push_back(cs::record(cs::kTilesClassic));
    return out;
}

// In mission mode without a selected mission no deck is offered at all. A mission with scripts for
// just "roughDeck" and "vrDeck" gets these two at positions 0 and 1, so a deck has to be looked up
// by its key, not by its position in the table.
CreateKQSessionDialog::Choices CreateKQSessionDialog::GetDeckChoices(bool expansion, bool) const
{
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    // Outside mission mode every deck but the custom one; a mission offers the decks it has a
    // script for.
    const bool offered[] = {!missionMode || (mission && mission->HasOriginalDeckScript()),
                            !missionMode || (mission && mission->HasDigitalDeckScript()),
                            !missionMode || (mission && mission->HasRoughDeckScript()),
                            expansion && (!missionMode || (mission && mission->HasVRDeckScript())),
                            expansion && (!missionMode || (mission && mission->HasVRRoughDeckScript())),
                            missionMode && mission && mission->HasCustomDeckScript()};
    Choices out;
    for (size_t i = 0; i < std::size(cs::kDecks); ++i)
        if (offered[i])
            out.push_back(cs::record(cs::kDecks[i]));
    return out;
}

CreateKQSessionDialog::Choices CreateKQSessionDialog::GetGameControlChoices()
{
    Choices out;
    for (const cs::Entry& entry : cs::kGameControls)
        out.push_back(cs::record(entry));
    return out;
}

void CreateKQSessionDialog::AddToSlotData(Choices& choices, const char* kind)
{
    // "reserved" gives the texts "slot_type_reserved" and "slot_type_reserved_desc" and the image
    // "multiplayerMenu/reserved.png"; "closed" borrows the picture of the flight that is not
    // flown. The key stays empty, so seats are told apart by slotKinds.
    const std::string k = kind ? kind : "";
    const std::string image = k == "closed" ? "multiplayerMenu/noship.png" : "multiplayerMenu/" + k + ".png";
    choices.emplace_back(Kiln::String(("slot_type_" + k).c_str()), Kiln::String(("slot_type_" + k).c_str()),
                         Kiln::String(("slot_type_" + k + "_desc").c_str()), Kiln::String(image.c_str()),
                         Kiln::String());
}

// ---- Lists ----

void CreateKQSessionDialog::setChoices(TEV::UIDropdown* list, const Choices& choices, int slot, int flight)
{
    if (!list)
        return;
    const TableTexts texts("lobbyStrings");
    // The texts are translated in a copy, and reservedText is left alone, since findKey and the
    // settings work with the untranslated key. The list gets a new adapter and its selection goes
    // to entry 0; callers that want another default choose it afterwards.
    Choices shown = choices;
    for (TEV::UIBIgPreviewData& entry : shown) {
        entry.previewText = texts.Msg(entry.previewText);
        entry.title = texts.Msg(entry.title);
        entry.description = texts.Msg(entry.description);
    }
    Ptr<TEV::UIBigPreviewDropdown> adapter;
    if (slot >= 0) {
        Ptr<KQSlotTypeAdapter> seat = new KQSlotTypeAdapter(shown, slot);
        seat->itemWidth = choiceItemWidth;
        seat->itemHeight = choiceItemHeight;
        // The creator's seat shows the login alone.
        if (slot > 0)
            seat->SetResLabel(Ptr<TEV::UITextArea>(GetSlotLabel(slot)));
        adapter = seat.Get();
    } else if (flight > 0) {
        Ptr<FlightSettingsAdapter> plans = new FlightSettingsAdapter(shown, flight);
        plans->itemWidth = choiceItemWidth;
        plans->itemHeight = choiceItemHeight;
        adapter = plans.Get();
    } else {
        Ptr<CommonSettingsAdapter> common = new CommonSettingsAdapter(shown);
        common->itemWidth = choiceItemWidth;
        common->itemHeight = choiceItemHeight;
        adapter = common.Get();
    }
    // A replaced seat adapter takes its kind label with it.
    if (auto* old = dynamic_cast<KQSlotTypeAdapter*>(list->GetAdapter()); old && old->kindLabel)
        old->kindLabel->RemoveFromParent();
    list->SetAdapter(adapter.Get());
    if (!shown.empty())
        Choose(list, 0);
}

int CreateKQSessionDialog::GetEntryCount(const TEV::UIDropdown* list)
{
    // No list, no adapter or an adapter of another kind counts as zero entries, so loops over the
    // result need no test of their own.
    auto* adapter = list ? dynamic_cast<TEV::UIBigPreviewDropdown*>(list->GetAdapter()) : nullptr;
    return adapter ? adapter->GetCount() : 0;
}

const TEV::UIBIgPreviewData* CreateKQSessionDialog::GetEntry(const TEV::UIDropdown* list, int index)
{
    auto* adapter = list ? dynamic_cast<TEV::UIBigPreviewDropdown*>(list->GetAdapter()) : nullptr;
    if (!adapter || index < 0 || index >= adapter->GetCount())
        return nullptr;
    return &adapter->GetItem(index);
}

Kiln::String CreateKQSessionDialog::GetChosenKey(const TEV::UIDropdown* list)
{
    const TEV::UIBIgPreviewData* entry = GetEntry(list, GetChoice(list));
    return entry ? entry->reservedText : Kiln::String();
}

int CreateKQSessionDialog::findKey(const TEV::UIDropdown* list, const Kiln::String& key)
{
    for (int i = 0; i < GetEntryCount(list); ++i)
        if (GetEntry(list, i)->reservedText == key)
            return i;
    return -1;
}

bool CreateKQSessionDialog::chooseKey(TEV::UIDropdown* list, const Kiln::String& key)
{
    // A key that is not on offer leaves the choice as it is. SetFromConfig relies on it: a saved
    // deck the present mission lacks changes nothing.
    const int index = findKey(list, key);
    if (index < 0)
        return false;
    Choose(list, index);
    return true;
}

bool CreateKQSessionDialog::showsNoFlight(const TEV::UIDropdown* list)
{
    return GetEntryCount(list) > 0 && GetChosenKey(list) == Kiln::String(kNoFlight);
}

void CreateKQSessionDialog::FillSynchroChoices()
{
    FillGameModeChoices();
}

void CreateKQSessionDialog::FillGameModeChoices()
{
    setChoices(synchroList.Get(), GetGameModeChoices());
    // A player in a live game may create turn-based sessions only.
    if (inLiveGame()) {
        // setChoices has just chosen entry 0, real time, so turn-based play has to be set here and
        // not merely locked.
        synchroList->Disable();
        SetRealtime(false);
    }
}

void CreateKQSessionDialog::FillSpeedChoices()
{
    setChoices(speedList.Get(), GetSpeedTBChoices());
    Choose(speedList.Get(), cs::kTurnBasedSpeedDefault);
    setChoices(speedRTList.Get(), GetSpeedRTChoices());
    Choose(speedRTList.Get(), cs::kRealTimeSpeedDefault);
    speedList->SetListContainer(listContainer.Get());
    speedRTList->SetListContainer(listContainer.Get());
    speedList->Enable();
}

void CreateKQSessionDialog::fillSlot(int slot, const std::vector<const char*>& kinds, int choice)
{
    TEV::UIDropdown* list = GetSlotList(slot);
    if (!list)
        return;
    Choices choices;
    std::vector<Kiln::String> names;
    for (const char* kind : kinds) {
        AddToSlotData(choices, kind);
        names.emplace_back(kind);
    }
    // The kinds are kept beside the adapter, in the same order, because its entries hold
    // translated texts. SetSlotStatus looks a status up here and uses the position found as the
    // list's choice.
    slotKinds[size_t(slot)] = names;
    setChoices(list, choices, slot);
    Choose(list, choice);
}

void CreateKQSessionDialog::FillSlot1Choices()
{
    TEV::UIDropdown* list = GetSlotList(0);
    if (!list)
        return;
    // The creator's own seat: literal texts, no string table.
    Choices choices{TEV::UIBIgPreviewData(Kiln::String("Yourself"), Kiln::String("Yourself"),
                                          Kiln::String("Gotta play your own battles man!"),
                                          Kiln::String("multiplayerMenu/option_full_control.png"), Kiln::String())};
    slotKinds[0] = {Kiln::String("required")};
    Ptr<KQSlotTypeAdapter> seat = new KQSlotTypeAdapter(choices, 0);
    seat->itemWidth = choiceItemWidth;
    seat->itemHeight = choiceItemHeight;
    list->SetAdapter(seat.Get());
    Choose(list, 0);
}

void CreateKQSessionDialog::FIllSlot2Choices()
{
    fillSlot(1, {"required", "reserved"}, 0);
}

void CreateKQSessionDialog::FillSlot3Choices()
{
    // A mission locks this seat and the next one to "required" or "closed", so both kinds have to
    // be on offer; SetSlotStatus passes silently over a kind that is missing. Both seats start as
    // optional, position 1.
    fillSlot(2, {"required", "optional", "reserved", "closed"}, 1);
}

void CreateKQSessionDialog::FIllSlot4Choices()
{
    fillSlot(3, {"required", "optional", "reserved", "closed"}, 1);
}

void CreateKQSessionDialog::FillTilesChoices(bool custom)
{
    const Choices choices = GetTilesChoices(true, custom);
    setChoices(tilesList.Get(), choices);
    Choose(tilesList.Get(), choices.size() > 1 ? 1 : 0);
}

void CreateKQSessionDialog::FillDeckChoices()
{
    const Choices choices = GetDeckChoices(true);
    setChoices(deckList.Get(), choices);
    if (!missionMode && int(choices.size()) > cs::kDeckDefault)
        Choose(deckList.Get(), cs::kDeckDefault);
}

void CreateKQSessionDialog::FillGameControlChoices()
{
    setChoices(gameControlList.Get(), GetGameControlChoices());
}

void CreateKQSessionDialog::FillFlightsChoices()
{
    // For each flight the list holds the ships on offer, then "no flight". A mission with special
    // ship plans narrows the ships to the one plan it names; otherwise the normal ship and, with
    // the expansion, its variants are offered.
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    const bool variants = !missionMode || (mission && mission->IsVoidRelic());
    const bool prescribed = missionMode && mission && mission->HasSpecialShipPlans();
    for (int f = 1; f <= kFlights; ++f) {
        const std::string base = cs::kFlightNames[f - 1];
        const std::string number = std::to_string(f);
        Kiln::String plan;
        if (prescribed) {
            // Of several plans the first in the set's order is taken; with none, plan stays empty,
            // matches no key and leads to the custom entry below.
            const std::set<Kiln::String> plans = mission->GetShipPlans(f);
            if (!plans.empty())
                plan = *plans.begin();
        }
        Choices choices;
        bool matched = false;
        auto offer = [&](const cs::FlightEntry& entry) {
            const Kiln::String key((base + entry.keySuffix).c_str());
            // In an expansion mission with the plan "II-growing" for flight 2, the keys "II",
            // "II-random" and "II-amoeba_with_random_holes" are passed over, and the list ends up
            // with "II-growing" and "no flight".
            if (prescribed && key != plan)
                return;
            matched = true;
            choices.emplace_back(Kiln::String(entry.name), Kiln::String(entry.name), Kiln::String(entry.description),
                                 Kiln::String((std::string(entry.imageStem) + number + ".png").c_str()),
                                 Kiln::String());
            choices.back().reservedText = key;
        };
        offer(cs::kFlightNormal);
        if (variants)
            for (const cs::FlightEntry& entry : cs::kFlightVariants)
                offer(entry);
        // A plan that matches none of the ships on offer is shown as a custom ship. Its key is
        // then the custom one and not the plan's name; SaveSettings takes the plans themselves
        // from the mission.
        if (prescribed && !matched) {
            TEV::UIBIgPreviewData custom = cs::record(cs::kFlightCustom);
            custom.image = Kiln::String((std::string(cs::kFlightCustom.image) + number + ".png").c_str());
            choices.push_back(custom);
        }
        choices.push_back(cs::record(cs::kNoFlight));
        TEV::UIDropdown* list = flightLists[f - 1].Get();
        setChoices(list, choices, -1, f);
        // With the variants there are five entries (normal, random, growing, amoeba, no flight)
        // and position 2, the growing ship, is the default. Two entries give position 1, no
        // flight, which the check after the loop makes up for in flight I.
        Choose(list, choices.size() > 3 ? 2 : 1);
    }
    // Two-entry lists default to no flight: a game needs one, so flight I plays.
    if (!IsFlightPlayed(1) && !IsFlightPlayed(2) && !IsFlightPlayed(3))
        Choose(flightLists[0].Get(), 0);
    // Only now may a flight refuse to be switched off.
    for (int f = 0; f < kFlights; ++f)
        if (auto* adapter = dynamic_cast<FlightSettingsAdapter*>(flightLists[f]->GetAdapter()))
            adapter->SetOtherLists(flightLists[(f + 1) % kFlights].Get(), flightLists[(f + 2) % kFlights].Get());
}

void CreateKQSessionDialog::FillAutostartChoices()
{
    Choices choices;
    // The game type has to be set before this is asked. Turn-based play offers autostart at 0 and
    // manual start at 1; in real time manual start is alone at 0. The position alone does not say
    // which is meant, and SaveSettings therefore looks at isLive too.
    if (!IsRealtimeChosen())
        choices.push_back(cs::record(cs::kAutostart));
    choices.push_back(cs::record(cs::kManualStart));
    setChoices(autostartList.Get(), choices);
}

TEV::UIDropdown* CreateKQSessionDialog::GetFlightList(MissionDescriptionTypes::Flight flight) const
{
    return flight >= 1 && flight <= kFlights ? flightLists[flight - 1].Get() : nullptr;
}

// ---- Rules between the lists ----

bool CreateKQSessionDialog::inLiveGame() const
{
    return lobbyData && lobbyData->IsOnlineUserInLiveGame();
}

bool CreateKQSessionDialog::IsRealtimeChosen() const
{
    return !synchroList || GetEntryCount(synchroList.Get()) == 0 || GetChoice(synchroList.Get()) == 0;
}

void CreateKQSessionDialog::SetRealtime(bool realtime)
{
    if (realtime && inLiveGame())
        return;
    // One speed list is visible after this and the other hidden; SetFromConfig reads that to
    // decide which scale a saved speed is on.
    speedRTList->SetVisible(realtime);
    speedList->SetVisible(!realtime);
    // The choice comes before the autostart refill, which asks for it. The refill also puts
    // autostart back to its first entry, so a saved autostart choice has to be set after this
    // call.
    Choose(synchroList.Get(), realtime ? 0 : 1);
    FillAutostartChoices();
}

void CreateKQSessionDialog::SetSlotStatus(int slot, TEV::MultiplayerLobbyV2::SlotStatus status)
{
    TEV::UIDropdown* list = GetSlotList(slot);
    if (!list)
        return;
    const Kiln::String name = TranslateSlotStatusToName(status);
    const std::vector<Kiln::String>& kinds = slotKinds[size_t(slot)];
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == name) {
            // The adapter is told first: telling it resets the list's selection.
            if (list->GetAdapter())
                list->GetAdapter()->NotifyDataSetChanged();
            Choose(list, int(i));
            return;
        }
}

void CreateKQSessionDialog::SetTileSetting(const Kiln::String& shortName)
{
    // The entries were translated when the list was filled, so the name is compared both as given
    // and in translation.
    const Kiln::String shown = TableTexts("lobbyStrings").Msg(shortName);
    for (int i = 0; i < GetEntryCount(tilesList.Get()); ++i) {
        const Kiln::String& entry = GetEntry(tilesList.Get(), i)->previewText;
        if (entry == shortName || entry == shown) {
            if (tilesList->GetAdapter())
                tilesList->GetAdapter()->NotifyDataSetChanged();
            Choose(tilesList.Get(), i);
            return;
        }
    }
}

void CreateKQSessionDialog::AddFlight(MissionDescriptionTypes::Flight flight)
{
    TEV::UIDropdown* list = GetFlightList(flight);
    if (list && showsNoFlight(list))
        Choose(list, 0);
}

void CreateKQSessionDialog::RemoveFlight(MissionDescriptionTypes::Flight flight)
{
    TEV::UIDropdown* list = GetFlightList(flight);
    if (list && GetEntryCount(list) > 0)
        Choose(list, GetEntryCount(list) - 1);
}

bool CreateKQSessionDialog::IsFlightPlayed(MissionDescriptionTypes::Flight flight) const
{
    const TEV::UIDropdown* list = GetFlightList(flight);
    return GetEntryCount(list) > 0 && !showsNoFlight(list);
}

Kiln::String CreateKQSessionDialog::GetSelectedDeck() const
{
    // Gives the value for "missionDeck": in a mission the script that belongs to the chosen deck,
    // otherwise the deck's key. SaveSettings writes the player's choice itself to "deck", so both
    // are kept.
    const Kiln::String key = GetChosenKey(deckList.Get());
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    if (!mission)
        return key;
    const std::string k = key.c_str();
    if (k == "originalDeck" && mission->HasOriginalDeckScript())
        return mission->GetOriginalDeckScript();
    if (k == "digitalDeck" && mission->HasDigitalDeckScript())
        return mission->GetDigitalDeckScript();
    if (k == "roughDeck" && mission->HasRoughDeckScript())
        return mission->GetRoughDeckScript();
    if (k == "vrDeck" && mission->HasVRDeckScript())
        return mission->GetVRDeckScript();
    if (k == "vrRoughDeck" && mission->HasVRRoughDeckScript())
        return mission->GetVRRoughDeckScript();
    if (k == kCustom && mission->HasCustomDeckScript())
        return mission->GetCustomDeckScript();
    return key;
}

// ---- Look, layout and input ----

void CreateKQSessionDialog::InitUI()
{
    // The framework fills the game type, the speeds and the seats through the fillers above.
    TEV::CreateSessionDialog::InitUI();
    FillTilesChoices(false);
    FillDeckChoices();
    FillGameControlChoices();
    FillFlightsChoices();
    FillAutostartChoices();
    applyLook();
    const Kiln::String path = GetSavePath();
    Ptr<Kiln::Config> saved =
        !path.isEmpty() && Kiln::File::fileExists(path.c_str()) ? Kiln::Config::LoadFromYaml(path.c_str()) : nullptr;
    if (!path.isEmpty() && Kiln::File::fileExists(path.c_str()) && !(saved && saved->IsMap()))
        S3E_TRACE("KQ", "Create session: \"%s\" cannot be read: the defaults stay", path.c_str());
    // A readable file takes the place of the defaults below, which are for a first use or an
    // unreadable file.
    if (saved && saved->IsMap()) {
        SetFromConfig(saved.Get());
        return;
    }
    if (!missionMode && showsNoFlight(flightLists[0].Get()))
        Choose(flightLists[0].Get(), 0);
    // Has no effect for a player in a live game, for whom FillGameModeChoices has already set
    // turn-based play. A mission applied afterwards may still change the game type.
    SetRealtime(true);
    if (missionMode)
        SetFirstAvailableMission();
}

void CreateKQSessionDialog::applyLook()
{
    content->SetBgType(TEV::Area::BG_IMAGE);
    content->SetTexture("multiplayerMenu/detail.png");
    content->SetBgColor(255, 255, 255, 255);
    content->SetDrawLayer(GetDrawLayer(0) + 1);

    nameBox->SetBgType(TEV::Area::BG_9PATCH);
    nameBox->SetTexture(CommonSettingsAdapter::kBorder);
    nameBox->SetBgColor(255, 255, 255, 255);
    nameBox->SetPadding(20, 15, 25, 30);
    nameBox->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    nameBox->SetTextColor(0, 204, 255, 255);
    nameBox->SetClearButtonOnlyWhileFocused(true);
    if (TEV::BMLabel* label = nameBox->GetLabel()) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->SetFontSize2Scale(45);
    }
    const Kiln::String owner = onlineAccount ? onlineAccount->login : Kiln::String("Offline Player");
    nameBox->SetText((owner + Kiln::String("'s game")).c_str());
    nameBox->SetVisible(!missionMode);
    nameBox->SetCursorColor(100, 224, 255, 200);
    nameBox->UpdateLabel(nameBox->GetPadding());

    closeButton->SetTexture("common/close_win.png");
    closeButton->SetText("");
    closeButton->SetBgType(TEV::Area::BG_IMAGE);
    closeButton->SetBgColor(255, 255, 255, 255);
    closeButton->hitMargin = TEV::Component::Margin{30, 30, 30, 30};

    for (int i = 0; i < slotCount; ++i) {
        TEV::UITextArea* label = GetSlotLabel(i);
        label->SetTextColor(255, 255, 255, 255);
        label->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        label->SetFont("#roboto");
        if (TEV::BMLabel* text = label->GetLabel())
            text->SetFontSize2Scale(35);
        label->UpdateLabel(label->GetPadding());
    }

    submitButton->SetTexture("common/button.png");
    submitButton->SetTextColor(255, 255, 255, 255);
    submitButton->SetBgType(TEV::Area::BG_IMAGE);
    submitButton->SetBgColor(255, 255, 255, 255);
    submitButton->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    submitButton->SetPadding(20, 30, 30, 30);
    if (TEV::BMLabel* label = submitButton->GetLabel())
        label->SetFontSize2Scale(40);
    submitButton->SetText(TableTexts("lobbyStrings").Msg(Kiln::String("lobby_create_session")).c_str());

    listContainer->SetBgColor(255, 255, 255, 255);
    listContainer->SetBgType(TEV::Area::BG_IMAGE);
    listContainer->SetTexture("multiplayerMenu/detail_without_border_black.png");
    listContainer->SetName(Kiln::String("_dropdownBg"));

    // The faces draw the lists; the panels behind them are the backing.
    for (TEV::UIDropdown* list : hostedLists()) {
        list->SetBgType(TEV::Area::BG_NONE);
        list->UpdateUIState();
    }
}

float CreateKQSessionDialog::GetSlotCellSize(float width, int slots)
{
    // 80 is the left edge of the first cell and 30 the gap after each one. A width of 1500 with 4
    // seats gives (1500 - 80 - 30) / 4 - 30 = 317.5; SetSize then steps x by 347.5 and the last
    // cell ends at 1440. Without seats the size is 0, which avoids a division by zero.
    return slots > 0 ? ((width - 80.0f) - 30.0f) / float(slots) - 30.0f : 0.0f;
}

void CreateKQSessionDialog::GetListHostSize(int entries, float itemWidth, float itemHeight, float screenHeight,
                                            float& width, float& height)
{
    // 50 is added to the rows in both directions. Three rows of 200 need 650; on a screen 600.5
    // high the host gets 600 and is shorter than its rows.
    width = itemWidth + 50.0f;
    height = std::min(float(entries) * itemHeight + 50.0f, std::floor(screenHeight));
}

// Runs from the pre-open events: one host serves lists of different length, so it has to be sized
// for the list about to open and not when a list is filled. Without a virtual screen the height is
// in effect not capped.
void CreateKQSessionDialog::sizeListHost(const TEV::UIDropdown* list)
{
    float screenHeight = 1e9f;
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && game->GetVirtualScreen())
        screenHeight = game->GetVirtualScreen()->GetVirtualHeight();
    const int entries = list && list->GetAdapter() ? list->GetAdapter()->GetCount() : 0;
    float w = 0.0f;
    float h = 0.0f;
    // The mission cards are larger than the settings' rows.
    if (list && list == missionDropdown.Get())
        GetListHostSize(entries, PickerItem::kWidth * MissionPickerItem::kScale,
                        PickerItem::kHeight * MissionPickerItem::kScale, screenHeight, w, h);
    else
        GetListHostSize(entries, choiceItemWidth, choiceItemHeight, screenHeight, w, h);
    listContainer->SetSize(w, h);
    // The host lies in the dialog's frame: centred on the frame, not on the screen.
    listContainer->SetPosition(content->GetWidth() / 2 - w / 2, content->GetHeight() / 2 - h / 2);
}

void CreateKQSessionDialog::SetSize(float w, float h)
{
    TEV::CreateSessionDialog::SetSize(w, h);
    listContainer->SetSize(choiceItemWidth, choiceItemHeight);
    panelA->SetPosition(75, 370);
    panelA->SetSize(1350, 550);
    closeButton->SetPosition(w - 92, 20);
    closeButton->SetSize(52, 52);
    nameBox->SetPosition(w / 2 - 350, 125);
    nameBox->SetSize(800, 150);
    nameBox->UpdateLabel(nameBox->GetPadding());
    synchroList->SetPosition(85, 50);
    synchroList->SetSize(600, 126);
    tilesList->SetPosition(85, 210);
    tilesList->SetSize(600, 110);
    for (TEV::UIDropdown* list : {speedList.Get(), speedRTList.Get()}) {
        list->SetPosition(730, 50);
        list->SetSize(600, 126);
    }
    deckList->SetPosition(730, 210);
    deckList->SetSize(600, 126);
    gameControlList->SetPosition(730, 370);
    gameControlList->SetSize(600, 126);
    for (int f = 0; f < kFlights; ++f) {
        flightLists[f]->SetPosition(100 + 160 * float(f), 360);
        flightLists[f]->SetSize(126, 126);
    }
    const float c = GetSlotCellSize(w, slotCount);
    slotPanel->SetPosition(0, 1000);
    slotPanel->SetSize(w - 80, c);
    submitButton->SetPosition(w / 2 - 225, h - 220);
    submitButton->SetSize(450, 150);
    // Placed from the submit button's y, which has to be set by now: 240 above it leaves 40
    // between the panel of height 200 and the button.
    panelB->SetPosition(w / 2 - 300, submitButton->GetY() - 240);
    panelB->SetSize(600, 200);
    autostartList->SetSize(panelB->GetWidth() - 100, 126);
    autostartList->SetPosition((panelB->GetWidth() - autostartList->GetWidth()) / 2,
                               (panelB->GetHeight() - autostartList->GetHeight()) / 2);
    float x = 80.0f;
    for (int i = 0; i < slotCount; ++i, x += c + 30.0f) {
        TEV::UIDropdown* list = GetSlotList(i);
        list->SetPosition(x, 0);
        list->SetSize(c, c);
        TEV::UITextArea* label = GetSlotLabel(i);
        label->SetPosition(x - 10, list->GetY() + list->GetHeight() - 10);
        label->SetSize(c, 40);
        label->UpdateLabel(label->GetPadding());
        if (auto* seat = dynamic_cast<KQSlotTypeAdapter*>(list->GetAdapter()); seat && seat->kindLabel) {
            seat->kindLabel->SetPosition(label->GetX(), label->GetY());
            seat->kindLabel->SetSize(label->GetWidth(), label->GetHeight());
        }
        list->UpdateUIState();
    }
    // In mission mode the mission list stands where the name field was.
    missionDropdown->SetSize(1100, 150);
    missionDropdown->SetPosition(80, 125);
    missionNewMark->SetSize(40, 100);
    missionNewMark->SetDrawLayer(6);
    missionNewMark->SetAnimLayer(6);
    missionNewMark->SetPosition(missionDropdown->GetWidth() - 20, 17);
    missionRulesWindow->SetPosition(1200, 95);
    missionRulesWindow->SetHiddenPosition(CIwFVec2(1200, 95));
    missionDropdown->UpdateUIState();
    for (TEV::UIDropdown* list : hostedLists())
        list->UpdateUIState();
    TEV::UIWindow::SetSize(w, h);
}

bool CreateKQSessionDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Class names are compared as pointers, not letter by letter, so an event has to return the
    // very CLASS_NAME constant of its class to be recognised.
    const char* cls = event->GetTEVClassName();
    auto isFace = [source](TEV::UIComponent* widget) { return widget && source == widget->GetAccepterFace(); };
    if (cls == TEV::UIDisabledTapEvent::CLASS_NAME && isFace(synchroList.Get())) {
        // Only a live game can be why the game type is locked.
        if (inLiveGame())
            if (Game* game = GetZUDeze())
                game->ShowMessageWindow(TableTexts("gameselectStrings").Msg(Kiln::String("info_label")),
                                        TableTexts("lobbyStrings").Msg(Kiln::String("message_one_realtime_game")));
        return true;
    }
    // The mission list comes before the general handling: it is not in hostedLists, and its
    // opening and selecting do more than tell the lobby. Its other events fall through to the base
    // class.
    if (isFace(missionDropdown.Get())) {
        if (cls == TEV::UIPreOpenEvent::CLASS_NAME) {
            sizeListHost(missionDropdown.Get());
            return true;
        }
        if (cls == TEV::UIOpenEvent::CLASS_NAME) {
            if (lobbyScene)
                lobbyScene->OnOverlayDisplayed();
            OnMissionsShown();
            return true;
        }
        if (cls == TEV::UIOnSelectEvent::CLASS_NAME) {
            if (lobbyScene)
                lobbyScene->OnOverlayHide();
            OnMissionPicked(static_cast<const TEV::UIOnSelectEvent*>(event)->position);
            return true;
        }
    }
    if (cls == TEV::UIPreOpenEvent::CLASS_NAME) {
        for (TEV::UIDropdown* list : hostedLists())
            if (isFace(list)) {
                sizeListHost(list);
                return true;
            }
    }
    if (cls == TEV::UIOnSelectEvent::CLASS_NAME) {
        // The choice alone is not enough: SetRealtime also swaps the speed lists and refills the
        // autostart list.
        if (isFace(synchroList.Get())) {
            if (lobbyScene)
                lobbyScene->OnOverlayHide();
            SetRealtime(GetChoice(synchroList.Get()) == 0);
            return true;
        }
        // The lists that just hold a choice until SaveSettings reads it. speedList and the seats
        // are not among them, so their selection goes on to the base class.
        for (TEV::UIDropdown* list :
             {speedRTList.Get(), tilesList.Get(), deckList.Get(), gameControlList.Get(), flightLists[0].Get(),
              flightLists[1].Get(), flightLists[2].Get(), autostartList.Get()})
            if (isFace(list)) {
                if (lobbyScene)
                    lobbyScene->OnOverlayHide();
                return true;
            }
    }
    return TEV::CreateSessionDialog::ProcessGesture(source, event);
}

Ptr<TEV::ReservationDialog> CreateKQSessionDialog::CreateReservationDialog()
{
    return new KQReservationDialog(lobbyData ? lobbyData->GetOnlineUserID() : -1);
}

bool CreateKQSessionDialog::ProcessBackButton()
{
    // The base class gets the first try; after that one open list is closed per press. False tells
    // the caller that nothing here used the press.
    if (TEV::CreateSessionDialog::ProcessBackButton())
        return true;
    if (missionDropdown && missionDropdown->IsOpen()) {
        missionDropdown->Close();
        return true;
    }
    for (TEV::UIDropdown* list :
         {speedRTList.Get(), tilesList.Get(), deckList.Get(), gameControlList.Get(), flightLists[0].Get(),
          flightLists[1].Get(), flightLists[2].Get(), autostartList.Get()})
        if (list->IsOpen()) {
            list->Close();
            return true;
        }
    return false;
}

// ---- The session ----

void CreateKQSessionDialog::SaveSettings()
{
    // Every save starts a fresh session, so nothing is left over from an earlier call; a pointer
    // to the former one does not see the new settings.
    newSession = new TEV::MultiplayerSession;
    TEV::CreateSessionDialog::SaveSettings();
    Ptr<Kiln::ConfigMapping> settings = newSession->GetSettings();
    if (!settings)
        return;
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    settings->Set("is_quick_match", false);
    const bool realtime = IsRealtimeChosen();
    settings->Set("is_realtime", realtime);
    // The lists run from the highest speed number down. Position 2 in the real-time list is saved
    // as 4, position 4 in the turn-based one as 1; SetFromConfig does the same subtraction to get
    // back.
    const int speed = realtime ? 6 - GetChoice(speedRTList.Get()) : 5 - GetChoice(speedList.Get());
    settings->Set("speed", speed);
    if (missionMode)
        settings->Set("missionDeck", GetSelectedDeck());
    // kCustom is shared by decks, piles and ships inside the dialog; the setting gets the deck's
    // own name instead, and SetFromConfig turns it back before it looks for the entry.
    Kiln::String deck = GetChosenKey(deckList.Get());
    if (deck == Kiln::String(kCustom))
        deck = Kiln::String(kCustomDeck);
    // A mission that offers no deck leaves "deck" out: the game then plays the basic deck.
    if (!deck.isEmpty())
        settings->Set("deck", deck);
    const Kiln::String control = GetChosenKey(gameControlList.Get());
    if (!control.isEmpty())
        settings->Set("flight_option", control);
    const Kiln::String tiles = GetChosenKey(tilesList.Get());
    SetPileConfig(tiles);
    // Just the played flights go into the list, in order. The normal ship in flight I, no flight
    // II and the growing ship in flight III give "I" and "III-growing", and the latter sets
    // variantPlayed.
    Ptr<Kiln::ConfigSequence> plans = new Kiln::ConfigSequence;
    bool variantPlayed = false;
    for (int f = 1; f <= kFlights; ++f) {
        const bool played = IsFlightPlayed(f);
        settings->Set(cs::flightKey(f), played);
        if (!played)
            continue;
        const Kiln::String plan = GetChosenKey(GetFlightList(f));
        plans->AddScalar(plan);
        if (plan != Kiln::String(cs::kFlightNames[f - 1]))
            variantPlayed = true;
    }
    settings->Remove("shipPlans");
    if (mission && mission->HasSpecialShipPlans() && mission->GetShipPlansConf())
        settings->Add("shipPlans", cs::deepCopy(mission->GetShipPlansConf()).Get());
    else
        settings->Add("shipPlans", plans.Get());
    // Outside a mission the expansion is not a choice of its own but follows from the others: a
    // ship variant, or "vr" in the deck or tile key, is enough. "vrRoughDeck" with normal ships
    // sets it.
    const bool expansion =
        mission ? mission->IsVoidRelic() : variantPlayed || cs::contains(deck, "vr") || cs::contains(tiles, "vr");
    settings->Set("VoidRelics", expansion);
    // The file gets the settings as they are at this point. Keys set further down, such as the
    // mission's name and evaluation, reach it by another save.
    SaveSettingConfigToFile();
    newSession->firstTurnTime = GameSession::GetTimeForAction(realtime, speed, TEV::EventSession::TIME_DECISION);
    newSession->timeReserve = GameSession::GetTimeForAction(realtime, speed, TEV::EventSession::TIME_RESERVE);
    if (mission) {
        newSession->SetName(MissionsAdapter::GetName(*mission));
        settings->Set("multiplayermission", mission->name);
        settings->Remove("infowindowconfig");
        if (Kiln::Config* info = mission->GetInfoWindowConfig())
            settings->Add("infowindowconfig", cs::deepCopy(info).Get());
        settings->Set("missionname", mission->GetNameFromConfig());
        SaveMultiplayerMissionEvaluation();
        settings->Set("canInterconnectRadioactiveCargo", mission->GetCanRadioactiveInterconnect());
    }
    // A live session starts when its seats are full, never by itself.
    const bool autostart =
        !newSession->isLive && (GetEntryCount(autostartList.Get()) == 0 || GetChoice(autostartList.Get()) == 0);
    newSession->SetAutoStart(autostart);
}

void CreateKQSessionDialog::SaveMultiplayerMissionEvaluation()
{
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    Ptr<Kiln::ConfigMapping> settings = newSession ? newSession->GetSettings() : nullptr;
    if (!mission || !settings || !mission->GetEvaluationConfig())
        return;
    settings->Remove("evaluation");
    settings->Add("evaluation", cs::deepCopy(mission->GetEvaluationConfig()).Get());
}

void CreateKQSessionDialog::SetPileConfig(const Kiln::String& tileKey, bool)
{
    Ptr<Kiln::ConfigMapping> settings = newSession ? newSession->GetSettings() : nullptr;
    if (!settings)
        return;
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    if (!mission) {
        // The one tile choice counts for all flights: the same key goes to "pileConfigSTI",
        // "pileConfigSTII" and "pileConfigSTIII", and SetFromConfig needs to read just the first.
        for (int f = 1; f <= kFlights; ++f)
            settings->Set(cs::pileKey("pileConfig", f).c_str(), tileKey);
        return;
    }
    const Kiln::String files[kFlights] = {mission->GetPileConfigSTI(), mission->GetPileConfigSTII(),
                                          mission->GetPileConfigSTIII()};
    const Kiln::String lists[kFlights] = {mission->GetPileListConfigSTI(), mission->GetPileListConfigSTII(),
                                          mission->GetPileListConfigSTIII()};
    // In a mission tileKey is not used; the piles come from the mission's files and lists. One
    // file named for all three flights wins over any lists.
    if (!files[0].isEmpty() && files[0] == files[1] && files[1] == files[2]) {
        for (int f = 1; f <= kFlights; ++f)
            SetPileConfig(f, files[0]);
        return;
    }
    // Flight by flight a list wins over a file, and a flight with neither gets no key here. A list
    // for flight II and nothing else writes just "pileSetSTII".
    for (int f = 1; f <= kFlights; ++f) {
        if (!lists[f - 1].isEmpty())
            SetPileSet(f, lists[f - 1]);
        else if (!files[f - 1].isEmpty())
            SetPileConfig(f, files[f - 1]);
    }
}

void CreateKQSessionDialog::SetPileConfig(MissionDescriptionTypes::Flight flight, const Kiln::String& file)
{
    Ptr<Kiln::ConfigMapping> settings = newSession ? newSession->GetSettings() : nullptr;
    if (!settings)
        return;
    Kiln::String value = file;
    // In a mission "custom" stands for the mission's own file of that flight.
    if (const MultiplayerMissionInfo* mission = GetSelectedMission(); mission && value == Kiln::String(kCustom))
        value = flight == 2   ? mission->GetPileConfigSTII()
                : flight == 3 ? mission->GetPileConfigSTIII()
                              : mission->GetPileConfigSTI();
    settings->Set(cs::pileKey("pileConfig", flight).c_str(), value);
}

void CreateKQSessionDialog::SetPileSet(MissionDescriptionTypes::Flight flight, const Kiln::String& list)
{
    if (Ptr<Kiln::ConfigMapping> settings = newSession ? newSession->GetSettings() : nullptr)
        settings->Set(cs::pileKey("pileSet", flight).c_str(), list);
}

Kiln::String CreateKQSessionDialog::GetSavePath() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>();
    // No profile means no place to save: the empty path makes SaveSettingConfigToFile return
    // false, and the readers treat it like a file that does not exist.
    if (!profile)
        return Kiln::String();
    return profile->GetProfileDirectory() + Kiln::String(missionMode ? kMissionSaveFile : kSaveFile);
}

bool CreateKQSessionDialog::SaveSettingConfigToFile()
{
    Ptr<Kiln::ConfigMapping> settings = newSession ? newSession->GetSettings() : nullptr;
    const Kiln::String path = GetSavePath();
    if (!settings || path.isEmpty())
        return false;
    Kiln::Utils::CreateDirectories(path.c_str());
    if (settings->SaveAsYamlFile(path.c_str()))
        return true;
    S3E_TRACE("KQ", "Create session: \"%s\" could not be written", path.c_str());
    return false;
}

void CreateKQSessionDialog::SetFromConfig(Kiln::Config* config)
{
    // The steps depend on each other. The mission comes first, since it fills and locks lists; the
    // game type next, since it decides which speed list is read; the ship plans before the flight
    // flags, which can then switch flights off without touching the variants of the others. A
    // speed, deck or ship that is not on offer leaves the present choice.
    if (!config || !config->IsMap())
        return;
    const Kiln::Config& c = *config;
    if (missionMode && c.HasKey("missionname")) {
        const Kiln::String wanted = c.GetValueAsString("missionname");
        int found = -1;
        for (size_t i = 0; i < missions.size() && found < 0; ++i)
            if (missions[i].GetNameFromConfig() == wanted && IsMissionAvailable(missions[i]))
                found = int(i);
        if (found < 0) {
            // The mission is gone or over: the first one offered now, and its rules alone.
            SetFirstAvailableMission();
            return;
        }
        SetByMission(missions[size_t(found)]);
    }
    // An applied mission's game type stands over the file's.
    const MultiplayerMissionInfo* applied = missionApplied ? GetSelectedMission() : nullptr;
    if (!applied || applied->IsGameTypeOptional()) {
        if (!c.HasKey("is_realtime") || c.GetValueAsBool("is_realtime", true)) {
            SetRealtime(true);
        } else {
            SetRealtime(false);
            // Read after SetRealtime, which has just refilled the autostart list. A missing key
            // means autostart.
            const bool autostart = !c.HasKey("autostart") || c.GetValueAsBool("autostart", true);
            Choose(autostartList.Get(), autostart ? 0 : 1);
        }
    }
    // In the two-entry list the expansion is at 0 and classic at 1; any other value, such as a
    // mission's file, leaves the list alone.
    if (c.HasKey("pileConfigSTI")) {
        const Kiln::String tiles = c.GetValueAsString("pileConfigSTI");
        if (tiles == Kiln::String(kTilesExpansion))
            Choose(tilesList.Get(), 0);
        else if (tiles == Kiln::String(kTilesClassic))
            Choose(tilesList.Get(), GetEntryCount(tilesList.Get()) > 1 ? 1 : 0);
    }
    if (c.HasSeq("shipPlans")) {
        Game* game = GetZUDeze();
        const Kiln::Config& plans = c["shipPlans"];
        const int count = plans.GetSize();
        for (int i = 0; i < count && game; ++i) {
            const Kiln::String plan = plans[i].AsString();
            // A custom ship's key is the same for all flights and does not say which one it
            // belongs to, so it cannot be put back from here.
            if (plan == Kiln::String(kCustom))
                continue;
            // The plan's name yields its flight, and a number outside 1 to 3 is passed over. The
            // lists are addressed by that flight, not by the plan's position, because flights that
            // are off have no plan in the sequence.
            const int type = int(game->GetShipPlanHelper().GetTypeFromName(plan));
            // A flight the mission locked keeps what the mission set.
            if (type >= 1 && type <= kFlights && flightLists[type - 1]->IsEnabled())
                chooseKey(flightLists[type - 1].Get(), plan);
        }
    }
    const MultiplayerMissionInfo* mission = GetSelectedMission();
    // A mission that fixes some of the flights has them set by SetMultiplayerMissionFlights, and
    // the file's flags are then not read.
    if (!missionMode || (mission && mission->GetFligthsAvailabelToChange().size() == size_t(kFlights))) {
        for (Ptr<TEV::UIDropdown>& list : flightLists)
            if (showsNoFlight(list.Get()))
                Choose(list.Get(), 0);
        for (int f = 1; f <= kFlights; ++f) {
            TEV::UIDropdown* list = GetFlightList(f);
            if (!list->IsEnabled() || GetEntryCount(list) == 0)
                continue;
            const bool off = f == 1 ? !c.GetValueAsBool(cs::flightKey(f), false)
                                    : c.HasKey(cs::flightKey(f)) && !c.GetValueAsBool(cs::flightKey(f), true);
            if (off)
                RemoveFlight(f);
        }
    }
    if (c.HasKey("speed")) {
        // The default of -1 fails the range tests below. A saved 1 goes to position 5 - 1 = 4 in
        // the turn-based list. In the real-time list a 4 goes to position 2, while a 2 would be
        // position 4 in a list of 4 entries and is ignored.
        const int s = c.GetValueAsInt("speed", -1);
        if (speedList->IsVisible()) {
            if (s >= 0 && s <= 5 && 5 - s < GetEntryCount(speedList.Get()))
                Choose(speedList.Get(), 5 - s);
        } else if (s >= 0 && s <= 6 && 6 - s < GetEntryCount(speedRTList.Get())) {
            Choose(speedRTList.Get(), 6 - s);
        }
    }
    if (c.HasKey("deck")) {
        Kiln::String deck = c.GetValueAsString("deck");
        if (deck == Kiln::String(kCustomDeck))
            deck = Kiln::String(kCustom);
        chooseKey(deckList.Get(), deck);
    }
    if (c.HasKey("flight_option"))
        chooseKey(gameControlList.Get(), c.GetValueAsString("flight_option"));
}

}  // namespace KQ
