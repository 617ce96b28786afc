// The layout check every drawn picture goes through, on planted faults: a notice over a
// scene's button or over a title its scene does not mark as a heading, a window over another
// window's text, a button drawn over another, a window and a web page left one colour; and the
// layouts it lets pass (a dialog over the scene under it, a notice over a marked heading, a
// window dimmed behind a shade, a button's own plate, a window whose text shows).
#include "TEVGlPictureFixture.h"
#include "TEVLayoutCheck.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVWebViewArea.h"

#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RC = Kiln::RefCountedPtr<TEV::Component>;

// Every position and size in these tests is given in pixels of this 400 x 300 picture and turned
// into scene units by unit().
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A window whose title a notice may lie over.
class HeadedScene : public TEV::Scene {
public:
    // Appends to the list, so headings another source has already put there stay.
    void GetNoticeHeadings(std::vector<TEV::Component*>& out) override
    {
        out.insert(out.end(), headings.begin(), headings.end());
    }
    // Plain pointers that hold no reference: a component listed here has to be kept alive
    // elsewhere, as the test does by adding it to the scene's root.
    std::vector<TEV::Component*> headings;
};

class LayoutCheckTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kWidth, kHeight, Fonts::Roboto); }
    void TearDown() override
    {
        // The references to the upper scenes are dropped while the fixture, and the game the
        // scenes were added to, still stand.
        upper.clear();
        GlPictureFixture::TearDown();
    }
    // Scene units per picture pixel. With a root 800 wide a unit is 2, and a plate asked for at x
    // = 60 is set at 120. The width's ratio serves both axes, and the scene must exist, so
    // newScene() comes first.
    float unit() const { return scene->GetRoot()->GetWidth() / float(kWidth); }
    // A scene over the fixture's (a window), or the notices' scene.
    TEV::Scene* sceneOver(bool notices = false)
    {
        Ptr<TEV::Scene> s = notices ? Ptr<TEV::Scene>(new TEV::PopupScene) : Ptr<TEV::Scene>(new TEV::Scene);
        game->AddScene(s.Get());
        s->loadResources();
        // Holds the scene for the rest of the case, which keeps the returned plain pointer valid,
        // and records its place in the drawing order.
        upper.push_back(s);
        return s.Get();
    }
    // The position counts from whatever parent the plate is added to: the picture's corner under a
    // root, the button's corner under a button.
    Ptr<TEV::Area> plate(float x, float y, float w, float h, CIwColour colour)
    {
        Ptr<TEV::Area> area = TEV::Area::CreateColor(colour.r, colour.g, colour.b, colour.a);
        area->SetPosition(x * unit(), y * unit());
        area->SetSize(w * unit(), h * unit());
        return area;
    }
    Ptr<TEV::Button> button(const char* name, float x, float y, CIwColour colour = CIwColour{40, 90, 160, 255})
    {
        Ptr<TEV::Button> b = new TEV::Button(1);
        b->SetName(name);
        b->SetPosition(x * unit(), y * unit());
        b->SetSize(120 * unit(), 40 * unit());
        // The face fills exactly the button's 120 x 40 box. Each button therefore has a child
        // drawn over its whole area, which the check must not take for a cover.
        Ptr<TEV::Area> face = plate(0, 0, 120, 40, colour);
        b->Add(RC(face));
        return b;
    }
    Ptr<TEV::BMLabel> caption(const char* name, const char* text, float x, float y, CIwColour colour)
    {
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", text, false);
        label->SetFontSize2Scale(24);
        label->SetPosition(x * unit(), y * unit());
        // The box is 200 x 40 however short the text is, so the overlaps in the cases below are
        // worked out from the box and not from the letters.
        label->SetSize(200 * unit(), 40 * unit());
        label->SetColor(colour);
        label->SetName(name);
        return label;
    }
    HeadedScene* headedSceneOver()
    {
        // Typed as HeadedScene so that the caller can fill headings after the title exists; upper
        // gets its own reference to the same object, which outlives this local one.
        Ptr<HeadedScene> s = new HeadedScene;
        game->AddScene(s.Get());
        s->loadResources();
        upper.push_back(Ptr<TEV::Scene>(s.Get()));
        return s.Get();
    }
    // Updates and draws the fixture's scene with those in upper over it, then runs the check on
    // that picture. The check also gets a callback that draws the same scenes into another image,
    // for when it needs a second picture.
    std::vector<layoutcheck::Misfit> faultsNow()
    {
        // Bottom scene first: the order of this list is the order of the windows, and the check is
        // given the same list as the drawing.
        std::vector<Kiln::BaseScene*> drawn{scene.Get()};
        for (const Ptr<TEV::Scene>& s : upper) {
            s->update(16);
            drawn.push_back(s.Get());
        }
        scene->update(16);
        const DrawnSceneCheck registered = drawnSceneCheck;
        // The registered check is set aside while the pictures here are taken, so that the planted
        // faults come back as a result for the test to judge. It is put back before returning,
        // whether or not the drawing worked.
        drawnSceneCheck = nullptr;
        kgfx::test::Image shot;
        std::vector<layoutcheck::Misfit> found;
        // A failed drawing returns an empty list, which looks like a clean layout; the recorded
        // failure keeps a case that expects no fault from passing on it.
        if (drawScenes(drawn, shot))
            found = layoutcheck::faults(*game, drawn, shot,
                                        [&](kgfx::test::Image& again) { return drawScenes(drawn, again); });
        else
            ADD_FAILURE() << "no picture";
        drawnSceneCheck = registered;
        return found;
    }
    bool drawScenes(const std::vector<Kiln::BaseScene*>& drawn, kgfx::test::Image& shot)
    {
        // The scenes are spelled out for each count because shoot() takes them as a braced list.
        // The list holds the fixture's scene and at most two upper ones; a case with more windows
        // needs a further branch here.
        switch (drawn.size()) {
        case 1:
            return shoot({drawn[0]}, nullptr, shot);
        case 2:
            return shoot({drawn[0], drawn[1]}, nullptr, shot);
        default:
            return shoot({drawn[0], drawn[1], drawn[2]}, nullptr, shot);
        }
    }
    std::vector<Ptr<TEV::Scene>> upper;
};

TEST_F(LayoutCheckTest, WhatCoversATextOrAControlOfAnotherWindowOrAnotherControlIsNamed)
{
    const CIwColour ground{20, 30, 50, 255}, white{255, 255, 255, 255}, grey{120, 120, 130, 255};
    enum class Plant {
        DialogOverTheScene,
        NoticeOverTheScenesButton,
        NoticeBesideIt,
        NoticeOverAMarkedHeading,
        NoticeOverAnUnmarkedTitle,
        WindowOverAnotherWindowsText,
        WindowOverItBehindAShade,
        ButtonOverButton,
        ButtonsApart,
    };
    struct Case {
        const char* what;
        Plant plant;
        const char* named;  // the part the fault names, null for none
    };
    const Case cases[] = {
        {"a dialog over the scene under it", Plant::DialogOverTheScene, nullptr},
        {"a notice over the scene's button", Plant::NoticeOverTheScenesButton, "start"},
        {"a notice beside it", Plant::NoticeBesideIt, nullptr},
        {"a notice over a title its scene marks as a heading", Plant::NoticeOverAMarkedHeading, nullptr},
        {"a notice over the same title unmarked", Plant::NoticeOverAnUnmarkedTitle, "heading"},
        {"a window over another window's text", Plant::WindowOverAnotherWindowsText, "title"},
        {"a window over it behind a shade", Plant::WindowOverItBehindAShade, nullptr},
        {"a button drawn over another", Plant::ButtonOverButton, "start"},
        {"two buttons apart", Plant::ButtonsApart, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no upper windows and a new bottom scene, so nothing planted
        // earlier can be reported again.
        upper.clear();
        ASSERT_NE(newScene(), nullptr);
        TEV::Component* root = scene->GetRoot();
        root->Add(RC(plate(0, 0, 400, 300, ground)));
        // Covers x 20 to 140 and y 20 to 60; the notice, dialog and second button below are placed
        // against this box.
        root->Add(RC(button("start", 20, 20)));
        switch (c.plant) {
        case Plant::DialogOverTheScene:
            sceneOver()->GetRoot()->Add(RC(plate(60, 10, 200, 120, grey)));
            break;
        case Plant::NoticeOverTheScenesButton:
        case Plant::NoticeBesideIt: {
            // At 100 the notice spans x 100 to 250 and y 30 to 90, covering a 40 x 30 corner of
            // the button. At 200 it starts 60 pixels past the button's right edge.
            const float x = c.plant == Plant::NoticeBesideIt ? 200 : 100;
            sceneOver(true)->GetRoot()->Add(RC(plate(x, 30, 150, 60, grey)));
            break;
        }
        case Plant::NoticeOverAMarkedHeading:
        case Plant::NoticeOverAnUnmarkedTitle: {
            HeadedScene* window = headedSceneOver();
            // The title's box is x 170 to 370, y 200 to 240, and the notice covers it up to x =
            // 350. Both cases share this geometry, so the marking alone decides the outcome.
            Ptr<TEV::BMLabel> title = caption("heading", "Achievements", 170, 200, white);
            window->GetRoot()->Add(RC(title));
            if (c.plant == Plant::NoticeOverAMarkedHeading)
                window->headings.push_back(title.Get());
            sceneOver(true)->GetRoot()->Add(RC(plate(150, 190, 200, 60, grey)));
            break;
        }
        case Plant::WindowOverAnotherWindowsText:
        case Plant::WindowOverItBehindAShade: {
            TEV::Component* window = sceneOver()->GetRoot();
            window->Add(RC(plate(150, 100, 240, 150, grey)));
            window->Add(RC(caption("title", "Unfinished game", 170, 110, white)));
            // The second window's white plate spans x 200 to 380 and y 90 to 150, over most of the
            // title's box (170 to 370, 110 to 150). The shade is added before that plate, so it
            // dims the lower window and not the plate.
            TEV::Component* next = sceneOver()->GetRoot();
            if (c.plant == Plant::WindowOverItBehindAShade)
                next->Add(RC(plate(0, 0, 400, 300, CIwColour{0, 0, 0, 160})));
            next->Add(RC(plate(200, 90, 180, 60, white)));
            break;
        }
        case Plant::ButtonOverButton:
        case Plant::ButtonsApart:
            // At 80 the new button covers x 80 to 140, y 40 to 60 of the first. It is added later
            // and so lies on top, and the fault is expected to name the covered button, "start".
            root->Add(RC(button("rate", c.plant == Plant::ButtonsApart ? 200 : 80, 40, CIwColour{160, 60, 40, 255})));
            break;
        }
        const std::vector<layoutcheck::Misfit> found = faultsNow();
        if (!c.named) {
            // The streamed text is evaluated only when the expectation fails, that is when found
            // has a first element to read.
            EXPECT_TRUE(found.empty()) << found[0].label << " " << found[0].where;
            continue;
        }
        // Stops the test on an empty list, since the next line reads its first element.
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found[0].label.find(c.named), std::string::npos) << found[0].label << " " << found[0].where;
    }
}

TEST_F(LayoutCheckTest, AWindowOrAWebPageLeftOneColourIsNamed)
{
    const CIwColour grey{120, 120, 130, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* what;
        CIwColour text;
        bool page, blank;
    };
    const Case cases[] = {
        {"a window whose text shows", white, false, false},
        {"a window whose text is its own colour", grey, false, true},
        {"a web page drawn over a window", white, true, false},
        {"a web page nothing draws", white, true, true},
    };
    ASSERT_EQ(s3eWebViewInit(), S3E_RESULT_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        upper.clear();
        ASSERT_NE(newScene(), nullptr);
        TEV::Component* root = scene->GetRoot();
        // The window spans x 50 to 350 and y 50 to 250; the caption, placed from the window's
        // corner, has its box at 70 to 270 by 70 to 110.
        Ptr<TEV::Area> window = plate(50, 50, 300, 200, grey);
        window->Add(RC(caption("title", "News", 20, 20, c.text)));
        root->Add(RC(window));
        Ptr<TEV::WebViewArea> page;
        if (c.page) {
            page = new TEV::WebViewArea;
            // Over the window's text (its page drawn there) or on a flat part of the picture.
            page->SetPosition(60 * unit(), (c.blank ? 160 : 60) * unit());
            // The drawn page covers y 60 to 100, across the caption. The blank one covers y 160 to
            // 240, below the caption and still inside the window, where the picture is plain grey.
            page->SetSize(200 * unit(), (c.blank ? 80 : 40) * unit());
            page->SetUrl("rom://page.html");
            root->Add(RC(page));
            page->ShowWebView();
        }
        const std::vector<layoutcheck::Misfit> found = faultsNow();
        if (page) {
            // Confirms that a web view really existed while the picture was judged; Clean() comes
            // only after the check, and before the web view library is terminated.
            EXPECT_NE(page->GetMainView(), nullptr);
            page->Clean();
        }
        EXPECT_EQ(!found.empty(), c.blank) << (found.empty() ? "" : found[0].label + " " + found[0].where);
        if (!found.empty()) {
            EXPECT_NE(found[0].where.find("blank"), std::string::npos) << found[0].where;
        }
    }
    s3eWebViewTerminate();
}

}  // namespace
