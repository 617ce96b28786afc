// Language packs: the service's list merged into the kept one (new, refreshed, newer and
// vanished languages), the list file read back whole, and packs fetched from a loopback
// service: a good pack installed, hostile or damaged ones refused with the installed files
// left as they were.
#include "TEVTestGame.h"

#include "TEV/TEVLanguageDownloader.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnHttpManager.h"

#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "TestFiles.h"
#include "ZipArchiveBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace language_packs {

using Kiln::String;
using TEV::LanguageDownloader;

// Stands in for the game and records each language change it is asked to make. The override does
// not call the base class, so a test sees the request and nothing is switched.
class LanguageGame : public TEV::test::TestGame {
public:
    void ChangeLanguage(const String& language) override { changes.push_back(language.c_str()); }
    std::vector<std::string> changes;
};

// Keeps the class names of the events in the order they arrive, so that a test can compare the
// whole sequence and notice an extra event as well as a missing one.
struct Heard : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    std::vector<std::string> names;
};

// Parses a list as the service would send it. A literal that is not a JSON array fails the test
// with its text printed.
Ptr<Kiln::ConfigSequence> list(const char* json)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(String(json));
    EXPECT_TRUE(tree && tree->IsSeq()) << json;
    return Ptr<Kiln::ConfigSequence>(tree->AsSequence());
}

class LanguagePacksTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("langoptions")));
    }
    // The downloader goes first, because its languages can still hold pack requests, then the HTTP
    // manager, then the game, and the platform last.
    void TearDown() override
    {
        downloader = nullptr;
        Kiln::HttpManager::DestroyInstance();
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Replaces the downloader as a restart would: the new one starts from the list file the
    // previous one left. The names are cleared so that events from an earlier downloader are not
    // counted.
    void make()
    {
        downloader = new LanguageDownloader;
        downloader->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
        heard.names.clear();
    }

    Ptr<LanguageGame> game = new LanguageGame;
    Ptr<LanguageDownloader> downloader;
    // Declared after the downloader and so destroyed before it. TearDown drops the downloader by
    // hand while this listener still exists.
    Heard heard;
};

TEST_F(LanguagePacksTest, TheServersListAddsRefreshesUpdatesAndRemovesLanguages)
{
    make();
    // Four entries go in and two come out: "pl" and "cs" are kept, the one without an id and
    // "../up" are not. The whole merge is announced by a single event.
    downloader->ProcessLangList(
        list(R"([{"id":"pl","name":"Polski","timestamp":5,"update":"Aktualizuj","url":"https://packs.test/pl.zip"},
                 {"id":"cs","timestamp":3},{"name":"no id"},{"id":"../up","timestamp":1}])"),
        false);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"LangListDownloadEvent"}));
    EXPECT_TRUE(downloader->HasLanguage(String("pl")));
    EXPECT_TRUE(downloader->HasLanguage(String("cs")));
    EXPECT_EQ(downloader->GetLanguages().size(), 2u) << "entries without an id or with an unusable one are skipped";

    // The same timestamp refreshes only the texts.
    downloader->GetLangInfo(String("pl"))->downloaded = true;
    // "cs" is repeated in this list and the next because a language the list leaves out is
    // removed, which is what the last merge below tests.
    downloader->ProcessLangList(
        list(R"([{"id":"pl","name":"Other","timestamp":5,"update":"Odśwież"},{"id":"cs","timestamp":3}])"), false);
    // The same pointer is read again after the next merge, where it must show timestamp 9, so the
    // merge has to change the entry in place and not put a new one in its stead.
    Ptr<TEV::DownloadedLanguage> pl = downloader->GetLangInfo(String("pl"));
    EXPECT_STREQ(pl->name.c_str(), "Polski");
    EXPECT_STREQ(pl->update.c_str(), "Odśwież");
    EXPECT_FALSE(downloader->HasUpdateFor(String("pl")));

    // A newer timestamp for an installed pack marks an update.
    downloader->ProcessLangList(list(R"([{"id":"pl","timestamp":9},{"id":"cs","timestamp":3}])"), false);
    // Two things make this true: 9 is newer than the stored 5, and the downloaded flag was set by
    // hand above, as no pack is fetched in this test.
    EXPECT_TRUE(downloader->HasUpdateFor(String("pl")));
    EXPECT_EQ(pl->timestamp, 9);

    // The language in use vanishes from the list: the application goes back to English.
    game->GetOptions()->SetLanguage(String("cs"), false);
    downloader->DeactivateLanguages();
    downloader->ProcessLangList(list(R"([{"id":"pl","timestamp":9}])"), false);
    EXPECT_FALSE(downloader->HasLanguage(String("cs")));
    // The exact list also shows that the SetLanguage call above did not go through ChangeLanguage.
    // As the override only records, the "EN" in the options below must have been set apart from
    // that call.
    EXPECT_EQ(game->changes, (std::vector<std::string>{"EN"}));
    EXPECT_STREQ(game->GetOptions()->GetLanguage().c_str(), "EN");

    // The list file reads back with every key.
    const std::string before = [&] {
        String text;
        pl->GetAsConfig()->SaveAsJsonString(text, false);
        return std::string(text.c_str());
    }();
    // From here pl still refers to the old downloader's entry, so the new one's entry is looked up
    // again. Comparing the whole JSON text covers every key the entry writes, without naming them.
    make();
    ASSERT_TRUE(downloader->HasLanguage(String("pl")));
    String after;
    downloader->GetLangInfo(String("pl"))->GetAsConfig()->SaveAsJsonString(after, false);
    EXPECT_EQ(std::string(after.c_str()), before);
    EXPECT_TRUE(downloader->HasUpdateFor(String("pl")));
}

TEST_F(LanguagePacksTest, OnlyKnownLanguagesWithAnHttpsPackAreFetched)
{
    make();
    // The list is accepted with its plain http address; the refusal comes when the pack is asked
    // for. Merging announces an event of its own, hence the clearing on the next line.
    downloader->ProcessLangList(list(R"([{"id":"pl","timestamp":1,"url":"http://packs.test/pl.zip"}])"), false);
    heard.names.clear();
    downloader->DownloadLang(String("pl"));
    // "de" is not in the list, so there is no entry to fetch from, and no event is sent for it
    // either.
    downloader->DownloadLang(String("de"));
    EXPECT_TRUE(heard.names.empty());
    EXPECT_FALSE(downloader->GetLangInfo(String("pl"))->packRequest);
    downloader->DownloadLangList();
    EXPECT_FALSE(downloader->IsListPending()) << "no service host configured";
}

class LanguagePacksLoopbackTest : public LanguagePacksTest {
protected:
    // When the certificates cannot be made the test body is skipped, but TearDown still runs, with
    // the server pointer null.
    void SetUp() override
    {
        LanguagePacksTest::SetUp();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        server = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(server->Ok());
        const std::string url = server->Url();
        host = url.substr(8, url.find('/', 8) - 8);
        game->SetConfig(Kiln::Config::LoadFromYamlString(String(("translateHost: \"" + host + "\"\n").c_str())));
    }
    // The base goes first so that the downloader and the HTTP manager are gone before the server
    // they talk to stops.
    void TearDown() override
    {
        LanguagePacksTest::TearDown();
        server.reset();
    }
    // Frames until the language's pack and the list have been answered, bounded.
    bool settle(const char* id)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Looks the language up afresh on each turn, since it may not exist until the list has
        // been answered. While it is missing, only the list request counts.
        auto pending = [&] {
            Ptr<TEV::DownloadedLanguage> language = downloader->GetLangInfo(String(id));
            return downloader->IsListPending() || (language && language->packRequest);
        };
        while (pending() && std::chrono::steady_clock::now() < end) {
            // Answers are handled inside this call, on the test's own thread, so without it the
            // requests would stay pending until the time runs out.
            Kiln::HttpManager::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // False means the time ran out, which the callers turn into a fatal failure.
        return !pending();
    }
    // The bytes of the installed "pl" table, or an empty string when the file cannot be opened.
    std::string installed() const
    {
        Kiln::File file;
        const String path = LanguageDownloader::CommonTablePath(String(), String("pl"));
        if (!file.open(path.c_str(), "rb"))
            return "";
        std::string bytes(size_t(file.getFileSize()), '\0');
        file.read(bytes.data(), int(bytes.size()));
        return bytes;
    }

    std::string certs, host;
    std::unique_ptr<netfakes::LoginServer> server;
};

TEST_F(LanguagePacksLoopbackTest, AGoodPackIsInstalledAndHostileOnesLeaveItAsItWas)
{
    const std::string table = "Localization_strings/common_strings_pl.yaml";
    const std::string good = ArchiveBuilder().add(table, "hello: \"v1\"\n", true).build();
    const std::string listJson = R"([{"id":"pl","timestamp":1,"url":"https://)" + host + R"(/packs/pl.zip"}])";
    server->Script({netfakes::LoginReply::Status(200, listJson)});
    make();
    downloader->DownloadLangList();
    ASSERT_TRUE(downloader->IsListPending());
    downloader->DownloadLangList();
    ASSERT_TRUE(settle("pl"));
    ASSERT_TRUE(server->WaitForRequests(1));
    const auto asked = server->Requests();
    ASSERT_EQ(asked.size(), 1u) << "a second list request while one is pending sends nothing";
    EXPECT_EQ(asked[0].target, "/translate/list.php");
    EXPECT_EQ(asked[0].Names(), (std::vector<std::string>{"login", "gameID", "sd"}));
    EXPECT_EQ(asked[0].Field("gameID"), "1");
    ASSERT_TRUE(downloader->HasLanguage(String("pl")));

    server->Script({netfakes::LoginReply::Status(200, good)});
    downloader->DownloadLang(String("pl"));
    // Asked twice on purpose: the single LangDownloadingEvent below shows that the second call
    // does nothing while the first is pending.
    downloader->DownloadLang(String("pl"));
    ASSERT_TRUE(settle("pl"));
    EXPECT_EQ(heard.names,
              (std::vector<std::string>{"LangListDownloadEvent", "LangDownloadingEvent", "LangDownloadedEvent"}));
    EXPECT_TRUE(downloader->GetLangInfo(String("pl"))->downloaded);
    EXPECT_EQ(installed(), "hello: \"v1\"\n");

    struct Hostile {
        const char* what;
        std::string bytes;
    };
    ArchiveBuilder::Entry huge;
    huge.name = table;
    huge.data = "hello: \"v2\"\n";
    // 2147483648 bytes, one more than a signed 32-bit integer holds, stated for 12 bytes of data.
    huge.statedSize = 1ll << 31;
    // A sound archive in itself. Cutting it in half loses its end, where a zip file keeps its
    // directory.
    const std::string whole = ArchiveBuilder().add(table, "hello: \"v2\"\n").add("extra.txt", "x").build();
    // Where an archive here carries the table it says "v2", so a partial install would show
    // against the "v1" in place. In the first case the good table comes before the bad entry,
    // which catches code that installs entries as it reads them.
    const Hostile hostile[] = {
        {"an entry climbing out of the folder",
         ArchiveBuilder().add(table, "hello: \"v2\"\n").add("../../evil.txt", "x").build()},
        {"an entry that states a huge size", ArchiveBuilder().add(huge).build()},
        {"a cut file", whole.substr(0, whole.size() / 2)},
        {"no common table", ArchiveBuilder().add("Localization_strings/other_pl.yaml", "a: b\n").build()},
        {"no archive at all", "not a zip"},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.what);
        heard.names.clear();
        server->Script({netfakes::LoginReply::Status(200, h.bytes)});
        downloader->DownloadLang(String("pl"));
        ASSERT_TRUE(settle("pl"));
        EXPECT_EQ(heard.names, (std::vector<std::string>{"LangDownloadingEvent", "LangDownloadError"}));
        EXPECT_EQ(installed(), "hello: \"v1\"\n") << "the installed pack stays";
    }
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "evil.txt"));
    EXPECT_FALSE(std::filesystem::exists(home / "evil.txt"));

    // A failed download changes nothing and tells nothing.
    heard.names.clear();
    server->Script({netfakes::LoginReply::Status(500, "{}")});
    downloader->DownloadLang(String("pl"));
    // The request is cleared after a failure too, otherwise this would wait out its time and the
    // language could not be fetched again.
    ASSERT_TRUE(settle("pl"));
    EXPECT_EQ(heard.names, (std::vector<std::string>{"LangDownloadingEvent"}));

    // A pack reaches only the string tables: the player's files are not its to replace.
    plantFile(home / "options.yaml", "mine");
    // The stray entry is passed over and the table is still installed, unlike the entry climbing
    // out of the folder, which has the whole pack refused.
    const std::string sneaky = ArchiveBuilder().add(table, "hello: \"v3\"\n").add("options.yaml", "theirs").build();
    server->Script({netfakes::LoginReply::Status(200, sneaky)});
    downloader->DownloadLang(String("pl"));
    ASSERT_TRUE(settle("pl"));
    EXPECT_EQ(installed(), "hello: \"v3\"\n");
    EXPECT_EQ(readWholeFile(home / "options.yaml"), "mine");
}

}  // namespace language_packs
