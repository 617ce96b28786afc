// The typewriter of a label on a tick clock the test moves: the steps a frame gap gives,
// at least one character per step, multi-byte characters and entities whole, markup tags
// copied whole (every revealed text still parses as markup), and finishing at once.
#include "TEVFakeClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextAnimator.h"

#include "Kiln/KilnTextHTMLDocumentNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Typewriter = TEV::TextAnimator<TEV::BMLabel>;

// The characters shown: the revealed text up to the transparent span.
std::string shownPart(const std::string& text)
{
    // Everything from the first transparent span on is dropped, so revealed markup that follows a
    // hidden part is not returned. Text without such a span counts as shown in full.
    size_t const hidden = text.find(TEV::RevealedText::kHiddenOpen);
    std::string const head = hidden == std::string::npos ? text : text.substr(0, hidden);
    std::string out;
    bool inTag = false;
    for (char c : head) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

bool parses(const char* text)
{
    unsigned int counter = 0;
    return Kiln::text::HTMLDocumentNode(text, counter).IsParsed();
}

// Members are destroyed in reverse order, so the typewriter goes before the label and the clock it
// works with.
class TextAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        label = new TEV::BMLabel;
        typewriter.label = label.Get();
        typewriter.interval = 10;
        typewriter.finishedCallback = fastdelegate::MakeDelegate(this, &TextAnimatorTest::finished);
    }
    // Counts calls instead of setting a flag, so a second finish would fail the tests that expect
    // exactly 1.
    void finished() { ++finishes; }
    std::string text() { return label->GetText(); }

    TEV::test::FakeClock clock;
    Ptr<TEV::BMLabel> label;
    Typewriter typewriter;
    int finishes = 0;
};

TEST_F(TextAnimatorTest, AFrameGapRevealsOneCharacterPerIntervalAndAtLeastOne)
{
    typewriter.AnimText("Hello pilot");
    EXPECT_EQ(text(), "<div c='00ffffff'>Hello pilot</div>") << "laid out whole, all transparent";
    EXPECT_TRUE(typewriter.IsRunning());
    // At 10 ticks a character, 35 ticks give three whole steps.
    clock.Advance(35);
    typewriter.OnInterval();
    EXPECT_EQ(typewriter.shown, 3);
    EXPECT_EQ(text(), "Hel<div c='00ffffff'>lo pilot</div>");
    // A timer that fires early still moves on.
    typewriter.OnInterval();
    EXPECT_EQ(typewriter.shown, 4);
    // Enough ticks for 1000 characters with only 7 left: the reveal has to stop at the end of the
    // text.
    clock.Advance(10'000);
    typewriter.OnInterval();
    EXPECT_EQ(text(), "Hello pilot");
    EXPECT_FALSE(typewriter.IsRunning());
    EXPECT_EQ(finishes, 1);
}

// The literal is split after \x9F because a hex escape takes in every hex digit that follows, and
// the e would become part of it.
TEST_F(TextAnimatorTest, MultiByteCharactersAndEntitiesCountAsOne)
{
    // "Grüße, Zoë & 星" with the ampersand as the markup entity.
    std::string const line =
        "Gr\xC3\xBC\xC3\x9F"
        "e, Zo\xC3\xAB &amp; \xE6\x98\x9F";
    typewriter.AnimText(line.c_str());
    std::string const expected[] = {"G", "Gr", "Gr\xC3\xBC", "Gr\xC3\xBC\xC3\x9F"};
    for (const std::string& shown : expected) {
        clock.Advance(10);
        typewriter.OnInterval();
        EXPECT_EQ(shownPart(text()), shown);
        EXPECT_TRUE(parses(text().c_str())) << text();
    }
    // Steps 4 to 11 bring the count to 12 characters, the twelfth being the whole entity.
    for (int step = 4; step < 12; ++step) {
        clock.Advance(10);
        typewriter.OnInterval();
        EXPECT_TRUE(parses(text().c_str())) << "an entity is never cut: " << text();
    }
    EXPECT_EQ(shownPart(text()),
              "Gr\xC3\xBC\xC3\x9F"
              "e, Zo\xC3\xAB &amp;");
    // Two characters remain, the space and the three-byte one, hence 20 ticks.
    clock.Advance(20);
    typewriter.OnInterval();
    EXPECT_EQ(text(), line);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TextAnimatorTest, AColouredWordNeverShowsHalfATag)
{
    std::string const line = "Go <div c='ff4040ff'>red</div> now<br/>!";
    typewriter.AnimText(line.c_str());
    EXPECT_TRUE(parses(text().c_str()));
    int steps = 0;
    // The cap of 100 ends the loop if the typewriter never finishes; the step count below then
    // fails.
    while (typewriter.IsRunning() && steps < 100) {
        clock.Advance(10);
        typewriter.OnInterval();
        ++steps;
        EXPECT_TRUE(parses(text().c_str())) << "after " << steps << " steps: " << text();
        // Both searches agree when the tag is whole or absent. A tag cut just before its closing
        // quote is found only by the first.
        EXPECT_EQ(text().find("<div c='ff4040ff"), text().find("<div c='ff4040ff'>")) << text();
        if (steps == 4) {
            // Four steps show "Go r". The transparent span closes before each copied tag and opens
            // again after it, so the spans nest properly.
            EXPECT_EQ(text(),
                      "Go <div c='ff4040ff'>r<div c='00ffffff'>ed</div></div><div c='00ffffff'> now</div>"
                      "<br/><div c='00ffffff'>!</div>");
        }
    }
    // 3 characters for "Go ", 3 for "red", 4 for " now" and 1 for "!" make 11.
    EXPECT_EQ(steps, 11) << "tags take no step of their own";
    EXPECT_EQ(text(), line);
}

TEST_F(TextAnimatorTest, FinishShowsTheWholeTextAtOnce)
{
    typewriter.AnimText("A long line that would take a while");
    clock.Advance(20);
    typewriter.OnInterval();
    typewriter.FinishAnim();
    EXPECT_EQ(text(), "A long line that would take a while");
    EXPECT_FALSE(typewriter.IsRunning());
    EXPECT_EQ(finishes, 1);
    // Without a label a step does nothing.
    typewriter.label = nullptr;
    typewriter.AnimText("x");
    // With a label this call would reveal one character even with no ticks passed, so 0 shows the
    // step was skipped.
    typewriter.OnInterval();
    EXPECT_EQ(typewriter.shown, 0);
}

}  // namespace
