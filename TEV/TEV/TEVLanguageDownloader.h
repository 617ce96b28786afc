// Language packs beyond the bundle's: the list of the translation service's languages (kept
// in "downloadedLangs"), each language's pack (a zip of string tables) downloaded and
// installed into the writable area, and two flag pictures per language. Every step is told
// to the listeners as a data event. Main thread only.
#ifndef TEV_LANGUAGE_DOWNLOADER_H
#define TEV_LANGUAGE_DOWNLOADER_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace Kiln {
class HttpRequest;
}  // namespace Kiln

namespace TEV {

class DownloadedLanguage : public Kiln::RefCount {
public:
    explicit DownloadedLanguage(Kiln::ConfigMapping* config);
    ~DownloadedLanguage() override;
    // A newer entry (larger timestamp) replaces the stored data; the texts always follow.
    void UpdateWith(Kiln::ConfigMapping* config);
    Ptr<Kiln::ConfigMapping> GetAsConfig() const;

    Kiln::String id;
    Kiln::String name;
    Kiln::String url;
    int64_t timestamp = 0;
    bool updated = false;
    bool flipFlag = false;
    Kiln::String flagData;
    bool flagDownloaded = false;
    Ptr<Kiln::HttpRequest> flagRequest;
    Kiln::String flagDataHL;
    bool flagHLDownloaded = false;
    Ptr<Kiln::HttpRequest> flagHLRequest;
    Kiln::String disclaimer, madeBy, joinUs, download, update, downloading, retry, downloadFailed, cancel;
    std::vector<Kiln::String> translators;
    Ptr<Kiln::ConfigSequence> fonts;
    bool downloaded = false;
    bool active = false;
    Ptr<Kiln::HttpRequest> packRequest;
};

class LangListDownloadEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};
class LangDownloadingEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};
class LangDownloadedEvent : public Kiln::DataEvent {
public:
    explicit LangDownloadedEvent(Kiln::String id) : id(std::move(id)) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Kiln::String id;
};
class LangDownloadError : public Kiln::DataEvent {
public:
    explicit LangDownloadError(Kiln::String id) : id(std::move(id)) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Kiln::String id;
};
class FlagDownloadedEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class LanguageDownloader : public Kiln::DataProvider {
public:
    static const char* const HTTP_API_LANG_LIST;
    // The translation service's host (engine configuration); without it no list is asked.
    static const char* const HOST_SETTING;
    static const char* const LIST_FILE;
    static const char* const TEMP_FOLDER;

    LanguageDownloader();
    ~LanguageDownloader() override;
    KILN_CLASS_NAME(Kiln::DataProvider)
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    void LoadListFromConf();
    void SaveListAsConf();
    // Asks the service for its list; one request at a time.
    void DownloadLangList();
    // The pack of a known language, unless one is on its way.
    void DownloadLang(const Kiln::String& id);
    void CancelDownload(const Kiln::String& id);
    Ptr<DownloadedLanguage> GetLangInfo(const Kiln::String& id) const;
    bool HasLanguage(const Kiln::String& id) const;
    bool HasUpdateFor(const Kiln::String& id) const;
    void DeactivateLanguages();
    void ClearLangList();
    // A list from the file (replaces everything) or from the server (adds, updates, removes).
    void ProcessLangList(Ptr<Kiln::ConfigSequence> list, bool fromFile);
    void DownloadFlags(const Kiln::String& id, DownloadedLanguage* language);
    void SaveFlag(DownloadedLanguage* language, const Kiln::String& bytes, bool highlighted);
    void OnHTTPResponse(Kiln::HttpRequest* request, void* userData);
    void OnFlagReponse(Kiln::HttpRequest* request, void* userData);

    // Codes name files: only letters, digits, "_" and "-", at most 16 of them.
    static bool IsSafeLanguageId(const Kiln::String& id);
    // Addresses from the list are fetched only over TLS.
    static bool IsSafeAddress(const Kiln::String& url);
    // The installed pack's common table, or where a flag picture goes.
    static Kiln::String CommonTablePath(const Kiln::String& folder, const Kiln::String& id);
    static Kiln::String FlagPath(const Kiln::String& id, bool highlighted);

    const std::list<Ptr<DownloadedLanguage>>& GetLanguages() const { return languages; }
    bool IsListPending() const { return listRequest.Get() != nullptr; }

private:
    void installPack(DownloadedLanguage& language, const Kiln::String& content);
    void send(Kiln::DataEvent* event);

    Ptr<Kiln::HttpRequest> listRequest;
    std::list<Ptr<DownloadedLanguage>> languages;
    std::map<Kiln::String, Ptr<DownloadedLanguage>> byId;
};

}  // namespace TEV

#endif
