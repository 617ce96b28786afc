#include "KQPlayer.h"

#include "KQGameSession.h"
#include "KQShipPart.h"

#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

namespace {

struct PlayerColour {
    uint8_t red, green, blue;
    const char* text;
};

// Colours 1 to 5 of a seat.
constexpr PlayerColour kPlayerColours[] = {
    {230, 40, 40, "red"},     {0, 150, 200, "blue"},     {80, 180, 50, "green"},
    {250, 240, 40, "yellow"}, {250, 150, 30, "nocolor"},
};

const PlayerColour* playerColourOf(Kiln::Color value)
{
    int const i = int(value);
    return i >= 1 && i <= 5 ? &kPlayerColours[i - 1] : nullptr;
}

}  // namespace

PlayerHand::~PlayerHand() = default;

Player::Player() : TEV::Player(GetZUDezeSession()) {}

Player::~Player() = default;

Kiln::String Player::GetMsgName() const
{
    Kiln::String out("<div color='");
    out.Append(GetPlayerColorAsHexadecimal());
    out.Append(Kiln::String("'>"));
    out.Append(name);
    out.Append(Kiln::String("</div>"));
    return out;
}

void Player::RemoveAI()
{
    Kiln::Player::RemoveAI();
    aiSettings = nullptr;
    aiId = Kiln::String();
}

Kiln::SerializationResult Player::Serialize(Kiln::Serializer& s)
{
    int32_t c = int32_t(colour);
    if (Kiln::SerializationResult r = s.formatter->Transfer(c, s.writing))
        return r;
    if (!s.writing)
        colour = Kiln::Color(c);
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(aiId, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(avatarFile, s))
        return r;
    // A computer opponent is one again before the base fields are read.
    if (!s.writing && !aiId.isEmpty() && !aiSettings) {
        aiSettings = new AISettings;
        aiSettings->idName = aiId;
    }
    int32_t count = int32_t(availableShipPlans.size());
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    if (s.writing) {
        for (Kiln::String planName : availableShipPlans)
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(planName, s))
                return r;
    } else {
        if (count < 0 || count > 4096)
            return Kiln::SERIALIZATION_OUT_OF_RANGE;
        availableShipPlans.clear();
        for (int32_t i = 0; i < count; ++i) {
            Kiln::String planName;
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(planName, s))
                return r;
            availableShipPlans.insert(planName);
        }
    }
    return Kiln::Player::Serialize(s);
}

void Player::CreateShip(Kiln::RefCountedPtr<ShipPlan> plan, float x, float y, float width, float height, bool flipSide)
{
    GameSession* session = GetZUDezeSession();
    if (!plan || !session)
        return;
    // The cells must be nameable by game events.
    session->SetRegisteringComponents(true);
    ship = new Ship;
    ship->SetOwner(this);
    ship->otherSide = flipSide;
    ship->SetPosition(x, y);
    ship->SetSize(width, height);
    ship->SetPlan(plan);
}

void Player::CreateHand(float x, float y, float width, float height)
{
    hand = new PlayerHand;
    hand->SetPosition(x, y);
    hand->SetSize(width, height);
    hand->SetOwner(this);
}

void Player::Clear()
{
    ship = nullptr;
    hand = nullptr;
}

void Player::ClearHand()
{
    if (!hand)
        return;
    std::vector<Ptr<TEV::Component>> const children = hand->GetChildren();
    for (Ptr<TEV::Component> const& child : children)
        hand->RemoveChild(child);
}

void Player::PutToHand(TEV::Component* component)
{
    if (!hand || !component || HasInHand(component))
        return;
    ClearHand();
    component->ChangeParent(hand, true);
    component->SetOwner(this);
}

bool Player::HasInHand(TEV::Component* component) const
{
    return hand && component && component->GetParent() == hand.Get();
}

ShipPart* Player::GetPartInHand() const
{
    if (!hand || hand->GetChildren().size() != 1)
        return nullptr;
    return dynamic_cast<ShipPart*>(hand->GetChildren().front().Get());
}

void Player::SetColor(Kiln::Color value)
{
    colour = value == Kiln::COLOR_NONE ? Kiln::COLOR_RED : value;
}

uint32_t Player::GetColorIw(Kiln::Color value)
{
    PlayerColour const* c = playerColourOf(value);
    if (!c)
        return 0xFFFFFFFFu;
    return 0xFF000000u + uint32_t(c->blue) * 65536u + uint32_t(c->green) * 256u + uint32_t(c->red);
}

Kiln::String Player::GetColorText() const
{
    PlayerColour const* c = playerColourOf(colour);
    return Kiln::String(c ? c->text : "nocolor");
}

void Player::TokenTaken(int32_t n)
{
    state = FinishedBuilding;
    orderToken = n;
}

void Player::NewPartRevealed(ShipPart* part)
{
    if (part)
        revealedParts.push_back(part);
}

std::vector<Kiln::String> Player::GetAvailableShipPlans() const
{
    return {availableShipPlans.begin(), availableShipPlans.end()};
}

}  // namespace KQ
