/*
 * Builds a captioned image button tied to a campaign script item or, failing that, to a script's
 * name. Both constructors set the kind first and then call Init, which reads it to choose the
 * height, caption style, picture and tints. SetShuttle and AddImportant add to a button that is
 * already laid out.
 */
#include "KQDialogButton.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQDialogCharWindow.h"
#include "KQDialogScene.h"
#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(DialogButton, "DialogButton");

namespace {

const char* const kCaptionFont = "#roboto";

// Null while there is no game or no script handler; Init hands the result to SetTargetScene as it
// is.
Kiln::BaseScene* dialogScene()
{
    Game* game = GetZUDeze();
    return game && game->campaignScriptHandler ? game->campaignScriptHandler->GetDialogScene() : nullptr;
}

}  // namespace

DialogButton::DialogButton(const Kiln::String& caption, Ptr<CampaignScriptItem> item, int id, int width, int height,
                           const Kiln::String& image)
    : TEV::Button(id), kind(KIND_ANSWER)
{
    Init(caption, item, id, width, height, image, dialogScene());
}

DialogButton::DialogButton(const Kiln::String& caption, const CIwColour& colour, const Kiln::String& scriptName, int id,
                           int width, const Kiln::String& image)
    : TEV::Button(id), colour(colour), kind(KIND_COLOURED)
{
    // Without a game, or for a name the script does not know, the item stays null and scriptName
    // is kept. For a known name scriptName stays empty, so callers have to look at both.
    Ptr<CampaignScriptItem> item;
    Game* game = GetZUDeze();
    if (game && game->campaignScript && game->campaignScript->IsScriptNameValid(scriptName))
        item = game->campaignScript->GetItemFromStr(scriptName);
    else
        this->scriptName = scriptName;
    // The height of 0 is not used: Init works out the height itself for any kind but an answer.
    Init(caption, item, id, width, 0, image, nullptr);
}

DialogButton::~DialogButton() = default;

void DialogButton::Init(const Kiln::String& caption, Ptr<CampaignScriptItem> item, int id, int width, int height,
                        const Kiln::String& image, Kiln::BaseScene* scene)
{
    (void)id;
    SetTargetScene(scene);
    captionLabel = new TEV::BMLabel(kCaptionFont, 0.0f, 0.0f, float(width) * 0.9f, 200.0f, caption.c_str(), true);
    captionLabel->SetPivot(0.5f, 0.5f);

    bool const answer = kind == KIND_ANSWER;
    float const buttonHeight = answer ? float(height) : DialogCharWindow::BiggerHeight(150.0f, 0.25f);
    SetSize(float(width), buttonHeight);
    if (!answer) {
        captionLabel->SetColor(colour);
        captionLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    }
    // The caption takes 90% of the width and 86% of the height: in a button of 400 x 100 it is 360
    // x 86. Its pivot is its middle, so it is added at 200, 50.
    captionLabel->SetSize(captionLabel->GetWidth(), buttonHeight * 0.86f);

    Add(Ptr<TEV::Component>(captionLabel.Get()), GetWidth() * 0.5f, GetHeight() * 0.5f);
    captionLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    captionLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    captionLabel->SetTextAutoresizing(true);
    captionLabel->SetFontSize2Scale(50);
    captionLabel->SetDrawLayer(5);
    captionLabel->SetAnimLayer(5);
    SetDrawLayer(4);
    SetAnimLayer(4);

    // One texture serves all four states, and only the tint tells them apart. An answer takes
    // kAnswerImage whatever image was passed.
    Kiln::Texture* texture = TEV::Area::FindTexture(answer ? kAnswerImage : image.c_str());
    SetupGraphicsState(STATE_NORMAL, texture, CIwColour{255, 255, 255, 255});
    SetupGraphicsState(STATE_PRESSED, texture, answer ? CIwColour{150, 150, 150, 100} : CIwColour{150, 150, 150, 200});
    SetupGraphicsState(STATE_DISABLED, texture, CIwColour{50, 50, 50, 100});
    SetupGraphicsState(STATE_ACTIVATED, texture, CIwColour{255, 128, 128, 100});
    scriptItem = item;
}

Ptr<CampaignScriptItem> DialogButton::GetScriptItem() const
{
    return scriptItem;
}

// The kind changes after Init has run, so the height, picture and tints remain those of the kind
// the button was built with.
void DialogButton::SetShuttle(const ShuttleInfo& shuttle)
{
    kind = KIND_SHUTTLE;
    shuttleDestination = shuttle.node;
    shuttleCost = shuttle.cost;
}

void DialogButton::AddImportant()
{
    important = TEV::Area::CreateImage(kImportantImage);
    important->SetSize(50.0f, 107.0f);
    // Just left of the button, clear of its caption.
    Add(Ptr<TEV::Component>(important.Get()), -0.7f * important->GetWidth(), 30.0f);
    important->SetScaleXY(0.8f, 0.8f);
    important->SetVisualState(4, false);
}

void DialogButton::AutoAdjustSize()
{
    if (!captionLabel)
        return;
    // The height goes first with the width kept, then the width with the new height kept, which
    // leaves the button at the caption's size.
    SetSize(GetWidth(), captionLabel->GetHeight());
    SetSize(captionLabel->GetWidth(), GetHeight());
}

}  // namespace KQ
