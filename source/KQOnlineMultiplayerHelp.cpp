/*
 * Hands the framework's hints the table that hintTable looks up at construction, or null without a
 * game; DefaultText gives an empty string while there is no table.
 */
#include "KQOnlineMultiplayerHelp.h"

#include "KQGame.h"

#include "TEV/TEVStringManager.h"

namespace KQ {

namespace {

Ptr<TEV::StringManager> hintTable()
{
    Game* game = GetZUDeze();
    return game ? game->GetStringManager(Kiln::String("onlinehelpStrings")) : Ptr<TEV::StringManager>();
}

}  // namespace

OnlineMultiplayerHelp::OnlineMultiplayerHelp() : TEV::OnlineMultiplayerHelp(hintTable().Get()) {}

Kiln::String OnlineMultiplayerHelp::DefaultText(const Kiln::String& id) const
{
    return strings ? strings->Msg(id) : Kiln::String();
}

}  // namespace KQ
