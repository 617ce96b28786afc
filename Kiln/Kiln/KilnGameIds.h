// The maker's games as its servers see them: application ids, game ids, abbreviations, and
// the language editions of the one game that has them.
#ifndef KILN_GAME_IDS_H
#define KILN_GAME_IDS_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnId.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace Kiln {

// The application of a game id: one for all language editions, the id itself otherwise.
TEVApp GetAppId(GameId game);
bool IsOldGameId(GameId game);
bool IsFullLobbyGameId(GameId game);
// The application's abbreviation; empty for an unknown application.
String GetGameAbbrev(GameId game, bool upperCase);
std::vector<TEVApp> GetAllAppIds();
std::vector<GameId> GetAllGameIds(TEVApp app);
std::vector<GameId> GetAllGameIds();

}  // namespace Kiln

namespace HL {

inline constexpr Kiln::GameId GAMEID_CS{301};
inline constexpr Kiln::GameId GAMEID_EN{302};
inline constexpr Kiln::GameId GAMEID_DE{303};
inline constexpr Kiln::GameId GAMEID_FR{304};
inline constexpr Kiln::GameId GAMEID_AR{305};
inline constexpr Kiln::GameId GAMEID_ES{306};
inline constexpr Kiln::GameId GAMEID_PT{307};
inline constexpr Kiln::GameId GAMEID_PL{308};
inline constexpr Kiln::GameId GAMEID_IT{309};

bool IsHLGameId(Kiln::GameId game);
std::vector<Kiln::GameId> GetAllHLGameIds();
std::vector<Kiln::String> GetAllHLGameLangs();
// Exact, upper-case codes only.
bool IsHLGameLang(const Kiln::String& lang);
// The first edition for any other code.
Kiln::GameId GetHLGameIdFromLang(const Kiln::String& lang);
// "EN" for any other id.
Kiln::String GetLangFromHLGameId(Kiln::GameId game);

}  // namespace HL

#endif
