// Particle emitter values, their lookups and the ".p" effect text form.
#include "KilnParticleTestFixture.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleEmitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiln::ParticleEffect;
using Kiln::ParticleEmitter;
using Scaled = ParticleEmitter::ScaledNumericValue;
using Gradient = ParticleEmitter::GradientColorValue;

// ---- Lookups (no files) ----

TEST(ParticleValueTest, ScaleFollowsTheTimeline)
{
    // The two inner segments meet at 0.5. Position -0.5 runs on backwards along the first segment,
    // 0 + (-0.5 / 0.5) * 1 = -1, whereas 2.0 past the end holds the last value, so the two ends
    // behave differently on purpose.
    Scaled v;
    v.setTimeLine({0.0f, 0.5f, 1.0f});
    v.setScaling({0.0f, 1.0f, 0.0f});
    const struct {
        float percent, expected;
    } cases[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {0.75f, 0.5f}, {-0.5f, -1.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(v.getScale(c.percent), c.expected) << "at " << c.percent;

    // With one timeline position there is no segment to interpolate over, so the answer is the
    // last scaling entry, 0.75, even at 0.3 where the first entry sits.
    Scaled single;
    single.setTimeLine({0.3f});
    single.setScaling({0.25f, 0.75f});
    for (float p : {0.0f, 0.3f, 1.0f})
        EXPECT_FLOAT_EQ(single.getScale(p), 0.75f) << "the last scaling value";
}

// The two lists are set independently and may disagree in length. These lookups must neither index
// past the shorter list nor fail on an empty one.
TEST(ParticleValueTest, MismatchedOrEmptyListsStayInside)
{
    Scaled v;
    v.setTimeLine({0.0f, 0.5f, 1.0f, 1.5f});
    v.setScaling({2.0f, 4.0f});
    // Halfway between position 0.0 and 0.5 lies halfway between 2 and 4. Positions 1.0 and 1.5
    // have no partner, so from 0.5 onwards the value stays 4.
    EXPECT_FLOAT_EQ(v.getScale(0.25f), 3.0f);
    EXPECT_FLOAT_EQ(v.getScale(0.9f), 4.0f) << "positions without a scaling entry are absent";
    v.setScaling({});
    // No scaling at all gives the neutral factor 1, not 0, even though the timeline still has four
    // positions.
    EXPECT_FLOAT_EQ(v.getScale(0.5f), 1.0f);

    // Here the gradient has more positions than colours: the one colour answers for 0.75 too, and
    // an empty colour list falls back to a full red channel instead of reading an element.
    Gradient g;
    g.setTimeline({0.0f, 0.5f, 1.0f});
    g.setColors({CIwColour{10, 20, 30, 40}});
    const CIwColour c = g.getColor(0.75f);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.a, 40);
    g.setColors({});
    EXPECT_EQ(g.getColor(0.5f).r, 255);
}

TEST(ParticleValueTest, GradientInterpolatesByTruncation)
{
    Gradient g;
    g.setColors({CIwColour{255, 0, 0, 255}, CIwColour{0, 0, 255, 255}});
    g.setTimeline({0.0f, 1.0f});
    // Red is 255 + 0.5 * (0 - 255) = 127.5 and blue 0.5 * 255 = 127.5. Both become 127, so
    // switching to rounding would give 128 and fail here.
    const CIwColour mid = g.getColor(0.5f);
    EXPECT_EQ(mid.r, 127);
    EXPECT_EQ(mid.g, 0);
    EXPECT_EQ(mid.b, 127);
    EXPECT_EQ(mid.a, 255);
    EXPECT_EQ(g.getColor(1.0f).b, 255);
    // At -1 the line through the two colours gives red 255 + 255 = 510. Without the clamp,
    // narrowing that to a byte would wrap to 254.
    EXPECT_EQ(g.getColor(-1.0f).r, 255) << "extrapolation is held inside a byte";

    Gradient one;
    one.setColors({CIwColour{1, 2, 3, 4}});
    EXPECT_EQ(one.getColor(0.9f).a, 4) << "a single colour keeps its own alpha";
}

// Loading depends on these defaults, because a truncated file leaves them standing for the values
// it does not reach. The always-active flags also decide the layout of the text, since such a
// value is written without an active line.
TEST(ParticleValueTest, FreshEmitterDefaults)
{
    ParticleEmitter e;
    EXPECT_TRUE(e.getDuration().alwaysActive);
    EXPECT_TRUE(e.getTint().alwaysActive);
    EXPECT_TRUE(e.getSpawnShape().alwaysActive);
    EXPECT_FALSE(e.getDelay().alwaysActive);
    EXPECT_FALSE(e.getVelocity().alwaysActive);
    // The count reads 4 although no pool has been built yet; setMaxParticleCount is what creates
    // the particles, so an untouched emitter bears none.
    EXPECT_EQ(e.getMaxParticleCount(), 4);
    EXPECT_TRUE(e.isAdditive());
    EXPECT_EQ(e.getName(), nullptr);
    EXPECT_FLOAT_EQ(e.duration, 1.0f);
}

TEST(ParticleValueTest, TrimUsesItsOwnWhitespace)
{
    // Trimming works from both ends until it meets a character outside its set. The bell and the
    // carriage return are in that set, and the trailing newline and two spaces go, but the tab
    // stops the search and stays.
    char text[] = " \a\r value\t  \n";
    EXPECT_STREQ(ParticleEmitter::strtrim(text), "value\t") << "a tab is not whitespace";
}

// ---- Files ----

class ParticleFileTest : public ParticleFixture {
protected:
    // A block written by the code under test, as lines.
    std::vector<std::string> writtenLines(ParticleEmitter& e)
    {
        s3eFile* f = s3eFileOpen("block.p", "w");
        e.save(f);
        // Close comes before slurp so that the whole block has reached the file when it is read
        // back.
        s3eFileClose(f);
        std::vector<std::string> lines;
        std::istringstream in(slurp("block.p"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Puts the newline back that getline removed, after the last line as well. With count it keeps
    // just the first count lines, which is how the truncation cases are made; SIZE_MAX keeps them
    // all.
    static std::string join(const std::vector<std::string>& lines, size_t count = SIZE_MAX)
    {
        std::string out;
        for (size_t i = 0; i < lines.size() && i < count; ++i)
            out += lines[i] + "\n";
        return out;
    }

    // One emitter read from the text.
    Ptr<ParticleEmitter> readBlock(const std::string& text)
    {
        plant("in.p", text);
        s3eFile* f = s3eFileOpen("in.p", "r");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(f, nullptr);
        Ptr<ParticleEmitter> e(new ParticleEmitter(f));
        s3eFileClose(f);
        return e;
    }

    // Every value given something other than its default.
    static void configure(ParticleEmitter& e)
    {
        e.setName("Core");
        e.getDelay().active = true;
        e.getDelay().lowMin = 100;
        // Fractions here are ones that six decimals hold exactly, so a value read back equals the
        // value written.
        e.getDelay().lowMax = 250.5f;
        e.getDuration().lowMin = e.getDuration().lowMax = 1500;
        e.minParticleCount = 2;
        // Goes through the setter, unlike the minimum above, because the pool is built to this
        // size.
        e.setMaxParticleCount(40);
        Scaled* all[] = {&e.getLifeOffset(), &e.getLife(),         &e.emissionValue, &e.getScale(),
                         &e.getRotation(),   &e.getVelocity(),     &e.getAngle(),    &e.getWind(),
                         &e.getGravity(),    &e.getTransparency(), &e.getXOffset(),  &e.getYOffset(),
                         &e.getSpawnWidth(), &e.getSpawnHeight()};
        float k = 1;
        // k runs from 1 to 14, so the values differ from one entry to the next and two blocks read
        // in the wrong order would show up. For the third entry, emission, the bounds are 3, 3.25,
        // 6 and 10.5 and relative is false.
        for (Scaled* v : all) {
            v->active = true;
            v->lowMin = k;
            v->lowMax = k + 0.25f;
            v->highMin = k * 2;
            v->highMax = k * 3.5f;
            v->relative = int(k) % 2 == 0;
            // Sixteenths need at most four decimals, for instance 3 / 16 = 0.1875. They therefore
            // survive the text form exactly, which the == on the lists in expectSameScaled needs.
            v->setScaling({0.0f, k / 16, 1.0f});
            v->setTimeLine({0.0f, 0.5f, 1.0f});
            k += 1;
        }
        // The ellipse is the shape that also writes its edges and side lines, so choosing it
        // brings those two into the round trip.
        e.getSpawnShape().shape = ParticleEmitter::ellipse;
        e.getSpawnShape().edges = true;
        e.getSpawnShape().side = ParticleEmitter::top;
        e.getTint().setColors({CIwColour{255, 128, 0, 255}, CIwColour{0, 128, 255, 255}});
        e.getTint().setTimeline({0.0f, 1.0f});
        e.setAttached(true);
        e.setContinuous(true);
        e.setAligned(true);
        e.setAdditive(false);
        e.setBehind(true);
    }

    // The label tells which value differs, since a failure reports a line in this helper whatever
    // the caller. Bounds are compared with a small tolerance, the two lists exactly.
    static void expectSameScaled(const Scaled& a, const Scaled& b, const char* what)
    {
        EXPECT_EQ(a.active, b.active) << what;
        EXPECT_FLOAT_EQ(a.lowMin, b.lowMin) << what;
        EXPECT_FLOAT_EQ(a.lowMax, b.lowMax) << what;
        EXPECT_FLOAT_EQ(a.highMin, b.highMin) << what;
        EXPECT_FLOAT_EQ(a.highMax, b.highMax) << what;
        EXPECT_EQ(a.relative, b.relative) << what;
        EXPECT_EQ(a.scaling, b.scaling) << what;
        EXPECT_EQ(a.timeline, b.timeline) << what;
    }

    // Compares configuration, not run state, so it serves both loaded and copied emitters. The
    // texture path is left to the callers, because a copy does not take it over while a loaded
    // effect has one.
    static void expectSameEmitter(ParticleEmitter& a, ParticleEmitter& b)
    {
        EXPECT_STREQ(a.getName(), b.getName());
        EXPECT_EQ(a.getDelay().active, b.getDelay().active);
        EXPECT_FLOAT_EQ(a.getDelay().lowMax, b.getDelay().lowMax);
        EXPECT_FLOAT_EQ(a.getDuration().lowMin, b.getDuration().lowMin);
        EXPECT_EQ(a.minParticleCount, b.minParticleCount);
        EXPECT_EQ(a.getMaxParticleCount(), b.getMaxParticleCount());
        expectSameScaled(a.getLifeOffset(), b.getLifeOffset(), "life offset");
        expectSameScaled(a.getLife(), b.getLife(), "life");
        expectSameScaled(a.emissionValue, b.emissionValue, "emission");
        expectSameScaled(a.getScale(), b.getScale(), "scale");
        expectSameScaled(a.getRotation(), b.getRotation(), "rotation");
        expectSameScaled(a.getVelocity(), b.getVelocity(), "velocity");
        expectSameScaled(a.getAngle(), b.getAngle(), "angle");
        expectSameScaled(a.getWind(), b.getWind(), "wind");
        expectSameScaled(a.getGravity(), b.getGravity(), "gravity");
        expectSameScaled(a.getTransparency(), b.getTransparency(), "transparency");
        expectSameScaled(a.getXOffset(), b.getXOffset(), "x offset");
        expectSameScaled(a.getYOffset(), b.getYOffset(), "y offset");
        expectSameScaled(a.getSpawnWidth(), b.getSpawnWidth(), "spawn width");
        expectSameScaled(a.getSpawnHeight(), b.getSpawnHeight(), "spawn height");
        EXPECT_EQ(a.getSpawnShape().shape, b.getSpawnShape().shape);
        EXPECT_EQ(a.getSpawnShape().edges, b.getSpawnShape().edges);
        EXPECT_EQ(a.getSpawnShape().side, b.getSpawnShape().side);
        // Stops before the loop could index past the shorter list. A fatal assertion leaves just
        // this helper; the calling test carries on.
        ASSERT_EQ(a.getTint().colors.size(), b.getTint().colors.size());
        // Alpha is not compared: the text holds three components per colour, so a translucent tint
        // would not come back from a file with its alpha.
        for (size_t i = 0; i < a.getTint().colors.size(); ++i) {
            EXPECT_EQ(a.getTint().colors[i].r, b.getTint().colors[i].r);
            EXPECT_EQ(a.getTint().colors[i].g, b.getTint().colors[i].g);
            EXPECT_EQ(a.getTint().colors[i].b, b.getTint().colors[i].b);
        }
        EXPECT_EQ(a.getTint().timeline, b.getTint().timeline);
        EXPECT_EQ(a.isAttached(), b.isAttached());
        EXPECT_EQ(a.isContinuous(), b.isContinuous());
        EXPECT_EQ(a.isAligned(), b.isAligned());
        EXPECT_EQ(a.isAdditive(), b.isAdditive());
        EXPECT_EQ(a.isBehind(), b.isBehind());
    }
};

TEST_F(ParticleFileTest, EffectRoundTripsAndRewritesTheSameBytes)
{
    ParticleEffect effect;
    Ptr<ParticleEmitter> first(new ParticleEmitter);
    configure(*first);
    first->setTexturePath("sparks/spark.png");
    Ptr<ParticleEmitter> second(new ParticleEmitter);
    second->setName("plain");
    // Four is the default count already, but the call gives this emitter its pool as well, like
    // the one a loaded emitter has.
    second->setMaxParticleCount(4);
    second->setTexturePath("smoke.png");
    // The order in this list is the order of the blocks in the file and of the emitters after
    // loading.
    effect.emitters = {first, second};
    ASSERT_TRUE(effect.save("fx.p"));

    ParticleEffect loaded;
    loaded.loadEmitters("fx.p");
    ASSERT_EQ(loaded.emitters.size(), 2u);
    expectSameEmitter(*first, *loaded.emitters[0]);
    expectSameEmitter(*second, *loaded.emitters[1]);
    EXPECT_STREQ(loaded.emitters[0]->getTexturePath(), "sparks/spark.png");
    EXPECT_STREQ(loaded.emitters[1]->getTexturePath(), "smoke.png");

    const std::string bytes = slurp("fx.p");
    ASSERT_TRUE(loaded.save("again.p"));
    // Writing what was read must change nothing, so loading and saving an effect again and again
    // does not alter its file.
    EXPECT_EQ(slurp("again.p"), bytes);
    EXPECT_NE(bytes.find("smoke.png\n"), std::string::npos);
    // "smoke.png" and its newline make exactly ten characters. Separators belong between emitters,
    // and two empty lines at the end would be read as the start of another one.
    EXPECT_EQ(bytes.substr(bytes.size() - 10), "smoke.png\n") << "no empty lines after the last image";
    // The first newline ends the path line; the other two are the empty lines.
    EXPECT_NE(bytes.find("spark.png\n\n\nplain\n"), std::string::npos) << "two empty lines between emitters";
}

TEST_F(ParticleFileTest, WrittenForms)
{
    ParticleEmitter e;
    e.setName("n");
    e.setMaxParticleCount(4);
    e.getTint().setColors({CIwColour{255, 0, 0, 255}, CIwColour{0, 0, 255, 255}});
    e.getTint().setTimeline({0.0f, 1.0f});
    e.getLife().lowMin = 1.5f;
    const std::vector<std::string> lines = writtenLines(e);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "n");
    EXPECT_EQ(lines[1], "- Delay -");
    EXPECT_EQ(lines[2], "active: false");
    EXPECT_EQ(lines[3], "- Duration -") << "an inactive value has no further lines";
    EXPECT_EQ(lines[4], "lowMin: 0.000000") << "the always-active duration has no active line";
    EXPECT_EQ(lines[7], "min: 0");
    EXPECT_EQ(lines[8], "max: 4");
    const std::string text = join(lines);
    EXPECT_NE(text.find("- Life -\nlowMin: 1.500000\n"), std::string::npos);
    // The count is of components, not colours: two colours of three components make 6. Bytes are
    // scaled to the range 0 to 1, so red 255 is written as 1.000000.
    EXPECT_NE(text.find("colorsCount: 6\ncolors0: 1.000000\ncolors1: 0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("shape: point\n"), std::string::npos);
    // An emitter's own block ends with this flag. The image path is added by the effect, not by
    // the emitter.
    EXPECT_EQ(lines.back(), "behind: false");
}

TEST_F(ParticleFileTest, ReadingIsByPositionAndValueText)
{
    // This emitter has no name, yet its first line is still there, so the fixed line indices below
    // hold.
    ParticleEmitter base;
    base.setMaxParticleCount(4);
    std::vector<std::string> lines = writtenLines(base);
    // The name passes through the same "after the last colon" rule, so a name containing a colon
    // loses the part before it.
    lines[0] = "Flame: Core";
    // Keys are not looked at, and only the text after the last ':' counts.
    lines[5] = "what ever: it is:   2.5  ";
    lines[8] = "max:7";
    // The search stops at the first match, which belongs to the emission value, as the check on
    // emissionValue needs. Inactive values write no such line.
    for (std::string& l : lines) {
        if (l.rfind("relative", 0) == 0) {
            l = "relative: True";
            break;
        }
    }
    Ptr<ParticleEmitter> e = readBlock(join(lines));
    EXPECT_STREQ(e->getName(), "Core");
    EXPECT_FLOAT_EQ(e->getDuration().lowMax, 2.5f);
    EXPECT_EQ(e->getMaxParticleCount(), 7);
    EXPECT_FALSE(e->emissionValue.relative) << "only \"true\" is true";
    EXPECT_TRUE(e->isAdditive());
}

TEST_F(ParticleFileTest, ColourCountsReadWholeColours)
{
    ParticleEmitter base;
    base.setMaxParticleCount(4);
    std::vector<std::string> lines = writtenLines(base);
    size_t at = 0;
    // Finds the gradient by its count line. The tint is always active, so a written block contains
    // that line.
    while (lines[at].rfind("colorsCount", 0) != 0)
        ++at;
    // Counts are in components, and a partly filled colour is still read whole: 4 means one colour
    // plus one component, which takes 6 lines and gives two colours.
    const struct {
        const char* count;
        size_t colours;
    } cases[] = {{"6", 2}, {"4", 2}, {"3", 1}, {"0", 0}};
    for (const auto& c : cases) {
        std::vector<std::string> edited(lines.begin(), lines.begin() + ptrdiff_t(at));
        edited.push_back(std::string("colorsCount: ") + c.count);
        for (size_t i = 0; i < c.colours * 3; ++i)
            edited.push_back("colors" + std::to_string(i) + ": " + (i % 3 == 0 ? "0.5" : "1.0"));
        // A fresh tint has one colour, so its count line and three components are the 4 lines
        // replaced here.
        edited.insert(edited.end(), lines.begin() + ptrdiff_t(at + 4), lines.end());
        Ptr<ParticleEmitter> e = readBlock(join(edited));
        ASSERT_EQ(e->getTint().colors.size(), c.colours) << "count " << c.count;
        if (c.colours) {
            // 0.5 * 255 = 127.5 is cut to 127. Alpha is not in the file and comes back as 255.
            EXPECT_EQ(e->getTint().colors[0].r, 127);
            EXPECT_EQ(e->getTint().colors[0].g, 255);
            EXPECT_EQ(e->getTint().colors[0].a, 255);
        }
        // The additive flag is near the end of the block. Had the gradient taken one line too many
        // or too few, a neighbouring line would be read for it.
        EXPECT_TRUE(e->isAdditive()) << "the lines after the gradient stay in step";
    }
}

TEST_F(ParticleFileTest, EveryColourByteSurvivesRepeatedSaves)
{
    // 256 colours whose components between them take every byte value.
    std::vector<CIwColour> colours;
    std::vector<float> timeline;
    for (int i = 0; i < 256; ++i) {
        // Each channel steps through the 256 values once, shifted by 85 and 170. Colour 200, for
        // example, is 200, 29, 114.
        colours.push_back(CIwColour{uint8_t(i), uint8_t((i + 85) % 256), uint8_t((i + 170) % 256), 255});
        timeline.push_back(float(i) / 255.0f);
    }
    Ptr<ParticleEmitter> e(new ParticleEmitter);
    e->setMaxParticleCount(4);
    e->getTint().setColors(colours);
    e->getTint().setTimeline(timeline);
    // Each round saves what the previous one read, so an error of one step would add up. The risk
    // is in the decimals: 2 / 255 is written as 0.007843, and 0.007843 * 255 = 1.99997, which
    // plain truncation would turn into 1.
    for (int save = 1; save <= 3; ++save) {
        e = readBlock(join(writtenLines(*e)));
        const std::vector<CIwColour>& read = e->getTint().colors;
        ASSERT_EQ(read.size(), colours.size()) << "save " << save;
        int wrong = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            const bool same = read[i].r == colours[i].r && read[i].g == colours[i].g && read[i].b == colours[i].b;
            // Counts every wrong colour but describes the first three, because wrong++ runs only
            // when the colours differ.
            if (!same && wrong++ < 3)
                ADD_FAILURE() << "save " << save << ": colour " << i << " read back as " << int(read[i].r) << ", "
                              << int(read[i].g) << ", " << int(read[i].b);
        }
        EXPECT_EQ(wrong, 0) << "save " << save;
    }
}

TEST_F(ParticleFileTest, TruncatedFilesKeepDefaultsForWhatIsMissing)
{
    ParticleEmitter full;
    configure(full);
    const std::vector<std::string> lines = writtenLines(full);
    ParticleEmitter fresh;
    // The lengths cut at different places: nothing at all, after the name, inside the delay, right
    // after the duration, further into the values, and just before the last flag.
    for (size_t keep : {size_t(0), size_t(1), size_t(5), size_t(8), size_t(20), size_t(60), lines.size() - 1}) {
        std::string text = join(lines, keep);
        Ptr<ParticleEmitter> e = readBlock(text);
        if (keep == 0) {
            EXPECT_EQ(e->getName(), nullptr);
        }
        // The active delay has two more lines than an inactive one, so the maximum is at index 10
        // here. Up to 8 lines, the reader never gets to it and the default of 4 has to build the
        // pool.
        if (keep < 9) {
            EXPECT_EQ(e->getMaxParticleCount(), 4) << keep;
            EXPECT_EQ(e->particles.size(), 4u) << "a loaded emitter always has its pool";
            EXPECT_TRUE(e->isAdditive());
            EXPECT_EQ(e->getTint().colors.size(), 1u);
        }
        if (keep == lines.size() - 1) {
            EXPECT_FALSE(e->isBehind()) << "the last flag was cut";
        }
    }
    // Cut in the middle of a line, too.
    std::string half = join(lines, 30);
    half.resize(half.size() - 4);
    Ptr<ParticleEmitter> e = readBlock(half);
    EXPECT_EQ(e->getMaxParticleCount(), 40);
}

TEST_F(ParticleFileTest, BadNumbersReadAsZeroAndNeverExhaustMemory)
{
    ParticleEmitter base;
    base.setMaxParticleCount(4);
    const std::vector<std::string> lines = writtenLines(base);
    // The same text goes through the float and the integer reader, which differ. "1e999" overflows
    // as a float and becomes 0, while the integer stops at the e and gives 1. A negative count
    // becomes 0 and a huge one is held at kMaxPoolSize.
    const struct {
        const char* text;
        float duration;
        int32_t max;
    } cases[] = {
        {"abc", 0.0f, 0},
        {"nan", 0.0f, 0},
        {"1e999", 0.0f, 1},
        {"-5", -5.0f, 0},
        {"99999999999", 1e11f, Kiln::ParticleEmitter::kMaxPoolSize},
        {"", 0.0f, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> edited = lines;
        edited[4] = std::string("lowMin: ") + c.text;
        edited[8] = std::string("max: ") + c.text;
        Ptr<ParticleEmitter> e = readBlock(join(edited));
        EXPECT_FLOAT_EQ(e->getDuration().lowMin, c.duration) << c.text;
        EXPECT_EQ(e->getMaxParticleCount(), c.max) << c.text;
        EXPECT_EQ(e->particles.size(), size_t(c.max));
    }
    // Huge list counts read only what the file holds.
    std::vector<std::string> edited = lines;
    // Changes the first list only, the emission scaling. Its reader must stop at the end of the
    // file instead of reserving room for two billion entries.
    for (std::string& l : edited) {
        if (l.rfind("scalingCount", 0) == 0) {
            l = "scalingCount: 2000000000";
            break;
        }
    }
    Ptr<ParticleEmitter> e = readBlock(join(edited));
    EXPECT_LT(e->emissionValue.scaling.size(), lines.size());
    // The oversized count has swallowed the lines after it, so the emitter is left with odd lists.
    // Running it shows that stepping copes with them.
    e->start();
    e->setSprite(sprite);
    for (int i = 0; i < 20; ++i)
        e->update(0.016f);
}

TEST_F(ParticleFileTest, UnknownShapeWordsAndInactiveValues)
{
    ParticleEmitter base;
    base.setMaxParticleCount(4);
    // An ellipse is needed for the block to contain a side line at all.
    base.getSpawnShape().shape = ParticleEmitter::ellipse;
    std::vector<std::string> lines = writtenLines(base);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("side", 0) == 0)
            lines[i] = "side: sideways";
    }
    Ptr<ParticleEmitter> e = readBlock(join(lines));
    EXPECT_EQ(e->getSpawnShape().shape, ParticleEmitter::ellipse);
    // An unknown word falls back to the default side and takes up its line as usual, so reading
    // stays in step.
    EXPECT_EQ(e->getSpawnShape().side, ParticleEmitter::both);

    for (std::string& l : lines) {
        if (l.rfind("shape", 0) == 0)
            l = "shape: hexagon";
    }
    // Not an ellipse any more: its two extra lines now shift what follows, but nothing breaks.
    e = readBlock(join(lines));
    EXPECT_EQ(e->getSpawnShape().shape, ParticleEmitter::point);

    ParticleEmitter out;
    // A value outside the named shapes is written as a word of its own, which the reader would
    // turn back into a point.
    out.getSpawnShape().shape = ParticleEmitter::SpawnShape(9);
    std::vector<std::string> written = writtenLines(out);
    EXPECT_NE(join(written).find("shape: unknown\n"), std::string::npos);
}

TEST_F(ParticleFileTest, EffectBlockSeparation)
{
    ParticleEmitter one;
    one.setName("a");
    one.setMaxParticleCount(4);
    const std::string block = join(writtenLines(one));
    // Two empty lines after an image path announce another emitter, and one is created even when
    // nothing follows them. A single empty line does not.
    const struct {
        std::string tail;
        size_t emitters;
    } cases[] = {
        {"", 1},
        {"\n", 1},
        {"\n\n", 2},
        {"\n\n" + block + "- Image Path -\nb.png\n", 2},
    };
    for (const auto& c : cases) {
        plant("sep.p", block + "- Image Path -\nx/a.png\n" + c.tail);
        ParticleEffect effect;
        effect.loadEmitters("sep.p");
        EXPECT_EQ(effect.emitters.size(), c.emitters) << "tail of " << c.tail.size();
        EXPECT_STREQ(effect.emitters[0]->getTexturePath(), "x/a.png");
    }
    // A missing file and an empty one both leave the list empty, so the same effect can be used
    // for the two loads.
    ParticleEffect missing;
    missing.loadEmitters("no-such.p");
    EXPECT_TRUE(missing.emitters.empty());
    plant("empty.p", "");
    missing.loadEmitters("empty.p");
    EXPECT_TRUE(missing.emitters.empty());
}

TEST_F(ParticleFileTest, CopyTakesTheConfigurationNotTheState)
{
    ParticleEmitter e;
    configure(e);
    e.setTexturePath("a.png");
    e.setSprite(sprite);
    e.setPosition(5, 6);
    e.setFlip(true, true);
    // Started before copying, so that there is run state which the copy could wrongly take over.
    e.start();
    ParticleEmitter copy(e);
    expectSameEmitter(e, copy);
    // The copy shares the sprite object itself but has no texture path, so saving it in an effect
    // needs the path set again.
    EXPECT_EQ(copy.getTexturePath(), nullptr);
    EXPECT_EQ(copy.getSprite(), sprite.Get());
    EXPECT_FLOAT_EQ(copy.getX(), 0.0f);
    EXPECT_FALSE(copy.flipX);
    EXPECT_EQ(copy.particles.size(), 40u);
    // Sharing particles would let two emitters move and age the same objects.
    EXPECT_NE(copy.particles[0], e.particles[0]) << "a pool of its own";
    EXPECT_FLOAT_EQ(copy.duration, 1.0f) << "not started";
}

}  // namespace
