#include "KQGameStartMenuScene.h"

#include "KQGame.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnFile.h"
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
    else
        LoadCustomSetting();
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

}  // namespace KQ
