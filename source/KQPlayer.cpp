/*
 * Holds what belongs to one seat of the game: its computer opponent, ship and miniature, hand,
 * collected parts and adventure cards. SetAI turns a description file into aiSettings, which
 * CreateBuildingAI hands to the kind of builder the mission calls for, and the Notify methods pass
 * turn events on to that builder. Serialize stores the opponent's id rather than its settings and
 * runs SetAI again when reading. For adventure piles, the Take and Drop methods check ownership,
 * play sounds and ask the pile, while the On... methods update the player, the pile's display and
 * the building scene.
 */
#include "KQPlayer.h"
#include "KQOrdinalToken.h"

#include "KQAIInfo.h"
#include "KQAlterEgoBuildingPaPAI.h"
#include "KQBuildingRealAI.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQSounds.h"
#include "KQTuTBuildingRealAI.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <algorithm>
#include <string>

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

// Colours count from 1 and the table from 0, so colour 1 is entry 0, red. Anything outside 1 to 5
// gives null, which callers turn into their own default.
const PlayerColour* playerColourOf(Kiln::Color value)
{
    int const i = int(value);
    return i >= 1 && i <= 5 ? &kPlayerColours[i - 1] : nullptr;
}

// The opponent a description file that does not load falls back to.
constexpr const char* kFallbackAI = "aiConfigs/default/easyBasic.ai";

// An opponent id comes with saved games and other devices' mission descriptions: it may
// name a description file of the game's own folders only, never a drive, an absolute path
// or a way out through "..".
bool isOpponentFile(const Kiln::String& id)
{
    std::string const path = id.c_str();
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    std::string::size_type start = 0;
    // Each part between slashes of either kind is compared whole, so "a/../b" is refused while
    // "a..b" passes. The test is <= so that an id ending in a slash still has its last, empty part
    // looked at before the loop ends.
    while (start <= path.size()) {
        std::string::size_type const end = path.find_first_of("/\\", start);
        std::string const part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Any word but "hard" and "easy" counts as normal.
AISettings::EDifficulty difficultyOf(const Kiln::String& word)
{
    if (word == "hard")
        return AISettings::Hard;
    if (word == "easy")
        return AISettings::Easy;
    return AISettings::Normal;
}

// The opponent's name from its id in the "aiStrings" table; a turn-based id ends in "_pap".
Kiln::String aiNameOf(const Kiln::String& idName)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager(Kiln::String("aiStrings")) : nullptr;
    if (!strings)
        return Kiln::String();
    return strings->Msg(AIInfo::WithoutPap(idName));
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
    // A name is the player's own text: it must not open a tag of the markup.
    out.Append(Kiln::String::escapeHTML(name.c_str()));
    out.Append(Kiln::String("</div>"));
    return out;
}

// Clearing aiId matters as much as dropping the builders: Serialize makes a player with an id a
// computer opponent again when reading.
void Player::RemoveAI()
{
    Kiln::Player::RemoveAI();
    aiSettings = nullptr;
    aiId = Kiln::String();
    buildingAI = nullptr;
    flightAI = nullptr;
}

// The id is kept as given even when the fallback file is used, so a saved game writes the same id
// again. Each way out leaves aiSettings set; a failure to get any tree leaves name and avatar as
// they were.
void Player::SetAI(const Kiln::String& id)
{
    aiId = id;
    Ptr<Kiln::Config> tree = isOpponentFile(id) ? Kiln::Config::LoadFromYaml(id.c_str()) : nullptr;
    if (!tree || !tree->IsMap())
        tree = Kiln::Config::LoadFromYaml(kFallbackAI);
    // Without either file the opponent keeps the defaults of every key.
    if (!tree || !tree->IsMap())
        tree = Kiln::Config::LoadFromYamlString(Kiln::String("{}"));
    if (!tree) {
        aiSettings = new AISettings;
        return;
    }
    Kiln::String const idName = tree->GetValueAsString("idName");
    SetName(tree->HasKey("name") ? tree->GetValueAsString("name") : aiNameOf(idName));
    if (tree->HasKey("avatar"))
        SetAvatar(tree->GetValueAsString("avatar"));
    Ptr<AISettings> settings = new AISettings;
    settings->idName = idName;
    // A "settings" entry replaces the three separate files; without it each of them has its own
    // default path.
    if (tree->HasKey("settings")) {
        settings->LoadFromConfigs(tree->GetValueAsString("settings"));
    } else {
        settings->LoadPreferences(tree->GetValueAsString("preferencesSettings", "aiConfigs/settingBase.aipref"));
        settings->LoadQuality(tree->GetValueAsString("qualitySettings", "aiConfigs/settingBase.aiqual"));
        settings->LoadDelays(tree->GetValueAsString("speedSettings", "aiConfigs/settingBase.aispeed"));
    }
    // These single values come after the files because speed and quality modify what was loaded
    // and would otherwise be overwritten.
    if (tree->HasKey("difficulty"))
        settings->difficulty = difficultyOf(tree->GetValueAsString("difficulty"));
    if (tree->HasKey("speed"))
        settings->ModifyBuildSpeed(tree->GetValueAsFloat("speed"));
    if (tree->HasKey("quality"))
        settings->ModifyBuildQuality(tree->GetValueAsFloat("quality"));
    if (tree->HasKey("stupidity"))
        settings->stupidity = tree->GetValueAsFloat("stupidity");
    aiSettings = settings;
}

void Player::CreateBuildingAI()
{
    Game* game = GetZUDeze();
    if (!HasAI() || !game || !game->missionHandler)
        return;
    // 0 to 999: a draw of exactly 1 must not give 1000.
    Kiln::Random own(0);
    unsigned const seed = unsigned(Kiln::Random::ToIndex(ComputerRandom(own).GetRand(), 1000));
    Ptr<Player> const self(this);
    // The order counts: a tutorial gets its own builder whatever its game type, then game type 0
    // gets the real-time one, and the opponent's id is looked at only for the remaining types.
    if (game->missionHandler->description.isTutorial)
        buildingAI = new TuTBuildingRealAI(self, aiSettings, seed);
    else if (game->missionHandler->description.gameType == 0)
        buildingAI = new BuildingRealAI(self, aiSettings, seed);
    else if (aiSettings->idName == OpponentId("alterEgo"))
        buildingAI = new AlterEgoBuildingPaPAI(self, aiSettings, seed);
    else
        buildingAI = new BuildingPaPAI(self, aiSettings, seed);
}

// Online, the generator is seeded from the game's seed, the seat and the round, so equal inputs
// give equal draws on each device, and seats and rounds differ. The sum is unsigned and may wrap:
// seat id 0 in round 0 adds 2654435761 + 40503. The result may refer to own, so own must outlive
// its use. The game must exist, which CreateBuildingAI has checked.
const Kiln::Random& Player::ComputerRandom(Kiln::Random& own) const
{
    Game* game = GetZUDeze();
    if (!game->missionHandler || !game->missionHandler->description.isOnline)
        return game->GetRandom();
    own = Kiln::Random(game->GetRandom().seed + 2654435761u * uint32_t(GetID().value + 1) +
                       40503u * uint32_t(game->missionHandler->currentRound + 1));
    return own;
}

// Only a turn-based builder has turns to start; with another kind, or none, the cast gives null
// and nothing happens. The two methods below work the same way.
void Player::NotifyAIToPlay()
{
    if (auto* ai = dynamic_cast<BuildingPaPAI*>(buildingAI.Get()))
        ai->StartTurn();
}

void Player::NotifyAIToNotPlay()
{
    if (auto* ai = dynamic_cast<BuildingPaPAI*>(buildingAI.Get()))
        ai->EndTurn();
}

void Player::NotifyAIEventApplied()
{
    if (auto* ai = dynamic_cast<BuildingPaPAI*>(buildingAI.Get()))
        ai->EventApplied();
}

// Reading and writing share this one path, so the order of the fields is the format: colour,
// opponent id, avatar, ship plans, then the base fields. A result other than zero is an error and
// ends the transfer at once, leaving the fields read so far changed.
Kiln::SerializationResult Player::Serialize(Kiln::Serializer& s)
{
    int32_t c = int32_t(colour);
    if (Kiln::SerializationResult r = s.formatter->Transfer(c, s.writing))
        return r;
    if (!s.writing) {
        // Records come from saves and other devices: only the enum's own values are colours.
        if (c < Kiln::COLOR_NONE || c > Kiln::COLOR_CYAN)
            return Kiln::SERIALIZATION_OUT_OF_RANGE;
        colour = Kiln::Color(c);
    }
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(aiId, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(avatarFile, s))
        return r;
    // A computer opponent is one again before the base fields (and so the name) are read.
    if (!s.writing && !aiId.isEmpty())
        SetAI(aiId);
    int32_t count = int32_t(availableShipPlans.size());
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    if (s.writing) {
        // The names are copied because Serialize takes a reference it may write to, and the
        // elements of the set are constant.
        for (Kiln::String planName : availableShipPlans)
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(planName, s))
                return r;
    } else {
        // The count is read from the data, so it is bounded before the loop trusts it; a negative
        // one or one above 4096 fails the read.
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

// Without a plan or a session nothing happens and the present ship stays.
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
    ship->SetAvatar(CreateAvatar());
    ship->SetPlan(plan);
    ship->PrepareTimer();
}

Ptr<Avatar> Player::CreateAvatar() const
{
    Ptr<Avatar> avatar = new Avatar;
    // The player's colour shows as the disc round the picture.
    avatar->SetViewType(Avatar::VIEW_PLAIN);
    avatar->SetAvatarColor(colour);
    avatar->SetAvatarFile(avatarFile);
    if (replacedByAI)
        avatar->SetAIAvatar();
    return avatar;
}

void Player::SetAvatar(const Kiln::String& file)
{
    avatarFile = file;
    if (miniatureAvatar)
        miniatureAvatar->SetAvatarFile(file);
}

// The avatar is reached through the ship, so it has to be detached before the reference is
// dropped.
void Player::DeleteShip()
{
    if (ship) {
        // A small ship's avatar stands in its miniature.
        if (ship->avatar)
            ship->avatar->RemoveFromParent();
        ship->RemoveFromParent();
    }
    ship = nullptr;
}

void Player::DeleteShipMiniature()
{
    if (shipMiniature)
        shipMiniature->RemoveFromParent();
    shipMiniature = nullptr;
    miniatureAvatar = nullptr;
}

// Needs a ship with a plan. With an avatar, the picture overhangs the top right corner: on a
// miniature 200 wide it stands at x 172 and, being 68 wide, ends 40 past the edge.
void Player::CreateShipMiniature(float x, float y, float width, float height, bool withAvatar)
{
    if (!ship || !ship->plan)
        return;
    // A second one would stand on the first, each with an avatar.
    DeleteShipMiniature();
    shipMiniature = new ShipMiniature;
    shipMiniature->Create(ship, x, y, width, height, withAvatar);
    if (!withAvatar)
        return;
    miniatureAvatar = new Avatar;
    miniatureAvatar->SetAvatarColor(colour);
    miniatureAvatar->SetViewType(Avatar::VIEW_MINIATURE);
    miniatureAvatar->SetAvatarFile(avatarFile);
    miniatureAvatar->SetSize(68.0f, 72.0f);
    shipMiniature->Add(Ptr<TEV::Component>(miniatureAvatar.Get()), width - 28.0f, -20.0f);
    if (replacedByAI)
        miniatureAvatar->SetAIAvatar();
}

void Player::CreateHand(float x, float y, float width, float height)
{
    hand = new PlayerHand;
    hand->SetPosition(x, y);
    hand->SetSize(width, height);
    hand->SetOwner(this);
}

// Only lets go of the references; unlike DeleteShip and DeleteShipMiniature it takes nothing out
// of its parent.
void Player::Clear()
{
    ship = nullptr;
    shipMiniature = nullptr;
    takenPile = nullptr;
    hand = nullptr;
}

void Player::ClearHand()
{
    if (!hand)
        return;
    // A copy of the list, since removing children changes the one being walked.
    std::vector<Ptr<TEV::Component>> const children = hand->GetChildren();
    for (Ptr<TEV::Component> const& child : children)
        hand->RemoveChild(child);
}

// The hand holds one thing at a time, which the two getters below rely on. A component already
// there is refused first, as ClearHand would otherwise throw it out.
void Player::PutToHand(TEV::Component* component)
{
    if (!hand || !component || HasInHand(component))
        return;
    ClearHand();
    component->ChangeParent(hand, true);
    component->SetOwner(this);
    if (IsThisPlayer())
        return;
    // Shown flying to the miniature of the player who took it.
    bool const toMiniature = shipMiniature && shipMiniature->IsVisible();
    component->BeginAnimation();
    // With a miniature at x 100, y 50 and 200 wide, the target is 300, 114; without a visible one
    // it is 0, 0. The component shrinks to 0.3 on the way, in 0.4 s.
    component->SetPosition(toMiniature ? shipMiniature->GetX() + shipMiniature->GetWidth() : 0.0f,
                           toMiniature ? shipMiniature->GetY() + 64.0f : 0.0f);
    component->SetScaleXY(0.3f, 0.3f);
    component->AddAnimationKeyframe(0.4f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

bool Player::HasInHand(TEV::Component* component) const
{
    return hand && component && component->GetParent() == hand.Get();
}

// Null unless the hand holds exactly one child and that child is a ship part;
// GetOrdinalTokenInHand applies the same test for a token.
ShipPart* Player::GetPartInHand() const
{
    if (!hand || hand->GetChildren().size() != 1)
        return nullptr;
    return dynamic_cast<ShipPart*>(hand->GetChildren().front().Get());
}

OrdinalToken* Player::GetOrdinalTokenInHand() const
{
    if (!hand || hand->GetChildren().size() != 1)
        return nullptr;
    return dynamic_cast<OrdinalToken*>(hand->GetChildren().front().Get());
}

void Player::SetColor(Kiln::Color value)
{
    colour = value == Kiln::COLOR_NONE ? Kiln::COLOR_RED : value;
}

// Packed as alpha, blue, green, red from the top byte down: colour 1 (230, 40, 40) gives
// 0xFF2828E6. A colour outside the table gives opaque white.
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

// Only colours 1 to 4 have a glow; the fifth has the text "nocolor" and gives an empty name, as
// does a missing ship or plan. For colour 1 the name starts "ships/glowred-ship", followed by the
// plan's type.
Kiln::String Player::GetShipGlowFileName() const
{
    int const c = int(colour);
    if (c < 1 || c > 4 || !ship || !ship->plan)
        return Kiln::String();
    Kiln::String name("ships/glow");
    name.Append(GetColorText());
    name.Append(Kiln::String("-ship"));
    name.Append(ship->plan->GetTypeStr());
    name.Append(Kiln::String(".png"));
    return name;
}

// Taking an order token is what ends building for the player.
void Player::TokenTaken(int32_t n)
{
    state = FinishedBuilding;
    orderToken = n;
}

// The list holds plain pointers and does not keep the part alive.
void Player::NewPartRevealed(ShipPart* part)
{
    if (part)
        revealedParts.push_back(part);
}

// Each card is listed once, so RemoveCardSeen need erase only the first match.
void Player::AddCardSeen(Ptr<AdventureCard> card)
{
    if (card && !IsCardSeen(card))
        cardsSeen.push_back(std::move(card));
}

bool Player::RemoveCardSeen(Ptr<AdventureCard> card)
{
    auto const found = std::find(cardsSeen.begin(), cardsSeen.end(), card);
    if (found == cardsSeen.end())
        return false;
    cardsSeen.erase(found);
    return true;
}

bool Player::IsCardSeen(Ptr<AdventureCard> card) const
{
    return std::find(cardsSeen.begin(), cardsSeen.end(), card) != cardsSeen.end();
}

void Player::StoreShipPartsFromBelts(ShipPartsBelt* first, ShipPartsBelt* second, ShipPartsBelt* third)
{
    CopyShipPartsBeltIntoShipPartsList(first, revealedParts);
    CopyShipPartsBeltIntoShipPartsList(second, secondBeltParts);
    CopyShipPartsBeltIntoShipPartsList(third, thirdBeltParts);
}

// A null belt leaves the list empty, not as it was. The parts keep the belt's order and lose their
// visual state before they are stored.
void Player::CopyShipPartsBeltIntoShipPartsList(ShipPartsBelt* belt, std::list<ShipPart*>& list)
{
    list.clear();
    if (!belt)
        return;
    for (Ptr<ShipPart> const& part : belt->GetParts()) {
        part->SetRevealingPlayerVisualState(false);
        if (part->GetVisualState())
            part->ClearVisualState();
        list.push_back(part.Get());
    }
}

// True for a part that now stands somewhere other than a belt, such as in a hand. A part with no
// parent counts as still available.
bool Player::NewShipPartsControllPred(const ShipPart* part)
{
    TEV::Component const* place = part ? part->GetParent() : nullptr;
    return place && !dynamic_cast<ShipPartsBelt const*>(place);
}

void Player::LoadShipPartsIntoBelts(ShipPartsBelt* first, ShipPartsBelt* second, ShipPartsBelt* third)
{
    // Filtered before the visual state is set below, so that parts placed elsewhere in the
    // meantime are neither marked nor pulled back into a belt.
    for (std::list<ShipPart*>* list : {&revealedParts, &secondBeltParts, &thirdBeltParts})
        list->remove_if(NewShipPartsControllPred);
    for (ShipPart* part : revealedParts)
        part->SetRevealingPlayerVisualState(true);
    LoadShipPartsListIntoShipPartsBelt(first, revealedParts);
    LoadShipPartsListIntoShipPartsBelt(second, secondBeltParts);
    LoadShipPartsListIntoShipPartsBelt(third, thirdBeltParts);
}

void Player::LoadShipPartsListIntoShipPartsBelt(ShipPartsBelt* belt, const std::list<ShipPart*>& list)
{
    if (!belt)
        return;
    // Emptied first, so loading twice does not list a part twice.
    belt->Clear();
    for (ShipPart* part : list)
        belt->AddShipPart(part, 0.0f, true, false, true);
}

std::vector<Kiln::String> Player::GetAvailableShipPlans() const
{
    return {availableShipPlans.begin(), availableShipPlans.end()};
}

std::vector<Kiln::String> Player::GetAvailableShipPlans(ShipPlan::Type type) const
{
    std::vector<Kiln::String> names;
    Game* const game = GetZUDeze();
    if (!game)
        return names;
    for (Kiln::String const& name : availableShipPlans)
        if (game->GetShipPlanHelper().GetTypeFromName(name) == type)
            names.push_back(name);
    return names;
}

}  // namespace KQ

namespace KQ {

// A pile can be taken when it is free or already this player's. This method leaves takenPile
// alone; OnAdventurePileTaken sets it.
void Player::TakeAdventurePile(Ptr<AdventureCardPile> pile)
{
    if (!pile || (pile->GetOwner() && pile->GetOwner() != this))
        return;
    Ptr<Player> const self(this);
    pile->TakeAdventureCardPile(self);
    if (!IsThisPlayer())
        Sounds::PlayIfAny("BuildOpponentShowAdventureCards");
    else if (state == Building)
        Sounds::PlayIfAny("BuildShowAdventureCards");
    // Looking at the cards welds the tile just placed.
    if (IsRealTimeMission() && ship && ship->firstPartDropped && !ship->firstPartFixed)
        ship->FixLastPart(nullptr);
}

void Player::DropAdventurePile(Ptr<AdventureCardPile> pile)
{
    if (!pile || pile->GetOwner() != this)
        return;
    Ptr<Player> const self(this);
    Sounds::PlayIfAny(IsThisPlayer() ? "BuildHideAdventureCards" : "BuildOpponentHideAdventureCards");
    pile->DropAdventureCardPile(self);
}

void Player::OnAdventurePileTaken(Ptr<AdventureCardPile> pile, bool animate)
{
    if (!pile)
        return;
    GameSession const* session = GetZUDezeSession();
    // While a turn-based session is loading, the pile keeps its owner and display and the scene is
    // left alone. The cards are still recorded as seen at the end, so that knowledge survives the
    // loading.
    bool const replayingTurns = !IsRealTimeMission() && session && session->IsLoading();
    if (!replayingTurns) {
        pile->SetOwner(this);
        takenPile = pile;
        // This device's player sees the pile large, with the heap hidden for it; another player's
        // pile is shown small at that player's miniature.
        if (IsThisPlayer()) {
            pile->SetupModeLarge(animate);
            if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent()) {
                if (scene->heap)
                    scene->heap->Hide();
                scene->OnShowEnemyShip();
            }
        } else {
            pile->SetupModeSmall(animate, shipMiniature.Get(), false);
        }
    }
    for (Ptr<AdventureCard> const& card : pile->GetCards())
        AddCardSeen(card);
}

// The lock depends on the ship of this device's player, whoever dropped the pile: a dropped first
// tile opens it in real time, while turn-based building needs it fixed. Without such a player or
// ship the pile stays unlocked. When takenPile is empty, as after a take during loading, the
// display is not touched.
void Player::OnAdventurePileDropped(Ptr<AdventureCardPile> pile, bool animate)
{
    if (pile)
        pile->SetOwner(nullptr);
    GameSession const* session = GetZUDezeSession();
    auto const* here = session ? dynamic_cast<Player const*>(session->GetThisPlayer().Get()) : nullptr;
    if (takenPile) {
        // Out of reach again until this device's player has a tile on the ship (welded, in
        // turn-based building).
        bool locked = false;
        if (here && here->ship)
            locked = IsRealTimeMission() ? !here->ship->firstPartDropped : !here->ship->firstPartFixed;
        takenPile->SetupModeSmall(animate, nullptr, locked);
    }
    if (here == this)
        if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent()) {
            if (scene->heap)
                scene->heap->Unhide();
            scene->OnHideEnemyShips();
        }
    // Reset last, because the display step above still works on it.
    takenPile = nullptr;
}

}  // namespace KQ
