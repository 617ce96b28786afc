// The keys of areas (backgrounds and the image ratio) and of layout boxes (margins, gap,
// stretch factors), their read-back, and which keys each layout class takes.
#include "../Kiln/KilnResTestFixture.h"
#include "TEVLayoutTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAreaSetter.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVComponentUpdaterFactory.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVLayoutBox.h"
#include "TEV/TEVLayoutBoxSetter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kiln::Config;
using TEV::Area;
using TEV::BasicComponentSetter;
using TEV::Component;
using TEV::ComponentsLoader;
using TEV::LayoutBox;
using TEV::LayoutSize;

Ptr<Config> layoutYaml(const std::string& text)
{
    Ptr<Config> tree = Config::LoadFromYamlString(text.c_str(), int(text.size()));
    EXPECT_TRUE(tree) << text;
    return tree;
}

// A null value becomes "~", the mark these tests use for a key that is not written back.
std::string json(const Ptr<Config>& value)
{
    return value ? TEV::test::ValueText(value.Get()) : "~";
}

class AreaBoxSetterTest : public ResFixture {
protected:
    // The sizes matter: a.png is twice as wide as it is high, which the ratio test counts on,
    // while b.png is square.
    void SetUp() override
    {
        ResFixture::SetUp();
        writePng("a.png", 200, 100);
        writePng("b.png", 64, 64);
    }
    // The loader is released before the root component it was given, and both before the game and
    // the resource fixture.
    void TearDown() override
    {
        loader.reset();
        root = nullptr;
        game = nullptr;
        ResFixture::TearDown();
    }
    // Builds a one-component layout under a 300 x 200 root. The params are further top-level YAML
    // keys, separated by line breaks. Each call replaces the root and the loader, so a pointer
    // from an earlier call must not be used after it.
    Component* load(const std::string& className, const std::string& params)
    {
        root = new Component;
        root->SetSize(300, 200);
        loader = std::make_unique<ComponentsLoader>();
        loader->SetRootComponent(root.Get());
        loader->Load(layoutYaml("class_name: " + className + "\nname: it\n" + params).Get());
        loader->Resize(false);
        return loader->GetComponent("it");
    }
    // The cast is unchecked and rests on the class name passed beside it; the same goes for box
    // below.
    Area* area(const std::string& params) { return static_cast<Area*>(load("TEVArea", params)); }
    LayoutBox* box(const std::string& params) { return static_cast<LayoutBox*>(load("TEVLayoutHBox", params)); }
    BasicComponentSetter* setter() { return loader->GetSetter(loader->GetTopLevelNodes().front().Get()); }
    // What the setter would write for the key now: createDefault yields the current value, not a
    // fixed one. "~" means that the key exists but has nothing to write, while "no such key" means
    // that this setter does not define it, so a misspelt key cannot pass for an unwritten one.
    std::string saved(const char* key)
    {
        for (const Kiln::ConfigParamDefinition& d : setter()->GetDefinitions())
            if (d.name == key)
                return d.createDefault ? json(d.createDefault()) : "~";
        return "no such key";
    }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(300, 200);
    Ptr<Component> root;
    std::unique_ptr<ComponentsLoader> loader;
};

TEST_F(AreaBoxSetterTest, BackgroundKeysAndWhatTheyWriteBack)
{
    struct Case {
        const char* params;
        Area::BgType type;
        float u0, u1, v0, v1;
        const char* key;
        const char* saved;
    };
    const float d0 = Area::kDefaultSplit0;
    const float d1 = Area::kDefaultSplit1;
    // Splits that are not given keep their defaults and are left out when written: "3patch:
    // [b.png, 0.25]" sets u0 alone and writes u0 alone. An empty list still selects the kind. A
    // colour of three numbers gets alpha 255, and white, being the default, is written as {}. Keys
    // are applied in the order of the setter's definitions, not of the YAML, so in the last case
    // the colour wins although it is written first.
    const Case cases[] = {
        {"image: a.png", Area::BG_IMAGE, d0, d1, d0, d1, "image", "{image:a.png}"},
        {"9patch: [b.png, 0.25, 0.75, 0.2, 0.8]", Area::BG_9PATCH, 0.25f, 0.75f, 0.2f, 0.8f, "9patch",
         "{image:b.png,u0:0.25,u1:0.75,v0:0.2,v1:0.8}"},
        {"3patch: [b.png, 0.25]", Area::BG_3PATCH, 0.25f, d1, d0, d1, "3patch", "{image:b.png,u0:0.25}"},
        {"9patch: {image: b.png, v1: 0.5}", Area::BG_9PATCH, d0, d1, d0, 0.5f, "9patch", "{image:b.png,v1:0.5}"},
        {"3patch: []", Area::BG_3PATCH, d0, d1, d0, d1, "3patch", "{}"},
        {"bg_color: [10, 20, 30]", Area::BG_COLOR, d0, d1, d0, d1, "bg_color", "[10,20,30,255]"},
        {"bg_color: [255, 255, 255]", Area::BG_COLOR, d0, d1, d0, d1, "bg_color", "{}"},
        {"bg_color: {a: 1}", Area::BG_COLOR, d0, d1, d0, d1, "bg_color", "{}"},
        // Both: "bg_color" comes later in the list.
        {"bg_color: [1, 2, 3]\nimage: a.png", Area::BG_COLOR, d0, d1, d0, d1, "image", "~"},
    };
    for (const Case& c : cases) {
        Area* a = area(c.params);
        ASSERT_NE(a, nullptr) << c.params;
        EXPECT_EQ(a->GetBgType(), c.type) << c.params;
        EXPECT_FLOAT_EQ(a->GetPatchU0(), c.u0) << c.params;
        EXPECT_FLOAT_EQ(a->GetPatchU1(), c.u1) << c.params;
        EXPECT_FLOAT_EQ(a->GetPatchV0(), c.v0) << c.params;
        EXPECT_FLOAT_EQ(a->GetPatchV1(), c.v1) << c.params;
        EXPECT_EQ(saved(c.key), c.saved) << c.params;
        // Only the key of the current kind is written.
        int written = 0;
        // saved reads the setter of the latest load, which is this case's own. Each comparison
        // adds 0 or 1, so the sum counts the background keys that would be written.
        for (const char* key : {"9patch", "3patch", "image", "bg_color"})
            written += saved(key) != "~";
        EXPECT_EQ(written, 1) << c.params;
    }

    // The image stays loaded under a colour given after it; its path is no longer the setter's.
    Area* both = area("bg_color: [1, 2, 3]\nimage: a.png");
    EXPECT_NE(both->GetTexture(), nullptr);
    EXPECT_TRUE(static_cast<TEV::AreaSetter*>(setter())->GetImagePath().isEmpty());
    // A colour background reads back as the same colour.
    Area* white = area("bg_color: {}");
    EXPECT_EQ(white->GetBgColor().a, 255);
}

TEST_F(AreaBoxSetterTest, AnImageWithAColouredBackgroundIsStillWrittenAsItsImage)
{
    Area* a = area("image: a.png");
    // Changes the area directly, past its setter, which therefore still holds the image path. A
    // bg_color key in the layout clears that path, as the test above shows.
    a->SetBgColor(10, 20, 30, 255);
    EXPECT_EQ(saved("image"), "{image:a.png}");
}

TEST_F(AreaBoxSetterTest, SizeByImageRatio)
{
    // 200 x 100: the width stays, the height follows.
    Area* a = area("image: a.png\nsize: [100, 100]\nset_size_by_image_ratio: true");
    EXPECT_EQ(a->GetWidth(), 100.0f);
    EXPECT_EQ(a->GetHeight(), 50.0f);
    // 200 / 100 = 2, and the width of 100 divided by 2 gives the height of 50.
    EXPECT_EQ(a->GetLayout()->ratio, 2.0f);
    // The switch is not written back even though it was loaded as true.
    EXPECT_EQ(saved("set_size_by_image_ratio"), "~");

    // A patch or a colour gives no image ratio, so the size stays as set. The switch still creates
    // a layout here, with ratio 1, whereas false further down creates none.
    for (const char* params : {"3patch: b.png\nsize: [100, 80]\nset_size_by_image_ratio: true",
                               "bg_color: [1, 2, 3]\nsize: [100, 80]\nset_size_by_image_ratio: true"}) {
        Area* other = area(params);
        EXPECT_EQ(other->GetWidth(), 100.0f) << params;
        EXPECT_EQ(other->GetHeight(), 80.0f) << params;
        EXPECT_EQ(other->GetLayout()->ratio, 1.0f) << params;
    }
    Area* off = area("image: a.png\nsize: [100, 100]\nset_size_by_image_ratio: false");
    EXPECT_EQ(off->GetHeight(), 100.0f);
    EXPECT_FALSE(off->HasLayout());
}

TEST_F(AreaBoxSetterTest, BoxMarginsGapAndStretchFactors)
{
    // Joins the four sides clockwise from the top, the order in which a margin list is read. Sizes
    // print with six decimals, and relative ones with a percent sign.
    const auto margins = [](LayoutBox* b) {
        std::string out;
        for (const LayoutSize* s : {&b->marginTop, &b->marginRight, &b->marginBottom, &b->marginLeft})
            out += s->GetAsStr().c_str() + std::string(" ");
        return out;
    };
    struct Case {
        const char* params;
        const char* margins;
    };
    // A single value goes to all four sides. A list fills them in order and leaves the rest at 0,
    // so [1, 2] means top and right, unlike the CSS shorthand. A mapping sets nothing. In the last
    // case margin is applied before margin_left, whatever their order in the YAML, so the single
    // side keeps its 0.
    const Case cases[] = {
        {"margin: '10'", "10.000000 10.000000 10.000000 10.000000 "},
        {"margin: 5%", "5.000000% 5.000000% 5.000000% 5.000000% "},
        {"margin: [1, 2, 3, 4]", "1.000000 2.000000 3.000000 4.000000 "},
        {"margin: [1, 2]", "1.000000 2.000000 0.000000 0.000000 "},
        {"margin: {a: 1}", "0.000000 0.000000 0.000000 0.000000 "},
        {"margin_left: '0'\nmargin: '10'", "10.000000 10.000000 10.000000 0.000000 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(margins(box(c.params)), c.margins) << c.params;

    LayoutBox* b = box("margin_top: 11.2%\nstretch_factors: [1, 2]\nminimal_offset: 6");
    EXPECT_EQ(saved("stretch_factors"), "[1,2]");
    EXPECT_EQ(saved("minimal_offset"), "6");
    // The shorthand is not written back; the sides are written under their own keys.
    EXPECT_EQ(saved("margin"), "~");
    // Parsed again and compared as a number, because 11.2 has no exact float form and its text may
    // differ in the last digits.
    const LayoutSize back(Kiln::String(saved("margin_top").c_str()));
    EXPECT_TRUE(back.IsRelative());
    EXPECT_FLOAT_EQ(back.value, b->marginTop.value);
    // A lone number is not taken as a list of one. This load replaces the component b points to,
    // so it comes after the last use of b.
    EXPECT_EQ(box("stretch_factors: 3")->stretchFactors.size(), 0u);
}

TEST_F(AreaBoxSetterTest, EachLayoutClassTakesItsKeysInListOrder)
{
    // The definitions come in the order in which the keys are applied, so this compares behaviour
    // and not just names: moving a key can change which one wins.
    const auto keys = [this](const char* className) {
        load(className, "");
        std::string out;
        for (const Kiln::ConfigParamDefinition& d : setter()->GetDefinitions())
            out += std::string(d.name.c_str()) + " ";
        return out;
    };
    const std::string basicSet = "color visible always_in_layout extended_all extended_bottom ";
    const std::string basicResize =
        "hsize_policy vsize_policy lpadding_left lpadding_top lpadding_right lpadding_bottom lhalign lvalign "
        "is_by_center size scale position rotation set_size_by_ratio ";
    EXPECT_EQ(keys("TEVComponent"), basicSet + basicResize);
    // The image ratio comes last because it needs both the image and the size to be in place. The
    // area's background keys stand between the two basic groups.
    EXPECT_EQ(keys("TEVArea"), basicSet + "9patch 3patch image bg_color " + basicResize + "set_size_by_image_ratio ");
    // margin stands before the four single sides so that each of them can override it.
    const std::string box = basicSet +
                            "margin margin_top margin_right margin_bottom margin_left minimal_offset stretch_factors " +
                            basicResize;
    EXPECT_EQ(keys("TEVLayoutHBox"), box);
    EXPECT_EQ(keys("TEVLayoutVBox"), box);
    // The setter here is that of the last load, the TEVLayoutVBox one.
    EXPECT_TRUE(setter()->Is(TEV::LayoutBoxSetter::CLASS_NAME));
    EXPECT_TRUE(setter()->Is(BasicComponentSetter::CLASS_NAME));
    load("TEVArea", "");
    EXPECT_FALSE(setter()->Is(TEV::LayoutBoxSetter::CLASS_NAME));
    // An area's setter reports the basic setter's class name, so that name does not tell the two
    // apart.
    EXPECT_EQ(setter()->GetTEVClassName(), BasicComponentSetter::CLASS_NAME);
}

}  // namespace
