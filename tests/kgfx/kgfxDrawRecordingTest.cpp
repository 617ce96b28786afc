// Draws over the recording back end: order within views, the bound state and its caches,
// transient arenas, shaders and the uniform registry, textures and memory blocks.
#include "KgfxDrawSupport.h"
#include "KgfxTestSupport.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the kgfx library on its Noop renderer and checks what it recorded. A test makes a program
// from two small shader texts, binds geometry, state, textures and uniforms, submits to a view and
// calls frame(); the draws then come back through kgfx::test::frames(). Quads carry their number
// as the first vertex's x, so markers() turns a recorded view into the order of its draws. The
// fixture starts and stops the library around a test, and some tests restart it for small arenas
// or fresh handles. The plain TEST cases call library functions without the fixture.
const char* const kVertexText =
    "//!kgfx vertex\n"
    "#version 330 core\n"
    "uniform mat4 kgfx_modelViewProj;\n"
    "uniform mat4 msk;\n"
    "  uniform vec4 sdf_params;  \n"
    "void main() {}\n";
// Both texts declare sdf_params with the same type, so a program of the two has four uniforms and
// not five: msk, sdf_params, base_texture and colours. Tests that count live uniforms rely on
// this, so a declaration added here changes their numbers.
const char* const kFragmentText =
    "//!kgfx fragment\n"
    "uniform sampler2D base_texture;\n"
    "uniform vec4 sdf_params;\n"
    "uniform vec4 colours[3];\n"
    "void main() {}\n";

// The library is given the address of `callback`, which is a member. It therefore has to be
// stopped before the fixture object goes, and TearDown does that before the members are destroyed.
class DrawRecordingTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs on a
    // library that did not start. TearDown still runs then.
    void SetUp() override { ASSERT_TRUE(start()); }
    void TearDown() override
    {
        // Counted after the stop, so that a block the library was still holding for its own work
        // is not put down to the test. What remains was made by the test and neither handed over
        // nor released.
        kgfx::shutdown();
        EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, 0u) << "a test left memory blocks behind";
    }

    // Starts the library with a 64 by 32 target and arenas of the given sizes in bytes. The
    // defaults hold 65536 / 24 = 2730 whole vertices and 16384 / 2 = 8192 indices in a frame, far
    // more than the draws here need. Tests that want other arenas, or fresh handles, call
    // shutdown() first and then check the result of this.
    bool start(uint32_t vbBytes = 1u << 16, uint32_t ibBytes = 1u << 14)
    {
        kgfx::Init init;
        init.type = kgfx::RendererType::Noop;
        init.callback = &callback;
        init.resolution.width = 64;
        init.resolution.height = 32;
        init.limits.transientVbSize = vbBytes;
        init.limits.transientIbSize = ibBytes;
        return kgfx::init(init);
    }

    // Leaves the shader handles in `vs` and `fs`, because tests look up uniforms by shader with
    // findUniform(). The program owns both shaders, so those handles are of no use once it is
    // destroyed, and a second call overwrites them. The names set here are the ones recorded draws
    // are expected to show.
    kgfx::ProgramHandle program()
    {
        vs = shaderFromText(kVertexText);
        fs = shaderFromText(kFragmentText);
        kgfx::setName(vs, "vs_test");
        kgfx::setName(fs, "fs_test");
        return kgfx::createProgram(vs, fs, true);
    }

    // A quad whose first vertex's x is `marker`, so that a recorded draw says which it was.
    static void quad(float marker, uint32_t rgba = 0xffffffff)
    {
        // A failed ASSERT returns from this helper alone and not from the test that called it. The
        // submit that follows would then have no geometry and queue nothing, so the test's later
        // count of draws fails as well.
        ASSERT_TRUE(bindQuad(marker, 0, marker + 1, 1, rgba));
    }

    // Reads component 0 of the position of vertex 0, where quad() puts its marker. The list is in
    // the order in which the view's draws were recorded, so comparing it with a list of markers
    // checks the number of draws and their order at once.
    static std::vector<float> markers(const kgfx::test::RecordedView& v)
    {
        std::vector<float> m;
        for (const kgfx::test::RecordedDraw& d : v.draws)
            m.push_back(d.attribute(0, kgfx::Attrib::Position, 0));
        return m;
    }

    // The reference points into the recording, which later frames reuse, so a draw that must
    // outlast the next frame has to be copied. At least one frame must have been recorded, as
    // back() on an empty vector is undefined.
    static const kgfx::test::RecordedFrame& last() { return kgfx::test::frames().back(); }

    TraceCallback callback;
    kgfx::ShaderHandle vs, fs;
};

TEST_F(DrawRecordingTest, DepthAscendingViewsSortStablyAndOtherModesKeepSubmissionOrder)
{
    const kgfx::ProgramHandle p = program();
    ASSERT_TRUE(kgfx::isValid(p));
    // View 1 gets the same depths backwards, to show that a Sequential view pays no heed to them.
    // Sorted by depth its markers would read 12, 10, 14, 11, 15, 13 instead of 10 to 15.
    kgfx::setViewMode(2, kgfx::ViewMode::DepthAscending);
    kgfx::setViewMode(1, kgfx::ViewMode::Sequential);

    // Interleaved between the views; view 2 untouched, it runs for its draws.
    const uint32_t depths[] = {5u << 24 | 0, 1u << 24 | 1, 5u << 24 | 2, 0u << 24 | 3, 1u << 24 | 4, 1u << 24 | 1};
    for (int i = 0; i < 6; ++i) {
        quad((float)i);
        kgfx::submit(2, p, depths[i]);
        quad((float)(10 + i));
        kgfx::submit(1, p, depths[5 - i]);
    }
    // A touch makes a view run without a draw, which is why three views are recorded and the first
    // of them is empty.
    kgfx::touch(0);
    kgfx::frame();

    const kgfx::test::RecordedFrame& f = last();
    ASSERT_EQ(f.views.size(), 3u);
    EXPECT_EQ(f.views[0].id, 0);
    EXPECT_TRUE(f.views[0].draws.empty());
    EXPECT_EQ(f.views[1].id, 1);
    EXPECT_EQ(markers(f.views[1]), (std::vector<float>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(f.views[2].id, 2);
    // Depth 0<<24|3 first; the two equal depths 1<<24|1 keep their submission order.
    EXPECT_EQ(markers(f.views[2]), (std::vector<float>{3, 1, 5, 4, 0, 2}));
    EXPECT_EQ(f.views[2].draws[0].depth, 3u);

    // With nothing submitted or touched since the last frame, neither the draws nor the touch of
    // view 0 may carry over.
    kgfx::frame();
    EXPECT_TRUE(last().views.empty()) << "draws belong to one frame";
}

// Either depth order, over the whole range of depths, ties in submission order; a view of one
// draw or in submission order is left as submitted.
TEST_F(DrawRecordingTest, EachSortedModeOrdersByDepthAndKeepsTiesInSubmissionOrder)
{
    const kgfx::ProgramHandle p = program();
    // The depths include both ends of the range and 1 << 31, which would sort before 0 if compared
    // as a signed number. Depth 7 appears at 0, 3 and 7, so ties that do not lie next to each
    // other are covered. Descending order is not ascending order turned round: that would give 6,
    // 1, 4, 7, 3, 0, 5, 2, with every tie reversed.
    const uint32_t depths[] = {7, UINT32_MAX, 0, 7, 1u << 31, 0, UINT32_MAX, 7};
    const struct {
        kgfx::ViewMode mode;
        std::vector<float> markers;
    } cases[] = {
        {kgfx::ViewMode::DepthAscending, {2, 5, 0, 3, 7, 4, 1, 6}},
        {kgfx::ViewMode::DepthDescending, {1, 6, 4, 0, 3, 7, 2, 5}},
        {kgfx::ViewMode::Sequential, {0, 1, 2, 3, 4, 5, 6, 7}},
        {kgfx::ViewMode::Default, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        // The mode goes to two views: view 3 takes the eight draws, while view 4 takes one, for
        // which sorting has nothing to do and must change nothing.
        kgfx::setViewMode(3, c.mode);
        kgfx::setViewMode(4, c.mode);
        for (size_t i = 0; i < std::size(depths); ++i) {
            quad(float(i));
            kgfx::submit(3, p, depths[i]);
        }
        quad(9);
        kgfx::submit(4, p, 5);
        kgfx::frame();
        ASSERT_EQ(last().views.size(), 2u);
        EXPECT_EQ(markers(last().views[0]), c.markers) << "mode " << int(c.mode);
        EXPECT_EQ(markers(last().views[1]), std::vector<float>{9}) << "mode " << int(c.mode);
    }
}

// The views that run are those touched or drawn into, wherever they lie among the ids, in
// ascending id, each with its own draws; a touch lasts a frame.
TEST_F(DrawRecordingTest, TheViewsThatRunAreTheTouchedAndTheDrawnIntoInAscendingId)
{
    const kgfx::ProgramHandle p = program();
    // The ids lie on both sides of 64 and 128 and at 0 and 255, and they are drawn into out of
    // order. Views 64 and 255 are drawn into twice, with other views between, so their draws must
    // be gathered: markers 1 and 5 for view 64, 0 and 6 for view 255.
    const kgfx::ViewId drawnInto[] = {255, 64, 0, 63, 200, 64, 255, 127, 128};
    for (size_t i = 0; i < std::size(drawnInto); ++i) {
        kgfx::setViewMode(drawnInto[i], kgfx::ViewMode::Sequential);
        quad(float(i));
        kgfx::submit(drawnInto[i], p);
    }
    // Views 65 and 254 are touched and never drawn into, so they run empty. View 200 is both
    // touched and drawn into, and must still appear once, with its one draw.
    kgfx::touch(65);
    kgfx::touch(200);
    kgfx::touch(254);
    kgfx::frame();

    const struct {
        kgfx::ViewId id;
        std::vector<float> markers;
    } expected[] = {{0, {2}},   {63, {3}},  {64, {1, 5}}, {65, {}},     {127, {7}},
                    {128, {8}}, {200, {4}}, {254, {}},    {255, {0, 6}}};
    const kgfx::test::RecordedFrame& f = last();
    ASSERT_EQ(f.views.size(), std::size(expected));
    for (size_t v = 0; v < std::size(expected); ++v) {
        EXPECT_EQ(f.views[v].id, expected[v].id) << "view " << v;
        EXPECT_EQ(markers(f.views[v]), expected[v].markers) << "view " << expected[v].id;
    }

    // View 64 is drawn into again and nothing is touched, so views 65, 200 and 254 have to be gone
    // from this frame.
    quad(9);
    kgfx::submit(64, p);
    kgfx::frame();
    ASSERT_EQ(last().views.size(), 1u) << "the touches were the last frame's";
    EXPECT_EQ(last().views[0].id, 64);
}

// A frame's vertices are recorded where the frame built them, and later frames are built
// elsewhere: neither the frames that follow nor a copy kept past the recycling of its frame
// may see other bytes than those submitted.
TEST_F(DrawRecordingTest, RecordedVerticesStayAsSubmittedWhileLaterFramesAreBuilt)
{
    const kgfx::ProgramHandle p = program();
    ASSERT_TRUE(kgfx::isValid(p));
    // Frame 1's draw, copied as a test would keep it; then many frames over the same offsets.
    quad(1.0f);
    kgfx::submit(0, p);
    kgfx::frame();
    // Copied by value on purpose: a reference into the recording would follow the slot as later
    // frames reuse it. The copy has to keep its vertices for the whole loop below.
    const kgfx::test::RecordedDraw kept = last().views.at(0).draws.at(0);
    const float keptX = kept.attribute(0, kgfx::Attrib::Position, 0);
    EXPECT_EQ(keptX, 1.0f);
    // The arenas start over each frame, so every quad here is built at the same offset as the one
    // before. A recording that merely pointed into memory used again would show a later frame's x.
    // At n = 5, the two frames kept must show 4 and 5, oldest first.
    for (int n = 2; n <= 12; ++n) {
        quad(float(n));
        kgfx::submit(0, p);
        kgfx::frame();
        const std::vector<kgfx::test::RecordedFrame>& frames = kgfx::test::frames();
        ASSERT_EQ(frames.size(), kgfx::test::kMaxRecordedFrames);
        // Both kept frames still hold their own quads.
        EXPECT_EQ(markers(frames[0].views.at(0)), std::vector<float>{float(n - 1)}) << "frame " << n;
        EXPECT_EQ(markers(frames[1].views.at(0)), std::vector<float>{float(n)}) << "frame " << n;
    }
    EXPECT_EQ(kept.attribute(0, kgfx::Attrib::Position, 0), keptX) << "the copy's bytes were built over";
    // Four vertices of 24 bytes, so 96 bytes: the copy holds the bytes of its own draw and not of
    // the whole arena.
    EXPECT_EQ(kept.vertices.size(), size_t(kept.numVertices) * kept.layout.getStride());
    // Equal bytes compare equal whichever frame holds them.
    quad(12.0f);
    kgfx::submit(0, p);
    kgfx::frame();
    EXPECT_EQ(kgfx::test::frames()[0].views.at(0).draws.at(0).vertices, last().views.at(0).draws.at(0).vertices);
    EXPECT_FALSE(kept.vertices == last().views.at(0).draws.at(0).vertices);
}

// A headless run's frames are recorded only once a test looks at them: whatever happens
// between a frame and the look, the frame shows the objects, names, geometry and values it
// ran with, and only the latest frames are there.
class UnreadFramesTest : public DrawRecordingTest {
protected:
    // The handles one frame's draw needs. They are kept together so that a case can change or
    // destroy the objects after the frames have run, while expectFrames() still knows which handle
    // numbers were recorded.
    struct Objects {
        kgfx::ProgramHandle program;
        kgfx::UniformHandle sampler, params;
        kgfx::TextureHandle texture;
    };

    // Makes one object of each kind that a recorded draw refers to by name. sdf_params is looked
    // up in the vertex shader, but the fragment shader declares it too and gives the same handle.
    // The names "vs_test", "fs_test" and "named" are what expectFrames() compares with.
    Objects make()
    {
        Objects o;
        o.program = program();
        o.sampler = findUniform(fs, "base_texture");
        o.params = findUniform(vs, "sdf_params");
        const uint8_t pixel[4] = {1, 2, 3, 4};
        o.texture = kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8, kgfx::Sampler::None,
                                          kgfx::copy(pixel, 4));
        kgfx::setName(o.texture, "named");
        return o;
    }

    // The quad starting at `marker`, its corners named from one that turns with the frame, and
    // the marker in a uniform.
    static std::vector<uint16_t> indicesOf(uint32_t n)
    {
        // Turns the usual quad's corners by n, modulo 4. Frame 1 gets 1, 2, 3, 1, 3, 0 and frame 2
        // gets 2, 3, 0, 2, 0, 1, so two successive frames never have the same indices.
        std::vector<uint16_t> i;
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            i.push_back(uint16_t((k + n) % 4));
        return i;
    }
    // Runs a whole frame of one draw that carries n three times: in the vertices' x, in the turn
    // of the indices and in the uniform's first value. A recording that mixed parts of two frames
    // would disagree with itself. The library numbers the frames itself, so n has to count from 1
    // after a start, or expectFrames() finds other numbers.
    static void frameOf(const Objects& o, uint32_t n)
    {
        kgfx::TransientVertexBuffer tvb;
        kgfx::TransientIndexBuffer tib;
        ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, 4, pctLayout()) && kgfx::allocTransientIndexBuffer(&tib, 6));
        const float x = float(n);
        const PctVertex v[4] = {{x, 0, 0, 255, 255, 255, 255, 0, 0},
                                {x + 1, 0, 0, 255, 255, 255, 255, 1, 0},
                                {x + 1, 1, 0, 255, 255, 255, 255, 1, 1},
                                {x, 1, 0, 255, 255, 255, 255, 0, 1}};
        std::memcpy(tvb.data, v, sizeof v);
        const std::vector<uint16_t> indices = indicesOf(n);
        std::memcpy(tib.data, indices.data(), 6 * sizeof(uint16_t));
        kgfx::setVertexBuffer(0, &tvb);
        kgfx::setIndexBuffer(&tib);
        kgfx::setTexture(0, o.sampler, o.texture);
        const float params[4] = {x, 0, 0, 0};
        kgfx::setUniform(o.params, params);
        kgfx::submit(0, o.program);
        kgfx::frame();
    }
    // Expects exactly the frames in `numbers`, oldest first, each with one view and one draw as
    // frameOf() made them. The call to frames() is itself the look that gets unread frames
    // recorded, so calling this changes when later frames are read. A failed ASSERT ends this
    // check and not the test.
    static void expectFrames(const Objects& o, const std::vector<uint32_t>& numbers, const std::string& what)
    {
        const std::vector<kgfx::test::RecordedFrame>& frames = kgfx::test::frames();
        ASSERT_EQ(frames.size(), numbers.size()) << what;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const uint32_t n = numbers[i];
            EXPECT_EQ(frames[i].number, n) << what;
            ASSERT_EQ(frames[i].views.size(), 1u) << what;
            ASSERT_EQ(frames[i].views[0].draws.size(), 1u) << what;
            const kgfx::test::RecordedDraw& d = frames[i].views[0].draws[0];
            EXPECT_EQ(d.program, o.program.idx) << what;
            EXPECT_EQ(d.vertexShader, "vs_test") << what;
            EXPECT_EQ(d.fragmentShader, "fs_test") << what;
            EXPECT_EQ(d.attribute(0, kgfx::Attrib::Position, 0), float(n)) << what << ", frame " << n;
            EXPECT_EQ(d.indices, indicesOf(n)) << what << ", frame " << n;
            ASSERT_EQ(d.textures.size(), 1u) << what;
            EXPECT_EQ(d.textures[0].texture, o.texture.idx) << what;
            EXPECT_EQ(d.textures[0].textureName, "named") << what;
            EXPECT_EQ(d.textures[0].sampler, "base_texture") << what;
            const kgfx::test::RecordedUniform* u = d.uniform("sdf_params");
            ASSERT_NE(u, nullptr) << what;
            EXPECT_EQ(u->values, (std::vector<float>{float(n), 0, 0, 0})) << what;
        }
    }
};

TEST_F(UnreadFramesTest, ShowWhatTheyRanWithWhateverChangesBeforeTheyAreRead)
{
    const uint8_t pixel[4] = {5, 6, 7, 8};
    // Makes a texture with the given name. It captures `pixel`, so it cannot become a plain
    // function pointer, as the cases' own lambdas do; it is passed to them as an argument instead.
    const auto another = [&pixel](const char* name) {
        const kgfx::TextureHandle t = kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8,
                                                            kgfx::Sampler::None, kgfx::copy(pixel, 4));
        kgfx::setName(t, name);
    };
    const struct {
        const char* what;
        void (*change)(const Objects&, decltype(another)&);
    } cases[] = {
        {"nothing", [](const Objects&, decltype(another)&) {}},
        {"the texture renamed", [](const Objects& o, decltype(another)&) { kgfx::setName(o.texture, "renamed"); }},
        {"the texture's name taken away",
         [](const Objects& o, decltype(another)&) { kgfx::setName(o.texture, nullptr); }},
        {"the texture destroyed, another made under its handle",
         [](const Objects& o, decltype(another)& make) {
             // Both frames have run, so no draw is pending and the handle is free at once for the
             // texture made next. A recording that looked the name up only when read would find
             // "another" here and not "named".
             kgfx::destroy(o.texture);
             make("another");
         }},
        {"the program destroyed with its shaders and uniforms, others made under their handles",
         [](const Objects& o, decltype(another)&) {
             // The program owns its shaders, so this one call takes the shaders with it, and their
             // uniforms too, as nothing else declares them. The new pair comes from the same
             // texts, which leaves the shaders' names as the visible difference.
             kgfx::destroy(o.program);
             const kgfx::ShaderHandle v = shaderFromText(kVertexText), f = shaderFromText(kFragmentText);
             kgfx::setName(v, "another vs");
             kgfx::setName(f, "another fs");
             kgfx::createProgram(v, f, true);
         }},
        {"a stop", [](const Objects&, decltype(another)&) { kgfx::shutdown(); }},
    };
    for (const auto& c : cases) {
        // Every case gets a new run, so its frames are numbered 1 and 2 and its handles are not
        // those left by the case before. The last case ends with the library stopped, so TearDown
        // then calls shutdown() on a library that is already down.
        kgfx::shutdown();
        ASSERT_TRUE(start());
        const Objects o = make();
        frameOf(o, 1);
        frameOf(o, 2);
        c.change(o, another);
        expectFrames(o, {1, 2}, c.what);
        // Read again, the same.
        expectFrames(o, {1, 2}, std::string(c.what) + ", read twice");
    }
}

TEST_F(UnreadFramesTest, OnlyTheLatestAreThereHoweverOftenTheyAreRead)
{
    // Read after every frame, every second or third, or never until the end.
    for (uint32_t every : {1u, 2u, 3u, 100u}) {
        kgfx::shutdown();
        ASSERT_TRUE(start());
        const Objects o = make();
        const std::string what = "read every " + std::to_string(every);
        // With `every` at 3 the frames are read after 3, 6 and 9, and with 100 not before the loop
        // has ended. Whatever the rhythm, a read shows the two latest frames, or one when only
        // frame 1 has run.
        for (uint32_t n = 1; n <= 9; ++n) {
            frameOf(o, n);
            if (n % every == 0)
                expectFrames(o, n == 1 ? std::vector<uint32_t>{1} : std::vector<uint32_t>{n - 1, n}, what);
        }
        expectFrames(o, {8, 9}, what);
        // Frame 10 is cleared without having been read, so a clear must also drop frames that are
        // still waiting to be recorded. The frame after it is number 11: a clear does not start
        // the numbers again.
        frameOf(o, 10);
        kgfx::test::clearFrames();
        EXPECT_TRUE(kgfx::test::frames().empty()) << what;
        frameOf(o, 11);
        expectFrames(o, {11}, what + ", after a clear");
    }
}

TEST_F(DrawRecordingTest, ADrawRecordsItsProgramStateTransformGeometryTexturesAndUniforms)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::UniformHandle base = findUniform(fs, "base_texture");
    const kgfx::UniformHandle params = findUniform(vs, "sdf_params");
    const kgfx::UniformHandle colours = findUniform(fs, "colours");
    ASSERT_TRUE(kgfx::isValid(base) && kgfx::isValid(params) && kgfx::isValid(colours));

    const uint8_t pixel[4] = {1, 2, 3, 4};
    // The texture's own flags are UClamp and Point. Stage 0 is bound without flags and must be
    // recorded with these, while stage 2 is bound with VMirror, which replaces them and is not
    // added to them.
    const kgfx::TextureHandle t = kgfx::createTexture2D(
        1, 1, false, 1, kgfx::TextureFormat::RGBA8, kgfx::Sampler::UClamp | kgfx::Sampler::Point, kgfx::copy(pixel, 4));
    kgfx::setName(t, "pixel");

    float m[16];
    // A 64 by 32 target with y down: m[0] is 2 / 64, and m[5] is 2 / (0 - 32), hence the minus
    // sign in the check below.
    kgfx::mtxOrtho(m, 0, 64, 32, 0, 0, 100, 0, true);
    kgfx::setTransform(m);
    // The first vertex's x is 7, so vertex 2, the opposite corner, has x = 8 and v = 1. The colour
    // 0x10203040 unpacks to red 0x10 and alpha 0x40, which are read back divided by 255.
    quad(7, 0x10203040);
    const uint64_t state = kgfx::State::Default | kgfx::State::PtTriStrip |
                           kgfx::State::blendFunction(kgfx::State::BlendOne, kgfx::State::BlendInvSrcAlpha);
    kgfx::setState(state);
    kgfx::setTexture(0, base, t);
    kgfx::setTexture(2, base, t, kgfx::Sampler::VMirror);
    const float first[4] = {9, 9, 9, 9}, second[4] = {0.5f, 0.25f, 0, 1};
    kgfx::setUniform(params, first);
    kgfx::setUniform(params, second);  // the last value counts
    const float three[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The count asked for is far above the three elements that `colours` declares. The draw must
    // record three, that is twelve floats, and nothing may be read past the end of `three`.
    kgfx::setUniform(colours, three, UINT16_MAX);
    kgfx::submit(0, p, 3);
    kgfx::frame();

    ASSERT_EQ(last().views.size(), 1u);
    ASSERT_EQ(last().views[0].draws.size(), 1u);
    const kgfx::test::RecordedDraw& d = last().views[0].draws[0];
    EXPECT_EQ(d.program, p.idx);
    EXPECT_EQ(d.vertexShader, "vs_test");
    EXPECT_EQ(d.fragmentShader, "fs_test");
    EXPECT_EQ(d.state, state);
    EXPECT_EQ(d.depth, 3u);
    ASSERT_TRUE(d.hasTransform);
    EXPECT_FLOAT_EQ(d.transform[0], 2.0f / 64);
    EXPECT_FLOAT_EQ(d.transform[5], -2.0f / 32);
    ASSERT_EQ(d.numVertices, 4u);
    EXPECT_EQ(d.layout.getStride(), 24);
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::Position, 0), 8.0f);
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::TexCoord0, 1), 1.0f);
    EXPECT_FLOAT_EQ(d.attribute(0, kgfx::Attrib::Color0, 0), 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(d.attribute(0, kgfx::Attrib::Color0, 3), 0x40 / 255.0f);
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // Stage 1 was left alone and gets no entry. The list is therefore not indexed by stage: the
    // texture of stage 2 is its second entry, and textureAt() finds it by its stage number.
    ASSERT_EQ(d.textures.size(), 2u);
    EXPECT_EQ(d.textures[0].stage, 0);
    EXPECT_EQ(d.textures[0].sampler, "base_texture");
    EXPECT_EQ(d.textures[0].texture, t.idx);
    EXPECT_EQ(d.textures[0].textureName, "pixel");
    EXPECT_EQ(d.textures[0].flags, kgfx::Sampler::UClamp | kgfx::Sampler::Point) << "the texture's own flags";
    ASSERT_NE(d.textureAt(2), nullptr);
    EXPECT_EQ(d.textureAt(2)->flags, kgfx::Sampler::VMirror);

    const kgfx::test::RecordedUniform* u = d.uniform("sdf_params");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->type, kgfx::UniformType::Vec4);
    EXPECT_EQ(u->values, (std::vector<float>{0.5f, 0.25f, 0, 1}));
    const kgfx::test::RecordedUniform* c = d.uniform("colours");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->num, 3);
    EXPECT_EQ(c->values.size(), 12u);
    // msk is declared by the vertex shader but was never set, so it is not among the recorded
    // uniforms.
    EXPECT_EQ(d.uniforms.size(), 2u);
    kgfx::destroy(t);
}

// The recorded frames are recycled, each draw filled again in the slot of a draw two frames
// before: nothing of what that draw bound or set may show in the one recorded over it.
TEST_F(DrawRecordingTest, ADrawRecordedOverAnEarlierOneKeepsNothingOfIt)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::UniformHandle base = findUniform(fs, "base_texture");
    const kgfx::UniformHandle params = findUniform(vs, "sdf_params");
    const kgfx::UniformHandle colours = findUniform(fs, "colours");
    ASSERT_TRUE(kgfx::isValid(base) && kgfx::isValid(params) && kgfx::isValid(colours));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    const kgfx::TextureHandle named =
        kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8, kgfx::Sampler::None, kgfx::copy(pixel, 4));
    const kgfx::TextureHandle unnamed =
        kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8, kgfx::Sampler::None, kgfx::copy(pixel, 4));
    kgfx::setName(named, "a texture with a name longer than a short string holds");

    // Three frames in turn, so that the last is recorded over the first.
    const float four[4] = {1, 2, 3, 4}, twelve[12] = {};
    // The first draw binds more than the third: two textures against one, and two uniforms against
    // one, the larger of them with twelve floats. Anything the recording failed to clear or
    // shorten would be left over in the third.
    quad(1);
    kgfx::setTexture(0, base, named);
    kgfx::setTexture(3, base, named);
    kgfx::setUniform(colours, twelve, 3);
    kgfx::setUniform(params, four);
    kgfx::submit(0, p);
    kgfx::frame();
    // Fills the other slot. Without this frame the third draw would not land on the first one's
    // slot, and the test would check nothing.
    quad(2);
    kgfx::submit(0, p);
    kgfx::frame();
    // Another program, its shaders' names longer than a short string holds.
    const kgfx::ShaderHandle otherVs = shaderFromText(kVertexText), otherFs = shaderFromText(kFragmentText);
    kgfx::setName(otherVs, "the other program's vertex shader");
    kgfx::setName(otherFs, "the other program's fragment shader");
    const kgfx::ProgramHandle q = kgfx::createProgram(otherVs, otherFs, true);
    quad(3);
    // Stage 1 was unused in the first draw, and this texture has no name. So the stage has to be
    // the new one, and the long name held in the slot has to give way to an empty one.
    kgfx::setTexture(1, base, unnamed);
    const float other[4] = {5, 6, 7, 8};
    kgfx::setUniform(params, other);
    kgfx::submit(0, q);
    kgfx::frame();

    const kgfx::test::RecordedDraw& d = last().views.at(0).draws.at(0);
    EXPECT_EQ(d.attribute(0, kgfx::Attrib::Position, 0), 3.0f);
    EXPECT_EQ(d.program, q.idx);
    EXPECT_EQ(d.vertexShader, "the other program's vertex shader");
    EXPECT_EQ(d.fragmentShader, "the other program's fragment shader");
    ASSERT_EQ(d.textures.size(), 1u);
    EXPECT_EQ(d.textures[0].stage, 1);
    EXPECT_EQ(d.textures[0].texture, unnamed.idx);
    EXPECT_EQ(d.textures[0].textureName, "");
    EXPECT_EQ(d.textures[0].sampler, "base_texture");
    ASSERT_EQ(d.uniforms.size(), 1u);
    EXPECT_EQ(d.uniforms[0].name, "sdf_params");
    EXPECT_EQ(d.uniforms[0].num, 1);
    EXPECT_EQ(d.uniforms[0].values, (std::vector<float>{5, 6, 7, 8}));
    kgfx::destroy(named);
    kgfx::destroy(unnamed);
    kgfx::destroy(q);
}

TEST_F(DrawRecordingTest, SubmitForgetsTheBoundStateAndTheScissorCacheLastsAFrame)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::UniformHandle params = findUniform(vs, "sdf_params");

    // A rectangle gets an index that can be bound again later in the same frame. Setting the first
    // one a third time returns its old index and also makes it current, which is why the first
    // draw is clipped to 1, 2, 3, 4 and not to 5, 6, 7, 8.
    const uint16_t a = kgfx::setScissor(1, 2, 3, 4);
    const uint16_t b = kgfx::setScissor(5, 6, 7, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(kgfx::setScissor(1, 2, 3, 4), a) << "the same rectangle, the same entry";
    float m[16] = {};
    kgfx::setTransform(m);
    kgfx::setState(kgfx::State::WriteR);
    const float v[4] = {1, 2, 3, 4};
    kgfx::setUniform(params, v);
    // An invalid texture handle is still a binding: the draw records stage 0 with kInvalidHandle,
    // instead of leaving the stage out.
    kgfx::setTexture(0, findUniform(fs, "base_texture"), kgfx::TextureHandle{});
    quad(0);
    kgfx::submit(0, p);

    // The first submit must have dropped the scissor, matrix, state, texture and uniform. The
    // second draw therefore shows the defaults, with empty lists for textures and uniforms.
    quad(1);  // nothing else bound
    kgfx::submit(0, p);

    quad(2);
    kgfx::setScissor(b);  // by index
    kgfx::submit(0, p);

    quad(3);
    kgfx::setScissor(uint16_t(999));  // never handed out: unclipped
    kgfx::submit(0, p);

    // The quad of the submit before was forgotten with the rest of the bound state, so five
    // submits give four draws.
    kgfx::submit(0, p);  // no geometry: nothing queued
    kgfx::frame();

    const std::vector<kgfx::test::RecordedDraw>& d = last().views.at(0).draws;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_TRUE(d[0].scissored);
    EXPECT_EQ(d[0].scissorX, 1);
    EXPECT_EQ(d[0].scissorHeight, 4);
    EXPECT_TRUE(d[0].hasTransform);
    EXPECT_EQ(d[0].state, kgfx::State::WriteR);
    EXPECT_EQ(d[0].uniforms.size(), 1u);
    EXPECT_EQ(d[0].textures.size(), 1u);
    EXPECT_EQ(d[0].textures[0].texture, kgfx::kInvalidHandle);

    EXPECT_FALSE(d[1].scissored);
    EXPECT_FALSE(d[1].hasTransform);
    EXPECT_EQ(d[1].state, kgfx::State::Default);
    EXPECT_EQ(kgfx::State::Default, 0x010000000000000Full);
    EXPECT_TRUE(d[1].uniforms.empty());
    EXPECT_TRUE(d[1].textures.empty());

    EXPECT_TRUE(d[2].scissored);
    EXPECT_EQ(d[2].scissorX, 5);
    EXPECT_EQ(d[2].scissorWidth, 7);
    EXPECT_FALSE(d[3].scissored);

    // The rectangle was the second one given an index in the last frame and gets 0 now. An index
    // kept from an earlier frame therefore stands for something else, or for nothing.
    EXPECT_EQ(kgfx::setScissor(5, 6, 7, 8), 0) << "a new frame starts a new cache";
}

// Draws that set the matrix of the draw before share its copy; each still records its own
// matrix, and a frame's first draw after a repeated one gets a copy of its own.
TEST_F(DrawRecordingTest, RepeatedTransformsShareACopyAndEveryDrawKeepsItsMatrix)
{
    const kgfx::ProgramHandle p = program();
    float a[16], b[16];
    kgfx::mtxOrtho(a, 0, 64, 32, 0, 0, 100, 0, true);
    kgfx::mtxOrtho(b, 0, 32, 64, 0, 0, 100, 0, true);
    float negativeZero[16];
    std::memcpy(negativeZero, a, sizeof a);
    negativeZero[1] = -0.0f;  // equal as a float, but other bytes: a copy of its own
    // The returned index tells which copy a draw uses. Only the latest copy is compared: `a` set
    // twice gives 0 twice, but after `b` took 1 it is not found again and gets 2. The matrix with
    // the negative zero differs from `a` in its bytes, so it gets 3, and its repeat shares that.
    const struct {
        const float* matrix;
        uint32_t index;
    } steps[] = {{a, 0}, {a, 0}, {b, 1}, {a, 2}, {negativeZero, 3}, {negativeZero, 3}};
    float marker = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(kgfx::setTransform(s.matrix), s.index) << "draw " << marker;
        quad(marker++);
        kgfx::submit(0, p);
    }
    kgfx::frame();
    const std::vector<kgfx::test::RecordedDraw>& d = last().views.at(0).draws;
    ASSERT_EQ(d.size(), std::size(steps));
    for (size_t i = 0; i < d.size(); ++i) {
        ASSERT_TRUE(d[i].hasTransform);
        // Compared as bytes, because -0.0f and 0.0f are equal as floats and a draw that got the
        // wrong one of the two would pass.
        EXPECT_EQ(std::memcmp(d[i].transform, steps[i].matrix, sizeof d[i].transform), 0) << "draw " << i;
    }
    EXPECT_EQ(kgfx::setTransform(a), 0u) << "a new frame starts its matrices again";
    // Two matrices at once are compared as a pair with the last two.
    float pair[32];
    // One matrix, `a`, is stored at 0 so far, so the pair matches nothing and goes to 1 and 2. The
    // second call finds it there and returns 1 again. Then `b` alone equals the latest copy,
    // number 2, and `a` differs from it and becomes 3, which leaves 4 as the next free index.
    std::memcpy(pair, a, sizeof a);
    std::memcpy(pair + 16, b, sizeof b);
    EXPECT_EQ(kgfx::setTransform(pair, 2), 1u);
    EXPECT_EQ(kgfx::setTransform(pair, 2), 1u);
    EXPECT_EQ(kgfx::setTransform(b), 2u);
    EXPECT_EQ(kgfx::setTransform(a), 3u);
    // A matrix that differs from the last in any one bit of any element is a copy of its own.
    uint32_t next = 4;
    // Bit 0 is the smallest change a float can have and bit 31 its sign, so on the zeros of `a`
    // the latter gives a negative zero. Every changed matrix is followed by `a` again, which
    // differs from it in turn. So both calls must take a new index, 64 in all, from 4 to 67.
    for (int element = 0; element < 16; ++element) {
        for (const uint32_t bit : {0u, 31u}) {
            float changed[16];
            std::memcpy(changed, a, sizeof a);
            uint32_t word;
            std::memcpy(&word, &changed[element], 4);
            word ^= 1u << bit;
            std::memcpy(&changed[element], &word, 4);
            EXPECT_EQ(kgfx::setTransform(changed), next++) << "element " << element << ", bit " << bit;
            EXPECT_EQ(kgfx::setTransform(a), next++);
        }
    }
}

TEST_F(DrawRecordingTest, AllocationsAreContiguousAndVertexStartsAlignedToTheStride)
{
    // The strides follow from the attributes: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates make 24, and with two position floats 20. The colour therefore starts at 12 in
    // the first layout, and the texture coordinates at 8 + 4 = 12 in the second.
    const kgfx::VertexLayout pct = pctLayout(), p2ct = p2ctLayout();
    ASSERT_EQ(pct.getStride(), 24);
    ASSERT_EQ(p2ct.getStride(), 20);
    EXPECT_NE(pct.getHash(), p2ct.getHash());
    EXPECT_EQ(pct.getOffset(kgfx::Attrib::Color0), 12);
    EXPECT_EQ(p2ct.getOffset(kgfx::Attrib::TexCoord0), 12);

    kgfx::TransientVertexBuffer first, second, third;
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&first, 3, pct));
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&second, 4, pct));
    // Start positions count whole vertices of the buffer's own stride from the start of the arena,
    // not bytes. Two allocations of one layout with nothing between them follow each other without
    // a gap.
    EXPECT_EQ(second.startVertex, first.startVertex + 3) << "the renderer extends its batch in place";
    EXPECT_EQ(second.data, first.data + first.size);
    EXPECT_EQ(second.stride, 24);

    // 7 * 24 = 168 bytes used: a 20-byte vertex starts at 180, the next 24-byte one at 216.
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&third, 1, p2ct));
    // 168 is no multiple of 20, so the start moves up to 180, which is vertex 9 of 20 bytes. That
    // vertex ends at 200, and the next multiple of 24 is 216, which is vertex 9 again, now of 24
    // bytes. Equal start numbers of different layouts thus mean different places.
    EXPECT_EQ(third.startVertex, 9u);
    EXPECT_EQ(third.data - first.data, 180);
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&second, 1, pct));
    EXPECT_EQ(second.startVertex, 9u);
    EXPECT_EQ(second.data - first.data, 216);

    kgfx::TransientIndexBuffer i1, i2;
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&i1, 6));
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&i2, 3));
    EXPECT_EQ(i2.startIndex, i1.startIndex + 6);
    // Indices take two bytes, so six of them put the second allocation 12 bytes on.
    EXPECT_EQ(i2.data, i1.data + 12);
}

TEST_F(DrawRecordingTest, ExhaustedArenasGiveWhatTheySayAndFailCleanly)
{
    kgfx::shutdown();
    // Neither arena is a whole number of elements: 245 bytes hold ten vertices with 5 bytes over,
    // and 17 bytes hold eight indices with one over. The remainders must never be counted as room.
    ASSERT_TRUE(start(24 * 10 + 5, 2 * 8 + 1));
    const kgfx::VertexLayout pct = pctLayout();
    // The answer is the smaller of what is asked for and what fits, so asking for 20 gives 10 and
    // asking for 4 gives 4.
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(20, pct), 10u);
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(4, pct), 4u);
    EXPECT_EQ(kgfx::getAvailTransientIndexBuffer(100), 8u);

    kgfx::TransientVertexBuffer tvb;
    // A request is met in full or not at all. One vertex too many gets nothing, although ten would
    // fit, and the buffer's pointer and size are cleared. The refusal takes no room either, as the
    // seven and three vertices allocated next still fit. A request for no vertices is refused too.
    EXPECT_FALSE(kgfx::allocTransientVertexBuffer(&tvb, 11, pct));
    EXPECT_EQ(tvb.data, nullptr);
    EXPECT_EQ(tvb.size, 0u);
    EXPECT_FALSE(kgfx::allocTransientVertexBuffer(&tvb, 0, pct));
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, 7, pct));
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(20, pct), 3u);
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, 3, pct));
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(1, pct), 0u);
    EXPECT_FALSE(kgfx::allocTransientVertexBuffer(&tvb, 1, pct));
    // The 5 bytes left hold no 24-byte vertex, and the 20-byte layout must start at 240.
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(1, p2ctLayout()), 0u);

    kgfx::TransientIndexBuffer tib;
    EXPECT_FALSE(kgfx::allocTransientIndexBuffer(&tib, 9));
    EXPECT_EQ(tib.data, nullptr);
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&tib, 8));
    EXPECT_EQ(kgfx::getAvailTransientIndexBuffer(1), 0u);

    kgfx::frame();
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(20, pct), 10u) << "the arenas start over each frame";
    EXPECT_EQ(kgfx::getAvailTransientIndexBuffer(100), 8u);

    kgfx::shutdown();
    // A stopped library has no arenas, so it offers no room and refuses allocations.
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(1, pct), 0u) << "nothing while stopped";
    EXPECT_FALSE(kgfx::allocTransientVertexBuffer(&tvb, 1, pct));
    ASSERT_TRUE(start());
}

TEST_F(DrawRecordingTest, TheLatestAllocationGrowsAndShrinksInPlace)
{
    kgfx::shutdown();
    ASSERT_TRUE(start(24 * 10 + 5, 2 * 8 + 1));
    const kgfx::VertexLayout pct = pctLayout();

    kgfx::TransientVertexBuffer a, b;
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&a, 3, pct));
    // Growing the latest allocation from three to seven vertices only moves the arena's end. Its
    // size becomes 7 * 24 = 168 bytes, and three of the ten vertices stay free.
    EXPECT_TRUE(kgfx::resizeTransientVertexBuffer(&a, 7));
    EXPECT_EQ(a.size, 7u * 24);
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(20, pct), 3u);
    EXPECT_FALSE(kgfx::resizeTransientVertexBuffer(&a, 11)) << "past the arena";
    EXPECT_FALSE(kgfx::resizeTransientVertexBuffer(&a, 0));
    EXPECT_EQ(a.size, 7u * 24) << "a refused resize leaves the buffer";
    EXPECT_TRUE(kgfx::resizeTransientVertexBuffer(&a, 10)) << "to the arena's last whole vertex";

    // Giving the tail back: the next allocation starts right after what is kept.
    EXPECT_TRUE(kgfx::resizeTransientVertexBuffer(&a, 2));
    EXPECT_EQ(kgfx::getAvailTransientVertexBuffer(20, pct), 8u);
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&b, 1, pct));
    EXPECT_EQ(b.data, a.data + 48);
    EXPECT_EQ(b.startVertex, a.startVertex + 2);
    // `b` now lies right behind the two vertices kept, so growing `a` would run into it. The
    // refused call leaves the size at 48 bytes.
    EXPECT_FALSE(kgfx::resizeTransientVertexBuffer(&a, 3)) << "no longer the latest allocation";
    EXPECT_EQ(a.size, 48u);
    kgfx::TransientVertexBuffer none;
    // A buffer that was never allocated is not the latest allocation of any arena.
    EXPECT_FALSE(kgfx::resizeTransientVertexBuffer(&none, 1));

    kgfx::TransientIndexBuffer i1, i2;
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&i1, 2));
    EXPECT_TRUE(kgfx::resizeTransientIndexBuffer(&i1, 8));
    EXPECT_FALSE(kgfx::resizeTransientIndexBuffer(&i1, 9));
    EXPECT_EQ(kgfx::getAvailTransientIndexBuffer(1), 0u);
    // Cut from eight indices to five, which leaves room for exactly the three allocated next, at
    // byte 5 * 2 = 10.
    EXPECT_TRUE(kgfx::resizeTransientIndexBuffer(&i1, 5));
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&i2, 3));
    EXPECT_EQ(i2.data, i1.data + 10);
    // Even shrinking is refused once another allocation follows, since the arena can take back
    // room only at its end.
    EXPECT_FALSE(kgfx::resizeTransientIndexBuffer(&i1, 4));

    // A buffer kept once its frame has run belongs to no arena.
    kgfx::frame();
    // `i2` was still the latest allocation when its frame ran. The refusal therefore comes from
    // the end of the frame and not from a newer allocation.
    EXPECT_FALSE(kgfx::resizeTransientIndexBuffer(&i2, 1));
}

TEST_F(DrawRecordingTest, RangesAreCheckedAndIndicesPastTheVerticesDropTheDraw)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::VertexLayout pct = pctLayout();
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, 6, pct));
    ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&tib, 4));
    // Each vertex has its own number as x, so a recorded draw tells which vertices its range
    // picked.
    for (uint32_t i = 0; i < 6; ++i) {
        const PctVertex v{(float)i, 0, 0, 255, 255, 255, 255, 0, 0};
        std::memcpy(tvb.data + i * 24, &v, 24);
    }
    const uint16_t idx[4] = {0, 1, 2, 3};
    std::memcpy(tib.data, idx, sizeof idx);

    // The arguments are the first element and the count. Indices count from the start of the bound
    // range and are recorded unchanged: 1 and 2 here stand for the buffer's vertices 3 and 4, and
    // the draw's vertex 0 has x = 2.
    kgfx::setVertexBuffer(0, &tvb, 2, 3);  // vertices 2, 3, 4
    kgfx::setIndexBuffer(&tib, 1, 2);      // indices 1, 2
    kgfx::submit(0, p);

    // No index buffer is bound again, as the submit before dropped it, so this draw has to be
    // recorded without indices.
    kgfx::setVertexBuffer(0, &tvb, 4, 100);  // clipped to vertices 4, 5
    kgfx::submit(0, p);

    kgfx::setVertexBuffer(0, &tvb, 3, 3);
    kgfx::setIndexBuffer(&tib);  // index 3 of three vertices
    kgfx::submit(0, p);

    // A copy of a valid buffer whose pointer leads outside the arena. Its size is still that of
    // six vertices while `outside` holds two, so the draw has to be turned away by its address
    // before any vertex is read.
    kgfx::TransientVertexBuffer foreign = tvb;
    uint8_t outside[48] = {};
    foreign.data = outside;
    kgfx::setVertexBuffer(0, &foreign);  // not from this frame's arena
    kgfx::submit(0, p);
    kgfx::frame();

    const std::vector<kgfx::test::RecordedDraw>& d = last().views.at(0).draws;
    // Four submits, of which the last two leave no draw. The one with the index past its vertices
    // is also reported through the callback, with the index and the number of vertices.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].numVertices, 3u);
    EXPECT_FLOAT_EQ(d[0].attribute(0, kgfx::Attrib::Position, 0), 2.0f);
    EXPECT_EQ(d[0].indices, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(d[1].numVertices, 2u);
    EXPECT_FLOAT_EQ(d[1].attribute(1, kgfx::Attrib::Position, 0), 5.0f);
    EXPECT_TRUE(d[1].indices.empty());
    EXPECT_TRUE(callback.contains("index 3 of 3 vertices"));
}

// The index checked against the vertices may sit anywhere in a long run of indices, and may
// be large enough to read as negative in sixteen signed bits.
TEST_F(DrawRecordingTest, AnIndexPastTheVerticesDropsTheDrawWhereverItIs)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::VertexLayout pct = pctLayout();
    constexpr uint32_t kVertices = 20, kIndices = 21;
    // Index 20 is the first one past twenty vertices, and 19 the last one allowed. 0x8000 and
    // 0xFFFF read as -32768 and -1 in sixteen signed bits, so a signed search for the largest
    // index would let them pass. The places 7, 8, 15 and 16 lie on the borders of groups of eight,
    // and 20 is the last index of the run.
    const struct {
        uint32_t at;
        uint16_t index;
        bool drawn;
    } cases[] = {
        {0, kVertices, false},  {7, kVertices, false}, {8, 0x8000, false},        {15, 0xFFFF, false},
        {16, kVertices, false}, {20, 0x8000, false},   {20, kVertices - 1, true}, {3, kVertices - 1, true},
    };
    for (const auto& c : cases) {
        kgfx::TransientVertexBuffer tvb;
        kgfx::TransientIndexBuffer tib;
        ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, kVertices, pct));
        ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&tib, kIndices));
        uint16_t idx[kIndices];
        // The other indices stay below the vertex count, so the one put in afterwards decides
        // whether the draw is kept.
        for (uint32_t i = 0; i < kIndices; ++i)
            idx[i] = uint16_t(i % kVertices);
        idx[c.at] = c.index;
        std::memcpy(tib.data, idx, sizeof idx);
        kgfx::setVertexBuffer(0, &tvb);
        kgfx::setIndexBuffer(&tib);
        kgfx::submit(0, p);
        kgfx::frame();
        // When its only draw is dropped, the view has no reason to run, so the frame has no views
        // at all. Taking the first view without asking would then read past the end.
        EXPECT_EQ(last().views.empty() ? 0u : last().views[0].draws.size(), c.drawn ? 1u : 0u)
            << "index " << c.index << " at " << c.at;
    }
}

// The largest index is found in vectors of eight and four, the last of them overlapping the
// ones before; an index past the vertices anywhere in any count drops the draw, and the
// largest index allowed, anywhere, keeps it.
TEST_F(DrawRecordingTest, EveryCountOfIndicesIsCheckedUpToItsLastIndex)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::VertexLayout pct = pctLayout();
    constexpr uint16_t kVertices = 40;
    for (uint32_t count = 1; count <= 33; ++count) {
        // The first, middle and last place of the run. With a count of 1 these are all place 0,
        // and with 33 they are 0, 16 and 32, the last of which stands alone behind four groups of
        // eight.
        for (const uint32_t at : {0u, count / 2, count - 1}) {
            for (const uint16_t index : {kVertices, uint16_t(kVertices - 1), uint16_t(0xFFFF)}) {
                kgfx::TransientVertexBuffer tvb;
                kgfx::TransientIndexBuffer tib;
                ASSERT_TRUE(kgfx::allocTransientVertexBuffer(&tvb, kVertices, pct));
                ASSERT_TRUE(kgfx::allocTransientIndexBuffer(&tib, count));
                std::vector<uint16_t> idx(count);
                // The filler goes no higher than 2, so the index under test is the largest of the
                // run, or equal to nothing else in it, wherever it is put.
                for (uint32_t i = 0; i < count; ++i)
                    idx[i] = uint16_t(i % 3);
                idx[at] = index;
                std::memcpy(tib.data, idx.data(), count * 2);
                kgfx::setVertexBuffer(0, &tvb);
                kgfx::setIndexBuffer(&tib);
                kgfx::submit(0, p);
                kgfx::frame();
                const bool drawn = index < kVertices;
                ASSERT_EQ(last().views.empty() ? 0u : last().views[0].draws.size(), drawn ? 1u : 0u)
                    << count << " indices, " << index << " at " << at;
                if (drawn) {
                    EXPECT_EQ(last().views[0].draws[0].indices, idx) << count << " indices";
                }
            }
        }
    }
}

// A recorded draw is filled over the one two frames before, whose names it keeps while they
// still hold: each change of a name, or of what a handle stands for, must show in the next
// frames recorded over slots that held the old names, as in a fresh recording.
TEST_F(DrawRecordingTest, RecordedNamesFollowEveryChangeOfTheObjectsTheyComeFrom)
{
    const kgfx::ProgramHandle p = program();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    const auto makeTexture = [&pixel](const char* name) {
        const kgfx::TextureHandle t = kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8,
                                                            kgfx::Sampler::None, kgfx::copy(pixel, 4));
        kgfx::setName(t, name);
        return t;
    };
    // Gives a fragment shader whose one uniform is the sampler. Destroying that shader ends the
    // uniform as well and frees its handle, which the change of sampler below depends on.
    const auto samplerShader = [](const char* sampler) {
        return shaderFromText(std::string("//!kgfx fragment\nuniform sampler2D ") + sampler + ";\nvoid main() {}\n");
    };
    const auto makeProgram = [](const char* vsName, const char* fsName) {
        const kgfx::ShaderHandle v = shaderFromText(kVertexText), f = shaderFromText(kFragmentText);
        kgfx::setName(v, vsName);
        kgfx::setName(f, fsName);
        return kgfx::createProgram(v, f, true);
    };
    // A draw's handles together with the names its recording is expected to show. A step below
    // that changes an object has to change the expected name here too, since frameOf() compares
    // the two.
    struct Drawn {
        kgfx::ProgramHandle program;
        kgfx::UniformHandle sampler;
        kgfx::TextureHandle texture;
        std::string vsName, fsName, samplerName, textureName;
    };
    // One frame of the draw, and what it recorded.
    const auto frameOf = [](const Drawn& d, const char* what) {
        // Runs one frame with one draw and reads it at once, so a slot is filled and checked
        // before anything else can change. The names in it come from the library's objects, while
        // those it is compared with come from `d`.
        quad(1);
        kgfx::setTexture(0, d.sampler, d.texture);
        kgfx::submit(0, d.program);
        kgfx::frame();
        const kgfx::test::RecordedDraw& r = last().views.at(0).draws.at(0);
        EXPECT_EQ(r.program, d.program.idx) << what;
        EXPECT_EQ(r.vertexShader, d.vsName) << what;
        EXPECT_EQ(r.fragmentShader, d.fsName) << what;
        ASSERT_EQ(r.textures.size(), 1u) << what;
        EXPECT_EQ(r.textures[0].texture, d.texture.idx) << what;
        EXPECT_EQ(r.textures[0].textureName, d.textureName) << what;
        EXPECT_EQ(r.textures[0].sampler, d.samplerName) << what;
    };
    // Both slots, the second recorded over the one before the change too.
    const auto twoFramesOf = [&frameOf](const Drawn& d, const char* what) {
        // One frame would refresh only one of the two slots used in turn. The second frame goes
        // over the other slot, which still holds names from before the change.
        frameOf(d, what);
        frameOf(d, what);
    };

    // Draw `b` uses this shader's sampler, although its program is built from kFragmentText, which
    // declares base_texture. The recorded sampler name therefore has to come from the bound handle
    // and not from the program.
    const kgfx::ShaderHandle maskShader = samplerShader("mask_texture");
    const std::string longName = "a texture with a name longer than a short string holds";
    Drawn a{
        p,       findUniform(fs, "base_texture"), makeTexture(longName.c_str()), "vs_test", "fs_test", "base_texture",
        longName};
    Drawn b{makeProgram("the other vertex shader", "the other fragment shader"),
            findUniform(maskShader, "mask_texture"),
            makeTexture("b"),
            "the other vertex shader",
            "the other fragment shader",
            "mask_texture",
            "b"};
    ASSERT_TRUE(kgfx::isValid(a.sampler) && kgfx::isValid(b.sampler));
    // Live objects in turn, no name changing: each slot was last recorded from the others.
    for (int i = 0; i < 3; ++i) {
        frameOf(a, "a in turn");
        frameOf(b, "b in turn");
    }
    // The loop ended with `a` and then `b`, so the first of these two frames goes over a recording
    // of `a` and the second over one of `b`.
    twoFramesOf(a, "a");

    a.textureName = "renamed";
    kgfx::setName(a.texture, "renamed");
    twoFramesOf(a, "a texture renamed");
    a.textureName = "";
    kgfx::setName(a.texture, nullptr);
    twoFramesOf(a, "a texture's name taken away");

    // The same handles, other objects.
    const uint16_t textureIdx = a.texture.idx;
    kgfx::destroy(a.texture);
    kgfx::frame();
    a.texture = makeTexture("made again");
    a.textureName = "made again";
    // The check that follows means something only if the new texture has the old handle's number,
    // since a recording that compared numbers alone would then keep the old name. The sampler and
    // the program below are guarded in the same way.
    ASSERT_EQ(a.texture.idx, textureIdx);
    twoFramesOf(a, "another texture under the handle");

    const uint16_t samplerIdx = b.sampler.idx;
    // mask_texture goes with the only shader that declares it, so the next new uniform,
    // alpha_texture, can take its number. From here on `a` uses that handle and `b` is not drawn
    // again.
    kgfx::destroy(maskShader);
    kgfx::frame();
    const kgfx::ShaderHandle alphaShader = samplerShader("alpha_texture");
    a.sampler = findUniform(alphaShader, "alpha_texture");
    a.samplerName = "alpha_texture";
    ASSERT_EQ(a.sampler.idx, samplerIdx);
    twoFramesOf(a, "another sampler under the handle");

    const uint16_t programIdx = b.program.idx;
    // The new program takes the number that `b` had and goes to `a`. The slots recorded before
    // hold the names of `p`, so both shader names have to change.
    kgfx::destroy(b.program);
    kgfx::frame();
    a.program = makeProgram("vs made again", "fs made again");
    a.vsName = "vs made again";
    a.fsName = "fs made again";
    ASSERT_EQ(a.program.idx, programIdx);
    twoFramesOf(a, "another program under the handle");

    // A new start hands out the same handles for other objects; the recording outlives it.
    const Drawn before{p,           findUniform(fs, "base_texture"), a.texture, "vs_test", "fs_test", "base_texture",
                       "made again"};
    twoFramesOf(before, "before a new start");
    kgfx::shutdown();
    ASSERT_TRUE(start());
    const kgfx::ShaderHandle v = shaderFromText(kVertexText), f = shaderFromText(kFragmentText);
    kgfx::setName(v, "vs after a new start");
    kgfx::setName(f, "fs after a new start");
    Drawn c{kgfx::createProgram(v, f, true),
            findUniform(f, "base_texture"),
            makeTexture("after a new start"),
            "vs after a new start",
            "fs after a new start",
            "base_texture",
            "after a new start"};
    // All three numbers match those of `before`, because the program and the texture are again the
    // first made after a start. Only the names tell the two runs apart, and the slots still hold
    // the old ones.
    ASSERT_EQ(c.program.idx, before.program.idx);
    ASSERT_EQ(c.sampler.idx, before.sampler.idx);
    ASSERT_EQ(c.texture.idx, before.texture.idx);
    twoFramesOf(c, "after a new start");
}

TEST_F(DrawRecordingTest, UniformsAreSharedByNameAndLiveAsLongAsAShaderDeclaresThem)
{
    const kgfx::ShaderHandle a = shaderFromText(kVertexText);
    const kgfx::ShaderHandle b = shaderFromText(kFragmentText);
    ASSERT_TRUE(kgfx::isValid(a) && kgfx::isValid(b));

    // Handles come in the order of the declarations. The vertex text declares three uniforms, but
    // kgfx_modelViewProj is not listed, so msk is first and sdf_params second.
    kgfx::UniformHandle ua[8], ub[8];
    ASSERT_EQ(kgfx::getShaderUniforms(a, ua, 8), 2) << "kgfx_ uniforms belong to the library";
    ASSERT_EQ(kgfx::getShaderUniforms(b, ub, 8), 3);
    EXPECT_EQ(kgfx::getShaderUniforms(a), 2) << "the count without room for handles";
    EXPECT_EQ(kgfx::getShaderUniforms(kgfx::ShaderHandle{}), 0);

    const struct {
        kgfx::UniformHandle handle;
        const char* name;
        kgfx::UniformType type;
        uint16_t num;
    } expected[] = {
        {ua[0], "msk", kgfx::UniformType::Mat4, 1},
        {ua[1], "sdf_params", kgfx::UniformType::Vec4, 1},
        {ub[0], "base_texture", kgfx::UniformType::Sampler, 1},
        {ub[1], "sdf_params", kgfx::UniformType::Vec4, 1},
        {ub[2], "colours", kgfx::UniformType::Vec4, 3},
    };
    for (const auto& e : expected) {
        kgfx::UniformInfo info;
        kgfx::getUniformInfo(e.handle, info);
        EXPECT_STREQ(info.name, e.name);
        EXPECT_EQ(info.type, e.type) << e.name;
        EXPECT_EQ(info.num, e.num) << e.name;
    }
    EXPECT_EQ(ua[1].idx, ub[1].idx) << "one handle per name";
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 4u);

    // The same name with another type does not make a shader.
    EXPECT_FALSE(kgfx::isValid(shaderFromText("//!kgfx fragment\nuniform mat4 sdf_params;\n")));
    // The refused shader must leave no trace in either count. It must not hold on to sdf_params
    // either, or the count of uniforms could not fall to 0 at the end of this test.
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 4u);
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 2u);

    // sdf_params has two declaring shaders and msk has one. Destroying this shader therefore takes
    // one uniform of the four, and the shared handle still answers with its name.
    kgfx::destroy(a);
    kgfx::UniformInfo info;
    kgfx::getUniformInfo(ub[1], info);
    EXPECT_STREQ(info.name, "sdf_params") << "still declared by the other shader";
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 3u) << "msk went with its last shader";
    kgfx::destroy(b);
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u);
}

TEST_F(DrawRecordingTest, ShaderTextsThatAreRefused)
{
    const char* const bad[] = {
        "",
        "uniform vec4 x;\n",                         // no stage line
        "//!kgfx geometry\n",                        // no such stage
        "//!kgfx vertex\nuniform vec3 x;\n",         // a type we do not know
        "//!kgfx vertex\nuniform vec4 x\n",          // no ';'
        "//!kgfx vertex\nuniform vec4 x[0];\n",      // an empty array
        "//!kgfx vertex\nuniform vec4 x[70000];\n",  // too long an array
    };
    for (const char* text : bad)
        EXPECT_FALSE(kgfx::isValid(shaderFromText(text))) << text;
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 0u);

    // Nothing here declares a uniform: "uniformity" merely begins like the keyword, and the other
    // line is a comment. The stage line ends with a carriage return and must be understood all the
    // same.
    const kgfx::ShaderHandle ok = shaderFromText("//!kgfx fragment\r\nuniformity;\n// uniform vec4 no;\n");
    EXPECT_TRUE(kgfx::isValid(ok));
    EXPECT_EQ(kgfx::getShaderUniforms(ok), 0);

    // Programs want a vertex and a fragment shader in their places.
    const kgfx::ShaderHandle v = shaderFromText(kVertexText);
    // The failing calls without ownership leave both shaders alive, which is why they can be used
    // again in the calls after them. The last call asks for ownership, so its failure must still
    // destroy `ok` and `v`.
    EXPECT_FALSE(kgfx::isValid(kgfx::createProgram(ok, v)));
    EXPECT_FALSE(kgfx::isValid(kgfx::createProgram(v, v)));
    EXPECT_TRUE(kgfx::isValid(kgfx::createProgram(v, kgfx::ShaderHandle{}))) << "a vertex-only program";
    EXPECT_FALSE(kgfx::isValid(kgfx::createProgram(ok, v, true)));
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u) << "a program that fails still takes its shaders";
}

TEST_F(DrawRecordingTest, ProgramsOwningTheirShadersDestroyThem)
{
    const kgfx::ProgramHandle p = program();
    ASSERT_TRUE(kgfx::isValid(p));
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 2u);
    EXPECT_EQ(kgfx::test::liveCounts().programs, 1u);
    kgfx::destroy(p);
    EXPECT_EQ(kgfx::test::liveCounts().programs, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 0u);

    // Without ownership the shaders stay, and a program survives their destruction.
    const kgfx::ShaderHandle a = shaderFromText(kVertexText), b = shaderFromText(kFragmentText);
    // Ownership is not asked for, so destroying the shaders is left to the caller. The program
    // keeps what it needs: it still draws, and its four uniforms stay alive although no shader is
    // left.
    const kgfx::ProgramHandle q = kgfx::createProgram(a, b);
    kgfx::destroy(a);
    kgfx::destroy(b);
    EXPECT_EQ(kgfx::test::liveCounts().shaders, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 4u) << "the program holds its uniforms";
    quad(0);
    kgfx::submit(0, q);
    kgfx::frame();
    EXPECT_EQ(last().views.at(0).draws.size(), 1u);
}

TEST_F(DrawRecordingTest, WhatIsDestroyedDuringAFrameIsDrawnAndFreedAfterIt)
{
    const kgfx::ProgramHandle p = program();
    const kgfx::TextureHandle t = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8);
    kgfx::setName(t, "doomed");
    quad(0);
    kgfx::setTexture(0, findUniform(fs, "base_texture"), t);
    kgfx::submit(0, p);
    // Destroyed between submit and frame. The objects are gone at once for the counts and for
    // lookups, but the queued draw still needs them, so their names must be found when the frame
    // is recorded.
    kgfx::destroy(t);
    kgfx::destroy(p);
    EXPECT_EQ(kgfx::test::liveCounts().textures, 0u);
    kgfx::test::TextureRecord record;
    EXPECT_FALSE(kgfx::test::texture(t, record));

    const kgfx::TextureHandle other = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8);
    EXPECT_NE(other.idx, t.idx) << "a handle the frame still uses is not handed out again";
    kgfx::frame();

    const kgfx::test::RecordedDraw& d = last().views.at(0).draws.at(0);
    EXPECT_EQ(d.vertexShader, "vs_test");
    EXPECT_EQ(d.textures.at(0).textureName, "doomed");
    // The frame has run and nothing is queued, so this handle need not be held back and the next
    // texture gets the same number.
    kgfx::destroy(other);
    EXPECT_EQ(kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8).idx, other.idx)
        << "with no draws pending, a handle is free at once";
}

// Only while a test asks for them: a headless run would otherwise keep a copy of every image.
TEST_F(DrawRecordingTest, TexturesKeepTheirPixelsRowsTopFirstWhenAskedTo)
{
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const kgfx::TextureHandle unkept = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8,
                                                             kgfx::Sampler::UvwClamp, kgfx::copy(pixels, 16));
    kgfx::test::TextureRecord none;
    // Without the switch the record still describes the texture, with 2 * 2 * 4 = 16 bytes of
    // storage, but holds no pixels.
    ASSERT_TRUE(kgfx::test::texture(unkept, none));
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_EQ(none.info.storageSize, 16u);
    kgfx::destroy(unkept);

    // The destructor turns the switch off again even when an ASSERT leaves the test early.
    // Otherwise every later test in the process would keep its textures' pixels.
    struct Keep {
        Keep() { kgfx::test::setKeepTexturePixels(true); }
        ~Keep() { kgfx::test::setKeepTexturePixels(false); }
    } keep;
    const kgfx::TextureHandle fixed = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8,
                                                            kgfx::Sampler::UvwClamp, kgfx::copy(pixels, 16));
    kgfx::test::TextureRecord r;
    ASSERT_TRUE(kgfx::test::texture(fixed, r));
    EXPECT_EQ(r.pixels, std::vector<uint8_t>(pixels, pixels + 16));
    EXPECT_EQ(r.flags, kgfx::Sampler::UvwClamp);
    EXPECT_EQ(r.info.storageSize, 16u);
    EXPECT_EQ(r.info.bitsPerPixel, 32);

    // Only textures made without contents take updates.
    const uint8_t zero[4] = {};
    // This texture was made with contents, so the update must change nothing: the first byte stays
    // 1 and does not become 0.
    kgfx::updateTexture2D(fixed, 0, 0, 0, 0, 1, 1, kgfx::copy(zero, 4));
    ASSERT_TRUE(kgfx::test::texture(fixed, r));
    EXPECT_EQ(r.pixels[0], 1);

    const kgfx::TextureHandle glyphs = kgfx::createTexture2D(4, 3, false, 1, kgfx::TextureFormat::A8);
    ASSERT_TRUE(kgfx::isValid(glyphs));
    // Two rows of two from a block with a pitch of 3.
    const uint8_t block[6] = {1, 2, 0xEE, 3, 4, 0xEE};
    // The target is the 2 by 2 square at x = 2, y = 1. With a pitch of 3 the rows begin at bytes 0
    // and 3, and the 0xEE bytes are skipped. In the four-byte-wide texture, 1 and 2 land at 1 * 4
    // + 2 = 6 and 7, and 3 and 4 land at 10 and 11.
    kgfx::updateTexture2D(glyphs, 0, 0, 2, 1, 2, 2, kgfx::copy(block, 6), 3);
    kgfx::updateTexture2D(glyphs, 0, 0, 3, 2, 2, 1, kgfx::copy(block, 2));  // leaves the texture
    kgfx::updateTexture2D(glyphs, 0, 0, 0, 0, 2, 2, kgfx::copy(block, 3));  // too few bytes
    ASSERT_TRUE(kgfx::test::texture(glyphs, r));
    // Bytes never written are 0 in a texture made without contents. The two refused updates, one
    // reaching to x = 5 of 4 and one with three bytes for four pixels, have left no mark.
    EXPECT_EQ(r.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4}));
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, 0u) << "refused updates consume their blocks too";
    kgfx::destroy(fixed);
    kgfx::destroy(glyphs);
}

TEST_F(DrawRecordingTest, FormatsAndSizesThatGiveNoTexture)
{
    const kgfx::TextureFormat refused[] = {
        kgfx::TextureFormat::Unknown, kgfx::TextureFormat::PTC12,  kgfx::TextureFormat::PTC12A,
        kgfx::TextureFormat::PTC14,   kgfx::TextureFormat::PTC14A, kgfx::TextureFormat::PTC22,
        kgfx::TextureFormat::PTC24,   kgfx::TextureFormat::Count,
    };
    // The blocks hold 64 bytes, enough for 4 by 4 pixels of even 32 bits, so it is the format that
    // gets these refused. PTC12 has a size that can be computed, as the size test below shows, but
    // still makes no texture.
    for (kgfx::TextureFormat f : refused)
        EXPECT_FALSE(kgfx::isValid(kgfx::createTexture2D(4, 4, false, 1, f, 0, kgfx::alloc(64)))) << (int)f;
    EXPECT_FALSE(kgfx::isValid(kgfx::createTexture2D(0, 4, false, 1, kgfx::TextureFormat::RGBA8)));
    EXPECT_FALSE(kgfx::isValid(kgfx::createTexture2D(16385, 4, false, 1, kgfx::TextureFormat::RGBA8)));
    // 4 * 4 * 4 = 64 bytes are needed, so this block is one byte short.
    EXPECT_FALSE(kgfx::isValid(kgfx::createTexture2D(4, 4, false, 1, kgfx::TextureFormat::RGBA8, 0, kgfx::alloc(63))))
        << "too few bytes";
    EXPECT_EQ(kgfx::test::liveCounts().textures, 0u);
    // Every refused call that was handed a block must have freed it, since the caller cannot use a
    // block again after passing it on.
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, 0u);

    const kgfx::TextureFormat made[] = {
        kgfx::TextureFormat::A8,     kgfx::TextureFormat::R8,    kgfx::TextureFormat::RG8,
        kgfx::TextureFormat::RGB8,   kgfx::TextureFormat::RGBA8, kgfx::TextureFormat::BGRA8,
        kgfx::TextureFormat::RGB5A1, kgfx::TextureFormat::RGBA4, kgfx::TextureFormat::R5G6B5,
        kgfx::TextureFormat::B5G6R5, kgfx::TextureFormat::ETC1,
    };
    for (kgfx::TextureFormat f : made) {
        // 64 bytes are exact for the 32-bit formats and too many for the others: A8 needs 16, ETC1
        // only 8. A surplus is accepted.
        const kgfx::TextureHandle t = kgfx::createTexture2D(4, 4, false, 1, f, 0, kgfx::alloc(64));
        EXPECT_TRUE(kgfx::isValid(t)) << (int)f;
        kgfx::destroy(t);
    }
}

TEST(KgfxTextureSize, SizesOfFormatsAndMipChains)
{
    // Rows are not padded: RGB8 at 3 by 5 takes 3 * 5 * 3 = 45 bytes. ETC1 stores 4 by 4 blocks of
    // 8 bytes, so a width of 5 needs two blocks, 16 bytes. In a mip chain each side halves but
    // stays at least 1: 4 by 1, 2 by 1 and 1 by 1 in RGBA8 give 16 + 8 + 4 = 28 bytes and three
    // levels.
    const struct {
        kgfx::TextureFormat format;
        uint16_t width, height;
        bool mips;
        uint32_t bytes;
        uint8_t bitsPerPixel, numMips;
    } cases[] = {
        {kgfx::TextureFormat::RGBA8, 4, 4, false, 64, 32, 1},
        {kgfx::TextureFormat::RGB8, 3, 5, false, 45, 24, 1},
        {kgfx::TextureFormat::A8, 7, 1, false, 7, 8, 1},
        {kgfx::TextureFormat::RGB5A1, 3, 3, false, 18, 16, 1},
        {kgfx::TextureFormat::ETC1, 4, 4, false, 8, 4, 1},
        {kgfx::TextureFormat::ETC1, 5, 4, false, 16, 4, 1},  // whole blocks
        {kgfx::TextureFormat::PTC12, 8, 4, false, 8, 2, 1},
        {kgfx::TextureFormat::RGBA8, 4, 4, true, 64 + 16 + 4, 32, 3},
        {kgfx::TextureFormat::RGBA8, 4, 1, true, 16 + 8 + 4, 32, 3},
        {kgfx::TextureFormat::Unknown, 4, 4, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        kgfx::TextureInfo info;
        kgfx::calcTextureSize(info, c.width, c.height, 1, false, c.mips, 1, c.format);
        EXPECT_EQ(info.storageSize, c.bytes) << (int)c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(info.bitsPerPixel, c.bitsPerPixel) << (int)c.format;
        EXPECT_EQ(info.numMips, c.numMips);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.numLayers, 1);
    }
    kgfx::TextureInfo cube;
    kgfx::calcTextureSize(cube, 2, 2, 1, true, false, 2, kgfx::TextureFormat::R8);
    // One face of 2 by 2 in R8 takes 4 bytes; six faces and two layers make 48.
    EXPECT_EQ(cube.storageSize, 4u * 6 * 2);
    EXPECT_TRUE(cube.cubeMap);
}

TEST(KgfxMemory, BlocksBelongToTheCallTheyAreHandedToOrAreReleased)
{
    // No library running: decoders make blocks before (or without) a renderer.
    const uint32_t before = kgfx::test::liveCounts().memoryBlocks;
    const uint8_t bytes[3] = {7, 8, 9};
    const kgfx::Memory* c = kgfx::copy(bytes, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size, 3u);
    EXPECT_EQ(c->data[2], 9);
    // A request for no bytes still gives a block and not null. It is counted like any other, so it
    // has to be handed over or released too.
    const kgfx::Memory* a = kgfx::alloc(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, before + 2);

    // Handed over while stopped: still consumed.
    EXPECT_FALSE(kgfx::isValid(kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGB8, 0, c)));
    // Neither call can make anything while the library is stopped, but both must take their block.
    // A caller therefore never has to ask whether the call worked before letting go of the memory.
    EXPECT_FALSE(kgfx::isValid(kgfx::createShader(a)));
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, before);

    const kgfx::Memory* kept = kgfx::alloc(16);
    // release() is for a block that is not handed to any call. Null is accepted and changes no
    // count.
    kgfx::release(kept);
    kgfx::release(nullptr);
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, before);
}

TEST_F(DrawRecordingTest, FrameBuffersDrawForViewsAndMayOwnTheirTexture)
{
    const kgfx::TextureHandle t =
        kgfx::createTexture2D(32, 16, false, 1, kgfx::TextureFormat::RGBA8, kgfx::Texture::RenderTarget);
    // The last argument gives the texture to the frame buffer, so the test never destroys `t`
    // itself. The destroy of `fb` below must bring both counts to 0.
    const kgfx::FrameBufferHandle fb = kgfx::createFrameBuffer(1, &t, true);
    ASSERT_TRUE(kgfx::isValid(fb));
    EXPECT_FALSE(kgfx::isValid(kgfx::createFrameBuffer(0, &t)));
    const kgfx::TextureHandle none;
    EXPECT_FALSE(kgfx::isValid(kgfx::createFrameBuffer(1, &none)));

    // The view needs a touch to run, as nothing is drawn into it. The recorded view then names the
    // frame buffer it was set to.
    kgfx::setViewFrameBuffer(4, fb);
    kgfx::touch(4);
    kgfx::frame();
    EXPECT_EQ(last().views.at(0).frameBuffer, fb.idx);
    kgfx::test::Image image;
    EXPECT_FALSE(kgfx::test::readFrameBuffer(fb, image)) << "the recording back end draws no pixels";

    kgfx::destroy(fb);
    EXPECT_EQ(kgfx::test::liveCounts().frameBuffers, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().textures, 0u) << "the frame buffer owned its texture";
    // The view still had the destroyed frame buffer set. An invalid handle takes it back to having
    // none, which is recorded as kInvalidHandle.
    kgfx::setViewFrameBuffer(4, kgfx::FrameBufferHandle{});
    kgfx::touch(4);
    kgfx::frame();
    EXPECT_EQ(last().views.at(0).frameBuffer, kgfx::kInvalidHandle);
}

TEST_F(DrawRecordingTest, ShutdownDestroysWhatIsLeft)
{
    // The handles are dropped on purpose: the program, its shaders and uniforms, and the texture
    // are left for shutdown() to destroy.
    program();
    kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8);
    kgfx::shutdown();
    const kgfx::test::LiveCounts n = kgfx::test::liveCounts();
    // The counts are unsigned, so their sum is 0 only when all four are.
    EXPECT_EQ(n.textures + n.shaders + n.programs + n.uniforms, 0u);
    ASSERT_TRUE(start());
    EXPECT_EQ(kgfx::test::liveCounts().textures, 0u);
}

TEST(KgfxOrtho, MapsTheRectangleAndDepthRange)
{
    struct Point {
        float x, y, z;
    };
    // Multiplies by a matrix stored by columns, with the translation in elements 12 to 14. It
    // leaves out the division by w, which is right only while w stays 1; the checks of m[15] and
    // m[3] below look at that.
    const auto apply = [](const float* m, Point p) {
        return Point{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                     m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    };
    float m[16];
    // As the debug UI sets it: y down, 0..100 deep.
    kgfx::mtxOrtho(m, 0, 200, 100, 0, 0, 100, 0, true, kgfx::Handedness::Left);
    // The first point is the top left corner at the near end, the second the bottom right at the
    // far end, and the third the middle of everything. With y down, the top has to come out as +1
    // and the bottom as -1.
    const struct {
        Point in, out;
    } cases[] = {
        {{0, 0, 0}, {-1, 1, -1}},
        {{200, 100, 100}, {1, -1, 1}},
        {{100, 50, 50}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Point p = apply(m, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-6);
        EXPECT_NEAR(p.y, c.out.y, 1e-6);
        EXPECT_NEAR(p.z, c.out.z, 1e-6);
    }
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[3], 0.0f);

    // Depth 0..1, and a right-handed one looks down -z.
    kgfx::mtxOrtho(m, -1, 1, -1, 1, -1000, 400, 0, false, kgfx::Handedness::Left);
    // Depth now runs from 0 at the near end to 1 at the far end, so the result is (z + 1000) /
    // 1400. The near value may be negative.
    EXPECT_NEAR(apply(m, {0, 0, -1000}).z, 0.0f, 1e-6);
    EXPECT_NEAR(apply(m, {0, 0, 400}).z, 1.0f, 1e-6);
    // Near 1 and far 3 are distances, and a right-handed view looks down -z, so z = -1 gives the
    // near value and z = -3 the far one.
    kgfx::mtxOrtho(m, -1, 1, -1, 1, 1, 3, 0.5f, true, kgfx::Handedness::Right);
    EXPECT_NEAR(apply(m, {0, 0, -1}).z, -1.0f, 1e-6);
    EXPECT_NEAR(apply(m, {0, 0, -3}).z, 1.0f, 1e-6);
    // Without the offset x = 0 would stay in the middle, at 0, so the 0.5 read here is the offset
    // itself.
    EXPECT_NEAR(apply(m, {0, 0, -1}).x, 0.5f, 1e-6) << "the offset moves x";
}

}  // namespace
