/*
 * Builds the steps from which the rules window lays out a page: each function returns a step by
 * value with its kind and the fields that kind reads, the rest left at their defaults. Some take a
 * finished text step and return it changed, so calls nest. Nothing is looked up or drawn here; the
 * window's RunStep gives the fields their effect.
 */
#include "KQInfoPageStep.h"

#include <algorithm>

namespace KQ {
namespace InfoPage {

namespace {

InfoPageStep step(InfoPageStep::Kind kind)
{
    InfoPageStep s;
    s.kind = kind;
    return s;
}

}  // namespace

InfoPageStep pageText(const char* key, int style)
{
    return pageText(key, style, {});
}

InfoPageStep pageText(const char* key, int style, std::initializer_list<int> numbers)
{
    InfoPageStep s = step(InfoPageStep::Text);
    s.first = Kiln::String(key);
    s.style = style;
    // Numbers after the fifth are dropped. The count later picks how many arguments the text is
    // formatted with, so it must match what was copied.
    s.numberCount = int(std::min(numbers.size(), s.numbers.size()));
    std::copy_n(numbers.begin(), s.numberCount, s.numbers.begin());
    return s;
}

// The build table's keys are texts like any other; the name tells the data check the table.
InfoPageStep turnText(const char* key, int style)
{
    return pageText(key, style, {});
}

InfoPageStep turnText(const char* key, int style, std::initializer_list<int> numbers)
{
    return pageText(key, style, numbers);
}

InfoPageStep label(const char* text, int style)
{
    InfoPageStep s = pageText(text, style);
    s.literal = true;
    return s;
}

// The width stays negative, which makes RunStep subtract the trim: on a page 1000 wide the text
// runs from 100 to 900.
InfoPageStep inset(InfoPageStep text)
{
    text.x = 100.0f;
    text.trim = 200.0f;
    return text;
}

InfoPageStep typeText(const char* key, int style)
{
    InfoPageStep s = pageText(key, style);
    s.typeTitle = true;
    return s;
}

InfoPageStep at(InfoPageStep text, float x, float width)
{
    text.x = x;
    text.width = width;
    return text;
}

// With moves off, the text's bottom edge is remembered for belowPlaced instead of pushing the
// cursor.
InfoPageStep placed(InfoPageStep text, float x, float dy, float width)
{
    text.x = x;
    text.dy = dy;
    text.width = width;
    text.moves = false;
    return text;
}

InfoPageStep gap(float n)
{
    InfoPageStep s = step(InfoPageStep::Gap);
    s.size = n;
    return s;
}

InfoPageStep floorAt(float y)
{
    InfoPageStep s = step(InfoPageStep::Floor);
    s.size = y;
    return s;
}

InfoPageStep belowPlaced()
{
    return step(InfoPageStep::BelowPlaced);
}

InfoPageStep imageAt(const Kiln::String& path, float x, float dy, float height, float rotation)
{
    InfoPageStep s = step(InfoPageStep::PlacedImage);
    s.first = path;
    s.x = x;
    s.dy = dy;
    s.size = height;
    s.rotation = rotation;
    return s;
}

InfoPageStep image(const Kiln::String& path, float height)
{
    InfoPageStep s = step(InfoPageStep::Image);
    s.first = path;
    s.size = height;
    return s;
}

InfoPageStep imageAtY(const Kiln::String& path, float height)
{
    InfoPageStep s = image(path, height);
    s.kind = InfoPageStep::ImageAtY;
    return s;
}

InfoPageStep imagePair(const Kiln::String& left, float leftHeight, const Kiln::String& right, float rightHeight)
{
    InfoPageStep s = step(InfoPageStep::ImagePair);
    s.first = left;
    s.size = leftHeight;
    s.second = right;
    s.size2 = rightHeight;
    return s;
}

InfoPageStep pageColumns(const char* left, const char* right, int style)
{
    InfoPageStep s = step(InfoPageStep::Columns);
    s.first = Kiln::String(left);
    s.second = Kiln::String(right);
    s.style = style;
    return s;
}

// Here x and size describe the image, overwriting what at, placed or inset set on the text; the
// text itself starts at 0.
InfoPageStep beside(InfoPageStep text, float textWidth, const Kiln::String& path, float imageX, float height)
{
    text.kind = InfoPageStep::TextBeside;
    text.width = textWidth;
    text.second = path;
    text.x = imageX;
    text.size = height;
    return text;
}

// A gap of size 0 changes nothing, so it serves as the step for a condition that holds.
InfoPageStep onlyIf(bool condition)
{
    return step(condition ? InfoPageStep::Gap : InfoPageStep::End);
}

}  // namespace InfoPage
}  // namespace KQ
