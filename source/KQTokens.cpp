/*
 * Creates the crew, battery and cargo tokens, answers what each may power, and builds their
 * picture paths. TokenType is the value form of the same facts: it is read from a token, a short
 * text or a serializer, compared with or without wildcards, and turned back into a token by
 * CreateToken. A token finds its tile through its parent, so questions about its tile have an
 * answer only while it sits in a TokenSlot. `kind` decides the casts from Token to its subclasses,
 * so it must match the real class; the three subclass constructors see to that.
 */
#include "KQTokens.h"

#include "KQShip.h"
#include "KQShipPart.h"
#include "KQTokenSlot.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <algorithm>
#include <cstdlib>

#include <tuple>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Token, "Token");
KILN_DEFINE_CLASS_NAME(TokenCrew, "TokenCrew");
KILN_DEFINE_CLASS_NAME(TokenBattery, "TokenBattery");
KILN_DEFINE_CLASS_NAME(TokenCargo, "TokenCargo");

namespace {

Kiln::Texture* tokenTexture(Kiln::String const& path)
{
    // Without a resource manager the texture is null.
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    return resources ? resources->GetTexture(path.c_str(), true) : nullptr;
}

Kiln::String composed(const char* prefix, const char* word, const char* suffix)
{
    Kiln::String path(prefix);
    path.Append(word);
    path.Append(suffix);
    return path;
}

// Caps the humans that GetCrewTokenTypes makes from one text: 5000 in the text gives 1000 tokens.
// GetHumansCnt does not use it.
constexpr int64_t kMaxCrewInText = 1000;

// Indexed by BlueAlienType, so the order must follow the enum from Diplomat to Lawyer. The words
// are also parts of picture names and of string keys.
const char* const kBlueAlienTexts[] = {"diplomat", "techie", "manager", "merchant", "lawyer"};

bool isBlueAlienKind(TokenCrew::BlueAlienType blue)
{
    // Keeps NoBlueAlien and other values outside the five kinds from being used as an index into
    // kBlueAlienTexts.
    return blue >= TokenCrew::Diplomat && blue <= TokenCrew::Lawyer;
}

// The word of a crew kind in token pictures (dialog false) or in dialog icons (true).
Kiln::String crewWord(TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue, bool dialog)
{
    // Token pictures and dialog icons spell the aliens differently, alienPurple against
    // alienpurple, and the brown alien's picture is called orange. AnyCrew uses the human picture.
    switch (crew) {
    case TokenCrew::Human:
    case TokenCrew::AnyCrew:
        return "human";
    case TokenCrew::PurpleAlien:
        return dialog ? "alienpurple" : "alienPurple";
    case TokenCrew::BrownAlien:
        return dialog ? "alienorange" : "alienOrange";
    case TokenCrew::CyanAlien:
        // A techie gives alienCyan_techie or aliencyan_techie; a cyan alien without one of the
        // five kinds gives the question mark picture.
        return composed(dialog ? "aliencyan_" : "alienCyan_",
                        isBlueAlienKind(blue) ? kBlueAlienTexts[blue] : "with_questionmark", "");
    case TokenCrew::HumanVip:
        return "human_vip";
    }
    // Reached only by a value outside the enum; the path then has no crew word.
    return "";
}

}  // namespace

// ---- Token ---------------------------------------------------------------------------------

Token::Token(TokenType tokenKind, Kiln::Texture* texture) : TEV::Token(texture), kind(tokenKind)
{
    SetDrawLayer(1);
    SetAnimLayer(1);
    SetPosition(0.0f, 0.0f);
    SetSize(100.0f, 100.0f);
}

Token::~Token() = default;

Ptr<ShipPart> Token::GetParentPart() const
{
    TEV::Component* parent = GetParent();
    // The class test must come before the cast: a token may hang under another kind of parent, or
    // under none.
    if (!parent || !parent->Is(TokenSlot::CLASS_NAME))
        return nullptr;
    return static_cast<TokenSlot*>(parent)->part;
}

int Token::GetShipSlotIndex() const
{
    Ptr<ShipPart> const part = GetParentPart();
    // The index is the tile's own, not the slot's place on the tile; -1 means the token is in no
    // slot with a tile.
    return part ? int(part->GetSlotIndex()) : -1;
}

Kiln::String Token::GetAnimImage() const
{
    switch (kind) {
    case Crew: {
        TokenCrew::CrewType const crew = static_cast<const TokenCrew*>(this)->crewType;
        // Every cyan alien's copy shows the question mark, whatever its kind.
        return composed("flightScene/", crewWord(crew, TokenCrew::NoBlueAlien, false).c_str(), ".png");
    }
    case Cargo:
        return TokenCargo::GetTexturePathByCargoType(static_cast<const TokenCargo*>(this)->cargoType);
    case Battery:
        // The same picture for a battery of each type.
        return "flightScene/energy.png";
    default:
        return "";
    }
}

Ptr<TEV::Area> Token::CreateCopyArea() const
{
    Ptr<TEV::Area> copy = new TEV::Area(GetAnimImage().c_str(), TEV::Area::BG_IMAGE);
    copy->SetSize(GetWidth(), GetHeight());
    copy->SetDrawLayer(2);
    copy->SetAnimLayer(2);
    // The pivot is the centre, so the copy is placed by its middle and not by a corner.
    copy->SetPivot(0.5f, 0.5f);
    return copy;
}

bool Token::IsPowerableByMe(Ship*, ShipPart*, UseState) const
{
    return false;
}

bool Token::isJoinedToMyPart(Ship* ship, ShipPart* part) const
{
    Ptr<ShipPart> const mine = GetParentPart();
    // False for a token outside a slot and for a missing ship or tile, so callers may pass null
    // for either.
    return mine && ship && part && ship->IsPartDirectlyConnected(part, mine.Get());
}

CIwFVec2 Token::fingerOffset(float inches)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const scale = screen && screen->scaleX > 0.0f ? screen->scaleX : 1.0f;
    // Turns inches into the screen's virtual units: at 254 DPI and scale 2, 0.39370078 inches are
    // 100 pixels, or 50 units.
    float const d = Kiln::VirtualScreen::GetScreenDPI() * inches / scale;
    bool const rightHanded = !game || !game->GetOptions() || game->GetOptions()->IsRightHanded();
    // A left-handed player gets the same distance mirrored in x: (-50, 50) instead of (50, 50).
    return CIwFVec2(rightHanded ? d : -d, d);
}

// ---- Crew ----------------------------------------------------------------------------------

TokenCrew::TokenCrew(CrewType crew, BlueAlienType blue)
    : Token(Crew, GetTextureByCrewType(crew, blue)), crewType(crew), blueAlienType(blue)
{
}

TokenCrew::~TokenCrew() = default;

CIwFVec2 TokenCrew::GetDraggingCorelationOffset()
{
    return fingerOffset(0.39370078f);
}

bool TokenCrew::IsPowerableByMe(Ship* ship, ShipPart* part, UseState) const
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    // Crew power only a catapult, and only one directly connected to the tile they are on. The
    // type test comes first, so the connection is looked up for catapults only.
    return part && types && part->getType(false) == types->GetNamed(ShipPartTypeManager::Catapult) &&
           isJoinedToMyPart(ship, part);
}

Kiln::String TokenCrew::GetTexturePathByCrewType(CrewType crew, BlueAlienType blue)
{
    return composed("flightScene/", crewWord(crew, blue, false).c_str(), ".png");
}

Kiln::Texture* TokenCrew::GetTextureByCrewType(CrewType crew, BlueAlienType blue)
{
    return tokenTexture(GetTexturePathByCrewType(crew, blue));
}

Kiln::String TokenCrew::GetDialogIconPathByCrewType(CrewType crew, BlueAlienType blue)
{
    return composed("flightScene/dialog_", crewWord(crew, blue, true).c_str(), ".png");
}

Kiln::String TokenCrew::GetDialogLostIconPathByCrewType(CrewType crew, BlueAlienType blue)
{
    Kiln::String word = crewWord(crew, blue, true);
    word.Append("Lost");
    return composed("flightScene/dialog_", word.c_str(), ".png");
}

std::set<TokenCrew::BlueAlienType> TokenCrew::GetBlueAliensList()
{
    return {Diplomat, Techie, Manager, Merchant, Lawyer};
}

Kiln::String TokenCrew::GetBlueAlienAsText(BlueAlienType blue)
{
    // CyanAlienHelper builds its string keys and picture names from this word, so changing a word
    // changes those too.
    return isBlueAlienKind(blue) ? kBlueAlienTexts[blue] : "none";
}

// ---- Batteries -----------------------------------------------------------------------------

TokenBattery::TokenBattery(BatteryType battery)
    : Token(Battery, tokenTexture(GetTexturePathByBatteryType(battery))), batteryType(battery)
{
}

TokenBattery::~TokenBattery() = default;

bool TokenBattery::IsPowerableByMe(Ship* ship, ShipPart* part, UseState state) const
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    if (!type || !type->IsEnergyPowered())
        return false;
    switch (batteryType) {
    // These two power an energy tile wherever they lie; only solar energy depends on where its own
    // tile is.
    case NormalBattery:
    case Energy:
        return true;
    case SolarEnergy:
        return IsPowerableByThisSolar(ship, part, state);
    default:
        return false;
    }
}

bool TokenBattery::IsPowerableByThisSolar(Ship* ship, ShipPart* part, UseState) const
{
    return isJoinedToMyPart(ship, part);
}

Kiln::String TokenBattery::GetTexturePathByBatteryType(BatteryType battery)
{
    if (battery == Energy)
        return "flightScene/energy.png";
    if (battery == SolarEnergy)
        return "flightScene/solar_energy.png";
    return "flightScene/battery.png";
}

Kiln::String TokenBattery::GetDialogIconPathByBatteryType(BatteryType)
{
    return "flightScene/dialog_battery.png";
}

Kiln::String TokenBattery::GetDialogLostIconPathByBatteryType(BatteryType)
{
    return "flightScene/dialog_batteryLost.png";
}

// ---- Cargo ---------------------------------------------------------------------------------

TokenCargo::TokenCargo(CargoType cargo) : Token(Cargo, GetTextureByCargoType(cargo)), cargoType(cargo) {}

TokenCargo::~TokenCargo() = default;

CIwFVec2 TokenCargo::GetDraggingCorelationOffset()
{
    // About 6 millimetres, less than the 10 used for crew.
    return fingerOffset(0.23622048f);
}

bool TokenCargo::IsPowerableByMe(Ship* ship, ShipPart* part, UseState) const
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    // The same rule as for crew: only a catapult directly joined to the cargo's own tile.
    return part && types && part->getType(false) == types->GetNamed(ShipPartTypeManager::Catapult) &&
           isJoinedToMyPart(ship, part);
}

const char* TokenCargo::ColorNameOf(CargoType cargo)
{
    static const char* const kNames[] = {"Blue", "Green", "Yellow", "Red"};
    // Blue is 1, so the table is read one lower: Yellow is 3 and gives kNames[2]. AnyCargo gives
    // the empty word.
    return cargo >= Blue && cargo <= Red ? kNames[cargo - 1] : "";
}

TokenCargo::CargoType TokenCargo::FromWord(Kiln::String const& word)
{
    // Both sides go to upper case, so "red", "Red" and "RED" all give Red; an unknown or empty
    // word gives AnyCargo.
    Kiln::String upper(word);
    upper.toUpper();
    for (CargoType c : {Blue, Green, Yellow, Red}) {
        Kiln::String name(ColorNameOf(c));
        name.toUpper();
        if (upper == name)
            return c;
    }
    return AnyCargo;
}

Kiln::String TokenCargo::GetTexturePathByCargoType(CargoType cargo)
{
    return composed("flightScene/cargo", ColorNameOf(cargo), ".png");
}

Kiln::String TokenCargo::GetLostTexturePathByCargoType(CargoType cargo)
{
    return composed("flightScene/cargoLost", ColorNameOf(cargo), ".png");
}

Kiln::Texture* TokenCargo::GetTextureByCargoType(CargoType cargo)
{
    return tokenTexture(GetTexturePathByCargoType(cargo));
}

// ---- Token types ---------------------------------------------------------------------------

TokenType::TokenType(Token* token)
{
    // A null token leaves every field at its default.
    if (!token)
        return;
    kind = token->kind;
    switch (kind) {
    case Token::Crew: {
        auto const* crew = static_cast<TokenCrew*>(token);
        crewType = crew->crewType;
        // Copied for cyan aliens only: the field counts in == and <, so a stray value would make
        // two equal crew types differ.
        if (crewType == TokenCrew::CyanAlien)
            blueAlienType = crew->blueAlienType;
        break;
    }
    case Token::Cargo:
        cargoType = static_cast<TokenCargo*>(token)->cargoType;
        break;
    case Token::Battery:
        batteryType = static_cast<TokenBattery*>(token)->batteryType;
        break;
    default:
        break;
    }
}

TokenType::TokenType(Token::TokenType k, TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue,
                     TokenCargo::CargoType cargo, TokenBattery::BatteryType battery)
    : kind(k), crewType(crew), blueAlienType(blue), cargoType(cargo), batteryType(battery)
{
}

TokenType TokenType::OfCrew(TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue)
{
    // Starting from the defaults leaves the cargo and battery fields alike in every type made
    // here, which == and < depend on.
    TokenType t;
    t.kind = Token::Crew;
    t.crewType = crew;
    t.blueAlienType = blue;
    return t;
}

TokenType TokenType::OfCargo(TokenCargo::CargoType cargo)
{
    TokenType t;
    t.kind = Token::Cargo;
    t.cargoType = cargo;
    return t;
}

TokenType TokenType::OfBattery(TokenBattery::BatteryType battery)
{
    TokenType t;
    t.kind = Token::Battery;
    t.batteryType = battery;
    return t;
}

std::vector<TokenType> TokenType::GetCargoTokenTypes(Kiln::String const& text)
{
    std::vector<TokenType> out;
    // Reads pairs of a letter and a digit: "b2r1" gives blue, blue, red. A last character without
    // a partner is ignored.
    for (int i = 0; i + 1 < text.length(); i += 2) {
        char const letter = text[i];
        char const digit = text[i + 1];
        TokenCargo::CargoType const colour = letter == 'b'   ? TokenCargo::Blue
                                             : letter == 'g' ? TokenCargo::Green
                                             : letter == 'y' ? TokenCargo::Yellow
                                             : letter == 'r' ? TokenCargo::Red
                                                             : TokenCargo::AnyCargo;
        // A pair with an unknown letter or a digit outside 1 to 9 adds nothing, and reading goes
        // on with the next pair: "x3g1" gives one green.
        if (colour == TokenCargo::AnyCargo || digit < '1' || digit > '9')
            continue;
        for (int n = 0; n < digit - '0'; ++n)
            out.push_back(OfCargo(colour));
    }
    return out;
}

namespace {

// What a crew text names: the number, and the aliens its words name.
struct CrewText {
    int number = 0;
    bool purple = false;
    bool brown = false;
    bool cyan = false;
    TokenCrew::BlueAlienType blue = TokenCrew::NoBlueAlien;
};

bool takeWord(Kiln::String& text, const char* word)
{
    // A word that is found is also cut out, so that in the end only the number is left in the
    // text.
    if (text.find(word, true) < 0)
        return false;
    text.replace(word, "", true);
    return true;
}

CrewText readCrewText(Kiln::String const& source)
{
    CrewText out;
    Kiln::String text(source);
    // Must come first, as the words looked for are in lower case.
    text.toLower();
    out.purple = takeWord(text, "purple");
    out.brown = takeWord(text, "brown");
    struct Kind {
        const char* word;
        TokenCrew::BlueAlienType blue;
    };
    static Kind const kKinds[] = {{"diplomat", TokenCrew::Diplomat},
                                  {"manager", TokenCrew::Manager},
                                  {"merchant", TokenCrew::Merchant},
                                  {"techie", TokenCrew::Techie},
                                  {"lawyer", TokenCrew::Lawyer}};
    // "3;Purple;Techie" loses its words and semicolons and leaves "3", with purple, cyan and
    // Techie set. When two kinds are named, the later one in kKinds wins, so at most one cyan
    // alien comes out.
    for (Kind const& k : kKinds)
        if (takeWord(text, k.word)) {
            out.cyan = true;
            out.blue = k.blue;
        }
    text.replaceAll(";", "", true);
    text.trimLeftAndRightWhiteSpaces();
    out.number = text.getAsInt();
    return out;
}

}  // namespace

std::vector<TokenType> TokenType::GetCrewTokenTypes(Kiln::String const& text, bool anyCrew)
{
    // Humans come first, then purple, brown and cyan: "2;brown" gives two humans and a brown
    // alien. With anyCrew the humans become AnyCrew, while the aliens stay as named. A negative
    // number counts by its size.
    CrewText const read = readCrewText(text);
    std::vector<TokenType> out;
    // A ship holds a few dozen crew: a larger number in a text is a slip, and would make a
    // list of billions.
    int64_t const humans = std::min<int64_t>(std::abs(int64_t(read.number)), kMaxCrewInText);
    for (int64_t i = 0; i < humans; ++i)
        out.push_back(OfCrew(anyCrew ? TokenCrew::AnyCrew : TokenCrew::Human));
    if (read.purple)
        out.push_back(OfCrew(TokenCrew::PurpleAlien));
    if (read.brown)
        out.push_back(OfCrew(TokenCrew::BrownAlien));
    if (read.cyan)
        out.push_back(OfCrew(TokenCrew::CyanAlien, read.blue));
    return out;
}

int TokenType::GetHumansCnt(Kiln::String const& text)
{
    // Neither capped nor made positive, unlike the count in GetCrewTokenTypes.
    return readCrewText(text).number;
}

bool TokenType::Compare(TokenType const& other) const
{
    // A wildcard on either side matches, and AnyCrew matches an alien too. This makes the
    // comparison unfit for sorting or grouping: blue matches AnyCargo and AnyCargo matches red,
    // but blue does not match red.
    if (kind == Token::AnyToken || other.kind == Token::AnyToken)
        return true;
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Token::Crew:
        if (crewType == TokenCrew::AnyCrew || other.crewType == TokenCrew::AnyCrew)
            return true;
        // Cyan aliens must also agree in kind; one with NoBlueAlien matches only the same or
        // AnyBlueAlien.
        if (crewType == TokenCrew::CyanAlien && other.crewType == TokenCrew::CyanAlien)
            return blueAlienType == TokenCrew::AnyBlueAlien || blueAlienType == other.blueAlienType ||
                   other.blueAlienType == TokenCrew::AnyBlueAlien;
        return crewType == other.crewType;
    case Token::Cargo:
        return cargoType == TokenCargo::AnyCargo || cargoType == other.cargoType ||
               other.cargoType == TokenCargo::AnyCargo;
    case Token::Battery:
        return batteryType == TokenBattery::AnyBattery || batteryType == other.batteryType ||
               other.batteryType == TokenBattery::AnyBattery;
    default:
        return false;
    }
}

bool TokenType::Compare(Token* token) const
{
    // A null token fails even against AnyToken.
    if (!token)
        return false;
    if (kind == Token::AnyToken)
        return true;
    if (token->kind != kind)
        return false;
    // Only this side's wildcards count here: a Human type does not match a token whose crewType is
    // AnyCrew, though the overload above would match the two types.
    switch (kind) {
    case Token::Crew: {
        auto const* crew = static_cast<TokenCrew*>(token);
        if (crewType == TokenCrew::CyanAlien)
            return crew->crewType == TokenCrew::CyanAlien &&
                   (blueAlienType == TokenCrew::AnyBlueAlien || blueAlienType == crew->blueAlienType);
        return crewType == TokenCrew::AnyCrew || crewType == crew->crewType;
    }
    case Token::Cargo:
        return cargoType == TokenCargo::AnyCargo || cargoType == static_cast<TokenCargo*>(token)->cargoType;
    case Token::Battery:
        return batteryType == TokenBattery::AnyBattery || batteryType == static_cast<TokenBattery*>(token)->batteryType;
    default:
        return false;
    }
}

bool TokenType::operator==(TokenType const& other) const
{
    // Wildcards are plain values here: AnyCargo equals only AnyCargo.
    return kind == other.kind && crewType == other.crewType && blueAlienType == other.blueAlienType &&
           cargoType == other.cargoType && batteryType == other.batteryType;
}

bool TokenType::operator<(TokenType const& other) const
{
    // Covers the same five fields as ==, so types that differ in one of them stay apart as keys of
    // an ordered container. A new field must be added to both operators.
    return std::tie(kind, cargoType, crewType, blueAlienType, batteryType) <
           std::tie(other.kind, other.cargoType, other.crewType, other.blueAlienType, other.batteryType);
}

Ptr<Token> TokenType::CreateToken() const
{
    switch (kind) {
    case Token::Crew:
        // A wildcard crew type becomes a human; cargo and battery types are handed on as they are.
        return new TokenCrew(crewType == TokenCrew::AnyCrew ? TokenCrew::Human : crewType, blueAlienType);
    case Token::Cargo:
        return new TokenCargo(cargoType);
    case Token::Battery:
        return new TokenBattery(batteryType);
    default:
        return nullptr;
    }
}

Kiln::String TokenType::GetIconPath() const
{
    switch (kind) {
    case Token::Crew:
        return TokenCrew::GetDialogIconPathByCrewType(crewType, blueAlienType);
    case Token::Battery:
        return TokenBattery::GetDialogIconPathByBatteryType(batteryType);
    case Token::Cargo:
        // Cargo uses its token picture here, where crew and batteries have dialog icons.
        return TokenCargo::GetTexturePathByCargoType(cargoType);
    default:
        return "";
    }
}

Kiln::String TokenType::GetLostIconPath() const
{
    switch (kind) {
    case Token::Crew:
        return TokenCrew::GetDialogLostIconPathByCrewType(crewType, blueAlienType);
    case Token::Battery:
        return TokenBattery::GetDialogLostIconPathByBatteryType(batteryType);
    case Token::Cargo:
        return TokenCargo::GetLostTexturePathByCargoType(cargoType);
    default:
        return "";
    }
}

Kiln::String TokenType::GetEyeCandyImgPath(TokenCrew::CrewType carrier) const
{
    Kiln::String content;
    if (kind == Token::Battery) {
        content = "battery";
    } else if (kind == Token::Cargo && cargoType >= TokenCargo::AnyCargo && cargoType <= TokenCargo::Red) {
        // Any colour shows as blue.
        content = cargoType == TokenCargo::AnyCargo ? "Blue" : TokenCargo::ColorNameOf(cargoType);
        content.toLower();
    }
    // Yellow cargo carried by a human gives flightScene/eyecandy/box_yellow_human.png; a carrier
    // other than Human counts as an alien.
    Kiln::String path("flightScene/eyecandy/box_");
    path.Append(content);
    path.Append(carrier == TokenCrew::Human ? "_human" : "_alien");
    path.Append(".png");
    return path;
}

Kiln::SerializationResult TokenType::Serialize(Kiln::Serializer& s)
{
    // Each field is stored only once its transfer succeeded; the first failure ends it.
    auto transfer = [&s](auto& field) {
        int value = int(field);
        Kiln::SerializationResult const r = s.Transfer(value);
        if (r == Kiln::SERIALIZATION_OK)
            field = std::remove_reference_t<decltype(field)>(value);
        return r;
    };
    // The order of these calls is the stored format, so changing it breaks the reading of older
    // data. A non-zero result stops here, and fields transferred before it keep their new values.
    if (Kiln::SerializationResult r = transfer(kind))
        return r;
    if (Kiln::SerializationResult r = transfer(cargoType))
        return r;
    if (Kiln::SerializationResult r = transfer(crewType))
        return r;
    if (Kiln::SerializationResult r = transfer(blueAlienType))
        return r;
    return transfer(batteryType);
}

// ---- Cyan aliens ---------------------------------------------------------------------------

namespace {

Kiln::String flightText(TokenCrew::BlueAlienType kind, const char* suffix)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("flightStrings") : nullptr;
    // Without the table the text is empty, not the key.
    if (!strings)
        return Kiln::String();
    Kiln::String key = TokenCrew::GetBlueAlienAsText(kind);
    key.Append(suffix);
    return strings->Msg(key);
}

}  // namespace

Kiln::String CyanAlienHelper::GetAlienCaption() const
{
    return flightText(kind, "_caption");
}

Kiln::String CyanAlienHelper::GetAlienDescription() const
{
    return flightText(kind, "_description");
}

Kiln::String CyanAlienHelper::GetAlienDialogImagePath() const
{
    return composed("flightScene/dialog_aliencyan_", TokenCrew::GetBlueAlienAsText(kind).c_str(), ".png");
}

Ptr<TEV::Area> CyanAlienHelper::CreateAlienDescriptionBtn(bool narrow) const
{
    // A flat plate: the panel only tells; the alien list's rows lay their button plate over it.
    Ptr<TEV::Area> panel = new TEV::Area(kAlienPanelPicture, TEV::Area::BG_IMAGE);
    panel->SetSize(1100, 300);
    panel->SetDrawLayer(7);
    panel->SetAnimLayer(7);
    auto const align = [](TEV::BMLabel& label) {
        label.SetVAlign(Kiln::TextStyle::VALIGN_DEFAULT);
        label.SetHAlign(Kiln::TextStyle::HALIGN_DEFAULT);
        label.SetTextAutoresizing(true);
    };
    Ptr<TEV::BMLabel> caption = new TEV::BMLabel("#roboto", 0, 0, 800, 40, GetAlienCaption().c_str(), false);
    // White below the plate's gloss band: read on the dark plate and on the chosen row's blue.
    caption->SetColor(255, 255, 255, 255);
    align(*caption);
    caption->SetFontSize2Scale(40);
    panel->Add(caption, 70, 80);
    // The narrow row keeps its right end (from x 850) for the alien's picture.
    Ptr<TEV::BMLabel> description =
        new TEV::BMLabel("#roboto", 0, 0, narrow ? 750.0f : 950.0f, 160, GetAlienDescription().c_str(), false);
    description->SetFontSize2Scale(35);
    description->SetLinesOffset(15);
    align(*description);
    // Starts 15 below the caption's bottom edge, which is why the caption's font and autoresizing
    // are set before its height is read. A caption 40 high puts the text at y 135, and its 160
    // then end at 295, inside the panel's 300. From x 70 the narrow text ends at 820 and the wide
    // one at 1020.
    panel->Add(description, 70, caption->GetHeight() + 95);
    return panel;
}

}  // namespace KQ
