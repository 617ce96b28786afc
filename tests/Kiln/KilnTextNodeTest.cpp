// The node tree of texts: markup parsing, the kinds of nodes, their layout and drawing.
#include "KilnTextTestSupport.h"
#include "TraceCapture.h"

#include "Kiln/KilnTextBrNode.h"
#include "Kiln/KilnTextDivNode.h"
#include "Kiln/KilnTextHTMLDocumentNode.h"
#include "Kiln/KilnTextImgNode.h"
#include "Kiln/KilnTextNbspNode.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextTextNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kiln::Symbol;
using Kiln::TextSimple;
using Kiln::text::DivNode;
using Kiln::text::HTMLDocumentNode;
using Kiln::text::ImgNode;
using Kiln::text::Node;
using texttest::CodepointsOf;
using texttest::FontShape;
using texttest::MakeFont;
using texttest::manager;
using texttest::SymbolsOf;

// The tree as text: 'characters', div{...}, img, br, n, and (...) for a plain container.
std::string Describe(const Node* node)
{
    std::string out;
    std::string inner;
    for (const Node* c = node->GetFirstChild(); c; c = c->GetNext())
        inner += Describe(c);
    if (auto* t = dynamic_cast<const Kiln::text::TextNode*>(node)) {
        out = "'";
        for (const Symbol& s : t->GetOwnSymbols())
            out += s.codepoint < 0x80 ? std::string(1, char(s.codepoint)) : "<" + std::to_string(s.codepoint) + ">";
        out += "'" + inner;
    } else if (dynamic_cast<const DivNode*>(node)) {
        out = "div{" + inner + "}";
    } else if (dynamic_cast<const ImgNode*>(node)) {
        out = "img" + inner;
    } else if (dynamic_cast<const Kiln::text::BrNode*>(node)) {
        out = "br" + inner;
    } else if (dynamic_cast<const Kiln::text::NbspNode*>(node)) {
        out = "n" + inner;
    } else {
        out = "(" + inner + ")";
    }
    return out;
}

// The wrapper's subtree, or "!" when the markup does not parse.
std::string DescribeMarkup(const char* markup)
{
    unsigned int counter = 0;
    Ptr<HTMLDocumentNode> doc(new HTMLDocumentNode(markup, counter));
    if (!doc->IsParsed())
        return "!";
    return doc->GetFirstChild() ? Describe(doc->GetFirstChild()) : "";
}

TEST(TextMarkupTest, ColoursNumbersAndNamesReadAsTheMarkupWritesThem)
{
    struct {
        const char* value;
        CIwColour expected;
    } colours[] = {
        {"80ff0000", {255, 0, 0, 128}},
        {"ff0000", {255, 0, 0, 255}},
        {"00ccff", {0, 204, 255, 255}},
        {"fff", {255, 255, 255, 255}},
        {nullptr, {255, 255, 255, 255}},
        // Seven characters: the alpha comes from the number's top byte, here 0.
        {"#ff0000", {0, 0, 0, 0}},
        {"zzzzzz", {0, 0, 0, 255}},
    };
    for (const auto& c : colours) {
        const CIwColour got = Kiln::text::Hex2color(c.value);
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}),
                  (std::vector<int>{c.expected.r, c.expected.g, c.expected.b, c.expected.a}))
            << (c.value ? c.value : "null");
    }

    struct {
        const char* value;
        int number;
        bool percent;
    } numbers[] = {{nullptr, 0, false}, {"12", 12, false}, {"-50%", -50, true}, {"%", 0, true}, {"7px", 7, false}};
    for (const auto& n : numbers) {
        bool percent = !n.percent;
        EXPECT_EQ(Kiln::text::attrToInt(n.value, percent), n.number) << (n.value ? n.value : "null");
        EXPECT_EQ(percent, n.percent) << (n.value ? n.value : "null");
    }
    EXPECT_FLOAT_EQ(Kiln::text::mlt(7, 2.0f), 3.5f);

    EXPECT_TRUE(Kiln::text::NameIs("DiV", {"div", "font"}));
    EXPECT_TRUE(Kiln::text::NameIs("FONT", {"div", "font"}));
    EXPECT_FALSE(Kiln::text::NameIs("divs", {"div"}));
    EXPECT_FALSE(Kiln::text::NameIs("di", {"div"}));
    EXPECT_FALSE(Kiln::text::NameIs(nullptr, {"div"}));
}

TEST(TextMarkupTest, FontUnitsDivideByTheScaleToTheSameFloatsWhateverTheDivisionTakes)
{
    // Powers of two multiply by an inverse; the rest, and scales near the ends of the range,
    // divide. Every result must be the quotient itself, bit for bit.
    const float scales[] = {1.0f,
                            2.0f,
                            0.5f,
                            0.25f,
                            8.0f,
                            -4.0f,
                            1.5f,
                            0.75f,
                            3.0f,
                            16.0f / 24.0f,
                            std::ldexp(1.0f, -110),
                            std::ldexp(1.0f, 110),
                            0.0f,
                            1e-40f};
    for (const float scale : scales) {
        const Kiln::text::UnitDivisor divisor(scale);
        divisor.Apply([scale](const auto& divide) {
            for (int value = -70000; value <= 70000; value += 61) {
                const float want = float(value) / scale;
                const float got = divide(float(value));
                EXPECT_TRUE(std::memcmp(&want, &got, sizeof want) == 0 || (std::isnan(want) && std::isnan(got)))
                    << value << " / " << scale << ": " << got << " for " << want;
            }
        });
        // The rectangle of a symbol: the four values in one go, the same quotients.
        Kiln::Symbol symbol;
        symbol.x = -1234;
        symbol.y = 77;
        divisor.Apply([&](const auto& divide) { Kiln::text::FinishSymbolRect(symbol, 5, divide, 33, 9); });
        const float want[4] = {float(-1234) / scale, float(82) / scale, float(33) / scale, float(9) / scale};
        EXPECT_EQ(symbol.y, 82);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::memcmp(&want[i], &symbol.rect[i], sizeof(float)) == 0 ||
                        (std::isnan(want[i]) && std::isnan(symbol.rect[i])))
                << "lane " << i << " / " << scale;
    }
}

TEST(TextMarkupTest, Utf8DecodingTakesWholeSequencesAndOneByteOfAnythingBroken)
{
    struct {
        const char* bytes;
        int32_t length;
        uint32_t codepoint;
        int32_t consumed;
    } cases[] = {
        {"A", 1, 'A', 1},
        {"\xC3\xA9", 2, 0xE9, 2},
        {"\xE2\x82\xAC", 3, 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
        {"\x80", 1, 0xFFFD, 1},
        {"\xF8\x80", 2, 0xFFFD, 1},
        // Cut short by the end of the string, or broken by a byte that does not continue.
        {"\xE2\x82", 2, 0xE2, 1},
        {"\xC3"
         "A",
         2, 0xC3, 1},
        {"\xF0\x9F\x98"
         "A",
         4, 0xF0, 1},
    };
    for (const auto& c : cases) {
        int32_t consumed = 0;
        EXPECT_EQ(Kiln::DecodeUTF8Codepoint(c.bytes, c.length, consumed), c.codepoint) << c.bytes;
        EXPECT_EQ(consumed, c.consumed) << c.bytes;
    }
}

TEST(TextMarkupTest, PlainCharactersAreTheSameWhereverARunOfAsciiEnds)
{
    // Runs of ASCII of every length up to two words, ending in a multi-byte character, a broken
    // byte or the text's end; each text also stands in a longer buffer that the node must not
    // read past. Every symbol is the character one decoding step at a time gives, numbered
    // from the counter on.
    const char* const tails[] = {"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xC3"};
    for (int run = 0; run <= 17; ++run) {
        for (const char* tail : tails) {
            std::string text;
            for (int i = 0; i < run; ++i)
                text += char('a' + i % 26);
            text += tail;
            text += "xyz";
            const std::string buffer = text + "more ASCII bytes after the text";
            SCOPED_TRACE(testing::Message() << run << " ASCII bytes, then " << std::strlen(tail) << " bytes");
            unsigned int counter = 7;
            Ptr<Kiln::text::TextNode> node(
                new Kiln::text::TextNode(buffer.data(), int32_t(text.size()), Kiln::TEXT_MODE_PLAIN, counter));
            EXPECT_EQ(counter, 7u + text.size());
            std::vector<std::pair<int32_t, uint32_t>> expected;
            for (int32_t at = 0; at < int32_t(text.size());) {
                int32_t consumed = 1;
                const uint32_t cp = Kiln::DecodeUTF8Codepoint(text.data() + at, int32_t(text.size()) - at, consumed);
                expected.emplace_back(7 + at, cp);
                at += consumed;
            }
            std::vector<std::pair<int32_t, uint32_t>> got;
            for (const Symbol& symbol : node->GetOwnSymbols())
                got.emplace_back(symbol.index, symbol.codepoint);
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(TextMarkupTest, TheTreeFollowsTheDocumentAndDropsWhatShowsNothing)
{
    struct {
        const char* markup;
        const char* tree;
    } cases[] = {
        {"a <div>b</div>", "('a 'div{'b'})"},
        {"<div>a</div> <div>b</div>", "(div{'a'}div{'b'})"},
        {"<DIV C='ff0000'>x</DIV><Font>y</Font>", "(div{'x'}div{'y'})"},
        {"a &lt; b &amp; c", "('a < b & c')"},
        {"a < b", "!"},
        {"<div>a", "!"},
        {"<div>a</font>", "!"},
        {"<x/>a<x></x>", "('a')"},
        {"<x>y<br/></x>", "(('y'br))"},
        {"<!-- note -->a<?pi x?>", "('a')"},
        {"<![CDATA[<b>]]>", "('<b>')"},
        {"a<br/>b<n/>c<img/>", "('a'br'b'n'c'img)"},
        {"<br>x</br>", "(br'x')"},
        {"a\r\nb", "('a\nb')"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeMarkup(c.markup), c.tree) << c.markup;
}

TEST(TextMarkupTest, ElementsNestedBeyondTheLimitAreReportedAndShownAsText)
{
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<div>";
    deep += "x";
    for (int i = 0; i < 1000; ++i)
        deep += "</div>";
    TraceCapture trace;
    EXPECT_EQ(DescribeMarkup(deep.c_str()), "!");
    EXPECT_TRUE(trace.contains("deeper than"));

    // Within the limit the tree is built.
    std::string fine = "<div><div>x</div></div>";
    EXPECT_EQ(DescribeMarkup(fine.c_str()), "(div{div{'x'}})");
}

TEST(TextMarkupTest, ALongRunOfSiblingsIsReleasedWithoutDeepRecursion)
{
    std::string many;
    for (int i = 0; i < 200000; ++i)
        many += "<n/>";
    unsigned int counter = 0;
    Ptr<HTMLDocumentNode> doc(new HTMLDocumentNode(many.c_str(), counter));
    ASSERT_TRUE(doc->IsParsed());
    doc = nullptr;
}

class TextNodeLayoutTest : public ::testing::Test {
protected:
    Ptr<TextSimple> Text(const char* s, Kiln::TextMode mode, const FontShape& shape = FontShape())
    {
        Ptr<TextSimple> t(new TextSimple());
        t->SetFont(MakeFont(shape));
        t->SetText(Kiln::String(s), mode);
        t->SetPosAndSize(0, 0, 500, 100);
        return t;
    }
};

TEST_F(TextNodeLayoutTest, SourcePositionsCountBytesAndImagesButNotNonBreakingSpaces)
{
    Ptr<TextSimple> t = Text("ab<img/>c&amp;d<n/>\xC3\xA9z", Kiln::TEXT_MODE_MARKUP);
    std::vector<Symbol*> symbols = SymbolsOf(*t);
    // "é" has no glyph and is drawn with the question mark's.
    EXPECT_EQ(CodepointsOf(symbols), "abc&d<233>z");
    std::vector<int> indices;
    for (const Symbol* s : symbols)
        indices.push_back(s->index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 4, 5, 6, 8}));
    EXPECT_EQ(t->GetRenderableGlyphs(), 9);

    // Without markup every index is the byte offset in the text.
    Ptr<TextSimple> plain = Text(
        "a\xC3\xA9"
        "b",
        Kiln::TEXT_MODE_PLAIN);
    indices.clear();
    for (const Symbol* s : SymbolsOf(*plain))
        indices.push_back(s->index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(plain->GetRenderableGlyphs(), 4);
}

TEST_F(TextNodeLayoutTest, ModesMaskUpperCaseAndSplitTheCapitalSharpS)
{
    struct {
        const char* text;
        Kiln::TextMode mode;
        const char* shown;
        int lines;
    } cases[] = {
        {"a\nb", Kiln::TEXT_MODE_PLAIN, "ab", 2},
        {"a\nb", Kiln::TEXT_MODE_MASKED, "***", 1},
        {"ab\xE1\xBA\x9E", Kiln::TEXT_MODE_MASKED, "***", 1},
        {"ab\xE1\xBA\x9E", Kiln::TEXT_MODE_UPPERCASE, "ABSS", 1},
        {"ab\xE1\xBA\x9E", Kiln::TEXT_MODE_PLAIN, "abSS", 1},
        {"<div>\xE1\xBA\x9E</div>x", Kiln::TEXT_MODE_MARKUP, "SSx", 1},
        // Markup that does not parse is shown with its markup characters.
        {"a<b", Kiln::TEXT_MODE_MARKUP, "a<b", 1},
        {"<div>a</div> <div>b</div>", Kiln::TEXT_MODE_MARKUP, "ab", 1},
        {"a<br/>b", Kiln::TEXT_MODE_MARKUP, "ab", 2},
    };
    for (const auto& c : cases) {
        Ptr<TextSimple> t = Text(c.text, c.mode);
        const std::vector<Symbol*> symbols = SymbolsOf(*t);
        EXPECT_EQ(CodepointsOf(symbols), c.shown) << c.text << " in mode " << c.mode;
        EXPECT_EQ(t->GetLinesCount(), c.lines) << c.text << " in mode " << c.mode;
    }
    // Both letters of a split sharp s keep the character's index.
    Ptr<TextSimple> t = Text("a\xE1\xBA\x9E", Kiln::TEXT_MODE_PLAIN);
    const std::vector<Symbol*> symbols = SymbolsOf(*t);
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[1]->index, 1);
    EXPECT_EQ(symbols[2]->index, 1);
    EXPECT_FLOAT_EQ(symbols[2]->rect[0], 20);
}

TEST_F(TextNodeLayoutTest, AMissingGlyphShowsAsAQuestionMarkOrIsLeftOut)
{
    Ptr<TextSimple> with = Text(
        "a\xE4\xB8\x80"
        "b",
        Kiln::TEXT_MODE_PLAIN);
    std::vector<Symbol*> s = SymbolsOf(*with);
    EXPECT_EQ(CodepointsOf(s), "a<19968>b");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1]->glyph->codepoint, '?');
    EXPECT_FLOAT_EQ(s[2]->rect[0], 20);

    FontShape noQuestion;
    noQuestion.questionMark = false;
    Ptr<TextSimple> without = Text(
        "a\xE4\xB8\x80"
        "b",
        Kiln::TEXT_MODE_PLAIN, noQuestion);
    s = SymbolsOf(*without);
    EXPECT_EQ(CodepointsOf(s), "ab");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FLOAT_EQ(s[1]->rect[0], 10) << "the character takes no room";
}

TEST_F(TextNodeLayoutTest, ANonBreakingSpaceIsASpaceThatNeverBreaksOrStartsASkip)
{
    // Box 25: "a b" wraps at the space, "a<n/>b" cannot.
    Ptr<TextSimple> spaced = Text("aaa b", Kiln::TEXT_MODE_MARKUP);
    spaced->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    spaced->SetSize(40, 100);
    EXPECT_EQ(spaced->GetLinesCount(), 2);

    Ptr<TextSimple> nbsp = Text("aaa<n/>b", Kiln::TEXT_MODE_MARKUP);
    nbsp->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    nbsp->SetSize(40, 100);
    EXPECT_EQ(nbsp->GetLinesCount(), 1);
    const std::vector<Symbol*> s = SymbolsOf(*nbsp);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FLOAT_EQ(s[3]->rect[0], 35) << "the space's advance of 5";

    // At a line start it is kept, where a space would be dropped.
    Ptr<TextSimple> leading = Text("<n/>b", Kiln::TEXT_MODE_MARKUP);
    EXPECT_FLOAT_EQ(SymbolsOf(*leading)[0]->rect[0], 5);

    // A font without a space gives it nothing to be placed with.
    FontShape noSpace;
    noSpace.space = false;
    Ptr<TextSimple> bare = Text("<n/>b", Kiln::TEXT_MODE_MARKUP, noSpace);
    EXPECT_FLOAT_EQ(SymbolsOf(*bare)[0]->rect[0], 0);
}

TEST_F(TextNodeLayoutTest, WithoutAResourceManagerNamedFontsAndImagesAreLeftOut)
{
    Kiln::ResourceManager* saved = Kiln::Singleton<Kiln::ResourceManager>::_instance;
    Kiln::Singleton<Kiln::ResourceManager>::_instance = nullptr;
    Ptr<TextSimple> t = Text("a<div f='fonts/x.fnt'>b</div><img src='icons/x.png' h='fit'/>c", Kiln::TEXT_MODE_MARKUP);
    const std::vector<Symbol*> s = SymbolsOf(*t);
    Kiln::Singleton<Kiln::ResourceManager>::_instance = saved;
    ASSERT_EQ(CodepointsOf(s), "abc");
    EXPECT_FLOAT_EQ(s[2]->rect[0], 20) << "the image takes no room";
    EXPECT_EQ(s[2]->index, 3) << "but its position";
}

// Images, fonts by name and drawing need textures, the manager and the renderer.
class TextNodeDrawTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        TextDrawFixture::SetUp();
        icon = MakeTexture(20, 10, 200);
        RegisterTexture("icons/star.png", icon);
    }
    void TearDown() override
    {
        icon = nullptr;
        TextDrawFixture::TearDown();
    }

    // The first image node of a text's tree.
    static ImgNode* FindImage(Node* node)
    {
        if (!node)
            return nullptr;
        if (auto* img = dynamic_cast<ImgNode*>(node))
            return img;
        for (Node* c = node->GetFirstChild(); c; c = c->GetNext())
            if (ImgNode* found = FindImage(c))
                return found;
        return nullptr;
    }

    Ptr<Kiln::Texture> icon;
};

TEST_F(TextNodeDrawTest, ImagesAreSizedFromTheTextureOrAHeightAndPadded)
{
    // The font: baseline 12, letters 10 wide. The icon is 20 x 10.
    struct {
        const char* attributes;
        float x, width, height;
        // Where the letter after the image starts.
        float next;
    } cases[] = {
        {"src='icons/star.png'", 10, 20, 10, 30},
        {"SRC='ICONS/STAR.PNG'", 10, 20, 10, 30},
        {"source='icons/star.png' h='fit'", 10, 24, 12, 34},
        {"s='icons/star.png' height='5'", 10, 10, 5, 20},
        {"src='icons/star.png' pl='-50%'", 0, 20, 10, 20},
        {"src='icons/star.png' paddingleft='3' paddingright='25%'", 13, 20, 10, 38},
        {"src='icons/star.png' paddingl='50%' paddingr='2'", 20, 20, 10, 42},
    };
    for (const auto& c : cases) {
        const std::string markup = std::string("a<img ") + c.attributes + "/>b";
        Ptr<TextSimple> t = MakeText(markup.c_str(), Kiln::TEXT_MODE_MARKUP);
        ImgNode* img = FindImage(t->GetRootNode());
        ASSERT_NE(img, nullptr) << c.attributes;
        const Symbol& s = img->GetSymbol();
        EXPECT_FLOAT_EQ(s.rect[0], c.x) << c.attributes;
        EXPECT_FLOAT_EQ(s.rect[2], c.width) << c.attributes;
        EXPECT_FLOAT_EQ(s.rect[3], c.height) << c.attributes;
        const std::vector<Symbol*> letters = SymbolsOf(*t);
        ASSERT_EQ(CodepointsOf(letters), "ab") << "images are not mapped by the cursor";
        EXPECT_FLOAT_EQ(letters[1]->rect[0], c.next) << c.attributes;
        EXPECT_EQ(letters[1]->index, 2) << "the image took one position";
    }

    // Without a texture, named or found, an image takes no room but keeps its position.
    for (const char* markup : {"a<img/>b", "a<img src='icons/none.png'/>b", "a<img src=''/>b"}) {
        Ptr<TextSimple> t = MakeText(markup, Kiln::TEXT_MODE_MARKUP);
        const std::vector<Symbol*> letters = SymbolsOf(*t);
        ASSERT_EQ(letters.size(), 2u) << markup;
        EXPECT_FLOAT_EQ(letters[1]->rect[0], 10) << markup;
        EXPECT_EQ(letters[1]->index, 2) << markup;
        EXPECT_EQ(t->GetRenderableGlyphs(), 3) << markup;
        EXPECT_EQ(QuadsOf(DrawFrame(*t)).size(), 2u) << markup << ": only the letters draw";
    }
}

TEST_F(TextNodeDrawTest, ImagesAlignAgainstTheLineAfterTheLayout)
{
    // Baseline 12 and line height 14; the 10 high image's top lies at 2 on the first line.
    struct {
        const char* valign;
        float top;
    } cases[] = {
        {"", 2},       {"baseline", 2}, {"l", 2},      {"top", 0}, {"T", 0},
        {"middle", 1}, {"m", 1},        {"bottom", 4}, {"B", 4},   {"sideways", 2},
    };
    for (const auto& c : cases) {
        const std::string markup = std::string("a<img src='icons/star.png' v='") + c.valign + "'/>";
        Ptr<TextSimple> t = MakeText(markup.c_str(), Kiln::TEXT_MODE_MARKUP);
        ImgNode* img = FindImage(t->GetRootNode());
        ASSERT_NE(img, nullptr);
        EXPECT_FLOAT_EQ(img->GetSymbol().rect[1], c.top) << c.valign;
    }
}

TEST_F(TextNodeDrawTest, FontsAndTexturesAreLookedUpInTheirGroupsAndTheCurrentOneStays)
{
    FontShape wide;
    wide.width = 14;
    wide.baseline = 20;
    Ptr<texttest::NamedFont> named(new texttest::NamedFont("fonts/wide.fnt", MakeFont(wide, page)));
    manager().Add(named);
    static const Kiln::ResourceGroup loading("text-test");
    manager().SetCurrentGroup(loading);

    Ptr<TextSimple> t =
        MakeText("a<div f='fonts/wide.fnt'>bb<br/>c</div>d<img src='icons/later.png'/>", Kiln::TEXT_MODE_MARKUP);
    const std::vector<Symbol*> s = SymbolsOf(*t);
    ASSERT_EQ(CodepointsOf(s), "abbcd");
    EXPECT_EQ(named->groupWhenAsked, Kiln::RG_FONTS.GetId());
    EXPECT_EQ(manager().GetCurrentGroup(), loading);
    // The texture that was not there yet was made and filed in the default group.
    const auto& defaults = manager().GetGroupKeys(Kiln::RG_DEFAULT);
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), Kiln::ResourceManager::Hash("icons/later.png")),
              defaults.end());

    // Inside the span the wide font's glyphs and line skip; after it the text's own again.
    EXPECT_FLOAT_EQ(s[1]->rect[0], 10);
    EXPECT_FLOAT_EQ(s[1]->rect[2], 14);
    EXPECT_FLOAT_EQ(s[2]->rect[0], 24);
    EXPECT_FLOAT_EQ(s[3]->rect[1], 12 + 20 - 8) << "the line ended in the span skips by its font";
    EXPECT_FLOAT_EQ(s[4]->rect[0], 14);
    EXPECT_FLOAT_EQ(s[4]->rect[2], 10);

    // A font that cannot be found leaves the span in the font in force.
    Ptr<TextSimple> unknown = MakeText("a<div f='fonts/none.fnt'>b</div>", Kiln::TEXT_MODE_MARKUP);
    const std::vector<Symbol*> u = SymbolsOf(*unknown);
    ASSERT_EQ(CodepointsOf(u), "ab");
    EXPECT_FLOAT_EQ(u[1]->rect[2], 10);
    EXPECT_EQ(manager().GetCurrentGroup(), loading);
    manager().SetCurrentGroup(Kiln::RG_DEFAULT);
}

// A name used for an image and then for a font, or the other way round, is never taken for
// the other kind: the font is missing, or the picture is.
TEST_F(TextNodeDrawTest, AnImageNamedAsAFontAndAFontNamedAsAnImageAreNotMixedUp)
{
    FontShape wide;
    wide.width = 14;
    manager().Add(new texttest::NamedFont("fonts/wide.fnt", MakeFont(wide, page)));
    for (const char* markup : {"a<div f='icons/star.png'>b</div><img src='icons/star.png'/>",
                               "a<img src='fonts/wide.fnt'/><div f='fonts/wide.fnt'>b</div>"}) {
        Ptr<TextSimple> t = MakeText(markup, Kiln::TEXT_MODE_MARKUP);
        const std::vector<Symbol*> s = SymbolsOf(*t);
        ASSERT_EQ(CodepointsOf(s), "ab") << markup;
        DrawFrame(*t);
    }
    // Both lookups again, now that each name has a resource of the other kind beside it.
    Ptr<TextSimple> again =
        MakeText("<img src='icons/star.png'/><div f='fonts/wide.fnt'>b</div>", Kiln::TEXT_MODE_MARKUP);
    ImgNode* img = FindImage(again->GetRootNode());
    ASSERT_NE(img, nullptr);
    EXPECT_FLOAT_EQ(img->GetSymbol().rect[2], 20) << "the registered picture";
    EXPECT_FLOAT_EQ(SymbolsOf(*again)[0]->rect[2], 14) << "the registered font";
}

// Heights and paddings past any picture are clamped where they are read.
TEST_F(TextNodeDrawTest, HugeImageHeightsAndPaddingsAreClamped)
{
    for (const char* attributes : {"height='99999999999'", "h='2147483647' pl='2147483647' pr='-2147483648'",
                                   "pl='99999999999%' pr='99999999999%'", "h='-2147483648'"}) {
        const std::string markup = std::string("a<img src='icons/star.png' ") + attributes + "/>b";
        Ptr<TextSimple> t = MakeText(markup.c_str(), Kiln::TEXT_MODE_MARKUP);
        ImgNode* img = FindImage(t->GetRootNode());
        ASSERT_NE(img, nullptr) << attributes;
        EXPECT_LE(img->GetSymbol().rect[2], 4096) << attributes;
        EXPECT_LE(img->GetSymbol().rect[3], 4096) << attributes;
        EXPECT_GE(img->GetSymbol().rect[3], 0) << attributes;
        DrawFrame(*t);
    }
}

TEST_F(TextNodeDrawTest, SpansColourTheirTextOverTheSurroundingColourAndImagesTakeTheirMode)
{
    Ptr<TextSimple> t = MakeText(
        "a<div c='00ff00'>b</div><div color='80ff0000'>c</div>"
        "<img src='icons/star.png'/><img src='icons/star.png' c='i'/>"
        "<img src='icons/star.png' c='0000ff'/><img src='icons/star.png' c='d'/>",
        Kiln::TEXT_MODE_MARKUP);
    t->SetColor(255, 0, 0, 255);
    // The colour around the text: mid grey.
    beforeDraw = [](Kiln::RenderState& s) { s.SetColor(CIwColour{128, 128, 128, 255}, true); };
    const auto quads = QuadsOf(DrawFrame(*t));
    ASSERT_EQ(quads.size(), 7u);
    const float g = 128 / 255.0f;
    struct {
        const char* what;
        float r, g, b, a;
    } expected[] = {
        {"text colour over the surroundings", g, 0, 0, 1},
        {"the span's green replaces the text's red", 0, g, 0, 1},
        // Premultiplied: half of the half-transparent red.
        {"the span's alpha", 64 / 255.0f, 0, 0, 128 / 255.0f},
        {"image in white over the surroundings", g, g, g, 1},
        // The state's colour (grey times red) times the surroundings again.
        {"image inheriting the drawing colour", 64 / 255.0f, 0, 0, 1},
        {"image with its own colour", 0, 0, g, 1},
        {"image with the default colour", g, g, g, 1},
    };
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_NEAR(quads[i].r, expected[i].r, 1.5 / 255) << expected[i].what;
        EXPECT_NEAR(quads[i].g, expected[i].g, 1.5 / 255) << expected[i].what;
        EXPECT_NEAR(quads[i].b, expected[i].b, 1.5 / 255) << expected[i].what;
        EXPECT_NEAR(quads[i].a, expected[i].a, 1.5 / 255) << expected[i].what;
    }
    // Letters take their glyph's part of the page; images the whole texture.
    EXPECT_FLOAT_EQ(quads[0].u0, float('a' - 32) / 128);
    EXPECT_FLOAT_EQ(quads[0].u1, float('a' - 32 + 1) / 128);
    EXPECT_FLOAT_EQ(quads[3].u0, 0);
    EXPECT_FLOAT_EQ(quads[3].u1, 1);
}

// The limit is the text's own; nothing of the text's interface sets it.
class LimitedText : public TextSimple {
public:
    void Limit(uint32_t n) { _glyphLimit = n; }
};

TEST_F(TextNodeDrawTest, TheGlyphLimitStopsAtSourcePositionsAndEmptyGlyphsNeverDraw)
{
    // Positions: a 0, space 1, b 2, image 3, c 4.
    Ptr<LimitedText> t(new LimitedText());
    t->SetFont(MakeFont(FontShape(), page));
    t->SetText(Kiln::String("a b<img src='icons/star.png'/>c"), Kiln::TEXT_MODE_MARKUP);
    t->SetSize(200, 100);
    auto quads = QuadsOf(DrawFrame(*t));
    ASSERT_EQ(quads.size(), 4u) << "the space has no pixels";
    EXPECT_FLOAT_EQ(quads[1].x, 15);
    EXPECT_FLOAT_EQ(quads[2].w, 20);
    struct {
        uint32_t limit;
        size_t quads;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}};
    for (const auto& c : cases) {
        t->Limit(c.limit);
        EXPECT_EQ(QuadsOf(DrawFrame(*t)).size(), c.quads) << "limit " << c.limit;
    }
}

TEST_F(TextNodeDrawTest, DistanceFieldLooksFollowSpansAndStayOffImages)
{
    FontShape sdfShape;
    sdfShape.sdf = true;
    FontShape bitmapShape;
    // Outline fonts are registered without their "#".
    Ptr<texttest::NamedFont> sdf(new texttest::NamedFont("sdf-font", MakeFont(sdfShape, page)));
    Ptr<texttest::NamedFont> bitmap(new texttest::NamedFont("fonts/plain.fnt", MakeFont(bitmapShape, page)));
    manager().Add(sdf);
    manager().Add(bitmap);

    // A bitmap text with a distance-field span, then a distance-field text with a picture
    // and a bitmap span.
    Ptr<TextSimple> t = MakeText("a<div f='#sdf-font' w='0.25' co='0.125' ow='0.5' oco='0.25' oc='ff000080'>b</div>c",
                                 Kiln::TEXT_MODE_MARKUP);
    t->SetFontSize2Scale(16);
    auto quads = QuadsOf(DrawFrame(*t));
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FALSE(quads[0].sdf);
    EXPECT_TRUE(quads[1].sdf);
    EXPECT_FALSE(quads[2].sdf);
    // Weight, the text's pixel size over the contrast, outline width and its contrast.
    EXPECT_FLOAT_EQ(quads[1].sdfParams[0], 0.25f);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[1], 16 / 0.125f);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[2], 0.5f);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[3], 16 / 0.25f);

    // What the span leaves unset comes from the text.
    const float outline[4] = {0, 0, 1, 1};
    t->SetText(Kiln::String("a<div f='#sdf-font' w='0.75'>b</div>"), Kiln::TEXT_MODE_MARKUP);
    t->SetSDF(outline, 0.5f, 0.5f, 0.25f, 0.5f);
    quads = QuadsOf(DrawFrame(*t));
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[0], 0.75f);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[1], 16 / 0.5f);
    EXPECT_FLOAT_EQ(quads[1].sdfParams[2], 0.25f);

    Ptr<TextSimple> s = MakeText("a<img src='icons/star.png'/><div f='fonts/plain.fnt'>b</div>c",
                                 Kiln::TEXT_MODE_MARKUP, 200, 100, sdfShape);
    quads = QuadsOf(DrawFrame(*s));
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_TRUE(quads[0].sdf);
    EXPECT_FALSE(quads[1].sdf) << "a picture is no distance field";
    EXPECT_FALSE(quads[2].sdf) << "a bitmap font in a distance-field text";
    EXPECT_TRUE(quads[3].sdf);
}

}  // namespace
