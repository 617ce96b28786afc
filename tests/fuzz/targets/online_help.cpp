// The profile's online hints file ("onlinehelp.yaml"): whatever it holds, the game's hints
// object loads it without rewriting a file it cannot use, shows a hint only while hints are
// on, and what it then writes loads again to the same state.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQOnlineMultiplayerHelp.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string bytesOf(const Kiln::String& path)
{
    std::ifstream in(skeldon::fuzz::Home() / path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

SKELDON_FUZZ_TARGET(online_help)
{
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    // A window an earlier input left open would keep this input's hint out.
    game.CloseMessageWindow();
    Kiln::String const path = TEV::OnlineMultiplayerHelp::GetSaveFilePath();
    skeldon::fuzz::WriteInput(path.c_str(), data, size);
    std::string const planted(reinterpret_cast<const char*>(data), size);
    KQ::OnlineMultiplayerHelp help;
    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data), int(size));
    bool const usable = tree && tree->IsMap() && tree->HasScalar("canshow");
    // A file it could not use stays as it was, and the defaults hold.
    if (!usable && (bytesOf(path) != planted || !help.CanShowHints() || !help.hints.empty()))
        std::abort();
    // Off, the file holds no hints and none shows.
    if (!help.CanShowHints() && !help.hints.empty())
        std::abort();
    bool const couldShow = help.CanShowHints();
    bool const seenBefore = help.hints[Kiln::String(TEV::OnlineHints::kFirstEnter)].shown;
    help.ShowHint(Kiln::String(TEV::OnlineHints::kFirstEnter));
    // Seen when it was before, or when its window was shown now.
    bool const windowShown = game.GetMessageWindow().shown;
    if (windowShown && (!couldShow || seenBefore))
        std::abort();
    if (help.hints[Kiln::String(TEV::OnlineHints::kFirstEnter)].shown != (seenBefore || windowShown))
        std::abort();
    game.CloseMessageWindow();
    help.ShowHint(Kiln::String(TEV::OnlineHints::kNewGame), 500.0f);
    help.SaveToFile();
    KQ::OnlineMultiplayerHelp again;
    if (again.CanShowHints() != help.CanShowHints() || (help.CanShowHints() && again.hints.size() != help.hints.size()))
        std::abort();
    for (auto const& [id, hint] : again.hints)
        if (help.hints[id].shown != hint.shown)
            std::abort();
    skeldon::fuzz::Remove(path.c_str());
    return 0;
}
