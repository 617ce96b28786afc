// The rules window's configuration: a mission's "InfoBoards" entry or an online session's
// setting that another player wrote. Whatever it holds, the list takes its page names, every
// link keeps its picture, and every page of the list can be shown and turned.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQInfoWindow.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(rules_window_config)
{
    skeldon::fuzz::Home();
    Ptr<Kiln::Config> const config =
        Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data), static_cast<int>(size));
    KQ::InfoWindowComponent::_infoWindowsList.clear();
    Ptr<KQ::InfoWindowComponent> window = new KQ::InfoWindowComponent(false);
    window->AddScreens(config.Get(), Kiln::String("fuzz"));
    for (auto const& link : window->_links)
        if (!link.first)
            std::abort();
    for (Kiln::String const& name : KQ::InfoWindowComponent::_infoWindowsList) {
        window->ChangeInfo(name);
        window->GoToNext();
    }
    KQ::InfoWindowComponent::_infoWindowsList.clear();
    return 0;
}
