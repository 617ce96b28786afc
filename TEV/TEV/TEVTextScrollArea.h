// A vertical first-generation scroll area of multi-line text labels in one font, size, colour
// and alignment: chat histories, log lines and lists of names.
#ifndef TEV_TEXT_SCROLL_AREA_H
#define TEV_TEXT_SCROLL_AREA_H

#include "TEV/TEVScrollArea.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

namespace Kiln {
class FontSimple;
}  // namespace Kiln

namespace TEV {

class BMLabel;

class TextScrollArea : public ScrollArea {
public:
    // 200 x 200.
    TextScrollArea();
    explicit TextScrollArea(Ptr<Kiln::FontSimple> font);
    TextScrollArea(float width, float height);
    ~TextScrollArea() override;
    KILN_CLASS_NAME(ScrollArea)

    // The resource manager's font of that name (none when unknown); every entry is laid out again.
    void SetFont(const char* fontName);
    Kiln::FontSimple* GetFont() const { return font.Get(); }
    void SetEntryFontSize(int size) { fontSize = size; }
    int GetEntryFontSize() const { return fontSize; }
    // The least height of an entry.
    void SetEntryHeight(int height) { lineHeight = height; }
    int GetEntryHeight() const { return lineHeight; }
    // Empty space between entries, for entries added later: half above, half below the text.
    void SetEntrySpacing(int spacing) { entrySpacing = spacing < 0 ? 0 : spacing; }
    int GetEntrySpacing() const { return entrySpacing; }
    // Entries change at the next UpdateAllScrollItems.
    void SetTextColor(int r, int g, int b, int a);
    // For entries added later.
    void SetTextFormating(Kiln::TextStyle::HorizontalAlign h, Kiln::TextStyle::VerticalAlign v);

    // An entry in rich-text markup, as high as its text needs but at least the line height.
    ScrollItem* AddAreaEntry(const Kiln::String& text);
    // Then the list is aligned to its end.
    void DeleteAreaLastEntry();
    // Font, size, font size and colour again on every entry, vertically centred.
    void UpdateAllScrollItems();
    // Empty when nothing is selected.
    Kiln::String GetSelectedTextItem() const;
    Kiln::String GetEntryText(int index) const;

private:
    // The font, or the UI's default one.
    Kiln::FontSimple* entryFont() const;
    // Width, line height, font, font size and colour, then the text's own height.
    void styleEntry(BMLabel* label) const;

    int lineHeight = 10;
    int entrySpacing = 0;
    Ptr<Kiln::FontSimple> font;
    int fontSize = 30;
    CIwColour textColour{255, 255, 255, 255};
    Kiln::TextStyle::HorizontalAlign hAlign = Kiln::TextStyle::HALIGN_LEFT;
    Kiln::TextStyle::VerticalAlign vAlign = Kiln::TextStyle::VALIGN_MIDDLE;
};

}  // namespace TEV

#endif
