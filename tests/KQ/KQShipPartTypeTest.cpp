// Tile types and the catalogue: records as the file gives them, kind questions by identity,
// and what a missing or damaged catalogue leaves behind.
#include "KQGame.h"
#include "KQShipPartType.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;

// Reads one record into a new type without a catalogue. A text that does not parse is reported,
// and the type is returned as constructed, so the caller can always dereference it.
Ptr<KQ::ShipPartType> typeFrom(const char* yaml)
{
    Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(yaml, int(std::strlen(yaml)));
    EXPECT_TRUE(record) << yaml;
    Ptr<KQ::ShipPartType> type = new KQ::ShipPartType;
    if (record)
        *type = *record;
    return type;
}

// Starts with an empty catalogue: each test loads what it needs, from its own text or from the
// bundle.
class ShipPartTypeTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
    }
    void TearDown() override
    {
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // Writes the text to the in-memory file system and loads it by the same path as a real file.
    // The reference is to the shared instance and holds until TearDown destroys it.
    Manager& load(std::string const& yaml)
    {
        plant("types.yaml", yaml);
        Manager::Get()->LoadAllFromFile("ram://types.yaml");
        return *Manager::Get();
    }
};

TEST(ShipPartTypeRecordTest, ARecordWithOnlyANameTakesTheFileDefaults)
{
    Ptr<KQ::ShipPartType> const gun = typeFrom("{name: gun}");
    EXPECT_EQ(gun->name, "gun");
    // Without an image key the picture is the type's name with .png added.
    EXPECT_EQ(gun->image, "gun.png");
    EXPECT_TRUE(gun->activeImages.empty());
    EXPECT_EQ(gun->getActiveImage(0), "");
    EXPECT_EQ(gun->flightImage, "");
    EXPECT_FALSE(gun->connectorsOver);
    // The grey 64 comes from reading the record, not from the constructor, which is why a type
    // built in code differs below.
    EXPECT_EQ(gun->color.r, 64);
    EXPECT_EQ(gun->color.g, 64);
    EXPECT_EQ(gun->color.b, 64);
    EXPECT_EQ(gun->color.a, 255);
    EXPECT_EQ(gun->buildRules, (std::set<KQ::ShipBuildRuleType>{KQ::StandardRuleType, KQ::ConnectorRuleType}));
    EXPECT_TRUE(gun->slots.empty());
    EXPECT_TRUE(gun->isDiscardable());
    // A type made in code keeps the white of construction.
    KQ::ShipPartType const made("x", nullptr, true);
    // A null image gives the same name-based picture as a record without the key.
    EXPECT_EQ(made.image, "x.png");
    EXPECT_EQ(made.color.r, 255);
    EXPECT_TRUE(made.connectorsOver);
    // A null name is allowed and reads as an empty one, and a picture given outright is used as it
    // stands.
    KQ::ShipPartType const unnamed(nullptr, "pic.png", false);
    EXPECT_EQ(unnamed.name, "");
    EXPECT_EQ(unnamed.image, "pic.png");
}

TEST(ShipPartTypeRecordTest, EachKeyReadsAsTheCatalogueDefinesIt)
{
    struct Case {
        const char* record;
        std::function<void(const KQ::ShipPartType&)> check;
    };
    using R = std::set<KQ::ShipBuildRuleType>;
    // The value for connectorsOver is matched narrowly: y and 1 switch it on, but Yes does not. An
    // empty rule list means no rules at all, whereas a missing key gives the standard and
    // connector rules.
    Case const cases[] = {
        {"{name: a, connectorsOver: 'Yes'}", [](auto& t) { EXPECT_FALSE(t.connectorsOver); }},
        {"{name: a, connectorsOver: y}", [](auto& t) { EXPECT_TRUE(t.connectorsOver); }},
        {"{name: a, connectorsOver: '1'}", [](auto& t) { EXPECT_TRUE(t.connectorsOver); }},
        {"{name: a, shipBuildRules: []}", [](auto& t) { EXPECT_TRUE(t.buildRules.empty()); }},
        {"{name: a, shipBuildRules: [Basic]}",
         [](auto& t) {
             EXPECT_EQ(t.buildRules, R{KQ::BasicRuleType});
             EXPECT_TRUE(t.basicRule);
             // The basic rule is what keeps a type from being discarded; the gun type above,
             // without it, is discardable.
             EXPECT_FALSE(t.isDiscardable());
         }},
        {"{name: a, shipBuildRules: [engine]}",
         [](auto& t) {
             EXPECT_EQ(t.buildRules, R{KQ::EngineRuleType});
             EXPECT_TRUE(t.freeBackRule);
             // The engine rule sets two things at once: the space behind has to be free and the
             // tile keeps a single orientation.
             EXPECT_TRUE(t.singleOrientation);
             EXPECT_FALSE(t.freeFrontRule);
         }},
        {"{name: a, shipBuildRules: [GUNFRONT, gunright, sideways]}",
         [](auto& t) {
             // Rule words are read in any case, GUNFRONT as well as gunright. The unknown word
             // sideways is not skipped but counts as the standard rule, so three words give three
             // rules.
             EXPECT_EQ(t.buildRules, (R{KQ::GunFrontRuleType, KQ::GunRightRuleType, KQ::StandardRuleType}));
             EXPECT_TRUE(t.freeFrontRule);
             EXPECT_TRUE(t.freeRightRule);
         }},
        {"{name: a, active: on.png, flightImg: fly.png, image: face.png}",
         [](auto& t) {
             // A single name is taken as a list of one, so the catalogue may write active either
             // way.
             EXPECT_EQ(t.activeImages, std::vector<Kiln::String>{"on.png"});
             EXPECT_EQ(t.flightImage, "fly.png");
             EXPECT_EQ(t.image, "face.png");
         }},
        {"{name: a, active: [one.png, two.png]}",
         [](auto& t) {
             EXPECT_EQ(t.getActiveImage(1), "two.png");
             // An index past the end or below 0 gives an empty name, so callers need not check the
             // range first.
             EXPECT_EQ(t.getActiveImage(2), "");
             EXPECT_EQ(t.getActiveImage(-1), "");
         }},
        {"{name: a, active: {x: 1}}", [](auto& t) { EXPECT_TRUE(t.activeImages.empty()); }},
        {"{name: a, color: [1, 2, 3, 4]}",
         [](auto& t) {
             EXPECT_EQ(t.color.r, 1);
             EXPECT_EQ(t.color.a, 4);
         }},
        // A short colour keeps the default for what it lacks.
        {"{name: a, color: [200, 100]}",
         [](auto& t) {
             EXPECT_EQ(t.color.r, 200);
             EXPECT_EQ(t.color.g, 100);
             EXPECT_EQ(t.color.b, 64);
             EXPECT_EQ(t.color.a, 255);
         }},
        {"{name: a, slots: [{type: crew}, {type: human, position: [0.25, 0.75], size: [0.3]},"
         " {type: cargospec, attachto: slot}, {type: Battery}, {type: battery}]}",
         [](auto& t) {
             // Slot words, unlike rule words, are matched exactly: crew and the capitalised
             // Battery are dropped. The rest move up, so the five records give slots 0 to 2 as
             // human, cargospec and battery.
             ASSERT_EQ(t.slots.size(), 3u);
             EXPECT_EQ(t.slots[0]->type, KQ::ShipPartType::Slot::Human);
             EXPECT_FLOAT_EQ(t.slots[0]->position[0], 0.25f);
             EXPECT_FLOAT_EQ(t.slots[0]->position[1], 0.75f);
             EXPECT_FLOAT_EQ(t.slots[0]->size[0], 0.3f);
             // Only one size was given, so the second stays at 0 and is not copied from the first.
             EXPECT_FLOAT_EQ(t.slots[0]->size[1], 0.0f);
             EXPECT_FALSE(t.slots[0]->attachToSlot);
             EXPECT_EQ(t.slots[1]->type, KQ::ShipPartType::Slot::CargoSpec);
             EXPECT_TRUE(t.slots[1]->attachToSlot);
             EXPECT_EQ(t.slots[2]->type, KQ::ShipPartType::Slot::Battery);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.record);
        // The temporary type lives until the check returns, so the checks may use it but must not
        // keep it.
        c.check(*typeFrom(c.record));
    }
}

TEST(ShipPartTypeRecordTest, TypeIndicesRunDenselyAmongLiveTypes)
{
    // Other types may already be alive, so the indices are compared with this starting count and
    // not with 0.
    int32_t const before = KQ::ShipPartType::_typesCntr;
    {
        KQ::ShipPartType a, b;
        EXPECT_EQ(a.typeIndex, before);
        EXPECT_EQ(b.typeIndex, before + 1);
        EXPECT_EQ(KQ::ShipPartType::_typesCntr, before + 2);
    }
    // The inner block has destroyed both types, and each has given its count back. Without the
    // block they would still be alive here.
    EXPECT_EQ(KQ::ShipPartType::_typesCntr, before);
}

TEST_F(ShipPartTypeTest, KindsCompareTypeObjectsNotNamesAndAskingNeverCreatesAType)
{
    // The catalogue is kept short on purpose, so that both named types it lacks and a doubled name
    // can be tested.
    Manager& types = load(
        "- {name: gun}\n- {name: cabin, color: [1, 1, 1, 255]}\n- {name: cabin, color: [2, 2, 2, 255]}\n"
        "- {name: basic3}\n- {name: catapult}\n- {name: shield}\n");
    // The first of two records of a name stays.
    EXPECT_EQ(types.Get("cabin")->color.r, 1);
    // A name the file lacks still gets its link, to a stand-in that is only itself.
    Ptr<KQ::ShipPartType> const boardgame = types.Find("boardgame");
    ASSERT_TRUE(boardgame);
    EXPECT_EQ(boardgame->image, "boardgame.png");
    // The lookup by name and the link by number have to lead to one and the same object, because
    // the kind questions compare addresses.
    EXPECT_EQ(types.GetNamed(Manager::Boardgame), boardgame.Get());
    EXPECT_FALSE(boardgame->IsGunType());
    EXPECT_FALSE(types.IsComplete());

    EXPECT_TRUE(types.Get("gun")->IsGunType());
    EXPECT_FALSE(types.Get("gun")->IsEngineType());
    // Another object of the same name is no cannon.
    KQ::ShipPartType const impostor("gun", nullptr, false);
    EXPECT_FALSE(impostor.IsGunType());

    // Taken before the cabin questions, which ask about several names. If asking created the
    // missing ones, the count would grow and basic1 would turn up.
    int const count = types.Count();
    EXPECT_TRUE(types.Get("basic3")->IsCabinType());
    EXPECT_TRUE(types.Get("cabin")->IsCabinType());
    EXPECT_FALSE(types.Get("gun")->IsCabinType());
    EXPECT_FALSE(impostor.IsCabinType());
    EXPECT_FALSE(types.Has("basic1"));
    EXPECT_EQ(types.Count(), count);

    using T = KQ::Token;
    // What a type accepts depends on the use state: the catapult takes crew and cargo normally but
    // only cargo while something is incoming. The lists are compared in order.
    EXPECT_EQ(types.Get("catapult")->GetAcceptedTokens(KQ::UseStateNormal),
              (std::vector<T::TokenType>{T::Crew, T::Cargo}));
    EXPECT_EQ(types.Get("catapult")->GetAcceptedTokens(KQ::UseStateIncoming), (std::vector<T::TokenType>{T::Cargo}));
    EXPECT_EQ(types.Get("shield")->GetAcceptedTokens(KQ::UseStateNormal), (std::vector<T::TokenType>{T::Battery}));
    EXPECT_TRUE(types.Get("gun")->GetAcceptedTokens(KQ::UseStateNormal).empty());
}

TEST_F(ShipPartTypeTest, AMissingOrDamagedCatalogueLeavesATraceAndNoPlayableGame)
{
    struct Case {
        const char* what;
        const char* yaml;  // null: no file at all
        const char* trace;
        int types;  // what the bank holds afterwards
    };
    Case const cases[] = {
        {"no file", nullptr, "could not be read", 0},
        {"not YAML", "- {name: [", "could not be read", 0},
        {"a mapping instead of a list", "gun: {image: gun.png}\n", "is not a list of types", Manager::NamedCount},
        {"an empty list", "[]\n", "lacks 41 type(s)", Manager::NamedCount},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one instance, so what the last one left has to go before the next count
        // is taken.
        Manager::Get()->Clear();
        // Has to exist before the load, since it collects the messages written while it is alive.
        TraceCapture trace;
        std::string const path = c.yaml ? "ram://types.yaml" : "ram://absent.yaml";
        if (c.yaml)
            plant("types.yaml", c.yaml);
        Manager::Get()->LoadAllFromFile(path.c_str());
        EXPECT_TRUE(trace.contains(c.trace));
        EXPECT_EQ(Manager::Get()->Count(), c.types);
        // False in the last two rows as well, where the count is NamedCount: the number of entries
        // does not tell whether a catalogue is whole.
        EXPECT_FALSE(Manager::Get()->IsComplete());
        // The rules answer, never crash.
        KQ::ShipPartType const loose("cabin", nullptr, false);
        // In the first two rows there is nothing to compare with, and the question still has to
        // answer false instead of reaching through an empty link.
        EXPECT_FALSE(loose.IsCabinType());
    }
}

TEST_F(ShipPartTypeTest, TheBundleCatalogueHoldsEveryTypeTheRulesNameWithTheKindsOfTheRules)
{
    Manager& types = *Manager::Get();
    TraceCapture trace;
    types.LoadAllFromFile("parts/types.yaml");
    // On failure the last trace line is printed, as that is where the loader says what was wrong.
    EXPECT_TRUE(types.IsComplete()) << (trace.lines().empty() ? "" : trace.lines().back());
    for (int i = 0; i < Manager::NamedCount; ++i) {
        Manager::Named const n = Manager::Named(i);
        // ASSERT and not EXPECT, because the next line reads the name through this pointer.
        ASSERT_TRUE(types.GetNamed(n)) << Manager::GetNamedName(n);
        EXPECT_EQ(types.GetNamed(n)->name, Manager::GetNamedName(n));
    }
    // Each predicate is true for exactly its types.
    using Predicate = bool (KQ::ShipPartType::*)() const;
    // Pairs a predicate, as a member function pointer, with the full set of names it holds for.
    // The name in text is there only for the failure message.
    struct Row {
        const char* predicate;
        Predicate ask;
        std::set<std::string> trueFor;
    };
    Row const rows[] = {
        {"IsCabinType",
         &KQ::ShipPartType::IsCabinType,
         {"cabin", "basic1", "basic2", "basic3", "basic4", "basic5", "cabinVIP"}},
        {"IsCargoType",
         &KQ::ShipPartType::IsCargoType,
         {"cargo2", "cargo3", "cargoSpec1", "cargoSpec2", "cargoSpec1+cargo2", "cargo2+battery2",
          "cargoSpec1+battery2"}},
        {"IsBatteryType",
         &KQ::ShipPartType::IsBatteryType,
         {"battery2", "battery3", "cargo2+battery2", "cargoSpec1+battery2", "solar"}},
        {"IsGunType", &KQ::ShipPartType::IsGunType, {"gun", "gunDouble", "gun+engine", "gunBidirect", "catapult"}},
        {"IsEngineType", &KQ::ShipPartType::IsEngineType, {"engine", "engineDouble", "gun+engine"}},
        {"IsIndestructibleType", &KQ::ShipPartType::IsIndestructibleType, {"ingot", "plating-L", "plating-U"}},
        {"IsAlienType",
         &KQ::ShipPartType::IsAlienType,
         {"alienEngine", "alienGun", "alienSpec", "alienSpecGun", "alienSpecEngine"}},
        {"IsEnergyPowered", &KQ::ShipPartType::IsEnergyPowered, {"shield", "engineDouble", "gunDouble", "gunBidirect"}},
        {"IsPowerable",
         &KQ::ShipPartType::IsPowerable,
         {"shield", "engineDouble", "gunDouble", "gunBidirect", "catapult"}},
        {"IsPipeType", &KQ::ShipPartType::IsPipeType, {"nothing"}},
        {"IsFragileType", &KQ::ShipPartType::IsFragileType, {"booze"}},
        {"IsArtifactType", &KQ::ShipPartType::IsArtifactType, {"artifactI", "artifactX"}},
        {"IsPlatingType", &KQ::ShipPartType::IsPlatingType, {"plating-L", "plating-U"}},
    };
    // Asks each predicate of each catalogue entry and checks both yes and no. A type with two
    // roles has to stand in both rows, as gun+engine does for guns and engines, and a new
    // catalogue type has to be added to each row it belongs to.
    for (Row const& row : rows)
        for (auto const& [name, type] : types.GetEntries())
            EXPECT_EQ((type.Get()->*row.ask)(), row.trueFor.count(name.c_str()) == 1)
                << row.predicate << " of " << name.c_str();
    // Only the starting cabins are kept when leftover tiles are cleared.
    for (auto const& [name, type] : types.GetEntries())
        EXPECT_EQ(type->isDiscardable(), std::string(name.c_str()).rfind("basic", 0) != 0) << name.c_str();
}

TEST_F(ShipPartTypeTest, TheGameLoadsTheCatalogueAndRefusesMissionsWithoutAWholeOne)
{
    // The fixture has already made an instance. It has to go first, so that the one seen below is
    // the game's own.
    Manager::DestroyInstance();
    {
        Ptr<KQ::Game> game = new KQ::Game;
        ASSERT_TRUE(Manager::GetIfAny());
        // Constructing the game makes the catalogue but does not fill it, so missions stay refused
        // until LoadGameData has run.
        EXPECT_FALSE(game->CanStartMission());
        game->LoadGameData();
        EXPECT_TRUE(game->CanStartMission());
        EXPECT_TRUE(Manager::Get()->GetNamed(Manager::Gun)->IsGunType());
    }
    // The game that made the catalogue takes it away.
    EXPECT_FALSE(Manager::GetIfAny());
    // Puts an instance back, because TearDown destroys one and the game has just taken its own
    // away.
    Manager::CreateInstance();
}

}  // namespace
