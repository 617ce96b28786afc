// The cards this device's player looked at while building, recalled during the flight: an
// eye button opens an overlay that dims the flight and lays out copies of every card still to
// come, the seen ones face up first, the others face down by round; a tap puts them back.
// Each card the flight reveals leaves the overview; the eye goes when none is left.
#ifndef KQ_SEEN_CARDS_OVERVIEW_SCENE_H
#define KQ_SEEN_CARDS_OVERVIEW_SCENE_H

#include "TEV/TEVScene.h"

#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class AdventureCard;
class AdventureCardsDeck;

class SeenCardsOverviewScene : public TEV::Scene {
public:
    // The flight's deck and where the eye button sits.
    SeenCardsOverviewScene(AdventureCardsDeck* deck, float x, float y);
    ~SeenCardsOverviewScene() override;

    void loadResources() override;
    // A tap opens a closed overview and closes an open one, whatever it hit.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;

    void Show();
    void Hide();
    // The cards in rows across the screen, 3, 4 or 5 to a row by their number.
    void PortraitPositioning();
    // The first copy equal to the card leaves the overview.
    void RemoveCard(AdventureCard* card);
    // 3 below 7 cards, 4 up to 12, 5 from 13.
    static int Columns(int cards);

    bool IsShown() const { return shown; }
    const std::vector<Ptr<AdventureCard>>& GetCards() const { return cards; }
    TEV::Area* GetEyeButton() const { return eyeButton.Get(); }

private:
    // Back onto the deck, at 0.8 of its scale, with its tilt.
    void restOnDeck(AdventureCard& card) const;

    Ptr<TEV::Area> eyeButton;
    Ptr<TEV::Area> dimArea;
    Ptr<AdventureCardsDeck> deck;
    std::vector<Ptr<AdventureCard>> cards;
    float x = 0;
    float y = 0;
    bool shown = false;
};

}  // namespace KQ

#endif
