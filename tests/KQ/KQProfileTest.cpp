// The game's profile settings: each kept in the profile's custom data and saved with the
// list at once; the table's four colours; the typed lookup.
#include "KQGameFilesFixture.h"

#include "KQProfiles.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every test starts with one profile, Ann, in a list that the game knows. The setters save through
// that list, so it has to be set on the game before a setting is changed.
class KQProfileTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        profile = new KQ::Profile(Kiln::String("Ann"));
        ASSERT_EQ(list->AddProfile(profile.Get(), true), TEV::Profiles::OK);
    }
    // The list as the next start reads it.
    Ptr<KQ::Profile> reread()
    {
        // A second list loaded from storage shares no objects with the first, so a value found
        // here was really saved. The result is null when Ann isn't in the stored list.
        Ptr<KQ::Profiles> again = new KQ::Profiles;
        again->LoadProfilesFromMemory();
        return again->GetProfile(Kiln::String("Ann"));
    }
    Ptr<KQ::Profiles> list;
    Ptr<KQ::Profile> profile;
};

// One row of the settings table. Getters answer in text so that switches and the speed can be
// checked by the same loop.
struct Setting {
    const char* key;
    std::function<void(KQ::Profile&)> set;
    // The getter's answer as text: its default, then after the set.
    std::function<std::string(const KQ::Profile&)> get;
    const char* unset;
    // The underscore only keeps the name apart from the `set` function above.
    const char* set_;
};

std::string yes(bool b)
{
    return b ? "true" : "false";
}

// Each set value differs from the default, so a setter that did nothing would show. The speed is
// compared as text with six decimals, and 2.5 has an exact float value, so it prints as 2.500000.
const Setting kSettings[] = {
    {"new_mission_available", [](KQ::Profile& p) { p.SetNewMultiplayerMissionAvailable(true); },
     [](const KQ::Profile& p) { return yes(p.IsNewMultiplayerMissionAvailable()); }, "false", "true"},
    {"has_seen_tutorial", [](KQ::Profile& p) { p.SetHasSeenTutorial(true); },
     [](const KQ::Profile& p) { return yes(p.HasSeenTutorial()); }, "false", "true"},
    {"has_seen_turn_tutorial", [](KQ::Profile& p) { p.SetHasSeenTurnBasedTutorial(true); },
     [](const KQ::Profile& p) { return yes(p.HasSeenTurnBasedTutorial()); }, "false", "true"},
    {"has_seen_menu_side", [](KQ::Profile& p) { p.SetHasSeenMenuSide(true); },
     [](const KQ::Profile& p) { return yes(p.HasSeenMenuSide()); }, "false", "true"},
    {"mirror_layout", [](KQ::Profile& p) { p.SetLeftSideShipBuildingLayout(true); },
     [](const KQ::Profile& p) { return yes(p.IsLeftSideShipBuildingLayout()); }, "false", "true"},
    {"fast_forward", [](KQ::Profile& p) { p.SetFastForwardPressed(true); },
     [](const KQ::Profile& p) { return yes(p.IsFastForwardPressed()); }, "false", "true"},
    {"flight_fast_forward_speed", [](KQ::Profile& p) { p.SetFlightSpeedUpValue(2.5f); },
     [](const KQ::Profile& p) { return std::to_string(p.GetFlightSpeedUpValue()); }, "1.000000", "2.500000"},
};

TEST_F(KQProfileTest, EachSettingHasItsKeyAndDefaultAndIsSavedWithTheListAtOnce)
{
    EXPECT_EQ(profile->GetProfileID(), 0);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.key);
        // The default is read before this row's setter runs. Rows set earlier in the loop must not
        // have changed it, so this also shows that the settings don't share a key.
        EXPECT_EQ(s.get(*profile), s.unset);
        s.set(*profile);
        EXPECT_EQ(s.get(*profile), s.set_);
        ASSERT_TRUE(profile->GetCustomDataItem(Kiln::String(s.key)));
        // No other call saved the list: the setter did.
        Ptr<KQ::Profile> stored = reread();
        ASSERT_TRUE(stored);
        EXPECT_EQ(s.get(*stored), s.set_);
    }
    // The left-handed player's layout is its own choice now, not the handedness.
    KQ::Profile lefty(Kiln::String("Lefty"));
    // Handedness is changed away from the layout's default side, and the layout still answers
    // false.
    lefty.SetRightHanded(false);
    EXPECT_FALSE(lefty.IsLeftSideShipBuildingLayout());
}

TEST_F(KQProfileTest, CustomDataThatIsNoMappingIsKeptAndEveryGetterAnswersItsDefault)
{
    // A sequence and a single value: two kinds of node that can't hold a keyed setting.
    for (const char* stored : {"[a, b]", "7"}) {
        SCOPED_TRACE(stored);
        const std::string yaml = stored;
        profile->customData = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
        ASSERT_TRUE(profile->customData);
        // Remembered to compare identity later: the setters must neither replace the node nor turn
        // it into a mapping.
        Kiln::Config* before = profile->customData.Get();
        for (const Setting& s : kSettings) {
            s.set(*profile);
            // The set has no effect here. The speed, for example, still reads 1.000000 after being
            // set to 2.5.
            EXPECT_EQ(s.get(*profile), s.unset) << s.key;
        }
        EXPECT_EQ(profile->customData.Get(), before);
        // The list was still saved, with the node as it was.
        Ptr<KQ::Profile> again = reread();
        ASSERT_TRUE(again && again->customData);
        // The sequence comes back as a sequence, and the single value as something that isn't one.
        EXPECT_EQ(again->customData->IsSeq(), before->IsSeq());
        EXPECT_FALSE(again->HasSeenTutorial());
    }
}

TEST_F(KQProfileTest, OnlyTheTablesFourColoursAreKeptFromRecordsAndCalls)
{
    struct Case {
        int stored;
        Kiln::Color kept;
    };
    // 0, 4 and 1 keep their own colours, while 5 and 7 become green. Since 5 follows 4 on the same
    // profile, its green shows that a refused value falls back to green and doesn't leave the
    // earlier yellow standing.
    for (const Case& c : {Case{0, Kiln::COLOR_GREEN}, Case{4, Kiln::COLOR_YELLOW}, Case{5, Kiln::COLOR_GREEN},
                          Case{7, Kiln::COLOR_GREEN}, Case{1, Kiln::COLOR_RED}}) {
        // The record is made from a real profile and only its colour is changed, so loading meets
        // an otherwise ordinary record.
        Ptr<Kiln::Config> record = profile->CreateConfig();
        record->AsMapping()->Set("favourite_color", c.stored);
        Ptr<TEV::Profile> loaded = list->CreateEmptyProfileObject();
        loaded->LoadFromConfig(record.Get());
        EXPECT_EQ(loaded->GetFavouriteColor(), c.kept) << c.stored;
        // The same rule has to hold for a direct call, where a cast can bring in a number outside
        // the four.
        profile->SetFavouriteColor(Kiln::Color(c.stored));
        EXPECT_EQ(profile->GetFavouriteColor(), c.kept) << c.stored;
    }
}

TEST_F(KQProfileTest, TheTypedLookupFindsOnlyTheExactName)
{
    // Compares pointers: the lookup gives the stored object itself, not a copy. Case counts, and
    // an unknown name gives null.
    EXPECT_EQ(list->GetProfile(Kiln::String("Ann")).Get(), profile.Get());
    EXPECT_FALSE(list->GetProfile(Kiln::String("ann")));
    EXPECT_FALSE(list->GetProfile(Kiln::String("Bob")));
}

}  // namespace
