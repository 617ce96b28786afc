// A profile backup as the game server sends it, applied by the backup provider: bit 0 of byte
// 0 picks a replace or a merge, bit 1 a backup the server sends unasked; the rest is the
// archive's bytes, with a good profile record. Whatever the bytes, a download that fails
// leaves the local profile and its files as they were, one that works leaves a profile of the
// backup's name in the list, and an unasked one that works leaves the local files beside it.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "TEV/TEVProfile.h"
#include "TEV/TEVProfilesCloudData.h"

#include "Kiln/KilnUtils.h"

#include "s3eTimer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct LastStatus : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        if (event->Is(TEV::ServerProfileDownloadStatusEvent::CLASS_NAME))
            status = static_cast<TEV::ServerProfileDownloadStatusEvent&>(*event).status;
    }
    int status = -1;
};

}  // namespace

SKELDON_FUZZ_TARGET(profile_download)
{
    if (size < 1)
        return 0;
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    skeldon::fuzz::Remove("profiles");
    const Ptr<TEV::Profiles> kept = game.GetProfiles();
    Ptr<TEV::Profiles> list = new TEV::Profiles;
    game.SetProfiles(list);
    Ptr<TEV::Profile> local = new TEV::Profile(Kiln::String("Ada"));
    list->AddProfile(local.Get(), true);
    const Kiln::String file = Kiln::String::Format("%ssaves/kept.save", local->GetProfileDirectory().c_str());
    Kiln::Utils::CreateDirectories(file.c_str());
    std::stringstream content("kept");
    Kiln::Utils::SaveStreamToFile(content, file, "wb");

    Ptr<TEV::ProfilesCloudData> cloud = new TEV::ProfilesCloudData({});
    LastStatus heard;
    cloud->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    const bool merge = data[0] & 1;
    const bool unasked = data[0] & 2;
    if (!unasked)
        cloud->AskDownloadProfile(Kiln::String("Ada"),
                                  merge ? TEV::ProfilesCloudData::Merge : TEV::ProfilesCloudData::Replace);
    const int64_t before = int64_t(s3eTimerGetUTC() / 1000);
    TEV::DownloadProfileMsg message;
    message.name = Kiln::String("Ada");
    message.file = Kiln::String(reinterpret_cast<const char*>(data + 1), int(size - 1));
    Ptr<TEV::Profile> record = new TEV::Profile(Kiln::String("Ada"));
    Ptr<Kiln::Config> conf = record->CreateConfig();
    message.conf = conf->AsMapping();
    cloud->ProcessNetMessage(message);

    if (heard.status == 1 &&
        (list->GetProfile(Kiln::String("Ada")) != local || Kiln::Utils::LoadStringFromFile(file, "rb") != "kept"))
        std::abort();
    if (heard.status == 0 && !list->GetProfile(Kiln::String("Ada")))
        std::abort();
    if (heard.status != 0 && heard.status != 1)
        std::abort();
    if (unasked && heard.status == 0) {
        bool keptLocal = false;
        for (int64_t at = before; at <= int64_t(s3eTimerGetUTC() / 1000) && !keptLocal; ++at)
            keptLocal = Kiln::Utils::LoadStringFromFile(
                            TEV::ProfilesCloudData::GetKeptLocalDirectory(Kiln::String("Ada"), at) + "saves/kept.save",
                            "rb") == "kept";
        if (!keptLocal)
            std::abort();
    }
    game.SetProfiles(kept);
    skeldon::fuzz::Remove("profiles");
    return 0;
}
