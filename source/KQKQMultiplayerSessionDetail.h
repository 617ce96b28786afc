// The game's panel of one online session, over the lobby: the session's settings as six rows
// with a tooltip behind each, the three flights with their ship plans, an online mission's
// rules pages, four player avatars with names under them and the actions the player may
// take. The framework panel decides which actions show and sends the requests; this one
// gives the look and fills it from the session.
#ifndef KQ_KQ_MULTIPLAYER_SESSION_DETAIL_H
#define KQ_KQ_MULTIPLAYER_SESSION_DETAIL_H

#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVUIDropdownAdapter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"

#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class InfoWindowComponent;
class SettingsArea;

class KQMultiplayerSessionDetail : public TEV::SessionDetail {
public:
    // What the speed row and its tooltip show for one speed value.
    struct SpeedTexts {
        const char* shortText = nullptr;
        const char* name = nullptr;
        const char* description = nullptr;
    };
    // How many of slots 2 to 4 the settings name of each kind.
    struct SlotCounts {
        int reserved = 0;
        int required = 0;
        int closed = 0;
    };

    KQMultiplayerSessionDetail(TEV::Scene* scene, TEV::LobbyData* lobbyData, TEV::MultiplayerSession* session);
    ~KQMultiplayerSessionDetail() override;

    void SetSize(float width, float height) override;
    using TEV::SessionDetail::ProcessGesture;
    // A tap on a settings row opens its tooltip and goes no further.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void InitUI() override;
    void UpdatePlayersDefault() override;
    void UpdatePlayersSlots() override;
    Ptr<TEV::Avatar> GetAvatar() override;
    // Slot kinds show on the avatars instead.
    void SetSlotType(int slot, SlotStatus status) override;
    Ptr<TEV::ConfirmDialog> CreateKickConfirmDialog() override;
    Ptr<TEV::ConfirmDialog> CreateDropConfirmDialog() override;
    void DisplayOwnerTooltip() override;
    void DisplayRequiredTooltip() override;
    void DisplayOptionalTooltip() override;
    void DisplayReservedTooltip() override;
    void DisplayClosedTooltip() override;
    bool OnJoin() override { return true; }

    void ShowGameTypeToolTip();
    void ShowTilesToolTip();
    void ShowSpeedToolTip();
    void ShowDeckToolTip();
    void ShowGameControlToolTip();
    void ShowAutostartToolTip();

    // Reads the session's settings once, when the panel is built.
    void LoadFromMultiplayerSession();
    void SetShipPlanImgs(const Ptr<Kiln::ConfigMapping>& settings);
    void UpdateOpenSlots();
    void UpdateRunningSlots();
    void UpdateOpenAutostart();

    static TEV::Avatar::OnlineState GetAvatarOnlineState(Kiln::KilnOnlineState::OnlineState state);
    // Null texts for a speed the table does not list.
    static SpeedTexts GetSpeedTexts(bool realtime, int speed);
    static Kiln::String GetSpeedImage(int speed);
    // The three ship-plan pictures for the plan names, in order.
    static std::vector<Kiln::String> GetShipPlanImages(const std::vector<Kiln::String>& plans);
    static SlotCounts CountSlotKinds(Kiln::ConfigMapping* settings);

    // The settings name an online mission.
    bool IsMission() const { return isMission; }
    bool IsRealtime() const { return isRealtime; }
    bool IsQuickMatch() const { return isQuickMatch; }
    InfoWindowComponent* GetRulesWindow() const { return rulesWindow.Get(); }
    void SetTooltipSize(float width, float height)
    {
        tooltipWidth = width;
        tooltipHeight = height;
    }
    float GetTooltipWidth() const { return tooltipWidth; }
    float GetTooltipHeight() const { return tooltipHeight; }

    TEV::Area* GetDetailsArea() const { return detailsArea.Get(); }
    SettingsArea* GetGameTypeRow() const { return gameTypeRow.Get(); }
    SettingsArea* GetTilesRow() const { return tilesRow.Get(); }
    SettingsArea* GetSpeedRow() const { return speedRow.Get(); }
    SettingsArea* GetDeckRow() const { return deckRow.Get(); }
    SettingsArea* GetFlightControlRow() const { return flightControlRow.Get(); }
    SettingsArea* GetAutostartRow() const { return autostartRow.Get(); }
    TEV::Area* GetFlightIcon(int i) const { return flightIcons[i].Get(); }
    TEV::Area* GetShipPlanIcon(int i) const { return shipPlanIcons[i].Get(); }
    const TEV::UIBIgPreviewData& GetTilesTooltip() const { return tilesTooltip; }
    const TEV::UIBIgPreviewData& GetSpeedTooltip() const { return speedTooltip; }
    const TEV::UIBIgPreviewData& GetDeckTooltip() const { return deckTooltip; }
    const TEV::UIBIgPreviewData& GetFlightControlTooltip() const { return flightControlTooltip; }
    const TEV::UIBIgPreviewData& GetAutostartTooltip() const { return autostartTooltip; }

private:
    Ptr<SettingsArea> makeRow(const char* image, const char* key, TEV::Component* parent);
    void showTooltip(const std::vector<TEV::UIBIgPreviewData>& entries);
    void showSlotTooltip(const char* kind);
    void setRow(SettingsArea* row, const Kiln::String& image, const Kiln::String& text);
    void placeDefaultPlayers();
    // The look of a seated user on avatar i (index from 0).
    void showUser(int index, TEV::LobbyOnlineAccount* user);
    static void applyButtonLook(TEV::UITextButton* button);
    void styleLabel(TEV::UITextArea* label, const Kiln::String& text);
    TEV::Avatar* avatarAt(int index) const;

    Ptr<Kiln::ConfigMapping> sessionSettings;
    float tooltipWidth = 0.0f;
    float tooltipHeight = 0.0f;
    Ptr<TEV::Area> detailsArea;
    Ptr<SettingsArea> gameTypeRow;
    Ptr<SettingsArea> tilesRow;
    Ptr<SettingsArea> speedRow;
    Ptr<SettingsArea> deckRow;
    Ptr<SettingsArea> flightControlRow;
    Ptr<SettingsArea> autostartRow;
    Ptr<TEV::Area> flightIcons[3];
    Ptr<TEV::Area> shipPlanIcons[3];
    Ptr<InfoWindowComponent> rulesWindow;
    bool isMission = false;
    bool isRealtime = false;
    bool isQuickMatch = false;
    bool flightPlayed[3] = {false, false, false};
    TEV::UIBIgPreviewData tilesTooltip;
    TEV::UIBIgPreviewData speedTooltip;
    TEV::UIBIgPreviewData deckTooltip;
    TEV::UIBIgPreviewData flightControlTooltip;
    TEV::UIBIgPreviewData autostartTooltip;
};

}  // namespace KQ

#endif
