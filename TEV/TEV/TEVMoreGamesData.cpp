/*
 * Keeps a cached list of games current and asks for the pictures it lacks. SendTimestamp posts the
 * cached list's time to the web service, OnHTTPResponse stores an answer marked as not up to date,
 * and CheckFiles then walks the cached file and passes the missing pictures to the game. The list
 * is not kept in memory: GetConfig and GetTimestamp load the file again on every call. The request
 * member marks the one request in flight and must be cleared before another can be sent.
 */
#include "TEV/TEVMoreGamesData.h"

#include "TEV/TEVAccountService.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "IwDebug.h"

#include <cstring>
#include <vector>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MoreGamesData, "MoreGamesData");

MoreGamesData::MoreGamesData()
{
    SendTimestamp();
}

MoreGamesData::~MoreGamesData()
{
    // The request's callback points at this object, so it must not stay queued after the object is
    // gone.
    if (request)
        Kiln::HttpManager::removeRequest(request);
}

const char* MoreGamesData::GetStoreName(int store)
{
    static const char* const names[] = {"Appstore", "GooglePlay", "Amazon", "WindowsStore", "Steam", "GOG", "Humble"};
    // The store number is the index into the list: 1 gives GooglePlay, while -1 and 7 give
    // unknown.
    return store >= 0 && store < int(sizeof names / sizeof names[0]) ? names[store] : "unknown";
}

void MoreGamesData::SendTimestamp()
{
    if (request)
        return;
    Ptr<Kiln::HttpRequest> asked = AccountService::NewPost("games.php", GetTimestamp());
    if (!asked)
        return;
    Game* game = GetTEVGame();
    asked->paramNames.push_back(Kiln::String("gameID"));
    asked->paramValues.push_back(Kiln::String::Format("%d", game ? game->GetGameID() : 0));
    asked->paramNames.push_back(Kiln::String("store"));
    asked->paramValues.push_back(Kiln::String(GetStoreName(game ? game->GetStore() : -1)));
    asked->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &MoreGamesData::OnHTTPResponse), nullptr,
                                       false);
    // Set before queuing, as OnHTTPResponse ignores a request that is not the member; if queuing
    // fails it is cleared, so that the next call can ask again.
    request = asked;
    if (!Kiln::HttpManager::addRequest(asked))
        request = nullptr;
}

void MoreGamesData::OnHTTPResponse(Kiln::HttpRequest* finished, void*)
{
    if (!finished || finished != request.Get())
        return;
    // A second reference keeps the request alive while it is removed and the member cleared.
    Ptr<Kiln::HttpRequest> kept = request;
    if (Ptr<Kiln::Config> answer = AccountService::ReadAnswer(finished, "MoreGamesData")) {
        // Only a list that says it is new replaces the cached one.
        if (answer->IsMap() && answer->HasKey("uptodate") && !answer->GetValueAsBool("uptodate", true)) {
            const Kiln::String path = GetConfigPath();
            Kiln::Utils::CreateDirectories(GetConfigFolderPath());
            if (!answer->SaveAsFile(path.c_str(), Kiln::Config::COMPRESSION_NONE))
                S3E_TRACE("TEV", "More games: the list could not be written to %s", path.c_str());
        }
        // Runs for an up-to-date answer too, so pictures still missing from the cached list are
        // asked for again.
        CheckFiles();
    }
    Kiln::HttpManager::removeRequest(kept);
    request = nullptr;
}

Ptr<Kiln::Config> MoreGamesData::loadCached()
{
    const Kiln::String path = GetConfigPath();
    if (!Kiln::File::fileExists(path.c_str()))
        return nullptr;
    Ptr<Kiln::Config> cached = Kiln::Config::LoadFromYaml(path.c_str());
    return cached && cached->IsMap() ? cached : nullptr;
}

Ptr<Kiln::Config> MoreGamesData::GetConfig()
{
    Ptr<Kiln::Config> cached = loadCached();
    if (!cached || !cached->HasKey("sections") || !(*cached)["sections"].IsSeq())
        return nullptr;
    return Ptr<Kiln::Config>(&(*cached)["sections"]);
}

int64_t MoreGamesData::GetTimestamp()
{
    Ptr<Kiln::Config> cached = loadCached();
    return cached ? cached->GetValueAsLLInt("ts", 0) : 0;
}

void MoreGamesData::CheckFiles()
{
    Ptr<Kiln::Config> sections = GetConfig();
    if (!sections)
        return;
    std::vector<Kiln::String> missing;
    // A section or item of the wrong form ends the whole check: the pictures are asked for only
    // after the loops, so those gathered so far are dropped.
    for (const Ptr<Kiln::Config>& section : sections->AsSeq()) {
        if (!section || !section->IsMap())
            return;
        const bool hasGames = section->HasKey("games") && (*section)["games"].IsSeq();
        if (!hasGames && !section->HasKey("divider"))
            return;
        if (!hasGames)
            continue;
        for (const Ptr<Kiln::Config>& item : (*section)["games"].AsSeq()) {
            if (!item || !item->IsMap())
                return;
            const bool custom = item->HasKey("custom");
            if (!custom && !(item->HasKey("image") && (*item)["image"].IsScalar()))
                return;
            if (custom && item->GetValueAsBool("custom", false))
                continue;
            const Kiln::String image = item->GetValueAsString("image");
            // The name comes from the downloaded list, so it is checked before it becomes a path;
            // a refused name costs only its own item.
            if (!AccountService::IsSafeFileName(image, "More games"))
                continue;
            const Kiln::String path = GetImagePath(image);
            if (!IsFileAvailable(path))
                missing.push_back(path);
        }
    }
    if (missing.empty())
        return;
    if (Game* game = GetTEVGame())
        game->SendAskFiles(missing);
}

Kiln::String MoreGamesData::GetConfigPath()
{
    // Always the documents folder's: the bundle has no such list.
    return Kiln::String("ram://moreGames/config.yaml");
}

const char* MoreGamesData::GetConfigFolderPath()
{
    // Static, because the returned pointer points into this string; skipping the six characters of
    // the drive leaves moreGames/config.yaml.
    static const Kiln::String path = GetConfigPath();
    return path.c_str() + std::strlen("ram://");
}

Kiln::String MoreGamesData::GetImagePath(const Kiln::String& image)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // Without a resource manager the bare name is used as the path.
    return resources ? resources->GetPrefix(image.c_str()) : image;
}

bool MoreGamesData::IsFileAvailable(const Kiln::String& path)
{
    return Kiln::File::fileExists(path.c_str());
}

}  // namespace TEV
