/*
 * Builds a mission's view from its description and animates two changes of state: the switch of
 * the current ring and the reveal of an unlocked mission. The constructor makes the parts and
 * decides what starts hidden; SetActual and StartUnlockAnimation later work on those same parts.
 * The small helpers share one pattern: write the target into the component's model values, then
 * add a keyframe that moves there. The reveal strings its steps on a running time t, so changing
 * one duration shifts what comes after it. The Create methods only read the description and build
 * separate views.
 */
#include "KQSingleMissionComponent.h"

#include "KQGame.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"

#include "TEV/TEVStringManager.h"

#include <algorithm>

namespace KQ {

namespace {

constexpr Kiln::AnimEaseType kMissionEase = Kiln::AnimEaseType(0);
constexpr CIwColour kMissionRingColour{0, 177, 245, 150};
constexpr CIwColour kMissionNameColour{0, 194, 235, 255};

Ptr<TEV::Area> missionPicture(const char* path, float w, float h)
{
    Ptr<TEV::Area> area = new TEV::Area(path, TEV::Area::BG_IMAGE);
    area->SetSize(w, h);
    return area;
}

void setMissionLayers(TEV::Component& c, int layer)
{
    c.SetDrawLayer(layer);
    c.SetAnimLayer(layer);
}

// Centring comes after Add because it is measured against the parent.
void addMissionCentred(TEV::Component& parent, const Ptr<TEV::Component>& child)
{
    parent.Add(child, 0.0f, 0.0f);
    child->CenterX();
    child->CenterY();
}

// A negative pause would start the keyframe before the animation does.
void missionPause(TEV::Component& c, float seconds)
{
    if (seconds > 0.0f)
        c.AddAnimationDelay(seconds);
}

// The keyframe takes its target from the model value written just before it. A start value
// therefore has to be set before BeginAnimation and the target after it: alpha 0, BeginAnimation,
// then missionToAlpha with 255 gives a fade-in. The position and scale helpers work the same way.
void missionToAlpha(TEV::Component& c, uint8_t alpha, float seconds)
{
    c.SetModelAlpha(alpha);
    c.AddAnimColorKeyframe(seconds, kMissionEase, kMissionEase);
}

void missionToPosition(TEV::Component& c, float x, float y, float seconds)
{
    c.SetPosition(x, y);
    c.AddAnimPosKeyframe(seconds, kMissionEase, kMissionEase);
}

void missionToScale(TEV::Component& c, float scale, float seconds)
{
    c.SetScaleXY(scale, scale);
    c.AddAnimScaleXKeyframe(seconds, kMissionEase, kMissionEase);
    c.AddAnimScaleYKeyframe(seconds, kMissionEase, kMissionEase);
}

// A picture over c with its size and place, in c's parent.
Ptr<TEV::Area> missionCopyOver(TEV::Component& c, const char* picture)
{
    Ptr<TEV::Area> copy = missionPicture(picture, c.GetWidth(), c.GetHeight());
    // Only an exactly centred pivot is carried over; any other becomes 0, 0, so a caller that
    // needs a different one sets it afterwards. Without a parent the copy comes back unattached.
    bool const centred = c.GetPivot().x == 0.5f && c.GetPivot().y == 0.5f;
    copy->SetPivot(centred ? 0.5f : 0.0f, centred ? 0.5f : 0.0f);
    if (c.GetParent())
        c.GetParent()->Add(copy.Get(), c.GetX(), c.GetY());
    return copy;
}

Ptr<Avatar> missionAvatar(const Kiln::String& picture)
{
    Ptr<Avatar> avatar = new Avatar;
    avatar->SetAvatarFile(picture);
    avatar->SetAvatarColor(Kiln::COLOR_BLUE);
    // The picture in its coloured frame.
    avatar->SetFlightAvatarSize(200.0f, 200.0f);
    return avatar;
}

}  // namespace

SingleMissionComponent::SingleMissionComponent(const SingleMissionDescription& d, bool playUnlock) : description(d)
{
    SetSize(1224.0f, 570.0f);
    // The plate, the avatar's place and the dimming follow this flag, while the plain ring and the
    // alert depend on playUnlock alone.
    bool const revealLater = d.isNew && playUnlock;

    planet = missionPicture(GetPlanetImgPath().c_str(), 320.0f, 320.0f);
    planet->SetPivot(0.5f, 0.5f);
    Add(planet.Get(), 0.0f, 160.0f);
    planet->CenterX();
    setMissionLayers(*planet, 3);

    plainRing = missionPicture("campaign/campaignMap/base_outline.png", 290.0f, 290.0f);
    plainRing->SetModelColour(kMissionRingColour);
    addMissionCentred(*planet, plainRing.Get());
    // A locked mission shows neither ring, since both conditions ask for unlocked.
    plainRing->SetVisible(!d.current && d.unlocked && !playUnlock);
    setMissionLayers(*plainRing, 1);

    currentRing = missionPicture("campaign/campaignMap/inbase_outline.png", 335.0f, 335.0f);
    addMissionCentred(*planet, currentRing.Get());
    currentRing->SetVisible(d.current && d.unlocked);
    setMissionLayers(*currentRing, 1);

    if (d.unlocked) {
        namePlate = missionPicture("common/button_trimed.png", 1156.0f, 180.0f);
        // The tap area reaches up over the planet.
        namePlate->hitMargin.top = 350.0f;
        namePlate->hitMargin.right = 100.0f;
        plateHolder = new TEV::Component;
        plateHolder->SetSize(namePlate->GetWidth(), namePlate->GetHeight());
        plateHolder->hitMargin = {350.0f, 350.0f, 350.0f, 350.0f};
        plateHolder->Add(namePlate.Get(), 0.0f, 0.0f);
        Add(plateHolder, 0.0f, 330.0f);
        plateHolder->CenterX();

        nameLabel = new TEV::BMLabel("#roboto", translatedName().c_str(), false);
        nameLabel->SetSize(550.0f, namePlate->GetHeight());
        nameLabel->SetColor(kMissionNameColour);
        nameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        nameLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        namePlate->Add(nameLabel.Get(), 120.0f, 0.0f);
        nameLabel->CenterY();
        nameLabel->SetY(nameLabel->GetY() - 5.0f);
        nameLabel->SetFontSize2Scale(60);
        nameLabel->SetTextAutoresizing(true);

        Ptr<ChallengesStars> stars = new ChallengesStars(nullptr);
        stars->SetUnlockedStarsCnt(d.stars);
        namePlate->Add(stars.Get(), 683.0f, 0.0f);
        stars->CenterY();
        stars->SetY(stars->GetY() - 5.0f);
        // The plate stays hidden until StartUnlockAnimation shows it.
        if (revealLater)
            namePlate->SetVisible(false);
    }

    avatar = missionAvatar(GetAvatarImgPath());
    avatar->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    avatar->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, true);
    avatar->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, true);
    avatar->ClearBlockingEvent();
    // Beside the planet the avatar is a child of this component, and the reveal moves it in these
    // coordinates to the plate's right end. Otherwise it belongs to the plate from the start; that
    // branch is reached only when d.unlocked is true, so namePlate exists there.
    if (!d.unlocked || revealLater) {
        Add(avatar.Get(), 0.0f, 180.0f);
        avatar->CenterX();
        avatar->SetX(avatar->GetX() + 140.0f);
        setMissionLayers(*avatar, 3);
        if (revealLater) {
            // Avatar and planet wait slightly dimmed, at 200 of 255; the reveal brings both to
            // 255.
            avatar->SetModelAlpha(200);
            planet->SetModelAlpha(200);
        }
    } else {
        namePlate->Add(avatar.Get(), 965.0f, 0.0f);
        avatar->CenterY();
    }

    if (d.dialoguePending) {
        alert = missionPicture("campaign/campaignMap/alert.png", 136.0f, 136.0f);
        alert->SetPivot(0.5f, 0.5f);
        planet->Add(alert.Get(), 270.0f, 260.0f);
        alert->SetVisualState(TEV::Component::VS_PULSING, false);
        alert->SetVisible(!playUnlock);
    }
}

SingleMissionComponent::~SingleMissionComponent() = default;

// Without a game or its string manager the untranslated name from the description is used, so the
// label still gets a text.
Kiln::String SingleMissionComponent::translatedName() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
    return strings ? strings->Msg(description.name) : description.name;
}

Kiln::String SingleMissionComponent::GetPlanetImgPath() const
{
    return Kiln::String(kPlanetFolder) + description.planetImage;
}

// Returned as the description stores it; unlike the planet's path it gets no folder in front.
Kiln::String SingleMissionComponent::GetAvatarImgPath() const
{
    return description.avatarImage;
}

// Marking runs the plain ring from 255 to 0 and the current ring from 0 to 255; unmarking swaps
// the two. Both are made visible first because the constructor may have hidden them, and the faded
// one stays visible at alpha 0.
void SingleMissionComponent::SetActual(bool on)
{
    description.current = on;
    plainRing->SetModelAlpha(on ? 255 : 0);
    plainRing->SetVisible(true);
    plainRing->BeginAnimation();
    missionToAlpha(*plainRing, on ? 0 : 255, 0.6f);
    currentRing->SetModelAlpha(on ? 0 : 255);
    currentRing->SetVisible(true);
    currentRing->BeginAnimation();
    missionToAlpha(*currentRing, on ? 255 : 0, 0.6f);
    // This is hooked up on unmarking as well, so the callback alone does not tell that the mission
    // became current.
    if (highlightFinished)
        currentRing->SetAnimationStoppedCallback(highlightFinished, nullptr);
}

void SingleMissionComponent::SetDialogSeen()
{
    if (!alert)
        return;
    // With the pointer cleared, a second call does nothing and a later reveal skips the sign.
    planet->RemoveChild(alert.Get());
    alert = nullptr;
    description.dialoguePending = false;
}

// The animations all begin within this call, so each first pause counts from the same moment.
// Without a flight line the ring starts at 0.3 s, the avatar at 0.6, the plate at 1.5, and the
// alert and the plate's contents from 2.3. With one, each of these comes 0.7 s later: 1.0, 1.3,
// 2.2 and 3.0.
void SingleMissionComponent::StartUnlockAnimation()
{
    float const fade = TEV::Component::ANIM_DURATION;
    description.unlockAnimationPending = false;
    float t = 0.3f;
    if (flightLine) {
        Ptr<TEV::Area> glow = missionCopyOver(*flightLine, "campaign/campaignMap/flight_line_g_highlight.png");
        glow->SetModelColour(flightLine->modelValues.colour);
        // missionCopyOver reproduces only a centred pivot, so the line's own is set here; with a
        // different pivot the rotation below would not lay the glow over the line.
        glow->SetPivot(flightLine->GetPivot().x, flightLine->GetPivot().y);
        glow->SetAngle(flightLine->modelValues[TEV::Component::PARAM_ANGLE]);
        glow->SetModelAlpha(0);
        glow->BeginAnimation();
        missionPause(*glow, 0.3f);
        missionToAlpha(*glow, 255, 0.4f);
        missionPause(*glow, 0.4f);
        missionToAlpha(*glow, 0, 1.0f);
        glow->SetAnimationAutoRemoveCallback();
        t = 1.0f;
    }
    avatar->SetModelAlpha(200);
    planet->SetModelAlpha(200);

    planet->BeginAnimation();
    // Without a flight line this is 0.3 - 0.5 = -0.2, which missionPause drops, so the pulse
    // begins at once; with one it begins at 0.5 s.
    missionPause(*planet, t - 0.5f);
    missionToScale(*planet, 1.1f, 0.25f);
    missionToScale(*planet, 1.0f, 0.25f);
    missionToAlpha(*planet, 255, fade);

    plainRing->SetVisible(true);
    plainRing->SetModelAlpha(0);
    plainRing->BeginAnimation();
    missionPause(*plainRing, t);
    missionToAlpha(*plainRing, 255, 0.7f);

    t += 0.3f;
    // The resting place is the right end of the plate, in this component's coordinates: with the
    // holder at y 330 the avatar stops at 320. Without a plate the target is 0, 0.
    float const restX = plateHolder ? plateHolder->GetX() + plateHolder->GetWidth() - avatar->GetWidth() : 0.0f;
    float const restY = plateHolder ? plateHolder->GetY() - 10.0f : 0.0f;
    Ptr<TEV::Area> frame = missionCopyOver(*avatar, "common/avatar_frame_common_bright.png");
    setMissionLayers(*frame, 3);
    frame->SetModelAlpha(0);
    frame->BeginAnimation();
    missionPause(*frame, t);
    missionToAlpha(*frame, 255, 0.3f);
    missionPause(*frame, 0.2f);
    missionToPosition(*frame, restX, restY, fade);
    missionToAlpha(*frame, 0, 1.0f);
    frame->SetAnimationAutoRemoveCallback();

    // The avatar repeats the frame's pauses and durations so that the two move as one; a change to
    // either sequence belongs in both.
    setMissionLayers(*avatar, 3);
    avatar->BeginAnimation();
    missionPause(*avatar, t);
    missionToAlpha(*avatar, 255, 0.3f);
    missionPause(*avatar, 0.2f);
    missionToPosition(*avatar, restX, restY, fade);

    // For a mission without a plate the reveal ends here: the alert is left as it was and
    // unlockFinished is not hooked up.
    if (!namePlate)
        return;
    nameLabel->SetModelAlpha(0);
    // The plate slides in empty; its contents are faded in one after another once it has arrived.
    for (const Ptr<TEV::Component>& child : namePlate->GetChildren())
        child->SetModelAlpha(0);

    // The plate slides out from under the avatar's place.
    plateHolder->clipEnabled = true;
    // The clip ends 10 units past the avatar's left edge, and the plate is shifted right by the
    // same amount, so it starts just outside the visible part. With an avatar 200 wide both come
    // to 1156 - 200 + 10 = 966.
    plateHolder->clipRect = {0.0f, 0.0f, plateHolder->GetWidth() - avatar->GetWidth() + 10.0f,
                             plateHolder->GetHeight()};
    namePlate->SetVisible(true);
    float const formerX = namePlate->GetX();
    namePlate->SetX(namePlate->GetX() + namePlate->GetWidth() - avatar->GetWidth() + 10.0f);
    t += 0.9f;
    namePlate->BeginAnimation();
    missionPause(*namePlate, t);
    missionToPosition(*namePlate, formerX, namePlate->GetY(), 0.8f);
    t += 0.8f;

    if (alert) {
        alert->SetVisible(true);
        alert->SetModelAlpha(0);
        alert->BeginAnimation();
        missionPause(*alert, t);
        missionToAlpha(*alert, 255, 1.0f);
    }

    int grandchild = 0;
    for (const Ptr<TEV::Component>& child : namePlate->GetChildren()) {
        // A child without children of its own fades in as a whole, and the next one starts 0.3 s
        // later.
        if (child->GetChildren().empty()) {
            child->BeginAnimation();
            missionPause(*child, t);
            missionToAlpha(*child, 255, fade);
            t += 0.3f;
            continue;
        }
        // A child with pictures returns to full alpha at once and its pictures are hidden instead,
        // so that they can appear singly, 0.2 s apart.
        child->SetModelAlpha(255);
        for (const Ptr<TEV::Component>& image : child->GetChildren()) {
            image->SetModelAlpha(0);
            image->BeginAnimation();
            missionPause(*image, t);
            missionToAlpha(*image, 255, fade);
            t += 0.2f;
            // The count runs on across the plate's children, so the third picture overall carries
            // the callback; with fewer than three it is not set.
            if (grandchild++ == 2 && unlockFinished)
                image->SetAnimationStoppedCallback(unlockFinished, nullptr);
        }
    }
}

// Both rings are made whatever the state, and exactly one is visible, also for a locked mission.
// As the component keeps no pointer to them, their names are what identifies them within the
// returned planet.
Ptr<TEV::Area> SingleMissionComponent::CreatePlanet()
{
    Ptr<TEV::Area> made = missionPicture(GetPlanetImgPath().c_str(), 320.0f, 320.0f);
    setMissionLayers(*made, 3);
    Ptr<TEV::Area> normal = missionPicture("campaign/campaignMap/base_outline.png", 335.0f, 335.0f);
    normal->SetModelColour(kMissionRingColour);
    normal->SetName(Kiln::String("planetNormalBelt"));
    addMissionCentred(*made, normal.Get());
    normal->SetVisible(!description.current);
    setMissionLayers(*normal, 1);
    Ptr<TEV::Area> selected = missionPicture("campaign/campaignMap/inbase_outline.png", 335.0f, 335.0f);
    selected->SetName(Kiln::String("planetSelectedBelt"));
    addMissionCentred(*made, selected.Get());
    selected->SetVisible(description.current);
    setMissionLayers(*selected, 1);
    return made;
}

Ptr<Avatar> SingleMissionComponent::CreateAvatar()
{
    return missionAvatar(GetAvatarImgPath());
}

// Returns the name alone for a mission without stars; otherwise the difficulty hangs on it as a
// child, so the caller places both by placing the name.
Ptr<TEV::BMLabel> SingleMissionComponent::CreateNameLabel(size_t difficulty, bool wide)
{
    Game* game = GetZUDeze();
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", translatedName().c_str(), false);
    label->SetSize(700.0f, 200.0f);
    label->SetColor(kMissionNameColour);
    if (wide) {
        label->SetSize(500.0f, 75.0f);
        label->SetFontSize2Scale((game ? game->baseFontSize : 30) + 7);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    } else {
        label->SetFontSize2Scale(82);
        label->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    }
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    label->SetTextAutoresizing(true);
    if (description.stars < 1)
        return label;

    static const char* const kKeys[] = {"mission_easy", "mission_medium", "mission_hard"};
    static constexpr CIwColour kColours[] = {{1, 149, 5, 255}, {189, 144, 4, 255}, {255, 96, 96, 255}};
    // Difficulties count from 0, and anything above 2 is treated as hard. Without a string manager
    // the key itself is shown, as in (MISSION_EASY).
    size_t const k = std::min<size_t>(difficulty, 2);
    Ptr<TEV::StringManager> strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
    Kiln::String level = strings ? strings->Msg(Kiln::String(kKeys[k])) : Kiln::String(kKeys[k]);
    Kiln::String const text = Kiln::String("(") + level.toUpper() + Kiln::String(")");
    // Measured after the font settings above, since they affect the text's width. The difficulty
    // begins 20 units behind the name and takes what remains of 1030, or of 750 when wide: a name
    // 300 wide gives an offset of 320 and a width of 710, or 430.
    float const w = (label->GetTextObject() ? label->GetTextObject()->GetTextWidth() : 0.0f) + 20.0f;
    Ptr<TEV::BMLabel> levelLabel = new TEV::BMLabel("#roboto", text.c_str(), false);
    levelLabel->SetSize((wide ? 750.0f : 1030.0f) - w, label->GetHeight());
    levelLabel->SetColor(kColours[k]);
    levelLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    levelLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    levelLabel->SetTextAutoresizing(true);
    levelLabel->SetFontSize2Scale(wide ? label->GetExplicitFontSize() : 62);
    levelLabel->SetVAlign(wide ? Kiln::TextStyle::VALIGN_MIDDLE : Kiln::TextStyle::VALIGN_BOTTOM);
    label->Add(levelLabel.Get(), w, 0.0f);
    return label;
}

Ptr<ChallengesStars> SingleMissionComponent::CreateStars(int count, Kiln::ResParticleLib* library)
{
    Ptr<ChallengesStars> stars = new ChallengesStars(library);
    // A count of 0 is taken literally and shows no earned stars.
    stars->SetUnlockedStarsCnt(count < 0 ? description.stars : count);
    return stars;
}

}  // namespace KQ
