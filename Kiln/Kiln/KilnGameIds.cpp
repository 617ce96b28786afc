/*
 * Translates between game ids, application ids, abbreviations and language codes. The ids 301 to
 * 309 are language editions of one application, and an edition's id is 301 plus its place in the
 * language table. Outside that range, an id and its application share one number.
 */
#include "Kiln/KilnGameIds.h"

#include "Kiln/KilnUtils.h"

namespace {

// The language editions in game-id order, 301 first.
const char* const* hlLanguages()
{
    // The order must follow the GAMEID constants, because position is the only link between them:
    // index 2 is DE and so id 303.
    static const char* const langs[] = {Kiln::KILN_LANGUAGE_CS, Kiln::KILN_LANGUAGE_EN, Kiln::KILN_LANGUAGE_DE,
                                        Kiln::KILN_LANGUAGE_FR, Kiln::KILN_LANGUAGE_AR, Kiln::KILN_LANGUAGE_ES,
                                        Kiln::KILN_LANGUAGE_PT, Kiln::KILN_LANGUAGE_PL, Kiln::KILN_LANGUAGE_IT};
    return langs;
}
// Must equal both the table's length and the number of ids from GAMEID_CS to GAMEID_IT, since the
// loops index the table by it unchecked.
constexpr int kHLEditions = 9;

}  // namespace

namespace HL {

bool IsHLGameId(Kiln::GameId game)
{
    return game >= GAMEID_CS && game <= GAMEID_IT;
}

std::vector<Kiln::GameId> GetAllHLGameIds()
{
    std::vector<Kiln::GameId> ids;
    for (int i = 0; i < kHLEditions; ++i)
        ids.push_back(Kiln::GameId(GAMEID_CS.value + i));
    return ids;
}

std::vector<Kiln::String> GetAllHLGameLangs()
{
    std::vector<Kiln::String> langs;
    for (int i = 0; i < kHLEditions; ++i)
        langs.push_back(Kiln::String::Wrap(hlLanguages()[i]));
    return langs;
}

bool IsHLGameLang(const Kiln::String& lang)
{
    for (int i = 0; i < kHLEditions; ++i)
        if (lang == hlLanguages()[i])
            return true;
    return false;
}

Kiln::GameId GetHLGameIdFromLang(const Kiln::String& lang)
{
    for (int i = 0; i < kHLEditions; ++i)
        if (lang == hlLanguages()[i])
            return Kiln::GameId(GAMEID_CS.value + i);
    // An unknown code gives the same answer as the first language; IsHLGameLang tells the two
    // apart.
    return GAMEID_CS;
}

Kiln::String GetLangFromHLGameId(Kiln::GameId game)
{
    if (!IsHLGameId(game))
        return Kiln::String::Wrap(Kiln::KILN_LANGUAGE_EN);
    // The range test above keeps the index within 0 to 8; 304 gives 3, which is FR.
    return Kiln::String::Wrap(hlLanguages()[game.value - GAMEID_CS.value]);
}

}  // namespace HL

namespace Kiln {

TEVApp GetAppId(GameId game)
{
    return HL::IsHLGameId(game) ? TEVApp_3 : TEVApp(game.value);
}

bool IsOldGameId(GameId game)
{
    return game.value == 1 || game.value == 2;
}

bool IsFullLobbyGameId(GameId game)
{
    return !HL::IsHLGameId(game);
}

String GetGameAbbrev(GameId game, bool upperCase)
{
    switch (GetAppId(game)) {
    case TEVApp_1:
        return String::Wrap(upperCase ? "KQ" : "kq");
    case TEVApp_2:
        return String::Wrap(upperCase ? "AMV" : "amv");
    case TEVApp_3:
        return String::Wrap(upperCase ? "HL" : "hl");
    default:
        return String();
    }
}

std::vector<TEVApp> GetAllAppIds()
{
    return {TEVApp_1, TEVApp_2, TEVApp_3};
}

std::vector<GameId> GetAllGameIds(TEVApp app)
{
    if (app == TEVApp_3)
        return HL::GetAllHLGameIds();
    return {GameId(app)};
}

std::vector<GameId> GetAllGameIds()
{
    std::vector<GameId> ids;
    // Yields the two single-game applications' ids first, then the nine editions.
    for (TEVApp app : GetAllAppIds())
        for (GameId id : GetAllGameIds(app))
            ids.push_back(id);
    return ids;
}

}  // namespace Kiln
