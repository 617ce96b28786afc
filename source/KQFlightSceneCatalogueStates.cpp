/*
 * Hands control back to a suspended flight state and decides interactivity, both from the current
 * session.
 */
#include "KQFlightSceneCatalogueStates.h"

#include "KQGameSession.h"
namespace KQ {

void CatalogueStateStep()
{
    GameSession* session = GetZUDezeSession();
    if (session && session->GetSuspendedStatesCount() > 0)
        session->SwitchBackState(true);
}

bool InteractiveUnlessAutopilot()
{
    // With no session at all the answer is true.
    GameSession const* session = GetZUDezeSession();
    return !(session && session->IsAutopilotEnabled());
}

}  // namespace KQ
