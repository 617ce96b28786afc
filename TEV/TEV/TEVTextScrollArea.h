// A first-generation scroll area of text lines in one font, one label per line.
#ifndef TEV_TEXT_SCROLL_AREA_H
#define TEV_TEXT_SCROLL_AREA_H

#include "TEV/TEVScrollArea.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

#include <vector>

namespace TEV {

class TextScrollArea : public ScrollArea {
public:
    // 200 x 200.
    TextScrollArea();
    TextScrollArea(float width, float height);
    ~TextScrollArea() override;
    KILN_CLASS_NAME(ScrollArea)

    // Font, size and line height take effect with UpdateAllScrollItems.
    void SetFont(const char* fontName) { font = fontName ? fontName : ""; }
    void SetEntryFontSize(int size) { entryFontSize = size; }
    void SetEntryHeight(int height) { entryHeight = height; }
    int GetEntryFontSize() const { return entryFontSize; }
    int GetEntryHeight() const { return entryHeight; }
    void SetTextFormating(Kiln::TextStyle::HorizontalAlign h, Kiln::TextStyle::VerticalAlign v);

    // A line at the current indentation level.
    void AddAreaEntry(const Kiln::String& text);
    void DeleteAreaLastEntry();
    // The lines made again from their texts and levels.
    void UpdateAllScrollItems();
    // Empty when nothing is selected.
    Kiln::String GetSelectedTextItem() const;
    Kiln::String GetEntryText(int index) const;

private:
    Ptr<Component> makeLine(const Kiln::String& text, int level) const;

    Kiln::String font;
    int entryFontSize = 30;
    int entryHeight = 40;
    Kiln::TextStyle::HorizontalAlign hAlign = Kiln::TextStyle::HALIGN_LEFT;
    Kiln::TextStyle::VerticalAlign vAlign = Kiln::TextStyle::VALIGN_MIDDLE;
};

}  // namespace TEV

#endif
