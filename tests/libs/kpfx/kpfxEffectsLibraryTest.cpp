/*
 * Loads small effect libraries from XML text written to a file and checks what can then be looked
 * up: effects and emitters by path, images by index, settings and curves by attribute. Most tests
 * share one sample library and load it into a fresh KpfxTestLibrary, so none depends on another
 * having run. Further tests feed in files that must be refused and expect the library to be empty
 * afterwards. The last test needs no file: it builds attribute curves by hand and compares their
 * compiled values with the points they were made from.
 */
#include "kpfxTestSupport.h"

#include "kpfx/Effect.h"
#include "kpfx/PugiXMLLoader.h"

#include <memory>

namespace {

// The checks below depend on details in this text, such as the second ANIMATION_PROPERTIES, the
// settings given both as attribute and as element, and the AMOUNT inside the super effect.
// Changing it means going through the expected values and counts.
const char* const kLibraryXml = R"(<?xml version="1.0"?>
<EFFECTS>
  <SHAPES>
    <IMAGE URL="particles/images/spark.png" WIDTH="32" HEIGHT="16" FRAMES="4" INDEX="3" MAX_RADIUS="12.5"/>
    <IMAGE URL="missing/smoke.png" WIDTH="64" HEIGHT="64" FRAMES="1" INDEX="7"/>
    <IMAGE URL="glow.png" WIDTH="8" HEIGHT="8" FRAMES="1" INDEX="9"/>
  </SHAPES>
  <EFFECT NAME="Flash" TYPE="1" EFFECT_LENGTH="1500" END_BEHAVIOUR="1" UNIFORM="yes" HANDLE_CENTER="T">
    <ANIMATION_PROPERTIES FRAMES="32" WIDTH="128" HEIGHT="96" SEED="42" LOOPED="1" ZOOM="1.5"/>
    <ANIMATION_PROPERTIES FRAMES="99"/>
    <AMOUNT FRAME="0" VALUE="1"/>
    <AMOUNT FRAME="1000" VALUE="3"><CURVE LEFT_CURVE_POINT_X="900" LEFT_CURVE_POINT_Y="2" RIGHT_CURVE_POINT_X="1100" RIGHT_CURVE_POINT_Y="4"/></AMOUNT>
    <PARTICLE NAME="Sparks" ANIMATION_DIRECTION="0" LOCK_ANGLE="1" ONE_SHOT="0" ANGLE_TYPE="1">
      <SHAPE_INDEX>3</SHAPE_INDEX>
      <ANGLE_TYPE VALUE="2"/>
      <LOCKED_ANGLE VALUE="false"/>
      <ONE_SHOT VALUE="1"/>
      <LIFE FRAME="0" VALUE="500"/>
      <RED_OVERTIME FRAME="0" VALUE="10"><CURVE LEFT_CURVE_POINT_X="1" LEFT_CURVE_POINT_Y="1"/></RED_OVERTIME>
      <BASE_SPEED FRAME="0" VALUE="5"><CURVE LEFT_CURVE_POINT_X="1" LEFT_CURVE_POINT_Y="2"/></BASE_SPEED>
      <EFFECT NAME="Trail"><PARTICLE NAME="Dust"/></EFFECT>
    </PARTICLE>
    <PARTICLE NAME="Smoke" ANIMATION_DIRECTION="-1">
      <SHAPE_INDEX>7</SHAPE_INDEX>
    </PARTICLE>
  </EFFECT>
  <SUPER_EFFECT NAME="Combo">
    <EFFECT NAME="PartA"/>
    <EFFECT NAME="PartB"/>
    <AMOUNT FRAME="0" VALUE="9"/>
  </SUPER_EFFECT>
  <FOLDER NAME="Explosion">
    <EFFECT NAME="Stylised 3"><STRETCH FRAME="0" VALUE="2"/><STRETCH FRAME="10" VALUE="3"/></EFFECT>
    <SUPER_EFFECT NAME="Big"><EFFECT NAME="Core"/></SUPER_EFFECT>
  </FOLDER>
</EFFECTS>
)";

class EffectsLibraryTest : public KpfxFixture {};

TEST_F(EffectsLibraryTest, EffectsAreFoundByTheirPathsOnly)
{
    KpfxTestLibrary lib;
    ASSERT_TRUE(lib.Load(Write("fx.xml", kLibraryXml).c_str()));
    // A folder's name becomes part of the path, a super effect's does not: PartA is found without
    // Combo, and Core lies directly under Explosion although it sits inside Big. Case matters, and
    // emitters and the effects below them are not found by GetEffect.
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"Flash", true},
        {"Combo", true},
        {"PartA", true},
        {"PartB", true},
        {"Explosion/Stylised 3", true},
        {"Explosion/Big", true},
        {"Explosion/Core", true},
        {"Stylised 3", false},
        {"explosion/stylised 3", false},
        {"Flash/Sparks", false},
        {"Flash/Sparks/Trail", false},
        {"", false},
    };
    for (const Case& c : cases) {
        TLFX::Effect* fx = lib.GetEffect(c.path);
        EXPECT_EQ(fx != nullptr, c.found) << c.path;
        if (fx) {
            EXPECT_EQ(fx->GetPath(), c.path);
        }
    }
    // Flash, Combo, PartA, PartB, Stylised 3, Big and Core. Trail belongs to an emitter and is not
    // counted.
    EXPECT_EQ(lib.GetEffectCount(), 7u);
    EXPECT_EQ(lib.GetEffect(nullptr), nullptr);
    EXPECT_NE(lib.GetEmitter("Flash/Sparks"), nullptr);
    EXPECT_EQ(lib.GetEmitter("Flash/Nothing"), nullptr);
}

TEST_F(EffectsLibraryTest, SettingsAndCurvesAreReadAsWritten)
{
    KpfxTestLibrary lib;
    ASSERT_TRUE(lib.Load(Write("fx.xml", kLibraryXml).c_str()));
    const TLFX::Effect* fx = lib.GetEffect("Flash");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->type, 1);
    EXPECT_EQ(fx->effectLength, 1500);
    EXPECT_EQ(fx->endBehaviour, 1);
    EXPECT_TRUE(fx->uniform);
    EXPECT_TRUE(fx->handleCenter);
    // Only the first animation element counts.
    EXPECT_EQ(fx->animation.frames, 32);
    EXPECT_EQ(fx->animation.seed, 42);
    EXPECT_TRUE(fx->animation.looped);
    EXPECT_FLOAT_EQ(fx->animation.zoom, 1.5f);

    const auto& amount = fx->Attribute(TLFX::kEffectAmount).GetNodes();
    ASSERT_EQ(amount.size(), 2u);
    EXPECT_FALSE(amount[0].isCurve);
    // A point is a curve only if it has a CURVE child. The left control point is read into c0 and
    // the right one into c1.
    EXPECT_TRUE(amount[1].isCurve);
    EXPECT_FLOAT_EQ(amount[1].c0x, 900);
    EXPECT_FLOAT_EQ(amount[1].c1y, 4);
    // Loading compiles the curves, so the caller need not.
    EXPECT_TRUE(fx->Attribute(TLFX::kEffectAmount).IsCompiled());

    // Without STRETCH elements: one point, frame 0 value 1; with them, what the file says.
    const auto& stretch = fx->Attribute(TLFX::kEffectStretch).GetNodes();
    ASSERT_EQ(stretch.size(), 1u);
    EXPECT_FLOAT_EQ(stretch[0].frame, 0);
    EXPECT_FLOAT_EQ(stretch[0].value, 1);
    EXPECT_EQ(lib.GetEffect("Explosion/Stylised 3")->Attribute(TLFX::kEffectStretch).GetNodes().size(), 2u);
    // The default point is also there for a super effect, which reads no STRETCH of its own.
    EXPECT_EQ(lib.GetEffect("Combo")->Attribute(TLFX::kEffectStretch).GetNodes().size(), 1u);

    ASSERT_EQ(fx->GetEmitters().size(), 2u);
    const TLFX::Emitter& sparks = *fx->GetEmitters()[0];
    EXPECT_EQ(sparks.GetPath(), "Flash/Sparks");
    EXPECT_EQ(sparks.animationDirection, 1);  // 0 animates forwards
    EXPECT_EQ(fx->GetEmitters()[1]->animationDirection, -1);
    // Single settings override the attributes.
    EXPECT_EQ(sparks.angleType, 2);
    EXPECT_FALSE(sparks.lockAngle);
    EXPECT_TRUE(sparks.oneShot);
    EXPECT_FLOAT_EQ(sparks.Attribute(TLFX::kEmitterLife).Get(0), 500);
    // Colour points take no curve; other points do.
    EXPECT_FALSE(sparks.Attribute(TLFX::kEmitterRedOvertime).GetNodes()[0].isCurve);
    EXPECT_TRUE(sparks.Attribute(TLFX::kEmitterBaseSpeed).GetNodes()[0].isCurve);
    // Sub-effects hang under their emitter's path.
    ASSERT_EQ(sparks.GetEffects().size(), 1u);
    EXPECT_EQ(sparks.GetEffects()[0]->GetPath(), "Flash/Sparks/Trail");
    EXPECT_EQ(sparks.GetEffects()[0]->GetEmitters()[0]->GetPath(), "Flash/Sparks/Trail/Dust");

    // A super effect groups its effects and reads nothing else of its children.
    const TLFX::Effect* combo = lib.GetEffect("Combo");
    EXPECT_TRUE(combo->IsSuperEffect());
    ASSERT_EQ(combo->GetGroupedEffects().size(), 2u);
    // The grouped effect is the same object that the path finds, not a second copy.
    EXPECT_EQ(combo->GetGroupedEffects()[1], lib.GetEffect("PartB"));
    // Combo does have an AMOUNT of 9 in the file, and it must be ignored.
    EXPECT_TRUE(combo->Attribute(TLFX::kEffectAmount).IsEmpty());
}

TEST_F(EffectsLibraryTest, ImagesThatDoNotLoadAreLeftOut)
{
    KpfxTestLibrary lib;
    ASSERT_TRUE(lib.Load(Write("fx.xml", kLibraryXml).c_str()));
    ASSERT_EQ(lib.GetImages().size(), 2u);
    // Looked up by the INDEX written in the file, not by position: this is the first image but
    // number 3.
    const TLFX::AnimImage* spark = lib.GetImage(3);
    ASSERT_NE(spark, nullptr);
    EXPECT_STREQ(spark->GetName(), "spark.png");
    EXPECT_STREQ(spark->GetFilename(), "particles/images/spark.png");
    EXPECT_FLOAT_EQ(spark->GetWidth(), 32);
    EXPECT_FLOAT_EQ(spark->GetHeight(), 16);
    EXPECT_EQ(spark->GetFramesCount(), 4);
    EXPECT_FLOAT_EQ(spark->GetMaxRadius(), 12.5f);
    EXPECT_STREQ(lib.GetImage(9)->GetName(), "glow.png");
    EXPECT_EQ(lib.GetImage(7), nullptr);
    const TLFX::Effect* fx = lib.GetEffect("Flash");
    EXPECT_EQ(fx->GetEmitters()[0]->GetImage(), spark);
    // The emitter stays in the effect without its image, so code that uses GetImage() has to
    // expect null.
    EXPECT_EQ(fx->GetEmitters()[1]->GetImage(), nullptr);
}

// Effects inside emitters inside effects, that many deep.
std::string NestedEffects(int depth)
{
    // Each round opens a PARTICLE and an EFFECT within it, so depth 8 nests 16 elements. The
    // closing tags can be appended in the same order because every round adds the same pair.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<PARTICLE NAME=\"P\"><EFFECT NAME=\"E\">";
        close += "</EFFECT></PARTICLE>";
    }
    return "<EFFECTS><EFFECT NAME=\"A\">" + open + close + "</EFFECT></EFFECTS>";
}

TEST_F(EffectsLibraryTest, FilesThatAreNotEffectLibrariesLeaveItEmpty)
{
    // The binary case gives its length explicitly, since its first byte is zero and a plain C
    // string would end there.
    struct Case {
        const char* what;
        bool exists;
        std::string text;
    } cases[] = {
        {"missing file", false, ""},
        {"empty file", true, ""},
        {"not XML", true, "EFFECTS"},
        {"unclosed element", true, "<EFFECTS><EFFECT NAME=\"A\">"},
        {"other root", true, "<LIBRARY><EFFECT NAME=\"A\"/></LIBRARY>"},
        {"binary", true, std::string("\0\xff\x01<EFFECTS/>", 14)},
        {"effects nested past any real file", true, NestedEffects(50000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KpfxTestLibrary lib;
        // A library that held effects is emptied by a failed load.
        ASSERT_TRUE(lib.Load(Write("ok.xml", "<EFFECTS><EFFECT NAME=\"A\"/></EFFECTS>").c_str()));
        ASSERT_NE(lib.GetEffect("A"), nullptr);
        // This name is never written, so the load has no file to open.
        std::string name = c.exists ? Write("bad.xml", c.text) : std::string("nothing-here.xml");
        EXPECT_FALSE(lib.Load(name.c_str()));
        EXPECT_EQ(lib.GetEffectCount(), 0u);
        EXPECT_TRUE(lib.GetImages().empty());
        EXPECT_EQ(lib.GetEffect("A"), nullptr);
    }
    // Nesting as deep as effects go is read.
    KpfxTestLibrary nested;
    // Eight levels must load and 50000 must be refused, so a limit on nesting has to lie between
    // the two.
    EXPECT_TRUE(nested.Load(Write("nested.xml", NestedEffects(8)).c_str()));
    EXPECT_NE(nested.GetEffect("A"), nullptr);
}

TEST(EmitterArrayTest, CompiledCurvesMatchThePoints)
{
    // With no points at all, Get returns the value given to the constructor for any frame.
    TLFX::EmitterArray empty(7);
    EXPECT_FLOAT_EQ(empty.Get(100), 7);

    TLFX::EmitterArray line;
    line.Add(1000, 30);
    line.Add(0, 10);  // out of order: compiling sorts
    line.Compile();
    struct Case {
        // Between points the value is linear: at 250 it is 10 + (30 - 10) * 0.25 = 15. Before the
        // first point and after the last, the nearest point's value holds.
        float frame, value;
    } cases[] = {{-5, 10}, {0, 10}, {250, 15}, {500, 20}, {1000, 30}, {4000, 30}};
    for (const Case& c : cases)
        EXPECT_NEAR(line.Get(c.frame), c.value, 1e-3) << c.frame;

    // A curved segment passes through its end points and bends towards the control points.
    TLFX::EmitterArray curve;
    curve.Add(0, 0);
    // Add returns the stored point, and the curve settings have to be made on it before Compile.
    TLFX::AttributeNode& end = curve.Add(100, 1);
    end.isCurve = true;
    end.c0x = 0;
    // Higher than the end value of 1, so the curve bulges upwards and its middle lies above the
    // 0.5 of a straight line.
    end.c0y = 1.5f;
    curve.Compile();
    EXPECT_NEAR(curve.Get(0), 0, 1e-4);
    EXPECT_NEAR(curve.Get(100), 1, 1e-4);
    EXPECT_GT(curve.Get(50), 0.5f);
    // Get answers from the compiled form, which may differ a little from what Interpolate works
    // out between the points.
    EXPECT_NEAR(curve.Get(50), curve.Interpolate(50), 0.02f);
}

}  // namespace
