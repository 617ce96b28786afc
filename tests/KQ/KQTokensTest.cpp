// Tokens and token types: the stored codes, matching with wildcards on either side, the
// adventure cards' crew and cargo texts, the pictures each kind names and the stored form.
#include "KQShipPart.h"
#include "KQTokens.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCargo;
using KQ::TokenCrew;
using KQ::TokenType;

// Gives the assertions a std::string, so they compare the text itself and gtest prints it when a
// row fails.
std::string str(Kiln::String const& s)
{
    return s.c_str();
}

// A short readable name of a type, for comparing lists.
std::string nameOf(TokenType const& t)
{
    // Only the fields that belong to the kind go into the name, with the enumerators written as
    // their numbers. A plain human reads "crew0/5", because Human is 0 and NoBlueAlien is 5; a
    // cyan techie reads "crew3/1". The default branch takes AnyToken.
    switch (t.kind) {
    case Token::Crew:
        return "crew" + std::to_string(t.crewType) + "/" + std::to_string(t.blueAlienType);
    case Token::Cargo:
        return "cargo" + std::to_string(t.cargoType);
    case Token::Battery:
        return "battery" + std::to_string(t.batteryType);
    default:
        return "any";
    }
}

// Turns a list into names and, on the way, checks the fields that nameOf leaves out. Without those
// checks a crew type carrying a stray cargo colour would get the same name as a correct one. A
// mismatch is reported from inside this helper, not at the caller's line, so a caller needs a
// trace to show which text was being read.
std::vector<std::string> namesOf(std::vector<TokenType> const& list)
{
    std::vector<std::string> out;
    for (TokenType const& t : list) {
        out.push_back(nameOf(t));
        // Every field outside the kind keeps its default, so lists compare exactly.
        TokenType defaults;
        if (t.kind != Token::Crew) {
            EXPECT_EQ(t.crewType, defaults.crewType);
            EXPECT_EQ(t.blueAlienType, defaults.blueAlienType);
        }
        if (t.kind != Token::Cargo) {
            EXPECT_EQ(t.cargoType, defaults.cargoType);
        }
        if (t.kind != Token::Battery) {
            EXPECT_EQ(t.batteryType, defaults.batteryType);
        }
    }
    return out;
}

// A stored number has no name beside it, so moving or inserting an enumerator would silently
// change what existing data means. Several enumerations are pinned here, and equal numbers in
// different ones are unrelated.
TEST(TokenCodes, AreTheStoredValues)
{
    // Stored in game events and saved games.
    EXPECT_EQ(int(Token::Crew), 0);
    EXPECT_EQ(int(Token::Battery), 1);
    EXPECT_EQ(int(Token::Cargo), 2);
    EXPECT_EQ(int(Token::AnyToken), 3);
    EXPECT_EQ(int(TokenCrew::Human), 0);
    EXPECT_EQ(int(TokenCrew::PurpleAlien), 1);
    EXPECT_EQ(int(TokenCrew::BrownAlien), 2);
    EXPECT_EQ(int(TokenCrew::CyanAlien), 3);
    EXPECT_EQ(int(TokenCrew::AnyCrew), 4);
    EXPECT_EQ(int(TokenCrew::HumanVip), 5);
    // The cyan kinds are numbered separately from the crew kinds, and the two ranges overlap: 4 is
    // both AnyCrew and Lawyer, 5 is both HumanVip and NoBlueAlien. A bare number therefore means
    // nothing until it is known which of the two fields it came from.
    EXPECT_EQ(int(TokenCrew::Lawyer), 4);
    EXPECT_EQ(int(TokenCrew::NoBlueAlien), 5);
    EXPECT_EQ(int(TokenCrew::AnyBlueAlien), 6);
    EXPECT_EQ(int(TokenBattery::Energy), 2);
    EXPECT_EQ(int(TokenBattery::AnyBattery), 3);
    // The wildcard has no common code: it is 0 for cargo, 3 for batteries and 4 for crew. A zeroed
    // cargo field thus means any colour, while a zeroed crew field means a human.
    EXPECT_EQ(int(TokenCargo::AnyCargo), 0);
    EXPECT_EQ(int(TokenCargo::Red), 4);
    // A default type is the widest wildcard.
    TokenType const any;
    EXPECT_EQ(any.kind, Token::AnyToken);
    EXPECT_EQ(any.crewType, TokenCrew::AnyCrew);
    EXPECT_EQ(any.blueAlienType, TokenCrew::NoBlueAlien);
    EXPECT_EQ(any.cargoType, TokenCargo::AnyCargo);
    EXPECT_EQ(any.batteryType, TokenBattery::AnyBattery);
}

// Writes one type, checks the raw bytes, then reads the same bytes back whole and cut short. The
// byte check matters because a round trip alone would still pass if the order changed in writing
// and reading together.
TEST(TokenType, WritesAndReadsItsFiveFieldsInTheStoredOrder)
{
    TokenType written(Token::Crew, TokenCrew::CyanAlien, TokenCrew::Merchant, TokenCargo::Yellow,
                      TokenBattery::SolarEnergy);
    std::stringstream stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    {
        // The formatter works on the stream through a pointer, so the stream is declared outside
        // this block and outlives it. Formatter and serializer are gone before the bytes are
        // taken.
        Kiln::BinFormatter<std::stringstream> formatter(&stream);
        Kiln::Serializer s(&formatter);
        // The one Serialize method goes both ways and this flag picks the direction. The reading
        // loop below leaves it at its default.
        s.writing = true;
        ASSERT_EQ(written.Serialize(s), Kiln::SERIALIZATION_OK);
    }
    std::string const bytes = stream.str();
    // Five fields of four bytes make 20, so nothing else is stored: no header, version or field
    // name. This must stop the test on failure, since the copy below has room for exactly that
    // many bytes.
    ASSERT_EQ(bytes.size(), 5 * sizeof(int32_t));
    // Kind, cargo colour, crew kind, cyan kind, battery kind.
    std::vector<int32_t> stored(5);
    std::memcpy(stored.data(), bytes.data(), bytes.size());
    EXPECT_EQ(stored, (std::vector<int32_t>{0, 3, 3, 3, 1}));

    struct Case {
        const char* what;
        size_t bytes;
        TokenType expected;
    };
    // Differs from the written type in each of the five fields, so a field that was read can be
    // told from one that was left alone.
    TokenType const untouched(Token::Battery, TokenCrew::Human, TokenCrew::Diplomat, TokenCargo::Blue,
                              TokenBattery::Energy);
    // With only the first four bytes present, the kind is read and the other four fields stay as
    // they were. A failed read does not restore the old value, so a caller must look at the result
    // before using the type.
    TokenType afterKind = untouched;
    afterKind.kind = Token::Crew;
    Case const cases[] = {
        {"whole", bytes.size(), written},
        {"ends after the kind", sizeof(int32_t), afterKind},
        {"empty", 0, untouched},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringstream in(bytes.substr(0, c.bytes), std::ios_base::in | std::ios_base::binary);
        Kiln::BinFormatter<std::stringstream> formatter(&in);
        Kiln::Serializer s(&formatter);
        // A new copy for each case, because Serialize changes the object in place and a shared one
        // would carry fields over from the case before.
        TokenType read = untouched;
        Kiln::SerializationResult const r = read.Serialize(s);
        // Only the full 20 bytes may report success; the cuts at 4 and at 0 bytes must both report
        // something else.
        EXPECT_EQ(r == Kiln::SERIALIZATION_OK, c.bytes == bytes.size());
        EXPECT_TRUE(read == c.expected) << nameOf(read);
    }
}

TEST(TokenType, ComparesTypesWithWildcardsOnEitherSide)
{
    TokenType const human = TokenType::OfCrew(TokenCrew::Human);
    TokenType const anyCrew = TokenType::OfCrew(TokenCrew::AnyCrew);
    TokenType const vip = TokenType::OfCrew(TokenCrew::HumanVip);
    TokenType const techie = TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::Techie);
    TokenType const lawyer = TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::Lawyer);
    TokenType const anyCyan = TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::AnyBlueAlien);
    TokenType const red = TokenType::OfCargo(TokenCargo::Red);
    TokenType const anyCargo = TokenType::OfCargo(TokenCargo::AnyCargo);
    TokenType const solar = TokenType::OfBattery(TokenBattery::SolarEnergy);
    TokenType const anyBattery = TokenType::OfBattery(TokenBattery::AnyBattery);
    TokenType const normal = TokenType::OfBattery(TokenBattery::NormalBattery);
    struct Row {
        const char* what;
        TokenType a, b;
        bool match;
    };
    // Each wildcard works at its own level: a default type matches across kinds, AnyCrew across
    // crew kinds, and AnyBlueAlien among the cyan kinds. A VIP is a crew kind of its own, so
    // AnyCrew takes it but Human does not.
    Row const rows[] = {
        {"any token and a human", TokenType(), human, true},
        {"any crew and a VIP", anyCrew, vip, true},
        {"a human and a VIP", human, vip, false},
        {"a cyan kind and any cyan", techie, anyCyan, true},
        {"two cyan kinds", techie, lawyer, false},
        {"a cyan alien and a human", techie, human, false},
        {"a cyan alien and any crew", techie, anyCrew, true},
        {"any cargo and red", anyCargo, red, true},
        {"a battery and cargo", normal, red, false},
        {"solar and any battery", solar, anyBattery, true},
        {"solar and a normal battery", solar, normal, false},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(row.a.Compare(row.b), row.match) << row.what;
        // Swapping the two sides must not change the answer, so callers need not care which one
        // holds the wildcard.
        EXPECT_EQ(row.b.Compare(row.a), row.match) << row.what << " (turned round)";
    }
}

TEST(TokenType, MatchesTokensAsAPatternAndIsTheTypeOfAToken)
{
    // These pointers own the tokens for the whole test. The rows below hold plain pointers to
    // them, so the owners have to stay in scope until the loop is done.
    Ptr<Token> const human = new TokenCrew(TokenCrew::Human, TokenCrew::NoBlueAlien);
    Ptr<Token> const vip = new TokenCrew(TokenCrew::HumanVip, TokenCrew::NoBlueAlien);
    Ptr<Token> const diplomat = new TokenCrew(TokenCrew::CyanAlien, TokenCrew::Diplomat);
    // A non-cyan token's type carries no cyan kind, whatever the token holds.
    Ptr<Token> const purple = new TokenCrew(TokenCrew::PurpleAlien, TokenCrew::Techie);
    Ptr<Token> const red = new TokenCargo(TokenCargo::Red);
    Ptr<Token> const energy = new TokenBattery(TokenBattery::Energy);
    EXPECT_EQ(TokenType(purple.Get()).blueAlienType, TokenCrew::NoBlueAlien);
    EXPECT_EQ(TokenType(diplomat.Get()).blueAlienType, TokenCrew::Diplomat);
    EXPECT_TRUE(TokenType(red.Get()) == TokenType::OfCargo(TokenCargo::Red));
    EXPECT_TRUE(TokenType(energy.Get()) == TokenType::OfBattery(TokenBattery::Energy));

    struct Row {
        const char* what;
        TokenType pattern;
        // Declared as a token pointer so that the null row, too, reaches the Compare that takes a
        // token and not the one that takes a type.
        Token* token;
        bool match;
    };
    // Null means opposite things on the two sides. A type made from a null token is the widest
    // pattern and matches a human, while a null token matches nothing, not even that pattern.
    Row const rows[] = {
        {"null type, any token", TokenType(nullptr), human.Get(), true},
        {"any type, no token", TokenType(), nullptr, false},
        {"any crew, a VIP", TokenType::OfCrew(TokenCrew::AnyCrew), vip.Get(), true},
        {"cyan, a human", TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::AnyBlueAlien), human.Get(), false},
        {"any cyan, a diplomat", TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::AnyBlueAlien), diplomat.Get(),
         true},
        {"a techie, a diplomat", TokenType::OfCrew(TokenCrew::CyanAlien, TokenCrew::Techie), diplomat.Get(), false},
        {"a human, a VIP", TokenType::OfCrew(TokenCrew::Human), vip.Get(), false},
        {"any cargo, red", TokenType::OfCargo(TokenCargo::AnyCargo), red.Get(), true},
        {"blue, red", TokenType::OfCargo(TokenCargo::Blue), red.Get(), false},
        {"any battery, energy", TokenType::OfBattery(TokenBattery::AnyBattery), energy.Get(), true},
        {"a battery, cargo", TokenType::OfBattery(TokenBattery::AnyBattery), red.Get(), false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(row.pattern.Compare(row.token), row.match) << row.what;

    // A type without a definite kind gives no token to create, so the result has to be checked
    // before use.
    EXPECT_EQ(TokenType(nullptr).CreateToken(), nullptr);
    // A wildcard cannot be a real token, so AnyCrew is settled as a human when the token is made.
    Ptr<Token> const made = TokenType::OfCrew(TokenCrew::AnyCrew).CreateToken();
    ASSERT_TRUE(made);
    // The class is checked first because the static_cast below does no check of its own.
    EXPECT_TRUE(made->Is(TokenCrew::CLASS_NAME));
    EXPECT_EQ(static_cast<TokenCrew*>(made.Get())->crewType, TokenCrew::Human);
    Ptr<Token> const cube = TokenType::OfCargo(TokenCargo::Green).CreateToken();
    EXPECT_TRUE(TokenType(cube.Get()) == TokenType::OfCargo(TokenCargo::Green));
}

TEST(TokenType, ReadsTheCardsCrewAndCargoTexts)
{
    struct Crew {
        const char* text;
        bool anyCrew;
        std::vector<std::string> types;
        int humans;
    };
    std::string const human = "crew0/5", anyCrew = "crew4/5";
    // Parts are split at semicolons, and case and blanks do not matter. "2;purple;techie" gives
    // two plain crew, then crew1/5 and crew3/1; the flag turns only the two plain ones into
    // crew4/5. A minus sign is dropped for the list but kept by the count, so "-2" lists two
    // humans and counts -2. Two cyan kinds in one text give a single cyan entry.
    Crew const crews[] = {
        {"2;purple;techie", false, {human, human, "crew1/5", "crew3/1"}, 2},
        {"2;purple;techie", true, {anyCrew, anyCrew, "crew1/5", "crew3/1"}, 2},
        {"Purple;Brown", false, {"crew1/5", "crew2/5"}, 0},
        // The last kind in the search order wins.
        {"diplomat;lawyer", false, {"crew3/4"}, 0},
        {"-2", false, {human, human}, -2},
        {"3;purple", false, {human, human, human, "crew1/5"}, 3},
        {"  1 ; ", false, {human}, 1},
        {"", false, {}, 0},
    };
    // A number past any ship's crew is capped, not a list of billions; the count keeps it.
    EXPECT_EQ(TokenType::GetCrewTokenTypes("2000000000", false).size(), 1000u);
    // The cap of 1000 holds for the numbered crew only: the purple alien is added after it, which
    // makes 1001.
    EXPECT_EQ(TokenType::GetCrewTokenTypes("-2147483648;purple", true).size(), 1001u);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as one literal.
    EXPECT_EQ(TokenType::GetHumansCnt("-2147483648"), -2147483647 - 1);
    for (Crew const& c : crews) {
        SCOPED_TRACE(std::string("crew text ") + c.text);
        EXPECT_EQ(namesOf(TokenType::GetCrewTokenTypes(c.text, c.anyCrew)), c.types);
        EXPECT_EQ(TokenType::GetHumansCnt(c.text), c.humans);
    }

    struct Cargo {
        const char* text;
        std::vector<std::string> types;
    };
    // A lower-case letter followed by a number, in the order of the text: "b2r1" gives two blue
    // (1) and one red (4). An unknown letter is passed over with its number, so "x1g1" still
    // yields the green cube. Unlike the crew texts, capitals are not accepted, and a letter with
    // no number or with 0 adds nothing.
    Cargo const cargos[] = {
        {"b2r1", {"cargo1", "cargo1", "cargo4"}},
        {"r1y2", {"cargo4", "cargo3", "cargo3"}},
        {"x1g1", {"cargo2"}},
        {"B2", {}},
        {"b0", {}},
        {"b", {}},
        {"g1b", {"cargo2"}},
        {"", {}},
    };
    for (Cargo const& c : cargos)
        EXPECT_EQ(namesOf(TokenType::GetCargoTokenTypes(c.text)), c.types) << "cargo text " << c.text;
}

TEST(TokenPictures, NameTheKindsPictures)
{
    struct Row {
        Kiln::String path;
        const char* expected;
    };
    using C = TokenCrew;
    // Wildcards fall back to a usable picture: any crew shows the human, any battery the normal
    // one, any cargo the box of the blue cube. A crew code outside the enumeration, such as 9,
    // yields an empty name between folder and extension, and a type that is not cargo leaves the
    // colour out, hence the double underscore in "box__human.png". A default type has no icon path
    // at all.
    Row const rows[] = {
        {C::GetTexturePathByCrewType(C::BrownAlien, C::NoBlueAlien), "flightScene/alienOrange.png"},
        {C::GetTexturePathByCrewType(C::CyanAlien, C::NoBlueAlien), "flightScene/alienCyan_with_questionmark.png"},
        {C::GetTexturePathByCrewType(C::CyanAlien, C::Merchant), "flightScene/alienCyan_merchant.png"},
        {C::GetTexturePathByCrewType(C::AnyCrew, C::NoBlueAlien), "flightScene/human.png"},
        {C::GetTexturePathByCrewType(C::CrewType(9), C::NoBlueAlien), "flightScene/.png"},
        {C::GetDialogIconPathByCrewType(C::PurpleAlien, C::NoBlueAlien), "flightScene/dialog_alienpurple.png"},
        {C::GetDialogLostIconPathByCrewType(C::HumanVip, C::NoBlueAlien), "flightScene/dialog_human_vipLost.png"},
        {C::GetBlueAlienAsText(C::Manager), "manager"},
        {C::GetBlueAlienAsText(C::AnyBlueAlien), "none"},
        {TokenBattery::GetTexturePathByBatteryType(TokenBattery::Energy), "flightScene/energy.png"},
        {TokenBattery::GetTexturePathByBatteryType(TokenBattery::AnyBattery), "flightScene/battery.png"},
        {TokenCargo::GetTexturePathByCargoType(TokenCargo::Green), "flightScene/cargoGreen.png"},
        {TokenCargo::GetLostTexturePathByCargoType(TokenCargo::AnyCargo), "flightScene/cargoLost.png"},
        {TokenType::OfCargo(TokenCargo::AnyCargo).GetEyeCandyImgPath(C::Human),
         "flightScene/eyecandy/box_blue_human.png"},
        {TokenType::OfCargo(TokenCargo::Red).GetEyeCandyImgPath(C::BrownAlien),
         "flightScene/eyecandy/box_red_alien.png"},
        {TokenType::OfCrew(C::Human).GetEyeCandyImgPath(C::Human), "flightScene/eyecandy/box__human.png"},
        {TokenType::OfBattery(TokenBattery::SolarEnergy).GetLostIconPath(), "flightScene/dialog_batteryLost.png"},
        {TokenType::OfCargo(TokenCargo::Red).GetIconPath(), "flightScene/cargoRed.png"},
        {TokenType().GetIconPath(), ""},
        {KQ::CyanAlienHelper(C::Techie).GetAlienDialogImagePath(), "flightScene/dialog_aliencyan_techie.png"},
    };
    for (Row const& row : rows)
        EXPECT_EQ(str(row.path), row.expected);

    // Without a game there is no table of flight texts.
    EXPECT_EQ(str(KQ::CyanAlienHelper(C::Techie).GetAlienCaption()), "");

    // Copies of every cyan alien show the question mark; every battery's copy shows energy.
    Ptr<Token> const lawyer = new TokenCrew(C::CyanAlien, C::Lawyer);
    EXPECT_EQ(str(lawyer->GetAnimImage()), "flightScene/alienCyan_with_questionmark.png");
    Ptr<Token> const battery = new TokenBattery(TokenBattery::NormalBattery);
    EXPECT_EQ(str(battery->GetAnimImage()), "flightScene/energy.png");
    Ptr<Token> const cube = new TokenCargo(TokenCargo::Yellow);
    EXPECT_EQ(str(cube->GetAnimImage()), "flightScene/cargoYellow.png");
    EXPECT_EQ(std::string(static_cast<TokenCargo*>(cube.Get())->GetColorName()), "Yellow");

    // A token starts 100 x 100 on layer 1 and answers for its class and its bases.
    EXPECT_FLOAT_EQ(cube->GetWidth(), 100.0f);
    for (const char* name :
         {TokenCargo::CLASS_NAME, Token::CLASS_NAME, TEV::Token::CLASS_NAME, TEV::Component::CLASS_NAME})
        EXPECT_TRUE(cube->Is(name)) << name;
    // Crew and cargo share their bases, but neither answers for the other. That is what makes Is
    // usable as the test before a cast.
    EXPECT_FALSE(cube->Is(TokenCrew::CLASS_NAME));
    EXPECT_EQ(std::string(cube->GetTEVClassName()), "TokenCargo");
    // Outside a slot a token has no tile.
    EXPECT_EQ(cube->GetParentPart(), nullptr);
    // No slot is -1 and not 0, since 0 would read as a real index.
    EXPECT_EQ(cube->GetShipSlotIndex(), -1);
}

}  // namespace
