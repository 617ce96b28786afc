// Posing the test skeleton at fixed times against bone transforms worked out by hand.
#include "KskelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using spine::Bone;

// A bone's world transform: the local point (px, py) lands at (a·px + b·py + x, c·px + d·py + y).
// So (a, c) is where the bone's x axis points, scaled, and (b, d) its y axis.
struct KskelWorld {
    float a, b, c, d, x, y;
};

void expectWorld(const Bone& bone, KskelWorld w)
{
    // Puts the bone's name in any failure message, as several bones are checked with the same
    // lines.
    SCOPED_TRACE(bone.getData().getName().str());
    EXPECT_NEAR(bone.getA(), w.a, 1e-4f);
    EXPECT_NEAR(bone.getB(), w.b, 1e-4f);
    EXPECT_NEAR(bone.getC(), w.c, 1e-4f);
    EXPECT_NEAR(bone.getD(), w.d, 1e-4f);
    EXPECT_NEAR(bone.getWorldX(), w.x, 1e-4f);
    EXPECT_NEAR(bone.getWorldY(), w.y, 1e-4f);
}

class KskelPose : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bone::setYDown(false);
        std::string error;
        data = kskelReadJson(kKskelSkeletonJson, &error);
        ASSERT_TRUE(data) << error;
        skeleton = std::make_unique<spine::Skeleton>(data.get());
    }
    // The direction is shared by the whole program, so it is put back even when a test stops early
    // with it flipped.
    void TearDown() override { Bone::setYDown(false); }

    // Every call starts again from the setup pose, so the order of calls in a test does not
    // matter. Events are collected for the span from lastTime to time, and only if a list is
    // given.
    void poseAt(float time, spine::Vector<spine::Event*>* events = nullptr, float lastTime = -1)
    {
        skeleton->setToSetupPose();
        data->findAnimation("wave")->apply(*skeleton, lastTime, time, false, events, 1, spine::MixBlend_Setup,
                                           spine::MixDirection_In);
        // Applying an animation changes local values only; world transforms stay as they were
        // until this call.
        skeleton->updateWorldTransform();
    }
    // The name must be one of the skeleton's bones, since the result is used without a check.
    Bone& bone(const char* name) { return *skeleton->findBone(name); }

    std::unique_ptr<spine::SkeletonData> data;
    std::unique_ptr<spine::Skeleton> skeleton;
};

TEST_F(KskelPose, SetupPoseChainsParentTransforms)
{
    // The arm sits 5 along the root's x, at 10 + 5 = 15. The hand sits 10 along the arm, which
    // points up, so it goes from (15, 20) to (15, 30).
    skeleton->updateWorldTransform();
    expectWorld(bone("root"), {1, 0, 0, 1, 10, 20});
    // Turned by 90: local x runs along world y.
    expectWorld(bone("arm"), {0, -1, 1, 0, 15, 20});
    // Scale x 2 along the arm's direction.
    expectWorld(bone("hand"), {0, -1, 2, 0, 15, 30});
    EXPECT_EQ(data->getBones().size(), 3u);
    EXPECT_FLOAT_EQ(data->findBone("arm")->getLength(), 10);
}

TEST_F(KskelPose, AnimationPosesAtFixedTimes)
{
    struct Case {
        float time;
        KskelWorld root, arm, hand;
    };
    // arm: 90 + curve(t). The curve's x runs linearly, its y eases: at 0.5 it is 78.75.
    // hand: its key's scale x stays 1 before 0.5 (stepped), then 3 -> 2 × 3 = 6.
    const Case cases[] = {
        {0, {1, 0, 0, 1, 10, 20}, {0, -1, 1, 0, 15, 20}, {0, -1, 2, 0, 15, 30}},
        {0.5f,
         {1, 0, 0, 1, 20, 15},
         {std::cos(168.75f * 3.14159265f / 180), std::cos(258.75f * 3.14159265f / 180),
          std::sin(168.75f * 3.14159265f / 180), std::sin(258.75f * 3.14159265f / 180), 25, 15},
         {}},
        {1, {1, 0, 0, 1, 30, 10}, {-1, 0, 0, -1, 35, 10}, {-6, 0, 0, -1, 25, 10}},
        // Past the end the last keys hold.
        {2, {1, 0, 0, 1, 30, 10}, {-1, 0, 0, -1, 35, 10}, {-6, 0, 0, -1, 25, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        poseAt(c.time);
        expectWorld(bone("root"), c.root);
        expectWorld(bone("arm"), c.arm);
        // The time is copied straight from the table and 0.5 has an exact float form, so comparing
        // with == is sound.
        if (c.time == 0.5f) {
            const KskelWorld& arm = c.arm;
            // The hand has no turn of its own, so it follows from the arm: the scale of 6
            // stretches only the x axis, a and c, and the position is 10 along the arm's x. The
            // table leaves this entry empty for that reason.
            expectWorld(bone("hand"), {arm.a * 6, arm.b, arm.c * 6, arm.d, arm.x + arm.a * 10, arm.y + arm.c * 10});
        } else {
            expectWorld(bone("hand"), c.hand);
        }
    }
    poseAt(0.25f);
    // The stepped key still holds its factor of 1 here, which leaves the setup scale of 2.
    EXPECT_NEAR(bone("hand").getScaleX(), 2, 1e-5f);
    // The arm's curve eases out as 90 × (1 - (1 - t)³). At 0.25 that is about 52.03, and at 0.5 it
    // gives the 78.75 used above.
    EXPECT_NEAR(bone("arm").getRotation() - 90, 90 * (1 - std::pow(0.75f, 3)), 1e-3f);
}

TEST_F(KskelPose, MixWeightBlendsFromTheSetupPose)
{
    skeleton->setToSetupPose();
    // At time 1 the full changes are 20 in the root's x, 90 degrees for the arm and a hand scale
    // from 2 to 6. A weight of 0.25 takes a quarter of each: 5, 22.5 and 1. Only local values are
    // read, so no world transform is needed.
    data->findAnimation("wave")->apply(*skeleton, -1, 1, false, nullptr, 0.25f, spine::MixBlend_Setup,
                                       spine::MixDirection_In);
    EXPECT_NEAR(bone("root").getX(), 10 + 5, 1e-5f);
    EXPECT_NEAR(bone("arm").getRotation(), 90 + 22.5f, 1e-4f);
    EXPECT_NEAR(bone("hand").getScaleX(), 2 + (6 - 2) * 0.25f, 1e-5f);
}

TEST_F(KskelPose, SlotsFollowColourDeformAndDrawOrderKeys)
{
    // The pointer stays good through the poses below, as they change the slot in place.
    spine::Slot* hand = skeleton->findSlot("handSlot");
    EXPECT_NEAR(hand->getColor().g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(hand->getData().getBlendMode(), spine::BlendMode_Additive);
    poseAt(0.5f);
    EXPECT_NEAR(hand->getColor().r, 0.5f, 1e-5f);
    EXPECT_NEAR(hand->getColor().a, 0.5f, 1e-5f);
    // The second vertex (2, 0) moves by half of (4, 2).
    ASSERT_EQ(hand->getDeform().size(), 6u);
    // The deform of this unweighted mesh holds finished positions, not offsets: 2 + 4 / 2 = 4 in x
    // and 0 + 2 / 2 = 1 in y.
    EXPECT_NEAR(hand->getDeform()[2], 4, 1e-5f);
    EXPECT_NEAR(hand->getDeform()[3], 1, 1e-5f);
    // body moved one place down the draw order.
    ASSERT_EQ(skeleton->getDrawOrder().size(), 3u);
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getData().getName().str(), "handSlot");
    EXPECT_EQ(skeleton->getDrawOrder()[1]->getData().getName().str(), "body");
    // Before the draw-order key the setup order stands, and the reset in poseAt has undone the
    // earlier move.
    poseAt(0.25f);
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getData().getName().str(), "body");
}

TEST_F(KskelPose, EventsFireOnceBetweenTheTimes)
{
    spine::Vector<spine::Event*> events;
    // The event lies at 0.5, inside the span from 0.4 to 0.6. The next span starts at 0.6, where
    // this one ended, and must not give it a second time.
    poseAt(0.6f, &events, 0.4f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getData().getName().str(), "hit");
    EXPECT_EQ(events[0]->getIntValue(), 7);
    EXPECT_EQ(events[0]->getStringValue().str(), "bang");
    // Applying adds to the list and does not empty it.
    events.clear();
    poseAt(0.9f, &events, 0.6f);
    EXPECT_TRUE(events.empty());
    // Looping from 0.9 around to 0.6 passes 0.5 again.
    skeleton->setToSetupPose();
    // 1.6 is 0.6 into the second loop, so the span runs from 0.9 to 1 and then from 0 to 0.6. No
    // world transform follows because only the events are looked at.
    data->findAnimation("wave")->apply(*skeleton, 0.9f, 1.6f, true, &events, 1, spine::MixBlend_Setup,
                                       spine::MixDirection_In);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(KskelPose, AttachmentsWorldVerticesAndSkins)
{
    // Both attachments compute their vertices from the bone's world transform, which must be up to
    // date first.
    skeleton->updateWorldTransform();
    spine::Slot* body = skeleton->findSlot("body");
    ASSERT_TRUE(body->getAttachment());
    // The exact type is checked before the cast, which checks nothing itself.
    ASSERT_TRUE(body->getAttachment()->getRTTI().isExactly(spine::RegionAttachment::rtti));
    float v[8];
    // Starts at v[0] with a stride of 2, so the four corners fill the eight floats as x, y pairs.
    static_cast<spine::RegionAttachment*>(body->getAttachment())->computeWorldVertices(body->getBone(), v, 0, 2);
    // Bottom-right, bottom-left, upper-left, upper-right of 20 × 10 around (10, 20).
    const float want[8] = {20, 15, 0, 15, 0, 25, 20, 25};
    for (int i = 0; i < 8; i++)
        EXPECT_NEAR(v[i], want[i], 1e-4f) << i;

    spine::Slot* hand = skeleton->findSlot("handSlot");
    ASSERT_TRUE(hand->getAttachment()->getRTTI().isExactly(spine::MeshAttachment::rtti));
    auto* mesh = static_cast<spine::MeshAttachment*>(hand->getAttachment());
    // Counts floats, not points: three points of two coordinates.
    EXPECT_EQ(mesh->getWorldVerticesLength(), 6u);
    float m[6];
    mesh->computeWorldVertices(*hand, 0, 6, m, 0, 2);
    // hand: a=0 b=-1 c=2 d=0 at (15, 30): (2, 0) -> (15, 34); (2, 2) -> (13, 34).
    EXPECT_NEAR(m[2], 15, 1e-4f);
    EXPECT_NEAR(m[3], 34, 1e-4f);
    EXPECT_NEAR(m[4], 13, 1e-4f);
    EXPECT_NEAR(m[5], 34, 1e-4f);

    auto* clip = skeleton->findSlot("clip")->getAttachment();
    ASSERT_TRUE(clip && clip->getRTTI().isExactly(spine::ClippingAttachment::rtti));
    EXPECT_EQ(static_cast<spine::ClippingAttachment*>(clip)->getEndSlot(), data->findSlot("handSlot"));
    // No skin is set yet, so this box comes from the default skin, though body shows its region at
    // this point.
    auto* box = skeleton->getAttachment("body", "box");
    ASSERT_TRUE(box && box->getRTTI().isExactly(spine::BoundingBoxAttachment::rtti));

    // A skin with its own "body" replaces the default one shown; then back to no skin.
    skeleton->setSkin("red");
    // Makes each slot look up its setup attachment again, now in the new skin first.
    skeleton->setSlotsToSetupPose();
    auto* red = static_cast<spine::RegionAttachment*>(body->getAttachment());
    EXPECT_FLOAT_EQ(red->getWidth(), 30);
    EXPECT_FLOAT_EQ(red->getColor().g, 0);
    // An unknown name leaves the skin as it was and does not clear it.
    skeleton->setSkin("no such skin");
    EXPECT_EQ(skeleton->getSkin(), data->findSkin("red"));
    skeleton->setAttachment("body", "");
    EXPECT_EQ(body->getAttachment(), nullptr);
    // The same box as before: a name the current skin lacks is looked up in the default skin.
    skeleton->setAttachment("body", "box");
    EXPECT_EQ(body->getAttachment(), box);
}

TEST_F(KskelPose, YDownFlipsTheSkeletonAndScaleAppliesToLengths)
{
    // Flipping negates the y row, that is c, d and the world y, and leaves a, b and x alone. The
    // arm's c goes from 1 to -1 and its y from 20 to -20, while its b stays -1.
    Bone::setYDown(true);
    skeleton->updateWorldTransform();
    expectWorld(bone("root"), {1, 0, 0, -1, 10, -20});
    expectWorld(bone("arm"), {0, -1, -1, 0, 15, -20});
    Bone::setYDown(false);

    // The scale applies while reading, to positions and lengths and to the keys that move bones.
    // The root starts at 5 and moves by 10 where it moved by 20; the arm's angle is not a length
    // and still reaches 180.
    auto half = kskelReadJson(kKskelSkeletonJson, nullptr, 0.5f);
    ASSERT_TRUE(half);
    EXPECT_FLOAT_EQ(half->findBone("root")->getX(), 5);
    EXPECT_FLOAT_EQ(half->findBone("arm")->getLength(), 5);
    spine::Skeleton s(half.get());
    half->findAnimation("wave")->apply(s, -1, 1, false, nullptr, 1, spine::MixBlend_Setup, spine::MixDirection_In);
    EXPECT_FLOAT_EQ(s.findBone("root")->getX(), 5 + 10);
    EXPECT_FLOAT_EQ(s.findBone("arm")->getRotation(), 180);
}

TEST(KskelJson, MalformedFilesGiveAnErrorAndNoData)
{
    const std::string good = kKskelSkeletonJson;
    // Changes the first match only and works on a copy, so the cases do not affect each other.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        // If the text to replace has gone from the skeleton, the case is reported here and cannot
        // go on as an unchanged file. This check does not stop the test, so the one below is
        // needed too: replace would throw on npos.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            s.replace(at, from.size(), to);
        return s;
    };
    // Weighted vertices list a bone count and then a bone index, x, y and weight for each bone, so
    // 1, 9, 0, 0, 1 ties a vertex to bone 9 of a skeleton with three. The deform case starts its
    // two values at 5 and so runs past the six coordinates.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"bones\": [ {\"name\": "},
        {"a list at the top", "[1, 2]"},
        {"unknown parent", with("\"parent\": \"root\"", "\"parent\": \"nobody\"")},
        {"bones not a list", with("\"bones\": [", "\"bones\": {\"x\": [")},
        {"slot on unknown bone", with("\"bone\": \"hand\"", "\"bone\": \"foot\"")},
        {"skin for unknown slot", with("\"handSlot\": {\"palm\"", "\"foot\": {\"palm\"")},
        {"triangle past the vertices", with("\"triangles\": [0, 1, 2]", "\"triangles\": [0, 1, 3]")},
        {"triangles not in threes", with("\"triangles\": [0, 1, 2]", "\"triangles\": [0, 1]")},
        {"weighted vertex on unknown bone",
         with("\"vertices\": [0, 0, 2, 0, 2, 2]", "\"vertices\": [1, 9, 0, 0, 1, 1, 0, 2, 0, 1, 1, 0, 2, 2, 1]")},
        {"weighted vertices cut short",
         with("\"vertices\": [0, 0, 2, 0, 2, 2]", "\"vertices\": [1, 0, 0, 0, 1, 1, 0]")},
        {"weighted vertex of more bones than any int",
         with("\"vertices\": [0, 0, 2, 0, 2, 2]", "\"vertices\": [1e30, 0, 0, 0, 1, 1, 0]")},
        {"weighted vertex on a bone past any int",
         with("\"vertices\": [0, 0, 2, 0, 2, 2]", "\"vertices\": [1, 1e30, 0, 0, 1, 1, 0, 2, 0, 1, 1, 0, 2, 2, 1]")},
        {"hull longer than the mesh", with("\"hull\": 3", "\"hull\": 4")},
        {"hull past any int", with("\"hull\": 3", "\"hull\": 2000000000")},
        {"bad colour", with("\"ff800080\"", "\"ff80zz80\"")},
        {"unknown attachment type", with("\"type\": \"boundingbox\"", "\"type\": \"sprite\"")},
        {"clipping ends at unknown slot", with("\"end\": \"handSlot\"", "\"end\": \"nowhere\"")},
        {"animation of unknown bone", with("\"hand\": {\"scale\"", "\"foot\": {\"scale\"")},
        {"unknown bone timeline", with("{\"scale\": [", "{\"wobble\": [")},
        {"curve too short", with("\"curve\": [0.3333333, 90, 0.6666667, 90]", "\"curve\": [0.3]")},
        {"unknown event", with("\"name\": \"hit\"}]", "\"name\": \"miss\"}]")},
        {"draw order out of range", with("\"offset\": 1}", "\"offset\": 7}")},
        {"deform past the vertices", with("\"offset\": 2, \"vertices\"", "\"offset\": 5, \"vertices\"")},
        {"unknown transform mode", with("\"length\": 10}", "\"length\": 10, \"transform\": \"sideways\"}")},
        {"unsupported constraints", with("\"slots\": [", "\"ik\": [{\"name\": \"k\"}], \"slots\": [")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        // A failed read must give both signs: no data, and a message saying why.
        EXPECT_FALSE(kskelReadJson(text, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The text that every changed case starts from must load, or their failures would prove
    // nothing.
    EXPECT_TRUE(kskelReadJson(good, &error)) << error;
}

}  // namespace
