// The flight log's composite lines: what a planet offers, a junkyard row in pictures, the
// goods and tokens loaded, what smugglers took, sabotage hits and lost parts, and the
// order lines after days lost.
#include "KQFlightScene.h"

#include "KQGameSession.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include <cctype>

namespace KQ {

namespace {

// The closing parts of the pictures in a line; the shot arrows of missiles and meteors
// differ by a blank, which the label reads alike.
constexpr const char* kImgOpen = "<img src='";
constexpr const char* kHeight80 = "' valign='middle' height='80' />";
constexpr const char* kHeight60 = "' valign='middle' height='60' />";
constexpr const char* kHeight128 = "' valign='middle' height='128' />";
constexpr const char* kMissileArrow = "' valign='middle' height='60' pl='-50%' />";
constexpr const char* kMeteorArrow = "' valign='middle' height='60' pl='-50%'/>";
constexpr const char* kTokenHeight = "' valign='middle' height='80' ";
// Every token icon after the first of its run overlaps the one before.
constexpr const char* kTokenOverlap = "pl='-30%'";
// Ends each part of a composite line, so that parts written one after another stay apart and an
// absent part leaves no blank behind.
constexpr const char* kGap = "  ";

// The path goes into the tag as it stands, so it must hold no single quote. The closing text has
// to end both that quote and the tag.
void appendPicture(std::string& out, const char* path, const char* closing)
{
    out += kImgOpen;
    out += path;
    out += closing;
}

void appendTokenIcon(std::string& out, const Kiln::String& icon, bool overlap)
{
    out += kImgOpen;
    out += icon.c_str();
    out += kTokenHeight;
    // kTokenHeight ends in a blank, which keeps the height attribute apart from pl='-30%' when an
    // overlap is asked for. Without one, only the end of the tag follows.
    out += overlap ? kTokenOverlap : "";
    out += "/>";
}

// Each character one projectile: its shot picture (large for upper case), then its arrow.
void appendShots(std::string& out, const Kiln::String& shots, const char* arrowClosing)
{
    std::string const letters = shots.c_str();
    // Returning here keeps the closing gap out of a line that has no shots of this kind.
    if (letters.empty())
        return;
    for (char const letter : letters) {
        // "aB" gives a small shot and the arrow for a, then a large shot and the arrow for B. The
        // cast is needed because isupper has no defined result for a negative char other than EOF.
        bool const large = std::isupper(static_cast<unsigned char>(letter)) != 0;
        appendPicture(out, large ? "advCards/icons/shot_large.png" : "advCards/icons/shot_small.png",
                      large ? kHeight80 : kHeight60);
        appendPicture(out, AdventureCardJunkyard::GetProjectileArrowImage(letter).c_str(), arrowClosing);
    }
    out += kGap;
}

}  // namespace

void FlightScene::LogLooseDays(Kiln::Player* player, int days)
{
    // The sign is dropped: -2 and 2 both log 2.
    LogFlightOrder(Kiln::String("loose_order"), player, days < 0 ? -days : days);
}

void FlightScene::LogNewFlightOrder()
{
    // This order line belongs to no single player and to no lost days, hence null and 0.
    LogFlightOrder(Kiln::String("new_order"), nullptr, 0);
}

void FlightScene::LogPlanet(int planetIndex, const std::vector<Kiln::String>& colours)
{
    int red = 0, yellow = 0, green = 0, blue = 0;
    for (Kiln::String const& colour : colours) {
        // Each comparison adds 0 or 1, so Red, Red, Blue gives 2, 0, 0, 1. A colour outside these
        // four is counted nowhere.
        red += colour == Kiln::String("Red");
        yellow += colour == Kiln::String("Yellow");
        green += colour == Kiln::String("Green");
        blue += colour == Kiln::String("Blue");
    }
    GameSession* session = GetZUDezeSession();
    // Indexes start at 0 and the log counts from 1: planetIndex 2 reads as planet 3.
    if (session && session->log && strings)
        session->log->AddEntry(strings->Msg(Kiln::String("planet"), planetIndex + 1, red, yellow, green, blue));
}

// Builds one side of a junkyard row in a fixed order: missiles, meteors, credits, days, tokens. A
// part that is empty or zero adds nothing. Credits 3 and days 1 alone give "3$", a gap, "1", the
// day picture and a gap.
Kiln::String FlightScene::GetJunkyardValuesString(const AdventureCardJunkyard::ExchangeValues& values)
{
    std::string out;
    appendShots(out, values.missiles, kMissileArrow);
    appendShots(out, values.meteors, kMeteorArrow);
    if (values.credits != 0)
        out += std::to_string(values.credits) + "$" + kGap;
    if (values.days != 0) {
        out += std::to_string(values.days);
        appendPicture(out, "advCards/icons/flight_day.png", kHeight80);
        out += kGap;
    }
    if (!values.tokens.empty()) {
        bool first = true;
        for (TokenType const& type : values.tokens) {
            appendTokenIcon(out, type.GetIconPath(), !first);
            first = false;
        }
        out += kGap;
    }
    return Kiln::String(out.c_str());
}

void FlightScene::LogJunkyardRow(int rowIndex, const AdventureCardJunkyard::ExchangeValues& price,
                                 const AdventureCardJunkyard::ExchangeValues& reward)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !session->log)
        return;
    // Row 0 is logged as row 1. Without a string manager the line opens with the bare word,
    // unnumbered, and still gets its pictures.
    std::string text = strings ? strings->Msg(Kiln::String("junkyard"), rowIndex + 1).c_str() : "junkyard";
    // The price stands before the arrow and the reward after it.
    text += GetJunkyardValuesString(price).c_str();
    appendPicture(text, "advCards/icons/arrow_junkyard.png", kHeight128);
    text += GetJunkyardValuesString(reward).c_str();
    session->log->AddEntry(Kiln::String(text.c_str()));
}

// The cause of the load comes from three flags, tested in the order station, planet, smugglers.
// One call uses up at most one flag, and a load with no flag set is not logged.
void FlightScene::LogLoadingCargo(Kiln::Player* player, int red, int yellow, int green, int blue)
{
    GameSession* session = GetZUDezeSession();
    bool const loaded = red + yellow + green + blue >= 1;
    const char* key = nullptr;
    if (logLootStation) {
        // Cleared before the amounts are looked at, so a load of 0, 0, 0, 0 still uses up the flag
        // and a later load is not logged under this cause.
        logLootStation = false;
        key = "loot_station";
    } else if (logPlanetLoad) {
        logPlanetLoad = false;
        key = "planet_load";
    } else if (logSmugglersLoad) {
        logSmugglersLoad = false;
        // What was taken from the smugglers belongs under the fight, loaded or not.
        if (session && session->log)
            session->log->Indent();
        key = "smugglers_load";
    }
    if (!key || !loaded || !session || !session->log || !strings)
        return;
    session->log->AddEntry(strings->Msg(Kiln::String(key), player, red, yellow, green, blue));
}

void FlightScene::LogLoadingTokens(Kiln::Player* player, const std::map<TokenType, int>& counts)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !session->log)
        return;
    std::string text =
        strings ? strings->Msg(Kiln::String("junkyard_load"), player).c_str() : std::string("junkyard_load");
    for (auto const& [type, count] : counts) {
        Kiln::String const icon = type.GetIconPath();
        // The overlap starts anew with each type: two tokens of one type and one of another give a
        // plain icon, an overlapping one, then a plain one. A count of 0 adds none.
        for (int i = 0; i < count; ++i)
            appendTokenIcon(text, icon, i > 0);
    }
    session->log->AddEntry(Kiln::String(text.c_str()));
}

void FlightScene::LogSmugglersLooting(Kiln::Player* player, int batteries, const std::map<int, int>& cargo)
{
    logCargoLoss("smugglers_looting", player, batteries, cargo);
}

void FlightScene::LogCargoLost(Kiln::Player* player, int batteries, const std::map<int, int>& cargo)
{
    logCargoLoss("cargo_lost", player, batteries, cargo);
}

void FlightScene::logCargoLoss(const char* key, Kiln::Player* player, int batteries, const std::map<int, int>& cargo)
{
    auto count = [&cargo](TokenCargo::CargoType colour) {
        // A colour missing from the map counts as 0. The map is const, so operator[], which would
        // insert the colour, cannot be used.
        auto const found = cargo.find(int(colour));
        return found == cargo.end() ? 0 : found->second;
    };
    GameSession* session = GetZUDezeSession();
    // The batteries come last in the message, after the four colours, although they lead in the
    // parameters.
    if (session && session->log && strings)
        session->log->AddEntry(strings->Msg(Kiln::String(key), player, count(TokenCargo::Red),
                                            count(TokenCargo::Yellow), count(TokenCargo::Green),
                                            count(TokenCargo::Blue), batteries));
}

void FlightScene::LogSabotageHit(Kiln::Player* player, int n)
{
    // The flag lets one hit through; further calls log nothing until it is set again.
    if (!logSabotageHit)
        return;
    logSabotageHit = false;
    AddLogEntry(Kiln::String("sabotage_hit"), player, n);
}

// Lost parts reported while a hit is pending are dropped, not kept for later, so the hit has to be
// logged before this call.
void FlightScene::LogPartsLost(Kiln::Player* player, int partsLost)
{
    // A pending hit is logged first, by LogSabotageHit, which clears the flag.
    if (logSabotageHit)
        return;
    AddLogEntry(Kiln::String("parts_lost"), player, partsLost);
}

}  // namespace KQ
