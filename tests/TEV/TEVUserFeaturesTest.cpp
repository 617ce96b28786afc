// The user's features: the server's message read into records (a repeated name keeps the
// last, missing trees stay null and are not written), kept by the provider, and the
// registry of feature keys.
#include "TEV/TEVUserFeatures.h"
#include "TEV/TEVUserFeaturesData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace user_features_test {

using Kiln::String;

Ptr<Kiln::Config> json(const char* text)
{
    return Kiln::Config::LoadFromJsonString(String(text));
}

TEST(UserFeaturesTest, TheMessageKeepsOneRecordPerNameAndWritesOnlyTheTreesItHas)
{
    // Checked before the factory is used, so a class that failed to register shows up here and not
    // as a null object two lines further on.
    ASSERT_TRUE(TEV::UserFeaturesMsg::_registeredInMessageFactory);
    Ptr<Kiln::NetMessageObject> made =
        Kiln::MessageFactory::GetInstance()->CreateMessage(String(TEV::UserFeaturesMsg::CLASS_NAME));
    ASSERT_TRUE(made && made->Is(TEV::UserFeaturesMsg::CLASS_NAME));
    // The Is check above is what makes this cast valid; `made` must outlive the reference, as it
    // holds the object.
    auto& message = static_cast<TEV::UserFeaturesMsg&>(*made);
    // Three records under two names. The second "boost" has no featureData, which tells replacing
    // from merging: a merge would keep {"x":1} beside tier 2, while a replacement leaves the tree
    // null.
    message.Init(json(R"([{"name":"boost","tier":1,"featureData":{"x":1}},{"name":"boost","tier":2},
                          {"name":"hat","userData":{"seen":true}}])")
                     .Get());
    ASSERT_EQ(message.features.GetSize(), 2u);
    Ptr<TEV::UserFeature> boost = message.features.GetUserFeature(String("boost"));
    ASSERT_TRUE(boost);
    EXPECT_EQ(boost->tier, 2) << "the later record of the name";
    EXPECT_FALSE(boost->featureData);
    Ptr<Kiln::ConfigMapping> written = boost->Export();
    EXPECT_EQ(written->GetValueAsInt("tier"), 2);
    EXPECT_FALSE(written->HasKey("featureData"));
    EXPECT_FALSE(written->HasKey("userData"));
    // "boost" has five letters and "hat" three, so "boost" is written at index 0 and "hat" at
    // index 1.
    Ptr<Kiln::Config> list = message.CreateDataTree(350);
    ASSERT_TRUE(list && list->IsSeq());
    ASSERT_EQ(list->AsSeq().size(), 2u);
    EXPECT_STREQ(list->AsSeq()[0]->GetValueAsString("name").c_str(), "boost") << "longer names first";
    EXPECT_TRUE(list->AsSeq()[1]->AsMapping()->HasMap("userData"));
    // The same message is read again, so the size falling from 2 to 0 also shows that Init drops
    // what an earlier call stored.
    message.Init(json(R"({"name":"boost"})").Get());
    EXPECT_EQ(message.features.GetSize(), 0u) << "a body that is no list holds no feature";
}

struct Heard : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    std::vector<std::string> names;
};

TEST(UserFeaturesTest, TheProviderKeepsTheLatestListWithoutTellingItsListeners)
{
    Ptr<TEV::UserFeaturesData> data = new TEV::UserFeaturesData;
    EXPECT_FALSE(data->GetUserFeature(String("boost"))) << "nothing before the first message";
    Heard heard;
    // Registering by itself hands the new listener one FeatureUpdateEvent, even with no list yet.
    // That is the single event counted at the end of the test; the two messages add none.
    data->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    EXPECT_EQ(heard.names, (std::vector<std::string>{"FeatureUpdateEvent"}));

    TEV::UserFeaturesMsg message;
    message.Init(json(R"([{"name":"boost","tier":4}])").Get());
    EXPECT_TRUE(data->ProcessNetMessage(message));
    ASSERT_TRUE(data->GetUserFeature(String("boost")));
    EXPECT_EQ(data->GetUserFeature(String("boost")), message.features.GetUserFeature(String("boost")))
        << "the records are shared";
    // This list leaves "boost" out, so the lookup below would still succeed if the provider merged
    // lists.
    message.Init(json(R"([{"name":"skins"}])").Get());
    data->ProcessNetMessage(message);
    EXPECT_FALSE(data->GetUserFeature(String("boost"))) << "the new list replaces the old";
    EXPECT_EQ(heard.names.size(), 1u);
}

TEST(UserFeaturesTest, KeysAreFoundByNameWhileTheyLive)
{
    // The registry outlives a single test, so this first expects that no living key has the name.
    EXPECT_EQ(TEV::FeatureKey::GetKeyForName(String("boost")), nullptr);
    {
        // The key enters its own address in the registry when constructed, and the closing brace
        // ends its life. The inner block is there so that the lookup after it runs once the key is
        // destroyed.
        TEV::FeatureKey boost(String("boost"));
        EXPECT_EQ(TEV::FeatureKey::GetKeyForName(String("boost")), &boost);
        EXPECT_EQ(TEV::FeatureKey::GetAllFeatureKeys().count(&boost), 1u);
    }
    EXPECT_EQ(TEV::FeatureKey::GetKeyForName(String("boost")), nullptr);
}

}  // namespace user_features_test
