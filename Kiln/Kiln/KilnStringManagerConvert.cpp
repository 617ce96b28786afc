// The message formatter: replaces each bracketed tag of a localised text by a value made from
// the message's arguments, left to right, never rescanning what it inserted.
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnStringManagerSlots.h"

#include "Kiln/KilnUtils.h"

#include "IwDebug.h"
#include "s3eDevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

char const kUnknown[] = "???";
// Shown when an "s(" style choice has no leaf, or only an empty one, for the text argument's
// value.
char const kWrongKey[] = "--wrong Key in code--";

constexpr int kOsWindows = 3;
constexpr int kOsMac = 13;
using Utils::kOsAndroid;
using Utils::kOsIos;

bool startsWith(String const& text, char const* prefix)
{
    return text.StartsWith(prefix, true);
}

// The slot named by the digit after a tag's letters: none is 0, "1" to "max" are themselves.
// -1 when the rest is anything else.
int slotOf(String const& tag, int letters, int max)
{
    int const n = tag.length();
    if (n == letters)
        return 0;
    if (n != letters + 1)
        return -1;
    char const digit = tag[letters];
    if (digit < '1' || digit > '0' + max)
        return -1;
    return digit - '0';
}

// A name made of a stem, an optional slot digit and a fixed ending ("n2er"): the slot, or -1.
int slotWithEnding(String const& tag, char const* stem, char const* ending, int max)
{
    int const stemLength = static_cast<int>(std::strlen(stem));
    int const endingLength = static_cast<int>(std::strlen(ending));
    int const n = tag.length();
    // The length test must come before the comparison of the ending, which steps back from the end
    // of the tag by the ending's length.
    if (!startsWith(tag, stem) || n < stemLength + endingLength)
        return -1;
    if (std::strcmp(tag.c_str() + n - endingLength, ending) != 0)
        return -1;
    if (n == stemLength + endingLength)
        return 0;
    if (n != stemLength + endingLength + 1)
        return -1;
    char const digit = tag[stemLength];
    if (digit < '1' || digit > '0' + max)
        return -1;
    return digit - '0';
}

String decimal(int value)
{
    return String::Format("%d", value);
}

// The magnitude of a number in decimal, also for the most negative value.
String magnitude(int value)
{
    // Widened before negating, since the int range has no positive counterpart for its lowest
    // value: -2147483648 becomes 2147483648 only in a wider type.
    long long const m = value < 0 ? -static_cast<long long>(value) : value;
    return String::Format("%lld", m);
}

// The number as Utils::HumanReadable writes it for the language, minus any leading "-". The caller
// puts GetSignum in front, so a negative value would otherwise carry two signs.
String grouped(int value, String const& language)
{
    String text = Utils::HumanReadable(value, language);
    if (text[0] == '-')
        text = text.getSubString(1);
    return text;
}

String word(StringManager::TextList const& table, int index)
{
    if (index < 0 || index >= static_cast<int>(table.size()))
        return String(kUnknown);
    return table[static_cast<std::size_t>(index)];
}

bool hasPlayerGender(KilnPlayerI const* player, StringManager::TextList const& table)
{
    if (player == nullptr || table.empty())
        return false;
    int const gender = static_cast<int>(player->GetGender());
    return gender >= 0 && gender < static_cast<int>(table.size());
}

int platform()
{
    return s3eDeviceGetInt(static_cast<s3eDeviceProperty>(0));
}

}  // namespace

// Zero has no sign, so "[+n]" shows 5 as "+5", -5 as "-5" and 0 as plain "0".
String StringManager::GetSignum(int number) const
{
    if (number < 0)
        return String("-");
    if (number > 0)
        return String("+");
    return String();
}

String StringManager::GetSignum(float number) const
{
    if (number < 0.0f)
        return String("-");
    if (number > 0.0f)
        return String("+");
    return String();
}

// The order of the add calls within one kind decides the slot number a tag uses: player2 is what
// "[p2]" names, and number0 is what a bare "[n]" names.
String StringManager::Convert(String const& text, KilnPlayerI const* player0, KilnPlayerI const* player1,
                              KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4,
                              int number0, int number1, int number2, int number3, int number4, float decimal0,
                              float decimal1, float decimal2, float decimal3, String const& text0, String const& text1,
                              String const& text2, String const& text3, bool flag0, bool flag1, bool flag2, bool flag3,
                              PlayerList const& players, TextList const& texts) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(player3).add(player4);
    slots.add(number0).add(number1).add(number2).add(number3).add(number4);
    slots.add(decimal0).add(decimal1).add(decimal2).add(decimal3);
    slots.add(text0).add(text1).add(text2).add(text3);
    slots.add(flag0).add(flag1).add(flag2).add(flag3);
    slots.add(players).add(texts);
    return ConvertSlots(text, slots);
}

String StringManager::ConvertSlots(String const& text, Slots const& slots) const
{
    // Tested before the counter is raised, so this early return leaves nothing to undo. It also
    // bounds the recursion between ConvertSlots and ExpandTag.
    if (slots.depth >= kMaxTagDepth) {
        S3E_TRACE("STRING", "StringManager: tags nested deeper than %d levels: shown as %s", kMaxTagDepth, kUnknown);
        return String(kUnknown);
    }
    // Lowers the shared counter again however the function is left. Without that, tags standing
    // side by side would add up as if they were nested.
    struct Nesting {
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
        int& depth;
    } const nesting(slots.depth);
    // The result grows as the text is read: what lies between tags is copied once, and an
    // expansion is never scanned again, so a long text of many tags takes linear time.
    String out;
    int scan = 0;
    for (;;) {
        int const start = text.indexOf("[", 1, static_cast<unsigned long>(scan), true);
        if (start < 0)
            break;
        // An opening bracket with no closing one after it ends the scan. The bracket and
        // everything behind it are then copied unchanged by the append after the loop.
        if (text.indexOf("]", 1, static_cast<unsigned long>(start + 1), true) < 0)
            break;
        // The tag's end by bracket depth; unbalanced, it runs to the last byte.
        int end = SkipBracketInsides(text, start);
        // Cuts out the tag without its brackets. In "Hi [p1]!" start is 3 and end is 6, so two
        // characters from position 4 give "p1", and the scan resumes at 7.
        String tag = text.getSubString(start + 1, end - start - 1);

        bool firstUpper = false;
        bool allUpper = false;
        // A capital first letter asks for a capitalised result, unless several letters are all
        // capitals. "P1" has the single letter "P" and becomes "p1" with firstUpper; "He2" becomes
        // "he2" the same way; "HE" is left for the next test. The digits are trimmed only for this
        // decision, as tag still needs them to name its slot.
        if (String::isUpper(tag[0])) {
            String const letters = static_cast<String const&>(tag).TrimRightNumbers();
            if (letters.length() == 1 || !letters.IsOnlyUpper()) {
                tag = FirstLower(tag);
                firstUpper = true;
            }
        }
        // Tags made wholly of capitals and digits, such as "HE" or "HE2", are lowered so that
        // ExpandTag can match them, and the result is put in capitals. One flag at most is set,
        // because this test is skipped once firstUpper is true.
        if (!firstUpper && !tag.isEmpty() && tag.IsOnlyAlnumUpper()) {
            tag.toLower();
            allUpper = true;
        }

        out.Append(text.getSubString(scan, start - scan));
        out.Append(ExpandTag(tag, firstUpper, allUpper, slots));
        scan = end + 1;
    }
    if (scan < text.length())
        out.Append(text.getSubString(scan));
    return out;
}

// The branches are tried from top to bottom and the first match returns. The simple tags demand an
// exact length, so "n(" with an argument is not mistaken for the number tag "n". Only some
// branches pass their result through cased; digits, signs and plural endings do not.
String StringManager::ExpandTag(String const& tag, bool firstUpper, bool allUpper, Slots const& slots) const
{
    auto cased = [&](String const& out) { return ConditionUpper(out, firstUpper, allUpper); };
    int const n = tag.length();
    // Each slot test overwrites k, so it is meaningful only inside the branch whose condition has
    // just set it.
    int k = -1;

    // ---- Simple tags -------------------------------------------------------------------------
    if ((k = slotOf(tag, 1, 4)) >= 0 && tag[0] == 'a') {
        KilnPlayerI const* player = slots.player[k];
        if (!player)
            return String(kUnknown);
        return player->GetGender() == GENDER_FEMALE ? String("a") : String();
    }
    if ((k = slotOf(tag, 1, 4)) >= 0 && tag[0] == 'p') {
        KilnPlayerI const* player = slots.player[k];
        if (!player)
            return String(kUnknown);
        return cased(player->GetMsgName());
    }
    if ((k = slotOf(tag, 1, 4)) >= 0 && tag[0] == 'n') {
        int const v = slots.number[k];
        return v == kUnsetNumber ? String(kUnknown) : decimal(v);
    }
    if ((k = slotOf(tag, 2, 4)) >= 0 && startsWith(tag, "+n")) {
        int const v = slots.number[k];
        if (v == kUnsetNumber)
            return String(kUnknown);
        return GetSignum(v) + magnitude(v);
    }
    if (tag == "ns" || tag == "nS") {
        int const v = slots.number[0];
        if (v == kUnsetNumber)
            return String(kUnknown);
        // The ending appears for 0 and for 2 and above: "0 points", "1 point", "2 points".
        // Negative numbers get none.
        if (v != 0 && v <= 1)
            return String();
        return String(allUpper || tag == "nS" ? "S" : "s");
    }
    // Slot 0 is excluded because the branch above has already handled "ns".
    if ((k = slotWithEnding(tag, "n", "s", 4)) >= 1) {
        int const v = slots.number[k];
        if (v == kUnsetNumber)
            return String(kUnknown);
        return (v == 0 || v > 1) ? String("s") : String();
    }
    if ((k = slotWithEnding(tag, "n", "e", 4)) >= 0) {
        int const v = slots.number[k];
        if (v == kUnsetNumber)
            return k == 4 ? String() : String(kUnknown);
        // Zero takes no ending here, unlike the "s" tags, which treat 0 as a plural.
        return v > 1 ? String("e") : String();
    }
    if ((k = slotWithEnding(tag, "n", "er", 4)) >= 0) {
        int const v = slots.number[k];
        if (v == kUnsetNumber)
            return String(kUnknown);
        return v > 1 ? String("er") : String();
    }
    if (tag == "nn" || tag == "nen") {
        int const v = slots.number[0];
        if (v == kUnsetNumber)
            return String(kUnknown);
        return v > 1 ? String(tag == "nn" ? "n" : "en") : String();
    }
    if ((k = slotOf(tag, 1, 4)) >= 0 && tag[0] == 'h') {
        // The pronoun tag "he" does not end up here although it begins with "h": slotOf rejects
        // "e" as a slot digit.
        int const v = slots.number[k];
        return v == kUnsetNumber ? String(kUnknown) : Utils::HumanReadable(v, _language);
    }
    if ((k = slotOf(tag, 2, 4)) >= 0 && startsWith(tag, "+h")) {
        int const v = slots.number[k];
        if (v == kUnsetNumber)
            return String(kUnknown);
        return GetSignum(v) + grouped(v, _language);
    }
    if ((k = slotOf(tag, 1, 3)) >= 0 && tag[0] == 'f') {
        float const v = slots.decimal[k];
        // Exact comparison is enough, as the unset mark is passed along unchanged and not
        // computed.
        return v == kUnsetDecimal ? String(kUnknown) : String::Format("%f", double(v));
    }
    if ((k = slotOf(tag, 2, 3)) >= 0 && startsWith(tag, "+f")) {
        float const v = slots.decimal[k];
        if (v == kUnsetDecimal)
            return String(kUnknown);
        // The absolute value is printed because GetSignum already supplies the minus.
        return GetSignum(v) + String::Format("%f", std::fabs(double(v)));
    }

    // ---- Sign, texts, images -----------------------------------------------------------------
    if (startsWith(tag, "sgn(")) {
        // Takes what lies between "sgn(" and the last character: "sgn(n2)" has length 7, so two
        // characters from position 4 give "n2".
        String const slot = tag.getSubString(4, n - 5);
        if ((k = slotOf(slot, 1, 4)) >= 0 && slot[0] == 'n') {
            int const v = slots.number[k];
            return v == kUnsetNumber ? String(kUnknown) : GetSignum(v);
        }
        if ((k = slotOf(slot, 1, 3)) >= 0 && slot[0] == 'f') {
            float const v = slots.decimal[k];
            return v == kUnsetDecimal ? String(kUnknown) : GetSignum(v);
        }
        return String();
    }
    if (tag[0] == 's' && n <= 2) {
        if ((k = slotOf(tag, 1, 3)) < 0)
            return String();
        String const& value = *slots.text[k];
        return value.isEmpty() ? String(kUnknown) : cased(value);
    }
    if (tag[0] == 'i') {
        int count = 1;
        static char const* const suffixes[] = {")*n1", ")*n2", ")*n3", ")*n4"};
        bool counted = false;
        for (int s = 0; s < 4 && !counted; ++s) {
            if (tag.indexOf(suffixes[s], 4, 0, true) >= 0) {
                // Suffix s belongs to slot s + 1. A negative number, which includes an unset one,
                // gives a single picture, while 0 gives none.
                count = slots.number[s + 1] < 0 ? 1 : slots.number[s + 1];
                counted = true;
            }
        }
        // Looked at only when no numbered suffix was found, since ")*n" also occurs inside ")*n2"
        // and would pick slot 0 for it.
        if (!counted && tag.indexOf(")*n", 3, 0, true) >= 0)
            count = slots.number[0] < 0 ? 1 : slots.number[0];
        if (count == 0)
            return String();
        // The text may come from a downloaded pack and the number from anywhere (a score):
        // a row of pictures is never longer than this.
        if (count > kMaxImageRepeat)
            count = kMaxImageRepeat;

        String source;
        int const from = startsWith(tag, "img(") ? 4 : startsWith(tag, "i(") ? 2 : -1;
        if (from > 0) {
            // The picture name ends at the repeat suffix or, without one, before the closing
            // parenthesis. In "i(star)" from is 2 and to is 6, which gives "star".
            int const suffix = tag.indexOf(")*n", 3, static_cast<unsigned long>(from), true);
            int const to = suffix >= 0 ? suffix : n - 1;
            if (to > from)
                source = tag.getSubString(from, to - from);
        }
        String out;
        for (int i = 0; i < count; ++i) {
            out.Append("<img src='", -1);
            out.Append(source);
            out.Append("' height='f' />", -1);
        }
        return out;
    }

    // ---- Words -------------------------------------------------------------------------------
    if (startsWith(tag, "rnum")) {
        if (n != 4)
            return String();
        int const v = slots.number[0];
        return cased(word(_numberWords, v < 0 ? -1 : v));
    }
    if (startsWith(tag, "num")) {
        struct WordTag {
            char const* stem;
            TextList const* table;
        };
        // Longer stems must stay ahead of shorter ones. "numthfrf" also starts with "numth" and
        // "num", and the first stem that matches settles the table.
        WordTag const tags[] = {{"numthfrf", &_ordinalWordsFeminine},
                                {"numthfrm", &_ordinalWordsMasculine},
                                {"numth", &_ordinalWords},
                                {"num", &_numberWords}};
        for (WordTag const& w : tags) {
            int const stem = static_cast<int>(std::strlen(w.stem));
            if (!startsWith(tag, w.stem))
                continue;
            if ((k = slotOf(tag, stem, 4)) < 0)
                return String();
            int const v = slots.number[k];
            // Only "num4" falls back to digits when the table has no word for the number. The
            // unset mark is tested first, or it would be printed as -32100.
            if (w.table == &_numberWords && k == 4) {
                if (v == kUnsetNumber)
                    return String(kUnknown);
                if (v < 0 || v >= static_cast<int>(_numberWords.size()))
                    return decimal(v);
            }
            return cased(word(*w.table, v));
        }
        return String();
    }
    struct PronounTag {
        char const* stem;
        TextList const* table;
    };
    PronounTag const pronouns[] = {{"he", &_subjectPronouns}, {"his", &_possessivePronouns}, {"him", &_objectPronouns}};
    for (PronounTag const& w : pronouns) {
        if (!startsWith(tag, w.stem))
            continue;
        // Pronouns reach players 0 to 3 only; "he4" gives the empty text.
        if ((k = slotOf(tag, static_cast<int>(std::strlen(w.stem)), 3)) < 0)
            return String();
        KilnPlayerI const* player = slots.player[k];
        if (!hasPlayerGender(player, *w.table))
            return String(kUnknown);
        return cased((*w.table)[static_cast<std::size_t>(player->GetGender())]);
    }

    // ---- Tags with an argument ---------------------------------------------------------------
    auto argument = [&](int prefix) { return tag.getSubString(prefix, n - prefix - 1); };
    static char const* const flagTags[] = {"b(", "b1(", "b2(", "b3("};
    for (int f = 0; f < 4; ++f) {
        if (!startsWith(tag, flagTags[f]))
            continue;
        TextList leaves;
        GetBoolLeafs(argument(static_cast<int>(std::strlen(flagTags[f]))), leaves);
        // The first leaf is for true, the second for false. The leaf is inserted without another
        // pass through ConvertSlots, unlike the text, gender and number choices below.
        return cased(slots.flag[f] ? leaves[0] : leaves[1]);
    }
    if (startsWith(tag, "vecP(")) {
        if (slots.players->empty())
            return String(kUnknown);
        return ParseAndCreateVectorPlayerString(argument(5), *slots.players);
    }
    if (startsWith(tag, "vecPn(")) {
        std::map<int, String> items;
        GetIntLeafs(argument(6), items);
        return cased(GetCorrespondingString(static_cast<int>(slots.players->size()), items));
    }
    if (startsWith(tag, "vecS(")) {
        if (slots.texts->empty())
            return String(kUnknown);
        return ParseAndCreateVectorStringString(argument(5), *slots.texts);
    }
    if (startsWith(tag, "vecSn(")) {
        std::map<int, String> items;
        GetIntLeafs(argument(6), items);
        return cased(GetCorrespondingString(static_cast<int>(slots.texts->size()), items));
    }
    static char const* const textTags[] = {"s(", "s1(", "s2(", "s3("};
    for (int t = 0; t < 4; ++t) {
        if (!startsWith(tag, textTags[t]))
            continue;
        String const& value = *slots.text[t];
        if (value.isEmpty())
            return String();
        std::map<String, String> items;
        GetStringLeafs(argument(static_cast<int>(std::strlen(textTags[t]))), items);
        auto const it = items.find(value);
        if (it == items.end() || it->second.isEmpty())
            return cased(String(kWrongKey));
        // The leaf is expanded first and the case applied to the finished text, so a tag standing
        // first in the leaf is capitalised as well.
        return cased(ConvertSlots(it->second, slots));
    }
    static char const* const genderTags[] = {"g(", "g1(", "g2(", "g3(", "g4("};
    for (int g = 0; g < 5; ++g) {
        if (!startsWith(tag, genderTags[g]))
            continue;
        KilnPlayerI const* player = slots.player[g];
        if (!player)
            return String(kUnknown);
        TextList leaves;
        GetGenderLeafs(argument(static_cast<int>(std::strlen(genderTags[g]))), leaves);
        int const gender = static_cast<int>(player->GetGender());
        if (gender < 0 || gender >= static_cast<int>(leaves.size()))
            return String(kUnknown);
        return cased(ConvertSlots(leaves[static_cast<std::size_t>(gender)], slots));
    }
    static char const* const numberTags[] = {"n(", "n1(", "n2(", "n3(", "n4("};
    for (int c = 0; c < 5; ++c) {
        if (!startsWith(tag, numberTags[c]))
            continue;
        int const v = slots.number[c];
        // Refused before the choice is made, since the unset mark would otherwise be matched
        // against the items like a real number.
        if (v == kUnsetNumber)
            return String(kUnknown);
        std::map<int, String> items;
        GetIntLeafs(argument(static_cast<int>(std::strlen(numberTags[c]))), items);
        return cased(ConvertSlots(GetCorrespondingString(v, items), slots));
    }
    if (startsWith(tag, "v(")) {
        // The gender splitter is reused merely to separate the leaves: the first serves iOS and
        // Android, the second Windows and Mac.
        TextList leaves;
        GetGenderLeafs(argument(2), leaves);
        int const os = platform();
        if (os == kOsIos || os == kOsAndroid)
            return leaves[0];
        if (os == kOsWindows || os == kOsMac)
            return leaves[1];
        return String(kUnknown);
    }
    if (startsWith(tag, "vplatform(")) {
        std::map<String, String> items;
        GetStringLeafs(argument(10), items);
        int const os = platform();
        char const* keys[2] = {nullptr, nullptr};
        if (os == kOsWindows)
            keys[0] = "win";
        // Mac is the one platform with two accepted names. They are tried in this order, so "osx"
        // wins when a tag lists both.
        if (os == kOsMac) {
            keys[0] = "osx";
            keys[1] = "mac";
        }
        if (os == kOsIos)
            keys[0] = "ios";
        if (os == kOsAndroid)
            keys[0] = "android";
        for (char const* key : keys) {
            if (key == nullptr)
                continue;
            auto const it = items.find(String::Wrap(key));
            if (it != items.end())
                return it->second;
        }
        auto const fallback = items.find(String::Wrap("else"));
        return fallback != items.end() ? fallback->second : String(kUnknown);
    }
    // An unrecognised tag disappears from the message, brackets included.
    return String();
}

}  // namespace Kiln
