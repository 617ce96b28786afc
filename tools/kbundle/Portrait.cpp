#include "Portrait.h"

#include "Drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace kbundle {

// Named, so that nothing here meets a helper of the other recipes in a unity build.
namespace pilots {

Rgba const kSkins[] = {{255, 221, 190, 255}, {241, 194, 152, 255}, {222, 170, 120, 255},
                       {196, 134, 92, 255},  {146, 92, 60, 255},   {100, 66, 46, 255}};
Rgba const kHairs[] = {{38, 30, 28, 255},  {88, 56, 36, 255},    {138, 88, 50, 255},
                       {170, 74, 38, 255}, {226, 190, 112, 255}, {176, 176, 182, 255}};
Rgba const kHelmets[] = {{236, 238, 242, 255}, {168, 178, 190, 255}, {238, 138, 48, 255},
                         {64, 86, 136, 255},   {114, 128, 84, 255},  {70, 70, 78, 255}};
Rgba const kSuits[] = {{222, 224, 228, 255}, {92, 102, 116, 255}, {212, 118, 42, 255},
                       {72, 100, 82, 255},   {54, 72, 114, 255},  {152, 140, 116, 255}};
Rgba const kPupil{28, 30, 38, 255};
Rgba const kLight{255, 255, 255, 255};

struct Look {
    bool female = false;
    Rgba skin, hair, helmet, suit;
    int hairStyle = 0;  // male: short, swept, curls, shaved; female: long, bob, ponytail, short
    int visor = 0;      // clear, raised, smoked half down, tinted down
    bool beard = false, moustache = false, microphone = false;
    // The character: how the brows and the mouth sit, lines of age, a mark of its own.
    enum Mood { Calm, Glad, Smug, Wary, Angry } mood = Calm;
    bool old = false;
    std::string mark;  // monocle, scar, earrings, goggles
};

// Neighbouring numbers differ in every feature: each step moves each choice by a step that
// shares no factor with the number of choices.
Look lookOf(bool female, int n)
{
    Look l;
    l.female = female;
    int const f = female ? 1 : 0;
    l.skin = kSkins[(n * 5 + f) % 6];
    l.hair = kHairs[(n * 7 + 3 * f) % 6];
    l.helmet = kHelmets[(n + n / 6 + 2 * f) % 6];
    l.suit = kSuits[(n * 5 / 2 + 3 + f) % 6];
    l.hairStyle = (n * 3 + f) % 4;
    l.visor = (n + n / 4) % 4;
    l.beard = !female && n % 3 == 2;
    l.moustache = !female && !l.beard && n % 5 == 4;
    l.microphone = n % 2 == 0;
    return l;
}

// What the helmet's opening shows: the padding, the hair and the face, cut to the opening.
void drawFace(Canvas& inner, Look const& l, Pt open, float rx, float ry)
{
    Pen p(inner, float(inner.width) / 2, float(inner.height) / 2, float(std::min(inner.width, inner.height)));
    p.polygon(Oval(open, rx, ry), Rgba{44, 48, 60, 255});
    Rgba const hairDark = Shade(l.hair, 0.75f);
    // Hair that falls beside the face, behind it.
    if (l.female && (l.hairStyle == 0 || l.hairStyle == 1)) {
        float const bottom = l.hairStyle == 0 ? open.y + ry : open.y + ry * 0.45f;
        p.box(Pt{open.x - rx, open.y - ry}, Pt{open.x + rx, bottom}, rx * 0.5f, l.hair);
    }
    Pt const face{open.x, open.y + 0.035f};
    p.outline(Shade(l.skin, 0.7f), 0.012f);
    p.polygon(Oval(face, 0.14f, 0.18f, 0.28f), l.skin);
    p.outline(kLight, 0);
    if (l.female)
        for (float side : {-1.0f, 1.0f})
            p.glow(Pt{face.x + side * 0.085f, face.y + 0.045f}, 0.05f, WithAlpha(Rgba{236, 110, 110, 255}, 90));
    // Eyes and brows: large enough to stay two dots at badge size.
    float const eyeY = face.y - 0.02f;
    for (float side : {-1.0f, 1.0f}) {
        Pt const eye{face.x + side * 0.06f, eyeY};
        p.polygon(Oval(eye, 0.032f, 0.024f), kLight);
        p.circle(Pt{eye.x + side * 0.004f, eye.y + 0.002f}, 0.019f, kPupil);
        p.circle(Pt{eye.x - 0.006f, eye.y - 0.006f}, 0.006f, kLight);
        if (l.female)
            p.segment(Pt{eye.x + side * 0.028f, eye.y - 0.012f}, Pt{eye.x + side * 0.046f, eye.y - 0.026f}, 0.012f,
                      kPupil);
        float const lift = l.female ? 0.012f : 0.0f;
        // The brow's inner and outer ends: knit down in anger, up in worry, one raised when smug.
        float inner = -0.045f, outer = -0.05f - lift;
        if (l.mood == Look::Angry)
            inner = -0.028f, outer = -0.064f;
        else if (l.mood == Look::Wary)
            inner = -0.066f, outer = -0.046f;
        else if (l.mood == Look::Smug && side > 0)
            inner -= 0.022f, outer -= 0.026f;
        else if (l.mood == Look::Glad)
            inner -= 0.01f, outer -= 0.012f;
        p.segment(Pt{eye.x - side * 0.03f, eyeY + inner}, Pt{eye.x + side * 0.032f, eyeY + outer},
                  l.mood == Look::Angry ? 0.022f : 0.016f, l.old ? Shade(l.hair, 0.8f) : hairDark);
        if (l.old)
            for (float k : {0.0f, 1.0f})
                p.segment(Pt{eye.x + side * 0.04f, eyeY + 0.004f + 0.016f * k},
                          Pt{eye.x + side * 0.062f, eyeY - 0.004f + 0.024f * k}, 0.007f, Shade(l.skin, 0.72f));
    }
    if (l.mark == "monocle") {
        Pt const eye{face.x + 0.06f, eyeY};
        p.ring(eye, 0.04f, 0.01f, Rgba{236, 194, 58, 255});
        p.segment(Pt{eye.x + 0.03f, eye.y + 0.03f}, Pt{eye.x + 0.07f, eye.y + 0.16f}, 0.006f, Rgba{236, 194, 58, 255});
    } else if (l.mark == "scar") {
        p.segment(Pt{face.x - 0.1f, eyeY - 0.06f}, Pt{face.x - 0.045f, eyeY + 0.07f}, 0.012f, Rgba{170, 70, 70, 255});
        for (float t : {0.3f, 0.6f}) {
            Pt const at{face.x - 0.1f + 0.055f * t, eyeY - 0.06f + 0.13f * t};
            p.segment(Pt{at.x - 0.014f, at.y + 0.004f}, Pt{at.x + 0.014f, at.y - 0.004f}, 0.007f,
                      Rgba{170, 70, 70, 255});
        }
    } else if (l.mark == "goggles") {
        for (float side : {-1.0f, 1.0f}) {
            p.ring(Pt{face.x + side * 0.06f, eyeY}, 0.04f, 0.016f, Rgba{90, 70, 50, 255});
            p.circle(Pt{face.x + side * 0.06f, eyeY}, 0.034f, WithAlpha(Rgba{160, 220, 200, 255}, 70));
        }
        p.segment(Pt{face.x - 0.02f, eyeY}, Pt{face.x + 0.02f, eyeY}, 0.012f, Rgba{90, 70, 50, 255});
    } else if (l.mark == "earrings") {
        for (float side : {-1.0f, 1.0f})
            p.circle(Pt{face.x + side * 0.14f, face.y + 0.05f}, 0.018f, Rgba{236, 194, 58, 255});
    }
    p.segment(Pt{face.x, eyeY + 0.02f}, Pt{face.x + 0.012f, eyeY + 0.065f}, 0.014f, Shade(l.skin, 0.78f));
    float const mouthY = face.y + 0.095f;
    if (l.beard)
        p.polygon({Pt{face.x - 0.14f, face.y + 0.01f}, Pt{face.x - 0.1f, face.y + 0.15f}, Pt{face.x, face.y + 0.19f},
                   Pt{face.x + 0.1f, face.y + 0.15f}, Pt{face.x + 0.14f, face.y + 0.01f},
                   Pt{face.x + 0.07f, mouthY - 0.02f}, Pt{face.x - 0.07f, mouthY - 0.02f}},
                  l.hair);
    if (l.moustache)
        p.box(Pt{face.x - 0.055f, mouthY - 0.035f}, Pt{face.x + 0.055f, mouthY - 0.012f}, 0.012f, l.hair);
    Rgba const lips = l.female ? Rgba{196, 72, 84, 255} : Shade(l.skin, 0.55f);
    float const lipWidth = l.female ? 0.02f : 0.014f;
    // The mouth's left end, middle and right end, below (positive) or above the line.
    float left = 0, middle = 0.014f, right = 0, reach = 0.04f;
    switch (l.mood) {
    case Look::Glad:
        left = -0.008f, middle = 0.024f, right = -0.008f, reach = 0.05f;
        break;
    case Look::Smug:
        left = 0.008f, middle = 0.01f, right = -0.014f, reach = 0.045f;
        break;
    case Look::Wary:
        left = 0.004f, middle = 0.004f, right = 0.004f, reach = 0.03f;
        break;
    case Look::Angry:
        left = 0.018f, middle = -0.002f, right = 0.018f, reach = 0.045f;
        break;
    default:
        break;
    }
    p.segment(Pt{face.x - reach, mouthY + left}, Pt{face.x, mouthY + middle}, lipWidth, lips);
    p.segment(Pt{face.x, mouthY + middle}, Pt{face.x + reach, mouthY + right}, lipWidth, lips);
    if (l.old)
        for (float side : {-1.0f, 1.0f})
            p.segment(Pt{face.x + side * 0.04f, eyeY + 0.07f}, Pt{face.x + side * 0.062f, mouthY + 0.02f}, 0.007f,
                      Shade(l.skin, 0.75f));
    // The fringe under the helmet's brow.
    float const top = open.y - ry;
    switch (l.female ? 4 + l.hairStyle : l.hairStyle) {
    case 0:  // short, cut straight
        p.box(Pt{open.x - rx, top - 0.02f}, Pt{open.x + rx, top + 0.085f}, 0.03f, l.hair);
        break;
    case 1:  // swept to one side
    case 6:
        p.polygon({Pt{open.x - rx, top - 0.02f}, Pt{open.x + rx, top - 0.02f}, Pt{open.x + rx, top + 0.13f},
                   Pt{open.x + 0.02f, top + 0.07f}, Pt{open.x - rx, top + 0.1f}},
                  l.hair);
        break;
    case 2:  // curls
        for (int i = 0; i < 6; ++i)
            p.circle(Pt{open.x - rx + 0.02f + float(i) * (2 * rx - 0.04f) / 5, top + 0.055f + 0.012f * float(i % 2)},
                     0.045f, i % 2 ? l.hair : hairDark);
        break;
    case 3:  // shaved: a shadow of hair only
        p.box(Pt{open.x - rx, top - 0.02f}, Pt{open.x + rx, top + 0.05f}, 0.02f, WithAlpha(hairDark, 150));
        break;
    default:  // a fringe parted in the middle
        for (float side : {-1.0f, 1.0f})
            p.polygon(
                {Pt{open.x, top - 0.02f}, Pt{open.x + side * rx, top - 0.02f}, Pt{open.x + side * rx, top + 0.16f},
                 Pt{open.x + side * 0.04f, top + 0.075f}, Pt{open.x, top + 0.045f}},
                l.hair);
        break;
    }
    p.segment(Pt{open.x - rx * 0.5f, top + 0.03f}, Pt{open.x - rx * 0.1f, top + 0.02f}, 0.012f,
              WithAlpha(Shade(l.hair, 1.5f), 120));
}

// A robot pilot's face plate in the helmet's opening: two lit eyes of the character's colour,
// a grille for a mouth, the rank's bars on the brow; "?" on the plate for one drawn at random.
void drawRobotFace(Canvas& inner, Pt open, float rx, float ry, Rgba eyes, int rank, bool unknown)
{
    Pen p(inner, float(inner.width) / 2, float(inner.height) / 2, float(std::min(inner.width, inner.height)));
    p.polygon(Oval(open, rx, ry), Rgba{30, 34, 44, 255});
    Rgba const plate{150, 160, 174, 255};
    p.outline(Shade(plate, 0.5f), 0.014f);
    p.box(Pt{open.x - 0.15f, open.y - 0.14f}, Pt{open.x + 0.15f, open.y + 0.17f}, 0.06f, plate);
    p.outline(kLight, 0);
    if (unknown) {
        p.glow(Pt{open.x, open.y}, 0.16f, WithAlpha(eyes, 120));
        p.ring(Pt{open.x, open.y - 0.035f}, 0.05f, 0.028f, eyes);
        p.box(Pt{open.x - 0.04f, open.y - 0.09f}, Pt{open.x, open.y - 0.03f}, 0.0f, plate);
        p.segment(Pt{open.x + 0.05f, open.y - 0.03f}, Pt{open.x, open.y + 0.03f}, 0.028f, eyes);
        p.circle(Pt{open.x, open.y + 0.09f}, 0.018f, eyes);
        return;
    }
    for (float side : {-1.0f, 1.0f}) {
        Pt const eye{open.x + side * 0.065f, open.y - 0.03f};
        p.glow(eye, 0.07f, WithAlpha(eyes, 150));
        p.circle(eye, 0.034f, Rgba{20, 22, 28, 255});
        p.circle(eye, 0.024f, eyes);
        p.circle(Pt{eye.x - 0.008f, eye.y - 0.008f}, 0.007f, kLight);
    }
    for (int i = 0; i < 4; ++i) {
        float const x = open.x - 0.06f + 0.04f * float(i);
        p.segment(Pt{x, open.y + 0.07f}, Pt{x, open.y + 0.13f}, 0.014f, Rgba{60, 66, 80, 255});
    }
    for (int i = 0; i < rank; ++i) {
        float const x = open.x + (float(i) - float(rank - 1) / 2) * 0.05f;
        p.segment(Pt{x, open.y - 0.12f}, Pt{x, open.y - 0.085f}, 0.02f, Rgba{255, 214, 80, 255});
    }
}

}  // namespace pilots

namespace pilots {

// crowd=yes: three pilots, two behind at the sides and one before them, each its own face
// (the numbers n, n+1, n+2, the first of the other kind), cut to the one round.
bool drawCrowd(Asset const& asset, Canvas& c, std::string& why)
{
    struct Place {
        float x, y, size;
        int step;
    };
    Place const places[] = {{0.27f, 0.36f, 0.62f, 1}, {0.73f, 0.36f, 0.62f, 2}, {0.5f, 0.52f, 0.8f, 0}};
    Canvas all(c.width, c.height);
    for (Place const& place : places) {
        Asset one = asset;
        one.params.erase("crowd");
        int const side = std::max(8, int(float(std::min(c.width, c.height)) * place.size));
        one.width = one.height = side;
        one.params["n"] = std::to_string(asset.intParam("n", 1) + place.step * 5);
        if (place.step == 1)
            one.params["pilot"] = asset.param("pilot") == "female" ? "male" : "female";
        Canvas face(side, side);
        if (!DrawPortrait(one, face, why))
            return false;
        int const ox = int(float(c.width) * place.x) - side / 2, oy = int(float(c.height) * place.y) - side / 2;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                Rgba const p = face.at(x, y);
                all.blend(ox + x, oy + y, Rgba{p.r, p.g, p.b, 255}, p.a);
            }
    }
    Canvas round(c.width, c.height);
    Pen(round, float(c.width) / 2, float(c.height) / 2, float(std::min(c.width, c.height)))
        .circle(Pt{0, 0}, 0.5f, kLight);
    KeepInside(all, round);
    LayOver(c, all);
    return true;
}

}  // namespace pilots

bool DrawPortrait(Asset const& asset, Canvas& c, std::string& why)
{
    using namespace pilots;
    if (asset.param("crowd") == "yes")
        return drawCrowd(asset, c, why);
    std::string const pilot = asset.param("pilot", "");
    if (pilot != "male" && pilot != "female" && pilot != "robot") {
        why = "pilot=\"" + pilot + "\" is not male, female or robot";
        return false;
    }
    bool const robot = pilot == "robot";
    // A robot's eyes, rank (1 to 3 bars) and unknown ("?" for one chosen at random).
    Rgba eyes{90, 220, 240, 255};
    if (robot && !asset.param("eyes").empty() && !ParseColour(asset.param("eyes"), eyes)) {
        why = "eyes=\"" + asset.param("eyes") + "\" is not #rrggbb";
        return false;
    }
    int const rank = asset.intParam("rank", 1);
    if (rank < 1 || rank > 3) {
        why = "rank must be 1 to 3";
        return false;
    }
    bool const unknown = asset.param("unknown", "no") == "yes";
    // The number picks the features: given, or the file name's ("07.png" is 7).
    std::string::size_type const slash = asset.path.rfind('/');
    int const fromName = std::atoi(asset.path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    int const n = asset.intParam("n", robot ? 1 : fromName);
    if (n < 1 || n > 999) {
        why = "n must be 1 to 999 (given, or the number the file name starts with)";
        return false;
    }
    Look l = lookOf(pilot == "female", n);
    if (robot) {
        // Computer pilots wear the service's grey, their rank's colour on the helmet.
        Rgba const ranks[] = {{110, 150, 110, 255}, {200, 150, 60, 255}, {180, 70, 70, 255}};
        l.helmet = ranks[rank - 1];
        l.suit = Rgba{96, 104, 118, 255};
        l.visor = 0;
        l.microphone = false;
    }
    // A character's traits over the features the number picks.
    std::string const mood = asset.param("mood", "calm");
    static char const* const moods[] = {"calm", "glad", "smug", "wary", "angry"};
    auto const found = std::find_if(std::begin(moods), std::end(moods), [&](char const* m) { return mood == m; });
    if (found == std::end(moods)) {
        why = "mood=\"" + mood + "\" is not calm, glad, smug, wary or angry";
        return false;
    }
    l.mood = Look::Mood(found - std::begin(moods));
    l.old = asset.param("age") == "old";
    l.mark = asset.param("mark");
    if (!l.mark.empty() && l.mark != "monocle" && l.mark != "scar" && l.mark != "earrings" && l.mark != "goggles") {
        why = "mark=\"" + l.mark + "\" is not monocle, scar, earrings or goggles";
        return false;
    }
    for (auto [key, colour] : {std::pair{"helmet", &l.helmet}, std::pair{"suit", &l.suit}, std::pair{"hair", &l.hair},
                               std::pair{"skin", &l.skin}})
        if (!asset.param(key).empty() && !ParseColour(asset.param(key), *colour)) {
            why = std::string(key) + "=\"" + asset.param(key) + "\" is not #rrggbb";
            return false;
        }
    l.visor = asset.intParam("visor", l.visor);
    if (l.visor < 0 || l.visor > 3) {
        why = "visor must be 0 (clear), 1 (raised), 2 (half down) or 3 (tinted)";
        return false;
    }
    for (auto [key, flag] : {std::pair{"beard", &l.beard}, std::pair{"moustache", &l.moustache}})
        if (!asset.param(key).empty())
            *flag = asset.param(key) == "yes";
    bool const ranked = !robot && !asset.param("rank").empty();
    float const s = float(std::min(c.width, c.height));
    Canvas picture(c.width, c.height);
    Pen p(picture, float(c.width) / 2, float(c.height) / 2, s);

    // The ground is left nearly clear: the player's colour, drawn behind, fills it.
    p.glow(Pt{0, -0.05f}, 0.62f, WithAlpha(kLight, 70));

    Pt const open{0, -0.035f};
    float const rx = 0.2f, ry = 0.215f;
    // A ponytail shows past the helmet's side.
    if (l.female && l.hairStyle == 2)
        p.polygon({Pt{0.2f, -0.1f}, Pt{0.4f, 0.02f}, Pt{0.44f, 0.2f}, Pt{0.36f, 0.3f}, Pt{0.3f, 0.1f}}, l.hair);

    // The suit's shoulders; the chest stripe and the shoulder flash are cut out, so they show
    // the player's colour.
    p.outline(Shade(l.suit, 0.5f), 0.02f);
    p.box(Pt{-0.47f, 0.22f}, Pt{0.47f, 0.95f}, 0.24f, l.suit);
    p.outline(kLight, 0);
    p.box(Pt{-0.2f, 0.3f}, Pt{-0.12f, 0.9f}, 0.02f, Shade(l.suit, 0.82f));
    p.erasing(true);
    p.box(Pt{0.1f, 0.3f}, Pt{0.2f, 0.9f}, 0.02f, kLight);
    p.circle(Pt{-0.34f, 0.36f}, 0.055f, kLight);
    p.erasing(false);
    p.ring(Pt{-0.34f, 0.36f}, 0.055f, 0.014f, Shade(l.suit, 0.55f));
    p.circle(Pt{-0.06f, 0.4f}, 0.022f, Rgba{220, 60, 50, 255});
    p.circle(Pt{-0.06f, 0.47f}, 0.022f, Rgba{80, 200, 90, 255});

    // Long hair falls from under the helmet onto the shoulders.
    if (l.female && l.hairStyle != 3)
        for (float side : {-1.0f, 1.0f}) {
            float const reach = l.hairStyle == 0 ? 0.42f : 0.3f;
            p.polygon({Pt{side * 0.14f, 0.1f}, Pt{side * 0.34f, 0.05f}, Pt{side * 0.36f, reach},
                       Pt{side * 0.27f, reach + 0.05f}, Pt{side * 0.18f, 0.3f}},
                      l.hair);
        }

    // The helmet: a shell with ear pieces, the collar ring it sits on.
    Rgba const shellInk = Shade(l.helmet, 0.5f);
    p.outline(shellInk, 0.02f);
    p.circle(Pt{0, -0.06f}, 0.315f, l.helmet);
    for (float side : {-1.0f, 1.0f})
        p.circle(Pt{side * 0.3f, -0.02f}, 0.075f, Shade(l.helmet, 0.78f));
    p.box(Pt{-0.21f, 0.18f}, Pt{0.21f, 0.31f}, 0.06f, Rgba{150, 160, 172, 255});
    p.outline(kLight, 0);
    p.box(Pt{-0.17f, 0.21f}, Pt{0.17f, 0.235f}, 0.01f, Rgba{200, 208, 216, 255});
    p.glow(Pt{-0.14f, -0.26f}, 0.13f, WithAlpha(kLight, 150));

    Canvas inner(c.width, c.height), opening(c.width, c.height);
    if (robot)
        drawRobotFace(inner, open, rx, ry, eyes, rank, unknown);
    else
        drawFace(inner, l, open, rx, ry);
    Pen(opening, float(c.width) / 2, float(c.height) / 2, s).polygon(Oval(open, rx, ry), kLight);
    KeepInside(inner, opening);
    LayOver(picture, inner);
    p.ring(open, (rx + ry) / 2 + 0.01f, 0.04f, Shade(l.helmet, 0.62f));

    // The visor: clear glass, raised onto the brow, or lowered and tinted.
    Rgba const glint = WithAlpha(kLight, 170);
    switch (l.visor) {
    case 0:
        p.polygon(Oval(open, rx, ry), WithAlpha(Rgba{170, 210, 240, 255}, 40));
        p.segment(Pt{-0.12f, -0.17f}, Pt{-0.05f, -0.21f}, 0.025f, glint);
        break;
    case 1:
        p.outline(Rgba{120, 84, 20, 255}, 0.014f);
        p.box(Pt{-0.24f, -0.35f}, Pt{0.24f, -0.255f}, 0.045f, Rgba{232, 184, 64, 255});
        p.outline(kLight, 0);
        p.segment(Pt{-0.18f, -0.32f}, Pt{0.05f, -0.32f}, 0.018f, glint);
        break;
    case 2: {
        Canvas glass(c.width, c.height);
        Pen g(glass, float(c.width) / 2, float(c.height) / 2, s);
        g.box(Pt{-0.3f, -0.4f}, Pt{0.3f, open.y + 0.015f}, 0.0f, Rgba{30, 36, 52, 200});
        g.segment(Pt{-0.14f, -0.16f}, Pt{0.1f, -0.2f}, 0.03f, WithAlpha(kLight, 120));
        KeepInside(glass, opening);
        LayOver(picture, glass);
        p.segment(Pt{-rx, open.y + 0.015f}, Pt{rx, open.y + 0.015f}, 0.02f, Shade(l.helmet, 0.6f));
        break;
    }
    default:
        p.polygon(Oval(open, rx, ry), WithAlpha(Rgba{150, 170, 255, 255}, 45));
        p.segment(Pt{-0.13f, -0.12f}, Pt{-0.03f, -0.22f}, 0.035f, glint);
        p.segment(Pt{0.1f, 0.1f}, Pt{0.14f, 0.05f}, 0.02f, WithAlpha(kLight, 110));
        break;
    }
    // A human computer pilot's rank: gold bars on the helmet's brow, over a raised visor.
    if (ranked)
        for (int i = 0; i < rank; ++i) {
            float const x = (float(i) - float(rank - 1) / 2) * 0.075f;
            p.outline(Rgba{120, 84, 20, 255}, 0.01f);
            p.box(Pt{x - 0.025f, -0.36f}, Pt{x + 0.025f, -0.3f}, 0.01f, Rgba{255, 214, 80, 255});
            p.outline(kLight, 0);
        }
    if (l.microphone) {
        p.segment(Pt{0.3f, 0.0f}, Pt{0.12f, 0.13f}, 0.022f, Rgba{60, 64, 72, 255});
        p.circle(Pt{0.11f, 0.135f}, 0.03f, Rgba{40, 42, 50, 255});
    }

    // Cut to the round the avatar's disc and frame show.
    Canvas round(c.width, c.height);
    Pen(round, float(c.width) / 2, float(c.height) / 2, s).circle(Pt{0, 0}, 0.5f, kLight);
    KeepInside(picture, round);
    LayOver(c, picture);
    return true;
}

}  // namespace kbundle
