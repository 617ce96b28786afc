// The analytics event's record tree, its file and the interface's tag filter.
#include "PlatformFixture.h"

#include "TEV/TEVAEvent.h"
#include "TEV/TEVAnalytics.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <string>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::String;
using TEV::AEvent;

namespace {

// Turns an event into text through its record, so that two events can be compared by their
// content. The text is copied into the returned string before the local one goes away.
std::string json(const AEvent& event)
{
    String out;
    event.CreateDataConfig(0)->SaveAsJsonString(out, false);
    return out.c_str();
}

// Without parameters the pointer stays null, which is not the same as an empty mapping: the record
// tells the two apart.
AEvent made(const char* name, long long timestamp, bool withParams)
{
    AEvent event;
    event.name = name;
    event.timestamp = timestamp;
    if (withParams) {
        Ptr<ConfigMapping> params = new ConfigMapping;
        params->Set("level", "3");
        event.params = params;
    }
    return event;
}

TEST(AEvent, TheRecordCarriesParamsOnlyWhenTheEventHasThem)
{
    AEvent const without = made("sessionStart", 1767225600123, false);
    Ptr<ConfigMapping> const record = without.CreateDataConfig(7);
    EXPECT_EQ(record->GetSize(), 2);
    EXPECT_FALSE(record->HasKey("params"));
    // The value is far beyond 32 bits, so it must pass through the record and back as a long long.
    EXPECT_EQ(record->GetValueAsLLInt("timestamp"), 1767225600123);
    AEvent readBack;
    readBack.Init(record.Get());
    EXPECT_STREQ(readBack.name.c_str(), "sessionStart");
    EXPECT_EQ(readBack.timestamp, 1767225600123);
    EXPECT_FALSE(readBack.params);

    AEvent empty = made("sessionEnd", 5, false);
    // A mapping with nothing in it is still written; what counts is that the pointer is set, not
    // how many keys it holds.
    empty.params = new ConfigMapping;
    EXPECT_TRUE(empty.CreateDataConfig(0)->HasMap("params"));

    AEvent const with = made("missionEnd", 9, true);
    std::string const text = json(with);
    // Searching for each piece by itself leaves the order of the keys open.
    EXPECT_NE(text.find("\"name\":\"missionEnd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"timestamp\":9"), std::string::npos) << text;
    EXPECT_NE(text.find("\"params\":{\"level\":\"3\"}"), std::string::npos) << text;
}

TEST(AEvent, InitReadsWhatIsThereAndNullChangesNothing)
{
    AEvent event = made("kept", 42, true);
    event.Init(nullptr);
    EXPECT_STREQ(event.name.c_str(), "kept");
    EXPECT_EQ(event.timestamp, 42);
    ASSERT_TRUE(event.params);

    // No "params": the parameters stay; missing name and time read as empty and 0.
    Ptr<ConfigMapping> const bare = new ConfigMapping;
    event.Init(bare.Get());
    EXPECT_STREQ(event.name.c_str(), "");
    EXPECT_EQ(event.timestamp, 0);
    EXPECT_TRUE(event.params);
    // Not a mapping at all.
    Ptr<Config> const scalar = Config::LoadFromYamlString(String("just text"));
    ASSERT_TRUE(scalar);
    AEvent other = made("x", 1, false);
    // Unlike null, a config of the wrong kind does count as input: it has no name to give, so the
    // old one is replaced by an empty string.
    other.Init(scalar.Get());
    EXPECT_STREQ(other.name.c_str(), "");
    EXPECT_FALSE(other.params);
}

// Saving and loading need the platform's files, so this test has a fixture; the record tests above
// run without one.
class AEventFileTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(AEventFileTest, AFileReadsBackAndADamagedOrMissingOneChangesNothing)
{
    AEvent const saved = made("missionEnd", 1767225600999, true);
    saved.SaveToFile(String("analytics_1"));
    AEvent loaded;
    loaded.LoadFromFile(String("analytics_1"));
    EXPECT_EQ(json(loaded), json(saved));

    std::string const whole = slurp("analytics_1");
    ASSERT_FALSE(whole.empty());
    // Each case damages the saved bytes in another way. The last overwrites the middle byte of a
    // copy with a changed value, so whole itself stays intact for the other cases.
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"text", "name: not binary"},
        {"flipped", std::string(whole).replace(whole.size() / 2, 1, 1, char(whole[whole.size() / 2] ^ 0x5a))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant("damaged", c.bytes);
        AEvent event = made("before", 3, false);
        event.LoadFromFile(String("damaged"));
        // Whatever reads is a record; what does not leaves the event alone.
        if (event.name == String("before")) {
            EXPECT_EQ(event.timestamp, 3);
        }
        // The text is dropped; the call just has to get through whatever record was loaded.
        json(event);
    }
    AEvent missing = made("before", 3, false);
    missing.LoadFromFile(String("no/such/file"));
    EXPECT_STREQ(missing.name.c_str(), "before");
    EXPECT_EQ(missing.timestamp, 3);
}

// Fills in the session and tag calls with empty bodies so that the interface can be created; the
// tag filter under test is the inherited one.
class TagsAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char*, const Params&) override {}
    void TagEvent(const char*) override {}
};

TEST(IAnalytics, TheTagListFiltersOnlyOnceASequenceIsSet)
{
    TagsAnalytics analytics;
    EXPECT_TRUE(analytics.IsTagEnabled("anything"));
    // An empty sequence is a filter that lets nothing through, while having no config lets
    // everything through.
    analytics.SetConfig(Config::LoadFromYamlString(String("[]")));
    EXPECT_FALSE(analytics.IsTagEnabled("anything"));
    EXPECT_FALSE(analytics.IsTagEnabled(""));
    analytics.SetConfig(Config::LoadFromYamlString(String("[missionEnd, shop]")));
    EXPECT_TRUE(analytics.IsTagEnabled("shop"));
    // A tag must match as a whole and in letter case: neither "Shop" nor "sho" passes for "shop".
    EXPECT_FALSE(analytics.IsTagEnabled("Shop"));
    EXPECT_FALSE(analytics.IsTagEnabled("sho"));
    // A plain text is not a sequence, so it switches the filter off, even for tags that differ
    // from it.
    analytics.SetConfig(Config::LoadFromYamlString(String("shop")));
    EXPECT_TRUE(analytics.IsTagEnabled("anything"));
    // Blocks every tag first, so the check after null proves that null really removes the filter.
    analytics.SetConfig(Config::LoadFromYamlString(String("[]")));
    analytics.SetConfig(nullptr);
    EXPECT_TRUE(analytics.IsTagEnabled("anything"));
}

}  // namespace
