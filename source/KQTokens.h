// The token vocabulary of the ship model: the tokens that tiles carry (crew, batteries,
// cargo), the value that names a kind of token with wildcards, and the powering context that
// tile, token and ship queries take. Every enumeration's values are stored in game events
// and saved games: they never change.
#ifndef KQ_TOKENS_H
#define KQ_TOKENS_H

#include "TEV/TEVToken.h"

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include "IwGeomFVec2.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Kiln {
class Serializer;
class Texture;
}  // namespace Kiln

namespace TEV {
class Area;
}

namespace KQ {

class Ship;
class ShipPart;

// 0 ordinary powering, 1 powering against an incoming meteor or shot.
enum UseState : int32_t {
    UseStateNormal = 0,
    UseStateIncoming = 1,
};

// A token on a ship: crew, a battery or cargo. While it lies in a token slot its parent is
// that slot, and the slot's tile is the token's tile.
class Token : public TEV::Token {
public:
    enum TokenType : int32_t {
        Crew = 0,
        Battery = 1,
        Cargo = 2,
        // Only in queries and token types, never a token's own kind.
        AnyToken = 3,
    };

    Token(TokenType kind, Kiln::Texture* texture);
    ~Token() override;
    KILN_CLASS_NAME(TEV::Token)

    // The tile of the slot holding the token; null outside a slot or for a slot without tile.
    Ptr<ShipPart> GetParentPart() const;
    // The grid index of the cell under the token's tile; all bits set when there is none.
    int GetShipSlotIndex() const;
    // The picture of the token's copies in drags and animations.
    Kiln::String GetAnimImage() const;
    // A new picture component looking like the token, for drags and flying animations.
    Ptr<TEV::Area> CreateCopyArea() const;
    virtual bool IsPowerableByMe(Ship* ship, ShipPart* part, UseState state) const;

    const TokenType kind;

protected:
    // The tile is joined to the token's tile on the ship.
    bool isJoinedToMyPart(Ship* ship, ShipPart* part) const;
    // A finger-offset of the physical distance, mirrored for left-handed players.
    static CIwFVec2 fingerOffset(float inches);
};

class TokenCrew : public Token {
public:
    enum CrewType : int32_t {
        Human = 0,
        PurpleAlien = 1,
        BrownAlien = 2,
        CyanAlien = 3,
        // Wildcard; a token made from it is a human.
        AnyCrew = 4,
        HumanVip = 5,
    };
    enum BlueAlienType : int32_t {
        Diplomat = 0,
        Techie = 1,
        Manager = 2,
        Merchant = 3,
        Lawyer = 4,
        NoBlueAlien = 5,
        AnyBlueAlien = 6,
    };

    TokenCrew(CrewType crew, BlueAlienType blue);
    ~TokenCrew() override;
    KILN_CLASS_NAME(Token)

    bool IsDraggingCorrelated() const override { return true; }
    CIwFVec2 GetDraggingCorelationOffset() override;
    bool IsPowerableByMe(Ship* ship, ShipPart* part, UseState state) const override;

    static Kiln::String GetTexturePathByCrewType(CrewType crew, BlueAlienType blue);
    static Kiln::Texture* GetTextureByCrewType(CrewType crew, BlueAlienType blue);
    static Kiln::String GetDialogIconPathByCrewType(CrewType crew, BlueAlienType blue);
    static Kiln::String GetDialogLostIconPathByCrewType(CrewType crew, BlueAlienType blue);
    // The five kinds of the cyan alien.
    static std::set<BlueAlienType> GetBlueAliensList();
    static Kiln::String GetBlueAlienAsText(BlueAlienType blue);

    const CrewType crewType;
    const BlueAlienType blueAlienType;
};

class TokenBattery : public Token {
public:
    enum BatteryType : int32_t {
        NormalBattery = 0,
        SolarEnergy = 1,
        // Charged to a cyan techie's tile.
        Energy = 2,
        AnyBattery = 3,
    };

    explicit TokenBattery(BatteryType battery);
    ~TokenBattery() override;
    KILN_CLASS_NAME(Token)

    bool IsPowerableByMe(Ship* ship, ShipPart* part, UseState state) const override;
    bool IsPowerableByThisSolar(Ship* ship, ShipPart* part, UseState state) const;

    static Kiln::String GetTexturePathByBatteryType(BatteryType battery);
    static Kiln::String GetDialogIconPathByBatteryType(BatteryType battery);
    static Kiln::String GetDialogLostIconPathByBatteryType(BatteryType battery);

    const BatteryType batteryType;
};

class TokenCargo : public Token {
public:
    enum CargoType : int32_t {
        AnyCargo = 0,
        Blue = 1,
        Green = 2,
        Yellow = 3,
        // Only special holds take red cargo.
        Red = 4,
    };

    explicit TokenCargo(CargoType cargo);
    ~TokenCargo() override;
    KILN_CLASS_NAME(Token)

    bool IsDraggingCorrelated() const override { return true; }
    CIwFVec2 GetDraggingCorelationOffset() override;
    bool IsPowerableByMe(Ship* ship, ShipPart* part, UseState state) const override;

    // "Blue", "Green", "Yellow", "Red"; "" for any other value.
    const char* GetColorName() const { return ColorNameOf(cargoType); }
    static const char* ColorNameOf(CargoType cargo);
    // The colour of a preset word ("blue" ... "red", any case); AnyCargo for another word.
    static CargoType FromWord(Kiln::String const& word);
    static Kiln::String GetTexturePathByCargoType(CargoType cargo);
    static Kiln::String GetLostTexturePathByCargoType(CargoType cargo);
    static Kiln::Texture* GetTextureByCargoType(CargoType cargo);

    const CargoType cargoType;
};

// Names a kind of token, with wildcards. Only the field of the kind means anything; the
// others keep their defaults, since lists of types compare all five fields.
class TokenType {
public:
    TokenType() = default;
    // The type of the token; every field at its default for null.
    explicit TokenType(Token* token);
    TokenType(Token::TokenType kind, TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue,
              TokenCargo::CargoType cargo, TokenBattery::BatteryType battery);
    static TokenType OfCrew(TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue = TokenCrew::NoBlueAlien);
    static TokenType OfCargo(TokenCargo::CargoType cargo);
    static TokenType OfBattery(TokenBattery::BatteryType battery);
    virtual ~TokenType() = default;
    TokenType(const TokenType&) = default;
    TokenType& operator=(const TokenType&) = default;

    // The adventure cards' cargo text: pairs of a colour letter (b, g, y, r) and a count 1-9.
    static std::vector<TokenType> GetCargoTokenTypes(Kiln::String const& text);
    // The adventure cards' crew text, such as "2;purple;techie": the number's humans (any
    // crew with the flag), then the aliens named.
    static std::vector<TokenType> GetCrewTokenTypes(Kiln::String const& text, bool anyCrew);
    static int GetHumansCnt(Kiln::String const& text);

    // Wildcards count on either side.
    bool Compare(TokenType const& other) const;
    // This type as the pattern, the token as the concrete one.
    bool Compare(Token* token) const;
    // All five fields equal.
    bool operator==(TokenType const& other) const;
    // By the fields in their stored order, so that maps of types keep one order everywhere.
    bool operator<(TokenType const& other) const;

    Ptr<Token> CreateToken() const;
    Kiln::String GetIconPath() const;
    Kiln::String GetLostIconPath() const;
    Kiln::String GetEyeCandyImgPath(TokenCrew::CrewType carrier) const;

    // Kind, cargo colour, crew kind, cyan kind, battery kind: the stored order.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Token::TokenType kind = Token::AnyToken;
    TokenCrew::CrewType crewType = TokenCrew::AnyCrew;
    TokenCrew::BlueAlienType blueAlienType = TokenCrew::NoBlueAlien;
    TokenCargo::CargoType cargoType = TokenCargo::AnyCargo;
    TokenBattery::BatteryType batteryType = TokenBattery::AnyBattery;
};

// Texts and pictures of one kind of the cyan alien.
class CyanAlienHelper {
public:
    static constexpr const char* kAlienPanelPicture = "flightScene/alien_panel.png";

    explicit CyanAlienHelper(TokenCrew::BlueAlienType kind) : kind(kind) {}

    // The kind's texts in the "flightStrings" table; empty while the game has no such table.
    Kiln::String GetAlienCaption() const;
    Kiln::String GetAlienDescription() const;

    Kiln::String GetAlienDialogImagePath() const;
    // A panel with the kind's caption over its description, for the caller to place; narrow
    // leaves room on the right for a picture.
    Ptr<TEV::Area> CreateAlienDescriptionBtn(bool narrow) const;

    TokenCrew::BlueAlienType kind;
};

}  // namespace KQ

#endif
