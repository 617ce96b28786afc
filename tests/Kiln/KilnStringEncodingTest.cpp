// UTF-8 walking and case mapping, URL, HTML, hex and Base64 coding, MD5 and the pattern checks.
#include "Kiln/KilnString.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Kiln::String;

namespace {

// Passes the length explicitly, so a text such as "a\0b" arrives as 3 bytes instead of ending at
// the NUL.
String raw(std::string const& s)
{
    return String(s.data(), static_cast<int>(s.size()));
}

}  // namespace

TEST(StringUtf8Test, CountsAndCutsCodePoints)
{
    // The second letter takes two bytes, c3 bc, so byte and code point counts differ by one. Start
    // and length of getSubStringUTF8 count code points.
    String const zurich("z\xc3\xbcrich");
    EXPECT_EQ(zurich.length(), 7);
    EXPECT_EQ(zurich.getLengthUTF8(), 6);
    EXPECT_EQ(str(zurich.getSubStringUTF8(1, 2)), "\xc3\xbcr");
    EXPECT_EQ(str(zurich.getSubStringUTF8(2)), "rich");
    // A negative start is taken as 0 and the length stays 2, so the result is not shortened by the
    // part before the text.
    EXPECT_EQ(str(zurich.getSubStringUTF8(-3, 2)), "z\xc3\xbc");
    EXPECT_TRUE(zurich.getSubStringUTF8(6, 1).isEmpty());
    EXPECT_TRUE(zurich.getSubStringUTF8(0, 0).isEmpty());
    // A truncated sequence at the end never steps past the text.
    String const cut("ab\xe2\x82");
    EXPECT_EQ(str(cut.getSubStringUTF8(2, 5)), "\xe2\x82");
}

TEST(StringUtf8Test, DecodesStrictlyAndAligns)
{
    // Here the indices are bytes: 'z' is at 0, the two-byte letter at 1 and 2, 'r' at 3. Index 2
    // is therefore inside a sequence.
    String const zurich("z\xc3\xbcrich");
    EXPECT_EQ(zurich.codepointAt(1), 0xFC);
    EXPECT_EQ(zurich.codepointLength(1), 2);
    EXPECT_EQ(zurich.nextCodepointIndex(1), 3UL);
    // Inside the sequence: invalid, and the cursor does not move.
    EXPECT_EQ(zurich.codepointAt(2), -1);
    EXPECT_EQ(zurich.codepointLength(2), 0);
    // An unchanged index means no progress, so a loop that walks the text has to check for it.
    EXPECT_EQ(zurich.nextCodepointIndex(2), 2UL);
    EXPECT_EQ(zurich.alignToCodepointIndex(2), 1UL);
    // Indices past the end are pulled back to the length.
    EXPECT_EQ(zurich.alignToCodepointIndex(99), 7UL);
    EXPECT_EQ(zurich.codepointAt(7), -1);
    // Two continuation bytes have no lead byte to step back to, so the search ends at the start of
    // the text.
    EXPECT_EQ(String("\x80\x80").alignToCodepointIndex(1), 0UL);
    // A truncated three-byte sequence is reported, not read past the end.
    EXPECT_EQ(String("a\xe2\x82").codepointAt(1), -1);
}

TEST(StringUtf8Test, SimpleCaseMappingKeepsInvalidBytes)
{
    // The literal is split because 'e' is a hex digit and would otherwise be read as part of the
    // escape before it. The sharp s has no single capital letter to map to and ff is not valid
    // UTF-8; both must come through unchanged.
    String s(
        "stra\xc3\x9f"
        "e\xff");
    // A non-zero find index makes its reset by the conversion visible below.
    s.setFindIndex(3);
    s.toUpperUTF8(true);
    EXPECT_EQ(str(s),
              "STRA\xc3\x9f"
              "E\xff");
    EXPECT_EQ(s.getFindIndex(), 0);
    s.toLowerUTF8(true);
    EXPECT_EQ(str(s),
              "stra\xc3\x9f"
              "e\xff");
    String greek("\xce\xb1\xce\xb2");
    greek.toUpperUTF8(true);
    EXPECT_EQ(str(greek), "\xce\x91\xce\x92");
    // Only the first code point changes, both of its bytes included; the same letter at the end
    // keeps its case.
    EXPECT_EQ(str(String("\xc3\xa9t\xc3\xa9").GetWithFirstUpperUTF8()), "\xc3\x89t\xc3\xa9");
    EXPECT_EQ(str(String("ABC").GetWithFirstLowerUTF8()), "aBC");
    EXPECT_TRUE(String().GetWithFirstUpperUTF8().isEmpty());
    // A long text is converted whole.
    String long_(std::string(100, 'x').c_str());
    long_.toUpperUTF8(true);
    EXPECT_EQ(str(long_), std::string(100, 'X'));
}

TEST(StringUrlTest, EncodesAllButAlnumAndKeepSet)
{
    // The input is a std::string because one row contains a NUL, which must be encoded as %00 and
    // not end the text.
    struct Case {
        std::string in;
        char const* keep;
        std::string out;
    } const cases[] = {
        {"a b&c", "-_", "a%20b%26c"}, {"A-z_9", "-_", "A-z_9"},  {"a.b~c", "-_", "a%2eb%7ec"},
        {"\xc3\xbc", "-_", "%c3%bc"}, {"a-b", nullptr, "a%2db"}, {std::string("a\0b", 3), "", "a%00b"},
    };
    for (Case const& c : cases) {
        String s = raw(c.in);
        // The keep set lists the punctuation to leave as it is; null and an empty set both keep
        // none. Other bytes are encoded one by one with lowercase digits, so a two-byte letter
        // gives two escapes.
        s.URLEncode(c.keep);
        EXPECT_EQ(str(s), c.out) << c.in;
    }
    EXPECT_EQ(str(String::URLEncodeStatic(nullptr, "-_")), "");
    EXPECT_EQ(str(String::URLEncodeStatic("x y", "")), "x%20y");
}

TEST(StringHtmlTest, EscapesAndUnescapesRoundTrip)
{
    String const plain("a<b & \"c\" 'd'>");
    String escaped(plain);
    escaped.escapeHTML();
    // Each of the five special characters is replaced once. The ampersands that the replacements
    // bring in are not escaped again.
    EXPECT_EQ(str(escaped), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_TRUE(escaped.containsSpecialCharacters());
    String back(escaped);
    back.replaceHTMLCodes();
    EXPECT_EQ(str(back), str(plain));
    EXPECT_EQ(str(String::escapeHTML("<")), "&lt;");
    EXPECT_EQ(str(String::escapeHTML(nullptr)), "");

    // Untouched texts keep their find index.
    String untouched("plain");
    untouched.setFindIndex(2);
    untouched.escapeHTML();
    EXPECT_EQ(untouched.getFindIndex(), 2);

    // Decoding is a single pass from left to right that leaves whatever it does not recognise. In
    // "&&lt;" the first ampersand begins no entity and stays, and the second begins one that is
    // decoded.
    struct Case {
        char const* in;
        char const* out;
    } const decodes[] = {
        {"x&am", "x&am"},            // incomplete entity at the end
        {"&amp;lt;", "&lt;"},        // decoded output is not read again
        {"&nbsp;&gt", "&nbsp;&gt"},  // unknown and truncated entities stay
        {"&&lt;", "&<"},
        {"no entity", "no entity"},
    };
    for (Case const& c : decodes) {
        String s(c.in);
        s.replaceHTMLCodes();
        EXPECT_EQ(str(s), c.out) << c.in;
    }
}

TEST(StringHexTest, EncodesAndDecodesIncludingInvalidDigits)
{
    String s;
    // The length is given because the first byte is a NUL.
    s.hexEncode("\x00\xab", 2);
    EXPECT_EQ(str(s), "00ab");
    String untouched("keep");
    // A length of zero leaves the target as it was instead of emptying it.
    untouched.hexEncode("x", 0);
    EXPECT_EQ(str(untouched), "keep");

    // Encoding its own bytes: 24 bytes become 48 digits in a block.
    String own(std::string(24, '\x7f').c_str());
    // Without arguments the string is source and target at once, so its bytes have to be read
    // before the longer result replaces them.
    own.hexEncode();
    EXPECT_EQ(str(own), [] {
        std::string out;
        for (int i = 0; i < 24; ++i)
            out += "7f";
        return out;
    }());

    // Digits are taken in pairs and a single one at the end is dropped, so "abc" gives only ab. In
    // "zz1g" the pairs become 00 and 10.
    struct Case {
        char const* in;
        std::string out;
    } const decodes[] = {
        {"00AB", std::string("\x00\xab", 2)},
        {"abc", "\xab"},
        {"a", ""},
        {"zz1g", std::string("\x00\x10", 2)},  // non-digits count as 0
    };
    for (Case const& c : decodes) {
        String d(c.in);
        d.hexDecode();
        EXPECT_EQ(str(d), c.out) << c.in;
    }
    String empty;
    empty.hexDecode();
    EXPECT_TRUE(empty.isEmpty());

    // Round trip over every byte value.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    String round;
    round.hexEncode(all.data(), 256);
    round.hexDecode();
    EXPECT_EQ(str(round), all);
    EXPECT_EQ(String::getValueFromHexDigit('F'), 15);
    EXPECT_EQ(String::getValueFromHexDigit('x'), 0);
}

TEST(StringBase64Test, EncodesBothAlphabetsAndRoundTrips)
{
    EXPECT_EQ(str(String("ab").Base64Encode(String::Standard)), "YWI=");
    EXPECT_EQ(str(String("a").Base64Encode(String::Standard)), "YQ==");
    EXPECT_EQ(str(String("abc").Base64Encode(String::Standard)), "YWJj");
    EXPECT_EQ(str(String().Base64Encode(String::Standard)), "");
    // These two bytes use both characters in which the alphabets differ: their bits split into 62,
    // 63 and 60, written + / 8 in one alphabet and - _ 8 in the other.
    String const fbff = raw("\xfb\xff");
    EXPECT_EQ(str(fbff.Base64Encode(String::Standard)), "+/8=");
    EXPECT_EQ(str(fbff.Base64Encode(String::UrlSafe)), "-_8=");
    EXPECT_EQ(str(String("+/8=").Base64Decode(String::Standard)), "\xfb\xff");
    EXPECT_EQ(str(String("-_8=").Base64Decode(String::UrlSafe)), "\xfb\xff");

    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(255 - i));
    // The lengths cover all three remainders of a division by 3, and so no, one and two padding
    // characters.
    for (int n : {0, 1, 2, 3, 4, 5, 100, 256}) {
        String const in = raw(all.substr(0, static_cast<size_t>(n)));
        for (auto alphabet : {String::Standard, String::UrlSafe}) {
            String const encoded = in.Base64Encode(alphabet);
            // Each started group of 3 bytes gives 4 characters: 4 bytes make 8, and an empty input
            // makes none.
            EXPECT_EQ(encoded.length(), 4 * ((n + 2) / 3));
            EXPECT_EQ(str(encoded.Base64Decode(alphabet)), str(in)) << n;
        }
    }
}

TEST(StringBase64Test, DecodingStopsQuietlyOutsideTheAlphabet)
{
    // Whatever was complete before the stop is kept. In "YW=Jj" two characters carry 12 bits,
    // which make the one byte 'a' with 4 bits left over. A lone "Y" has 6 bits, too few for a
    // byte.
    struct Case {
        char const* in;
        String::Base64Alphabet alphabet;
        std::string out;
    } const cases[] = {
        {"YWJj\nZGVm", String::Standard, "abc"},  // wrapped lines: only the first
        {"YWJjZGVm", String::Standard, "abcdef"},
        {"-_8=", String::Standard, ""},  // the other alphabet's characters
        {"+/8=", String::UrlSafe, ""},
        {"YWI", String::Standard, "ab"},  // unpadded final group
        {"YQ", String::Standard, "a"},
        {"Y", String::Standard, ""},       // a single leftover character
        {"YW=Jj", String::Standard, "a"},  // stops at the first '='
        {"YWJj!!!!", String::Standard, "abc"},
        {"", String::Standard, ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(str(String(c.in).Base64Decode(c.alphabet)), c.out) << c.in;
}

TEST(StringMd5Test, MatchesTheReferenceSuite)
{
    // The lengths matter as well: the 62-byte text leaves no room for MD5's padding in its 64-byte
    // block, and the 80-byte one spans two blocks.
    struct Case {
        char const* in;
        char const* digest;
    } const suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (Case const& c : suite)
        EXPECT_EQ(str(String(c.in).GetMD5()), c.digest) << c.in;
    // Every byte counts, embedded NULs included.
    EXPECT_NE(str(raw(std::string("a\0b", 3)).GetMD5()), str(String("a").GetMD5()));
}

TEST(StringPatternTest, LoginAndProfileNames)
{
    // The rows with 20 and 21 bytes mark the upper limit, which both checks share. They differ
    // below it: "ab" is too short for a login, and bytes outside ASCII pass only as a profile
    // name.
    struct Case {
        std::string name;
        bool login;
        bool profile;
    } const cases[] = {
        {"ab", false, true},
        {"abc", true, true},
        {"a.b_c-1", true, true},
        {std::string(20, 'a'), true, true},
        {std::string(21, 'a'), false, false},
        {"with space", false, false},
        {"sl/ash", false, false},
        {"back\\slash", false, false},
        {"<tag>", false, false},
        {"", false, false},
        {"n\xc3\xa4me", false, true},
        // Bytes, not letters: ten two-byte letters pass, eleven do not.
        {[] {
             // Ten letters of two bytes are exactly 20 bytes, while the eleven in the last row are
             // 22.
             std::string s;
             for (int i = 0; i < 10; ++i)
                 s += "\xc3\xa4";
             return s;
         }(),
         false, true},
        {[] {
             std::string s;
             for (int i = 0; i < 11; ++i)
                 s += "\xc3\xa4";
             return s;
         }(),
         false, false},
    };
    for (Case const& c : cases) {
        String const s = raw(c.name);
        EXPECT_EQ(s.LoginMatch(), c.login) << c.name;
        EXPECT_EQ(s.ProfileMatch(), c.profile) << c.name;
    }
}

TEST(StringPatternTest, EmailAddresses)
{
    struct Case {
        char const* address;
        bool valid;
    } const cases[] = {
        {"a@b.c", true},       {"first.last+tag@mail.example.org", true},
        {"a@b", false},  // one label
        {".a@b.c", false},     {"a.@b.c", false},
        {"a..b@b.c", false},   {"a@b..c", false},
        {"@b.c", false},       {"a@", false},
        {"no-at-sign", false}, {"a b@c.d", false},
        {"\"a b\"@c.d", true},  // quoted local part
        {"\"a@b\"@c.d", true},  // split at the last '@'
        {"a\\ b@c.d", true},    // escaped byte
        {"a\\\\@c.d", true},    // escaped backslash
        {"a@-b.c", true},       // hyphens are label bytes
        {"a@b_c.d", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(String(c.address).EmailMatch(), c.valid) << c.address;
    // The part before the '@' may have 64 bytes and no more.
    EXPECT_FALSE(String((std::string(65, 'a') + "@b.c").c_str()).EmailMatch());
    EXPECT_TRUE(String((std::string(64, 'a') + "@b.c").c_str()).EmailMatch());
}

TEST(StringPatternTest, GeneralMatchAndSearch)
{
    EXPECT_TRUE(String("abc123").REMatch("^[a-z]+[0-9]+$"));
    // REMatch has to cover the whole text even when the pattern has no anchors; this one stops at
    // the digits. RESearch is content with a match anywhere.
    EXPECT_FALSE(String("abc123").REMatch("[a-z]+"));
    EXPECT_TRUE(String("abc123").RESearch("[0-9]"));
    EXPECT_FALSE(String("abc").RESearch("[0-9]"));
    // A pattern that does not compile matches nothing instead of ending the program.
    EXPECT_FALSE(String("abc").REMatch("(unclosed"));
    // A null pattern is handled like one that does not compile: it finds nothing.
    EXPECT_FALSE(String("abc").RESearch(nullptr));
}
