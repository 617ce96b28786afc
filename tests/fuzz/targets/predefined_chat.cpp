// An incoming predefined chat message (its text and its custom data from another device):
// the first byte picks the text, the rest is the custom data as YAML. Whatever it holds, the
// shown text is empty or the table's text with nothing but escaped names for "%users%".
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQPlayer.h"

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(predefined_chat)
{
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    Ptr<Kiln::GameSession> const session = game.getGameSession();
    if (!session)
        std::abort();
    if (session->GetPlayersCount() == 0) {
        char const* const names[] = {"Ann", "<b>B&o</b>", "'\"><img src=x>"};
        for (int i = 0; i < 3; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i));
            player->userID = uint32_t(7 + i);
            player->SetName(Kiln::String(names[i]));
            session->AddPlayer(player.Get());
        }
    }
    static char const* const kTable = "<img src='chatIcons/Standart_ilovethegame.png'/>Hi %users%!";
    Ptr<TEV::StringManager> strings = new TEV::StringManager;
    strings->SetText("gen_like_0", kTable);
    game.SetStringManager("chatStrings", strings);

    char const* const texts[] = {"gen_like_0", "gen_like_6", "gen_like", "_0", "", "gen_like_0_0"};
    TEV::NetChatMessage message;
    message.text = size ? texts[data[0] % 6] : "";
    if (size > 1)
        message.customData =
            Kiln::Config::LoadFromYamlString(std::string(reinterpret_cast<char const*>(data) + 1, size - 1).c_str());
    std::string const shown = game.GetPredefinedChatMessage(message, true).c_str();
    if (shown.empty())
        return 0;
    std::string const table = kTable;
    std::string const head = table.substr(0, table.find("%users%"));
    if (shown.compare(0, head.size(), head) != 0 || shown.size() < table.size() - 7 || shown.back() != '!')
        std::abort();
    std::string const names = shown.substr(head.size(), shown.size() - head.size() - 1);
    if (names.find_first_of("<>\"'") != std::string::npos)
        std::abort();
    return 0;
}
