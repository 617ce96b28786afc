/*
 * Builds one row from three parts and fades them in. The constructor sets the size first, because
 * the parts are placed by the row's width and height, and then makes picture, text and result in
 * that order, as the text is placed by the picture. A part made again takes the old one's place
 * through replacePart.
 */
#include "KQObjective.h"

#include "KQAvatar.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

namespace KQ {

namespace {

// The old part may be null, as on the first build. The new one hangs by the middle of its left
// edge, so x is that edge and y the row's middle, 175 in a row 350 high.
void replacePart(TEV::Component& row, Ptr<TEV::Component> old, Ptr<TEV::Component> made, float x)
{
    if (old)
        row.RemoveChild(old);
    made->SetPivot(0.0f, 0.5f);
    row.Add(made, x, row.GetHeight() * 0.5f);
}

// Transparent now, opaque after the pause.
void fadeIn(TEV::Component* part, float pause)
{
    if (!part)
        return;
    part->SetModelAlpha(0);
    part->BeginAnimation();
    if (pause > 0)
        part->AddAnimationDelay(pause);
    part->SetModelAlpha(255);
    part->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

}  // namespace

Objective::Objective(const MissionDescriptionTypes::WinCondition& objective, bool isFailed, float width)
    : failed(isFailed), condition(&objective)
{
    SetSize(width, kHeight);
    CreateAvatar();
    CreateText();
    CreateResult(failed);
}

// Defined where Avatar is a complete type, for the release of the picture.
Objective::~Objective() = default;

void Objective::CreateAvatar()
{
    Ptr<Avatar> made = new Avatar;
    made->SetAvatarFile(condition->GetImageFile());
    // The avatar's framed form: the picture inside its frame, at the row's picture size.
    made->SetFlightAvatarSize(pictureSize, pictureSize);
    replacePart(*this, Ptr<TEV::Component>(picture.Get()), Ptr<TEV::Component>(made.Get()), 20.0f);
    picture = made;
}

void Objective::CreateText()
{
    Ptr<TEV::BMLabel> made =
        new TEV::BMLabel("#roboto", 0.0f, 0.0f, GetWidth() - 2.0f * pictureSize, kHeight - 40.0f, "", false);
    made->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    made->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    made->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    made->SetFontSize2Scale(37);
    made->SetText(condition->GetLocalizedText().c_str());
    // With the usual size both forms give 20 + 200 + 30 = 250. A changed pictureSize shows after
    // CreateAvatar and CreateText have run again, in that order.
    float const x = picture ? picture->GetX() + picture->GetWidth() + 30.0f : 20.0f + pictureSize + 30.0f;
    replacePart(*this, Ptr<TEV::Component>(text.Get()), Ptr<TEV::Component>(made.Get()), x);
    text = made;
}

void Objective::CreateResult(bool isFailed)
{
    // Stored before the picture is chosen, so that the icon and the sound in ShowAnimated agree.
    failed = isFailed;
    Ptr<TEV::Area> made = TEV::Area::CreateImage(failed ? kFailedImage : kMetImage);
    made->SetSize(kResultSize, kResultSize);
    replacePart(*this, Ptr<TEV::Component>(result.Get()), Ptr<TEV::Component>(made.Get()),
                GetWidth() - kResultSize - 40.0f);
    result = made;
}

void Objective::ShowAnimated(float delay)
{
    fadeIn(picture.Get(), delay);
    fadeIn(text.Get(), delay);
    fadeIn(result.Get(), delay + 0.4f);
    // The sound takes milliseconds while the fades take seconds: a delay of 0.5 plays it at 700
    // ms.
    Sounds::PlayDelayedIfAny(failed ? "Failure" : "Success", (delay + 0.2f) * 1000.0f, 1.0f);
}

}  // namespace KQ
