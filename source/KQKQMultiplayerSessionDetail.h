// The game's panel of one online session. For now it adds to the framework panel only what
// the lobby needs of it: whether the session is an online mission, and that mission's rules
// pages in a small window the player can open from the panel.
#ifndef KQ_KQ_MULTIPLAYER_SESSION_DETAIL_H
#define KQ_KQ_MULTIPLAYER_SESSION_DETAIL_H

#include "TEV/TEVSessionDetail.h"

#include "Kiln/KilnConfig.h"

namespace KQ {

class InfoWindowComponent;

class KQMultiplayerSessionDetail : public TEV::SessionDetail {
public:
    KQMultiplayerSessionDetail(TEV::Scene* scene, TEV::LobbyData* lobbyData, TEV::MultiplayerSession* session);
    ~KQMultiplayerSessionDetail() override;

    // The framework's panel, then the rules window: shown minimised when the session's
    // settings carry a mission's rules pages, else hidden.
    void InitUI() override;

    // The settings name an online mission.
    bool IsMission() const { return isMission; }
    InfoWindowComponent* GetRulesWindow() const { return rulesWindow.Get(); }
    void SetTooltipSize(float width, float height)
    {
        tooltipWidth = width;
        tooltipHeight = height;
    }
    float GetTooltipWidth() const { return tooltipWidth; }
    float GetTooltipHeight() const { return tooltipHeight; }

private:
    void loadRules();

    Ptr<Kiln::ConfigMapping> sessionSettings;
    float tooltipWidth = 0.0f;
    float tooltipHeight = 0.0f;
    Ptr<InfoWindowComponent> rulesWindow;
    bool isMission = false;
};

}  // namespace KQ

#endif
