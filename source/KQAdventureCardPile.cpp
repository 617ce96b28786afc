/*
 * Takes a pile of adventure cards through building: a request to open it is tested, then applied
 * or sent as an event, and the cards are laid out small or large. The Do methods change the state
 * and report to the player. Both layouts move the pile first and then place its cards, so an
 * animation starts from where the cards were seen. The held flag, set by a take and cleared by a
 * put-back, tells SetupModeSmall which piles keep their layers.
 */
#include "KQAdventureCardPile.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQIphoneXHelper.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipMiniature.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AdventureCardPile, "AdventureCardPile");

namespace {

constexpr float kCardSeconds = 0.5f;
constexpr float kRowX = 192.0f;
constexpr float kPileRowY = 16.0f;
constexpr float kRaisedY = -336.0f;
// Left edge to left edge, so the gap between neighbours is 136.73 - 109.09, about 27.6. In the
// real-time row pile 0 stands at 192 and pile 1 at about 328.7.
constexpr float kPileStep = 136.72726f;
constexpr float kPileWidth = 109.09091f;
constexpr float kPileHeight = 168.0f;
constexpr float kCardGap = 64.0f;
// The narrowest card of the large layout: more cards than fit at this width wrap.
constexpr float kMinLargeCardWidth = 150.0f;

// Stamps the event with the ids of the pile and the player before sending. Without a game the
// event is dropped and the caller is not told.
void sendPileEvent(AdventureCardPile& pile, Ptr<EventBultTimeSync> event, Player& player)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    event->SetComponentID(pile.GetComponentID());
    event->playerId = player.GetID();
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), player.GetID());
}

}  // namespace

AdventureCardPile::AdventureCardPile(int index) : TEV::Area(TEV::Area::BG_NONE), pileIndex(index)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
}

AdventureCardPile::~AdventureCardPile() = default;

// True means the tap was meant for the pile, not that the pile was taken: PlayerTakesPile reports
// nothing back.
bool AdventureCardPile::onTap(float, float)
{
    Game* game = GetZUDeze();
    Kiln::BaseScene* scene = game ? game->getCurrentScene().Get() : nullptr;
    if (!scene)
        return false;
    auto const* real = dynamic_cast<ShipBuildSceneReal const*>(scene);
    bool const tutorial = real && real->buildMode == ShipBuildSceneReal::BuildTutorial;
    if (!tutorial && !scene->Is(ShipBuildSceneTurn::CLASS_NAME))
        return false;
    PlayerTakesPile();
    return true;
}

void AdventureCardPile::PlayerTakesPile()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const here = session ? session->GetKQThisPlayer() : nullptr;
    if (here)
        here->TakeAdventurePile(Ptr<AdventureCardPile>(this));
}

void AdventureCardPile::TakeAdventureCardPile(Kiln::RefCountedPtr<Player> player)
{
    if (!player || player->takenPile || GetOwner())
        return;
    if (IsTurnBasedMission()) {
        // Only a pile seen before opens here, free; a first look costs points, and the turn
        // states ask for them.
        ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
        BuildPointsRules const* rules = scene ? scene->GetBuildPointsRules() : nullptr;
        if (rules && rules->IsAdventurePileSeenAlready(player.Get(), this))
            DoTakeAdventureCardPile(player);
        return;
    }
    if (player->state == Player::Building)
        sendPileEvent(*this, new EventTakeAdventureCardPile, *player);
}

bool AdventureCardPile::DoTakeAdventureCardPile(Kiln::RefCountedPtr<Player> player)
{
    // Tested again although the request was tested: between sending and applying, the pile may
    // have gone to another player, or this player may have opened a different one. The later take
    // then gets false.
    if (!player || player->takenPile || GetOwner())
        return false;
    player->OnAdventurePileTaken(this, true);
    held = true;
    return true;
}

void AdventureCardPile::DropAdventureCardPile(Kiln::RefCountedPtr<Player> player)
{
    if (!player)
        return;
    if (!IsTurnBasedMission())
        sendPileEvent(*this, new EventDropAdventureCardPile, *player);
    DoDropAdventureCardPile(player);
}

bool AdventureCardPile::DoDropAdventureCardPile(Kiln::RefCountedPtr<Player> player)
{
    if (!player || !GetOwner() || GetOwner() != player.Get())
        return false;
    player->OnAdventurePileDropped(this, true);
    held = false;
    return true;
}

// In child order, so back() is the top card. Children that are not adventure cards are passed
// over.
std::vector<Ptr<AdventureCard>> AdventureCardPile::GetCards() const
{
    std::vector<Ptr<AdventureCard>> out;
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (auto* card = dynamic_cast<AdventureCard*>(child.Get()))
            out.emplace_back(card);
    return out;
}

// Cards are placed relative to the pile, so they shift by the opposite of its move. Going from x
// 192 to 0 gives dx = -192, and a card at 40 goes to 232: 192 + 40 before, 0 + 232 after.
void AdventureCardPile::moveTo(float x, float y, float w, float h)
{
    float const dx = x - GetX(), dy = y - GetY();
    SetPosition(x, y);
    SetSize(w, h);
    for (Ptr<AdventureCard> const& card : GetCards())
        card->SetPosition(card->GetX() - dx, card->GetY() - dy);
}

CIwFVec2 AdventureCardPile::RowBasePoint(bool raised)
{
    if (raised)
        return CIwFVec2(kRowX, kRaisedY);
    if (IsRealTimeMission())
        return CIwFVec2(kRowX, kPileRowY);
    // Turn-based: below the status line and the clock, at least as far in as the finger
    // needs on a small screen.
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const x = screen ? screen->GetBiggerHeight(167.0f, 0.33f) : 167.0f;
    float const y = screen ? screen->GetBiggerHeight(110.0f, 0.19f) : 110.0f;
    return CIwFVec2(x + 60.0f, y + 16.0f);
}

void AdventureCardPile::SetupModeSmall(bool animate, ShipMiniature* miniature, bool raised)
{
    std::vector<Ptr<AdventureCard>> const cards = GetCards();
    if (cards.empty())
        return;
    bool const inLane = miniature != nullptr;
    if (inLane) {
        moveTo(miniature->GetX() + miniature->GetWidth() + 4.0f, miniature->GetY(), kHeldLaneWidth - 8.0f, 128.0f);
    } else {
        CIwFVec2 const base = RowBasePoint(raised);
        moveTo(base.x + float(pileIndex) * kPileStep, base.y + (raised ? 0.0f : IphoneXHelper::GetOffsetB()),
               kPileWidth, kPileHeight);
        hitMargin.left = 35.0f;
    }
    // Unheld piles drop to layer 1 first, and this pile may be among them; then it takes draw
    // layer 2. The other way round, a pile just put back would end on the same layer as its
    // neighbours.
    if (GameSession* session = GetZUDezeSession())
        for (Ptr<AdventureCardPile> const& pile : session->adventureCardManager.piles)
            if (pile && !pile->held)
                pile->SetLayersToAll(1);
    SetDrawLayerToAll(2);
    SetAnimLayer(5);
    Game* game = GetZUDeze();
    for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
        TEV::Component& c = **card;
        // The pivot goes to the middle before the animation begins, so turning and scaling work
        // about the card's centre from the start.
        if (animate) {
            c.clearAnimations();
            c.SetPivot(0.5f, 0.5f);
            c.BeginAnimation();
        } else {
            c.SetPivot(0.5f, 0.5f);
        }
        // The untidy stack is looks only: the looks generator leaves the rules' draws alone.
        float const r1 = game ? game->GetLooksRandom().GetRand() : 0.5f;
        float const r2 = game ? game->GetLooksRandom().GetRand() : 0.5f;
        float const r3 = game ? game->GetLooksRandom().GetRand() : 0.5f;
        if (inLane) {
            // Small enough that the untidy stack stays inside the lane.
            c.SetPosition(std::trunc(8.0f * r1) + 40.0f, std::trunc(8.0f * r2) + 60.0f);
            c.SetScaleXY(0.3f, 0.3f);
        } else {
            c.SetPosition(std::trunc(16.0f * r1) + 36.363636f, std::trunc(16.0f * r2) + 56.0f);
            c.SetScaleXY(0.39f, 0.39f);
        }
        // Whole degrees turned into radians: a draw of 0.75 gives 15 - 10 = 5 degrees, about
        // 0.087, and 0.5 gives an upright card.
        c.SetAngle((std::trunc(20.0f * r3) - 10.0f) * Kiln::kPi / 180.0f);
        (*card)->SetFacing(TEV::Card::FaceDown);
        if (animate)
            c.CommitAnimation(kCardSeconds, Kiln::AnimEaseType(2));
    }
    showEyes(true);
}

void AdventureCardPile::SetupModeLarge(bool animate)
{
    std::vector<Ptr<AdventureCard>> const cards = GetCards();
    TEV::Component* parent = GetParent();
    if (cards.empty() || !parent)
        return;
    showEyes(false);
    float const wp = parent->GetWidth(), hp = parent->GetHeight();
    moveTo(0.0f, 0.0f, wp, hp / 2.0f);
    SetLayersToAll(5);
    // Cards per line: all of them, unless that would make them narrower than the floor.
    int perLine = int(cards.size());
    // The 100 is the margin of both sides together. On a parent 2048 wide, ten cards would be
    // (1948 - 576) / 10 = 137.2 wide, below the floor, and nine about 159.6. So fourteen cards
    // take a line of nine and a line of five.
    auto widthFor = [wp](int count) { return (wp - 100.0f - kCardGap * float(count - 1)) / float(count); };
    while (perLine > 1 && widthFor(perLine) < kMinLargeCardWidth)
        --perLine;
    int const lines = (int(cards.size()) + perLine - 1) / perLine;
    float w = std::max(widthFor(perLine), 1.0f);
    float h = w * 462.0f / 300.0f;
    // Several lines share the pile's height less the gaps; a single line leaves 500 of it free. On
    // a parent 1536 high, two lines get (768 - 64) / 2 = 352 each and one line gets 268.
    float const room = lines > 1 ? (hp / 2.0f - kCardGap * float(lines - 1)) / float(lines) : hp / 2.0f - 500.0f;
    if (h > room) {
        h = std::max(room, 1.0f);
        w = h * 300.0f / 462.0f;
    }
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> const here = session ? session->GetThisPlayer() : nullptr;
    bool const showFront = !here || !here->HasAI();
    for (size_t i = 0; i < cards.size(); ++i) {
        AdventureCard& card = *cards[i];
        int const line = int(i) / perLine, column = int(i) % perLine;
        int const inLine = std::min(perLine, int(cards.size()) - line * perLine);
        float const left = (wp - (float(inLine) * w + kCardGap * float(inLine - 1))) / 2.0f;
        // Lines spread evenly around the middle of the pile, a quarter of the parent's height: two
        // lines sit half a step above and below it, a single line exactly on it.
        float const y = hp / 4.0f + (float(line) - float(lines - 1) / 2.0f) * (h + kCardGap);
        if (animate) {
            card.clearAnimations();
            card.SetPivot(0.5f, 0.5f);
            card.BeginAnimation();
        } else {
            card.SetPivot(0.5f, 0.5f);
        }
        card.SetPosition(left + w / 2.0f + float(column) * (w + kCardGap), y);
        // The card is scaled, not resized, so its own width stays the reference when the layout
        // runs again. A card 240 wide shown at 160 gets about 0.667.
        float const scale = card.GetWidth() > 0.0f ? w / card.GetWidth() : 1.0f;
        card.SetScaleXY(scale, scale);
        card.SetVisible(true);
        card.SetAngle(0.0f);
        if (animate) {
            if (showFront)
                card.SetFacing(TEV::Card::FaceUp);
            card.CommitAnimation(kCardSeconds, Kiln::AnimEaseType(2));
        } else {
            card.SetFacing(TEV::Card::FaceUp);
        }
    }
}

void AdventureCardPile::showEyes(bool visible)
{
    for (auto const& [colour, eye] : eyes)
        if (eye)
            eye->SetVisible(visible);
}

void AdventureCardPile::AddEye(int colour)
{
    Ptr<TEV::MultiArea>& eye = eyes[colour];
    std::vector<Ptr<AdventureCard>> const cards = GetCards();
    if (eye || cards.empty())
        return;
    eye = new TEV::MultiArea("buildScene/eye.psd");
    eye->SetSize(126.0f, 126.0f);
    if (TEV::Area* tint = eye->GetArea("eyecolor")) {
        uint32_t const abgr = Player::GetColorIw(Kiln::Color(colour));
        tint->SetModelColour(CIwColour{uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), uint8_t(abgr >> 24)});
    }
    // The mark becomes a child of this card and so moves and scales with it. One step is 126 - 30
    // = 96: colour 1 sits at 0, colour 2 at 96, colour 3 at 192.
    AdventureCard& top = *cards.back();
    // The marks of colours 1, 2, 3 ... stack down the top card.
    top.Add(Kiln::RefCountedPtr<TEV::Component>(eye.Get()), top.GetWidth() * 0.5f,
            (eye->GetHeight() - 30.0f) * float(colour - 1));
}

void AdventureCardPile::RemoveEyes()
{
    for (auto& [colour, eye] : eyes)
        if (eye) {
            // Emptying the entry matters as much as detaching the mark: AddEye makes none for a
            // colour whose entry is still filled.
            eye->RemoveFromParent();
            eye = nullptr;
        }
}

}  // namespace KQ
