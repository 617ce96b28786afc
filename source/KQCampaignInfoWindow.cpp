/*
 * Builds the campaign map's window for a station, a flight or a mission's summary, and carries out
 * the action of a tapped button. A constructor first sets the colours, font sizes and positions
 * that differ from the header's defaults, then passes its texts and a map of buttons to Init,
 * which reads those members while laying the window out from top to bottom. Init numbers the
 * action buttons by their place in buttonViews, and OnButtonTapped turns the number back into that
 * place. Fixed wording is looked up in the game's string table, with the key itself as the text
 * when the table cannot be had.
 */
#include "KQCampaignInfoWindow.h"

#include "KQCampaignBackground.h"
#include "KQCampaignNode.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVMultiArea.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace KQ {

namespace {

const CIwColour kUniqueColour{0xff, 0x27, 0xc4, 255};
const CIwColour kAccent{0, 174, 239, 255};

// With no game or no "gameStrings" manager the key comes back as the text, so a label shows the
// key instead of staying blank.
Kiln::String gameString(const char* key)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings =
        game ? game->GetStringManager(Kiln::String("gameStrings")) : Ptr<TEV::StringManager>();
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// The opening div is written here but the closing one comes from the caller, which may add a line
// break after it. A closing text without "</div>" would leave the colour open for the pieces that
// follow.
Kiln::String piece(const CIwColour& colour, const char* key, const char* closing)
{
    return Kiln::String("<div color='") + Kiln::Utils::GetColorAsHex(colour) + Kiln::String("'>") + gameString(key) +
           Kiln::String(closing);
}

// Null while there is no game; Init then falls back to its plain sizes of 130 and 750.
Kiln::VirtualScreen const* screen()
{
    Game* game = GetZUDeze();
    return game ? game->GetVirtualScreen() : nullptr;
}

// The window uses 2, its background panel 3 and its contents 5. The panel is added last and covers
// the whole window, so the layer and not the order of adding has to keep it behind the contents.
void layers(TEV::Component& c, int layer)
{
    c.SetDrawLayer(layer);
    c.SetAnimLayer(layer);
}

}  // namespace

// The view and its structure must not be null. A station not yet known gets its caption and a
// fixed text but no buttons, not even a shuttle.
CampaignInfoWindow::CampaignInfoWindow(const Ptr<CampaignNode>& view)
    : nodeStructure(view->structure), buttonTexture("common/button.png"), closeTexture("campaign/campaignMap/cross.png")
{
    const CampaignNodeStructure& node = *nodeStructure;
    if (node.isKnown) {
        std::map<Kiln::String, ButtonInfo> buttons;
        if (node.isPlayerHere)
            buttons = node.buttons;
        // The icon on the map view is what says that a shuttle is offered, so the window and the
        // map agree. The price is the one the view was last given.
        if (view->shuttleIcon) {
            ButtonInfo shuttle;
            shuttle.SetShuttle(view->nodeName, view->shownShuttleCost);
            buttons[Kiln::String("shuttle")] = shuttle;
        }
        Init(node.caption, ParseText(node.description), Kiln::String(), Kiln::String(), buttons);
    } else {
        Init(node.caption, gameString("campaign_not_visited_yet"), Kiln::String(), Kiln::String(), {});
    }
}

// The path must not be null: Init reads its license again for the ship picture. isPathWindow
// selects the framed layout, while windowKind selects the place on the screen.
CampaignInfoWindow::CampaignInfoWindow(const Ptr<CampaignPathStructure>& path)
    : pathStructure(path),
      windowKind(KIND_PATH),
      textFontSize(42),
      titleY(47),
      textX(240),
      textY(370),
      markupX(470),
      markupY(190),
      closeTexture("campaign/campaignMap/cross.png"),
      titleColor{255, 255, 255, 255},
      titleFontSize(60),
      isPathWindow(true)
{
    bool const unique = path->missionType == CampaignPathStructure::MISSION_UNIQUE;
    buttonTexture = unique ? "campaign/campaignMap/buttonp.png" : "common/button.png";
    // Other flights keep the blue panel and accent from the header; both colours have to be set
    // before Init, which applies them to the parts.
    if (unique) {
        panelColor = CIwColour{222, 0, 200, 230};
        accentColor = CIwColour{239, 0, 220, 255};
    }
    std::map<Kiln::String, ButtonInfo> buttons;
    buttons[path->button.id] = path->GetButton();
    Init(path->caption, ParseText(path->description), PathMarkup(*path), Kiln::String(), buttons);
}

CampaignInfoWindow::CampaignInfoWindow(const CampaignMissionSummary& summary)
    : windowKind(KIND_SUMMARY),
      textFontSize(60),
      buttonTexture("common/button.png"),
      closeTexture("campaign/campaignMap/cross.png")
{
    // A failed mission's window in red, its accents light enough to read on the button.
    if (!summary.won) {
        panelColor = CIwColour{170, 40, 40, 230};
        accentColor = CIwColour{255, 170, 150, 255};
    }
    // The button carries no mission: pathStructure stays null in this window, so a tap on it
    // neither saves the campaign nor marks a mission as started.
    ButtonInfo close;
    close.id = Kiln::String("continue");
    close.caption = gameString("campaign_summary_continue");
    Init(gameString(summary.won ? "campaign_summary_won" : "campaign_summary_lost"), SummaryText(summary),
         Kiln::String(), Kiln::String(), {{close.id, close}});
}

namespace {

// Tags are replaced one after another in list order, each in the text the step before left. If the
// text is only the key, it holds no tags and the values do not appear.
Kiln::String filled(const char* key, std::initializer_list<std::pair<const char*, Kiln::String>> values)
{
    Kiln::String text = gameString(key);
    for (const auto& [tag, value] : values)
        text.replaceAll(tag, value.c_str(), true);
    return text;
}

// The cast gives "%d" exactly the int it expects, whatever type int32_t stands for on the
// platform.
Kiln::String number(int32_t n)
{
    return Kiln::String::Format("%d", int(n));
}

}  // namespace

// Lines are collected first and joined at the end, so an optional line that is left out leaves no
// empty break behind. For a seated player placed 2 of 5 with scores 300, reward -100, won 200,
// before 1000 and after 1200, the lines are the place, scores 300, cost 100, won 200 and the
// balance from 1000 to 1200.
Kiln::String CampaignInfoWindow::SummaryText(const CampaignMissionSummary& summary)
{
    std::vector<Kiln::String> lines;
    if (!summary.mission.isEmpty())
        lines.push_back(summary.mission);
    // Place 0 for a seated player reads as having given up; a player without a ship gets neither
    // line, and no scores line either.
    if (summary.seated && summary.place > 0)
        lines.push_back(
            filled("campaign_summary_place", {{"{place}", number(summary.place)}, {"{ships}", number(summary.ships)}}));
    else if (summary.seated)
        lines.push_back(gameString("campaign_summary_gave_up"));
    // What makes the credits won, line by line, so that the player can add them up.
    if (summary.seated)
        lines.push_back(filled("campaign_summary_scores", {{"{n}", number(summary.scoresCredits)}}));
    // The sign picks the wording and the number is shown without it: -100 becomes a cost of 100.
    // Zero gives no line.
    if (summary.rewardCredits != 0)
        lines.push_back(filled(summary.rewardCredits > 0 ? "campaign_summary_reward" : "campaign_summary_cost",
                               {{"{n}", number(std::abs(summary.rewardCredits))}}));
    // One of these three lines is added in every case, as is the balance after it, so the summary
    // is never empty.
    if (summary.creditsWon > 0)
        lines.push_back(filled("campaign_summary_credits_won", {{"{n}", number(summary.creditsWon)}}));
    else if (summary.creditsWon < 0)
        lines.push_back(filled("campaign_summary_credits_lost", {{"{n}", number(-summary.creditsWon)}}));
    else
        lines.push_back(gameString("campaign_summary_credits_none"));
    lines.push_back(filled("campaign_summary_balance",
                           {{"{before}", number(summary.creditsBefore)}, {"{after}", number(summary.creditsAfter)}}));
    if (!summary.arrivedAt.isEmpty())
        lines.push_back(filled("campaign_summary_arrived", {{"{station}", summary.arrivedAt}}));
    Kiln::String text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.Append(Kiln::String(" <br /> "));
        text.Append(lines[i]);
    }
    return text;
}

// Defined here, where the TEV types that the header only forward-declares are complete.
CampaignInfoWindow::~CampaignInfoWindow() = default;

// Both journey pieces end in a line break, which puts the ship class on the next line. A license
// other than 1, 2 or 3 leaves the journey piece alone.
Kiln::String CampaignInfoWindow::PathMarkup(const CampaignPathStructure& path)
{
    Kiln::String markup = path.missionType == CampaignPathStructure::MISSION_UNIQUE
                              ? piece(kUniqueColour, "camp_uniqueJourney", "</div> <br /> ")
                              : piece(kAccent, "camp_regularJourney", "</div> <br />");
    switch (path.license) {
    case 1:
        markup = markup + piece(CIwColour{0x80, 0xff, 0x00, 255}, "camp_classIShip", "</div>");
        break;
    case 2:
        markup = markup + piece(CIwColour{0xff, 0xe0, 0x00, 255}, "camp_classIIShip", "</div>");
        break;
    case 3:
        markup = markup + piece(CIwColour{0xff, 0x80, 0x00, 255}, "camp_classIIIShip", "</div>");
        break;
    default:
        break;
    }
    return markup;
}

// Init shows its text as given, so the constructors pass a description through here first.
Kiln::String CampaignInfoWindow::ParseText(const Kiln::String& text)
{
    return CampaignScriptHandler::ConvertForLocalPlayer(text);
}

// The order matters: the text is measured before the buttons are placed under it, the last button
// gives the height, and the height gives the position and the background's size. Meant to run once
// per window, since button ids start again at kFirstActionId while buttonViews is only added to.
void CampaignInfoWindow::Init(const Kiln::String& title, const Kiln::String& text, const Kiln::String& markup,
                              const Kiln::String&, const std::map<Kiln::String, ButtonInfo>& buttons)
{
    // The height is provisional and is replaced once the buttons are placed; the width is final
    // and the parts below are laid out from it.
    SetSize(kWidth, 600.0f);
    layers(*this, 2);
    float const width = GetWidth();

    // 200 are left free on both sides: 1417 - 400 gives a label 1017 wide placed at x 200, so its
    // centred text is centred in the window too.
    titleLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, width - 400.0f, 100.0f, title.c_str(), false);
    titleLabel->SetFontSize2Scale(titleFontSize);
    titleLabel->SetColor(titleColor);
    titleLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    layers(*titleLabel, 5);
    titleLabel->SetTextAutoresizing(true);
    Add(Ptr<TEV::Component>(titleLabel.Get()), 200.0f, float(titleY));

    // Stays 0 outside a path window, where nothing reads it.
    float frameWidth = 0.0f;
    if (isPathWindow) {
        Ptr<TEV::Area> frame = new TEV::Area("campaign/campaignMap/quest_window_frame.png", TEV::Area::BG_IMAGE);
        frame->SetSize(960.0f, 199.0f);
        frame->SetPivot(0.5f, 0.5f);
        frame->SetModelColour(accentColor);
        layers(*frame, 5);
        Add(Ptr<TEV::Component>(frame.Get()), width * 0.5f, 260.0f);
        frameWidth = frame->GetWidth();
        const char* set = "";
        switch (pathStructure->license) {
        case 1:
            set = "campaign/campaignMap/shipI.psd";
            break;
        case 2:
            set = "campaign/campaignMap/shipII.psd";
            break;
        case 3:
            set = "campaign/campaignMap/shipIII.psd";
            break;
        default:
            break;
        }
        Ptr<TEV::MultiArea> ship = new TEV::MultiArea(set);
        ship->SetSize(126.0f, 82.0f);
        layers(*ship, 5);
        ship->SetPivot(0.5f, 0.5f);
        if (TEV::Area* hull = ship->GetArea("background"))
            hull->SetModelColour(panelColor);
        // The angle is in radians, so this is an eighth of a turn.
        ship->SetAngle(-Kiln::kPi / 4.0f);
        // 120 in from the frame's left edge: 708.5 - 480 + 120 puts the ship's centre at x 348.5.
        Add(Ptr<TEV::Component>(ship.Get()), width * 0.5f - frameWidth * 0.5f + 120.0f, 260.0f);
    }

    if (!markup.isEmpty()) {
        markupLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 1000.0f, 1000.0f, "", true);
        markupLabel->SetFontSize2Scale(62);
        // Set here and not through the constructor, because the div and br tags must be read as
        // markup.
        markupLabel->SetText(markup, Kiln::TEXT_MODE_MARKUP);
        layers(*markupLabel, 5);
        Add(Ptr<TEV::Component>(markupLabel.Get()), float(markupX), float(markupY));
    }

    textLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, width - 200.0f, 500.0f, text.c_str(), true);
    textLabel->SetLinesOffset(5);
    Kiln::VirtualScreen const* s = screen();
    float const h = s ? s->GetBiggerHeight(130.0f, 0.3f) : 130.0f;
    if (isPathWindow) {
        textLabel->SetSize(textLabel->GetWidth(), h);
        textLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        // A flight's text is made as wide as the frame above it, replacing the width it was
        // created with.
        textLabel->SetSize(frameWidth, textLabel->GetHeight());
    } else {
        textLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        textLabel->SetSize(textLabel->GetWidth(), h);
    }
    textLabel->SetTextAutoresizing(true);
    textLabel->SetFontSize2Scale(textFontSize);
    layers(*textLabel, 5);
    Add(Ptr<TEV::Component>(textLabel.Get()), float(textX), float(textY));

    TEV::ButtonUtils::CreateButtonHelper(this, closeButton, kCloseButtonId, closeTexture.c_str(), width, -10.0f, false,
                                         nullptr);
    // The helper fills in closeButton; the size and place it was given are then replaced, with the
    // cross ending 70 short of the right edge (1417 - 170 + 100 = 1347).
    if (closeButton) {
        closeButton->SetSize(100.0f, 100.0f);
        closeButton->SetPosition(width - 170.0f, 50.0f);
        closeButton->SetModelColour(accentColor);
        layers(*closeButton, 5);
        closeButton->hitMargin = TEV::Component::Margin{100.0f, 100.0f, 100.0f, 100.0f};
    }

    textLabel->CheckMinimalRealHeight();
    // Measured from the height of the text itself and not of its label, so a long description
    // pushes the buttons down. With the text at 200, a text height of 130 and a gap of 36, the
    // first button starts at 366.
    float const textBottom = textLabel->GetY() + textLabel->GetTextObject()->GetTextHeight() + float(textGap);
    int k = 0;
    for (const auto& [key, info] : buttons) {
        (void)key;
        int const bw = int(s ? s->GetBiggerWidth(750.0f, 1.3f) : 750.0f);
        // The id follows k and one button is stored per pass, so id 100 + k belongs to
        // buttonViews[k]; skipping a button without keeping the two together would make taps run
        // the wrong action.
        Ptr<DialogButton> button =
            new DialogButton(info.caption, accentColor, info.script, kFirstActionId + k, bw, buttonTexture);
        layers(*button, 5);
        if (info.focus)
            button->AddImportant();
        buttonsX = int(width * 0.5f - float(bw) * 0.5f);
        // Buttons 150 high with a gap of 24 would follow each other at steps of 174.
        float const y = (button->GetHeight() + float(buttonGap)) * float(k) + textBottom;
        Add(Ptr<TEV::Component>(button.Get()), float(buttonsX), y);
        buttonViews.push_back(button);
        // The name set here sends a flight's tap down the branch of OnButtonTapped that looks for
        // a mission of that name.
        if (isPathWindow)
            button->SetScriptName(info.script);
        if (info.isShuttle)
            button->SetShuttle(ShuttleInfo{info.node, info.shuttleCost});
        ++k;
    }

    // Without buttons 300 are kept from the top of the text; otherwise the window ends 50 below
    // the last button.
    float const height = buttonViews.empty() ? textLabel->GetY() + 300.0f
                                             : buttonViews.back()->GetY() + buttonViews.back()->GetHeight() + 50.0f;
    SetSize(kWidth, height);
    // A station's window stands 40 above the screen's foot, less the phone's offset. A summary is
    // centred but never starts above the top: a height of 1200 on a screen of 1000 would give -100
    // and is placed at 0.
    if (windowKind == KIND_NODE)
        SetPosition(70.0f,
                    CampaignBackground::ScreenSize().y - height - 40.0f - IphoneXHelper::GetCampaignNodeInfoOffset());
    else if (windowKind == KIND_SUMMARY)
        SetPosition(70.0f, std::max(0.0f, (CampaignBackground::ScreenSize().y - height) * 0.5f));
    else
        SetPosition(70.0f, 600.0f);

    // Made last because it takes the window's final width and height.
    backgroundPanel = new TEV::MultiArea("campaign/campaignMap/window.psd");
    backgroundPanel->SetSize(GetWidth(), backgroundPanel->GetHeight());
    if (TEV::Area* panel = backgroundPanel->GetArea("background"))
        panel->SetModelColour(panelColor);
    backgroundPanel->SetSize(backgroundPanel->GetWidth(), GetHeight());
    layers(*backgroundPanel, 3);
    Add(Ptr<TEV::Component>(backgroundPanel.Get()), 0.0f, 0.0f);

    AcceptTap(false);
    UpperDrawLayer(1);
}

// For a flight, the save and the mission's details come before the script runs, so that the script
// finds them in place. They also come before the id is looked at, so this is to be called for
// action buttons only.
void CampaignInfoWindow::OnButtonTapped(int id)
{
    Game* game = GetZUDeze();
    Ptr<CampaignScriptHandler> const handler = game ? game->GetCampaignScriptHandler() : nullptr;
    if (pathStructure && game) {
        // The mission's start must find the campaign saved as it was before the flight.
        game->SaveCampaign(Kiln::String("autosavecampaign"));
        if (handler) {
            handler->missionSource = pathStructure->source;
            handler->missionDestination = pathStructure->destination;
            handler->missionName = pathStructure->name;
            handler->SetMissionStarted(true);
        }
    }
    // 101 becomes index 1, while the close button's 10 becomes -90 and is turned away here.
    int const index = id - kFirstActionId;
    if (index < 0 || index >= int(buttonViews.size()) || !buttonViews[size_t(index)])
        return;
    const DialogButton& b = *buttonViews[size_t(index)];
    if (b.GetKind() == DialogButton::KIND_SHUTTLE) {
        shuttle(b);
        return;
    }
    if (!game || !game->campaignScript)
        return;
    CampaignScript& script = *game->campaignScript;
    // A button without a script name runs the item it was built with. A name is tried as an
    // available mission first and otherwise run as a plain item.
    if (b.GetScriptName().isEmpty())
        script.RunItem(b.GetScriptItem(), true);
    else if (script.IsMissionAvailable(b.GetScriptName()))
        script.RunMission(b.GetScriptName());
    else
        script.RunItem(b.GetScriptName());
}

// Credits equal to the price are enough: 500 pays for a flight of 500 and leaves 0, while a price
// of 501 shows the message and changes nothing.
void CampaignInfoWindow::shuttle(const DialogButton& button)
{
    Game* game = GetZUDeze();
    if (!game || !game->campaignStructure)
        return;
    int const credits = game->campaignStructure->credits;
    int const cost = button.GetShuttleCost();
    if (credits < cost) {
        game->ShowMessageWindow(gameString("shuttle_not_enough_credits_caption"),
                                gameString("shuttle_not_enough_credits"));
        return;
    }
    if (Ptr<CampaignScriptHandler> const handler = game->GetCampaignScriptHandler())
        handler->MovePlayerToNode(button.GetShuttleDestination());
    Ptr<Kiln::BaseScene> const scene = game->GetMainScene();
    // The cast is valid only because the class name was checked first. Centring follows the move,
    // so the map goes to the station just reached.
    if (scene && scene->Is(CampaignScene::CLASS_NAME))
        static_cast<CampaignScene*>(scene.Get())->CenterToCurrentNode(true);
    game->campaignStructure->SetCredits(credits - cost);
}

}  // namespace KQ
