#include "KQCampaignScriptHandler.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnFile.h"

namespace KQ {

void CampaignScriptHandler::RemoveCampaignAutoSaveFile(bool decisions)
{
    const Kiln::String name("autosavecampaign");
    Kiln::File::fileDelete(TEV::EventSaver::GetEventsFilePath(name).c_str());
    Kiln::File::fileDelete(TEV::EventSaver::GetInfoFilePath(name).c_str());
    if (decisions)
        Kiln::File::fileDelete(
            Kiln::String::Format("%s.decisions", TEV::EventSaver::GetFilePath(name).c_str()).c_str());
}

}  // namespace KQ
