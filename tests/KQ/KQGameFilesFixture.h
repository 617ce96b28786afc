// A game object over the bundle and a documents folder of the test's own.
#ifndef KQ_GAME_FILES_FIXTURE_H
#define KQ_GAME_FILES_FIXTURE_H

#include "PlatformFixture.h"

#include "KQGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"

#include "s3eFile.h"

#include <cstdlib>
#include <string>
#include <vector>

// A game over the bundle and a documents folder of the test's own, with options and an
// engine configuration that offers the languages given.
class KQGameFilesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // As start-up does once the settings are read: names keep their letter case.
        s3eFileReadConfig();
        makeGame({"EN"});
    }
    // A new game: the languages a configuration offers add up within one game.
    void makeGame(const std::vector<std::string>& offered)
    {
        game = nullptr;
        game = new KQ::Game;
        game->SetOptions(new Kiln::Options("options"));
        offer(offered);
    }
    void TearDown() override
    {
        game = nullptr;
        unsetenv("LC_ALL");
        PlatformFixture::TearDown();
    }
    void offer(const std::vector<std::string>& codes)
    {
        std::string yaml = "version: 350\nlanguages:\n";
        for (const std::string& c : codes)
            yaml += "  - {code: " + c + ", name: " + c + "}\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
    }
    Ptr<KQ::Game> game;
};

#endif
