// The scroll area's layout keys: what a layout sets, what each key writes back, and a layout
// saved from the live tree and loaded again giving the same widget.
#include "TEVLayoutTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using Kiln::Config;
using TEV::Component;
using TEV::ComponentsLoader;
using TEV::UIScrollArea;

// Layout text is loaded into a live scroll area, which is then checked two ways: by its resulting
// geometry and by the values its setter gives back for each key. load builds the tree and finds
// the widget named "list", describe flattens the widget to one comparable line, and saved asks the
// loader's setter for a single key. The last test closes the loop by saving the tree as YAML and
// loading that into a second loader. Each layout needs one top-level node named "list", as the
// helpers look for that name and for the first node.
const char* const kFullLayout =
    "class_name: TEVUIScrollArea\n"
    "name: list\n"
    "size: [200, 150]\n"
    "vertical_scroll: false\n"
    "horizontal_scroll: true\n"
    "valign_center: true\n"
    "halign_center: true\n"
    "scrollbar: [thumb.png, track.png, 8]\n"
    "scrollbar_vertical_margin: [4, 6]\n"
    "canvas_size: [400, 100]\n"
    "scissor_padding: [10, 5%, 2, 3]\n"
    "children:\n"
    "  - {class_name: TEVComponent, name: row1, size: [50, 20]}\n"
    "  - {class_name: TEVComponent, name: row2, size: [50, 20], position: [0, 30]}\n";

// Everything the keys decide, as one line.
std::string describe(UIScrollArea* area)
{
    // Flags print as 0 or 1, the vertical one before the horizontal, so "scroll 01" means sideways
    // only.
    std::ostringstream out;
    const CIwFVec4& p = area->GetScissorPadding();
    out << "canvas " << area->GetCanvasSize().x << "x" << area->GetCanvasSize().y << " at " << area->GetCanvas()->GetX()
        << "," << area->GetCanvas()->GetY() << " scroll " << area->IsVerticalScroll() << area->IsHorizontalScroll()
        << " centre " << area->IsValignCenter() << area->IsHalignCenter() << " padding " << p.x << "," << p.y << ","
        << p.z << "," << p.w << " scissor " << area->GetScissorArea()->GetX() << "," << area->GetScissorArea()->GetY()
        << " " << area->GetScissorArea()->GetWidth() << "x" << area->GetScissorArea()->GetHeight();
    // Without a scrollbar there is no track, and the whole "bar" part is left out.
    if (TEV::Area* track = area->GetVerticalTrack())
        out << " bar " << track->GetX() << "," << track->GetY() << " " << track->GetWidth() << "x" << track->GetHeight()
            << (track->IsVisible() ? " shown" : " hidden");
    out << " rows";
    for (const Ptr<Component>& child : area->GetCanvas()->GetChildren())
        out << " " << child->GetName().c_str();
    return out.str();
}

class ScrollAreaSetterTest : public ::testing::Test {
protected:
    // Fills the caller's loader and root, which keep the tree alive behind the raw pointer
    // returned. Failures are EXPECTs because a gtest ASSERT cannot be used in a function that
    // returns a value; callers test for null instead.
    UIScrollArea* load(ComponentsLoader& loader, Ptr<Component>& root, const std::string& text)
    {
        root = new Component;
        // Far larger than the 200 x 150 area, so a percentage taken of the wrong component would
        // show: 5% is 7.5 of the area's height but 40 of the root's.
        root->SetSize(1000, 800);
        loader.SetRootComponent(root.Get());
        Ptr<Config> tree = Config::LoadFromYamlString(text.c_str(), int(text.size()));
        EXPECT_TRUE(tree) << text;
        loader.Load(tree.Get());
        loader.Resize(false);
        Component* found = loader.GetComponent("list");
        EXPECT_TRUE(found && found->Is(UIScrollArea::CLASS_NAME));
        return found && found->Is(UIScrollArea::CLASS_NAME) ? static_cast<UIScrollArea*>(found) : nullptr;
    }
    // The key's written-back value as short text, "~" when left out.
    std::string saved(ComponentsLoader& loader, const char* key)
    {
        TEV::BasicComponentSetter* setter = loader.GetSetter(loader.GetTopLevelNodes().front().Get());
        // createDefault yields the widget's present value here. An empty one means the key is not
        // written, which differs from a key the setter doesn't know.
        for (const Kiln::ConfigParamDefinition& d : setter->GetDefinitions())
            if (d.name == key)
                return d.createDefault ? TEV::test::ValueText(d.createDefault().Get()) : "~";
        return "no such key";
    }

    // Declared first, so the game exists before the loader and root and is destroyed after them.
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    ComponentsLoader loader;
    Ptr<Component> root;
};

TEST_F(ScrollAreaSetterTest, TheKeysSetTheAreaAndReadBackWhatTheyTook)
{
    // The expected numbers follow from 200 x 150: the canvas sits at (150 - 100) / 2 = 25, the
    // scissor measures 200 - 10 - 2 = 188 by 150 - 7.5 - 3 = 139.5, and the bar starts at 200 - 8
    // = 192 with a height of 150 - 4 - 6 = 140.
    UIScrollArea* area = load(loader, root, kFullLayout);
    ASSERT_TRUE(area);
    // The canvas size decides the scroll flags; a canvas lower than the view is centred.
    // The padding's percentage is of the area's height; the bar hides while nothing scrolls
    // vertically.
    EXPECT_EQ(describe(area),
              "canvas 400x100 at 0,25 scroll 01 centre 11 padding 10,7.5,2,3 scissor 10,7.5 "
              "188x139.5 bar 192,4 8x140 hidden rows row1 row2");
    // Values come back resolved: the padding's 5% returns as 7.5 units, not as a percentage.
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"vertical_scroll", "false"},
        {"horizontal_scroll", "true"},
        {"valign_center", "true"},
        {"halign_center", "true"},
        {"scrollbar", "[thumb.png,track.png,8]"},
        {"scrollbar_vertical_margin", "[4,6]"},
        {"canvas_size", "[400,100]"},
        {"scissor_padding", "[10,7.5,2,3]"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(saved(loader, k.key), k.value) << k.key;
}

TEST_F(ScrollAreaSetterTest, AbsentKeysLeaveTheAreaAsItWas)
{
    UIScrollArea* area = load(loader, root, "class_name: TEVUIScrollArea\nname: list\nsize: [200, 150]\n");
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->IsVerticalScroll());
    EXPECT_TRUE(area->IsHorizontalScroll());
    EXPECT_FALSE(area->IsValignCenter());
    EXPECT_EQ(area->GetVerticalTrack(), nullptr);
    // With no bar made, its two keys are left out, while padding and scroll flags always have a
    // value to write, even an untouched one.
    EXPECT_EQ(saved(loader, "scrollbar"), "~");
    EXPECT_EQ(saved(loader, "scrollbar_vertical_margin"), "~");
    EXPECT_EQ(saved(loader, "scissor_padding"), "[0,0,0,0]");
    EXPECT_EQ(saved(loader, "vertical_scroll"), "true");
}

// One value for all four sides, a mapping in x, y, z, w order, percentages of the width
// for left and right and of the height for top and bottom.
TEST_F(ScrollAreaSetterTest, ThePaddingForms)
{
    // On 200 x 150, w: 10% gives 15 from the height and a leading 10% gives 20 from the width.
    const struct {
        const char* value;
        const char* expected;
    } forms[] = {
        {"4", "[4,4,4,4]"},
        {"{x: 1, y: 2, z: 3, w: 10%}", "[1,2,3,15]"},
        {"[10%, 0, 0, 0]", "[20,0,0,0]"},
    };
    for (const auto& f : forms) {
        // A fresh loader for each form makes the first top-level node, which saved reads, that
        // form's own list.
        ComponentsLoader each;
        Ptr<Component> eachRoot;
        load(each, eachRoot,
             std::string("class_name: TEVUIScrollArea\nname: list\nsize: [200, 150]\nscissor_padding: ") + f.value +
                 "\n");
        EXPECT_EQ(saved(each, "scissor_padding"), f.expected) << f.value;
    }
}

TEST_F(ScrollAreaSetterTest, SavedAndLoadedAgainItIsTheSameWidget)
{
    UIScrollArea* first = load(loader, root, kFullLayout);
    ASSERT_TRUE(first);
    Ptr<Config> written = loader.CreateConfig();
    ASSERT_TRUE(written);
    Kiln::String yaml;
    written->SaveAsYamlString(yaml);

    // A separate loader and root keep the first widget alive for the comparison.
    ComponentsLoader again;
    Ptr<Component> againRoot;
    UIScrollArea* second = load(again, againRoot, yaml.c_str());
    ASSERT_TRUE(second) << yaml.c_str();
    EXPECT_EQ(describe(second), describe(first)) << yaml.c_str();
    // And once more from what the second one writes.
    Kiln::String yaml2;
    // The two saves are compared with each other, not with kFullLayout, whose percentage is
    // already resolved when written back.
    again.CreateConfig()->SaveAsYamlString(yaml2);
    EXPECT_EQ(std::string(yaml2.c_str()), std::string(yaml.c_str()));
}

}  // namespace
