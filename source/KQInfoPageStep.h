// One layout step of a built-in rules page. A page is a short list of steps that the rules
// window lays out from a cursor running down the page: texts of its string table, gaps and
// images. W below is the page's width and y the cursor.
#ifndef KQ_INFO_PAGE_STEP_H
#define KQ_INFO_PAGE_STEP_H

#include "Kiln/KilnString.h"

#include <array>
#include <initializer_list>

namespace KQ {

struct InfoPageStep {
    enum Kind {
        // The text of `first` in `style` at (x, y + dy), `width` wide (W - `trim` when below 0);
        // with `moves`, y grows by its height. `first` is a key of the page's table unless the
        // step is `literal`; with `typeTitle` the part before its first "-" is a title.
        Text,
        // y grows by `size`.
        Gap,
        // Image `first` `size` high centred at (W/2, y + size/2); y grows by `size`.
        Image,
        // Image `first` `size` high centred at (W/2, y); y stays.
        ImageAtY,
        // `first` centred at (W/4, y + size/2), `second` at (3W/4, y + size2/2); y grows by the
        // larger height.
        ImagePair,
        // `first` at (30, y) and `second` at (W/2 + 30, y), each W/2 - 60 wide; y grows by the
        // taller.
        Columns,
        // The text of `first` at (0, y), `width` wide, beside image `second` `size` high centred
        // at (x, y + size/2); y grows by the larger of the text's height and `size`.
        TextBeside,
        // Image `first` `size` high centred at (x, y + dy), turned by `rotation`; y stays.
        PlacedImage,
        // y becomes at least `size`.
        Floor,
        // y moves below everything placed so far on the page (placed texts and images).
        BelowPlaced,
        // The page ends here.
        End,
    };

    Kind kind = Gap;
    Kiln::String first;
    Kiln::String second;
    int style = 0;
    float size = 0.0f;
    float size2 = 0.0f;
    float x = 0.0f;
    float dy = 0.0f;
    float width = -1.0f;
    float trim = 0.0f;
    float rotation = 0.0f;
    bool moves = true;
    bool literal = false;
    bool typeTitle = false;
    // Numbers the text is formatted with, in order.
    std::array<int, 5> numbers{};
    int numberCount = 0;
};

namespace InfoPage {

// A text of the tutorial table (pageText) or of the build table (turnText, the turn-based
// pages), formatted with the numbers when there are any.
InfoPageStep pageText(const char* key, int style);
InfoPageStep pageText(const char* key, int style, std::initializer_list<int> numbers);
InfoPageStep turnText(const char* key, int style);
InfoPageStep turnText(const char* key, int style, std::initializer_list<int> numbers);
// A label shown as it stands, not looked up.
InfoPageStep label(const char* text, int style);
// The text at (100, y), 200 narrower than the page.
InfoPageStep inset(InfoPageStep text);
// The text with the part before its first "-" marked as a title.
InfoPageStep typeText(const char* key, int style);
// The text at (x, y), `width` wide; y grows by its height.
InfoPageStep at(InfoPageStep text, float x, float width);
// The text placed with its top-left corner at (x, y + dy), `width` wide; y does not move.
InfoPageStep placed(InfoPageStep text, float x, float dy, float width);
InfoPageStep gap(float n);
InfoPageStep floorAt(float y);
InfoPageStep belowPlaced();
// The image centred at (x, y + dy), turned by the rotation in radians; y does not move.
InfoPageStep imageAt(const Kiln::String& path, float x, float dy, float height, float rotation = 0.0f);
InfoPageStep image(const Kiln::String& path, float height);
InfoPageStep imageAtY(const Kiln::String& path, float height);
InfoPageStep imagePair(const Kiln::String& left, float leftHeight, const Kiln::String& right, float rightHeight);
InfoPageStep pageColumns(const char* left, const char* right, int style);
InfoPageStep beside(InfoPageStep text, float textWidth, const Kiln::String& path, float imageX, float height);
// Ends the page unless the condition holds.
InfoPageStep onlyIf(bool condition);

}  // namespace InfoPage

}  // namespace KQ

#endif
