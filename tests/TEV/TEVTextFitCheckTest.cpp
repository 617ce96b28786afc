// The check every drawn scene goes through: which labels it calls cut. A text wider or taller
// than its label, partly past the picture's edge or flush with it, is cut; a text that fits,
// one that wraps into its box, one wholly off the picture and one inside a scroll area are
// not.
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

constexpr int kFitPictureWidth = 400;
constexpr int kFitPictureHeight = 300;

class TextFitCheckTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kFitPictureWidth, kFitPictureHeight, Fonts::Roboto); }
};

TEST_F(TextFitCheckTest, CutTextsAreNamedAndTextsThatFitAreNot)
{
    struct Case {
        const char* what;
        float x, y, w, h;
        const char* text;
        bool wraps, inScrollArea, cut;
    };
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
    const float sx = scene->GetRoot()->GetWidth() / float(kFitPictureWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->GetRoot()->RemoveAllChildren();
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", c.text, false);
        label->SetFontSize2Scale(32);
        label->SetMultiline(c.wraps ? Kiln::TextStyle::MULTILINE_WHOLE_WORDS : Kiln::TextStyle::MULTILINE_OFF);
        label->SetPosition(c.x * sx, c.y * sx);
        label->SetSize(c.w * sx, c.h * sx);
        label->SetName("caption");
        if (c.inScrollArea) {
            Ptr<TEV::ScrollArea> list = new TEV::ScrollArea;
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
            EXPECT_NE(found[0].label.find("caption"), std::string::npos) << found[0].label;
            EXPECT_EQ(found[0].text, c.text);
        }
    }
}

}  // namespace
