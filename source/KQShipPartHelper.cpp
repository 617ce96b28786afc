/*
 * Sorts a tile type into a Kind by a series of ordered tests and constructs the tile class that
 * belongs to it. The record overloads form a chain: the whole record supplies the connectors, then
 * the type name, and finally the overload taking a type does the construction. Creation by name
 * joins that chain too, except for ingots, which it builds directly to read the weight out of the
 * name. A type that matches no test gives a plain tile, not null.
 */
#include "KQShipPartHelper.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>

namespace KQ {

namespace {

using Named = ShipPartTypeManager::Named;

// The kind that the factory makes for a type; the first matching row wins.
enum class Kind {
    Battery,
    Solar,
    Cabin,
    Cargo,
    GunEngine,
    Catapult,
    Cannon,
    Engine,
    Ingot,
    Radioactive,
    Artifact,
    Boardgame,
    Plain,
};

// The order carries meaning. GunEngine and Catapult are tested before the broad gun and engine
// queries, so neither can end up as a plain cannon or engine if those queries also cover it. Put a
// new special type ahead of any group that may include it.
Kind kindOf(ShipPartType const* type)
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    if (!type || !types)
        return Kind::Plain;
    // Compares pointers, so a type matches only if it is the very object the manager holds.
    auto is = [&](Named n) { return types->GetNamed(n) == type; };
    if (is(Named::Battery2) || is(Named::Battery3))
        return Kind::Battery;
    if (type->IsSolarType())
        return Kind::Solar;
    if (type->IsCabinType())
        return Kind::Cabin;
    if (type->IsCargoType())
        return Kind::Cargo;
    if (is(Named::GunEngine))
        return Kind::GunEngine;
    if (is(Named::Catapult))
        return Kind::Catapult;
    if (type->IsGunType())
        return Kind::Cannon;
    if (type->IsEngineType())
        return Kind::Engine;
    if (is(Named::Ingot))
        return Kind::Ingot;
    if (is(Named::Radioactive))
        return Kind::Radioactive;
    if (type->IsArtifactType())
        return Kind::Artifact;
    if (is(Named::Boardgame))
        return Kind::Boardgame;
    return Kind::Plain;
}

template <class T>
Ptr<ShipPart> make(Ptr<ShipPartType> type, uint8_t l, uint8_t t, uint8_t r, uint8_t b)
{
    return Ptr<ShipPart>(new T(std::move(type), l, t, r, b));
}

Ptr<ShipPartType> typeNamed(Kiln::String const& name)
{
    ShipPartTypeManager* types = ShipPartTypeManager::GetIfAny();
    return types ? types->Get(name) : nullptr;
}

}  // namespace

Ptr<ShipPart> ShipPartHelper::CreateShipPart(Ptr<ShipPartType> type, uint8_t l, uint8_t t, uint8_t r, uint8_t b,
                                             const Kiln::Config* record)
{
    // There is no default case: a Kind added without a case here would silently become a plain
    // tile at the end.
    switch (kindOf(type.Get())) {
    case Kind::Battery:
        return make<ShipPartBattery>(type, l, t, r, b);
    case Kind::Solar:
        return make<ShipPartSolar>(type, l, t, r, b);
    case Kind::Cabin:
        return make<ShipPartCabin>(type, l, t, r, b);
    case Kind::Cargo:
        return make<ShipPartCargo>(type, l, t, r, b);
    case Kind::GunEngine:
        return make<ShipPartGunEngine>(type, l, t, r, b);
    case Kind::Catapult:
        return make<ShipPartCatapult>(type, l, t, r, b);
    case Kind::Cannon:
        return make<ShipPartCannon>(type, l, t, r, b);
    case Kind::Engine:
        return make<ShipPartEngine>(type, l, t, r, b);
    case Kind::Ingot: {
        Ptr<ShipPartIngot> ingot = new ShipPartIngot(type, l, t, r, b);
        // Without a record, or without this key, the ingot keeps the weight it was constructed
        // with.
        if (record && record->HasKey("weight"))
            ingot->weight = (*record)["weight"].AsInt();
        return ingot;
    }
    case Kind::Radioactive:
        return make<ShipPartRadioactive>(type, l, t, r, b);
    case Kind::Artifact:
        return make<ShipPartArtifact>(type, l, t, r, b);
    case Kind::Boardgame: {
        Ptr<ShipPartBoardgame> board = new ShipPartBoardgame(type, l, t, r, b);
        if (record && record->HasKey("image"))
            board->imageName = (*record)["image"].AsString();
        return board;
    }
    case Kind::Plain:
        break;
    }
    return make<ShipPart>(type, l, t, r, b);
}

Ptr<ShipPart> ShipPartHelper::CreateShipPart(const Kiln::Config& record, uint8_t l, uint8_t t, uint8_t r, uint8_t b)
{
    Kiln::String const name = record.HasKey("type") ? record["type"].AsString() : Kiln::String();
    return CreateShipPart(typeNamed(name), l, t, r, b, &record);
}

Ptr<ShipPart> ShipPartHelper::CreateShipPart(const Kiln::Config& record)
{
    uint8_t connectors[4];
    // The array starts uninitialised, so this call has to fill all four entries, in the order
    // left, top, right, bottom.
    ShipPart::ReadRecordConnectors(record, connectors);
    Ptr<ShipPart> part = CreateShipPart(record, connectors[0], connectors[1], connectors[2], connectors[3]);
    part->ApplyRecordLooks(record);
    return part;
}

Ptr<ShipPart> ShipPartHelper::CreateShipPartByName(Kiln::String const& name, uint8_t l, uint8_t t, uint8_t r, uint8_t b)
{
    Ptr<ShipPart> part;
    if (name.StartsWith("ingot", true)) {
        // The type is looked up under the bare word, since the name may carry a number behind it.
        Ptr<ShipPartIngot> ingot = new ShipPartIngot(typeNamed("ingot"), l, t, r, b);
        // Skips the five letters of the prefix: "ingot12" gives 12. A bare "ingot" or "ingotx"
        // parses as 0, and the default weight stays.
        int const weight = std::atoi(name.c_str() + 5);
        if (weight > 0)
            ingot->weight = weight;
        part = ingot;
    } else {
        part = CreateShipPart(typeNamed(name), l, t, r, b, nullptr);
    }
    part->SetSize(250.0f, 250.0f);
    return part;
}

}  // namespace KQ
