/*
 * Turns catalogue records into tile types and answers what kind a tile is. Loading builds one type
 * per record, files it under its name, checks that the names the rules need are present and
 * finally binds links to those types. The kind tests compare the address of a type with these
 * links through the shared manager, so they answer false until the links are bound. Types that no
 * record supplied can still be made on demand by name, with default rules and no slots.
 */
#include "KQShipPartType.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <initializer_list>

namespace KQ {

// Both constructors take the current value and then raise it, so the first live type gets index 0.
int32_t ShipPartType::_typesCntr = 0;

namespace {

using Named = ShipPartTypeManager::Named;

// Indexed by Named, so the order here must follow the enum exactly: Battery2 has value 7 and entry
// 7 is "battery2". Swapping two entries would bind links to the wrong types and change the answers
// of the kind tests.
char const* const kNamedTypeNames[ShipPartTypeManager::NamedCount] = {
    "gun",
    "gunDouble",
    "engine",
    "engineDouble",
    "nothing",
    "alienEngine",
    "alienGun",
    "battery2",
    "battery3",
    "shield",
    "cabin",
    "cargo2",
    "cargo3",
    "cargoSpec1",
    "cargoSpec2",
    "booze",
    "booze-broken",
    "ingot",
    "radioactive",
    "explosive",
    "plating-L",
    "plating-U",
    "cargoSpec1+cargo2",
    "cargo2+battery2",
    "cargoSpec1+battery2",
    "gun+engine",
    "gunBidirect",
    "cabinVIP",
    "solar",
    "artifactI",
    "artifactX",
    "catapult",
    "alienSpec",
    "alienSpecGun",
    "alienSpecEngine",
    "boardgame",
};

// Kept apart from the named types because these links are bound without making a type for an
// absent name.
char const* const kBasicCabinNames[ShipPartTypeManager::kBasicCabins] = {"basic1", "basic2", "basic3", "basic4",
                                                                         "basic5"};

// Whether the type is the very object one of the named links points at.
bool isOneOf(const ShipPartType* type, std::initializer_list<Named> names)
{
    // Without a catalogue no type is of any kind. The comparison is by address, so a separate type
    // object that merely carries the same name does not match.
    ShipPartTypeManager const* manager = ShipPartTypeManager::GetIfAny();
    if (!manager)
        return false;
    for (Named n : names)
        if (manager->GetNamed(n) == type)
            return true;
    return false;
}

// The number at the index of a sequence; 0 for a missing element or a node of another kind.
float numberAt(const Kiln::Config& node, int index)
{
    return node.IsSeq() && index < node.GetSize() ? node[index].AsFloat() : 0.0f;
}

bool isTrueText(Kiln::String const& text)
{
    return text == "true" || text == "1" || text == "yes" || text == "y";
}

// Gives null for a kind that is not in the table, and the caller then drops the entry instead of
// storing a slot.
Ptr<ShipPartType::Slot> readSlot(const Kiln::Config& entry)
{
    struct Kind {
        char const* name;
        ShipPartType::Slot::Type type;
    };
    static Kind const kKinds[] = {
        {"human", ShipPartType::Slot::Human},     {"alien", ShipPartType::Slot::Alien},
        {"cargo", ShipPartType::Slot::Cargo},     {"cargospec", ShipPartType::Slot::CargoSpec},
        {"battery", ShipPartType::Slot::Battery},
    };
    Kiln::String const kind = entry["type"].AsString();
    Ptr<ShipPartType::Slot> slot;
    for (Kind const& k : kKinds)
        if (kind == k.name) {
            // The slot is made only on a match, so the default kind, Human, is never given to an
            // entry with an unknown kind.
            slot = new ShipPartType::Slot;
            slot->type = k.type;
            break;
        }
    if (!slot)
        return slot;
    // A missing key leaves both numbers at 0, and a list with one number fills the first and sets
    // the second to 0.
    if (entry.HasKey("position")) {
        slot->position[0] = numberAt(entry["position"], 0);
        slot->position[1] = numberAt(entry["position"], 1);
    }
    if (entry.HasKey("size")) {
        slot->size[0] = numberAt(entry["size"], 0);
        slot->size[1] = numberAt(entry["size"], 1);
    }
    slot->attachToSlot = entry.HasKey("attachto") && entry["attachto"].AsString() == "slot";
    return slot;
}

}  // namespace

// ---- Types ---------------------------------------------------------------------------------

ShipPartType::ShipPartType() : typeIndex(_typesCntr++) {}

ShipPartType::ShipPartType(char const* typeName, char const* imageName, bool over)
    : name(typeName ? typeName : ""), connectorsOver(over), typeIndex(_typesCntr++)
{
    if (imageName) {
        image = imageName;
    } else {
        // The name is already set by the initialiser list, so "solar" with no image gives
        // "solar.png".
        image = name;
        image.Append(".png");
    }
}

ShipPartType::~ShipPartType()
{
    --_typesCntr;
}

// Most fields are reset when their key is absent, but connectorsOver and the build rules keep the
// values they had. On a freshly made type those are false and the standard and connector rules.
ShipPartType& ShipPartType::operator=(const Kiln::Config& record)
{
    name = record.HasKey("name") ? record["name"].AsString() : Kiln::String();

    if (record.HasKey("image")) {
        image = record["image"].AsString();
    } else {
        image = name;
        image.Append(".png");
    }

    activeImages.clear();
    if (record.HasKey("active")) {
        const Kiln::Config& active = record["active"];
        // A single text counts as a list of one. Null entries of a list are skipped, so the index
        // used by getActiveImage counts only the entries kept.
        if (active.IsScalar())
            activeImages.push_back(active.AsString());
        else if (active.IsSeq())
            for (Ptr<Kiln::Config> const& entry : active.AsSeq())
                if (entry)
                    activeImages.push_back(entry->AsString());
    }

    flightImage = record.HasKey("flightImg") ? record["flightImg"].AsString() : Kiln::String();
    badge = record.HasKey("badge") ? record["badge"].AsString() : Kiln::String();

    if (record.HasKey("connectorsOver"))
        connectorsOver = isTrueText(record["connectorsOver"].AsString());

    // A list in the record replaces the default rules entirely, even when it is empty: the
    // standard and connector rules then apply only if it names them. The flags are cleared with
    // the set so that both describe the same list.
    if (record.HasSeq("shipBuildRules")) {
        buildRules.clear();
        basicRule = freeFrontRule = freeRightRule = freeBackRule = singleOrientation = false;
        for (Ptr<Kiln::Config> const& entry : record["shipBuildRules"].AsSeq()) {
            if (!entry)
                continue;
            ShipBuildRuleType const rule = ShipBuildRuleHelper::ruleTypeFromString(entry->AsString());
            buildRules.insert(rule);
            if (rule == BasicRuleType) {
                basicRule = true;
            } else if (rule == EngineRuleType) {
                // An engine rule sets two flags: the free space behind it and the fixed
                // orientation.
                freeBackRule = true;
                singleOrientation = true;
            } else if (rule == GunFrontRuleType) {
                freeFrontRule = true;
            } else if (rule == GunRightRuleType) {
                freeRightRule = true;
            }
        }
    }

    // A short colour keeps the default for the components it lacks.
    color = CIwColour{64, 64, 64, 255};
    // For example, [200, 10] gives 200, 10, 64, 255. The cast keeps only the low eight bits, so
    // 300 would become 44.
    if (record.HasSeq("color")) {
        const Kiln::Config& c = record["color"];
        uint8* const parts[4] = {&color.r, &color.g, &color.b, &color.a};
        for (int i = 0; i < 4 && i < c.GetSize(); ++i)
            *parts[i] = static_cast<uint8>(c[i].AsInt());
    }

    slots.clear();
    if (record.HasSeq("slots"))
        for (Ptr<Kiln::Config> const& entry : record["slots"].AsSeq())
            if (entry)
                if (Ptr<Slot> slot = readSlot(*entry))
                    slots.push_back(slot);
    return *this;
}

Kiln::String ShipPartType::getActiveImage(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= activeImages.size())
        return Kiln::String();
    return activeImages[static_cast<size_t>(index)];
}

bool ShipPartType::isDiscardable() const
{
    // The flag is set only by a basic rule in a record, so a type made by name alone is
    // discardable.
    return !basicRule;
}

bool ShipPartType::IsCabinType() const
{
    if (isOneOf(this, {Named::Cabin, Named::CabinVIP}))
        return true;
    // The starting cabins have no Named value, so they need this second lookup.
    ShipPartTypeManager const* manager = ShipPartTypeManager::GetIfAny();
    return manager && manager->IsBasicCabin(this);
}

bool ShipPartType::IsCargoType() const
{
    // Combined tiles appear in the list of each kind they serve: Cargo2Battery2 is both cargo and
    // battery, and GunEngine both gun and engine. The kinds therefore overlap, and a test for one
    // does not rule out another.
    return isOneOf(this, {Named::Cargo2, Named::Cargo3, Named::CargoSpec1, Named::CargoSpec2, Named::CargoSpec1Cargo2,
                          Named::Cargo2Battery2, Named::CargoSpec1Battery2});
}

bool ShipPartType::IsShieldType() const
{
    return isOneOf(this, {Named::Shield});
}

bool ShipPartType::IsPipeType() const
{
    return isOneOf(this, {Named::Nothing});
}

bool ShipPartType::IsBatteryType() const
{
    return isOneOf(this,
                   {Named::Battery2, Named::Battery3, Named::Cargo2Battery2, Named::CargoSpec1Battery2, Named::Solar});
}

bool ShipPartType::IsGunType() const
{
    return isOneOf(this, {Named::Gun, Named::GunDouble, Named::GunEngine, Named::GunBidirect, Named::Catapult});
}

bool ShipPartType::IsEngineType() const
{
    return isOneOf(this, {Named::Engine, Named::EngineDouble, Named::GunEngine});
}

bool ShipPartType::IsRadioactiveType() const
{
    return isOneOf(this, {Named::Radioactive});
}

bool ShipPartType::IsExplosiveType() const
{
    return isOneOf(this, {Named::Explosive});
}

bool ShipPartType::IsFragileType() const
{
    // The broken variant, BoozeBroken, is a separate type and answers false here.
    return isOneOf(this, {Named::Booze});
}

bool ShipPartType::IsIngotType() const
{
    return isOneOf(this, {Named::Ingot});
}

bool ShipPartType::IsArtifactType() const
{
    return isOneOf(this, {Named::ArtifactI, Named::ArtifactX});
}

bool ShipPartType::IsIndestructibleType() const
{
    return isOneOf(this, {Named::Ingot, Named::PlatingL, Named::PlatingU});
}

bool ShipPartType::IsPlatingType() const
{
    return isOneOf(this, {Named::PlatingL, Named::PlatingU});
}

bool ShipPartType::IsAlienType() const
{
    return isOneOf(
        this, {Named::AlienEngine, Named::AlienGun, Named::AlienSpec, Named::AlienSpecGun, Named::AlienSpecEngine});
}

bool ShipPartType::IsSolarType() const
{
    return isOneOf(this, {Named::Solar});
}

bool ShipPartType::IsEnergyPowered() const
{
    return isOneOf(this, {Named::Shield, Named::EngineDouble, Named::GunDouble, Named::GunBidirect});
}

bool ShipPartType::IsPowerable() const
{
    // True for the same types that get a non-empty list from GetAcceptedTokens; a new powered type
    // has to be added to both.
    return IsEnergyPowered() || isOneOf(this, {Named::Catapult});
}

std::vector<Token::TokenType> ShipPartType::GetAcceptedTokens(UseState state) const
{
    if (IsEnergyPowered())
        return {Token::Battery};
    // The catapult takes cargo alone in the incoming state; in other states crew comes first, then
    // cargo. Battery-powered types accept the same token in every state.
    if (isOneOf(this, {Named::Catapult})) {
        if (state == UseStateIncoming)
            return {Token::Cargo};
        return {Token::Crew, Token::Cargo};
    }
    return {};
}

// ---- The catalogue -------------------------------------------------------------------------

ShipPartTypeManager::~ShipPartTypeManager() = default;

char const* ShipPartTypeManager::GetNamedName(Named which)
{
    // The range check also covers NamedCount itself, which is one past the last name.
    return which >= 0 && which < NamedCount ? kNamedTypeNames[which] : "";
}

void ShipPartTypeManager::LoadAllFromFile(char const* path)
{
    // The old types go first and the flag drops at once, so the early return below leaves an
    // empty, incomplete catalogue.
    Clear();
    complete = false;
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromFile(path, Kiln::Config::COMPRESSION_LZ4);
    if (!root) {
        S3E_TRACE("GAME", "Tile types: \"%s\" could not be read; no game can be played", path ? path : "");
        return;
    }
    if (!root->IsSeq())
        S3E_TRACE("GAME", "Tile types: \"%s\" is not a list of types", path ? path : "");
    for (Ptr<Kiln::Config> const& record : root->AsSeq()) {
        if (!record)
            continue;
        // The record is read before filing because it supplies the name used as the key.
        Ptr<ShipPartType> type = new ShipPartType;
        *type = *record;
        Add(type->name, type);
    }

    // What the rules need and the file lacks: the game refuses to start a mission on it.
    Kiln::String missing;
    int missingCount = 0;
    auto need = [&](char const* name) {
        if (Has(name))
            return;
        // Every absence is counted but only the first six are listed: with eight missing, the
        // trace shows the number 8, six names and ", ...".
        if (missingCount++ < 6) {
            missing.Append(missing.isEmpty() ? "" : ", ");
            missing.Append(name);
        }
    };
    for (char const* name : kNamedTypeNames)
        need(name);
    for (char const* name : kBasicCabinNames)
        need(name);
    complete = missingCount == 0;
    if (!complete)
        S3E_TRACE("GAME", "Tile types: \"%s\" lacks %d type(s) the rules need (%s%s)", path ? path : "", missingCount,
                  missing.c_str(), missingCount > 6 ? ", ..." : "");
    // This must follow the check above: binding files an empty type for each named one that is
    // absent, after which Has would find them all.
    SetConstants();
}

// A lookup that misses enlarges the catalogue, so use Has or Find to test for presence. The made
// type takes its picture from its name.
Ptr<ShipPartType> ShipPartTypeManager::Get(Kiln::String const& typeName)
{
    if (Ptr<ShipPartType> found = Find(typeName))
        return found;
    Ptr<ShipPartType> made = new ShipPartType(typeName.c_str(), nullptr, false);
    Add(typeName, made);
    return made;
}

void ShipPartTypeManager::SetConstants()
{
    // Get makes what is absent, so each named link is bound to a type, while Find below can leave
    // a starting-cabin link null.
    for (int i = 0; i < NamedCount; ++i)
        links[i].AssignPtr(Get(kNamedTypeNames[i]).Get());
    for (int i = 0; i < kBasicCabins; ++i)
        basicCabins[i].AssignPtr(Find(kBasicCabinNames[i]).Get());
}

bool ShipPartTypeManager::IsBasicCabin(const ShipPartType* type) const
{
    // An unbound starting-cabin link is null and would otherwise match a null type.
    if (!type)
        return false;
    for (Kiln::SoftLinkPtr<ShipPartType> const& link : basicCabins)
        if (link.Get() == type)
            return true;
    return false;
}

ShipPartType* ShipPartTypeManager::GetNamedIfAny(Named which)
{
    // Callers need not check for the catalogue first; a null result covers both its absence and an
    // unbound link.
    ShipPartTypeManager const* types = GetIfAny();
    return types ? types->GetNamed(which) : nullptr;
}

}  // namespace KQ
