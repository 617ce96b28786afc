// The game object's configuration, options, data providers and renderer choice.
#include "PlatformFixture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/KilnOptions.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Stubs the overrides with minimal bodies, so the tests below exercise BaseGame's own handling of
// configuration, options and providers.
class ServicesTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// Sums the elapsed time it is handed instead of counting calls, so one number shows both that
// updates arrived and how much time they carried: two frames of 16 give 32.
class CountingProvider : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)
    explicit CountingProvider(FrameUpdate frameUpdate = FrameUpdate::Yes) : DataProvider(frameUpdate) {}
    void Update(float elapsed) override { updates += elapsed; }
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override { ++listeners; }
    float updates = 0;
    int listeners = 0;
};
// Lookups compare the name's address, so callers have to pass this CLASS_NAME itself; an equal
// text stored elsewhere finds nothing.
KILN_DEFINE_CLASS_NAME(CountingProvider, "CountingProvider");

class ServicesListener : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>&, Kiln::DataProvider*) override {}
};

class GameServicesTest : public PlatformFixture {
protected:
    // The options and renderer tests look for files under home, so file support has to be up
    // before a test body runs.
    void SetUp() override { bringUp(Options{false, true}); }
    // Reads the file through the standard library rather than the engine, in binary mode so line
    // ends compare byte for byte. A file that cannot be opened gives an empty string.
    std::string host(const char* name)
    {
        std::ifstream in(home / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GameServicesTest, TheConfigurationGivesItsVersionsAndAMissingOneIsEmpty)
{
    Ptr<ServicesTestGame> game = new ServicesTestGame;
    // A failed load still leaves a configuration object in place, so callers can read from it
    // without a null check and get version 0.
    game->LoadConfig("ram://no-such-config");
    ASSERT_NE(game->GetConfig(), nullptr);
    EXPECT_EQ(game->GetConfigVersion(), 0);

    Ptr<Kiln::Config> config =
        Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("version: 7\nclient_api_version: 3\n"));
    ASSERT_NE(config.Get(), nullptr);
    game->SetConfig(config);
    EXPECT_EQ(game->GetConfigVersion(), 7);
    EXPECT_EQ(game->GetClientApiVersion(), 3);
    // A configuration with no languages key gives an empty list, not an error.
    EXPECT_TRUE(game->GetAppLanguages().GetLanguages().empty());

    // Replacing the configuration also replaces what is derived from it: the language list goes
    // from none to two.
    game->SetConfig(Kiln::Config::LoadFromYamlString(
        Kiln::String::Wrap("languages:\n  - {code: en, name: English}\n  - {code: de, name: Deutsch}\n")));
    EXPECT_EQ(game->GetAppLanguages().GetLanguages().size(), 2u);
    EXPECT_TRUE(game->GetAppLanguages().IsLanguageAvailable(Kiln::String("de")));
}

TEST_F(GameServicesTest, ReleaseSavesTheOptions)
{
    Ptr<ServicesTestGame> game = new ServicesTestGame;
    game->LoadOptions("options");
    ASSERT_NE(game->GetOptions(), nullptr);
    game->GetOptions()->SetInt("w_wide", 640);
    // Release both writes the options out and drops them, which is why the pointer is null
    // afterwards and the value has to be read back from disk.
    game->Release();
    EXPECT_EQ(game->GetOptions(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(home / "options.v2"));

    // A second object under the same name loads the saved file. The fallback of 0 would come back
    // if 640 had not been written.
    Ptr<Kiln::Options> again = new Kiln::Options("options");
    EXPECT_EQ(again->GetInt("w_wide", 0), 640);
}

TEST_F(GameServicesTest, ProvidersAreFoundByClassAndUpdatedEachFrame)
{
    Ptr<ServicesTestGame> game = new ServicesTestGame;
    Ptr<CountingProvider> provider = new CountingProvider;
    game->AddDataProvider(provider.Get());
    EXPECT_EQ(game->GetDataProvider(CountingProvider::CLASS_NAME).Get(), provider.Get());
    // The array has its own storage, so it holds equal characters at a different address.
    char sameText[] = "CountingProvider";
    EXPECT_EQ(game->GetDataProvider(sameText), nullptr) << "names compare by address";

    ServicesListener listener;
    // The game finds the provider by its class name and passes the registration on to it, which
    // raises its count to 1.
    game->RegisterDataListener(&listener, CountingProvider::CLASS_NAME);
    EXPECT_EQ(provider->listeners, 1);

    // One that has no work in a frame is found alike but left out of the frame update.
    Ptr<CountingProvider> quiet = new CountingProvider(Kiln::DataProvider::FrameUpdate::No);
    game->AddDataProvider(quiet.Get());
    game->update(16);
    game->update(16);
    EXPECT_EQ(provider->updates, 32.0f);
    EXPECT_EQ(quiet->updates, 0.0f);

    // Both providers share one class name, so erasing the first makes the lookup fall through to
    // the quiet one.
    game->EraseDataProvider(provider.Get());
    EXPECT_EQ(game->GetDataProvider(CountingProvider::CLASS_NAME).Get(), quiet.Get());
    game->update(16);
    // An erased provider gets no further frame time, so the total stays at 32.
    EXPECT_EQ(provider->updates, 32.0f);
    game->EraseDataProvider(quiet.Get());
    EXPECT_EQ(game->GetDataProvider(CountingProvider::CLASS_NAME), nullptr);

    // Added again, it is updated again.
    game->AddDataProvider(provider.Get());
    game->update(16);
    EXPECT_EQ(provider->updates, 48.0f);
}

TEST_F(GameServicesTest, ARendererChoiceIsWrittenForTheNextStart)
{
    Ptr<ServicesTestGame> game = new ServicesTestGame;
    game->ChangeRendererAfterRestart(6);
    EXPECT_EQ(host("s3e.icf"), "[S3E]\nRendererType=Metal\n");
    // Type 1 has no entry in the table below, so the key is written with nothing after the equals
    // sign. The file is replaced, not appended to: the Metal line is gone.
    game->ChangeRendererAfterRestart(1);
    EXPECT_EQ(host("s3e.icf"), "[S3E]\nRendererType=\n");

    const Kiln::EnumStringConverter<ZestRendererType>& names = Kiln::BaseGame::GetRendererTypeConverter();
    const struct {
        ZestRendererType type;
        const char* name;
    } table[] = {{0, "auto"},  {2, "Direct3D9"}, {3, "Direct3D11"}, {4, "Direct3D12"}, {5, "GNM"},
                 {6, "Metal"}, {7, "NVN"},       {8, "OpenGLES"},   {9, "OpenGL"},     {10, "Vulkan"}};
    // Each row is checked in both directions, number to name and name to number.
    for (const auto& row : table) {
        EXPECT_STREQ(names.GetString(row.type).c_str(), row.name);
        EXPECT_FALSE(names.HasFailed());
        EXPECT_EQ(names.GetValue(Kiln::String(row.name)), row.type);
    }
    EXPECT_STREQ(names.GetString(11).c_str(), "");
    EXPECT_TRUE(names.HasFailed());
    // An unknown name converts to 0, which is also the value of "auto". The result alone cannot
    // tell the two apart, so HasFailed has to be asked.
    EXPECT_EQ(names.GetValue(Kiln::String("opengl")), 0) << "names match exactly";
    EXPECT_TRUE(names.HasFailed());
    game->ChangeRendererAfterRestart(9);
    EXPECT_EQ(host("s3e.icf"), "[S3E]\nRendererType=OpenGL\n");
}

TEST_F(GameServicesTest, TheGameOwnsAMusicManagerTwoGeneratorsAndHearsItsClient)
{
    Ptr<ServicesTestGame> game = new ServicesTestGame;
    ASSERT_NE(game->GetMusicManager(), nullptr);
    // Comparing addresses shows that the two generators are separate objects and not one returned
    // twice.
    EXPECT_NE(&game->GetRandom(), &game->GetLooksRandom());
    // Drawing looks leaves the rules' sequence where it was.
    const uint32_t rules = game->GetRandom().state;
    game->GetLooksRandom().GetRand();
    EXPECT_EQ(game->GetRandom().state, rules);

    EXPECT_STREQ(game->GetApplicationIdentifier().c_str(), "KILNAPP");
    EXPECT_EQ(game->GetAppID(), 1);
    // The base class accepts a null response and reports success.
    EXPECT_TRUE(game->OnSessionResponse(nullptr));

    // After init the game listens to its network client's data events.
    EXPECT_TRUE(game->GetProviders().empty());
    game->init();
    ASSERT_EQ(game->GetProviders().size(), 1u);
    // The client is itself a data provider; the cast brings it to the base pointer type that the
    // list stores.
    EXPECT_EQ(game->GetProviders()[0].Get(), static_cast<Kiln::DataProvider*>(game->GetNetClient()));

    game->Clear();
    EXPECT_EQ(game->GetMusicManager(), nullptr) << "Clear releases the music manager";
    game->Release();
}

}  // namespace
