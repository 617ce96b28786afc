// Cutting tag arguments into leaves and keyed items, choosing by number and joining lists.
#include "Kiln/KilnStringManager.h"

#include <cstdlib>

namespace Kiln {

namespace {

// The key of an integer-keyed item: atoi of the bytes before the colon.
int itemKey(String const& item, int colon)
{
    return std::atoi(item.getSubString(0, colon).c_str());
}

}  // namespace

void StringManager::FillVectWithStrings(String const& argument, TextList& leaves) const
{
    String rest(argument);
    while (!rest.isEmpty()) {
        int const bar = rest.find('|');
        if (bar < 0) {
            leaves.push_back(rest);
            return;
        }
        leaves.push_back(rest.getSubString(0, bar));
        rest = rest.getSubString(bar + 1);
    }
}

void StringManager::GetGenderLeafs(String const& argument, TextList& leaves) const
{
    FillVectWithStrings(argument, leaves);
    while (leaves.size() < 3)
        leaves.emplace_back();
}

void StringManager::GetBoolLeafs(String const& argument, TextList& leaves) const
{
    FillVectWithStrings(argument, leaves);
    while (leaves.size() < 2)
        leaves.emplace_back();
}

void StringManager::GetIntLeafs(String const& argument, std::map<int, String>& items) const
{
    String rest(argument);
    while (!rest.isEmpty()) {
        int const bar = rest.find('|');
        int const colon = rest.find(':');
        if (bar < 0) {
            if (colon >= 0)
                items[itemKey(rest, colon)] = rest.getSubString(colon + 1);
            return;
        }
        // An item without a colon of its own is outside the syntax and yields nothing.
        if (colon >= 0 && colon < bar)
            items[itemKey(rest, colon)] = rest.getSubString(colon + 1, bar - colon - 1);
        rest = rest.getSubString(bar + 1);
    }
}

void StringManager::GetStringLeafs(String const& argument, std::map<String, String>& items) const
{
    String rest(argument);
    int p = 0;
    while (!rest.isEmpty()) {
        int const bar = rest.indexOf("|", 1, static_cast<unsigned long>(p), true);
        int const bracket = rest.indexOf("[", 1, static_cast<unsigned long>(p), true);
        if (bar >= 0 && bracket >= 0 && bracket < bar) {
            // A '|' inside brackets belongs to a nested tag.
            p = SkipBracketInsides(rest, bracket) + 1;
            if (p > rest.length())
                p = rest.length();
            continue;
        }
        int const end = bar >= 0 ? bar : rest.length();
        int const colon = rest.find(':');
        if (colon >= 0 && colon < end)
            items[rest.getSubString(0, colon)] = rest.getSubString(colon + 1, end - colon - 1);
        if (bar < 0)
            return;
        rest = rest.getSubString(bar + 1);
        p = 0;
    }
}

String StringManager::GetCorrespondingString(int value, std::map<int, String> const& items) const
{
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->first <= value)
            return it->second;
    return String();
}

String StringManager::GetStringFromVector(TextList const& list, String const& separator,
                                          String const& lastSeparator) const
{
    String out;
    std::size_t const n = list.size();
    for (std::size_t i = 1; i <= n; ++i) {
        out.Append(list[i - 1]);
        if (i + 1 < n)
            out.Append(separator);
        else if (i + 1 == n)
            out.Append(lastSeparator.isEmpty() ? separator : lastSeparator);
    }
    return out;
}

String StringManager::ParseAndCreateVectorPlayerString(String const& argument, PlayerList const& players) const
{
    TextList leaves;
    FillVectWithStrings(argument, leaves);
    while (leaves.size() < 2)
        leaves.emplace_back();
    TextList names;
    names.reserve(players.size());
    for (Ptr<KilnPlayerI> const& player : players)
        names.push_back(player ? player->GetMsgName() : String("???"));
    return GetStringFromVector(names, leaves[0], leaves[1]);
}

String StringManager::ParseAndCreateVectorStringString(String const& argument, TextList const& texts) const
{
    TextList leaves;
    FillVectWithStrings(argument, leaves);
    while (leaves.size() < 2)
        leaves.emplace_back();
    return GetStringFromVector(texts, leaves[0], leaves[1]);
}

int StringManager::SkipBracketInsides(String const& text, int pos) const
{
    int const n = text.length();
    if (pos >= n)
        return pos;
    int depth = 1;
    for (int i = pos + 1; i < n; ++i) {
        if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']') {
            if (--depth == 0)
                return i;
        }
    }
    return pos + (n - 1 - pos);
}

String StringManager::StripEncapsulationgBrackets(String const& text) const
{
    if (text.length() <= 2)
        return String();
    return text.getSubString(1, text.length() - 2);
}

String StringManager::CheckAndReplace(String const& text, String const& pattern, String const& replacement) const
{
    String copy(text);
    if (pattern.isEmpty())
        return copy;
    String const upperPattern = FirstUpper(pattern);
    int const upperAt = copy.indexOf(upperPattern, 0, true);
    if (upperAt >= 0) {
        copy.replaceAtPos(FirstUpper(replacement).c_str(), upperPattern.length(), upperAt);
        return copy;
    }
    int const at = copy.indexOf(pattern, 0, true);
    if (at >= 0)
        copy.replaceAtPos(replacement.c_str(), pattern.length(), at);
    return copy;
}

}  // namespace Kiln
