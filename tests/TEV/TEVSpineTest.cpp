// The skeleton widget and its player on our skeletal-animation runtime: bones posed at fixed
// times, attachments from single images, queries, slot replacement, what a skeleton draws on
// the recording back end, and the animation callbacks.
#include "../Kiln/KilnResTestFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVSpine.h"

#include "Kiln/KilnRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A body bone at y 40 with an arm (x 20, y 50, turned 30 degrees) and an arm_left and a
// left_arm beside it; "idle" lifts the body by 10 and turns the arm back by 30 over 1 s,
// "wave" (0.5 s) sends the event "step" halfway. The arm slot adds its light; "hidden" is a
// slot at alpha 0 behind a clipping slot; "hit" holds a bounding box.
const char* const kGuyJson = R"({"skeleton": {"spine": "4.0.64"},
 "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 40, "length": 60},
   {"name": "arm", "parent": "body", "x": 20, "y": 50, "rotation": 30, "length": 40},
   {"name": "arm_left", "parent": "body"}, {"name": "left_arm", "parent": "body"}],
 "slots": [{"name": "body", "bone": "body", "attachment": "torso"},
   {"name": "clip", "bone": "root", "attachment": "mask"},
   {"name": "hidden", "bone": "body", "color": "ffffff00", "attachment": "torso"},
   {"name": "arm", "bone": "arm", "attachment": "arm", "blend": "additive"},
   {"name": "hit", "bone": "root", "attachment": "box"},
   {"name": "empty", "bone": "root"}],
 "skins": [{"name": "default", "attachments": {
   "body": {"torso": {"width": 32, "height": 16}},
   "clip": {"mask": {"type": "clipping", "end": "hidden", "vertexCount": 4,
                     "vertices": [-500, -500, 500, -500, 500, 500, -500, 500]}},
   "hidden": {"torso": {"width": 32, "height": 16}},
   "arm": {"arm": {"path": "limb", "width": 8, "height": 8}},
   "hit": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [-4, 2, 6, -8, 1, 12]}}}}],
 "events": {"step": {"int": 7}},
 "animations": {
   "idle": {"bones": {
     "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 10}]},
     "arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": -30}]}}},
   "wave": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 10}]}},
            "events": [{"time": 0.25, "name": "step"}]}}})";

class SpineTest : public ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        // The image sizes equal the region sizes in the JSON. The arm's image is called limb
        // because its attachment has a path of that name, so a loader that went by the
        // attachment's name would not find it.
        writePng("guy/torso.png", 32, 16);
        writePng("guy/limb.png", 8, 8);
        writeFile("guy/guy.json", kGuyJson);
    }
    void TearDown() override
    {
        // The widget goes before the base fixture takes down the resources it draws from. It is a
        // member so that this also happens when a fatal assertion ends a test early.
        spine = nullptr;
        ResFixture::TearDown();
    }
    Ptr<TEV::Spine> make()
    {
        // A fatal assertion cannot be used in a function that returns a value, so an invalid
        // skeleton is reported here and the widget is still handed back.
        Ptr<TEV::Spine> s = TEV::Spine::CreateWithFileAndImages("guy/guy.json", "guy/", 1.0f);
        EXPECT_TRUE(s->IsSpineValid());
        return s;
    }

    Ptr<TEV::Spine> spine;
};

TEST_F(SpineTest, BonesArePosedAtFixedTimesOfALoopingAnimation)
{
    spine = make();
    ASSERT_NE(spine->SetAnimation("idle", true), nullptr);
    // The runtime's y axis points down: the skeleton's up is the screen's minus.
    struct Step {
        // Time added by this step, not the time reached: the rows stand at 0, 500, 750 and 1500
        // ms. At 500 ms the body has risen by 5, from 40 to 45, so its screen y is -45 and the
        // arm's is -(45 + 50) = -95; the arm has turned back by 15 of its 30 degrees, which leaves
        // -15 on screen.
        float ms;
        float bodyY, armY, armRotation;
    } const steps[] = {
        {0, -40, -90, -30},
        {500, -45, -95, -15},
        {250, -47.5f, -97.5f, -7.5f},
        {750, -45, -95, -15},  // 1.5 s: the second loop's middle
    };
    for (const Step& s : steps) {
        spine->Update(s.ms);
        SCOPED_TRACE(s.ms);
        const spine::Bone* body = spine->FindBone("body");
        const spine::Bone* arm = spine->FindBone("arm");
        // Ends the test before the pointers are used below; a missing bone is reported as null.
        ASSERT_TRUE(body && arm);
        EXPECT_NEAR(body->getWorldX(), 0, 1e-4);
        EXPECT_NEAR(body->getWorldY(), s.bodyY, 1e-3);
        EXPECT_NEAR(arm->getWorldX(), 20, 1e-3);
        EXPECT_NEAR(arm->getWorldY(), s.armY, 1e-3);
        EXPECT_NEAR(arm->getWorldRotationX(), s.armRotation, 1e-3);
    }
    EXPECT_EQ(spine->GetRootBone(), spine->FindBone("root"));

    // The plain skeleton's update moves its clock only.
    Ptr<TEV::SpineSkeleton> still = TEV::SpineSkeleton::CreateWithFile("guy/guy.json", 1.0f);
    // The factor applies to the clock: 500 ms at scale 2 give 1.0 s.
    still->SetTimeScale(2);
    still->Update(500);
    EXPECT_FLOAT_EQ(still->GetSkeleton()->getTime(), 1.0f);
    // No world transform has been computed yet, so the arm still stands at 0. The explicit call
    // below is what places it at its setup x of 20; code that reads bone positions from a plain
    // skeleton needs that call first.
    EXPECT_FLOAT_EQ(still->FindBone("arm")->getWorldX(), 0.0f);
    still->UpdateWorldTransform();
    EXPECT_NEAR(still->FindBone("arm")->getWorldX(), 20, 1e-3);
}

TEST_F(SpineTest, AttachmentsComeFromSingleImagesAndQueriesAnswer)
{
    spine = make();
    auto* torso = dynamic_cast<spine::RegionAttachment*>(spine->GetAttachment("body", "torso"));
    ASSERT_NE(torso, nullptr);
    // The renderer object is an untyped pointer, so the cast checks nothing. It holds a texture
    // here because the attachments were made from single images; the atlas test asks
    // GetTextureAtlas for its texture.
    auto* texture = static_cast<Kiln::Texture*>(torso->getRendererObject());
    EXPECT_EQ(fileOf(texture), "guy/torso.png");
    EXPECT_FLOAT_EQ(torso->getRegionWidth(), 32);
    // The arm's path names its image.
    auto* arm = dynamic_cast<spine::RegionAttachment*>(spine->GetAttachment("arm", "arm"));
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(fileOf(static_cast<Kiln::Texture*>(arm->getRendererObject())), "guy/limb.png");

    char path[64];
    TEV::SpineAttachmentLoader("Merch_small/").getAttachmentPath("head", "", path, sizeof path);
    EXPECT_STREQ(path, "Merch_small/head.png");
    // Eight bytes leave room for seven characters and the terminator, so the path is cut to
    // "Merch_s" and still ends properly.
    char shortBuffer[8];
    TEV::SpineAttachmentLoader("Merch_small/").getAttachmentPath("head", "", shortBuffer, sizeof shortBuffer);
    EXPECT_STREQ(shortBuffer, "Merch_s");

    std::vector<std::string> names;
    // The pattern has to fit from the start of the name: left_arm contains "arm" and is left out,
    // while arm_left is found. The result keeps the order in which the skeleton lists its bones.
    for (spine::Bone* b : spine->FindBonesWithRegExp("arm.*"))
        names.push_back(b->getData().getName().str());
    EXPECT_EQ(names, (std::vector<std::string>{"arm", "arm_left"}));
    EXPECT_TRUE(spine->FindBonesWithRegExp(nullptr).empty());

    EXPECT_NE(spine->FindBoundingBox("hit", "box"), nullptr);
    // The attachment exists but is a region, and one of another kind counts as not found.
    EXPECT_EQ(spine->FindBoundingBox("body", "torso"), nullptr);
    // The corners are (-4, 2), (6, -8) and (1, 12), so x runs from -4 to 6 and y from -8 to 12.
    // These are the attachment's own coordinates: with y turned over as on screen the box would
    // begin at -12.
    const Kiln::RectT<float> box = spine->GetPredefinedAABB("hit", "box");
    EXPECT_FLOAT_EQ(box.x, -4);
    EXPECT_FLOAT_EQ(box.y, -8);
    EXPECT_FLOAT_EQ(box.width, 10);
    EXPECT_FLOAT_EQ(box.height, 20);
    // A region, an unknown slot and an unknown attachment all give an empty rectangle, so a caller
    // has to look at the size to tell that there was no box.
    const Kiln::RectT<float> none = spine->GetPredefinedAABB("body", "torso");
    EXPECT_EQ(none.width + none.height + none.x + none.y, 0.0f);
    EXPECT_EQ(spine->GetPredefinedAABB("nope", "box").width, 0.0f);
    EXPECT_EQ(spine->GetPredefinedAABB("hit", "nope").width, 0.0f);
}

TEST_F(SpineTest, MissingDataOrImagesLeaveTheirPartOut)
{
    // The factory returns a widget even when the file is missing. Its calls then answer with null,
    // 0 or an invalid flag, and Update still returns true, so callers check IsSpineValid and not
    // the handle.
    Ptr<TEV::Spine> missing = TEV::Spine::CreateWithFile("guy/none.json", 1.0f);
    EXPECT_FALSE(missing->IsSpineValid());
    EXPECT_EQ(missing->GetAnimationStateCount(), 0u);
    EXPECT_EQ(missing->FindBoundingBox("hit", "box"), nullptr);
    EXPECT_EQ(missing->SetAnimation("idle", true), nullptr);
    EXPECT_TRUE(missing->Update(16));
    EXPECT_FLOAT_EQ(missing->GetDuration("idle", false), 0);

    // Without the images folder the regions are not made; the rest of the skeleton is.
    Ptr<TEV::Spine> bare = TEV::Spine::CreateWithFileAndImages("guy/guy.json", "elsewhere/", 1.0f);
    ASSERT_TRUE(bare->IsSpineValid());
    // The resource manager shares the data by file name, whatever loader asks later.
    Ptr<TEV::Spine> again = TEV::Spine::CreateWithFile("guy/guy.json", 1.0f);
    EXPECT_EQ(again->GetSkeleton()->getData(), bare->GetSkeleton()->getData());
    // The same skeleton under a new name, because asking again for guy.json would return the data
    // already loaded, whichever folder is given.
    writeFile("guy/other.json", kGuyJson);
    Ptr<TEV::Spine> other = TEV::Spine::CreateWithFileAndImages("guy/other.json", "elsewhere/", 1.0f);
    ASSERT_TRUE(other->IsSpineValid());
    EXPECT_EQ(other->GetAttachment("body", "torso"), nullptr);
    // The bounding box needs no image, so it is there although the regions of the same skin are
    // not.
    EXPECT_NE(other->FindBoundingBox("hit", "box"), nullptr);
}

TEST_F(SpineTest, OwnedDataGoesWithTheSkeletonThatOwnsIt)
{
    // Reading directly, past the resource manager, gives two separate data objects from one file,
    // which the test needs in order to swap one for the other.
    spine::SkeletonJson json(TEV::SpineAttachmentLoader::Shared("guy/"));
    spine::SkeletonData* first = json.readSkeletonDataFile("guy/guy.json");
    spine::SkeletonData* second = json.readSkeletonDataFile("guy/guy.json");
    ASSERT_TRUE(first && second);
    // With true the skeleton takes over the data, so the test must not delete it.
    Ptr<TEV::SpineSkeleton> owner = TEV::SpineSkeleton::CreateWithData(first, true);
    EXPECT_TRUE(owner->OwnsSkeletonData());
    // Null is refused and changes nothing: the skeleton keeps the first data.
    owner->SetSkeletonData(nullptr, false);
    EXPECT_EQ(owner->GetSkeleton()->getData(), first);
    // The first data is deleted here; taking the same data again keeps it.
    owner->SetSkeletonData(second, true);
    owner->SetSkeletonData(second, true);
    // From the first swap on, the pointer first refers to deleted data and must not be used;
    // second stays valid only as long as owner holds it.
    EXPECT_EQ(owner->GetSkeleton()->getData(), second);
    // The root bone must belong to the skeleton built from the new data, since the bones of the
    // old one went with it.
    EXPECT_EQ(owner->GetRootBone(), owner->FindBone("root"));
    owner->SetSkin("default");
    EXPECT_NE(owner->FindSlot("body")->getAttachment(), nullptr);
}

TEST_F(SpineTest, SlotBlendModesPickTheirEngineMode)
{
    // Each slot mode leads to one of two engine modes, depending on whether the texture's colours
    // are premultiplied: additive gives PremultipliedAdd or Add.
    struct Case {
        bool premultiplied;
        spine::BlendMode slot;
        uint32_t mode;
    } const cases[] = {
        {true, spine::BlendMode_Normal, Kiln::Video::PremultipliedAlpha},
        {true, spine::BlendMode_Additive, Kiln::Video::PremultipliedAdd},
        {true, spine::BlendMode_Multiply, Kiln::Video::PremultipliedMultiply},
        {true, spine::BlendMode_Screen, Kiln::Video::PremultipliedScreen},
        {false, spine::BlendMode_Normal, Kiln::Video::Alpha},
        {false, spine::BlendMode_Additive, Kiln::Video::Add},
        {false, spine::BlendMode_Screen, Kiln::Video::Screen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEV::SpineSkeleton::BlendModeOf(c.premultiplied, c.slot), c.mode)
            << c.premultiplied << " " << int(c.slot);
}

// The draws of one frame on view 0.
std::vector<kgfx::test::RecordedDraw> drawOnce(Kiln::Renderer* renderer, TEV::Component* component)
{
    // The order matters. The animation is warped before the draw so that the result does not
    // depend on one still under way, the renderer is ended before the frame is submitted, and only
    // after kgfx::frame() is the last recorded frame the one drawn here.
    renderer->Begin(nullptr);
    component->WarpAnimation();
    component->DrawStatic(TEV::Component::DrawParams{renderer});
    renderer->End();
    kgfx::frame();
    const auto& frames = kgfx::test::frames();
    // A component that draws nothing may leave no view behind; back() and front() on empty lists
    // would be undefined.
    if (frames.empty() || frames.back().views.empty())
        return {};
    return frames.back().views.front().draws;
}

TEST_F(SpineTest, SlotsDrawAsTexturedTrianglesAndReplacedSlotsAsTheirComponent)
{
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    renderer->Initialize();
    spine = make();
    spine->SetSize(200, 200);
    spine->SetPosition(100, 300);
    // A step of zero computes the pose without moving the clock; no animation is set, so the bones
    // stand as the skeleton file places them.
    spine->Update(0);

    const Kiln::RenderState before = renderer->currentState;
    std::vector<kgfx::test::RecordedDraw> draws = drawOnce(renderer.Get(), spine.Get());
    // The torso (normal) and the arm (additive); the slot at alpha 0 and the empty one draw
    // nothing; the clipping polygon reaches far beyond both.
    ASSERT_EQ(draws.size(), 2u);
    // One quad as two triangles.
    EXPECT_EQ(draws[0].indices.size(), 6u);
    // The state word carries other bits as well, so the check masks it and asks only that all bits
    // of the expected blend mode are set.
    EXPECT_EQ(draws[0].state & Kiln::GetBgfxBlendMode(Kiln::Video::PremultipliedAlpha),
              Kiln::GetBgfxBlendMode(Kiln::Video::PremultipliedAlpha));
    EXPECT_EQ(draws[1].state & Kiln::GetBgfxBlendMode(Kiln::Video::PremultipliedAdd),
              Kiln::GetBgfxBlendMode(Kiln::Video::PremultipliedAdd));
    // The torso's centre: the body bone 40 up from the widget's corner (100, 300).
    float cx = 0, cy = 0;
    // The mean of the corners is the centre of the rectangle: x stays at 100, and y is 300 - 40 =
    // 260.
    for (uint32_t v = 0; v < draws[0].numVertices; ++v) {
        cx += draws[0].attribute(v, kgfx::Attrib::Position, 0) / float(draws[0].numVertices);
        cy += draws[0].attribute(v, kgfx::Attrib::Position, 1) / float(draws[0].numVertices);
    }
    EXPECT_NEAR(cx, 100, 0.01);
    EXPECT_NEAR(cy, 260, 0.01);
    // The last slot was drawn additively, so an unrestored mode would leak into whatever is drawn
    // next.
    EXPECT_EQ(renderer->currentState.Key().blendMode, before.Key().blendMode);

    // The arm's slot becomes a coloured square: drawn in the slot's place (after the torso),
    // once, and not as a child; a second replacement of the slot is drawn nowhere.
    Ptr<TEV::Area> patch = TEV::Area::CreateColor(255, 255, 255, 255);
    patch->SetSize(10, 10);
    Ptr<TEV::Area> second = TEV::Area::CreateColor(0, 255, 0, 255);
    second->SetSize(10, 10);
    // The first component joins the widget before it replaces the slot and the second one after,
    // so both orders are covered: in either case the widget does not draw it as an ordinary child.
    spine->Add(patch);
    spine->ReplaceSlotWithComponent("arm", patch);
    spine->ReplaceSlotWithComponent("arm", second);
    spine->Add(second);
    patch->WarpAnimation();
    second->WarpAnimation();
    // Replacing takes the slot's attachment away, which keeps the limb image from being drawn
    // under the square.
    EXPECT_EQ(spine->FindSlot("arm")->getAttachment(), nullptr);
    EXPECT_FALSE(spine->CanDrawChild(patch.Get()));
    EXPECT_FALSE(spine->CanDrawChild(second.Get()));
    EXPECT_FALSE(spine->CanDrawChild(nullptr));
    Ptr<TEV::Area> plain = TEV::Area::CreateColor(255, 0, 0, 255);
    EXPECT_TRUE(spine->CanDrawChild(plain.Get()));

    spine->GetSkeleton()->getColor().set(1, 1, 1, 0.5f);
    draws = drawOnce(renderer.Get(), spine.Get());
    // The torso and the first square. A third draw would mean that the second square, or the first
    // one again as a child, had been drawn too.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].numVertices, 4u);
    // Half the skeleton's alpha reaches the replacing component (premultiplied white).
    EXPECT_EQ(patch->animatedValues.colour.a, 127);
    EXPECT_NEAR(draws[1].attribute(0, kgfx::Attrib::Color0, 3), 127 / 255.0f, 0.01);

    // The development marks: the region outlines as one line strip, the bones as lines and
    // triangles; the render state's colour comes back.
    spine->SetDrawSlotOutlines(true);
    spine->SetDrawBones(true);
    draws = drawOnce(renderer.Get(), spine.Get());
    // The two slot draws stay in front and the marks follow: 2 + 1 for the outlines + 1 for the
    // bone lines + 1 for the bone triangles. The outlines count all six slots, also those that
    // draw no picture.
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[2].numVertices, 6u * 5u) << "five points for each of the six slots";
    EXPECT_EQ(draws[3].numVertices, 5u * 2u) << "a line along each of the five bones";
    EXPECT_EQ(draws[4].numVertices, 5u * 3u);
    EXPECT_EQ(renderer->currentState.colour.a, before.colour.a);
    renderer = nullptr;
}

TEST_F(SpineTest, AnAtlasFromAFileLivesAsLongAsTheWidgetThatDrawsFromIt)
{
    // One page holds both regions, the torso at the left and the limb from x 32. The region names
    // are those the skeleton asks for, so the arm again goes by its path.
    writePng("guy/guy.png", 64, 32);
    writeFile("guy/guy.atlas",
              "guy.png\nsize: 64, 32\nfilter: Linear, Linear\ntorso\n  bounds: 0, 0, 32, 16\n"
              "limb\n  bounds: 32, 0, 8, 8\n");
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    renderer->Initialize();
    spine = TEV::Spine::CreateWithFile("guy/guy.json", "guy/guy.atlas", 1.0f);
    ASSERT_TRUE(spine->IsSpineValid());
    auto* torso = dynamic_cast<spine::RegionAttachment*>(spine->GetAttachment("body", "torso"));
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(fileOf(spine->GetTextureAtlas(torso)), "guy/guy.png");
    EXPECT_EQ(TEV::Spine::CreateWithFile("guy/none.json", "guy/missing.atlas", 1.0f)->IsSpineValid(), false);

    // Attachments from single images, of another file (the data is shared by file name).
    writeFile("guy/images.json", kGuyJson);
    Ptr<TEV::Spine> images = TEV::Spine::CreateWithFileAndImages("guy/images.json", "guy/", 1.0f);
    ASSERT_TRUE(images->IsSpineValid());

    // The resource manager lets go of the group; the widgets still hold what they draw from.
    rm->RemoveGroup(Kiln::RG_DEFAULT);
    // Raw pointers, so the loop adds no holds of its own and the widgets' own holds are what keeps
    // the textures alive.
    for (TEV::Spine* widget : {spine.Get(), images.Get()}) {
        widget->SetSize(100, 100);
        widget->Update(0);
        const std::vector<kgfx::test::RecordedDraw> draws = drawOnce(renderer.Get(), widget);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].indices.size(), 6u);
    }
    images = nullptr;
    spine = nullptr;
    renderer = nullptr;
}

TEST_F(SpineTest, BoundingBoxFollowsTheShownVerticesAndTheWidgetsScale)
{
    spine = make();
    spine->SetPosition(10, 20);
    spine->SetScaleXY(2, 2);
    spine->Update(0);
    // The torso, 32 x 16 around (0, -40), and the 8 x 8 arm around (20, -90) turned by 30
    // degrees: every vertex lies above the origin, so the box ends at the torso's bottom.
    const Kiln::RectT<float> box = spine->GetBoundingBox();
    // The torso is 16 to each side, doubled to 32, so the left edge is 10 - 32 = -22. The bottom
    // is 20 + 2 * (-32) = -44. The clipping polygon, which reaches to 500, and the "hit" box,
    // which dips below the origin, would both push these edges out, so they do not count.
    EXPECT_NEAR(box.x, 10 - 32, 0.01);
    EXPECT_NEAR(box.y + box.height, 20 + 2 * (-40 + 8), 0.01);
    // The arm's centre alone lies at 20 - 180 = -160, and its turned corners reach higher still.
    EXPECT_LT(box.y, 20 - 2 * 90);

    Ptr<TEV::SpineSkeleton> empty = new TEV::SpineSkeleton;
    empty->SetPosition(3, 4);
    // Without a skeleton the box has no size but still sits at the widget's position.
    const Kiln::RectT<float> nothing = empty->GetBoundingBox();
    EXPECT_EQ(nothing.x, 3);
    EXPECT_EQ(nothing.y, 4);
    EXPECT_EQ(nothing.width, 0);
}

class SpineListener {
public:
    // Each method writes its own wording, so the log tells which kind of delegate was called and
    // in what order.
    void Start(const Kiln::String& name) { log.push_back("plain start " + std::string(name.c_str())); }
    void StartWith(const Kiln::String& name, TEV::Spine*)
    {
        log.push_back("widget start " + std::string(name.c_str()));
    }
    void Complete(const Kiln::String& name) { log.push_back("complete " + std::string(name.c_str())); }
    void Event(const Kiln::String& name, spine::Event* e)
    {
        // The -1 marks a call without an event object; the skeleton's own value is 7.
        log.push_back("event " + std::string(name.c_str()) + " " + std::to_string(e ? e->getIntValue() : -1));
    }
    std::vector<std::string> log;
};

TEST_F(SpineTest, PlainDelegatesYieldToOnesWithTheWidgetAndListsKeepEveryFunction)
{
    SpineListener first, second;
    spine = make();
    spine->SetSpineStartCallback(TEV::Spine::NameWidgetCallback(&first, &SpineListener::StartWith));
    // Set after the one that takes the widget, this plain delegate is ignored: the log has a
    // single line. In the opposite order, tried further down with the second listener, both are
    // kept and the plain one is called first.
    spine->SetSpineStartCallback(TEV::Spine::NameCallback(&first, &SpineListener::Start));
    std::vector<std::string> calls;
    spine->SetSpineStartCallback([&](const Kiln::String& n) { calls.push_back(std::string("a ") + n.c_str()); });
    spine->SetSpineStartCallback([&](const Kiln::String& n) { calls.push_back(std::string("b ") + n.c_str()); });
    // An empty function neither clears the list nor joins it; the two before it are still called,
    // in the order they were added.
    spine->SetSpineStartCallback(TEV::Spine::NameFunction());
    spine->SetAnimation("idle", false);
    spine->Update(16);
    EXPECT_EQ(first.log, (std::vector<std::string>{"widget start idle"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a idle", "b idle"}));

    Ptr<TEV::Spine> both = make();
    both->SetSpineStartCallback(TEV::Spine::NameCallback(&second, &SpineListener::Start));
    both->SetSpineStartCallback(TEV::Spine::NameWidgetCallback(&second, &SpineListener::StartWith));
    both->SetSpineEventCallback(TEV::Spine::EventCallback(&second, &SpineListener::Event));
    both->SetAnimation("wave", false);
    // Passes the event at 250 ms but stays short of the animation's end at 500 ms.
    both->Update(300);
    EXPECT_EQ(second.log, (std::vector<std::string>{"plain start wave", "widget start wave", "event wave 7"}));
}

TEST_F(SpineTest, TimeScaleCompletesEarlierAndBadQueuesAddNothing)
{
    SpineListener listener;
    spine = make();
    spine->SetTimeScale(2);
    EXPECT_FLOAT_EQ(spine->GetDuration("idle", false), 1.0f);
    // The flag asks for the time scale to be counted in: 1 s at double speed takes 0.5 s.
    EXPECT_FLOAT_EQ(spine->GetDuration("idle", true), 0.5f);
    spine->SetSpineCompleteCallback(TEV::Spine::NameCallback(&listener, &SpineListener::Complete));
    spine->SetAnimation("idle", false);
    // 480 ms at scale 2 are 960 ms of the animation, just short of its end; the 20 ms that follow
    // bring it to exactly 1000, which already counts as complete.
    spine->Update(480);
    EXPECT_TRUE(listener.log.empty());
    spine->Update(20);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"complete idle"}));

    EXPECT_EQ(spine->AddAnimation("nope", false, 0), nullptr);
    // The count is one past the last state, so the index is refused.
    EXPECT_EQ(spine->AddAnimation("wave", false, 0, spine->GetAnimationStateCount()), nullptr);
    // Neither refused call may leave anything queued behind the current entry.
    EXPECT_EQ(spine->GetAnimationState(0)->getCurrent(0)->getNext(), nullptr);
    spine::TrackEntry* queued = spine->AddAnimation("wave", false, 0);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->getRendererObject(), spine.Get());

    // A second state on its own data; replacing it keeps the list's length.
    spine->AddAnimationState(nullptr);
    ASSERT_EQ(spine->GetAnimationStateCount(), 2u);
    // A local object that the widget only points to; it has to outlive the state that uses it.
    spine::AnimationStateData shared(spine->GetSkeleton()->getData());
    spine->SetAnimationStateData(&shared, 1);
    EXPECT_EQ(spine->GetAnimationStateCount(), 2u);
    EXPECT_EQ(spine->GetAnimationState(1)->getData(), &shared);
    EXPECT_EQ(spine->GetAnimation("wave", 1), spine->GetSkeleton()->getData()->findAnimation("wave"));
    // The last two arguments are the state and the track: state 1, track 2. ClearAnimation(1)
    // names only the state and still empties that track.
    spine->SetAnimation("wave", true, 1, 2);
    spine->Update(16);
    spine->ClearAnimation(1);
    EXPECT_EQ(spine->GetAnimationState(1)->getCurrent(2), nullptr);
    // The widget is a member and would otherwise live until TearDown, after the local shared data,
    // which its second state points to, has ended.
    spine = nullptr;
}

TEST_F(SpineTest, ACallbackThatDropsTheLastHandleDoesNotEndTheWidgetMidUpdate)
{
    spine = make();
    bool completed = false;
    spine->AddSpineCompleteCallback([&](const Kiln::String&) {
        completed = true;
        spine = nullptr;
    });
    // A second callback behind the one that drops the handle, so the widget still has a list to
    // walk after its last outside holder is gone.
    spine->AddSpineCompleteCallback([&](const Kiln::String&) {});
    // The calls go through a raw pointer because the handle becomes null in the middle of one of
    // them. 100 + 450 ms pass the 500 ms of "wave", so the second Update is the one that fires the
    // callback; the pointer must not be used after it returns.
    TEV::Spine* raw = spine.Get();
    raw->SetAnimation("wave", true);
    raw->Update(100);
    raw->Update(450);
    EXPECT_TRUE(completed);
    EXPECT_EQ(spine.Get(), nullptr);
}

}  // namespace
