/*
 * Builds and updates the strip at the bottom of the flight scene that describes one player's ship:
 * name, credits and losses when folded, a full list of rewards and ship values when expanded. The
 * constructor lays out each child once, at a fixed size; after that SetDisplayMode only slides the
 * panel, so that more or less of it stands above the screen's bottom edge. SetPlayer just stores
 * whom to show, so Refresh must follow for the texts and SetDisplayMode for the give-up controls.
 * State is shared with the owning scene: the give-up button is stored there, and the lane's camera
 * is moved to make room for the panel.
 */
#include "KQFlightSceneInfoPanel.h"

#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KQ {

namespace {

// Labels start with empty text; those that show player data are filled by Refresh, the button
// caption by the constructor.
Ptr<TEV::BMLabel> panelLabel(const char* font, float x, float y, float w, float h, int fontSize,
                             Kiln::TextStyle::HorizontalAlign hAlign, Kiln::TextStyle::VerticalAlign vAlign)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, x, y, w, h, "", true);
    label->SetFontSize2Scale(fontSize);
    label->SetHAlign(hAlign);
    label->SetVAlign(vAlign);
    return label;
}

// Room between the expanded panel and the ship above it.
constexpr float kShipClearance = 40.0f;

// Without a virtual screen the plain height is used and the size in inches is ignored.
float biggerHeight(Kiln::VirtualScreen const* screen, float height, float inches)
{
    return screen ? screen->GetBiggerHeight(height, inches) : height;
}

// Where a component stands on the canvas: the box round its four corners.
FlightScene::CanvasBox canvasBox(TEV::Component& component)
{
    // The corners run (0,0), (w,0), (0,h), (w,h) through the component's transform, so a rotated
    // or scaled component still gets an upright box that holds it all. The huge starting values
    // are replaced by the first corner.
    CIwFMat const m = component.GetModelTransformCenter();
    FlightScene::CanvasBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int corner = 0; corner < 4; ++corner) {
        float const x = corner % 2 ? component.GetWidth() : 0.0f;
        float const y = corner / 2 ? component.GetHeight() : 0.0f;
        float const cx = x * m.m[0][0] + y * m.m[1][0] + m.t.x;
        float const cy = x * m.m[0][1] + y * m.m[1][1] + m.t.y;
        box = FlightScene::CanvasBox{std::min(box.left, cx), std::min(box.top, cy), std::max(box.right, cx),
                                     std::max(box.bottom, cy)};
    }
    return box;
}

// The left edge of what the players' avatars show (the picture and its bubbles) between the
// heights top and bottom; the screen's width where nothing shows there.
float avatarsLeft(FlightLane const& lane, float top, float bottom, float screenWidth)
{
    float left = screenWidth;
    for (Ptr<FlightAvatar> const& avatar : lane.GetAvatars()) {
        // An avatar that is faded out entirely counts as absent, and its bubbles are skipped along
        // with it.
        if (!avatar || !avatar->IsVisible() || avatar->modelValues.colour.a == 0)
            continue;
        for (TEV::Component* shown :
             {static_cast<TEV::Component*>(avatar.Get()), static_cast<TEV::Component*>(avatar->GetMainBubble()),
              static_cast<TEV::Component*>(avatar->GetSecondBubble())}) {
            if (!shown || !shown->IsVisible())
                continue;
            FlightScene::CanvasBox const box = canvasBox(*shown);
            // Both comparisons are strict: a box that merely touches the band does not count. With
            // a band from 1100 to 1200, a bubble ending at 1100 is ignored and one ending at 1101
            // is not.
            if (box.bottom > top && box.top < bottom)
                left = std::min(left, box.left);
        }
    }
    return left;
}

Kiln::String panelMsg(TEV::StringManager* table, const char* key)
{
    // Without a string table the key itself becomes the text, so the caption is never blank for
    // lack of a table.
    return table ? table->Msg(Kiln::String(key)) : Kiln::String(key);
}

}  // namespace

// The scene must have its strings and giveUpEnabled set before it creates the panel, because the
// button's caption and alpha are taken from them here.
FlightScene::InfoPanel::InfoPanel(FlightScene* owner) : scene(owner)
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    // Without a virtual screen g is 44 and d is 50, which makes collapsedHeight 100,
    // expandedHeight 100 + 122 + 880 = 1102, and the whole panel 1102 + 168 + 88 = 1358 with the
    // give-up strip.
    float const g = biggerHeight(screen, 44.0f, 0.08f);
    float const d = biggerHeight(screen, 50.0f, 0.1f);
    float const width = biggerHeight(screen, 1024.0f, 1.523f);
    bool const giveUp = game && game->IsGiveUpEnabled();
    collapsedHeight = d + 50.0f;
    expandedHeight = collapsedHeight + 122.0f + 20.0f * g;
    SetSize(width, giveUp ? expandedHeight + 168.0f + 2.0f * g : expandedHeight);

    topImage = new TEV::Area("flightScene/infopanelTop-blue.png", TEV::Area::BG_IMAGE);
    topImage->SetPosition(0, 0);
    topImage->SetSize(width, 80);
    Add(topImage);
    centreImage = new TEV::Area("flightScene/infopanelCenter-blue.png", TEV::Area::BG_IMAGE);
    centreImage->SetPosition(0, 80);
    centreImage->SetSize(width, GetHeight() - 80.0f);
    Add(centreImage);

    // Collapsed, the panel stands on the screen's bottom edge: its name keeps a hundredth of
    // the screen's height above it, clear of a tall phone's rounded corners.
    float const nameLift = std::max(0.0f, 0.01f * (screen ? screen->GetVirtualHeight() : 0.0f) - 17.0f);
    // The label ends 17 units above the collapsed height even without a lift, hence the 17
    // subtracted. On a screen 2400 high the lift is 24 - 17 = 7 and the gap becomes 24; up to a
    // height of 1700 there is no lift.
    nameLabel = panelLabel("#roboto", 0, 33.0f - nameLift, width, d, 50, Kiln::TextStyle::HALIGN_CENTER,
                           Kiln::TextStyle::VALIGN_BOTTOM);
    Add(nameLabel);
    creditsLabel = panelLabel("fonts/amorpheus.fnt", 70, 32, 200, d + 6, 56, Kiln::TextStyle::HALIGN_LEFT,
                              Kiln::TextStyle::VALIGN_MIDDLE);
    Add(creditsLabel);
    lostPartsLabel = panelLabel("fonts/amorpheus.fnt", width - 270.0f, 32, 200, d + 6, 56,
                                Kiln::TextStyle::HALIGN_RIGHT, Kiln::TextStyle::VALIGN_MIDDLE);
    Add(lostPartsLabel);
    shipClassLabel = panelLabel("#roboto", 0, collapsedHeight, width, 50, 50, Kiln::TextStyle::HALIGN_CENTER,
                                Kiln::TextStyle::VALIGN_TOP);
    shipClassLabel->SetColor(160, 160, 160, 255);
    Add(shipClassLabel);
    // The text area starts 90 below the collapsed part, leaving room for the ship class, and ends
    // 32 above expandedHeight. A change to its height must go into expandedHeight too.
    infoTextLabel = panelLabel("#roboto", 40, collapsedHeight + 90.0f, width - 80.0f, 20.0f * g, 44,
                               Kiln::TextStyle::HALIGN_LEFT, Kiln::TextStyle::VALIGN_TOP);
    infoTextLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    Add(infoTextLabel);

    // The give-up controls lie entirely below expandedHeight, so the panel can be expanded without
    // showing them. When this block is skipped giveUpSummaryLabel stays null, which is why later
    // code tests it before use.
    if (giveUp && scene) {
        scene->giveUpButton = new TEV::Area("flightScene/give_up.png", TEV::Area::BG_IMAGE);
        scene->giveUpButton->SetPosition((width - 768.0f) / 2.0f, expandedHeight);
        scene->giveUpButton->SetSize(768, 128);
        scene->giveUpButton->SetModelAlpha(scene->giveUpEnabled ? 255 : 64);
        Ptr<TEV::BMLabel> caption = panelLabel("fonts/amorpheus.fnt", 0, 0, 768, 128, 56,
                                               Kiln::TextStyle::HALIGN_CENTER, Kiln::TextStyle::VALIGN_MIDDLE);
        caption->SetText(panelMsg(scene->strings.Get(), "give_up_flight").c_str());
        scene->giveUpButton->Add(caption);
        Add(scene->giveUpButton);
        giveUpSummaryLabel = panelLabel("#roboto", 40, expandedHeight + 138.0f, width - 80.0f, 2.0f * g, 44,
                                        Kiln::TextStyle::HALIGN_LEFT, Kiln::TextStyle::VALIGN_MIDDLE);
        Add(giveUpSummaryLabel);
    }
    // Centred under the close view.
    float screenWidth = 0;
    float screenHeight = 0;
    FlightScene::VirtualScreenSize(screenWidth, screenHeight);
    // The y of 0 is provisional: SetDisplayMode below works out the real position from the
    // screen's height.
    SetPosition(std::max(0.0f, (std::trunc(screenWidth) - width) / 2.0f), 0);
    SetAllLayers(6);
    SetDisplayMode(Hidden, false);
}

FlightScene::InfoPanel::~InfoPanel() = default;

// A null player is allowed: Refresh then leaves the old texts standing and SetDisplayMode hides
// the give-up controls.
void FlightScene::InfoPanel::SetPlayer(Player* shown)
{
    player = shown;
}

// Must run after the children are created, since null entries are skipped and would keep their old
// layer. The give-up button and its summary are legitimately null when giving up is disabled.
void FlightScene::InfoPanel::SetAllLayers(int layer)
{
    for (TEV::Component* part :
         {static_cast<TEV::Component*>(topImage.Get()), static_cast<TEV::Component*>(centreImage.Get()),
          static_cast<TEV::Component*>(nameLabel.Get()), static_cast<TEV::Component*>(creditsLabel.Get()),
          static_cast<TEV::Component*>(lostPartsLabel.Get()), static_cast<TEV::Component*>(shipClassLabel.Get()),
          static_cast<TEV::Component*>(infoTextLabel.Get()), static_cast<TEV::Component*>(giveUpSummaryLabel.Get()),
          static_cast<TEV::Component*>(scene ? scene->giveUpButton.Get() : nullptr)}) {
        if (!part)
            continue;
        part->SetDrawLayer(layer);
        part->SetAnimLayer(layer);
    }
    SetDrawLayer(layer);
    SetAnimLayer(layer);
}

// Upward movement is negative dy. A swipe of (30, -120) expands; (100, -90) is mostly sideways and
// (0, -80) is not beyond the threshold, so both collapse. Hidden is never the result.
FlightScene::InfoPanel::DisplayMode FlightScene::InfoPanel::ModeAfterSwipe(float dx, float dy)
{
    return std::fabs(dy) > std::fabs(dx) && -dy > 80.0f ? Expanded : Collapsed;
}

// Parts set aside and parts counted as lost are added together; a player without a ship has lost
// none.
int32_t FlightScene::InfoPanel::LostComponents(Player const& shown)
{
    if (!shown.ship)
        return 0;
    return shown.ship->GetNumberOfPartsAside() + shown.ship->GetLostPartsCount();
}

void FlightScene::InfoPanel::SetDisplayMode(DisplayMode mode, bool animate)
{
    Game* game = GetZUDeze();
    // Giving up is offered only for a human player's panel, while the feature is on and cards
    // remain. The result also decides the expanded height below, so it has to be known before the
    // panel is placed.
    bool const giveUpShown =
        player && !player->HasAI() && game && game->IsGiveUpEnabled() && scene && scene->cardsLeft != 0;
    if (scene && scene->giveUpButton)
        scene->giveUpButton->SetVisible(giveUpShown);
    if (giveUpSummaryLabel)
        giveUpSummaryLabel->SetVisible(giveUpShown);
    if (animate)
        BeginAnimation();
    float screenWidth = 0;
    float screenHeight = 0;
    FlightScene::VirtualScreenSize(screenWidth, screenHeight);
    // Only this much of the panel stands above the screen's bottom edge; the rest hangs below it.
    // When the give-up strip exists but is not offered, expandedHeight keeps it off the screen.
    float shownHeight = collapsedHeight;
    if (mode == Expanded)
        shownHeight = giveUpShown ? GetHeight() : expandedHeight;
    // Centred, unless that covers an avatar or its bubbles: then left of them, as far as the
    // screen's edge allows.
    float const top = std::trunc(screenHeight) - shownHeight;
    float x = std::max(0.0f, (std::trunc(screenWidth) - GetWidth()) / 2.0f);
    // On a screen 2000 wide a panel of 1024 is centred at 488. If an avatar begins at 1400, the
    // room ends at 1380 and the panel moves to 356; if it begins at 900 the result would be -144,
    // so the panel stops at 0 and overlaps it.
    if (mode != Hidden && scene && scene->lane) {
        float const room = avatarsLeft(*scene->lane, top, top + shownHeight, screenWidth) - 20.0f;
        x = std::max(0.0f, std::min(x, room - GetWidth()));
    }
    SetPosition(x, top);
    // Hidden means transparent at the collapsed position, so an animated reveal fades in there.
    SetModelAlpha(mode == Hidden ? 0 : 255);
    if (animate)
        CommitAnimation(1.0f, Kiln::ANIM_EASE_CUB_INOUT);
    // Compares with the old mode, so it has to come before displayMode is overwritten: the event
    // is sent on entering Expanded, not on repeated calls while already expanded.
    if (mode == Expanded && displayMode != Expanded && game)
        game->GetAnalytics().FlightInfoPanel();
    displayMode = mode;
    // The expanded panel never covers the ship it describes: the close view lifts the ship
    // above it, and lowers it again when the panel folds.
    if (scene && scene->lane) {
        FlightLane& lane = *scene->lane;
        float const foot = mode == Expanded ? shownHeight + kShipClearance : FlightLane::kDetailFoot;
        // The camera is fitted again only when the foot really changes, and only if the close view
        // is showing a ship; otherwise the new foot is just stored in the lane.
        if (foot != lane.GetDetailFoot()) {
            lane.SetDetailFoot(foot);
            if (scene->closeView && scene->shownShip)
                lane.FitCameraOnShip(scene->shownShip.Get(), scene->detailBorder, animate);
        }
    }
}

// Without a string table the name, colours, credits and lost parts are still updated, but the ship
// class and the long text are emptied and the give-up summary is left as it was.
void FlightScene::InfoPanel::Refresh()
{
    if (!player)
        return;
    TEV::StringManager* table = scene ? scene->strings.Get() : nullptr;
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    Ship* ship = player->ship.Get();

    // The strip behind it has the player's colour: the name stands on it in white.
    nameLabel->SetText(Kiln::String::escapeHTML(player->name.c_str()), Kiln::TEXT_MODE_MARKUP);
    // The colour text becomes part of the file name, so every value it can take needs both a top
    // and a centre image.
    Kiln::String const colour = player->GetColorText();
    topImage->SetTexture((Kiln::String("flightScene/infopanelTop-") + colour + Kiln::String(".png")).c_str());
    centreImage->SetTexture((Kiln::String("flightScene/infopanelCenter-") + colour + Kiln::String(".png")).c_str());

    // The same figure feeds the label, the credits row and the give-up summary. The label goes
    // blank at zero or below, while the row still prints the number.
    int32_t const credits = showLastFlightCash ? player->GetLastScore().cash : player->flightCredits;
    creditsLabel->SetText(credits > 0
                              ? Kiln::String::Format("<img src='final/cash.png' c='i' h='f' />%d$", int(credits))
                              : Kiln::String(),
                          Kiln::TEXT_MODE_MARKUP);
    int32_t const lost = LostComponents(*player);
    lostPartsLabel->SetText(
        lost > 0 ? Kiln::String::Format("-%d<img src='flightScene/dialog_lost_part.png' c='i' h='f' />", int(lost))
                 : Kiln::String(),
        Kiln::TEXT_MODE_MARKUP);
    Kiln::String const shipClass = ship && ship->plan ? ship->plan->GetTypeStr() : Kiln::String();
    shipClassLabel->SetText(table ? table->Msg(Kiln::String("info_ship_class"), shipClass).c_str() : "");
    if (!table) {
        infoTextLabel->SetText("");
        return;
    }

    std::vector<Kiln::String> lines;
    lines.push_back(table->Msg(Kiln::String("info_curr_credits"), int(credits)));
    // Once this flight's score is recorded it is the last entry and must not count as an earlier
    // one. With three recorded scores including the current flight, only scores 0 and 1 are
    // summed.
    int32_t const recordedNow = scene && scene->scoreRecorded ? 1 : 0;
    if (player->GetNumberOfScoredFlights() > recordedNow) {
        int32_t previous = 0;
        for (int32_t n = 0; n < player->GetNumberOfScoredFlights() - recordedNow; ++n)
            previous += player->GetScore(n).GetTotal();
        lines.push_back(table->Msg(Kiln::String("info_prev_credits"), int(previous)));
    }
    int32_t const insurance = ship ? ship->GetInsurance() : 0;
    // Insurance caps the penalty, and zero means no cap: 7 lost parts cost 4 with insurance 4, 3
    // lost parts cost 3, and 7 without insurance cost 7. The value is kept negative so that it can
    // be added to the credits.
    int32_t const penalty = insurance > 0 ? -std::min(lost, insurance) : -lost;
    lines.push_back(Kiln::String());
    lines.push_back(table->Msg(Kiln::String("info_lost_components"), std::abs(int(lost)), int(insurance)));
    lines.push_back(table->Msg(Kiln::String("info_lost_components_penalty"), int(penalty)));

    int32_t const round = session ? session->GetRound() : 1;
    int const order = scene && scene->lane ? scene->lane->GetPlayerOrder(player.Get()) : -1;
    // In round 2 the first place earns (5 - 1) * 2 = 8 and the third 4, matching the 8-6-4-2 scale
    // printed in the row. With no lane the order is -1 and the reward 0.
    int32_t const orderReward = order > 0 ? (5 - order) * round : 0;
    lines.push_back(Kiln::String());
    lines.push_back(
        table->Msg(Kiln::String("info_final_order_reward"), int(orderReward),
                   Kiln::String::Format("%d-%d-%d-%d", int(4 * round), int(3 * round), int(2 * round), int(round))));
    lines.push_back(Kiln::String());
    if (session) {
        // The flags are matched to players by index, and the loop stops at the shorter of the two
        // counts. Several players can be flagged, so the row takes a list; with no winner the row
        // is left out.
        std::vector<bool> const best = FlightScene::EvalBestShipReward();
        Kiln::StringManager::PlayerList winners;
        for (int i = 0; i < session->GetPlayersCount() && i < int(best.size()); ++i)
            if (best[size_t(i)])
                if (Ptr<Player> winner = session->GetKQPlayer(i))
                    winners.push_back(Ptr<Kiln::KilnPlayerI>(winner.Get()));
        if (!winners.empty())
            lines.push_back(table->Msg(Kiln::String("info_best_ship"), int(2 * round), winners));
    }
    lines.push_back(Kiln::String());
    int const cargoPrice = ship ? ship->GetLoadedCargoPrice() : 0;
    lines.push_back(table->Msg(Kiln::String("info_cargo_value"), cargoPrice));
    // Without a ship the cargo row above shows 0 and all the rows in this block are absent.
    if (ship) {
        Kiln::String crew = table->Msg(Kiln::String("info_crew"), int(ship->GetCrewPower()));
        crew.Append(Kiln::String("<img src='flightScene/dialog_human.png' h='f' />"));
        if (ship->GetBrownAlienToken())
            crew.Append(Kiln::String("<img src='flightScene/dialog_alienorange.png' h='f' pl='-50%' />"));
        if (ship->GetPurpleAlienToken())
            crew.Append(Kiln::String("<img src='flightScene/dialog_alienpurple.png' h='f' pl='-50%' />"));
        // Held in a variable because the token is needed again below for the ability text.
        Ptr<Token> const cyan = ship->GetCyanAlienToken();
        if (cyan)
            crew.Append(Kiln::String("<img src='flightScene/dialog_aliencyan.png' h='f' pl='-50%' />"));
        lines.push_back(crew);
        lines.push_back(table->Msg(Kiln::String("info_energy"), int(ship->GetUsableBatteryCount())));
        std::pair<int32_t, int32_t> const engines = ship->GetEnginesMinMax();
        Kiln::String engineText = Kiln::String::Format("%d", int(engines.first));
        // A range is written only when the ends differ: 4 and 4 give "4", 4 and 6 give "4-6". The
        // cannons follow the same pattern with fractional values.
        if (engines.second != engines.first)
            engineText.AppendFormat("-%d", int(engines.second));
        lines.push_back(table->Msg(Kiln::String("info_engine_strength"), engineText));
        // The strength goes in as an argument, never as the format: a text is no format.
        std::pair<float, float> const cannons = ship->GetCannonsMinMax();
        Kiln::String cannonText = FlightScene::FormatFloat(cannons.first);
        if (cannons.second != cannons.first) {
            cannonText.Append(Kiln::String("-"));
            cannonText.Append(FlightScene::FormatFloat(cannons.second));
        }
        lines.push_back(table->Msg(Kiln::String("info_cannon_strength"), cannonText));
        lines.push_back(table->Msg(Kiln::String("info_exposed_connectors"), int(ship->GetAmountOfExposedConnectors())));
        // The cast gives null both for a missing token and for one that is not a TokenCrew, so
        // either case skips the ability text.
        if (auto const* alien = dynamic_cast<TokenCrew const*>(cyan.Get());
            alien && alien->blueAlienType != TokenCrew::NoBlueAlien) {
            CyanAlienHelper const helper(alien->blueAlienType);
            Kiln::String ability("<br/><div c='50d9ff'>");
            ability.Append(helper.GetAlienCaption());
            ability.Append(Kiln::String("</div> - "));
            ability.Append(helper.GetAlienDescription());
            lines.push_back(ability);
        }
    }
    Kiln::String text;
    // Breaks go between rows only, so an empty entry shows as a blank row. The ability text brings
    // a break of its own and is thus set apart from the row before it.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.Append(Kiln::String("<br/>"));
        text.Append(lines[i]);
    }
    // The penalty is already negative and the cargo counts for half, rounded up: 10 credits, a
    // penalty of -3 and cargo worth 7 give 10 - 3 + 4 = 11.
    if (giveUpSummaryLabel && game && game->IsGiveUpEnabled())
        giveUpSummaryLabel->SetText(
            table->Msg(Kiln::String("give_up_summary"), int(credits + penalty + (cargoPrice + 1) / 2)),
            Kiln::TEXT_MODE_MARKUP);
    infoTextLabel->SetText(text, Kiln::TEXT_MODE_MARKUP);
}

}  // namespace KQ
