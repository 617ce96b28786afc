/*
 * Shows progress by sliding masks across fills that keep their full size: the further a mask lies
 * left of its fill, the less of the fill is seen. The constructor stacks the areas, ties each mask
 * to its fill and places the masks once. Later changes of either progress store the number and
 * call UpdateProgress, which turns the stored numbers into mask and glow positions. The animated
 * setters put that same call between a begin and a commit on the parts that move. Update leaves
 * the progress alone and only scales the glow.
 */
#include "TEV/TEVProgressBar.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ProgressBar, "ProgressBar");

namespace {

Ptr<Kiln::Texture> whiteMaskTexture()
{
    uint8_t pixel[4] = {255, 255, 255, 255};
    Kiln::ImageData image(1, 1, 4, Kiln::TextureFormat::R8G8B8A8, pixel);
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

// The clamp comes before the cast because converting a float outside 0 to 255 to a byte is
// undefined. The cast cuts the fraction off, so 0.5 gives 127.5 and then 127.
uint8_t progressAlphaByte(float fraction)
{
    return uint8_t(std::clamp(fraction * 255.0f, 0.0f, 255.0f));
}

void setProgressColourAlpha(Component* c, uint8_t alpha)
{
    c->SetModelAlpha(alpha);
}

Ptr<Area> maskArea(const Ptr<Kiln::Texture>& texture, float width, float height)
{
    Ptr<Area> mask(new Area(texture.Get(), Area::BG_IMAGE));
    mask->SetSize(width, height);
    return mask;
}

}  // namespace

ProgressBar::ProgressBar(float width, float height, Ptr<Area> bg, Ptr<Area> fillArea, Ptr<Area> newFillArea)
    : background(bg), fill(fillArea), newFill(newFillArea)
{
    SetSize(width, height);
    // Both masks share one opaque white pixel stretched to the bar's size. They are made even when
    // their fill is null, so the other methods may use them without a null test.
    const Ptr<Kiln::Texture> white = whiteMaskTexture();
    fillMask = maskArea(white, width, height);
    newFillMask = maskArea(white, width, height);
    // The new fill is added before the fill, so the fill lies over it and the new progress shows
    // only where it runs ahead. A null part is skipped, which is how a bar goes without one.
    for (Area* part : {background.Get(), newFill.Get(), fill.Get()}) {
        if (!part)
            continue;
        part->SetPivot(0, 0);
        part->SetSize(width, height);
        Add(Ptr<Component>(part), 0, 0);
    }
    Add(Ptr<Component>(fillMask.Get()), 0, 0);
    Add(Ptr<Component>(newFillMask.Get()), 0, 0);
    if (fill) {
        fill->SetMaskingEnabled(true);
        fill->SetMask(fillMask.Get());
    }
    if (newFill) {
        newFill->SetMaskingEnabled(true);
        newFill->SetMask(newFillMask.Get());
    }
    // Both values start at 0, so this moves each mask a full width to the left and the bar begins
    // empty.
    UpdateProgress();
}

ProgressBar::~ProgressBar() = default;

Ptr<ProgressBar> ProgressBar::createPatched(float width, float height, const char* bg, const char* fillName,
                                            const char* newFillName, Area::BgType type)
{
    // A null name becomes a null area and not an area without a texture, since the constructor and
    // the setters decide by the null pointer whether a fill exists.
    auto make = [type](const char* name) { return name ? Ptr<Area>(new Area(name, type)) : Ptr<Area>(); };
    return Ptr<ProgressBar>(new ProgressBar(width, height, make(bg), make(fillName), make(newFillName)));
}

Ptr<ProgressBar> ProgressBar::CreateFrom3Patches(float width, float height, const char* bg, const char* fillName,
                                                 const char* newFillName)
{
    return createPatched(width, height, bg, fillName, newFillName, Area::BG_3PATCH);
}

Ptr<ProgressBar> ProgressBar::CreateFrom9Patches(float width, float height, const char* bg, const char* fillName,
                                                 const char* newFillName)
{
    return createPatched(width, height, bg, fillName, newFillName, Area::BG_9PATCH);
}

Ptr<ProgressBar> ProgressBar::CreateMonocolored(float width, float height, const uint8_t bg[3],
                                                const uint8_t fillColour[3], const uint8_t newFillColour[3])
{
    Ptr<Area> back(new Area(bg[0], bg[1], bg[2], 255));
    Ptr<Kiln::Texture> fillTexture = CreateMonocoloredTexture(fillColour[0], fillColour[1], fillColour[2]);
    Ptr<Kiln::Texture> newFillTexture = CreateMonocoloredTexture(newFillColour[0], newFillColour[1], newFillColour[2]);
    return Ptr<ProgressBar>(new ProgressBar(width, height, back, Ptr<Area>(new Area(fillTexture.Get(), Area::BG_IMAGE)),
                                            Ptr<Area>(new Area(newFillTexture.Get(), Area::BG_IMAGE))));
}

Ptr<Kiln::Texture> ProgressBar::CreateMonocoloredTexture(uint8_t r, uint8_t g, uint8_t b)
{
    static int counter = 0;
    uint8_t pixel[3] = {r, g, b};
    Kiln::ImageData image(1, 1, 3, Kiln::TextureFormat::R8G8B8, pixel);
    char name[40];
    // The counter gives each texture its own resource name, even for a colour made before. The
    // longest result, with a ten-digit number, fits the 40 bytes.
    std::snprintf(name, sizeof name, "proc_monocolored_%d", counter++);
    Kiln::ResTexture* resource = Kiln::ResTexture::CreateFromImageData(image, name);
    // This reference is taken before the resource is handed to the manager or deleted, so the
    // texture can still be returned when there is no manager.
    Ptr<Kiln::Texture> texture(resource->GetTexture());
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->Add(resource);
    else
        delete resource;
    return texture;
}

void ProgressBar::UpdateProgress()
{
    // An empty range would divide by zero below, so the masks and the glow stay where they are.
    if (minimum == maximum)
        return;
    // The shift is the missing share of the fill's width. At progress 30 of 0 to 100 with a fill
    // 200 wide, the mask moves 200 * 70 / 100 = 140 to the left and 60 of the fill stays visible;
    // at the maximum the shift is 0.
    const float range = float(maximum - minimum);
    if (fill)
        fillMask->SetPosition(fill->GetX() - fill->GetWidth() * float(maximum - progress) / range, fillMask->GetY());
    if (newFill)
        newFillMask->SetPosition(newFill->GetX() - newFill->GetWidth() * float(maximum - newProgress) / range,
                                 newFillMask->GetY());
    // The glow sits on the edge that is furthest ahead by design: the new fill's when there is
    // one, otherwise the fill's.
    if (glow)
        glow->SetPosition(newFill ? newFillMask->GetRight() : fillMask->GetRight(), glow->GetY());
}

// Lifts the new progress to the value but never lowers it. With a new progress of 60, a value of
// 70 raises it to 70, while a value of 50 leaves it at 60.
void ProgressBar::applyProgress(int value)
{
    progress = value;
    if (newFill && newProgress < value)
        newProgress = value;
    UpdateProgress();
}

void ProgressBar::SetProgress(int value)
{
    applyProgress(value);
}

void ProgressBar::SetNewProgress(int value)
{
    if (!newFill)
        return;
    newProgress = value;
    UpdateProgress();
}

void ProgressBar::SetProgressAnimated(int value, float duration, Kiln::AnimEaseType ease)
{
    // The animations begin before applyProgress moves anything, so they start from the old
    // positions. The new fill's mask takes part because applyProgress may push the new progress
    // along.
    fillMask->BeginAnimation();
    if (newFill)
        newFillMask->BeginAnimation();
    if (glow)
        glow->BeginAnimation();
    applyProgress(value);
    // The pulse takes the glow to its pulse alpha at half the duration. The resting alpha is then
    // set again, so the glow ends as it was. Equal alphas need no extra keyframe.
    if (glow && glowPulseAlpha != glowAlpha) {
        setProgressColourAlpha(glow.Get(), progressAlphaByte(glowPulseAlpha));
        glow->AddAnimColorKeyframe(duration * 0.5f, ease, ease);
        setProgressColourAlpha(glow.Get(), progressAlphaByte(glowAlpha));
    }
    fillMask->CommitAnimation(duration, ease);
    if (newFill)
        newFillMask->CommitAnimation(duration, ease);
    if (glow)
        glow->AddAnimationKeyframe(duration, ease, ease);
}

void ProgressBar::SetNewProgressAnimated(int value, float duration, Kiln::AnimEaseType ease)
{
    if (!newFill)
        return;
    newFillMask->BeginAnimation();
    newProgress = value;
    UpdateProgress();
    newFillMask->CommitAnimation(duration, ease);
}

// Insets the fills and their masks while the background keeps the full size. A bar 200 wide with
// 10 left and right gets fills 180 wide. The loop leaves each mask exactly over its fill, which
// would show it full, so UpdateProgress must follow to slide the masks back.
void ProgressBar::SetPadding(float top, float right, float bottom, float left)
{
    const float w = GetWidth() - right - left;
    const float h = GetHeight() - top - bottom;
    for (Area* part :
         {fill.Get(), fillMask.Get(), newFill ? newFill.Get() : nullptr, newFill ? newFillMask.Get() : nullptr}) {
        if (!part)
            continue;
        part->SetPosition(left, top);
        part->SetSize(w, h);
    }
    UpdateProgress();
}

void ProgressBar::Set9UVPatch(float u0, float u1, float v0, float v1)
{
    if (fill)
        fill->Set9PatchUV(u0, u1, v0, v1);
    fillMask->Set9PatchUV(u0, u1, v0, v1);
    newFillMask->Set9PatchUV(u0, u1, v0, v1);
}

void ProgressBar::AddEdgeGlowEffect(const char* texture, float width, float height, bool follow, float alpha,
                                    float pulseAlpha)
{
    // The old glow must leave the children first, or it would stay on the bar beside the new one.
    if (glow)
        RemoveChild(Ptr<Component>(glow.Get()));
    glow = new Area(texture, Area::BG_IMAGE);
    glow->SetSize(width, height);
    glow->SetPivot(0.5f, 0.5f);
    // Only the height matters for later: UpdateProgress replaces x and keeps this y, and the
    // centred pivot puts the glow's middle on the edge.
    glow->SetPosition(0, GetHeight() * 0.5f);
    setProgressColourAlpha(glow.Get(), progressAlphaByte(alpha));
    Add(Ptr<Component>(glow.Get()));
    glowFollowsEnds = follow;
    glowAlpha = alpha;
    glowPulseAlpha = pulseAlpha;
}

bool ProgressBar::Update(float ms)
{
    if (glowFollowsEnds && glow && fill) {
        const float r = fill->GetHeight() * 0.5f;
        // The animated x is where the glow is at this moment of an animation, so its size follows
        // the movement and not the target.
        const float x = glow->animatedValues[PARAM_X];
        const float left = fill->GetLeft();
        const float right = fill->GetRight();
        // Each end counts as a half circle of radius r, and the scale is the circle's half height
        // at x divided by r. With a fill 40 high starting at 0, r is 20; at x = 8, d is -12 and
        // the scale is sqrt(400 - 144) / 20 = 0.8. Between the ends it stays 1.
        float scale = 1.0f;
        float d = 0.0f;
        bool atEnd = false;
        if (x < left + r) {
            d = x - (left + r);
            atEnd = true;
        } else if (x > right - r) {
            d = x - (right - r);
            atEnd = true;
        }
        // Beyond the fill's ends there is no root: the glow vanishes there.
        if (atEnd && r > 0)
            scale = std::sqrt(std::max(r * r - d * d, 0.0f)) / r;
        glow->SetScaleXY(scale, scale);
    }
    return Component::Update(ms);
}

}  // namespace TEV
