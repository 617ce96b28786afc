// Tracks, queueing, mixing and notifications of the animation state; clipping.
#include "KskelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// The listener takes no pointer to the fixture, so kskelRecord finds its list through this global.
// SetUp points it at the fixture's own list and TearDown clears it; kskelRecord writes through it
// unchecked, so no notification may come outside that span.
std::vector<std::string>* gKskelHeard = nullptr;

void kskelRecord(spine::AnimationState*, spine::EventType type, spine::TrackEntry* entry, spine::Event* event)
{
    // Indexed by the event type's value, so the order here must match the enum's.
    static const char* names[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
    // One line per notification, such as "start wave"; only a keyed event adds a third word, as in
    // "event wave hit".
    std::string line = std::string(names[type]) + " " + entry->getAnimation()->getName().str();
    if (event)
        line += " " + event->getData().getName().str();
    gKskelHeard->push_back(line);
}

// Each test gets a fresh skeleton and state. The members are declared in the order they depend on
// each other, so the state goes first and the data last when the fixture is destroyed.
class KskelState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The direction is static and outlives a test, so it is set here and not assumed.
        spine::Bone::setYDown(false);
        data = kskelReadJson(kKskelSkeletonJson);
        ASSERT_TRUE(data);
        skeleton = std::make_unique<spine::Skeleton>(data.get());
        stateData = std::make_unique<spine::AnimationStateData>(data.get());
        state = std::make_unique<spine::AnimationState>(stateData.get());
        state->setListener(kskelRecord);
        gKskelHeard = &heard;
    }
    void TearDown() override { gKskelHeard = nullptr; }
    // update moves the clock on and apply poses the skeleton from it. A step of 0 poses at the
    // present time without moving it.
    void step(float seconds)
    {
        state->update(seconds);
        state->apply(*skeleton);
    }
    bool heardLine(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }

    std::vector<std::string> heard;
    std::unique_ptr<spine::SkeletonData> data;
    std::unique_ptr<spine::Skeleton> skeleton;
    std::unique_ptr<spine::AnimationStateData> stateData;
    std::unique_ptr<spine::AnimationState> state;
};

TEST_F(KskelState, LoopingTrackStartsFiresEventsAndCompletesEachLoop)
{
    // An unknown name gives null and starts nothing, which is why the list below holds "start
    // wave" alone.
    EXPECT_FALSE(state->setAnimation(0, "no such animation", true));
    spine::TrackEntry* entry = state->setAnimation(0, "wave", true);
    ASSERT_TRUE(entry);
    EXPECT_EQ(heard, std::vector<std::string>{"start wave"});
    step(0);
    // 0.4 is still short of the event at 0.5; the next step reaches 0.6 and passes it.
    step(0.4f);
    EXPECT_EQ(heard.size(), 1u);
    step(0.2f);
    EXPECT_EQ(heard.back(), "event wave hit");
    step(0.5f);  // 1.1: past the end of the first loop
    EXPECT_EQ(heard.back(), "complete wave");
    EXPECT_NEAR(entry->getAnimationTime(), 0.1f, 1e-5f);
    // The root's x goes from 10 to 30 over the one-second loop, so a tenth of it adds 2.
    EXPECT_NEAR(skeleton->findBone("root")->getX(), 10 + 2, 1e-4f);
    step(0.5f);  // 1.6: the event again
    EXPECT_EQ(heard.back(), "event wave hit");
    // 1.6 is only part way through the second loop, so there is still one completion.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete wave"), 1);
}

TEST_F(KskelState, NewAnimationCrossFadesOverTheMixDuration)
{
    stateData->setMix("idle", "wave", 1);
    EXPECT_FLOAT_EQ(stateData->getMix(data->findAnimation("idle"), data->findAnimation("wave")), 1);
    // A mix is set for one direction; the way back keeps the default of 0.
    EXPECT_FLOAT_EQ(stateData->getMix(data->findAnimation("wave"), data->findAnimation("idle")), 0);
    state->setAnimation(0, "idle", true);
    // Applies idle once, so that wave has a pose to fade from. Idle turns the arm to 0, away from
    // its setup angle of 90.
    step(0);
    EXPECT_NEAR(skeleton->findBone("arm")->getRotation(), 0, 1e-4f);
    state->setAnimation(0, "wave", false);
    EXPECT_TRUE(heardLine("interrupt idle"));
    step(0.5f);
    // Half way: idle's arm at 0, wave's at 90 + 78.75; root from its setup 10 half way to 20.
    EXPECT_NEAR(skeleton->findBone("arm")->getRotation(), (90 + 78.75f) / 2, 1e-2f);
    EXPECT_NEAR(skeleton->findBone("root")->getX(), 15, 1e-4f);
    // 1.1 s into wave, which does not loop, so the arm holds its last key at 180. The fade is over
    // as well, but idle is let go only by the update after this one, hence the extra step before
    // "end idle" is heard.
    step(0.6f);
    EXPECT_NEAR(skeleton->findBone("arm")->getRotation(), 180, 1e-3f);
    EXPECT_FALSE(heardLine("end idle"));
    step(0.1f);
    EXPECT_TRUE(heardLine("end idle"));
    EXPECT_TRUE(heardLine("dispose idle"));
    EXPECT_EQ(state->getCurrent(0)->getMixingFrom(), nullptr);
    EXPECT_TRUE(heardLine("complete wave"));
}

TEST_F(KskelState, QueuedAnimationFollowsWhenTheFirstCompletes)
{
    state->setAnimation(0, "wave", false);
    spine::TrackEntry* next = state->addAnimation(0, "idle", true, 0);
    ASSERT_TRUE(next);
    // A delay of 0 asks for the end of the animation before it: wave lasts 1 s and there is no mix
    // to take off, so the delay becomes 1.
    EXPECT_FLOAT_EQ(next->getDelay(), 1);
    EXPECT_FALSE(state->addAnimation(0, "missing", true, 0));
    float t = 0;
    step(0);
    // The limit lies between two steps, so rounding in the sum does not matter: t runs 0.1, 0.2
    // and on to about 1, ten steps in all.
    while (t < 0.95f) {
        step(0.1f);
        t += 0.1f;
        ASSERT_EQ(state->getCurrent(0)->getAnimation()->getName().str(), "wave") << t;
    }
    // Two steps take the track to about 1.2, more than a whole step past the delay, so the swap
    // has happened whichever update makes it.
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName().str(), "idle");
    EXPECT_TRUE(heardLine("complete wave"));
    EXPECT_TRUE(heardLine("start idle"));
    // As with a fade, wave ends on an update after the one that replaced it.
    step(0.1f);
    EXPECT_TRUE(heardLine("end wave"));
    EXPECT_NEAR(skeleton->findBone("arm")->getRotation(), 0, 1e-4f);

    // Emptied so that the comparison sees only what clearTracks sends: an end, then a dispose.
    heard.clear();
    state->clearTracks();
    EXPECT_EQ(heard, (std::vector<std::string>{"end idle", "dispose idle"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // With no track left nothing is applied, and apply says so.
    EXPECT_FALSE(state->apply(*skeleton));
}

TEST_F(KskelState, ListenerMayReplaceTheAnimationFromItsCallback)
{
    // Static because the lambda below captures nothing; it can still reach a static local.
    static spine::AnimationState* current = nullptr;
    current = state.get();
    state->setListener(nullptr);
    spine::TrackEntry* entry = state->setAnimation(0, "wave", false);
    entry->setListener([](spine::AnimationState*, spine::EventType type, spine::TrackEntry*, spine::Event*) {
        if (type == spine::EventType_Complete)
            current->setAnimation(0, "idle", true);
    });
    step(0);
    // Wave completes within this step, and its callback replaces it while the state is still
    // handling the notification. The steps after it check that the state runs on with idle.
    step(1.2f);
    step(0.1f);
    ASSERT_TRUE(state->getCurrent(0));
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName().str(), "idle");
    step(0.1f);
}

TEST_F(KskelState, HigherTracksLayOverLowerOnes)
{
    // Tracks apply from the lowest up, so idle's arm angle of 0 replaces the 168.75 that wave
    // gives at 0.5.
    state->setAnimation(0, "wave", true);
    state->setAnimation(1, "idle", true);
    step(0.5f);
    // Track 1 keys only the arm; the root still follows track 0.
    EXPECT_NEAR(skeleton->findBone("arm")->getRotation(), 0, 1e-4f);
    EXPECT_NEAR(skeleton->findBone("root")->getX(), 20, 1e-4f);
    EXPECT_EQ(state->getTrackCount(), 2u);
}

TEST(KskelClipping, TrianglesAreCutToThePolygonWithTheirUVs)
{
    auto data = kskelReadJson(kKskelSkeletonJson);
    ASSERT_TRUE(data);
    spine::Skeleton skeleton(data.get());
    // The polygon follows its bone, so the bones need their world transforms before clipping
    // starts.
    skeleton.updateWorldTransform();
    spine::Slot* clipSlot = skeleton.findSlot("clip");
    spine::SkeletonClipping clipper;
    EXPECT_FALSE(clipper.isClipping());
    // The square -50..50 around root (10, 20).
    EXPECT_EQ(clipper.clipStart(*clipSlot, static_cast<spine::ClippingAttachment*>(clipSlot->getAttachment())), 4u);
    ASSERT_TRUE(clipper.isClipping());
    // One triangle with its corners at (0, 0), (100, 0) and (0, 100), which the square cuts, and a
    // small one wholly inside.
    float vertices[] = {0, 0, 100, 0, 0, 100, 10, 10, 20, 10, 10, 20};
    float uvs[12];
    // Each UV is its position over 100, so a point made by the cut can be checked from its place
    // alone: (60, 40) must get (0.6, 0.4).
    for (int i = 0; i < 12; i++)
        uvs[i] = vertices[i] / 100;
    unsigned short triangles[] = {0, 1, 2, 3, 4, 5};
    clipper.clipTriangles(vertices, triangles, 6, uvs, 2);
    const auto& out = clipper.getClippedVertices();
    const auto& outUVs = clipper.getClippedUVs();
    ASSERT_GE(out.size(), 6u * 2);
    ASSERT_EQ(out.size(), outUVs.size());
    for (size_t i = 0; i < out.size(); i += 2) {
        // The square reaches from -40 to 60 in x and from -30 to 70 in y. Both triangles start at
        // 0 or above, so only the right and top edges can cut them.
        EXPECT_LE(out[i], 60 + 1e-3f);
        EXPECT_LE(out[i + 1], 70 + 1e-3f);
        EXPECT_NEAR(outUVs[i], out[i] / 100, 1e-5f);
        EXPECT_NEAR(outUVs[i + 1], out[i + 1] / 100, 1e-5f);
    }
    EXPECT_EQ(clipper.getClippedTriangles().size() % 3, 0u);
    // out holds two floats a point, so half its size is the number of points an index may name.
    for (unsigned short t : clipper.getClippedTriangles())
        EXPECT_LT(t, out.size() / 2);
    // The small triangle inside stays whole: its three points are the last ones.
    EXPECT_FLOAT_EQ(out[out.size() - 6], 10);
    // Clipping ends at the end slot only.
    clipper.clipEnd(*skeleton.findSlot("body"));
    EXPECT_TRUE(clipper.isClipping());
    // The clipping attachment names handSlot as its end, so this call stops it where the one for
    // body did not.
    clipper.clipEnd(*skeleton.findSlot("handSlot"));
    EXPECT_FALSE(clipper.isClipping());
}

}  // namespace
