#include "KQGameStartMenuScene.h"

#include "KQAIInfo.h"
#include "KQGame.h"
#include "KQMissionDescription.h"
#include "KQPlayerStartInfo.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(GameStartMenuScene, "GameStartMenuScene");

GameStartMenuScene::GameStartMenuScene(bool passAndPlay)
    : ModeScene(passAndPlay ? Game::MODE_PASS_AND_PLAY : Game::MODE_CUSTOM,
                passAndPlay ? "mode_pass_and_play" : "mode_custom"),
      passAndPlay(passAndPlay)
{
    settings.passAndPlay = passAndPlay;
    if (passAndPlay)
        settings.realTime = false;
}

void GameStartMenuScene::loadResources()
{
    ModeScene::loadResources();
    colours.used.clear();
    if (Game* game = GetZUDeze())
        if (Ptr<TEV::Profile> profile = game->GetActiveProfile())
            if (profile->GetFavouriteColor() != Kiln::COLOR_NONE)
                colours.used.insert(profile->GetFavouriteColor());
    if (passAndPlay)
        LoadPaPSetting();
    else if (!LoadCustomSetting())
        PutDefaultOpponents();
}

void GameStartMenuScene::PutDefaultOpponents()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // The random easy opponent; a catalogue without it offers its first easy one instead.
    AIInfo* ai = game->GetAIInfo(Kiln::String("easy_random"), false);
    if (!ai)
        ai = game->GetAIInfo(false, AISettings::Easy, AIInfo::Basic);
    if (!ai)
        return;
    for (size_t i = 0; i < 2; ++i) {
        SetupSlotRecord& slot = settings.slots[i];
        slot = SetupSlotRecord();
        slot.empty = false;
        slot.computer = true;
        slot.opponentId = ai->idName;
        std::vector<Kiln::Color> preferred;
        for (int32_t colour : ai->colours)
            preferred.push_back(Kiln::Color(colour));
        slot.colour = colours.AddColor(preferred);
    }
}

void GameStartMenuScene::releaseResources()
{
    if (saveOnRelease) {
        if (passAndPlay)
            SavePaPSetting();
        else
            SaveCustomSetting();
    }
    ModeScene::releaseResources();
}

Kiln::String GameStartMenuScene::GetSettingPath(bool passAndPlayFile) const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>();
    if (!profile)
        return Kiln::String();
    return profile->GetProfileDirectory() +
           Kiln::String(passAndPlayFile ? "papgamesetting.save" : "customgamesetting.save");
}

bool GameStartMenuScene::LoadSetting(bool passAndPlayFile)
{
    Kiln::String const path = GetSettingPath(passAndPlayFile);
    if (path.isEmpty() || !Kiln::File::fileExists(path.c_str()))
        return false;
    Kiln::SerializationHelper::LoadFromFile(this, path);
    return true;
}

void GameStartMenuScene::SaveSetting(bool passAndPlayFile)
{
    Kiln::String const path = GetSettingPath(passAndPlayFile);
    Game* game = GetZUDeze();
    if (path.isEmpty() || !game)
        return;
    Kiln::SerializationHelper::SaveToFileWhenComplete(this, path, game->GetConfigVersion());
}

void GameStartMenuScene::LoadPaPSetting()
{
    LoadSetting(true);
}
bool GameStartMenuScene::LoadCustomSetting()
{
    return LoadSetting(false);
}
void GameStartMenuScene::SavePaPSetting()
{
    SaveSetting(true);
}
void GameStartMenuScene::SaveCustomSetting()
{
    SaveSetting(false);
}

Kiln::SerializationResult GameStartMenuScene::Serialize(Kiln::Serializer& s)
{
    if (s.writing) {
        settings.passAndPlay = passAndPlay;
        return settings.Serialize(s);
    }
    SetupSettings scratch = settings;
    if (Kiln::SerializationResult r = scratch.Serialize(s))
        return r;
    ColorManager pool = colours;
    for (SetupSlotRecord const& slot : settings.slots)
        if (!slot.empty)
            pool.used.erase(static_cast<Kiln::Color>(slot.colour));
    scratch.Settle(passAndPlay, pool);
    settings = scratch;
    colours = pool;
    return Kiln::SERIALIZATION_OK;
}

namespace {

Kiln::String SetupText(const char* key)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("gameselectStrings")) : nullptr;
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

}  // namespace

Kiln::String GameStartMenuScene::GetTitleText() const
{
    return SetupText(passAndPlay ? "pass_and_play" : "custom_game");
}

MissionDescriptionTypes::FlightOption GameStartMenuScene::GetFlightOption(const Kiln::String& option)
{
    if (option == "noGivingUp")
        return MissionDescriptionTypes::noGivingUp;
    if (option == "autopilot")
        return MissionDescriptionTypes::autopilot;
    return MissionDescriptionTypes::fullControl;
}

void GameStartMenuScene::AddSlotPlayer(SetupSlotRecord& slot, MissionDescription& mission) const
{
    Game* game = GetZUDeze();
    PlayerStartInfo record;
    record.preferredColors = {slot.colour};
    record.shipPlans.assign(mission.availableShipPlans.begin(), mission.availableShipPlans.end());
    if (!slot.computer) {
        record.name = slot.name;
        record.avatarFile = slot.avatarFile;
        if (std::string(slot.avatarFile.c_str()).find("female/") != std::string::npos)
            record.gender = int32_t(Kiln::GENDER_FEMALE);
        mission.players.push_back(record);
        mission.playersCount = int32_t(mission.players.size());
        return;
    }
    AIInfo* ai = game ? game->GetAIInfo(slot.opponentId, false) : nullptr;
    if (ai && ai->character == AIInfo::NoCharacter) {
        // The draw is the game's, so a replay picks the same opponent.
        int const k = Kiln::Random::ToIndex(game->GetRandom().GetRand(), 3);
        int counted = 0;
        for (const std::unique_ptr<AIInfo>& other : game->GetAIInfoList().opponents)
            if (other->difficulty == ai->difficulty && other->character != AIInfo::NoCharacter &&
                other->turnBased == ai->turnBased && counted++ == k) {
                ai = other.get();
                slot.opponentId = ai->idName;
                break;
            }
    }
    if (ai) {
        record.aiId = ai->path;
        record.avatarFile = ai->avatar;
        record.gender = ai->gender;
    } else {
        record.aiId = slot.opponentId;
    }
    mission.players.push_back(record);
    mission.playersCount = int32_t(mission.players.size());
}

bool GameStartMenuScene::StartGame()
{
    if (passAndPlay)
        SavePaPSetting();
    else
        SaveCustomSetting();
    Game* game = GetZUDeze();
    if (!game)
        return false;

    MissionDescription mission;
    mission.name = GetTitleText();
    if (!settings.flights[0] && !settings.flights[1] && !settings.flights[2])
        settings.flights[0] = true;
    Kiln::String const& pile = settings.expansion ? settings.expansionPile : settings.classicPile;
    for (int flight = 0; flight < 3; ++flight) {
        if (!settings.flights[size_t(flight)])
            continue;
        MissionRound round;
        round.shipPlanType = ShipPlan::Type(flight + 1);
        round.AddPartsFile(Kiln::String("parts/allParts-update8.yaml"));
        if (!pile.isEmpty())
            round.SetPartsInfos(pile);
        mission.AddRound(round);
    }
    if (settings.expansion)
        mission.SetAvailableShipPlans(std::set<Kiln::String>(settings.shipPlans.begin(), settings.shipPlans.end()));

    for (SetupSlotRecord& slot : settings.slots)
        if (!slot.empty)
            AddSlotPlayer(slot, mission);
    if (mission.players.empty()) {
        // The screen stays, and so does saving it on leaving: changes made after this
        // would otherwise be lost on closing it.
        game->ShowMessageWindow(SetupText("info_label"), SetupText("not_enough_warning"));
        return false;
    }
    saveOnRelease = false;
    mission.deckPreparationScript = settings.expansion ? settings.expansionDeck : settings.classicDeck;
    mission.flightOption = GetFlightOption(settings.flightOption);
    if (!settings.realTime)
        mission.gameType = MissionDescriptionTypes::TurnBased;
    if (passAndPlay)
        mission.isPassAndPlay = true;

    // The screen, background included, stays empty while the mission loads.
    if (TEV::Component* root = GetRoot())
        root->SetChildrenVisible(false);
    game->RunMission(mission);
    return true;
}

}  // namespace KQ
