/*
 * Keeps the list of languages that can be downloaded, together with the state of each one's string
 * pack and flag pictures. The list is read from a local file on construction and later merged with
 * the service's answer; packs and flags are then fetched by separate GET requests. Answers come
 * back through two handlers, which find the owner by comparing request pointers. After a change to
 * the list or to what is installed, the file is saved first and the listeners are told afterwards.
 * Every pending request carries a delegate to this object, so requests are dropped before their
 * owner goes.
 */
#include "TEV/TEVLanguageDownloader.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnUnzip.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"

#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(LanguageDownloader, "LanguageDownloader");
KILN_DEFINE_CLASS_NAME(LangListDownloadEvent, "LangListDownloadEvent");
KILN_DEFINE_CLASS_NAME(LangDownloadingEvent, "LangDownloadingEvent");
KILN_DEFINE_CLASS_NAME(LangDownloadedEvent, "LangDownloadedEvent");
KILN_DEFINE_CLASS_NAME(LangDownloadError, "LangDownloadError");
KILN_DEFINE_CLASS_NAME(FlagDownloadedEvent, "FlagDownloadedEvent");

const char* const LanguageDownloader::HTTP_API_LANG_LIST = "/translate/list.php";
const char* const LanguageDownloader::HOST_SETTING = "translateHost";
// The name goes without its extension, as the loader and the saver get "yaml" separately.
const char* const LanguageDownloader::LIST_FILE = "downloadedLangs";
// The folder is deleted before each unpacking, so nothing lasting may be kept in it.
const char* const LanguageDownloader::TEMP_FOLDER = "langTemp";

namespace lang_packs {

// The nine texts of the download screen, by key, in the list file's order.
struct TextField {
    const char* key;
    Kiln::String DownloadedLanguage::*field;
};
// The constructor, UpdateWith and GetAsConfig all walk this table, so a text added here is read,
// merged and saved without further changes.
const TextField kTexts[] = {
    {"disclaimer", &DownloadedLanguage::disclaimer}, {"madeBy", &DownloadedLanguage::madeBy},
    {"joinUs", &DownloadedLanguage::joinUs},         {"download", &DownloadedLanguage::download},
    {"update", &DownloadedLanguage::update},         {"downloading", &DownloadedLanguage::downloading},
    {"retry", &DownloadedLanguage::retry},           {"downloadFailed", &DownloadedLanguage::downloadFailed},
    {"cancel", &DownloadedLanguage::cancel},
};

// A key that is absent or holds no scalar gives the fallback. The constructor passes an empty
// string, while UpdateWith passes the present value, so a partial entry can't wipe a text.
Kiln::String text(Kiln::ConfigMapping* config, const char* key, const Kiln::String& fallback)
{
    return config && config->HasScalar(key) ? config->GetValueAsString(key) : fallback;
}

// Takes the owner's pointer by reference and leaves it null, which marks the slot as free for a
// new request. A null request is accepted, so callers need not check.
void drop(Ptr<Kiln::HttpRequest>& request)
{
    if (request)
        Kiln::HttpManager::removeRequest(request);
    request = nullptr;
}

// Returns null when the manager refuses the request. Callers store the result as it is, so a
// refused request leaves the slot empty and a later call can try again.
Ptr<Kiln::HttpRequest> get(const Kiln::String& url, LanguageDownloader* owner,
                           void (LanguageDownloader::*handler)(Kiln::HttpRequest*, void*))
{
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_GET;
    request->address = url;
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(owner, handler), nullptr, false);
    if (!Kiln::HttpManager::addRequest(request))
        return nullptr;
    return request;
}

}  // namespace lang_packs

// Reads both saved entries and entries from the service. Without a config the language is empty,
// with timestamp 0 and all flags false.
DownloadedLanguage::DownloadedLanguage(Kiln::ConfigMapping* config)
{
    using namespace lang_packs;
    id = text(config, "id", Kiln::String());
    name = text(config, "name", Kiln::String());
    timestamp = config ? config->GetValueAsLLInt("timestamp") : 0;
    for (const TextField& field : kTexts)
        this->*field.field = text(config, field.key, Kiln::String());
    url = text(config, "url", Kiln::String());
    if (config && config->HasSeq("translators"))
        for (const Ptr<Kiln::Config>& each : config->GetValueAsSeq("translators"))
            if (each)
                translators.push_back(each->AsString());
    Ptr<Kiln::Config> given = config ? config->GetValue("fonts") : nullptr;
    // Anything but a sequence is replaced by an empty one, so fonts is never null after
    // construction.
    fonts = given && given->IsSeq() ? Ptr<Kiln::ConfigSequence>(given->AsSequence())
                                    : Ptr<Kiln::ConfigSequence>(new Kiln::ConfigSequence);
    flagData = text(config, "flagData", Kiln::String());
    flagDownloaded = config && config->GetValueAsBool("flagDownloaded");
    flagDataHL = text(config, "flagDataHL", Kiln::String());
    flagHLDownloaded = config && config->GetValueAsBool("flagHLDownloaded");
    flipFlag = config && config->GetValueAsBool("flipFlag");
    downloaded = config && config->GetValueAsBool("downloaded");
    updated = config && config->GetValueAsBool("updated");
}

DownloadedLanguage::~DownloadedLanguage() = default;

// Merges a newer entry from the service into a known language. The texts are taken whatever the
// timestamp says; the rest changes only for a later one. With 100 stored, an entry of 100
// refreshes just the texts, while one of 120 also replaces address, translators, fonts and flags.
void DownloadedLanguage::UpdateWith(Kiln::ConfigMapping* config)
{
    using namespace lang_packs;
    if (!config)
        return;
    const int64_t newer = config->GetValueAsLLInt("timestamp");
    for (const TextField& field : kTexts)
        this->*field.field = text(config, field.key, this->*field.field);
    if (newer <= timestamp)
        return;
    // Only an installed pack can be out of date. This must be judged before the address below is
    // replaced, but doesn't depend on whether the address changes.
    if (downloaded)
        updated = true;
    timestamp = newer;
    name = text(config, "name", name);
    url = text(config, "url", url);
    // A missing or empty list keeps the known translators, unlike the fonts below, which become
    // empty when the entry has none.
    if (config->HasSeq("translators") && !config->GetValueAsSeq("translators").empty()) {
        translators.clear();
        for (const Ptr<Kiln::Config>& each : config->GetValueAsSeq("translators"))
            if (each)
                translators.push_back(each->AsString());
    }
    Ptr<Kiln::Config> given = config->GetValue("fonts");
    fonts = given && given->IsSeq() ? Ptr<Kiln::ConfigSequence>(given->AsSequence())
                                    : Ptr<Kiln::ConfigSequence>(new Kiln::ConfigSequence);
    const Kiln::String flag = text(config, "flagData", flagData);
    // A new picture address makes the stored picture stale. Clearing the mark lets DownloadFlags
    // fetch it again; an unchanged address keeps the mark and saves the request.
    if (flag != flagData) {
        flagData = flag;
        flagDownloaded = false;
    }
    const Kiln::String flagHL = text(config, "flagDataHL", flagDataHL);
    if (flagHL != flagDataHL) {
        flagDataHL = flagHL;
        flagHLDownloaded = false;
    }
    flipFlag = config->GetValueAsBool("flipFlag");
}

// Writes the keys that the constructor reads, so a saved language comes back equal. The running
// requests and the active mark are left out: a download cut off by closing the game isn't resumed
// by loading the list.
Ptr<Kiln::ConfigMapping> DownloadedLanguage::GetAsConfig() const
{
    Ptr<Kiln::ConfigMapping> out = new Kiln::ConfigMapping;
    out->Set("name", name);
    out->Set("timestamp", (long long)timestamp);
    out->Set("url", url);
    out->Set("id", id);
    for (const lang_packs::TextField& field : lang_packs::kTexts)
        out->Set(field.key, this->*field.field);
    auto* names = new Kiln::ConfigSequence;
    for (const Kiln::String& each : translators)
        names->AddScalar(each);
    out->Add("translators", names);
    out->Add("fonts", fonts ? fonts.Get() : new Kiln::ConfigSequence);
    out->Set("flipFlag", flipFlag);
    out->Set("downloaded", downloaded);
    out->Set("flagData", flagData);
    out->Set("flagDataHL", flagDataHL);
    out->Set("flagDownloaded", flagDownloaded);
    out->Set("flagHLDownloaded", flagHLDownloaded);
    out->Set("updated", updated);
    return out;
}

LanguageDownloader::LanguageDownloader()
{
    LoadListFromConf();
}

// Removes the pending requests along with the list, as their delegates point at this object.
LanguageDownloader::~LanguageDownloader()
{
    ClearLangList();
}

// The code becomes part of file names in CommonTablePath and FlagPath, so neither a slash nor a
// dot may pass. "pt-BR" is accepted; "../x" fails at its first character, and so does an empty
// code or one of more than 16 characters.
bool LanguageDownloader::IsSafeLanguageId(const Kiln::String& id)
{
    if (id.isEmpty() || id.length() > 16)
        return false;
    for (int i = 0; i < id.length(); ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

bool LanguageDownloader::IsSafeAddress(const Kiln::String& url)
{
    return url.length() > 8 && strncmp(url.c_str(), "https://", 8) == 0;
}

// The folder must be empty or end in a slash, since it is put in front unchanged: "langTemp/" and
// "de" give "langTemp/Localization_strings/common_strings_de.yaml".
Kiln::String LanguageDownloader::CommonTablePath(const Kiln::String& folder, const Kiln::String& id)
{
    return Kiln::String::Format("%sLocalization_strings/common_strings_%s.yaml", folder.c_str(), id.c_str());
}

// The picture's place depends on the resource set in use: for "de", highlighted, it is
// "sd/MenuScene/flag_de_hl.png" with SD resources and "MenuScene/flag_de_hl.png" otherwise, or
// without a resource manager.
Kiln::String LanguageDownloader::FlagPath(const Kiln::String& id, bool highlighted)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    const bool sd = resources && resources->GetUseSD();
    return Kiln::String::Format("%sMenuScene/flag_%s%s.png", sd ? "sd/" : "", id.c_str(), highlighted ? "_hl" : "");
}

void LanguageDownloader::send(Kiln::DataEvent* event)
{
    // Callers pass a newly made event. This reference keeps it alive until the last listener has
    // returned and then releases it.
    Ptr<Kiln::DataEvent> held(event);
    InvokeListeners(held.Get());
}

void LanguageDownloader::LoadListFromConf()
{
    // Without a file the list simply stays empty until the service answers.
    if (!Kiln::ConfigLoader::FileExist(LIST_FILE, "yaml"))
        return;
    Ptr<Kiln::Config> list = Kiln::ConfigLoader::Load(LIST_FILE, "yaml", Kiln::Config::COMPRESSION_NONE);
    if (list && list->IsSeq())
        ProcessLangList(Ptr<Kiln::ConfigSequence>(list->AsSequence()), true);
    else
        S3E_TRACE("TEV", "Languages: \"%s\" holds no list; it is left alone", LIST_FILE);
}

void LanguageDownloader::SaveListAsConf()
{
    Ptr<Kiln::ConfigSequence> list = new Kiln::ConfigSequence;
    for (const Ptr<DownloadedLanguage>& language : languages)
        list->Add(language->GetAsConfig().Get());
    if (!Kiln::ConfigLoader::Save(list.Get(), LIST_FILE, "yaml"))
        S3E_TRACE("TEV", "Languages: the list could not be saved");
}

void LanguageDownloader::DownloadLangList()
{
    // One list request at a time: further calls are ignored until the running one is answered or
    // dropped.
    if (listRequest)
        return;
    Game* game = GetTEVGame();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    const Kiln::String host = config ? config->GetValueAsString(HOST_SETTING) : Kiln::String();
    // A missing game or config also ends here, as both leave the host empty. The code below can
    // therefore use game without a check.
    if (host.isEmpty()) {
        S3E_TRACE("TEV", "Languages: no translation service host (\"%s\"); no list is asked for", HOST_SETTING);
        return;
    }
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_POST;
    request->address = Kiln::String::Format("https://%s%s", host.c_str(), HTTP_API_LANG_LIST);
    Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount();
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    const std::pair<const char*, Kiln::String> fields[] = {
        {"login", account ? account->login : Kiln::String()},
        {"gameID", Kiln::String::Format("%d", game->GetGameID())},
        {"sd", Kiln::String::Format("%d", resources && resources->GetUseSD() ? 1 : 0)},
    };
    for (const auto& [key, value] : fields) {
        request->paramNames.push_back(Kiln::String(key));
        request->paramValues.push_back(value);
    }
    // Index 0 is sent without a server field; the others go by their legacy name.
    const int server = game->GetActiveLoginServerIndex();
    if (server != 0) {
        request->paramNames.push_back(Kiln::String("server"));
        request->paramValues.push_back(Kiln::String(Kiln::LoginServer::GetLoginServerLegacyName(server)));
    }
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &LanguageDownloader::OnHTTPResponse),
                                         nullptr, false);
    // The request is remembered only once the manager has taken it. Otherwise the check at the top
    // would block every later attempt.
    if (Kiln::HttpManager::addRequest(request))
        listRequest = request;
}

void LanguageDownloader::DownloadLang(const Kiln::String& id)
{
    Ptr<DownloadedLanguage> language = GetLangInfo(id);
    // An unknown code is ignored, and so is a second call while the pack is on its way.
    if (!language || language->packRequest)
        return;
    if (!IsSafeAddress(language->url)) {
        S3E_TRACE("TEV", "Languages: the pack of %s has no https address; it is not fetched", id.c_str());
        return;
    }
    language->packRequest = lang_packs::get(language->url, this, &LanguageDownloader::OnHTTPResponse);
    // Sent only when the request was accepted, so listeners never hear of a download that didn't
    // start.
    if (language->packRequest)
        send(new LangDownloadingEvent);
}

void LanguageDownloader::CancelDownload(const Kiln::String& id)
{
    Ptr<DownloadedLanguage> language = GetLangInfo(id);
    if (!language || !language->packRequest)
        return;
    // Dropped before the event, which is the same one that announces a start: listeners have to
    // look at the language's state to tell the two apart.
    lang_packs::drop(language->packRequest);
    send(new LangDownloadingEvent);
}

// Null for an unknown code; the lookup adds no entry to the map.
Ptr<DownloadedLanguage> LanguageDownloader::GetLangInfo(const Kiln::String& id) const
{
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

bool LanguageDownloader::HasLanguage(const Kiln::String& id) const
{
    return byId.count(id) != 0;
}

bool LanguageDownloader::HasUpdateFor(const Kiln::String& id) const
{
    Ptr<DownloadedLanguage> language = GetLangInfo(id);
    return language && language->updated;
}

// The marks are set by ProcessLangList, whose sweep removes unmarked languages. One marked by an
// earlier answer outlasts a new list that lacks it unless the marks were cleared in between.
void LanguageDownloader::DeactivateLanguages()
{
    for (const Ptr<DownloadedLanguage>& language : languages)
        language->active = false;
}

// The requests go first, while the languages that hold them can still be reached.
void LanguageDownloader::ClearLangList()
{
    lang_packs::drop(listRequest);
    for (const Ptr<DownloadedLanguage>& language : languages) {
        lang_packs::drop(language->packRequest);
        lang_packs::drop(language->flagRequest);
        lang_packs::drop(language->flagHLRequest);
    }
    byId.clear();
    languages.clear();
}

// A list from the file replaces everything in memory. One from the service is merged: known
// languages are updated, new ones added, unmarked ones removed. With unmarked "de" and "fr" known
// and "de" and "pl" received, "de" is updated, "pl" added and "fr" removed.
void LanguageDownloader::ProcessLangList(Ptr<Kiln::ConfigSequence> list, bool fromFile)
{
    if (!list)
        return;
    if (fromFile)
        ClearLangList();
    for (const Ptr<Kiln::Config>& node : list->GetNodes()) {
        if (!node || !node->IsMap())
            continue;
        Kiln::ConfigMapping* entry = node->AsMapping();
        // An entry without a code gets the marker for an unknown language and is skipped by the
        // next check, as is one that names that marker itself.
        const Kiln::String id = entry->GetValueAsString("id", Kiln::KILN_UNKNOWN_LANGUAGE);
        if (id == Kiln::String(Kiln::KILN_UNKNOWN_LANGUAGE))
            continue;
        if (!IsSafeLanguageId(id)) {
            S3E_TRACE("TEV", "Languages: an entry with an unusable code is skipped");
            continue;
        }
        Ptr<DownloadedLanguage> known = GetLangInfo(id);
        if (fromFile) {
            Ptr<DownloadedLanguage> language = new DownloadedLanguage(entry);
            languages.push_back(language);
            byId.emplace(id, language);
        } else if (known) {
            known->UpdateWith(entry);
            // Marks the language as offered, so that the sweep below keeps it.
            known->active = true;
            if (known->updated)
                DownloadFlags(id, known.Get());
        } else {
            Ptr<DownloadedLanguage> language = new DownloadedLanguage(entry);
            language->active = true;
            languages.push_back(language);
            byId.emplace(id, language);
            DownloadFlags(id, language.Get());
        }
    }
    if (!fromFile) {
        bool removedCurrent = false;
        Game* game = GetTEVGame();
        // Read before the sweep, so that the removal of the language in use can be noticed.
        const Kiln::String current = game ? game->GetCurrentLanguageAsString() : Kiln::String();
        for (auto it = languages.begin(); it != languages.end();) {
            if ((*it)->active) {
                ++it;
                continue;
            }
            // This reference keeps the language alive after the list has let go of it. Only the
            // entry is removed; its files stay on the device.
            Ptr<DownloadedLanguage> gone = *it;
            lang_packs::drop(gone->packRequest);
            lang_packs::drop(gone->flagRequest);
            lang_packs::drop(gone->flagHLRequest);
            // The map keeps the first entry of a code, while the list from a file can hold a
            // second one. Comparing the pointers prevents the removal of the second from taking
            // the first out of the map.
            if (byId.count(gone->id) && byId[gone->id] == gone)
                byId.erase(gone->id);
            removedCurrent = removedCurrent || gone->id == current;
            it = languages.erase(it);
        }
        // The language in use is no longer offered, so the game falls back to the default one.
        // This waits until the sweep is over, when list and map agree again.
        if (removedCurrent && game) {
            const Kiln::String english(Kiln::KILN_DEFAULT_LANGUAGE);
            game->ChangeLanguage(english);
            if (Kiln::Options* options = game->GetOptions())
                options->SetLanguage(english, true);
            game->SendFirebaseTokenToServer();
        }
    }
    SaveListAsConf();
    send(new LangListDownloadEvent);
}

// The normal and the highlighted picture are handled independently. Each is requested only if it
// is not marked as downloaded, has no request running and has an https address, so repeated calls
// start nothing twice.
void LanguageDownloader::DownloadFlags(const Kiln::String&, DownloadedLanguage* language)
{
    if (!language)
        return;
    if (!language->flagDownloaded && !language->flagRequest && IsSafeAddress(language->flagData))
        language->flagRequest = lang_packs::get(language->flagData, this, &LanguageDownloader::OnFlagReponse);
    if (!language->flagHLDownloaded && !language->flagHLRequest && IsSafeAddress(language->flagDataHL))
        language->flagHLRequest = lang_packs::get(language->flagDataHL, this, &LanguageDownloader::OnFlagReponse);
}

void LanguageDownloader::SaveFlag(DownloadedLanguage* language, const Kiln::String& bytes, bool highlighted)
{
    // Empty content, which is also what a failed request hands over, leaves an existing picture
    // untouched.
    if (!language || bytes.isEmpty())
        return;
    const Kiln::String path = FlagPath(language->id, highlighted);
    Kiln::Utils::CreateDirectories(path.c_str());
    Kiln::File file;
    if (!file.open(path.c_str(), "wb") || !file.write(bytes.c_str(), bytes.length()))
        S3E_TRACE("TEV", "Languages: the flag \"%s\" could not be written", path.c_str());
}

// Unpacks into the temporary folder, checks the result there and only then copies the tables over
// the installed ones. The success event is the last step, after the files, the saved list and the
// language's state are in place.
void LanguageDownloader::installPack(DownloadedLanguage& language, const Kiln::String& content)
{
    const Kiln::String temp = Kiln::String::Format("%s/", TEMP_FOLDER);
    // A damaged pack leaves its files behind. Without this, an old common table could let the next
    // pack of the same language pass the check below.
    Kiln::Utils::DeleteDirectory(TEMP_FOLDER);
    Kiln::Utils::CreateDirectories(temp.c_str());
    const int unpacked = Kiln::Unzip::Unpack(content.c_str(), (unsigned long)content.length(), temp);
    const Kiln::String common = CommonTablePath(temp, language.id);
    // Both are needed: an archive can unpack without error and still lack the table for this
    // language.
    if (unpacked != Kiln::Unzip::RESULT_OK || !Kiln::File::fileExists(common.c_str())) {
        // The installed files stay as they were: nothing is copied from a damaged pack.
        S3E_TRACE("TEV", "Languages: the pack of %s is damaged or lacks its common table (%d)", language.id.c_str(),
                  unpacked);
        // Neither downloaded nor updated has changed here, so a failed update leaves the earlier
        // pack marked as installed and the update still pending.
        send(new LangDownloadError(language.id));
        return;
    }
    // A pack holds string tables: only its tables reach the writable area, so that no pack
    // can replace the player's profiles or options.
    Kiln::Utils::CopyDirectoryContent(temp + Kiln::String("Localization_strings"),
                                      Kiln::String("Localization_strings"));
    Kiln::Utils::DeleteDirectory(TEMP_FOLDER);
    if (language.downloaded)
        language.updated = false;
    language.downloaded = true;
    SaveListAsConf();
    // Cleared before the event, so a listener sees the download as finished and may start another.
    language.packRequest = nullptr;
    send(new LangDownloadedEvent(language.id));
}

void LanguageDownloader::OnHTTPResponse(Kiln::HttpRequest* request, void*)
{
    if (!request)
        return;
    // The slots cleared below may hold the last other reference; this one keeps the request valid
    // to the end of the handler.
    Ptr<Kiln::HttpRequest> held(request);
    // An empty answer counts as failed even with code 200, as neither a list nor a pack can be
    // empty.
    const bool ok = !request->getError() && request->getResponseCode() == 200 && !request->getContent().isEmpty();
    if (request == listRequest.Get()) {
        if (ok) {
            Ptr<Kiln::Config> list = Kiln::Config::LoadFromJsonString(request->getContent());
            if (list && list->IsSeq())
                ProcessLangList(Ptr<Kiln::ConfigSequence>(list->AsSequence()), false);
            else
                S3E_TRACE("TEV", "Languages: the service's answer is no list");
        }
        // Released only after the list is processed, so a listener that asks for a new list during
        // that time is ignored. A failed or malformed answer frees the slot too and leaves the
        // known languages as they are.
        lang_packs::drop(listRequest);
        return;
    }
    for (const Ptr<DownloadedLanguage>& language : languages) {
        if (language->packRequest.Get() != request)
            continue;
        // Installing runs listeners, which may change the list being walked. The language is held
        // by its own reference, and the loop is left right after without touching the list again.
        Ptr<DownloadedLanguage> kept = language;
        if (ok)
            installPack(*kept, request->getContent());
        kept->packRequest = nullptr;
        return;
    }
}

// Serves both pictures of all languages; which of the two arrived is told by the slot that holds
// the request.
void LanguageDownloader::OnFlagReponse(Kiln::HttpRequest* request, void*)
{
    if (!request)
        return;
    Ptr<Kiln::HttpRequest> held(request);
    const bool ok = !request->getError() && request->getResponseCode() == 200;
    const Kiln::String content = ok ? request->getContent() : Kiln::String();
    bool found = false;
    for (const Ptr<DownloadedLanguage>& language : languages) {
        if (language->flagRequest.Get() == request) {
            SaveFlag(language.Get(), content, false);
            language->flagDownloaded = true;
            language->flagRequest = nullptr;
            found = true;
        }
        if (language->flagHLRequest.Get() == request) {
            SaveFlag(language.Get(), content, true);
            language->flagHLDownloaded = true;
            language->flagHLRequest = nullptr;
            found = true;
        }
    }
    // A request that no language holds any more changes nothing, so there is nothing to save or
    // announce.
    if (!found)
        return;
    // Done after the loop, so listeners can change the list without disturbing the walk over it.
    SaveListAsConf();
    send(new FlagDownloadedEvent);
}

}  // namespace TEV
