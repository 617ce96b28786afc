// The main menu's count of unread news against a fake news service on loopback: the menu asks
// as it opens, with the time of the last news seen, the language and the device word; the
// answer's count shows on the news badge, and an answer that fails or says no count leaves
// the count as it was.
#include "KQOnlineLoopbackFixture.h"

#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnHttpManager.h"

#include <chrono>
#include <thread>

namespace {

using netfakes::LoginReply;

class NewsCountLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        // The fake service stands in for the news host.
        std::string const url = login->Url();
        std::string const host = url.substr(8, url.find('/', 8) - 8);
        game->SetConfig(Kiln::Config::LoadFromYamlString(
            Kiln::String(("client_api_version: 350\nnewsHost: \"" + host + "\"\n").c_str())));
    }
    void ClearGame() override
    {
        menu = nullptr;
        Kiln::HttpManager::DestroyInstance();
        OnlineLoopbackFixture::ClearGame();
    }
    void open()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    }
    // Frames (with the transport's answers) until the service has had n requests and the
    // last one is answered, or a bounded time.
    bool answered(size_t n)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            game->update(16.0f);
            if (login->Requests().size() >= n && !game->IsAskingForUnreadNews())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game->update(16.0f);
    }

    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(NewsCountLoopbackTest, TheMenuShowsTheCountTheServiceAnswersAndKeepsItWhenAnAnswerFails)
{
    login->Script({LoginReply::Status(200, "unread: 3\n"), LoginReply::Status(404, "unread: 9\n"),
                   LoginReply::Status(200, "[1, 2]\n"), LoginReply::Status(200, "unread: many\n"),
                   LoginReply::Status(200, "unread: 0\n")});
    open();
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(login->Requests().at(0).method, "GET");
    EXPECT_EQ(login->Requests().at(0).target, "/news_count.php?140901010101&EN&iPad") << "never seen: the first time";
    EXPECT_EQ(game->GetUnreadNewsCount(), 3);
    frames(2);
    ASSERT_TRUE(menu->GetNewsBadge() && menu->GetNewsBadgeLabel());
    EXPECT_TRUE(menu->GetNewsBadge()->IsVisible());
    EXPECT_STREQ(menu->GetNewsBadgeLabel()->GetText(), "3");

    // A 404, an answer that is no mapping and one whose count is no number change nothing.
    for (size_t n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        game->AskUnreadNewsCount();
        ASSERT_TRUE(answered(n));
        EXPECT_EQ(game->GetUnreadNewsCount(), 3);
    }
    frames(2);
    EXPECT_STREQ(menu->GetNewsBadgeLabel()->GetText(), "3");

    // Everything read: the badge goes.
    game->AskUnreadNewsCount();
    ASSERT_TRUE(answered(5));
    EXPECT_EQ(game->GetUnreadNewsCount(), 0);
    frames(2);
    EXPECT_FALSE(menu->GetNewsBadge()->IsVisible());
}

}  // namespace
