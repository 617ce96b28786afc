// The keys of layout nodes as the setters of components, areas and layout boxes apply them:
// a table of value forms and defaults, absent keys leaving the component alone, the order
// of the definition lists (preset values first) whatever the order of the YAML mapping,
// and the values read back for saving.
#include "TEVLayoutTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAreaSetter.h"
#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVLayoutBox.h"
#include "TEV/TEVLayoutBoxSetter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kiln::Config;
using TEV::Area;
using TEV::BasicComponentSetter;
using TEV::Component;
using TEV::ComponentLayout;
using TEV::ComponentsLoader;
using TEV::LayoutBox;
using TEV::LayoutSize;

// A tree that fails to parse is reported with its text, and the null pointer is still returned,
// because a fatal assertion cannot be used in a function that returns a value.
Ptr<Config> yaml(const std::string& text)
{
    Ptr<Config> tree = Config::LoadFromYamlString(text.c_str(), int(text.size()));
    EXPECT_TRUE(tree) << text;
    return tree;
}

// One node of the class under a 300 x 200 root, loaded and resized once.
class SetterTest : public ::testing::Test {
protected:
    // The class and name lines are put in front of params, so params must hold top-level keys with
    // no indentation. Each call replaces the root and the loader; components and setters from an
    // earlier load must not be used afterwards.
    Component* load(const std::string& className, const std::string& params, int resizes = 1)
    {
        root = new Component;
        root->SetSize(300, 200);
        loader = std::make_unique<ComponentsLoader>();
        loader->SetRootComponent(root.Get());
        loader->Load(yaml("class_name: " + className + "\nname: it\n" + params).Get());
        for (int i = 0; i < resizes; ++i)
            loader->Resize(false);
        return loader->GetComponent("it");
    }
    static std::string colourOf(const CIwColour& c)
    {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    }
    // load() makes a single top-level node, so the first is the one named "it". Its setter stays
    // bound to that component, which lets a test apply further nodes to it.
    BasicComponentSetter* setterOf() { return loader->GetSetter(loader->GetTopLevelNodes().front().Get()); }
    // The key's saved value as one line of YAML ("~" for nothing saved).
    std::string saved(const char* key)
    {
        // Reads the component as it is now, not the YAML it was loaded from. Definitions without a
        // createDefault are passed over, so such a key ends as "no such key", while one whose
        // function returns null gives "~".
        for (const Kiln::ConfigParamDefinition& d : setterOf()->GetDefinitions()) {
            if (d.name != key || !d.createDefault)
                continue;
            Ptr<Config> value = d.createDefault();
            if (!value)
                return "~";
            return TEV::test::ValueText(value.Get());
        }
        return "no such key";
    }

    // Declared first, so it is built before the root and the loader and destroyed after them.
    TEV::test::TestGame game{300, 200};
    Ptr<Component> root;
    std::unique_ptr<ComponentsLoader> loader;
};

TEST_F(SetterTest, BasicKeysForATableOfValueForms)
{
    struct Case {
        const char* params;
        std::function<std::string(Component*)> read;
        const char* expected;
    };
    // A list may be short, the missing number being 0 ([7] gives 7x0), but a mapping needs both
    // keys ({w: 10} gives 0x0). An expanding policy leaves its axis at 0, and an unknown policy
    // word acts as fixed. With set_size_by_ratio the height is the width over the ratio, 100 / 2 =
    // 50; a ratio of 0 changes nothing.
    const auto size = [](Component* c) {
        return std::to_string(int(c->GetWidth())) + "x" + std::to_string(int(c->GetHeight()));
    };
    // Centring uses the size and the pivot: a 100 x 50 component in the 300 x 200 root goes to
    // (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75, but with a centred pivot to the root's
    // middle, 150,100.
    const auto position = [](Component* c) {
        return std::to_string(int(c->GetX())) + "," + std::to_string(int(c->GetY()));
    };
    // Channels the list does not give stay at 255, so [10] reads 10,255,255,255. A number over 255
    // wraps: 300 - 256 = 44. A hex text that is too short leaves the colour white.
    const auto colour = [](Component* c) { return colourOf(c->modelValues.colour); };
    // Cuts the six decimals of to_string down to two, "2.000000" to "2.00"; this holds for scales
    // below 10. A single number, alone or in a list, sets both axes.
    const auto scale = [](Component* c) {
        return std::to_string(c->GetScaleX()).substr(0, 4) + "," + std::to_string(c->GetScaleY()).substr(0, 4);
    };
    // extended_all sets the four sides and extended_bottom then replaces the bottom one, so 4 with
    // 9 reads 4,4,4,9.
    const auto hit = [](Component* c) {
        const Component::Margin& m = c->hitMargin;
        return std::to_string(int(m.left)) + "," + std::to_string(int(m.top)) + "," + std::to_string(int(m.right)) +
               "," + std::to_string(int(m.bottom));
    };
    const Case cases[] = {
        {"size: [100, 50]", size, "100x50"},
        {"size: {w: 40, h: 30}", size, "40x30"},
        {"size: [parent, 20]", size, "300x20"},
        {"size: {w: parent, h: parent}", size, "300x200"},
        {"size: {w: 10}", size, "0x0"},
        {"size: [7]", size, "7x0"},
        {"size: []", size, "0x0"},
        {"size: [40, 10]\nscale: [2, 3]\n", size, "40x10"},
        {"size: [this, this]", size, "0x0"},
        {"hsize_policy: expanding\nsize: [100, 50]", size, "0x50"},
        {"vsize_policy: expanding\nsize: [100, 50]", size, "100x0"},
        {"hsize_policy: sideways\nsize: [100, 50]", size, "100x50"},
        {"position: [5, 6]", position, "5,6"},
        {"position: {x: 5, y: 6}", position, "5,6"},
        {"position: {x: 5}", position, "0,0"},
        {"position: [8]", position, "8,0"},
        {"position: nowhere", position, "0,0"},
        {"size: [100, 50]\nposition: center", position, "100,75"},
        {"size: [100, 50]\nposition: [center, 3]", position, "100,3"},
        {"size: [100, 50]\nis_by_center: true\nposition: [center, center]", position, "150,100"},
        {"color: [10, 20, 30]", colour, "10,20,30,255"},
        {"color: [10, 20, 30, 40]", colour, "10,20,30,40"},
        {"color: [300, 0, 0]", colour, "44,0,0,255"},
        {"color: ff8000", colour, "255,128,0,255"},
        {"color: '#ff8000'", colour, "255,128,0,255"},
        {"color: ff", colour, "255,255,255,255"},
        {"color: {}", colour, "255,255,255,255"},
        {"color: [10]", colour, "10,255,255,255"},
        {"scale: 2", scale, "2.00,2.00"},
        {"scale: [2, 3]", scale, "2.00,3.00"},
        {"scale: [4]", scale, "4.00,4.00"},
        {"scale: {}", scale, "1.00,1.00"},
        {"scale: uiScale", scale, "1.00,1.00"},
        {"extended_all: 4", hit, "4,4,4,4"},
        {"extended_all: 4\nextended_bottom: 9", hit, "4,4,4,9"},
        {"extended_bottom: 9", hit, "0,0,0,9"},
        {"visible: false", [](Component* c) { return std::string(c->IsVisible() ? "shown" : "hidden"); }, "hidden"},
        {"always_in_layout: true", [](Component* c) { return std::string(c->IsAlwaysInLayout() ? "kept" : "dropped"); },
         "kept"},
        {"rotation: 1.5", [](Component* c) { return std::to_string(c->GetAngle()).substr(0, 3); }, "1.5"},
        {"size: [100, 0]\nset_size_by_ratio: 2", size, "100x50"},
        {"size: [100, 50]\nset_size_by_ratio: 0", size, "100x50"},
    };
    // Each row gets a newly made component, so a value no key sets reads as the class's default.
    for (const Case& c : cases) {
        Component* it = load("TEVComponent", c.params);
        ASSERT_NE(it, nullptr) << c.params;
        EXPECT_EQ(c.read(it), c.expected) << c.params;
    }
}

TEST_F(SetterTest, ThisSizeIsTheScaledOwnSizeAndUiScaleIsTheLoaders)
{
    Component* it = load("TEVComponent", "size: [40, 10]\nscale: [2, 3]\n");
    ASSERT_NE(it, nullptr);
    // A second node's "this" at the next resize: the own size, scaled.
    ComponentsLoader::SettingsNode node(yaml("class_name: TEVComponent\nsize: [this, this]").Get(), nullptr);
    // The loaded size is 40 x 10 and the scale 2 by 3, so "this" comes to 40 * 2 = 80 and 10 * 3 =
    // 30.
    setterOf()->Resize(node);
    EXPECT_EQ(it->GetWidth(), 80.0f);
    EXPECT_EQ(it->GetHeight(), 30.0f);

    // The setter takes uiScale from the loader that made it, at the time of the resize; the table
    // above reads 1.00 for the same key because no scale had been set there.
    loader->SetUIScale(1.5f);
    ComponentsLoader::SettingsNode ui(yaml("class_name: TEVComponent\nscale: uiScale").Get(), nullptr);
    setterOf()->Resize(ui);
    EXPECT_EQ(it->GetScaleX(), 1.5f);
    EXPECT_EQ(it->GetScaleY(), 1.5f);
}

TEST_F(SetterTest, AbsentKeysLeaveTheComponentAsItIs)
{
    Component* it = load("TEVComponent", "size: [10, 20]\nposition: [1, 2]\ncolor: [1, 2, 3, 4]\nscale: 2\n");
    ASSERT_NE(it, nullptr);
    // The angle and the visibility are set by hand to values other than the defaults, so a setter
    // that wrote a default for an absent key would show.
    it->SetAngle(0.5f);
    it->SetVisible(false);
    ComponentsLoader::SettingsNode nothing(yaml("class_name: TEVComponent\nunknown: 3").Get(), nullptr);
    // Both passes are run because the keys are divided between them: colour and visibility are
    // applied by Set(), size by Resize().
    setterOf()->Set(nothing);
    setterOf()->Resize(nothing);
    EXPECT_EQ(it->GetWidth(), 10.0f);
    EXPECT_EQ(it->GetX(), 1.0f);
    EXPECT_EQ(colourOf(it->modelValues.colour), "1,2,3,4");
    EXPECT_EQ(it->GetScaleX(), 2.0f);
    EXPECT_EQ(it->GetAngle(), 0.5f);
    EXPECT_FALSE(it->IsVisible());
    EXPECT_FALSE(it->HasLayout()) << "no layout key, no layout record";
}

TEST_F(SetterTest, KeysApplyInListOrderWhateverTheMappingSays)
{
    // "size" comes before "hsize_policy" in the mapping and after it in the list; the
    // position is centred with the final size and pivot.
    Component* it =
        load("TEVComponent", "position: [center, 0]\nsize: [100, 50]\nis_by_center: true\nhsize_policy: expanding\n");
    ASSERT_NE(it, nullptr);
    // The policy is already recorded when the size is applied, so the 100 is not taken for the
    // width.
    EXPECT_EQ(it->GetWidth(), 0.0f);
    EXPECT_EQ(it->GetHeight(), 50.0f);
    // Half of the root's 300. Had the position been worked out first from the full size and a
    // corner pivot, it would be (300 - 100) / 2 = 100.
    EXPECT_EQ(it->GetX(), 150.0f);
}

TEST_F(SetterTest, PaddingsAlignmentsAndTheirReadBack)
{
    Component* it = load("TEVComponent",
                         "lpadding_left: '5'\nlpadding_top: 10%\nlpadding_right: 2.5\nlpadding_bottom: ''\n"
                         "lhalign: center\nlvalign: elsewhere\nhsize_policy: expanding\n");
    ASSERT_NE(it, nullptr);
    ASSERT_TRUE(it->HasLayout());
    ComponentLayout* layout = it->GetLayout();
    // A quoted number is an absolute padding, a percentage is kept as a fraction marked relative
    // (10% as 0.1), and an empty text counts as 0.
    EXPECT_EQ(layout->paddingLeft.value, 5.0f);
    EXPECT_FALSE(layout->paddingLeft.IsRelative());
    EXPECT_FLOAT_EQ(layout->paddingTop.value, 0.1f);
    EXPECT_TRUE(layout->paddingTop.IsRelative());
    EXPECT_EQ(layout->paddingBottom.value, 0.0f);
    EXPECT_EQ(layout->hAlign, ComponentLayout::HALIGN_CENTER);
    // The node's word for this key, "elsewhere", is not a known alignment, and the result is
    // bottom.
    EXPECT_EQ(layout->vAlign, ComponentLayout::VALIGN_BOTTOM);

    EXPECT_EQ(saved("lhalign"), "center");
    EXPECT_EQ(saved("lvalign"), "bottom");
    EXPECT_EQ(saved("hsize_policy"), "expanding");
    // The node never gave this key. Once a layout record exists its default policy is saved too,
    // unlike for the component without a record below.
    EXPECT_EQ(saved("vsize_policy"), "fixed");
    // Paddings are written in the form they are read in.
    const LayoutSize top(Kiln::String(saved("lpadding_top").c_str()));
    EXPECT_TRUE(top.IsRelative());
    EXPECT_FLOAT_EQ(top.value, layout->paddingTop.value);
    EXPECT_EQ(saved("lpadding_right"), "2.500000");

    // Without a layout record the layout keys write nothing, and saving makes no record.
    Component* plain = load("TEVComponent", "size: [1, 2]");
    for (const char* key : {"hsize_policy", "vsize_policy", "lhalign", "lvalign", "lpadding_left", "set_size_by_ratio"})
        EXPECT_EQ(saved(key), "~") << key;
    // Checked after the reads above, since a reader that went through a call creating the layout
    // on demand would leave a record behind.
    EXPECT_FALSE(plain->HasLayout());
}

TEST_F(SetterTest, ReadBackOfTheBasicKeys)
{
    Component* it = load("TEVComponent",
                         "color: [1, 2, 3]\nvisible: false\nalways_in_layout: true\nextended_all: 3\nsize: [10, 20]\n"
                         "scale: [2, 4]\nposition: [7, 8]\nrotation: 0.25\nis_by_center: true\n");
    ASSERT_NE(it, nullptr);
    // The colour was given without alpha and is saved with all four channels, so the text differs
    // from the one loaded.
    EXPECT_EQ(saved("color"), "[1,2,3,255]");
    EXPECT_EQ(saved("visible"), "false");
    EXPECT_EQ(saved("always_in_layout"), "true");
    EXPECT_EQ(saved("extended_all"), "3");
    EXPECT_EQ(saved("extended_bottom"), "~") << "the same as the other sides";
    EXPECT_EQ(saved("size"), "[10,20]");
    EXPECT_EQ(saved("scale"), "[2,4]");
    EXPECT_EQ(saved("position"), "[7,8]");
    EXPECT_EQ(saved("rotation"), "0.25");
    EXPECT_EQ(saved("is_by_center"), "true");
    // One axis is still at the centre, which shows that both are compared.
    it->SetPivot(0.5f, 0.25f);
    EXPECT_EQ(saved("is_by_center"), "false") << "only a centred pivot on both axes";
    // With the bottom side different from the others the key is needed again, and is saved as its
    // own value.
    it->hitMargin.bottom = 9;
    EXPECT_EQ(saved("extended_bottom"), "9");
}

TEST_F(SetterTest, PresetValuesComeFirstThenTheNodesOwn)
{
    // A preset's size is applied before the node's own policy on the first pass; on the
    // next pass the policy recorded by then limits the preset's size too.
    ComponentsLoader::PresetCache cache;
    // The key is the same text the node gives under "preset", and the entry has to be in the cache
    // before the node is built.
    cache["presets/box.yaml"] = yaml("class_name: TEVComponent\nname: fromPreset\nsize: [100, 50]\n");
    ComponentsLoader::SettingsNode node(yaml("preset: presets/box.yaml\nhsize_policy: expanding").Get(), &cache);
    // The node itself has no class_name, so the class can only come from the preset.
    EXPECT_EQ(node.GetClassName(), Kiln::String("TEVComponent"));
    EXPECT_EQ(node.GetName(), Kiln::String("TEVComponent")) << "named after the class, not the preset's name";
    Ptr<BasicComponentSetter> setter = new BasicComponentSetter;
    Ptr<Component> it = new Component;
    setter->SetComponent(it.Get());
    setter->SetComponent(nullptr);
    ASSERT_EQ(setter->GetComponent(), it.Get()) << "null keeps the binding";
    // The order differs from that inside one node, where the policy comes before the size and a
    // single pass gives 0. Here the preset's size is applied while no policy is recorded yet, so
    // the width is 100 after this pass and 0 after the next.
    setter->Resize(node);
    EXPECT_EQ(it->GetWidth(), 100.0f);
    EXPECT_EQ(it->GetHeight(), 50.0f);
    setter->Resize(node);
    EXPECT_EQ(it->GetWidth(), 0.0f);
    EXPECT_EQ(it->GetHeight(), 50.0f);

    // The same key in both: the node's own value wins.
    cache["presets/red.yaml"] = yaml("class_name: TEVComponent\ncolor: [255, 0, 0]\nvisible: false\n");
    ComponentsLoader::SettingsNode own(yaml("preset: presets/red.yaml\ncolor: [0, 0, 255]").Get(), &cache);
    // Set() is enough here, as neither key depends on the parent's size. The preset's red is
    // written first and the node's blue over it; the preset's "visible: false" has no rival in the
    // node and stays.
    setter->Set(own);
    EXPECT_EQ(colourOf(it->modelValues.colour), "0,0,255,255");
    EXPECT_FALSE(it->IsVisible());
}

}  // namespace
