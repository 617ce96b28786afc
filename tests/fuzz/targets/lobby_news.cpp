// The server's lobby news (the "data" of "server_lobby_info", as JSON text): any tree gives
// at most one line per known entry, never more than the batch bound, and each line is
// markup in which the server's texts cannot open a tag (a chat line's login colour is the
// only tag, ours).
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lobby is the current scene; its lines are kept here.
class NewsGame : public KQ::Game {
public:
    bool IsMultiplayerLobbyCurrent() const override { return true; }
    void AddLobbyInfoLines(const std::vector<Kiln::String>& added) override
    {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    std::vector<Kiln::String> lines;
};

NewsGame& TheGame()
{
    static Ptr<NewsGame> const game = [] {
        skeldon::fuzz::Home();
        return Ptr<NewsGame>(new NewsGame);
    }();
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

}  // namespace

SKELDON_FUZZ_TARGET(lobby_news)
{
    NewsGame& game = TheGame();
    game.lines.clear();
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    message->SetQuery(Kiln::String("server_lobby_info"));
    if (tree)
        message->SetData(tree.Get());
    game.ProcessServerLobbyInfo(message.Get(), false);
    if (game.lines.size() > size_t(TEV::Game::kMaxLobbyInfoEntries))
        std::abort();
    for (const Kiln::String& line : game.lines) {
        std::string text = line.c_str();
        static const std::string open = "<div color='ff8000'>", close = "</div>";
        if (text.rfind(open, 0) == 0) {
            text.erase(0, open.size());
            const size_t end = text.find(close);
            if (end == std::string::npos)
                std::abort();
            text.erase(end, close.size());
        }
        if (text.empty() || text.find('<') != std::string::npos)
            std::abort();
    }
    return 0;
}
