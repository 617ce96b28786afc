// The account service's tournaments answer as the friends panel applies it: the bytes are the
// answer's body. The interval never drops below a minute, the page is the old one or an
// https page of one of the service's two hosts, and the button's circle shows the count.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"

#include "TEV/TEVFriendList.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace tournaments_answer_fuzz {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

const char* const kStart = "https://accounts.fuzz.test/tournaments/";

void ServiceGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->SetConfig(Kiln::Config::LoadFromYamlString(
            Kiln::String::Wrap("accountHost: accounts.fuzz.test\naccountTestHost: accounts-test.fuzz.test\n")));
        return made;
    }();
    Kiln::SetCurrentGame(game.Get());
}

class Panel : public TEV::FriendList {
public:
    Panel() : FriendList(settingsWithButton().Get(), false) {}
    void Reset()
    {
        tournamentsCount = -7;
        tournamentsInterval = 600000;
        tournamentsUrl = Kiln::String(kStart);
    }

private:
    static Ptr<TEV::FriendListSettings> settingsWithButton()
    {
        Ptr<TEV::FriendListSettings> s = CreateDefaultSettings();
        s->showTournamentsButton = true;
        return s;
    }
};

bool ownPage(const std::string& url)
{
    for (const std::string host : {"https://accounts.fuzz.test", "https://accounts-test.fuzz.test"})
        if (url.compare(0, host.size(), host) == 0 &&
            (url.size() == host.size() || std::string("/?#").find(url[host.size()]) != std::string::npos))
            return true;
    return false;
}

}  // namespace tournaments_answer_fuzz

SKELDON_FUZZ_TARGET(tournaments_answer)
{
    using namespace tournaments_answer_fuzz;
    ServiceGame();
    static Ptr<Panel> const panel = new Panel;
    panel->Reset();
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    panel->ProcessTournamentsAnswer(Kiln::String(reinterpret_cast<const char*>(data), length));
    check(panel->GetTournamentsInterval() >= 60000.0f);
    const std::string url(panel->GetTournamentsUrl().c_str());
    check(url == kStart || ownPage(url));
    check(panel->GetTournamentsCount() == -7 ||
          panel->GetTournamentsCircle()->GetNumber() == panel->GetTournamentsCount());
    return 0;
}
