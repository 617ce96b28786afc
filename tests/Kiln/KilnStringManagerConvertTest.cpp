// The message tag language, its argument parsers and the message overloads.
#include "Kiln/KilnStringManager.h"

#include "PlatformFixture.h"

#include "s3eDevice.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using Kiln::Gender;
using Kiln::KilnPlayerI;
using Kiln::String;
using Kiln::StringManager;

namespace {

// A player that is only a name and a gender. GetMsgName returns the stored name unchanged, so a
// capital that turns up in a result comes from the tag: the player "ann" prints as "ann" for [p]
// and as "Ann" for [P].
class TestPlayer : public KilnPlayerI {
public:
    TestPlayer(char const* name, Gender gender) : name(name), gender(gender) {}
    void SetGender(Gender value) override { gender = value; }
    Gender GetGender() const override { return gender; }
    String GetMsgName() const override { return name; }

private:
    String name;
    Gender gender;
};

// The values that mean "nothing passed" for numbers and decimals. Zero can't do that job, because
// 0 is a real count that must print as "0 coins".
constexpr int U = StringManager::kUnsetNumber;
constexpr float UF = StringManager::kUnsetDecimal;

// Every slot of one formatting call, unset unless a case fills it.
struct Args {
    // Borrowed pointers: the cases point them at players held by the fixture's handles, which must
    // outlive the call.
    KilnPlayerI const* p[5] = {};
    // Five written entries, because a shorter list would fill the remaining slots with 0, which
    // formats as a number and not as unset.
    int n[5] = {U, U, U, U, U};
    float f[4] = {UF, UF, UF, UF};
    String s[4];
    bool b[4] = {};
    StringManager::PlayerList players;
    StringManager::TextList texts;
};

// Spreads the slots over Convert's long parameter list. Neighbouring parameters share a type, so
// two swapped entries would still compile; the order must keep a.n[2] as the value that [n2]
// reads.
String convert(StringManager const& table, char const* input, Args const& a)
{
    return table.Convert(String(input), a.p[0], a.p[1], a.p[2], a.p[3], a.p[4], a.n[0], a.n[1], a.n[2], a.n[3], a.n[4],
                         a.f[0], a.f[1], a.f[2], a.f[3], a.s[0], a.s[1], a.s[2], a.s[3], a.b[0], a.b[1], a.b[2], a.b[3],
                         a.players, a.texts);
}

// Holds one player of each gender, so that each leaf of a three-way choice has a player who can
// select it. The handles keep the players alive while the cases pass raw pointers to them.
class TagLanguageTest : public ::testing::Test {
protected:
    Ptr<TestPlayer> ann = new TestPlayer("ann", Kiln::GENDER_FEMALE);
    Ptr<TestPlayer> bob = new TestPlayer("Bob", Kiln::GENDER_MALE);
    Ptr<TestPlayer> cy = new TestPlayer("Cy", Kiln::GENDER_UNKNOWN);
    // Holds no texts: the cases hand their input straight to Convert, so no key is looked up. Only
    // the table's language matters here, and the default is English.
    StringManager english;
};

// One row: the text to format, a function that sets the slots it needs, and the exact output
// expected.
struct TagCase {
    char const* input;
    std::function<void(Args&)> fill;
    char const* expected;
};

TEST_F(TagLanguageTest, ExamplesInEnglish)
{
    KilnPlayerI const* const annP = ann.Get();
    KilnPlayerI const* const bobP = bob.Get();
    auto none = [](Args&) {};
    // Captures v by value, since the inner function runs long after n0 has returned and a
    // reference to its parameter would dangle.
    auto n0 = [](int v) { return [v](Args& a) { a.n[0] = v; }; };
    // A "[" that is the last character stays as text, but one that is opened earlier and never
    // closed swallows the rest. In "pre [p is [n] big" the inner "]" closes only [n], so the outer
    // bracket stays open and the output ends after "pre ".
    TagCase const cases[] = {
        // Scanning
        {"no tags at all", none, "no tags at all"},
        {"a[]b", none, "ab"},
        {"a[nosuchtag]b", none, "ab"},
        {"end [", none, "end ["},
        {"a]b[", none, "a]b["},
        {"[n] [", n0(4), "4 ["},
        {"pre [p is [n] big", n0(1), "pre "},
        {"[s] and [s1]",
         [](Args& a) {
             a.s[0] = "[n]";
             a.s[1] = "x";
         },
         "[n] and x"},
        // Unset slots
        {"[n]|[ns]|[nn]", none, "???|???|???"},
        {"[n4e]|[n3e]", none, "|???"},
        {"[p]|[a]|[he]|[s]", none, "???|???|???|???"},
        // Numbers and endings
        {"[n] coin[ns]", n0(1), "1 coin"},
        {"[n] coin[ns]", n0(0), "0 coins"},
        {"[n] coin[ns]", n0(-3), "-3 coin"},
        {"[n] coin[NS]", n0(2), "2 coinS"},
        {"[n] coin[Ns]", n0(2), "2 coins"},
        {"[n] coin[nS]", n0(2), "2 coinS"},
        {"[n2] item[n2s]", [](Args& a) { a.n[2] = 1; }, "1 item"},
        {"[n2] item[n2s]", [](Args& a) { a.n[2] = 3; }, "3 items"},
        {"Spieler[ne] Gegner[ner] Karte[nn] Frau[nen]", n0(2), "Spielere Gegnerer Karten Frauen"},
        {"[ne][ner][nn][nen]", n0(1), ""},
        {"[n4e]", [](Args& a) { a.n[4] = 2; }, "e"},
        {"[+n]|[+n1]|[+n2]",
         [](Args& a) {
             // The plus is written only for values above zero: 5 becomes "+5", 0 stays bare and -5
             // keeps its own minus.
             a.n[0] = 5;
             a.n[1] = 0;
             a.n[2] = -5;
         },
         "+5|0|-5"},
        {"[+h]", n0(-1500), "-1,500"},
        {"[+h1]", [](Args& a) { a.n[1] = 1500; }, "+1,500"},
        {"[sgn(n)]", n0(-5), "-"},
        {"[sgn(n)]", n0(0), ""},
        {"[sgn(n)]", none, "???"},
        {"[sgn(f1)]", [](Args& a) { a.f[1] = 1.5f; }, "+"},
        {"[sgn(x)]", n0(1), ""},
        {"[h]", n0(1234567), "1,234,567"},
        {"[h]", n0(0), "0"},
        {"[f]", [](Args& a) { a.f[0] = 2.5f; }, "2.500000"},
        {"[+f2]", [](Args& a) { a.f[2] = -2.5f; }, "-2.500000"},
        {"[f3]", none, "???"},
        // Words
        {"[num] [Num] [NUM]", n0(3), "three Three THREE"},
        {"[num]", n0(21), "???"},
        {"[num]", n0(-1), "???"},
        {"[num4]", [](Args& a) { a.n[4] = 25; }, "25"},
        {"[num4]", [](Args& a) { a.n[4] = 2; }, "two"},
        {"[num4]", none, "???"},
        {"[rnum]", n0(2), "two"},
        {"[rnum1]", n0(2), ""},
        {"[numth] [Numth2]",
         [](Args& a) {
             a.n[0] = 3;
             a.n[2] = 21;
         },
         "third Twenty-first"},
        {"[numthfrf] [numthfrm]", n0(1), "??? ???"},
        {"[num5] [numthx]", n0(1), " "},
        // Players and pronouns
        {"[p]", [&](Args& a) { a.p[0] = annP; }, "ann"},
        {"[P]", [&](Args& a) { a.p[0] = annP; }, "Ann"},
        {"[P1]", [&](Args& a) { a.p[1] = annP; }, "Ann"},
        {"[a]", [&](Args& a) { a.p[0] = annP; }, "a"},
        {"[a]", [&](Args& a) { a.p[0] = bobP; }, ""},
        {"[A]", [&](Args& a) { a.p[0] = annP; }, "a"},
        {"[he]", [&](Args& a) { a.p[0] = annP; }, "she"},
        {"[He] [his] [him]", [&](Args& a) { a.p[0] = bobP; }, "He his him"},
        {"[HIS1]", [&](Args& a) { a.p[1] = bobP; }, "HIS"},
        {"[him3]", [&](Args& a) { a.p[3] = annP; }, "her"},
        {"[he4]", [&](Args& a) { a.p[4] = annP; }, ""},
        {"[hello]", [&](Args& a) { a.p[0] = annP; }, ""},
        // Choices
        {"[g(he has [n] coin[ns]|she has [n] coin[ns]|it has [n] coin[ns])]",
         [&](Args& a) {
             // The gender picks the leaf first and the leaf is then formatted as a text of its
             // own. Ann selects "she has [n] coin[ns]", and with n at 2 that becomes "she has 2
             // coins".
             a.p[0] = annP;
             a.n[0] = 2;
         },
         "she has 2 coins"},
        {"[G(he|she|it)]", [&](Args& a) { a.p[0] = annP; }, "She"},
        {"[g2(he|she)]", [&](Args& a) { a.p[2] = cy.Get(); }, ""},
        {"[g(he|she|it)]", none, "???"},
        {"[n(0:none|1:one|2:a few|5:many)]", n0(0), "none"},
        {"[n(0:none|1:one|2:a few|5:many)]", n0(1), "one"},
        {"[n(0:none|1:one|2:a few|5:many)]", n0(3), "a few"},
        {"[n(0:none|1:one|2:a few|5:many)]", n0(7), "many"},
        {"[n(0:none|1:one|2:a few|5:many)]", n0(-1), ""},
        {"[n(0:none|1:one|2:a few|5:many)]", none, "???"},
        {"[N(1:[n] ship|2:[n] ships)]", n0(4), "4 ships"},
        {"[b(yes|no)]", [](Args& a) { a.b[0] = true; }, "yes"},
        {"[b(yes|no)]", none, "no"},
        {"[b(yes)]", none, ""},
        {"[B2(yes|no)]", [](Args& a) { a.b[2] = true; }, "Yes"},
        {"[b([n]|x)]",
         [](Args& a) {
             // The leaf of a flag choice goes out as written, unlike the leaves of gender, number
             // and key choices: "[n]" stays "[n]" although the slot holds 1.
             a.b[0] = true;
             a.n[0] = 1;
         },
         "[n]"},
        {"[s(red:Red [p]|blue:Blue)]",
         [&](Args& a) {
             // The key must match an entry exactly. "green" finds none and gives the wrong-key
             // text, as does "red:" with nothing behind the colon, while an unset key gives an
             // empty result.
             a.s[0] = "red";
             a.p[0] = bobP;
         },
         "Red Bob"},
        {"[s(red:Red [g(his|her|its)] car|blue:Blue)]",
         [&](Args& a) {
             // The bars inside [g(his|her|its)] belong to the inner choice. Splitting the outer
             // list at them would cut the "red" leaf short after "his".
             a.s[0] = "red";
             a.p[0] = annP;
         },
         "Red her car"},
        {"[s(red:Red|blue:Blue)]", [](Args& a) { a.s[0] = "blue"; }, "Blue"},
        {"[s(red:Red [p]|blue:Blue)]", [](Args& a) { a.s[0] = "green"; }, "--wrong Key in code--"},
        {"[S(red:|blue:Blue)]", [](Args& a) { a.s[0] = "red"; }, "--wrong Key in code--"},
        {"[s(red:Red [p]|blue:Blue)]", none, ""},
        {"[s3(a:x|b:y)]", [](Args& a) { a.s[3] = "b"; }, "y"},
        // Lists
        {"[vecP(, | and )]",
         [&](Args& a) {
             // The first part of the argument joins the names and the second replaces it before
             // the last one, giving "ann, Bob and Cy".
             a.players = {ann, bob, cy};
         },
         "ann, Bob and Cy"},
        {"[vecP(, | and )]",
         [&](Args& a) {
             // With two players the only gap is also the last one, so just " and " is used and the
             // comma doesn't appear.
             a.players = {bob, cy};
         },
         "Bob and Cy"},
        {"[vecP(, | and )]", [&](Args& a) { a.players = {bob}; }, "Bob"},
        {"[vecP(, | and )]", none, "???"},
        {"[vecP(, )]",
         [&](Args& a) {
             // Without a second part the first separator also serves the last gap.
             a.players = {ann, bob, cy};
         },
         "ann, Bob, Cy"},
        {"[vecPn(0:nobody|1:one player|2:players)]",
         [&](Args& a) {
             a.players = {ann, bob, cy};
         },
         "players"},
        {"[VecPn(0:nobody|1:one player)]", none, "Nobody"},
        {"[vecS(, | and )]",
         [](Args& a) {
             a.texts = {"A", "B", "C"};
         },
         "A, B and C"},
        {"[vecS(, | and )]", none, "???"},
        {"[vecSn(1:one|2:two)]",
         [](Args& a) {
             // Text lists are counted the same way: three texts fall back to the entry for 2.
             a.texts = {"A", "B", "C"};
         },
         "two"},
        // Images
        {"[img(a.png)*n2]", [](Args& a) { a.n[2] = 0; }, ""},
        {"[i(a.png)]", none, "<img src='a.png' height='f' />"},
        {"[it]", none, "<img src='' height='f' />"},
        {"[i(icons/coin.png)*n]", n0(3),
         "<img src='icons/coin.png' height='f' /><img src='icons/coin.png' height='f' />"
         "<img src='icons/coin.png' height='f' />"},
        {"[img(b.png)*n1]", [](Args& a) { a.n[1] = 2; },
         "<img src='b.png' height='f' /><img src='b.png' height='f' />"},
        {"[img(b.png)*n]", n0(-4), "<img src='b.png' height='f' />"},
        // Malformed arguments
        {"[n(abc)]", n0(1), ""},
        {"[n(1:one|bad|3:three)]", n0(2), "one"},
        {"[g()]", [&](Args& a) { a.p[0] = annP; }, ""},
        {"[b()]", [](Args& a) { a.b[0] = true; }, ""},
        {"[vecP()]",
         [&](Args& a) {
             // An empty argument leaves both separators empty, so the names run together. In the
             // rows around this one an item without a colon is skipped: "1:one|bad|3:three" keeps
             // the keys 1 and 3, and 2 therefore gives "one".
             a.players = {bob, cy};
         },
         "BobCy"},
        {"[s(nocolon)]", [](Args& a) { a.s[0] = "x"; }, "--wrong Key in code--"},
        {"[s(a:[unclosed|b:y)]", [](Args& a) { a.s[0] = "b"; }, "--wrong Key in code--"},
        {"[img(]", none, "<img src='' height='f' />"},
        // Texts
        {"[s]", [](Args& a) { a.s[0] = "word"; }, "word"},
        {"[S] [S1]",
         [](Args& a) {
             // The capital tag raises only the first letter of the value.
             a.s[0] = "word";
             a.s[1] = "x";
         },
         "Word X"},
        {"[s4]", [](Args& a) { a.s[0] = "word"; }, ""},
        {"[s2]", none, "???"},
    };
    for (TagCase const& c : cases) {
        // Fresh slots for each row, so a value set by one case can't satisfy an unset slot in the
        // next.
        Args a;
        c.fill(a);
        EXPECT_EQ(str(convert(english, c.input, a)), c.expected) << c.input;
    }
}

// Language packs are downloaded: a chosen leaf holding a choice holding a choice... is
// formatted to a bounded depth, and deeper leaves show the failure text.
TEST_F(TagLanguageTest, NestedChoicesStopAtTheDepthLimit)
{
    // Wraps the inner text in the given number of choices: two levels of "[s(a:" around "x" make
    // "[s(a:[s(a:x)])]".
    auto nested = [](int levels, char const* open, char const* inner) {
        std::string text = inner;
        for (int i = 0; i < levels; ++i)
            text = std::string(open) + text + ")]";
        return text;
    };
    // The same value has to answer at each level, so key "a" and number 1 match the one entry in
    // each nested choice. Depth is then the only thing that can make the result differ.
    Args keyed;
    keyed.s[0] = "a";
    Args counted;
    counted.n[0] = 1;
    int const limit = StringManager::kMaxTagDepth;
    for (auto const& [open, args] : {std::pair{"[s(a:", &keyed}, std::pair{"[n(1:", &counted}}) {
        // The boundary: limit - 1 nested choices still reach the "x", and one more gives the
        // failure text.
        EXPECT_EQ(str(convert(english, nested(limit - 1, open, "x").c_str(), *args)), "x") << open;
        EXPECT_EQ(str(convert(english, nested(limit, open, "x").c_str(), *args)), "???") << open;
        EXPECT_EQ(str(convert(english, nested(5000, open, "x").c_str(), *args)), "???") << open;
        // Siblings each get the whole depth: the limit is of nesting, not of tags.
        std::string const two = nested(limit - 2, open, "y") + nested(limit - 2, open, "z");
        // One outer choice around limit - 2 inner ones makes limit - 1, the deepest nesting that
        // still formats, and both halves go that deep. The outer leaf has no bar between the
        // halves, so it stays one leaf.
        EXPECT_EQ(str(convert(english, nested(1, open, two.c_str()).c_str(), *args)), "yz") << open;
    }
}

// A number from anywhere (a score) repeating a picture of a downloaded text makes a row of
// at most kMaxImageRepeat pictures.
TEST_F(TagLanguageTest, RepeatedPicturesStopAtTheLimit)
{
    // The exact markup of one picture. Its length turns the size of the output into a count of
    // pictures.
    std::string const one = "<img src='c.png' height='f' />";
    // The limit itself, the first count above it and the largest int, which a loop or size
    // computed from the raw count could not handle. Smaller counts are covered by the rows above:
    // 0 gives no picture and -4 gives one.
    for (int const count : {StringManager::kMaxImageRepeat, StringManager::kMaxImageRepeat + 1, 2147483647}) {
        Args a;
        a.n[0] = count;
        std::string const out = str(convert(english, "[i(c.png)*n]", a));
        // Compares lengths, so a failure prints two numbers and not two long rows of markup.
        EXPECT_EQ(out.size(), one.size() * StringManager::kMaxImageRepeat) << count;
    }
}

// A downloaded text may hold any number of tags: each is formatted, left to right, and the
// text between them kept (a text of 200,000 tags, which the test run would not wait for if
// each tag copied the whole text again).
TEST_F(TagLanguageTest, ALongTextOfManyTagsFormatsEveryTag)
{
    Args a;
    a.n[0] = 7;
    std::string text;
    std::string expected;
    // Even steps add "x[N]" and odd ones "[n] ", so the text runs "x[N][n] x[N][n] " and becomes
    // "x77 x77 ". That covers tags that touch as well as tags with text between them, and a
    // dropped or repeated piece changes the result.
    for (int i = 0; i < 200000; ++i) {
        text += i % 2 ? "[n] " : "x[N]";
        expected += i % 2 ? "7 " : "x7";
    }
    EXPECT_EQ(str(convert(english, text.c_str(), a)), expected);
}

// The thousands separator comes from the table's language: a space for CS where the English table
// writes a comma.
TEST_F(TagLanguageTest, GroupingFollowsTheTableLanguage)
{
    StringManager czech(String("CS"));
    Args a;
    a.n[0] = 1234567;
    EXPECT_EQ(str(convert(czech, "[h]", a)), "1 234 567");
    StringManager german(String("DE"));
    // The slots are reused, so n is still 1234567. The feminine French ordinal shows the failure
    // text in a German table.
    EXPECT_EQ(str(convert(german, "[numthfrf]", a)), "???");
}

// Checks that tags work together inside one sentence. The gender choice selects which ordinal tag
// to format, so Ann with 1 takes the middle leaf [numthfrf], the feminine ordinal, while Bob takes
// [numthfrm].
TEST_F(TagLanguageTest, GendersAndWordsInFrenchAndGerman)
{
    StringManager french(String("FR"));
    struct Case {
        KilnPlayerI const* player;
        int number;
        // Accented letters are written as their UTF-8 bytes, so the expected text doesn't depend
        // on the encoding the compiler assumes for the source.
        char const* expected;
    } const cases[] = {
        {ann.Get(), 1, "Ann termine la premi\xc3\xa8re. Elle a deux vaisseaux."},
        {bob.Get(), 1, "Bob termine le premier. Il a deux vaisseaux."},
        {ann.Get(), 3, "Ann termine la troisi\xc3\xa8me. Elle a deux vaisseaux."},
    };
    for (Case const& c : cases) {
        Args a;
        a.p[0] = c.player;
        a.n[0] = c.number;
        // The number of ships stays at 2 in each case: [num1] turns it into "deux" and [n1(...)]
        // picks the plural from it.
        a.n[1] = 2;
        EXPECT_EQ(str(convert(french,
                              "[P] termine [g(le|la|le)] [g([numthfrm]|[numthfrf]|[numthfrm])]. "
                              "[He] a [num1] [n1(1:vaisseau|2:vaisseaux)].",
                              a)),
                  c.expected);
    }
    StringManager german(String("DE"));
    Args a;
    a.p[0] = ann.Get();
    a.n[0] = 2;
    EXPECT_EQ(str(convert(german, "[P] hat [num] Schiff[ne], [his] [numth] Flug.", a)),
              "Ann hat zwei Schiffe, ihr zweite Flug.");
    // The tag stands right against "der" because the German word for 13 carries its own leading
    // space in the table. A space in the message as well would print two.
    a.n[0] = 13;
    EXPECT_EQ(str(convert(german, "der[numth]", a)), "der dreizehnte");
}

// The three parsers split at the bar in the same way and differ in how they pad a short list.
TEST(TagArgumentParserTest, Leaves)
{
    StringManager table;
    struct Case {
        char const* argument;
        // Also the least number of leaves the parser returns. Missing ones are added as empty
        // texts, so "he|she" gains a third, while "a|b|c|d" keeps its fourth. Without padding an
        // empty leaf survives at the front or in the middle, but not after a final bar: "a|" gives
        // just "a".
        int fill;  // 0 none, 2 bool, 3 gender
        std::vector<std::string> leaves;
    } const cases[] = {
        {"he|she|it", 3, {"he", "she", "it"}},
        {"he|she", 3, {"he", "she", ""}},
        {"", 3, {"", "", ""}},
        {"a|b|c|d", 3, {"a", "b", "c", "d"}},
        {"yes", 2, {"yes", ""}},
        {"a||b", 0, {"a", "", "b"}},
        {"a|", 0, {"a"}},
        {"|a", 0, {"", "a"}},
        {"", 0, {}},
    };
    for (Case const& c : cases) {
        StringManager::TextList leaves;
        if (c.fill == 3)
            table.GetGenderLeafs(c.argument, leaves);
        else if (c.fill == 2)
            table.GetBoolLeafs(c.argument, leaves);
        else
            table.FillVectWithStrings(c.argument, leaves);
        std::vector<std::string> got;
        for (String const& l : leaves)
            got.push_back(str(l));
        EXPECT_EQ(got, c.leaves) << c.argument;
    }
}

// Covers how keyed items are read into a map, and how a number then picks one of them.
TEST(TagArgumentParserTest, KeyedItemsAndChoosingByNumber)
{
    StringManager table;
    // Converts the map to standard strings, so that it can be compared with a literal map and
    // printed on failure.
    auto ints = [&](char const* argument) {
        std::map<int, String> items;
        table.GetIntLeafs(argument, items);
        std::map<int, std::string> out;
        for (auto const& i : items)
            out[i.first] = str(i.second);
        return out;
    };
    EXPECT_EQ(ints("0:none|1:one|5:many"), (std::map<int, std::string>{{0, "none"}, {1, "one"}, {5, "many"}}));
    // When a key is repeated, the later item wins.
    EXPECT_EQ(ints("1:a|1:b"), (std::map<int, std::string>{{1, "b"}}));
    // Negative keys are read, and an item without a colon is skipped.
    EXPECT_EQ(ints("-2:x|x"), (std::map<int, std::string>{{-2, "x"}}));
    // An empty text still makes an entry, unlike an item with no colon.
    EXPECT_EQ(ints("3:"), (std::map<int, std::string>{{3, ""}}));
    // A blank before the number is accepted, and only the first colon splits, so the text keeps
    // its own.
    EXPECT_EQ(ints(" 7:a:b"), (std::map<int, std::string>{{7, "a:b"}}));
    // A key that isn't a number counts as 0, so such an item answers for zero.
    EXPECT_EQ(ints("x:y"), (std::map<int, std::string>{{0, "y"}}));
    EXPECT_TRUE(ints("").empty());

    auto texts = [&](char const* argument) {
        std::map<String, String> items;
        table.GetStringLeafs(argument, items);
        std::map<std::string, std::string> out;
        for (auto const& i : items)
            out[str(i.first)] = str(i.second);
        return out;
    };
    EXPECT_EQ(texts("red:Red [g(his|her|its)] car|blue:Blue"),
              (std::map<std::string, std::string>{{"red", "Red [g(his|her|its)] car"}, {"blue", "Blue"}}));
    EXPECT_EQ(texts("a:x|a:y"), (std::map<std::string, std::string>{{"a", "y"}}));
    // Nesting has to be counted: ending the skip at the first "]" would split this item at the bar
    // before "d".
    EXPECT_EQ(texts("a:[[b|c]|d]|e:f"), (std::map<std::string, std::string>{{"a", "[[b|c]|d]"}, {"e", "f"}}));
    // A bracket never closed makes the rest one item.
    EXPECT_EQ(texts("a:[x|b:y"), (std::map<std::string, std::string>{{"a", "[x|b:y"}}));

    // The entry chosen is the one with the greatest key not above the number. 4 lies between 2 and
    // 5 and gives "two", 9 gives "five", and -1 is below the lowest key and gives an empty text.
    std::map<int, String> const keys = {{0, "zero"}, {1, "one"}, {2, "two"}, {5, "five"}};
    EXPECT_EQ(str(table.GetCorrespondingString(-1, keys)), "");
    EXPECT_EQ(str(table.GetCorrespondingString(0, keys)), "zero");
    EXPECT_EQ(str(table.GetCorrespondingString(4, keys)), "two");
    EXPECT_EQ(str(table.GetCorrespondingString(9, keys)), "five");
    EXPECT_EQ(str(table.GetCorrespondingString(9, {})), "");
}

TEST(TagArgumentParserTest, JoiningBracketsAndReplacing)
{
    StringManager table;
    StringManager::TextList const abc = {"A", "B", "C"};
    EXPECT_EQ(str(table.GetStringFromVector(abc, ", ", " and ")), "A, B and C");
    // An empty last separator means "use the normal one", not "join the last two without a gap".
    EXPECT_EQ(str(table.GetStringFromVector(abc, ", ", "")), "A, B, C");
    EXPECT_EQ(str(table.GetStringFromVector({"A"}, ", ", " and ")), "A");
    EXPECT_EQ(str(table.GetStringFromVector({}, ", ", " and ")), "");
    EXPECT_EQ(str(table.ParseAndCreateVectorStringString(", | and ", abc)), "A, B and C");
    EXPECT_EQ(str(table.ParseAndCreateVectorStringString("", abc)), "ABC");
    StringManager::PlayerList players = {new TestPlayer("Ann", Kiln::GENDER_FEMALE), nullptr};
    EXPECT_EQ(str(table.ParseAndCreateVectorPlayerString(" & ", players)), "Ann & ???");

    // Returns the index of the bracket that closes the one at the start index. In "a[b[c]d]e" the
    // "]" at 5 closes the inner pair, so the answer is 7.
    EXPECT_EQ(table.SkipBracketInsides("a[b[c]d]e", 1), 7);
    // Without a closing bracket the result is the last index of the text, and a start beyond the
    // end comes back unchanged.
    EXPECT_EQ(table.SkipBracketInsides("a[b", 1), 2);
    EXPECT_EQ(table.SkipBracketInsides("a[b", 5), 5);
    EXPECT_EQ(str(table.StripEncapsulationgBrackets("[abc]")), "abc");
    EXPECT_EQ(str(table.StripEncapsulationgBrackets("[]")), "");
    // The capitalised form is looked for first and gets a capitalised replacement. When it is
    // found the lower-case word stays as it is, so only "Dog" changes here; the next check has no
    // capitalised form and replaces the plain one.
    EXPECT_EQ(str(table.CheckAndReplace("the dog and the Dog", "dog", "cat")), "the dog and the Cat");
    EXPECT_EQ(str(table.CheckAndReplace("a dog", "dog", "cat")), "a cat");
    EXPECT_EQ(str(table.CheckAndReplace("a bird", "dog", "cat")), "a bird");
    // An empty search word leaves the text alone instead of matching at each position.
    EXPECT_EQ(str(table.CheckAndReplace("a bird", "", "cat")), "a bird");
    EXPECT_EQ(str(table.GetSignum(-2)), "-");
    EXPECT_EQ(str(table.GetSignum(0)), "");
    // NaN is neither above nor below zero, so it gets no sign.
    EXPECT_EQ(str(table.GetSignum(std::numeric_limits<float>::quiet_NaN())), "");
}

// The type of an argument decides which kind of slot it fills, and its position among arguments of
// that type decides the number. The texts set here print the slots back, so a misplaced value
// shows in the output.
TEST(MessageOverloadTest, OverloadsPlaceTheirValuesInOrder)
{
    StringManager table;
    table.SetText("raw", "[n] coin[ns] for [p]");
    table.SetText("texts", "[s]+[s1]");
    table.SetText("pt", "[p]:[s]");
    table.SetText("pirr", "[p] [n] [s] [s1]");
    table.SetText("gender", "[he] [he1] [p]");
    table.SetText("flags", "[b(y|n)][b1(y|n)]");
    table.SetText("list", "[vecP(, | and )] [n]");
    table.SetText("ppf", "[f] [f1] [p1]");
    Ptr<TestPlayer> ann = new TestPlayer("Ann", Kiln::GENDER_FEMALE);
    Ptr<TestPlayer> bob = new TestPlayer("Bob", Kiln::GENDER_MALE);
    KilnPlayerI const* annP = ann.Get();
    KilnPlayerI const* bobP = bob.Get();

    EXPECT_EQ(str(table.Msg("raw")), "??? coin??? for ???");
    EXPECT_EQ(str(table.Msg("raw", annP, 2)), "2 coins for Ann");
    EXPECT_EQ(str(table.Msg("missing")), "There is no string with key: missing");
    EXPECT_EQ(str(table.Msg("texts", "one", "two")), "one+two");
    EXPECT_EQ(str(table.Msg("texts", String("one"))), "one+???");
    // Both argument orders must fill the same slots.
    EXPECT_EQ(str(table.Msg("pt", annP, String("x"))), str(table.Msg("pt", String("x"), annP)));
    EXPECT_EQ(str(table.Msg("pirr", annP, 3, "a", "b")), "Ann 3 a b");
    EXPECT_EQ(str(table.Msg("flags", true, false)), "yn");
    // The 1 goes to a number slot and the flag to the first flag slot. Were both taken as flags,
    // the result would be "yy".
    EXPECT_EQ(str(table.Msg("flags", 1, true)), "yn");
    EXPECT_EQ(str(table.Msg("ppf", annP, bobP, 1.5f, 2.0f)), "1.500000 2.000000 Bob");

    StringManager::PlayerList players = {ann, bob};
    EXPECT_EQ(str(table.Msg("list", 7, players)), "Ann and Bob 7");
    EXPECT_EQ(str(table.Msg("list", players)), "Ann and Bob ???");
    // Formatting must leave the caller's list as it was, with the same players in it.
    EXPECT_EQ(players.size(), 2U);
    EXPECT_EQ(players[0].Get(), ann.Get());

    // Genders become temporary players: pronouns agree, the name is the default player's.
    EXPECT_EQ(str(table.Msg("gender", Kiln::GENDER_FEMALE)), "she ??? ");
    EXPECT_EQ(str(table.Msg("gender", String("t"), Kiln::GENDER_MALE, Kiln::GENDER_FEMALE)), "he she ");

    // MsgRaw formats the text itself, even when it is a key.
    EXPECT_EQ(str(table.MsgRaw("raw", annP)), "raw");
    EXPECT_EQ(str(table.MsgRaw("[P]", annP)), "Ann");
}

TEST(MessageOverloadTest, GenderOverloadsSurviveAFactoryWithoutPlayers)
{
    StringManager table;
    table.SetText("gender", "[he]");
    // The create function is shared by all tables, so it must be put back, or later tests in this
    // process would get no temporary players. The check in between is an EXPECT, which doesn't
    // leave the function before the restore.
    StringManager::CreatePlayerFunc const previous = StringManager::_createKilnPlayerFunc;
    StringManager::SetPlayerCreateFunc([]() -> KilnPlayerI* { return nullptr; });
    EXPECT_EQ(str(table.Msg("gender", Kiln::GENDER_FEMALE)), "???");
    StringManager::SetPlayerCreateFunc(previous);
    EXPECT_EQ(str(table.Msg("gender", Kiln::GENDER_FEMALE)), "she");
}

// Unlike the other tests here, these ask the device for its operating system, so the platform has
// to be running first.
class PlatformTagTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{.display = false, .files = false}); }
};

TEST_F(PlatformTagTest, PlatformChoicesFollowTheOperatingSystem)
{
    StringManager table;
    Args a;
    int const os = s3eDeviceGetInt(static_cast<s3eDeviceProperty>(0));
    bool const touch = os == 14 || os == 18;
    bool const desktop = os == 3 || os == 13;
    EXPECT_EQ(str(convert(table, "[v(tap|click)]", a)), touch ? "tap" : desktop ? "click" : "???");
    char const* own = os == 14 ? "ios" : os == 18 ? "android" : os == 3 ? "win" : os == 13 ? "osx" : "none";
    // Puts the running system's own key before "else". On an unknown system the key is "none",
    // which must not match.
    std::string const tagged = std::string("[vplatform(") + own + ":mine|else:other)]";
    bool const known = touch || desktop;
    EXPECT_EQ(str(convert(table, tagged.c_str(), a)), known ? "mine" : "other");
    EXPECT_EQ(str(convert(table, "[vplatform(nowhere:x|else:touch [p])]", a)), "touch [p]");
    // With neither a matching key nor an "else" the result is the failure text.
    EXPECT_EQ(str(convert(table, "[vplatform(nowhere:x)]", a)), "???");
}

}  // namespace
