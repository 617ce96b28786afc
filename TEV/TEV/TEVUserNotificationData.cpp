#include "TEV/TEVUserNotificationData.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

void UserNotificationData::FromConfig(Kiln::ConfigMapping* config)
{
    if (!config)
        return;
    Msg::ReadIfPresent(config, "user_id", userId);
    Msg::ReadIfPresent(config, "game_id", gameId);
    if (config->HasSeq("games")) {
        games.clear();
        for (Ptr<Kiln::Config> const& game : (*config)["games"].AsSeq())
            if (game && game->IsMap())
                games.emplace_back(game->AsMapping());
    }
    if (Ptr<Kiln::ConfigMapping> node = Msg::ReadMapping(config, "popup_data"))
        popup = node;
    if (Ptr<Kiln::ConfigMapping> node = Msg::ReadMapping(config, "group_settings_data"))
        groupSettings = node;
}

Ptr<Kiln::ConfigMapping> UserNotificationData::ToConfig() const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", userId);
    Msg::Write(*out, "game_id", gameId);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (Ptr<Kiln::ConfigMapping> const& game : games)
        list->Add(game.Get());
    out->Add("games", list.Get());
    out->Add("popup_data", popup ? popup.Get() : new Kiln::ConfigMapping);
    out->Add("group_settings_data", groupSettings ? groupSettings.Get() : new Kiln::ConfigMapping);
    return out;
}

}  // namespace TEV
