// The check every drawn scene goes through: which labels it calls cut. A text wider or taller
// than its label, partly past the picture's edge or flush with it, is cut; a text that fits,
// one that wraps into its box, one wholly off the picture and one inside a scroll area are
// not. On the picture, a text too faint against what lies under it (wholly or across a light
// band) and a text over another that shows are named; a large text needs less contrast, and
// a text hidden under a plate or scrolled out of its list lies over nothing.
#include "TEVGlPictureFixture.h"
#include "TEVTextFitCheck.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScrollArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RC = Kiln::RefCountedPtr<TEV::Component>;

// Case positions and sizes are given in pixels of this picture; the tests turn them into scene
// units with the factor sx.
constexpr int kFitPictureWidth = 400;
constexpr int kFitPictureHeight = 300;

// Brings up a small picture for the fit cases. The legibility fixture derives from it, so both
// kinds of test share the same picture size and font.
class TextFitCheckTest : public GlPictureFixture {
protected:
    // The labels below ask for "#roboto", so the picture has to come up with that font.
    void SetUp() override { bringUpPicture(kFitPictureWidth, kFitPictureHeight, Fonts::Roboto); }
};

TEST_F(TextFitCheckTest, CutTextsAreNamedAndTextsThatFitAreNot)
{
    // One label on an otherwise empty scene: its box in picture pixels, its text, how it is set
    // up, and whether the check must call it cut.
    struct Case {
        const char* what;
        float x, y, w, h;
        const char* text;
        bool wraps, inScrollArea, cut;
    };
    // Several rows differ from another in one respect only, so the verdict hangs on that respect.
    // "Give up" moves from x 0 to x 12 and is no longer cut, and the swarm text in its 60-wide box
    // is cut on the root but not in a scroll area.
    const Case cases[] = {
        {"fits", 20, 20, 200, 50, "Start", false, false, false},
        {"wider than its box", 20, 20, 60, 50, "Meteoric swarm ahead", false, false, true},
        {"wraps into its box", 20, 20, 160, 200, "Meteoric swarm ahead of every ship", true, false, false},
        {"wraps past its box's foot", 20, 20, 120, 40, "Meteoric swarm ahead of every ship", true, false, true},
        {"half past the right edge", 330, 20, 200, 50, "Give up", false, false, true},
        {"flush with the left edge", 0, 120, 200, 50, "Give up", false, false, true},
        {"a little way in from the left edge", 12, 120, 200, 50, "Give up", false, false, false},
        {"wholly off the picture", 900, 20, 200, 50, "Give up", false, false, false},
        {"in a scroll area", 20, 20, 60, 50, "Meteoric swarm ahead", false, true, false},
    };
    ASSERT_NE(newScene(), nullptr);
    // Scene units per picture pixel, taken from the width and used for heights as well.
    const float sx = scene->GetRoot()->GetWidth() / float(kFitPictureWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one scene, so the label of the case before must go, or its misfit would
        // be counted again here.
        scene->GetRoot()->RemoveAllChildren();
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", c.text, false);
        label->SetFontSize2Scale(32);
        label->SetMultiline(c.wraps ? Kiln::TextStyle::MULTILINE_WHOLE_WORDS : Kiln::TextStyle::MULTILINE_OFF);
        label->SetPosition(c.x * sx, c.y * sx);
        label->SetSize(c.w * sx, c.h * sx);
        // The check reports a label by a string that contains its name, which is what the
        // expectation on found[0].label looks for.
        label->SetName("caption");
        if (c.inScrollArea) {
            Ptr<TEV::ScrollArea> list = new TEV::ScrollArea;
            // The list covers the whole root, so the label's own 60-wide box is still too narrow
            // for its text; being inside a scroll area is all that excuses it.
            list->SetSize(scene->GetRoot()->GetWidth(), scene->GetRoot()->GetHeight());
            list->Add(RC(label));
            scene->GetRoot()->Add(RC(list));
        } else {
            scene->GetRoot()->Add(RC(label));
        }
        scene->update(16);
        const std::vector<textfit::Misfit> found = textfit::misfits(*game, *scene);
        EXPECT_EQ(!found.empty(), c.cut);
        if (!found.empty()) {
            // Only the first misfit is read, and only when there is one, since indexing an empty
            // vector is undefined.
            EXPECT_NE(found[0].label.find("caption"), std::string::npos) << found[0].label;
            EXPECT_EQ(found[0].text, c.text);
        }
    }
}

// The legibility check of one picture: the scene as the case builds it, drawn with the
// registered check off so the case's own faults are counted here alone.
class LegibilityCheckTest : public TextFitCheckTest {
protected:
    // Steps the scene, draws it and returns what the legibility check finds. A failed picture
    // fails the test and returns an empty list, so a case that expects no finding cannot pass by
    // it.
    std::vector<textfit::Misfit> unreadableNow()
    {
        scene->update(16);
        // The hook is a global shared by every drawn scene, so it is kept here and put back below.
        const DrawnSceneCheck registered = drawnSceneCheck;
        drawnSceneCheck = nullptr;
        kgfx::test::Image shot;
        std::vector<textfit::Misfit> found;
        // The check also gets a callback to draw further pictures of the scene. Those go through
        // shoot too, so the hook has to stay null until unreadable has returned.
        if (shoot(nullptr, shot))
            found = textfit::unreadable(*game, {scene.Get()}, shot,
                                        [this](kgfx::test::Image& out) { return shoot(nullptr, out); });
        else
            ADD_FAILURE() << "no picture";
        drawnSceneCheck = registered;
        return found;
    }
    // Makes a label in a 300 x 60 pixel box without adding it to the scene. The position is
    // relative to whatever parent the caller adds it to, and the font size is passed on without
    // the sx factor.
    Ptr<TEV::BMLabel> caption(const char* name, const char* text, float x, float y, int size, CIwColour colour)
    {
        const float sx = scene->GetRoot()->GetWidth() / float(kFitPictureWidth);
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", text, false);
        label->SetFontSize2Scale(size);
        label->SetPosition(x * sx, y * sx);
        label->SetSize(300 * sx, 60 * sx);
        label->SetColor(colour);
        label->SetName(name);
        return label;
    }
    // Makes a plain coloured rectangle, given in picture pixels. The alpha is kept, so the same
    // helper serves as an opaque backdrop and as a half-clear shade.
    Ptr<TEV::Area> plate(float x, float y, float w, float h, CIwColour colour)
    {
        const float sx = scene->GetRoot()->GetWidth() / float(kFitPictureWidth);
        Ptr<TEV::Area> area = TEV::Area::CreateColor(colour.r, colour.g, colour.b, colour.a);
        area->SetPosition(x * sx, y * sx);
        area->SetSize(w * sx, h * sx);
        return area;
    }
};

TEST_F(LegibilityCheckTest, FaintTextsAreNamedWithTheirContrast)
{
    const CIwColour blue{30, 60, 150, 255}, darkBlue{20, 30, 90, 255}, white{255, 255, 255, 255};
    const CIwColour paleBlue{200, 215, 240, 255}, midBlue{90, 110, 200, 255};
    struct Case {
        const char* what;
        CIwColour text;
        int size;
        bool lightBand, shaded, faint;
    };
    const Case cases[] = {
        {"white on blue", white, 24, false, false, false},
        {"dark blue on blue", darkBlue, 24, false, false, true},
        {"white across a light band over its upper half", white, 24, true, false, true},
        {"a small pale text on mid blue (about 3.5 : 1)", paleBlue, 16, false, false, true},
        {"the same colours, large", paleBlue, 40, false, false, false},
        {"dark blue on blue behind a dialog's shade", darkBlue, 24, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(newScene(), nullptr);
        // The red channel tells the pale text from the others (200 against 255 and 20), and the
        // pale text alone gets the mid blue backdrop.
        const bool mid = c.text.r == paleBlue.r;
        scene->GetRoot()->Add(RC(plate(0, 0, 400, 300, mid ? midBlue : blue)));
        // The band covers y 20 to 42 and the caption's box starts at y 10. It is added before the
        // caption so that it lies under the text.
        if (c.lightBand)
            scene->GetRoot()->Add(RC(plate(0, 20, 400, 22, CIwColour{225, 235, 250, 255})));
        scene->GetRoot()->Add(RC(caption("caption", "Launch the shuttle", 20, 10, c.size, c.text)));
        // Added last, the shade lies over caption and backdrop alike. The colours are those of the
        // second case, which is named, so the shade alone makes the difference.
        if (c.shaded)
            scene->GetRoot()->Add(RC(plate(0, 0, 400, 300, CIwColour{0, 0, 0, 128})));
        const std::vector<textfit::Misfit> found = unreadableNow();
        EXPECT_EQ(!found.empty(), c.faint) << (found.empty() ? "" : found[0].where);
        if (!found.empty()) {
            EXPECT_NE(found[0].label.find("caption"), std::string::npos) << found[0].label;
            EXPECT_EQ(found[0].text, "Launch the shuttle");
            EXPECT_NE(found[0].where.find("contrast"), std::string::npos) << found[0].where;
        }
    }
}

TEST_F(LegibilityCheckTest, StringKeysAndEngineErrorTextsShownRawAreNamed)
{
    // White on this blue at size 24 passes the contrast cases above, so whatever is named here is
    // named for its wording.
    const CIwColour blue{30, 60, 150, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* text;
        const char* named;  // what the failure says, or null
    };
    // The near misses mark the limits of a string key: "ann_online" has one underscore where
    // "profile_in_friendlist" has two, "Ann_in_orbit" has two but begins with a capital, and
    // "2_players" begins with a digit.
    const Case cases[] = {
        {"wants_to_be_friend", "string key"},
        {"[[[UnknownError]]] error sending request", "error text"},
        {"Launch the shuttle", nullptr},
        {"profile_in_friendlist", "string key"},
        {"There is no string with key: rate_us", "lacks"},
        {"ann_online", nullptr},
        {"Ann_in_orbit", nullptr},
        {"2_players", nullptr},
        {"launch", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(newScene(), nullptr);
        scene->GetRoot()->Add(RC(plate(0, 0, 400, 300, blue)));
        scene->GetRoot()->Add(RC(caption("caption", c.text, 20, 10, 24, white)));
        const std::vector<textfit::Misfit> found = unreadableNow();
        // An ASSERT, because the next step reads found[0] whenever a name is expected.
        ASSERT_EQ(!found.empty(), c.named != nullptr);
        if (c.named) {
            EXPECT_NE(found[0].where.find(c.named), std::string::npos) << found[0].where;
        }
    }
}

// A list folds the row its edge cuts (squeezed and faded, its sign of more rows): that row is
// read once scrolled in, while a whole row of the same faint colours is named.
TEST_F(LegibilityCheckTest, ARowFoldedAtItsListsEdgeIsNotReadThere)
{
    const CIwColour blue{30, 60, 150, 255}, darkBlue{20, 30, 90, 255};
    ASSERT_NE(newScene(), nullptr);
    TEV::Component* root = scene->GetRoot();
    const float sx = root->GetWidth() / float(kFitPictureWidth);
    root->Add(RC(plate(0, 0, 400, 300, blue)));
    Ptr<TEV::ScrollArea> list = new TEV::ScrollArea;
    // Without a background of its own the list shows the blue plate, so both rows are judged
    // against the same colour.
    list->SetBgType(TEV::Area::BG_NONE);
    // The rows are 60 pixels high, so two need 120 and the list has 100: its edge cuts the second.
    list->SetSize(360 * sx, 100 * sx);
    list->SetPosition(20 * sx, 20 * sx);
    for (const char* name : {"whole", "folded"}) {
        Ptr<TEV::BMLabel> row = caption(name, name, 0, 0, 24, darkBlue);
        list->AddScrollItem(RC(row));
    }
    root->Add(RC(list));
    list->ArrangeComponentsToFirst();
    // Guards the premise: if the second row were not folded, the count below would say nothing
    // about folding.
    ASSERT_LT(list->GetScrollItem(1)->GetScaleY(), 1.0f) << "the second row is cut by the list's edge";
    const std::vector<textfit::Misfit> found = unreadableNow();
    // Both rows have the same faint colours, so exactly one finding means the folded row was
    // passed over.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "whole") << found[0].label;
}

TEST_F(LegibilityCheckTest, TextsOverTextsThatShowAreNamed)
{
    const CIwColour dark{10, 10, 30, 255}, white{255, 255, 255, 255};
    // Where the second text, "status", lies in relation to the first, "chat".
    enum class Second { Apart, Over, OverAShade, UnderAPlate, ScrolledAway };
    struct Case {
        const char* what;
        Second second;
        bool overlap;
    };
    const Case cases[] = {
        {"side by side", Second::Apart, false},
        {"one over the other", Second::Over, true},
        {"one over the other dimmed by a shade", Second::OverAShade, true},
        {"the lower one under the plate that carries the upper", Second::UnderAPlate, false},
        {"the lower one scrolled out of its list's frame", Second::ScrolledAway, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(newScene(), nullptr);
        TEV::Component* root = scene->GetRoot();
        root->Add(RC(plate(0, 0, 400, 300, white)));
        Ptr<TEV::BMLabel> chat = caption("chat", "Ready when you are", 20, 100, 24, dark);
        // At -50 inside a list that starts at 150, the text comes to y 100, the same place as in
        // the other cases but above the list's frame.
        if (c.second == Second::ScrolledAway) {
            const float sx = root->GetWidth() / float(kFitPictureWidth);
            Ptr<TEV::ScrollArea> list = new TEV::ScrollArea;
            list->SetPosition(0, 150 * sx);
            list->SetSize(root->GetWidth(), 150 * sx);
            chat->SetPosition(20 * sx, -50 * sx);
            list->Add(RC(chat));
            root->Add(RC(list));
        } else {
            root->Add(RC(chat));
        }
        // The first text's box ends at 100 + 60 = 160, so a text at 200 is clear of it.
        if (c.second == Second::Apart)
            root->Add(RC(caption("status", "CONNECTING", 20, 200, 24, dark)));
        else if (c.second == Second::OverAShade) {
            // The shade is added between the two texts and dims only the lower one. The upper text
            // is white here because the backdrop has turned dark.
            root->Add(RC(plate(0, 0, 400, 300, CIwColour{0, 0, 0, 150})));
            root->Add(RC(caption("status", "CONNECTING", 40, 108, 24, white)));
        } else if (c.second == Second::UnderAPlate) {
            // The opaque plate spans y 95 to 155 over the first text. The status is its child, so
            // its place is 10 + 10 = 20 across and 95 + 8 = 103 down, still over the hidden text.
            Ptr<TEV::Area> popup = plate(10, 95, 380, 60, white);
            popup->Add(RC(caption("status", "CONNECTING", 10, 8, 24, dark)));
            root->Add(RC(popup));
        } else {
            // Serves both Over and ScrolledAway: the upper text is the same, and only the lower
            // one's clipping differs.
            root->Add(RC(caption("status", "CONNECTING", 40, 108, 24, dark)));
        }
        const std::vector<textfit::Misfit> found = unreadableNow();
        EXPECT_EQ(!found.empty(), c.overlap) << (found.empty() ? "" : found[0].label + " " + found[0].where);
        if (!found.empty()) {
            // The finding belongs to the lower text; the upper one appears in its description, by
            // name and by wording.
            EXPECT_NE(found[0].label.find("chat"), std::string::npos) << found[0].label;
            EXPECT_NE(found[0].where.find("status"), std::string::npos) << found[0].where;
            EXPECT_NE(found[0].where.find("CONNECTING"), std::string::npos) << found[0].where;
        }
    }
}

}  // namespace
