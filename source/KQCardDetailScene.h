// The help of the adventure card in play: an overlay that shows the card enlarged at the left
// and beside it a column of texts written for the card's kind and numbers, with thin white
// lines from the texts to the parts of the card they explain. A tap anywhere, or the Back
// key, closes it and the card goes back where it came from.
#ifndef KQ_CARD_DETAIL_SCENE_H
#define KQ_CARD_DETAIL_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace TEV {
class Area;
class CardSlot;
class StringManager;
}  // namespace TEV

namespace KQ {

class AdventureCard;
class AdventureCardsDeck;

class CardDetailScene : public TEV::Scene {
public:
    // The pile holding the card in play and the flight's "flightStrings" table.
    CardDetailScene(AdventureCardsDeck* pile, TEV::StringManager* strings);
    ~CardDetailScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override {}
    // Only the scene's own pause flags count: the help may be read while a game replays.
    bool IsInputPaused() const override;
    // A tap closes the help; nothing else is handled.
    // Closed, the scene takes nothing: its faded texts stay in the tree over the flight's
    // corner buttons.
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass) override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;

    // Opens the help of the card: the same card again keeps the column it had.
    void viewCard(AdventureCard* card);
    void CloseDetailView();
    bool IsShown() const { return shown; }

    // The column's building blocks; each entry goes at help y, which then grows.
    void ClearHelp();
    void AddHelpString(const Kiln::String& text);
    void AddHelpParagraphBreak();
    void AddHelpImage(const char* path, float width, float height);
    void AddHelpGuideLine(CIwFVec2 point);
    void AddHelpGuideLineRelative(float rx, float ry);
    void AddHelpCargoInfo(const Kiln::String& cargo);
    void AddHelpFireInfo(AdventureCard* card, const Kiln::String& fire);
    // The column's entries for the card's kind; an empty column for kinds without help.
    void ComposeHelp(AdventureCard* card);
    // The texts of the column in order, as shown.
    std::vector<Kiln::String> GetHelpTexts() const;
    TEV::Component* GetHelpColumn() const { return helpColumn.Get(); }
    TEV::CardSlot* GetCardSlot() const { return cardSlot.Get(); }
    float GetHelpY() const { return helpY; }

private:
    Kiln::String text(const char* key) const;
    // A guide line to the centre of the card's projectile icon at the index, when it has one.
    void guideLineToIcon(AdventureCard* card, int index);
    // "<img .../>" for every cargo unit of the code.
    static Kiln::String cargoPictures(const Kiln::String& cargo);

    Ptr<AdventureCardsDeck> pile;
    Ptr<TEV::StringManager> strings;
    Ptr<TEV::CardSlot> cardSlot;
    Ptr<TEV::Area> background;
    Ptr<TEV::Component> helpColumn;
    float helpY = 0;
    Ptr<AdventureCard> lastCard;
    // Where the shown card came from: a slot (the card being revealed) or the pile.
    Ptr<TEV::CardSlot> originSlot;
    bool shown = false;
};

}  // namespace KQ

#endif
