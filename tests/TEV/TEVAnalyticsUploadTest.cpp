// The analytics store's uploads to a loopback HTTPS receiver with a certificate of the
// transport's test authority: the batches of ten, one in flight at a time, the form, and
// what a 200, a 500 and a dropped connection do to the queue and its files.
#include "LoopbackHttpsServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"

#include "TEV/TEVAnalyticsTool.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpManager.h"

#include "runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Kiln::String;
using TEV::AnalyticsTool;

namespace {

class UploadTestGame : public TEV::Game {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// The test authority and its leaf for 127.0.0.1, made once per build; "" when the openssl
// command cannot make them.
std::string certificates()
{
    static const std::string dir = [] {
        const std::string folder = SKELDON_TEV_TEST_CERTS_DIR;
        if (!std::filesystem::exists(folder + "/leaf.pem")) {
            const std::string command = std::string(WIREHTTP_MAKE_TEST_CERTS) + " " + folder + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return folder;
    }();
    return dir;
}

class AnalyticsUploadTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        dir = certificates();
        if (dir.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        static const bool trusted = wirehttp::TrustAuthorityForTests(dir + "/ca.pem");
        ASSERT_TRUE(trusted);
    }
    void TearDown() override
    {
        game = nullptr;
        Kiln::HttpManager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // The numbers of the queue's items that are in the upload in flight.
    std::vector<int> sending() const
    {
        std::vector<int> numbers;
        for (const AnalyticsTool::QueueItem& item : game->GetAnalyticsTool().GetQueue())
            if (item.sending)
                numbers.push_back(item.number);
        return numbers;
    }
    // Frames until the upload in flight has been answered, bounded.
    bool settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sending().empty() && std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return sending().empty();
    }
    // The event names of a batch's "events" field.
    static std::vector<std::string> namesIn(const std::string& events)
    {
        std::vector<std::string> names;
        Ptr<Kiln::Config> parsed = Kiln::Config::LoadFromJsonString(String(events.c_str()));
        if (!parsed)
            return names;
        for (const Ptr<Kiln::Config>& record : parsed->AsSeq())
            names.push_back(record->GetValueAsString("name").c_str());
        return names;
    }
    static std::vector<std::string> eventNames(int from, int to)
    {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i)
            names.push_back("e" + std::to_string(i));
        return names;
    }
    bool fileOf(int number) const
    {
        return std::filesystem::exists(home / "analytics/events" / std::to_string(number));
    }

    std::string dir;
    Ptr<UploadTestGame> game;
};

TEST_F(AnalyticsUploadTest, BatchesOfTenGoOutOneAtATimeAndOnlyA200DeletesThem)
{
    LoopbackHttpsServer server(dir + "/leaf.pem", dir + "/leaf.key");
    ASSERT_TRUE(server.Ok());
    game = new UploadTestGame;
    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Set("version", 351);
    config->Set(AnalyticsTool::HOST_SETTING, server.Host().c_str());
    game->SetConfig(config);
    AnalyticsTool& tool = game->GetAnalyticsTool();
    tool.StartSession(false);

    // The first batch: the session's start and the base parameters, as their records.
    tool.Update(3001);
    EXPECT_EQ(sending(), (std::vector<int>{1, 2}));
    auto first = server.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->method, "POST");
    EXPECT_EQ(first->target, "/aevent.php");
    EXPECT_EQ(first->header("Content-Type"), "application/x-www-form-urlencoded");
    const auto fields = netfakes::DecodeForm(first->body);
    ASSERT_EQ(fields.size(), 3u) << first->body << " (no \"server\" on the production server)";
    std::string records = "[";
    for (const AnalyticsTool::QueueItem& item : tool.GetQueue()) {
        String json;
        item.event.CreateDataConfig(351)->SaveAsJsonString(json, false);
        records += std::string(records.size() > 1 ? "," : "") + json.c_str();
    }
    records += "]";
    EXPECT_EQ(fields[0], std::make_pair(std::string("events"), records));
    EXPECT_EQ(fields[1], std::make_pair(std::string("gameID"), std::string("1")));
    EXPECT_EQ(fields[2],
              std::make_pair(std::string("deviceID"), std::string(Kiln::Utils::GetDeviceUniqueID().c_str())));
    first->answer(200, "OK", "ignored");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(tool.GetQueue().empty());
    EXPECT_FALSE(fileOf(1));
    EXPECT_FALSE(fileOf(2));

    // 25 events, numbers 3 to 27, e0 to e24.
    for (int i = 0; i < 25; ++i)
        tool.TagEvent(String(("e" + std::to_string(i)).c_str()));
    struct Step {
        const char* what;
        int status;  // 0: the connection is dropped
        std::vector<std::string> sent;
        size_t left;
    } const steps[] = {
        {"first ten, refused", 500, eventNames(0, 9), 25},    {"the same ten again", 200, eventNames(0, 9), 15},
        {"the next ten, cut off", 0, eventNames(10, 19), 15}, {"those again", 200, eventNames(10, 19), 5},
        {"the last five", 200, eventNames(20, 24), 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tool.Update(3001);
        auto exchange = server.Next();
        ASSERT_TRUE(exchange);
        const auto batch = netfakes::DecodeForm(exchange->body);
        ASSERT_FALSE(batch.empty());
        EXPECT_EQ(namesIn(batch[0].second), step.sent);
        // While it is in flight, later ticks send nothing.
        const std::vector<int> inFlight = sending();
        tool.Update(3001);
        tool.Update(3001);
        EXPECT_EQ(sending(), inFlight);
        EXPECT_FALSE(server.Next(std::chrono::milliseconds(100))) << "one upload at a time";
        if (step.status)
            exchange->answer(step.status, "Status", "");
        else
            exchange->drop();
        ASSERT_TRUE(settle());
        EXPECT_EQ(tool.GetQueue().size(), step.left);
        for (int number : inFlight)
            EXPECT_EQ(fileOf(number), step.status != 200) << number;
    }
}

}  // namespace
