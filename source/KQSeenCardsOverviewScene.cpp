/*
 * Holds copies of adventure cards and animates them between the deck's place and a grid over the
 * dimmed flight. The constructor fills the list, seen cards first; loadResources puts the copies
 * under dimArea, resting on the deck; after that a tap switches between Show and Hide. Both set
 * their target state between BeginAnimation and CommitAnimation. Show pauses the main scene and
 * Hide resumes it, so the two belong in pairs. The order of the list decides a card's grid cell
 * and its timing.
 */
#include "KQSeenCardsOverviewScene.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

#include "TEV/TEVArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEasing.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

constexpr float kCardWidth = 240.0f;
constexpr float kGap = 16.0f;

// A new card of the same record, left face down unless the caller turns it.
Ptr<AdventureCard> copyOf(AdventureCard const& card)
{
    // Null when the card has no record or no card can be made from it; the constructor skips
    // those. Moving or scaling the copy leaves the deck's own card alone.
    if (!card.config)
        return nullptr;
    Ptr<AdventureCard> copy = AdventureCardHelper::CreateAdventureCard(*card.config);
    if (!copy)
        return nullptr;
    copy->SetSize(card.GetWidth(), card.GetHeight());
    copy->LoadFromCfg(*card.config);
    if (copy->defaultFront)
        copy->Compose();
    return copy;
}

}  // namespace

SeenCardsOverviewScene::SeenCardsOverviewScene(AdventureCardsDeck* flightDeck, float eyeX, float eyeY)
    : deck(flightDeck), x(eyeX), y(eyeY)
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    std::vector<Ptr<AdventureCard>> const noCards;
    std::vector<Ptr<AdventureCard>> const& seen = me ? me->GetCardsSeen() : noCards;
    for (Ptr<AdventureCard> const& card : seen)
        if (card)
            if (Ptr<AdventureCard> copy = copyOf(*card)) {
                copy->SetFacing(TEV::Card::FaceUp);
                cards.push_back(copy);
            }
    if (!deck)
        return;
    // One pass per round groups the unseen copies by round, in deck order inside a group; a card
    // with any other round is left out.
    for (int round = 1; round <= 3; ++round)
        for (auto const& held : deck->GetCards()) {
            auto* card = dynamic_cast<AdventureCard*>(held.Get());
            if (!card || card->round != round || std::find(seen.begin(), seen.end(), card) != seen.end())
                continue;
            if (Ptr<AdventureCard> copy = copyOf(*card))
                cards.push_back(copy);
        }
}

SeenCardsOverviewScene::~SeenCardsOverviewScene() = default;

int SeenCardsOverviewScene::Columns(int count)
{
    return count < 7 ? 3 : count <= 12 ? 4 : 5;
}

void SeenCardsOverviewScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    eyeButton = new TEV::Area("flightScene/eye.png", TEV::Area::BG_IMAGE);
    eyeButton->SetPosition(x, y);
    eyeButton->SetSize(85, 85);
    // Big enough for a finger on a small screen.
    eyeButton->minRealWidth = 0.18f;
    eyeButton->minRealHeight = 0.18f;
    eyeButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    root->Add(eyeButton);
    dimArea = new TEV::Area(0, 0, 0, 160);
    dimArea->SetSize(root->GetWidth(), root->GetHeight());
    dimArea->SetModelAlpha(0);
    root->Add(dimArea);
    // Added from last to first, so cards[0] ends as the last child of dimArea.
    for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
        (*card)->SetPivot(0.5f, 0.5f);
        // With the pivot in the middle, positions here and in the grid are those of card centres.
        restOnDeck(**card);
        if (deck)
            (*card)->SetCamera(deck->GetCamera());
        dimArea->Add(*card);
    }
}

void SeenCardsOverviewScene::restOnDeck(AdventureCard& card) const
{
    // Without a deck the card stays where it is, both on loading and on hiding.
    if (!deck)
        return;
    card.SetPosition(deck->GetX(), deck->GetY());
    card.SetScaleXY(0.8f * deck->GetScaleX(), 0.8f * deck->GetScaleY());
    card.SetModelValue(TEV::Component::PARAM_ANGLE_X, deck->modelValues[TEV::Component::PARAM_ANGLE_X]);
}

bool SeenCardsOverviewScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (shown)
            Hide();
        else
            Show();
        return true;
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

bool SeenCardsOverviewScene::OnBackButtonTapped()
{
    if (!shown)
        return false;
    // Handled only while the overview is open; when it is closed, the false above leaves the
    // button to the caller.
    Hide();
    return true;
}

void SeenCardsOverviewScene::Show()
{
    Game* game = GetZUDeze();
    if (game)
        if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
            main->Pause();
    // Show can come while the cards are still returning to the deck, and that movement must not go
    // on against the new one.
    for (Ptr<AdventureCard> const& card : cards)
        card->clearAnimations();
    PortraitPositioning();
    if (dimArea) {
        dimArea->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
        dimArea->SetVisible(true);
        dimArea->clearAnimations();
        dimArea->BeginAnimation();
        dimArea->SetModelAlpha(255);
        dimArea->CommitAnimation(0.5f, Kiln::ANIM_EASE_NONE);
    }
    shown = true;
    if (game)
        game->BringSceneToFront(this);
}

void SeenCardsOverviewScene::PortraitPositioning()
{
    int const n = int(cards.size());
    if (n == 0)
        return;
    int const a = Columns(n);
    float width = 0;
    float height = 0;
    FlightScene::VirtualScreenSize(width, height);
    // With 6 cards and a width of 1000 there are 3 columns and 4 gaps of 16: (1000 - 64) / 720 =
    // 1.3, and a card 240 wide becomes 312. The centres then lie at 172, 500 and 828, which leaves
    // 16 free at each edge.
    float const s = (std::trunc(width) - kGap * float(a + 1)) / (kCardWidth * float(a));
    for (int i = 0; i < n; ++i) {
        AdventureCard& card = *cards[size_t(i)];
        card.BeginAnimation();
        card.SetModelValue(TEV::Component::PARAM_ANGLE_X, 0.0f);
        card.SetScaleXY(s, s);
        card.SetPosition((float(i % a) + 0.5f) * (card.GetWidth() * s + kGap) + 8.0f,
                         (float(i / a) + 0.5f) * (card.GetHeight() * s + kGap) + 112.0f);
        // Later cards arrive later.
        card.CommitAnimation(0.33f + 0.33f * float(i) / float(n), Kiln::ANIM_EASE_QUAD_INOUT);
    }
}

void SeenCardsOverviewScene::Hide()
{
    int const n = int(cards.size());
    for (int i = 0; i < n; ++i) {
        AdventureCard& card = *cards[size_t(i)];
        card.clearAnimations();
        card.BeginAnimation();
        restOnDeck(card);
        // The last cards leave first.
        card.CommitAnimation(0.33f + (1.0f - float(i) / float(n)) * 0.33f, Kiln::ANIM_EASE_QUAD_INOUT);
    }
    if (dimArea) {
        dimArea->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        dimArea->clearAnimations();
        dimArea->BeginAnimation();
        dimArea->SetModelAlpha(0);
        // As long as the slowest card: the first one takes 0.33 + 0.33.
        dimArea->CommitAnimation(0.66f, Kiln::ANIM_EASE_NONE);
    }
    shown = false;
    if (Game* game = GetZUDeze())
        if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
            main->Resume();
}

void SeenCardsOverviewScene::RemoveCard(AdventureCard* card)
{
    if (card)
        for (auto it = cards.begin(); it != cards.end(); ++it)
            if ((*it)->Equals(Ptr<AdventureCard>(card))) {
                if ((*it)->GetParent())
                    (*it)->GetParent()->RemoveChild(*it);
                // The search has to end here, as the erase invalidates the iterator; a second
                // equal copy stays in the overview.
                cards.erase(it);
                break;
            }
    if (cards.empty() && eyeButton)
        eyeButton->SetVisible(false);
}

}  // namespace KQ
