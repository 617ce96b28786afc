/*
 * Fetches the table at construction; without a game `table` stays null and Msg returns its key.
 */
#include "KQTableTexts.h"

#include "KQGame.h"

namespace KQ {

TableTexts::TableTexts(const char* name)
{
    if (Game* game = GetZUDeze())
        table = game->GetStringManager(Kiln::String(name));
}

}  // namespace KQ
