// The game object's count of unread news: one request to the news service, whose answer the
// main menu's news badge shows.
#include "KQGame.h"

#include "KQMainMenuScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "IwDebug.h"

#include <cstdlib>

namespace KQ {

namespace {

// The news service's host (and port), as the news page has it.
const char* const kNewsHostSetting = "newsHost";

Kiln::String encodedValue(const Kiln::String& value)
{
    Kiln::String out = value;
    out.URLEncode("-_.~");
    return out;
}

}  // namespace

void Game::AskUnreadNewsCount()
{
    // A slow answer is not doubled by the next question.
    if (newsCountRequest)
        return;
    Kiln::Config const* config = GetConfig();
    Kiln::String const host =
        config && config->HasKey(kNewsHostSetting) ? config->GetValueAsString(kNewsHostSetting) : Kiln::String();
    if (host.isEmpty())
        return;
    Kiln::Options const* options = GetOptions();
    // The query is positional: the last news seen, the language, the device word.
    Kiln::String address("https://");
    address.Append(host);
    address.Append(Kiln::String("/news_count.php?"));
    address.Append(encodedValue(MainMenuScene::ReadLastSeenNewsTime()));
    address.Append(Kiln::String("&"));
    address.Append(encodedValue(options ? options->GetLanguage() : Kiln::String("EN")));
    address.Append(Kiln::String("&iPad"));
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_GET;
    request->address = address;
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &Game::OnRecieveUnreadNewsCount), nullptr,
                                         false);
    newsCountRequest = request;
    if (!Kiln::HttpManager::addRequest(request))
        newsCountRequest = nullptr;
}

void Game::OnRecieveUnreadNewsCount(Kiln::HttpRequest* request, void*)
{
    Ptr<Kiln::HttpRequest> const answered = request;
    if (request == newsCountRequest.Get())
        newsCountRequest = nullptr;
    if (!request || request->getError() || request->getResponseCode() != 200) {
        S3E_TRACE("GAME", "News: the unread count was not answered (status %d); the count stays %d",
                  request ? request->getResponseCode() : 0, int(unreadNewsCount));
        return;
    }
    Ptr<Kiln::Config> const answer = Kiln::Config::LoadFromYamlString(request->getContent());
    Kiln::Config const* unread = answer && answer->IsMap() && answer->HasKey("unread") ? &(*answer)["unread"] : nullptr;
    // A count is a whole number of at most nine digits.
    Kiln::String const text = unread && unread->IsScalar() ? unread->AsString() : Kiln::String();
    bool whole = !text.isEmpty() && text.length() <= 9;
    for (int i = 0; whole && i < text.length(); ++i)
        whole = text.c_str()[i] >= '0' && text.c_str()[i] <= '9';
    if (!whole) {
        S3E_TRACE("GAME", "News: the answer holds no count of unread news; the count stays %d", int(unreadNewsCount));
        return;
    }
    unreadNewsCount = int32_t(std::atoi(text.c_str()));
}

}  // namespace KQ
