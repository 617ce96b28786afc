// The components loader: the tree a definition builds (roots, names, presets from files,
// the order of children), the two-pass sizing of layout boxes, reuse of components across
// an update, the definition written back from the nodes and from the live components, and
// every kind of bad input leaving a trace line and the rest of the tree built.
#include "../Kiln/KilnResTestFixture.h"
#include "TEVLayoutTestSupport.h"
#include "TEVTestGame.h"
#include "TraceCapture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentFactory.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVComponentUpdaterFactory.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVLayoutBox.h"
#include "TEV/TEVLayoutBoxSetter.h"
#include "TEV/TEVLayoutHBox.h"
#include "TEV/TEVLayoutVBox.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiln::Config;
using TEV::Area;
using TEV::Component;
using TEV::ComponentsLoader;
using TEV::LayoutBox;
using SettingsNode = ComponentsLoader::SettingsNode;

Ptr<Config> tree(const std::string& text)
{
    Ptr<Config> t = Config::LoadFromYamlString(text.c_str(), int(text.size()));
    EXPECT_TRUE(t) << text;
    return t;
}

// "name(child,child)" of a subtree.
std::string shape(const Component* c)
{
    std::string out = c->GetName().c_str();
    if (c->GetChildren().empty())
        return out;
    out += "(";
    bool first = true;
    for (const Ptr<Component>& child : c->GetChildren()) {
        out += (first ? "" : ",") + shape(child.Get());
        first = false;
    }
    return out + ")";
}

std::string f(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Everything a layout sets on a component, then the same of its children: two trees with
// the same description look the same and lay out the same.
std::string describe(Component* c, int depth = 0)
{
    std::ostringstream s;
    s << std::string(size_t(depth) * 2, ' ') << c->GetName().c_str() << " " << c->GetTEVClassName() << " pos "
      << f(c->GetX()) << "," << f(c->GetY()) << " size " << f(c->GetWidth()) << "x" << f(c->GetHeight()) << " scale "
      << f(c->GetScaleX()) << "," << f(c->GetScaleY()) << " pivot " << f(c->GetPivot().x) << "," << f(c->GetPivot().y)
      << " angle " << f(c->GetAngle()) << " colour " << int(c->modelValues.colour.r) << ","
      << int(c->modelValues.colour.g) << "," << int(c->modelValues.colour.b) << "," << int(c->modelValues.colour.a)
      << (c->IsVisible() ? " shown" : " hidden") << (c->IsAlwaysInLayout() ? " kept" : "") << " hit "
      << f(c->hitMargin.left) << "," << f(c->hitMargin.top) << "," << f(c->hitMargin.right) << ","
      << f(c->hitMargin.bottom);
    if (c->HasLayout()) {
        TEV::ComponentLayout* l = c->GetLayout();
        s << " layout " << l->hSizePolicy << l->vSizePolicy << l->hAlign << l->vAlign << " ratio " << f(l->ratio)
          << " pad " << l->paddingTop.GetAsStr().c_str() << " " << l->paddingRight.GetAsStr().c_str() << " "
          << l->paddingBottom.GetAsStr().c_str() << " " << l->paddingLeft.GetAsStr().c_str();
    }
    if (c->Is(Area::CLASS_NAME)) {
        Area* a = static_cast<Area*>(c);
        s << " bg " << a->GetBgType() << " " << int(a->GetBgColor().r) << "," << int(a->GetBgColor().g) << ","
          << int(a->GetBgColor().b) << "," << int(a->GetBgColor().a) << " splits " << f(a->GetPatchU0()) << ","
          << f(a->GetPatchU1()) << "," << f(a->GetPatchV0()) << "," << f(a->GetPatchV1()) << " texture "
          << (a->GetTexture() ? "yes" : "no");
    }
    if (c->Is(LayoutBox::CLASS_NAME)) {
        LayoutBox* b = static_cast<LayoutBox*>(c);
        s << " margins " << b->marginTop.GetAsStr().c_str() << " " << b->marginRight.GetAsStr().c_str() << " "
          << b->marginBottom.GetAsStr().c_str() << " " << b->marginLeft.GetAsStr().c_str() << " offset "
          << f(b->minimalOffset) << " stretch";
        for (float v : b->stretchFactors)
            s << " " << f(v);
    }
    s << "\n";
    for (const Ptr<Component>& child : c->GetChildren())
        s << describe(child.Get(), depth + 1);
    return s.str();
}

class LoaderTest : public ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        // The documents folder comes first for paths without a drive; the bundle is behind it.
        s3eFileReadConfig();
        root = new Component;
        root->SetName("screen");
        root->SetSize(1000, 800);
        loader.SetRootComponent(root.Get());
    }
    void TearDown() override
    {
        root = nullptr;
        game = nullptr;
        ResFixture::TearDown();
    }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(1000, 800);
    Ptr<Component> root;
    ComponentsLoader loader;
};

TEST_F(LoaderTest, NestedChildrenNamesAndTheRoot)
{
    loader.Load(tree("- class_name: TEVArea\n  name: panel\n  children:\n"
                     "    - {class_name: TEVComponent, name: a}\n"
                     "    - class_name: TEVLayoutVBox\n      children: [{class_name: TEVArea}]\n"
                     "- class_name: TEVComponent\n  name: second\n")
                    .Get());
    EXPECT_TRUE(loader.IsConfigLoaded());
    EXPECT_EQ(shape(root.Get()), "screen(panel(a,TEVLayoutVBox(TEVArea)),second)");
    EXPECT_EQ(loader.GetTopLevelComponents().size(), 2u);
    EXPECT_EQ(loader.GetComponent("TEVArea")->GetParent(), loader.GetComponent("TEVLayoutVBox"));
    EXPECT_EQ(loader.GetComponent("nobody"), nullptr);
    EXPECT_EQ(loader.GetAvailableClassNames().size(), 12u);

    loader.Resize(false);
    EXPECT_EQ(root->GetName(), Kiln::String("screen"));
    loader.Resize(true);
    EXPECT_EQ(root->GetName(), Kiln::String("root"));

    // Without a root the first top-level component is the root, the others its children.
    ComponentsLoader rootless;
    rootless.Load(tree("- {class_name: TEVComponent, name: first}\n- {class_name: TEVArea, name: next}").Get());
    ASSERT_TRUE(rootless.GetRoot());
    EXPECT_EQ(rootless.GetRoot()->GetName(), Kiln::String("first"));
    EXPECT_EQ(shape(rootless.GetRoot().Get()), "first(next)");

    // A root mapping without class or preset is no node at all.
    ComponentsLoader none;
    none.Load(tree("name: x\nsize: [1, 2]").Get());
    EXPECT_FALSE(none.IsConfigLoaded());
}

TEST_F(LoaderTest, TheLaterOfTwoNodesOfOneNameIsTheOneFound)
{
    loader.Load(tree("class_name: TEVComponent\nname: twin\nchildren:\n  - {class_name: TEVArea, name: twin}").Get());
    Component* found = loader.GetComponent("twin");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->Is(Area::CLASS_NAME));
}

TEST_F(LoaderTest, PresetsFromFilesGiveDefaultsAndChildren)
{
    plant("presets/frame.yaml",
          "class_name: TEVArea\nname: presetName\nbg_color: [1, 2, 3]\nsize: [40, 30]\n"
          "children:\n  - {class_name: TEVComponent, name: fromPreset}\n");
    loader.Load(tree("- preset: presets/frame.yaml\n  name: one\n  children: [{class_name: TEVComponent, name: own}]\n"
                     "- preset: presets/frame.yaml\n  class_name: TEVComponent\n  bg_color: [9, 9, 9]\n")
                    .Get());
    loader.Resize(false);
    // Preset children come first; a node without a name of its own is named by its class.
    EXPECT_EQ(shape(root.Get()), "screen(one(fromPreset,own),TEVComponent(fromPreset))");
    Area* one = static_cast<Area*>(loader.GetComponent("one"));
    ASSERT_TRUE(one->Is(Area::CLASS_NAME));
    EXPECT_EQ(one->GetBgColor().b, 3);
    EXPECT_EQ(one->GetWidth(), 40.0f);
    EXPECT_FALSE(loader.GetComponent("TEVComponent")->Is(Area::CLASS_NAME)) << "its own class_name";
    EXPECT_EQ(loader.GetComponent("presetName"), nullptr);

    // Written back: the preset path only, never the class beside it nor the preset's keys.
    EXPECT_EQ(TEV::test::ValueText(loader.GenerateConfigFromNodes().Get()),
              "[{children:[{class_name:TEVComponent,name:own}],preset:presets/frame.yaml,name:one},"
              "{bg_color:[9,9,9],preset:presets/frame.yaml,name:TEVComponent}]");

    // The file is read once for the loader's life.
    std::filesystem::remove(home / "presets/frame.yaml");
    loader.Load(tree("preset: presets/frame.yaml\nname: again").Get());
    EXPECT_EQ(shape(loader.GetComponent("again")), "again(fromPreset)");
}

TEST_F(LoaderTest, BoxItemsAreSizedBeforeTheBoxAndTheirChildrenAfter)
{
    loader.Load(tree("class_name: TEVLayoutHBox\nname: row\nsize: [300, 100]\nchildren:\n"
                     "  - class_name: TEVComponent\n    name: left\n    hsize_policy: expanding\n"
                     "    vsize_policy: expanding\n    children:\n"
                     "      - {class_name: TEVComponent, name: fill, size: [parent, parent]}\n"
                     "  - class_name: TEVLayoutVBox\n    name: inner\n    size: [100, 0]\n"
                     "    vsize_policy: expanding\n    children:\n"
                     "      - {class_name: TEVComponent, name: top, hsize_policy: expanding, size: [0, 20]}\n"
                     "      - {class_name: TEVComponent, name: rest, hsize_policy: expanding, vsize_policy: "
                     "expanding,\n         children: [{class_name: TEVComponent, name: deep, size: [parent, "
                     "parent]}]}\n")
                    .Get());
    loader.Resize(false);
    Component* left = loader.GetComponent("left");
    EXPECT_EQ(left->GetWidth(), 200.0f);
    EXPECT_EQ(left->GetHeight(), 100.0f);
    EXPECT_EQ(loader.GetComponent("fill")->GetWidth(), 200.0f) << "sized after the box gave its parent a width";
    EXPECT_EQ(loader.GetComponent("inner")->GetX(), 200.0f);
    EXPECT_EQ(loader.GetComponent("top")->GetWidth(), 100.0f);
    EXPECT_EQ(loader.GetComponent("rest")->GetHeight(), 80.0f);
    EXPECT_EQ(loader.GetComponent("deep")->GetHeight(), 80.0f);

    // A resize after a change of size re-applies the pass.
    static_cast<LayoutBox*>(loader.GetComponent("row"))->SetSize(500, 100);
    loader.ResizeFromSpecificComponent("left");
    EXPECT_EQ(loader.GetComponent("fill")->GetWidth(), 200.0f) << "only from that node down";
    Ptr<Config> wider = tree("class_name: TEVLayoutHBox\nsize: [500, 100]");
    SettingsNode node(wider.Get(), nullptr);
    loader.GetSetter(loader.GetTopLevelNodes().front().Get())->Resize(node);
    loader.Resize(false);
    EXPECT_EQ(loader.GetComponent("fill")->GetWidth(), 200.0f) << "the layout's own size is back";
}

TEST_F(LoaderTest, UpdateKeepsComponentsOfKnownNamesInTheirPlaces)
{
    plant(
        "ComponentsConf/test/update.yaml",
        "class_name: TEVArea\nname: panel\nbg_color: [1, 1, 1]\nchildren:\n  - {class_name: TEVComponent, name: a}\n");
    ASSERT_TRUE(loader.Load("ComponentsConf/test/update.yaml"));
    Component* panel = loader.GetComponent("panel");
    Component* a = loader.GetComponent("a");
    panel->SetPosition(50, 50);
    ASSERT_TRUE(loader.Update("ComponentsConf/test/update.yaml"));
    EXPECT_EQ(loader.GetComponent("panel"), panel);
    EXPECT_EQ(loader.GetComponent("a"), a);
    EXPECT_EQ(shape(root.Get()), "screen(panel(a))");
    EXPECT_EQ(loader.GetFilePath(), Kiln::String("ComponentsConf/test/update.yaml"));

    // A file that cannot be read leaves everything as it was.
    TraceCapture trace;
    EXPECT_FALSE(loader.Load("ComponentsConf/test/missing.yaml"));
    EXPECT_TRUE(trace.contains("ComponentsConf/test/missing.yaml"));
    EXPECT_EQ(loader.GetComponent("panel"), panel);
    EXPECT_EQ(loader.GetFilePath(), Kiln::String("ComponentsConf/test/update.yaml"));

    loader.ReloadFromFile();
    EXPECT_EQ(shape(root.Get()), "root(panel(a))");
}

TEST_F(LoaderTest, BadInputLeavesATraceLineAndTheRestOfTheTree)
{
    plant("presets/self.yaml",
          "class_name: TEVArea\nname: self\nchildren:\n  - {preset: presets/self.yaml, class_name: TEVComponent}\n");
    plant("ComponentsConf/test/bad.yaml",
          "- {class_name: TEVNoSuchThing, name: ghost, children: [{class_name: TEVComponent, name: lost}]}\n"
          "- class_name: TEVComponent\n  name: wrong\n  visible: [1, 2]\n  scale: {}\n  size: [10, 20]\n"
          "- {class_name: TEVComponent, name: nopreset, preset: presets/none.yaml}\n"
          "- {preset: presets/self.yaml, name: looped}\n"
          "- class_name: TEVComponent\n  name: odd\n  children: [just text, {name: nameless}, {class_name: "
          "TEVComponent, name: fine}]\n");
    TraceCapture trace;
    ASSERT_TRUE(loader.Load("ComponentsConf/test/bad.yaml"));
    loader.Resize(false);
    EXPECT_EQ(shape(root.Get()), "screen(wrong,nopreset,looped(TEVComponent),odd(fine))");
    EXPECT_EQ(loader.GetComponent("wrong")->GetWidth(), 10.0f) << "the good keys of the node still apply";
    EXPECT_EQ(loader.GetComponent("wrong")->GetScaleX(), 1.0f);
    for (const char* text :
         {"bad.yaml: node ghost: unknown class_name TEVNoSuchThing",
          "bad.yaml: node wrong: key visible expects a single value",
          "bad.yaml: node wrong: key scale: the value was not taken", "preset presets/none.yaml cannot be read",
          "preset presets/self.yaml includes itself", "a child of odd is not a node"})
        EXPECT_TRUE(trace.contains(text)) << text;

    // The file names itself as a preset.
    plant("ComponentsConf/test/itself.yaml",
          "class_name: TEVComponent\nname: outer\nchildren: [{preset: ComponentsConf/test/itself.yaml}]\n");
    ASSERT_TRUE(loader.Load("ComponentsConf/test/itself.yaml"));
    EXPECT_TRUE(trace.contains("preset ComponentsConf/test/itself.yaml includes itself"));
}

TEST_F(LoaderTest, PresetsThatLoopOrMultiplyAreCutWithATraceLine)
{
    // One preset naming itself in eight spellings: each is caught where it first recurs.
    std::string spellings;
    for (const char* p :
         {"ComponentsConf/presets/x.yaml", "./ComponentsConf/presets/x.yaml", "ComponentsConf//presets/x.yaml",
          "ComponentsConf/./presets/x.yaml", "ComponentsConf/presets/../presets/x.yaml",
          "ComponentsConf/presets//x.yaml", "./ComponentsConf//presets/./x.yaml", "ComponentsConf\\presets\\x.yaml"})
        spellings += std::string("  - {class_name: TEVComponent, preset: '") + p + "'}\n";
    plant("ComponentsConf/presets/x.yaml", "class_name: TEVComponent\nname: x\nchildren:\n" + spellings);
    {
        TraceCapture trace;
        ASSERT_TRUE(loader.Load("ComponentsConf/presets/x.yaml"));
        EXPECT_TRUE(trace.contains("preset ./ComponentsConf//presets/./x.yaml includes itself"));
        EXPECT_EQ(shape(root.Get()),
                  "screen(x(TEVComponent,TEVComponent,TEVComponent,TEVComponent,TEVComponent,"
                  "TEVComponent,TEVComponent,TEVComponent))");
    }

    // Presets that each hold the next twice, 24 deep: the nesting and the nodes are cut.
    for (int i = 0; i < 24; ++i)
        plant("ComponentsConf/presets/d" + std::to_string(i) + ".yaml",
              "class_name: TEVComponent\nchildren: [{preset: ComponentsConf/presets/d" + std::to_string(i + 1) +
                  ".yaml}, {preset: ComponentsConf/presets/d" + std::to_string(i + 1) + ".yaml}]\n");
    plant("ComponentsConf/presets/d24.yaml", "class_name: TEVComponent\n");
    plant("ComponentsConf/test/deep.yaml", "- {preset: ComponentsConf/presets/d0.yaml, name: deep}\n");
    TraceCapture trace;
    ASSERT_TRUE(loader.Load("ComponentsConf/test/deep.yaml"));
    EXPECT_TRUE(trace.contains("deep.yaml: more than 20000 nodes with their presets: the rest is left out"));
    ASSERT_NE(loader.GetComponent("deep"), nullptr);

    // A chain of presets one child each: only the nesting is cut.
    for (int i = 0; i < 24; ++i)
        plant("ComponentsConf/presets/c" + std::to_string(i) + ".yaml",
              "class_name: TEVComponent\nchildren: [{preset: ComponentsConf/presets/c" + std::to_string(i + 1) +
                  ".yaml}]\n");
    plant("ComponentsConf/test/chain.yaml", "- {preset: ComponentsConf/presets/c0.yaml, name: chain}\n");
    ASSERT_TRUE(loader.Load("ComponentsConf/test/chain.yaml"));
    EXPECT_TRUE(trace.contains("chain.yaml: presets nest deeper than 16 at ComponentsConf/presets/c16.yaml"));
    EXPECT_FALSE(trace.contains("chain.yaml: more than"));
}

TEST_F(LoaderTest, AnUpdateThatWouldMakeAComponentItsOwnAncestorMakesANewOne)
{
    // Without a root, the first component is the root; the update puts a node of that name
    // under another node.
    plant("ComponentsConf/test/first.yaml",
          "class_name: TEVComponent\nname: a\nchildren: [{class_name: "
          "TEVComponent, name: b}]\n");
    plant("ComponentsConf/test/swapped.yaml",
          "class_name: TEVComponent\nname: b\nchildren: [{class_name: "
          "TEVComponent, name: a}]\n");
    ComponentsLoader rootless;
    ASSERT_TRUE(rootless.Load("ComponentsConf/test/first.yaml"));
    Ptr<Component> a = rootless.GetRoot();
    Component* b = rootless.GetComponent("b");
    // The same file again: the root stays the root, nothing is made anew.
    ASSERT_TRUE(rootless.Update("ComponentsConf/test/first.yaml"));
    EXPECT_EQ(rootless.GetRoot().Get(), a.Get());
    EXPECT_EQ(rootless.GetComponent("a"), a.Get());
    EXPECT_EQ(rootless.GetComponent("b"), b);
    EXPECT_EQ(shape(a.Get()), "a(b)");
    TraceCapture trace;
    ASSERT_TRUE(rootless.Update("ComponentsConf/test/swapped.yaml"));
    EXPECT_TRUE(trace.contains("node a would become its own ancestor"));
    EXPECT_TRUE(a->ValidateSubTreeIntegrity());
    EXPECT_EQ(shape(a.Get()), "a(b(a))");
    EXPECT_NE(rootless.GetComponent("a"), a.Get());
}

TEST_F(LoaderTest, BundleLayoutsSurviveSavingFromTheLiveTree)
{
    // The keys the bundle's layouts do not use, and those written back in another form
    // than they were given in.
    plant("ComponentsConf/test/keys.yaml",
          "class_name: TEVArea\nname: keys\nimage: common/button.png\nsize: [200, 0]\nset_size_by_ratio: 4\n"
          "rotation: 0.5\nscale: [2, 0.5]\nlhalign: center\nlpadding_left: '3'\nlpadding_top: 2%\n"
          "extended_all: 2\nextended_bottom: 7\ncolor: '#102030'\nposition: [center, 10]\n"
          "children:\n  - {class_name: TEVArea, name: sub, 9patch: [common/button.png, 0.1], size: [parent, 20],\n"
          "     hsize_policy: expanding, vsize_policy: fixed, lvalign: middle, always_in_layout: true}\n"
          "  - {class_name: TEVLayoutVBox, name: column, margin: 10%, stretch_factors: [3]}\n");
    for (const char* path : {"ComponentsConf/common/message_window.yaml", "ComponentsConf/common/player_panel.yaml",
                             "ComponentsConf/test/keys.yaml"}) {
        ComponentsLoader first;
        Ptr<Component> firstRoot = new Component;
        firstRoot->SetSize(1000, 800);
        first.SetRootComponent(firstRoot.Get());
        TraceCapture trace;
        ASSERT_TRUE(first.Load(path)) << path;
        first.Resize(false);
        EXPECT_FALSE(trace.contains("Layout")) << path;

        Ptr<Config> saved = first.CreateConfig();
        Kiln::String yaml;
        saved->SaveAsYamlString(yaml);
        ComponentsLoader second;
        Ptr<Component> secondRoot = new Component;
        secondRoot->SetSize(1000, 800);
        second.SetRootComponent(secondRoot.Get());
        second.Load(Config::LoadFromYamlString(yaml).Get());
        second.Resize(false);
        EXPECT_EQ(describe(secondRoot.Get()), describe(firstRoot.Get())) << path << "\n" << yaml.c_str();
        EXPECT_NE(describe(secondRoot.Get()).find("texture yes"), std::string::npos) << path << ": images kept";
    }
}

TEST_F(LoaderTest, NodesWrittenBackAreTheNodesRead)
{
    const char* text =
        "- class_name: TEVArea\n  name: panel\n  size: [1, 2]\n  children:\n"
        "    - {class_name: TEVComponent, position: center}\n";
    loader.Load(tree(text).Get());
    // A node without a name is written with its class name as its name.
    EXPECT_EQ(TEV::test::ValueText(loader.GenerateConfigFromNodes().Get()),
              "[{class_name:TEVArea,children:[{class_name:TEVComponent,position:center,name:TEVComponent}],"
              "name:panel,size:[1,2]}]");
}

// ---- Editing and writing ----

// "name(child,child)" of a node subtree, own children only.
std::string nodeShape(const SettingsNode* n)
{
    std::string out = n->GetName().c_str();
    if (n->GetChildren().empty())
        return out;
    out += "(";
    bool first = true;
    for (const Ptr<SettingsNode>& child : n->GetChildren()) {
        out += (first ? "" : ",") + nodeShape(child.Get());
        first = false;
    }
    return out + ")";
}

class LoaderEditTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        loader.Load(tree("- class_name: TEVArea\n  name: panel\n  children:\n"
                         "    - {class_name: TEVComponent, name: a}\n"
                         "    - {class_name: TEVComponent, name: b}\n"
                         "    - {class_name: TEVArea, name: c, children: [{class_name: TEVComponent, name: d}]}\n"
                         "- {class_name: TEVComponent, name: loose}\n")
                        .Get());
        loader.Resize(false);
    }
    SettingsNode* node(const char* path)
    {
        // "panel/c/d": names from the top.
        const SettingsNode::Nodes* list = &loader.GetTopLevelNodes();
        SettingsNode* found = nullptr;
        std::stringstream parts(path);
        std::string name;
        while (std::getline(parts, name, '/')) {
            found = nullptr;
            for (const Ptr<SettingsNode>& n : *list)
                if (n->GetName() == Kiln::String(name.c_str()))
                    found = n.Get();
            if (!found)
                return nullptr;
            list = &found->GetChildren();
        }
        return found;
    }
    std::string nodes()
    {
        std::string out;
        for (const Ptr<SettingsNode>& n : loader.GetTopLevelNodes())
            out += (out.empty() ? "" : " ") + nodeShape(n.Get());
        return out;
    }
};

TEST_F(LoaderEditTest, NodesMoveAmongTheirSiblingsWithTheirComponents)
{
    EXPECT_EQ(loader.GetNodeParent(node("panel/c/d")), node("panel/c"));
    EXPECT_EQ(loader.GetNodeParent(node("panel")), nullptr);

    loader.MoveNodeUpInHierarchy(node("panel/a"));
    loader.MoveNodeDownInHierarchy(node("panel/c"));
    loader.MoveNodeUpInHierarchy(node("panel"));
    loader.MoveNodeDownInHierarchy(node("panel"));
    EXPECT_EQ(nodes(), "panel(a,b,c(d)) loose") << "first up, last down and top-level moves change nothing";
    EXPECT_EQ(shape(root.Get()), "screen(panel(a,b,c(d)),loose)");

    loader.MoveNodeDownInHierarchy(node("panel/a"));
    loader.MoveNodeUpInHierarchy(node("panel/c"));
    EXPECT_EQ(nodes(), "panel(b,c(d),a) loose");
    EXPECT_EQ(shape(root.Get()), "screen(panel(b,c(d),a),loose)");
}

TEST_F(LoaderEditTest, ATopLevelNodeMovesUnderANewParentAndIsWrittenOnce)
{
    ASSERT_TRUE(loader.ChangeNodeParent(node("panel/c"), node("loose")));
    EXPECT_EQ(nodes(), "panel(a,b,c(d,loose))");
    EXPECT_EQ(shape(root.Get()), "screen(panel(a,b,c(d,loose)))");
    EXPECT_EQ(loader.GetComponent("loose")->GetParent(), loader.GetComponent("c"));
    const std::string written = TEV::test::ValueText(loader.GenerateConfigFromNodes().Get());
    EXPECT_EQ(written.find("loose"), written.rfind("loose")) << written;

    // Into its own subtree, or onto itself: refused, nothing moves.
    EXPECT_FALSE(loader.ChangeNodeParent(node("panel/c/d"), node("panel")));
    EXPECT_FALSE(loader.ChangeNodeParent(node("panel/c"), node("panel/c")));
    EXPECT_EQ(nodes(), "panel(a,b,c(d,loose))");
    EXPECT_EQ(shape(root.Get()), "screen(panel(a,b,c(d,loose)))");
}

TEST_F(LoaderEditTest, DeletingANodeDropsItsSettersAndComponentsAndThoseOfItsPreset)
{
    plant("presets/box.yaml", "class_name: TEVArea\nchildren:\n  - {class_name: TEVComponent, name: inner}\n");
    SettingsNode* boxed = loader.AddEmptyPresetNode(node("panel"), "presets/box.yaml");
    ASSERT_NE(boxed, nullptr);
    ASSERT_EQ(boxed->GetPresetChildren().size(), 1u);
    SettingsNode* inner = boxed->GetPresetChildren()[0].Get();
    ASSERT_NE(loader.GetSetter(inner), nullptr);
    loader.Reload();
    EXPECT_EQ(shape(root.Get()), "root(panel(a,b,c(d),TEVArea(inner)),loose)") << "Reload names the root";

    loader.DeleteSettingNode(boxed);
    loader.DeleteSettingNode(node("panel/c"));
    EXPECT_EQ(nodes(), "panel(a,b) loose");
    EXPECT_EQ(shape(root.Get()), "root(panel(a,b),loose)");
    EXPECT_EQ(loader.GetSetter(inner), nullptr) << "the preset child's setter went with it";

    // New nodes get setters of their own, whatever address they are given.
    for (int i = 0; i < 8; ++i) {
        SettingsNode* added = loader.AddEmptyNode(node("panel"), "TEVArea");
        ASSERT_NE(loader.GetSetter(added), nullptr);
        EXPECT_EQ(loader.GetSetter(added)->GetComponent()->GetParent(), loader.GetComponent("panel"));
        EXPECT_TRUE(loader.GetSetter(added)->GetComponent()->GetName().isEmpty());
    }
    EXPECT_EQ(node("panel")->GetChildren().size(), 10u);

    // A node found nowhere changes nothing.
    Ptr<SettingsNode> stray = new SettingsNode(Kiln::String("TEVArea"));
    loader.DeleteSettingNode(stray.Get());
    EXPECT_EQ(node("panel")->GetChildren().size(), 10u);
}

TEST_F(LoaderEditTest, AnEditedLayoutSavedToAFileLoadsBackToTheSameTree)
{
    SettingsNode* added = loader.AddEmptyNode(node("panel/c"), "TEVArea");
    loader.UpdateNodeName(added, "fresh");
    EXPECT_EQ(loader.GetSetter(added)->GetComponent()->GetName(), Kiln::String("fresh"));
    added->EditParameters().insert_or_assign(Kiln::String("size"), tree("[30, 40]"));
    added->EditParameters().insert_or_assign(Kiln::String("bg_color"), tree("[10, 20, 30]"));
    node("panel/c")->RemoveParameter("no such key");
    loader.UpdateNodeName(node("panel/b"), "bee");
    loader.MoveNodeDownInHierarchy(node("panel/a"));
    loader.Reload();

    const std::string path = (home / "ui_configs/save.yaml").string();
    std::filesystem::create_directories(home / "ui_configs");
    ASSERT_TRUE(loader.GenerateConfigFromNodes()->SaveAsYamlFile("ui_configs/save.yaml"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    ComponentsLoader again;
    Ptr<Component> otherRoot = new Component;
    otherRoot->SetSize(1000, 800);
    again.SetRootComponent(otherRoot.Get());
    ASSERT_TRUE(again.Load("ui_configs/save.yaml"));
    again.Resize(true);
    EXPECT_EQ(describe(otherRoot.Get()), describe(root.Get()));
    EXPECT_EQ(shape(otherRoot.Get()), "root(panel(bee,a,c(d,fresh)),loose)");
    EXPECT_EQ(again.GetComponent("fresh")->GetWidth(), 30.0f);

    // A cut or broken file leaves what is loaded.
    plant("ui_configs/broken.yaml", "- class_name: TEVArea\n  children: [\n");
    EXPECT_FALSE(again.Load("ui_configs/broken.yaml"));
    EXPECT_EQ(shape(otherRoot.Get()), "root(panel(bee,a,c(d,fresh)),loose)");
}

TEST_F(LoaderEditTest, PresetParametersAreEditedInThePresetFileToo)
{
    plant("presets/tint.yaml", "class_name: TEVArea\nsize: [5, 6]\nbg_color: [1, 2, 3]\n");
    SettingsNode* tinted = loader.AddEmptyPresetNode(node("panel"), "presets/tint.yaml");
    ASSERT_NE(tinted, nullptr);
    tinted->RemovePresetParameter("bg_color");
    tinted->AddPresetParameter({Kiln::String("color"), tree("[7, 8, 9]")});
    EXPECT_EQ(tinted->GetPresetParameters().count("bg_color"), 0u);
    EXPECT_EQ(tinted->GetPresetParameters().count("color"), 1u);
    loader.SavePresetConfigs();
    EXPECT_EQ(TEV::test::ValueText(Config::LoadFromYaml("presets/tint.yaml").Get()),
              "{class_name:TEVArea,color:[7,8,9],size:[5,6]}");
}

TEST(LayoutSearch, ConfigMappingsFoundByNameDepthFirst)
{
    Ptr<Config> t = Config::LoadFromYamlString(
        Kiln::String("- {name: a, children: [{name: b, children: [{name: c}]}, {name: c}]}\n- {name: d}\n"));
    struct Case {
        std::vector<const char*> names;
        std::string found;  // name:parent's name, in key order
        size_t left;
    };
    const Case cases[] = {
        {{"c"}, "c:b", 0},
        {{"b", "a"}, "a:- b:a", 0},
        {{"d", "x"}, "d:-", 1},
        {{}, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<Kiln::String> names(c.names.begin(), c.names.end());
        ComponentsLoader::ConfigsByName out;
        ComponentsLoader::GetConfigMapByName(out, t.Get(), nullptr, names);
        std::string found;
        for (const auto& entry : out) {
            found += (found.empty() ? "" : " ") + std::string(entry.first.c_str()) + ":";
            found += entry.second->parent ? (*entry.second->parent)["name"].AsString().c_str() : "-";
            EXPECT_EQ((*entry.second->config)["name"].AsString(), entry.first);
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(names.size(), c.left);
    }
}

TEST(LayoutNames, ReplaceNameOnlyBeforeAPoint)
{
    const auto replaced = [](const char* text) {
        return std::string(SettingsNode::ReplaceName(text, "panel", "box").c_str());
    };
    EXPECT_EQ(replaced("panel.w-panel2.w"), "box.w-panel2.w");
    EXPECT_EQ(replaced("panelw"), "panelw");
    EXPECT_EQ(replaced("panel.h+panel.w"), "box.h+box.w");
    EXPECT_EQ(replaced("panel"), "panel");
    EXPECT_EQ(replaced(""), "");

    Ptr<Config> node = Config::LoadFromYamlString(Kiln::String(
        "position: [panel.x, panel]\nsize: {w: panel.w, h: panelh}\nchildren:\n  - {position: {x: panel.x, y: 1}}\n"));
    SettingsNode::ReplaceNameInPosAndSize(node.Get(), "box", "panel");
    EXPECT_EQ(TEV::test::ValueText(node.Get()),
              "{children:[{position:{x:box.x,y:1}}],position:[box.x,box],size:{h:panelh,w:box.w}}");
}

TEST(LayoutFactories, ClassNamesComponentsAndSetters)
{
    TEV::ComponentFactory components;
    std::string names;
    for (const Kiln::String& n : components.GetAvailableClassNames())
        names += std::string(n.c_str()) + " ";
    EXPECT_EQ(names,
              "TEVUIScrollArea TEVUITextButton TEVWebViewArea TEVLayoutHBox TEVLayoutVBox TEVUICheckBox "
              "TEVUIDropdown TEVUIInputBox TEVUITextArea TEVComponent TEVWebView TEVArea ");
    Ptr<Component> area = components.CreateComponent("TEVArea");
    ASSERT_TRUE(area && area->Is(Area::CLASS_NAME));
    EXPECT_EQ(static_cast<Area*>(area.Get())->GetBgType(), Area::BG_NONE);
    EXPECT_FALSE(components.CreateComponent(""));
    EXPECT_FALSE(components.CreateComponent("TEVUnknown"));
    // The first registration of a name stays.
    components.RegisterComponent("TEVArea", []() -> Component* { return new TEV::LayoutHBox; });
    EXPECT_TRUE(components.CreateComponent("TEVArea")->Is(Area::CLASS_NAME));

    Ptr<TEV::ComponentUpdaterFactory> setters = new TEV::ComponentUpdaterFactory;
    for (const char* box : {"TEVLayoutHBox", "TEVLayoutVBox"})
        EXPECT_TRUE(setters->CreateSetter(box)->Is(TEV::LayoutBoxSetter::CLASS_NAME)) << box;
    EXPECT_FALSE(setters->CreateSetter("TEVUnknown"));
    Ptr<Component> plain = new Component;
    Ptr<Component> vbox = new TEV::LayoutVBox;
    Ptr<Component> hbox = new TEV::LayoutHBox;
    EXPECT_EQ(setters->GetIDFromComponent(plain.Get()), Kiln::String("TEVComponent"));
    EXPECT_EQ(setters->GetIDFromComponent(area.Get()), Kiln::String("TEVArea"));
    EXPECT_EQ(setters->GetIDFromComponent(vbox.Get()), Kiln::String("TEVLayoutVBox"));
    EXPECT_EQ(setters->GetIDFromComponent(hbox.Get()), Kiln::String("TEVLayoutHBox"));
    EXPECT_EQ(setters->GetIDFromComponent(nullptr), Kiln::String());
    // A class with a class name of its own has no layout class.
    struct OwnNamed : Area {
        const char* GetTEVClassName() const override { return "OwnNamed"; }
    };
    Ptr<Component> own = new OwnNamed;
    EXPECT_TRUE(setters->GetIDFromComponent(own.Get()).isEmpty());
    EXPECT_FALSE(setters->CreateSetter(own.Get()));
}

}  // namespace
