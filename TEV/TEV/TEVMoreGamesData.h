// The more-games list: asked from the account web service when the game starts and each
// time the game server connects, kept as "moreGames/config.yaml" in the documents folder,
// with the item pictures it names asked from the game server. It sends no data events: the
// window reads the cached file each time it opens.
#ifndef TEV_MORE_GAMES_DATA_H
#define TEV_MORE_GAMES_DATA_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataProvider.h"

#include <cstdint>

namespace Kiln {
class HttpRequest;
}

namespace TEV {

class MoreGamesData : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)

    // Asks at once.
    MoreGamesData();
    ~MoreGamesData() override;

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    // Asks for a newer list unless a request is in flight.
    void SendTimestamp();
    void OnHTTPResponse(Kiln::HttpRequest* request, void* user);
    bool IsRequestInFlight() const { return request != nullptr; }

    // The cached "sections", or null when the file is missing or has none.
    static Ptr<Kiln::Config> GetConfig();
    // The cached list's "ts"; 0 without one.
    static int64_t GetTimestamp();
    // Asks the game server for the item pictures the cached list names and lacks; nothing
    // when the list breaks its form or lacks none.
    static void CheckFiles();
    // "ram://moreGames/config.yaml": the documents folder's file.
    static Kiln::String GetConfigPath();
    // The same path without its drive, as the documents folder's helpers take it.
    static const char* GetConfigFolderPath();
    static Kiln::String GetImagePath(const Kiln::String& image);
    static bool IsFileAvailable(const Kiln::String& path);
    // The store's name the service knows: "Appstore", "GooglePlay", ..., "unknown".
    static const char* GetStoreName(int store);

private:
    static Ptr<Kiln::Config> loadCached();

    Ptr<Kiln::HttpRequest> request;
};

}  // namespace TEV

#endif
