// The cached more-games list, as the account web service wrote it into the documents folder:
// whatever it holds, its stamp and sections read without harm, the check of its pictures
// stops at a broken shape, and the window builds rows whose items lie inside them.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVMoreGamesWindow.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnConfig.h"

#include <cmath>
#include <cstdlib>

SKELDON_FUZZ_TARGET(more_games_list)
{
    skeldon::fuzz::Home();
    const skeldon::fuzz::ManagerScope resources;
    skeldon::fuzz::WriteInput(TEV::MoreGamesData::GetConfigFolderPath(), data, size);
    TEV::MoreGamesData::GetTimestamp();
    TEV::MoreGamesData::CheckFiles();
    Ptr<Kiln::Config> sections = TEV::MoreGamesData::GetConfig();
    if (sections && !sections->IsSeq())
        std::abort();
    TEV::MoreGamesSetting setting;
    setting.sectionEnabled = {{-1, true}, {1, true}, {2, true}};
    setting.customItemMaker = [](const Kiln::String&) { return Ptr<TEV::Component>(new TEV::Component); };
    Ptr<TEV::MoreGamesWindow> window = new TEV::MoreGamesWindow(setting);
    window->SetSize(1200, 1600);
    window->Set(sections.Get());
    for (const Ptr<TEV::Component>& child : window->GetScroll()->GetCanvas()->GetChildren()) {
        auto* row = dynamic_cast<TEV::MoreGamesWindow::Row*>(child.Get());
        if (!row)
            continue;
        for (const Ptr<TEV::Component>& item : row->GetChildren())
            if (std::isfinite(item->GetHeight()) && item->GetHeight() > row->GetHeight())
                std::abort();
    }
    return 0;
}
