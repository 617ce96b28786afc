// Damage in flight: what a hit destroys, the pieces the rest of the ship falls into and the
// piece to keep, the tiles breaking off, and the staged token losses a computer opponent
// tries and takes back. Pieces and their cells come in grid and flood order, never in the
// order of addresses, so the same hit always gives the same pieces.
#include "KQShip.h"

#include "KQGameSession.h"
#include "KQShipPartHelper.h"
#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>

namespace KQ {

namespace {

bool holds(std::vector<Ptr<ShipSlot>> const& cells, ShipSlot const* cell)
{
    return std::find_if(cells.begin(), cells.end(), [cell](Ptr<ShipSlot> const& c) { return c.Get() == cell; }) !=
           cells.end();
}

void appendOnce(std::vector<Ptr<ShipSlot>>& cells, Ptr<ShipSlot> const& cell)
{
    if (!holds(cells, cell.Get()))
        cells.push_back(cell);
}

int32_t cargoValue(TokenCargo::CargoType colour)
{
    return colour >= TokenCargo::Blue && colour <= TokenCargo::Red ? int32_t(colour) : 0;
}

}  // namespace

// ---- Token queue: commit, save and restore -----------------------------------------------

void Ship::RemoveTokensToRemove(bool keepPowered)
{
    std::vector<Ptr<Token>> const spent = std::move(tokensToRemove);
    tokensToRemove.clear();
    for (Ptr<Token> const& token : spent)
        GetTokenManager()->RemoveToken(token);
    if (!keepPowered)
        poweredParts.clear();
}

void Ship::SaveTokensToRemove()
{
    savedTokensToRemove = tokensToRemove;
    savedPoweredParts = poweredParts;
}

void Ship::RestoreTokensToRemove()
{
    ClearTokensToRemove();
    for (Ptr<Token> const& token : savedTokensToRemove)
        AddTokenToRemove(token, false);
    savedTokensToRemove.clear();
    poweredParts = std::move(savedPoweredParts);
    savedPoweredParts.clear();
}

void Ship::RevertDamage()
{
    ShipPartType* const whole = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Booze);
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipSlot* const cell = slots[i].Get();
        if (!cell)
            continue;
        cell->RevertGhostPart();
        if (cell->fragileBroken && whole)
            if (ShipPart* const part = cell->HeldPart())
                part->type = whole;
        cell->fragileBroken = false;
    }
    ClearTokenToRemove(nullptr, false);
}

void Ship::RemoveToBeRemoved()
{
    for (Ptr<ShipSlot> const& cell : toBeRemoved) {
        if (Ptr<ShipPart> const part = cell->GetPart())
            GetTokenManager()->RemoveTokens(part, Token::AnyToken, -1, true);
        cell->RemoveFromParent();
    }
    toBeRemoved.clear();
}

// ---- Breaking ------------------------------------------------------------------------------

Ship::ShipBreakingResults Ship::BreakTheShip(Ptr<ShipSlot> hit, int cardsLeft)
{
    ShipBreakingResults results;
    if (!hit)
        return results;
    // The queue is only borrowed: a computer player prices hits while a choice it tries, or
    // the flight state, keeps cells queued. Cells are only appended to it below, so what was
    // queued before stays its first cells.
    size_t const queuedBefore = toBeRemoved.size();
    results.destroyedSlots.push_back(hit);
    ExplodeExplosiveCargo(results.destroyedSlots);
    for (Ptr<ShipSlot> const& destroyed : results.destroyedSlots) {
        BreakTheFragileCargo(destroyed, results);
        AddToBeRemoved(destroyed);
    }

    BreakingScratch& scratch = breakingScratch;
    // Each piece's cells are marked as the flood reaches them, so no later cell starts the
    // same piece again.
    queuedMarks(scratch.queued);
    joins(scratch.grid);
    Joins const& grid = scratch.grid;
    // The grid index of the cell holding the tile, or -1: cellOf, with the tiles at hand.
    auto const indexOf = [this, &grid](ShipPart const* part) {
        ShipSlot const* cell = part ? part->GetShipSlot() : nullptr;
        if (!cell || cell->index < 0 || uint32_t(cell->index) >= slots.size() ||
            slots[uint32_t(cell->index)].Get() != cell || grid.tiles[size_t(cell->index)] != part)
            return -1;
        return int(cell->index);
    };

    TokenType const anyToken(Token::AnyToken, TokenCrew::AnyCrew, TokenCrew::NoBlueAlien, TokenCargo::AnyCargo,
                             TokenBattery::AnyBattery);
    // Each tile's first token not queued for removal, by grid index, from one walk of the
    // token list: asking the manager tile by tile would walk it for every tile.
    std::vector<Token*>& firstToken = scratch.firstToken;
    firstToken.assign(slots.size(), nullptr);
    ShipTokenManager const& tokens = *GetTokenManager();
    for (Ptr<TokenSlot> const& slot : tokens.slots) {
        int const at = slot->token ? indexOf(slot->part) : -1;
        if (at >= 0 && !firstToken[size_t(at)] && anyToken.Compare(slot->token.Get()) &&
            (tokensToRemove.empty() || !IsTokenToRemove(slot->token)))
            firstToken[size_t(at)] = slot->token.Get();
    }
    // The pieces in the grid order of their first cells, each in flood order.
    scratch.members.clear();
    scratch.pieceStarts.clear();
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (grid.tiles[i] && !scratch.queued[i]) {
            scratch.pieceStarts.push_back(scratch.members.size());
            flood(i, scratch.queued, grid, scratch.members);
        }
    scratch.pieceStarts.push_back(scratch.members.size());

    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* const engine = types ? types->GetNamed(ShipPartTypeManager::Engine) : nullptr;
    ShipPartType const* const doubleEngine = types ? types->GetNamed(ShipPartTypeManager::EngineDouble) : nullptr;
    size_t const pieceCount = scratch.pieceStarts.size() - 1;
    results.pieces.resize(pieceCount);
    for (size_t p = 0; p < pieceCount; ++p) {
        ShipPiece& piece = results.pieces[p];
        uint32_t const* const first = scratch.members.data() + scratch.pieceStarts[p];
        uint32_t const* const last = scratch.members.data() + scratch.pieceStarts[p + 1];
        piece.cells.reserve(size_t(last - first));
        for (uint32_t const* member = first; member != last; ++member)
            piece.cells.push_back(slots[*member]);
        // The cells are staged in the queue too where a radioactive tile can tell: the
        // queue decides what it radiates, and it is emptied again below.
        if (grid.radioactive)
            for (Ptr<ShipSlot> const& cell : piece.cells)
                AddToBeRemoved(cell);
        bool batterySeen = false;
        bool doubleEngineSeen = false;
        for (uint32_t const* member = first; member != last; ++member) {
            ShipPart const* part = grid.tiles[*member];
            if (Token const* token = firstToken[*member]) {
                if (token->kind == Token::Crew) {
                    auto const kind = static_cast<TokenCrew const*>(token)->crewType;
                    piece.hasCrew = piece.hasCrew || kind == TokenCrew::Human || kind == TokenCrew::HumanVip;
                }
                batterySeen = batterySeen || token->kind == Token::Battery;
            }
            ShipPartType const* const type = part->getType(false);
            piece.hasEngine = piece.hasEngine || (engine && type == engine);
            doubleEngineSeen = doubleEngineSeen || (doubleEngine && type == doubleEngine);
            piece.hasEngine = piece.hasEngine || (batterySeen && doubleEngineSeen);
            if (piece.hasCrew && piece.hasEngine)
                break;
        }
    }
    restoreQueue(queuedBefore);

    if (results.pieces.size() < 2) {
        results.keptPiece = 0;
        results.autoChoice = true;
        return results;
    }
    // The cargo of each cargo hold, by grid index, from one more walk of the token list.
    std::vector<float>& cargo = scratch.cargo;
    cargo.assign(slots.size(), 0.0f);
    for (Ptr<TokenSlot> const& slot : tokens.slots) {
        int const at = slot->token && slot->token->kind == Token::Cargo ? indexOf(slot->part) : -1;
        ShipPartType const* type = at >= 0 ? slot->part->getType(false) : nullptr;
        if (type && type->IsCargoType() && (tokensToRemove.empty() || !IsTokenToRemove(slot->token)))
            cargo[size_t(at)] += float(cargoValue(static_cast<TokenCargo*>(slot->token.Get())->cargoType));
    }
    GameSession const* session = GetZUDezeSession();
    float const round = float(session ? session->GetRound() : 0);
    float best = -99999.0f;
    float second = -99999.0f;
    for (size_t i = 0; i < pieceCount; ++i) {
        ShipPiece const& piece = results.pieces[i];
        float value = float(piece.cells.size());
        float held = 0.0f;
        for (size_t k = scratch.pieceStarts[i]; k < scratch.pieceStarts[i + 1]; ++k)
            held += cargo[scratch.members[k]];
        value += held * (piece.hasCrew ? 1.0f : 0.5f);
        if (!piece.hasCrew)
            value -= 4.0f * round;
        else if (piece.hasEngine)
            value += float(cardsLeft) / 6.0f;
        // A later piece wins a tie.
        if (value >= best) {
            second = best;
            best = value;
            results.keptPiece = int32_t(i);
        } else if (value > second) {
            second = value;
        }
    }
    float const lead = best - second;
    results.autoChoice = (second <= 3.0f - 4.0f * round && lead >= 4.0f * round) || lead > 8.0f * round;
    return results;
}

void Ship::restoreQueue(size_t count)
{
    // Emptying the queue radiates from every radioactive tile in it, and queueing the first
    // cells again takes that back, in that order; without one, cutting the queue back is
    // the same.
    bool const radiates = std::any_of(toBeRemoved.begin(), toBeRemoved.end(), [](Ptr<ShipSlot> const& cell) {
        return ShipPartRadioactive::Of(cell ? cell->HeldPart() : nullptr) != nullptr;
    });
    if (!radiates) {
        toBeRemoved.resize(std::min(count, toBeRemoved.size()));
        return;
    }
    std::vector<Ptr<ShipSlot>>& before = breakingScratch.before;
    before.assign(toBeRemoved.begin(), toBeRemoved.begin() + std::ptrdiff_t(std::min(count, toBeRemoved.size())));
    ClearToBeRemoved();
    for (Ptr<ShipSlot> const& cell : before)
        AddToBeRemoved(cell);
    before.clear();
}

void Ship::ExplodeExplosiveCargo(std::vector<Ptr<ShipSlot>>& destroyed)
{
    if (!plan)
        return;
    for (size_t i = 0; i < destroyed.size(); ++i) {
        // Read before the list grows: appending may move its cells.
        ShipSlot const* const cell = destroyed[i].Get();
        if (!IsOfNamedType(cell->HeldPart(), ShipPartTypeManager::Explosive))
            continue;
        int const column = int(uint32_t(cell->index) % plan->width);
        int const row = int(uint32_t(cell->index) / plan->width);
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                Ptr<ShipSlot> const around = dc || dr ? GetSlot(column + dc, row + dr) : nullptr;
                if (around && around->GetPart())
                    appendOnce(destroyed, around);
            }
    }
}

void Ship::BreakTheFragileCargo(Ptr<ShipSlot> const& destroyed, ShipBreakingResults& results)
{
    if (!destroyed || !plan || !plan->width)
        return;
    ShipPartType const* const booze = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Booze);
    if (!booze)
        return;
    // The eight cells around, in the order of GetAdjacentSlots, without a list of them.
    int const column = int(uint32_t(destroyed->index) % plan->width);
    int const row = int(uint32_t(destroyed->index) / plan->width);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int const c = column + dx, r = row + dy;
            if ((!dx && !dy) || c < 0 || r < 0 || uint32_t(c) >= plan->width || uint32_t(r) >= plan->height)
                continue;
            uint32_t const i = uint32_t(c) + uint32_t(r) * plan->width;
            ShipSlot const* around = i < slots.size() ? slots[i].Get() : nullptr;
            ShipPart const* part = around ? around->HeldPart() : nullptr;
            if (part && part->getType(false) == booze)
                appendOnce(results.fragileSlots, slots[i]);
        }
}

bool Ship::DivideShipIntoPieces(ShipPart* part, bool ignoreQueue)
{
    ShipSlot* const own = cellOf(part);
    if (!own)
        return false;
    std::vector<uint8_t> const queued = ignoreQueue ? std::vector<uint8_t>(slots.size(), 0) : queuedMarks();
    Joins const grid = joins();
    uint32_t const at = uint32_t(own->index);
    std::vector<uint32_t> first;
    bool seenOne = false;
    std::vector<uint8_t> marks;
    for (uint32_t d = 0; d < 4; ++d) {
        int32_t const start = grid.next[at * 4 + d];
        if (start < 0 || uint32_t(start) == at || queued[size_t(start)])
            continue;
        // The flood never enters the tile's own cell nor a queued one.
        marks.assign(queued.begin(), queued.end());
        marks[at] = 1;
        std::vector<uint32_t> piece = flood(uint32_t(start), marks, grid);
        std::sort(piece.begin(), piece.end());
        if (!seenOne) {
            first = std::move(piece);
            seenOne = true;
        } else if (piece != first) {
            return true;
        }
    }
    return false;
}

float Ship::GetProbablyLostCrewMembers() const
{
    // The crew of each tile from one walk of the token list, summed in grid order.
    std::vector<int32_t>& crew = countsByCell;
    crew.assign(slots.size(), 0);
    GetTokenManager()->ForEachToken(nullptr, true, [this, &crew](Token const& token, ShipPart* part) {
        if (token.kind != Token::Crew)
            return;
        int const at = tileIndex(part);
        if (at >= 0)
            ++crew[size_t(at)];
    });
    float expected = 0.0f;
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (ShipPart const* part = slots[i] ? slots[i]->HeldPart() : nullptr)
            expected += float(crew[i]) * part->loosingProbability;
    return expected;
}

void ShipSlot::Break(bool animate, float delay)
{
    Ptr<ShipPart> const part = GetPart();
    Ship* ship = GetShipOf(this);
    if (!part)
        return;
    ShipPartType const* real = part->getType(true);
    if (real && real->IsArtifactType())
        if (auto* artifact = dynamic_cast<ShipPartArtifact*>(part.Get())) {
            std::vector<Ptr<ShipPart>> switched = artifact->DisableArtifact();
            artifactedBeforeBreak.insert(artifactedBeforeBreak.end(), switched.begin(), switched.end());
        }
    CIwColour const broken{255, 128, 128, 64};
    if (animate) {
        Ptr<ShipPart> const debris = ShipPartHelper::CreateShipPart(
            part->type, part->connectors[0], part->connectors[1], part->connectors[2], part->connectors[3], nullptr);
        if (debris) {
            debris->fixed = true;
            debris->setRefundable(true);
            debris->faceUp = true;
            debris->SetFacing(TEV::Card::FaceUp);
            debris->setPartRotation(part->rotation);
            debris->SetAngle((360.0f - 90.0f * float(part->rotation)) * Kiln::kPi / 180.0f);
            if (auto* ingot = dynamic_cast<ShipPartIngot*>(debris.Get()))
                if (auto const* original = dynamic_cast<ShipPartIngot const*>(part.Get()))
                    ingot->weight = original->weight;
            debris->SetPosition(part->GetX(), part->GetY());
            debris->SetSize(part->GetWidth(), part->GetHeight());
            Add(debris);
            debris->SetDrawLayer(-1);
            debris->SetAnimLayer(-1);
            Kiln::BaseGame* game = Kiln::GetGame();
            // Looks only: the shared generator must not move with what one device shows.
            auto const draw = [game] { return game ? game->GetLooksRandom().GetRand() : 0.5f; };
            float const u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw();
            debris->BeginAnimation();
            debris->AddAnimationDelay(delay);
            debris->SetScaleXY(0.0f, 0.0f);
            debris->SetPosition(part->GetX() + float(int(400.0f * u1)) - 200.0f,
                                debris->GetY() + float(int(100.0f * u2)) + 150.0f);
            debris->SetModelValue(PARAM_ANGLE_X, float(int(9.0f * u3)) + 3.0f);
            debris->SetModelValue(PARAM_ANGLE_Y, float(int(9.0f * u4)) + 3.0f);
            debris->AddAnimationKeyframe(3.0f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
            debris->SetAnimationAutoRemoveCallback();
        }
        part->BeginAnimation();
        part->SetModelColour(broken);
        part->AddAnimationDelay(delay);
        part->AddAnimationKeyframe(0.2f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    } else {
        part->SetModelColour(broken);
        part->animatedValues.colour = broken;
    }
    if (ship)
        for (Ptr<Token> const& token : ship->GetTokenManager()->GetTokensByPart(part, Token::AnyToken))
            ship->AddTokenToRemove(token, animate);
    ghost = true;
    if (ShipPartRadioactive* radioactive = ShipPartRadioactive::Of(part.Get()))
        radioactive->UnradiateNeighbours();
}

void Ship::Resign(bool animate, float delay)
{
    resigned = true;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const screenWidth = screen ? float(int(screen->GetVirtualWidth())) : 0.0f;
    float const screenHeight = screen ? float(int(screen->GetVirtualHeight())) : 0.0f;
    // A dark floor under the ship's place, so the empty seat reads as given up.
    Ptr<TEV::Area> const backdrop = new TEV::Area(50, 50, 50, 255);
    backdrop->SetSize(screenWidth, screenHeight);
    backdrop->SetPivot(0.5f, 0.5f);
    backdrop->SetScaleXY(2.0f, 2.0f);
    Add(backdrop, 0.0f, GetHeight() - gridTop + 320.0f - screenHeight);
    backdrop->CenterX();
    backdrop->SetDrawLayer(-1);
    backdrop->SetAnimLayer(-1);

    if (animate) {
        backdrop->SetModelAlpha(0);
        backdrop->animatedValues.colour.a = 0;
        backdrop->BeginAnimation();
        backdrop->AddAnimationDelay(delay + 3.0f);
        backdrop->SetModelAlpha(255);
        backdrop->AddAnimationKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);

        // The ship spins, shrinks and flies off the screen's lower left, then hides.
        clearAnimations();
        BeginAnimation();
        AddAnimationDelay(delay);
        SetAngle(2.3561945f);
        SetModelValue(PARAM_ANGLE_Y, -0.5235988f);
        AddAnimRotYKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        SetModelValue(PARAM_ANGLE_Y, 0.0f);
        SetScaleXY(0.5f, 0.5f);
        Kiln::Camera* camera = GetCamera();
        CIwFVec3 const away =
            camera ? camera->ScreenToWorldCoords(-1000.0f, 1500.0f, false) : CIwFVec3(-1000.0f, 1500.0f, 0.0f);
        CIwFVec2 const origin = GetParent() ? GetParent()->GetWorldPos2(CIwFVec2(0.0f, 0.0f)) : CIwFVec2(0.0f, 0.0f);
        SetPosition(away.x - origin.x, away.y - origin.y);
        AddAnimationKeyframe(3.0f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_QUAD_INOUT);
        AddAnimVisibleKeyframe(delay + 3.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }

    // Parked off the board, each player's ship in a row of its own.
    Kiln::Player const* owner = GetOwner();
    float const id = owner ? float(owner->GetID().value) : 0.0f;
    SetPosition(-100000.0f, id * 10000.0f);
    SetVisible(false);
    SetScaleXY(1.0f, 1.0f);
    SetAngle(0.0f);
    if (animate)
        AddAnimationKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    UpperDrawLayer(3);
    UpperAnimLayer(3);
}

}  // namespace KQ
