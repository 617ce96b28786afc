/*
 * Implements a ship tile: its type, four connectors, rotation, activation overlay, preset cargo
 * and drawing. A tile is filled by its constructor or from a config record, and both store the
 * connectors unrotated in the order left, top, right, bottom; rotation is kept apart as a number
 * of quarter turns. Directions passed to the connector lookups use another order: 0 top, 1 right,
 * 2 bottom, 3 left. Pictures are fetched on first draw and then reused, with ReleaseTextures
 * clearing the face, badge and connector ones.
 */
#include "KQShipPart.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQGunMeteorBlastRule.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPartHelper.h"
#include "KQShipPartKinds.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipPart, "ShipPart");

namespace {

constexpr float kPartDragFactor = 0.15f;

Kiln::ResourceManager* partResources()
{
    return Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
}

// Loads a picture in the ship's resource group.
Kiln::Texture* shipTexture(const char* path)
{
    Kiln::ResourceManager* resources = partResources();
    if (!resources)
        return nullptr;
    // The current group is shared by everyone who uses the manager. It is put back to the default
    // right after the load, or later unrelated loads would land in the ship's group.
    resources->SetCurrentGroup(RG_SHIP);
    Kiln::Texture* texture = resources->GetTexture(path, true);
    resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    return texture;
}

}  // namespace

ShipPart::ShipPart() : ShipPart(nullptr, 0, 0, 0, 0) {}

ShipPart::ShipPart(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
    : type(std::move(partType))
{
    connectors[0] = left;
    connectors[1] = top;
    connectors[2] = right;
    connectors[3] = bottom;
    // With the pivot in the middle, a rotation turns the tile in place instead of swinging it
    // round a corner.
    SetPivot(0.5f, 0.5f);
    SetDrawLayer(1);
    SetAnimLayer(2);
    draggingFactor = CIwFVec2(kPartDragFactor, kPartDragFactor);
}

ShipPart::~ShipPart()
{
    // The slots go first, as each one's part refers back to this tile.
    buildTokenSlots.clear();
    buildTokens.clear();
    blastRule.reset();
    activeOverlay = nullptr;
    type = nullptr;
    droppedOnAsideSlot = {};
    droppedOnShip = {};
}

// The type is always replaced, and becomes null when there is no type manager. Connectors are
// replaced only when the record has them; otherwise the present ones stay, which is why the key is
// tested here although ReadRecordConnectors tests it too.
ShipPart& ShipPart::operator=(const Kiln::Config& record)
{
    ShipPartTypeManager* types = ShipPartTypeManager::GetIfAny();
    Kiln::String const typeName = record.HasKey("type") ? record["type"].AsString() : Kiln::String();
    type = types ? types->Get(typeName) : nullptr;
    if (record.HasKey("connectors"))
        ReadRecordConnectors(record, connectors);
    ApplyRecordLooks(record);
    return *this;
}

// Fills all four outputs whatever the record holds: no key, or a value that is not a list, gives
// zeros. The list [2, 1] gives left 2, top 1, right 0, bottom 0.
void ShipPart::ReadRecordConnectors(const Kiln::Config& record, uint8_t (&out)[4])
{
    for (uint8_t& c : out)
        c = 0;
    if (!record.HasKey("connectors"))
        return;
    const Kiln::Config& list = record["connectors"];
    // Each missing element reads as 0; values wrap at 256.
    for (int i = 0; i < 4; ++i)
        out[i] = list.IsSeq() && i < list.GetSize() ? uint8_t(list[i].AsInt()) : 0;
}

// Only the state "up" turns the tile face up; another word or no state at all means face down. By
// contrast, a missing "special" or "cargoTokens" key leaves the present value alone.
void ShipPart::ApplyRecordLooks(const Kiln::Config& record)
{
    faceUp = record.HasKey("state") && record["state"].AsString() == "up";
    revealedUnconfirmed = false;
    SetFacing(faceUp ? FaceUp : FaceDown);
    if (record.HasKey("special"))
        special = record["special"].AsBool();
    if (record.HasKey("cargoTokens")) {
        buildTokens.clear();
        // Null entries count as AnyCargo, and a colour that converts to zero is not stored. The
        // colours after a skipped entry move up one place, which matters because CreateBuildTokens
        // pairs them with slots by index.
        for (Ptr<Kiln::Config> const& entry : record["cargoTokens"].AsSeq())
            if (TokenCargo::CargoType const colour =
                    entry ? TokenCargo::FromWord(entry->AsString()) : TokenCargo::AnyCargo)
                buildTokens.push_back(colour);
    }
}

Ptr<ShipPart> ShipPart::CreatePartFromPart() const
{
    // getType(false) gives the copy the type the tile currently acts as, so a copy of an
    // artifacted tile may be made as the Nothing type. Connectors are handed over unrotated and
    // the rotation is applied afterwards; passing rotated ones would turn them twice.
    Ptr<ShipPart> copy = ShipPartHelper::CreateShipPart(Ptr<ShipPartType>(getType(false)), connectors[0], connectors[1],
                                                        connectors[2], connectors[3], nullptr);
    copy->SetSize(GetWidth(), GetHeight());
    copy->SetScaleXY(GetScaleX(), GetScaleY());
    copy->SetAnimLayer(GetAnimLayer());
    copy->SetDrawLayer(GetDrawLayer());
    copy->setPartRotation(rotation);
    copy->faceUp = faceUp;
    copy->SetFacing(faceUp ? FaceUp : FaceDown);
    copy->revealedUnconfirmed = false;
    // A board-game tile's picture name belongs to the single tile, not to its type, so it has to
    // be carried over by hand.
    if (auto const* board = dynamic_cast<ShipPartBoardgame const*>(this))
        if (auto* boardCopy = dynamic_cast<ShipPartBoardgame*>(copy.Get()))
            boardCopy->imageName = board->imageName;
    return copy;
}

// ---- Type and connectors -------------------------------------------------------------------

ShipPartType* ShipPart::getType(bool real) const
{
    // The stored type is returned when the caller asks for the real one or the tile is not
    // artifacted. Otherwise the tile acts as the Nothing type, apart from the exceptions below.
    // The result is null for a tile without a type.
    if (real || !artifacted || !type)
        return type.Get();
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    if (!types)
        return type.Get();
    using N = ShipPartTypeManager::Named;
    // These types stay themselves even when artifacted. The comparison is by pointer, so the
    // tile's type must be the manager's own object, not a copy with the same name.
    for (N passive : {N::PlatingL, N::PlatingU, N::Booze, N::BoozeBroken, N::Explosive, N::Radioactive, N::Ingot})
        if (types->GetNamed(passive) == type.Get())
            return type.Get();
    return types->GetNamed(N::Nothing);
}

// The four getters take the rotation as an argument, so a caller can ask about a turn the tile has
// not made. The direction number is not an index into connectors: left is direction 3 but element
// 0.
uint8_t ShipPart::getConnectorLeftRotated(int32_t r) const
{
    return getConnectorInDirRotated(3, r);
}

uint8_t ShipPart::getConnectorTopRotated(int32_t r) const
{
    return getConnectorInDirRotated(0, r);
}

uint8_t ShipPart::getConnectorRightRotated(int32_t r) const
{
    return getConnectorInDirRotated(1, r);
}

uint8_t ShipPart::getConnectorBottomRotated(int32_t r) const
{
    return getConnectorInDirRotated(2, r);
}

// ---- Rotation, place and looks -------------------------------------------------------------

void ShipPart::setPartRotation(int32_t r)
{
    rotation = r;
    // Quarter turns count against the angle: r = 1 gives 270 degrees, r = 3 gives 90. The model
    // and the animated value are both set, so the tile jumps to the new angle without a visible
    // turn.
    float const radians = (360.0f - 90.0f * float(r)) * Kiln::kPi / 180.0f;
    SetModelValue(PARAM_ANGLE, radians);
    animatedValues.Set(PARAM_ANGLE, radians);
}

bool ShipPart::RotatePart(bool clockwise)
{
    // A face-down, fixed or drop-locked tile cannot turn, nor can one whose drop on the ship
    // awaits confirmation.
    if (state == DroppedOnShipUnconfirmedPick || dropLocked || fixed || !faceUp)
        return false;
    // A tile on a ship is lifted, turned, snapped back onto its cell (which may turn it on to a
    // rotation that fits) and dropped there again, so the moves reach the other players.
    if (state == OnShip) {
        GameSession const* session = GetZUDezeSession();
        Ptr<Player> const local = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
        Ptr<ShipSlot> const cell = local && local->ship ? local->ship->GetSlot(Ptr<ShipPart>(this)) : nullptr;
        // The cell is looked up before the pick, because lifting takes the tile off its slot.
        // Without a cell on the local player's ship, the test stops before PickPart and the tile
        // stays where it is.
        if (!cell || !PickPart(local))
            return false;
        ShipBuildRuleHelper::rotatePart(clockwise, this);
        local->ship->TrySnapToSlot(this, cell.Get(), false);
        // rotation is read only now, after the snap, so the drop carries the final turn and not
        // the one first asked for.
        DropPartOnShipSlot(rotation, cell, local);
        return true;
    }
    if (!ShipBuildRuleHelper::rotatePart(clockwise, this))
        return false;
    if (state == OnHeap) {
        Kiln::BaseGame* game = Kiln::GetGame();
        // A tile on the heap gets a small random tilt so the pile looks loose. An index from 0 to
        // 29 gives -15 to 14 degrees; rotation 1 with a tilt of 5 is drawn at 275. Only the drawn
        // angle is tilted, and rotation stays a whole number of quarter turns.
        int const tilt = game ? Kiln::Random::ToIndex(game->GetRandom().GetRand(), 30) - 15 : 0;
        float const degrees = 360.0f - 90.0f * float(rotation) + float(tilt);
        SetAngle(degrees * Kiln::kPi / 180.0f);
    }
    return true;
}

// beltState keeps the last belt the tile lay on, and other states leave it unchanged, so it can
// still be read after the tile has left the belt.
void ShipPart::setState(State s)
{
    state = s;
    if (s == OnBelt1 || s == OnBelt2 || s == OnBelt3)
        beltState = s;
}

ShipSlot* ShipPart::GetShipSlot() const
{
    TEV::Component* parent = GetParent();
    // The class check is what makes the static_cast valid; a tile whose parent is not a ShipSlot,
    // or that has no parent, yields null.
    return parent && parent->Is(ShipSlot::CLASS_NAME) ? static_cast<ShipSlot*>(parent) : nullptr;
}

uint32_t ShipPart::GetSlotIndex() const
{
    ShipSlot const* slot = GetShipSlot();
    // Without a slot the result is the largest uint32_t, 4294967295, so callers must test for it
    // before using it as an index.
    return slot ? uint32_t(slot->index) : uint32_t(-1);
}

void ShipPart::setRefundable(bool r)
{
    // The glow marks a tile that is not refundable; becoming refundable clears the visual state.
    refundable = r;
    if (r) {
        ClearVisualState();
        return;
    }
    GetVisualStateParams().SetGlowColor(CIwColour{210, 25, 190, 255});
    SetVisualState(VS_GLOWING, false);
}

// Activating builds a fresh overlay each time, because the picture index depends on the token.
// Deactivating only fades the existing overlay to zero and leaves it attached; the next activation
// removes it.
void ShipPart::SetActivatedState(bool active, bool animate, Token* token)
{
    int32_t const index = GetActiveImageIndex(token);
    if (active) {
        if (activeOverlay) {
            activeOverlay->RemoveFromParent();
            activeOverlay = nullptr;
        }
        Kiln::String const picture = type ? type->getActiveImage(index) : Kiln::String();
        // The old overlay is already gone here, so a type without an active picture ends up with
        // none.
        if (picture.isEmpty())
            return;
        Kiln::String path("parts/");
        path.Append(picture);
        activeOverlay = new TEV::Area(path.c_str(), TEV::Area::BG_IMAGE);
        Add(activeOverlay);
        activeOverlay->SetModelAlpha(0);
        // The animated value is cleared as well as the model one, so that a fade starts from
        // nothing instead of flashing the full picture first.
        activeOverlay->animatedValues.colour.a = 0;
        activeOverlay->SetLayersToAll(1);
        // The overlay has its picture's own size and is scaled to the tile's width: a 60 wide tile
        // with a 120 wide picture gives 0.5. A zero width falls back to 1 to avoid the division.
        float const scale = activeOverlay->GetWidth() > 0 ? GetWidth() / activeOverlay->GetWidth() : 1.0f;
        activeOverlay->SetScaleXY(scale, scale);
    } else if (!activeOverlay) {
        return;
    }
    uint8_t const alpha = active ? 255 : 0;
    if (animate) {
        activeOverlay->BeginAnimation();
        activeOverlay->SetModelAlpha(alpha);
        activeOverlay->AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    } else {
        activeOverlay->SetModelAlpha(alpha);
        activeOverlay->animatedValues.colour.a = alpha;
    }
}

bool ShipPart::IsActive() const
{
    // Tests the model alpha, the value a fade heads for, and not the animated one, so an overlay
    // still fading out no longer counts as active.
    return activeOverlay && activeOverlay->IsVisible() && activeOverlay->modelValues.colour.a == 255;
}

void ShipPart::clearAnimations()
{
    // Removes just the tracks named here; an animation on another track is left running.
    for (const char* track : {ANIM_COLOR_HASH, ANIM_POSITION_HASH, ANIM_ANGLE_HASH, ANIM_WIDTH_HASH, ANIM_HEIGHT_HASH,
                              ANIM_VISIBLE_HASH, ANIM_SCALEX_HASH, ANIM_SCALEY_HASH})
        RemoveAnimation(track);
}

void ShipPart::ReleaseTextures()
{
    faceTexture = nullptr;
    badgeTexture = nullptr;
    // Without this reset the next draw would take the null badge for a finished lookup and show no
    // number.
    badgeLooked = false;
    for (Kiln::Texture*& t : connectorTextures)
        t = nullptr;
}

// Needs both a blast rule and a ship; a tile lying elsewhere cannot blast.
bool ShipPart::IsAbleToBlastMeteor(char side, int line) const
{
    Ship const* const ship = GetShipOf(this);
    return blastRule && ship && blastRule->IsAbleToBlast(*ship, *this, side, line);
}

// The letter names the side and its case the size: 'L' is a large hit from the left, 'l' a small
// one. Shots and large meteors always harm an ordinary tile. A small meteor, or a hit of either
// kind on an indestructible tile, harms it only through a connector facing that side. In this
// second case an unknown letter gives false.
bool ShipPart::IsVulnerable(bool meteor, char side) const
{
    ShipPartType const* t = getType(false);
    bool const indestructible = t && t->IsIndestructibleType();
    bool const large = std::isupper(static_cast<unsigned char>(side)) != 0;
    if (!indestructible && (!meteor || large))
        return true;
    int32_t direction = -1;
    switch (std::tolower(static_cast<unsigned char>(side))) {
    case 'u':
        direction = 0;
        break;
    case 'r':
        direction = 1;
        break;
    case 'd':
        direction = 2;
        break;
    case 'l':
        direction = 3;
        break;
    default:
        return false;
    }
    return getConnectorInDirPartRotated(direction) != 0;
}

// Adds to buildTokenSlots without clearing it, so RemoveBuildSlots has to come first when the
// slots are to be made anew.
void ShipPart::CreateBuildTokens()
{
    if (buildTokens.empty() || !type)
        return;
    // Presets pair with the type's slots by index; only ordinary holds show one.
    for (size_t i = 0; i < type->slots.size() && i < buildTokens.size(); ++i) {
        ShipPartType::Slot const& description = *type->slots[i];
        if (description.type != ShipPartType::Slot::Cargo)
            continue;
        Ptr<TokenSlot> slot = new TokenSlot(ShipPartType::Slot::Cargo);
        // Positions and sizes in the type are fractions of the tile: 0.25 on an 80 wide tile is
        // 20. SetSize rescales them when the tile changes later.
        slot->SetPosition(description.position[0] * GetWidth(), description.position[1] * GetHeight());
        slot->SetSize(GetWidth() * description.size[0], GetHeight() * description.size[1]);
        slot->part = this;
        if (!description.attachToSlot)
            Add(slot);
        // Cancels the tile's own angle, so the cargo stands upright on a turned tile.
        slot->SetAngle(-GetAngle());
        buildTokenSlots.push_back(slot);
        Ptr<Token> cube = new TokenCargo(TokenCargo::CargoType(buildTokens[i]));
        cube->SetVisible(false);
        slot->AddToken(cube);
    }
}

void ShipPart::SetSize(float width, float height)
{
    // The ratios must be taken before the base call overwrites the old size. Growing from 40 to 60
    // wide gives 1.5, which moves a slot from x 10 to 15. An old size of zero gives 1 and leaves
    // the slots as they are.
    float const rx = GetWidth() > 0.0f ? width / GetWidth() : 1.0f;
    float const ry = GetHeight() > 0.0f ? height / GetHeight() : 1.0f;
    TEV::Card::SetSize(width, height);
    for (Ptr<TokenSlot> const& slot : buildTokenSlots) {
        if (!slot)
            continue;
        slot->SetPosition(slot->GetX() * rx, slot->GetY() * ry);
        slot->SetSize(slot->GetWidth() * rx, slot->GetHeight() * ry);
        if (slot->token)
            slot->token->SetSize(slot->GetWidth(), slot->GetHeight());
    }
}

// The colours in buildTokens are kept, so CreateBuildTokens can build the slots again from them.
void ShipPart::RemoveBuildSlots()
{
    for (Ptr<TokenSlot> const& slot : buildTokenSlots)
        if (slot) {
            slot->RemoveToken(true);
            slot->RemoveFromParent();
        }
    buildTokenSlots.clear();
}

CIwFVec2 ShipPart::GetDraggingCorelationOffset()
{
    GameSession* const session = GetZUDezeSession();
    if (!session)
        return dragOffset;
    // The local player's plan may give every tile a new smallest offset.
    auto* const local = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    if (ShipPlan* const plan = local && local->ship ? local->ship->plan.Get() : nullptr;
        plan && plan->dragOffsetChanged) {
        plan->dragOffsetChanged = false;
        minDragOffset = CIwFVec2(plan->dragOffset[0], plan->dragOffset[1]);
        dragOffsetDirty = true;
        dragOffset.x = 0.0f;
    }
    // The last result is reused until the size flag or the dirty flag is set; both are cleared
    // once a new offset has been worked out.
    if (!dragOffsetDirty && !HasFlag(FLAG_SIZE_CHANGED))
        return dragOffset;
    // Half the scaled size times the drag factor: a 100 wide tile at 0.15 is shifted by 7.5 before
    // the screen compares that with the smallest offset.
    float x = GetScaledWidth() * 0.5f * draggingFactor.x;
    float y = GetScaledHeight() * 0.5f * draggingFactor.y;
    Kiln::BaseGame* game = Kiln::GetGame();
    if (Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr) {
        x = screen->GetBiggerWidth(x, minDragOffset.x);
        y = screen->GetBiggerHeight(y, minDragOffset.y);
    }
    // Mirrored last, so the comparison with the smallest offset is made on the unmirrored value.
    if (game && game->GetOptions() && !game->GetOptions()->IsRightHanded())
        x = -x;
    dragOffsetDirty = false;
    SetFlag(FLAG_SIZE_CHANGED, false);
    dragOffset = CIwFVec2(x, y);
    return dragOffset;
}

// ---- Drawing -------------------------------------------------------------------------------

Kiln::String ShipPart::facePicture() const
{
    // The type is used without a test, so callers must have one; DrawContent checks it first. The
    // flight picture is used only if the type names one.
    Kiln::String picture = useFlightImage && !type->flightImage.isEmpty() ? type->flightImage : type->image;
    // A board-game tile shows its own game; an ingot its weight ("ingot3.png").
    if (auto const* board = dynamic_cast<ShipPartBoardgame const*>(this); board && !board->imageName.isEmpty()) {
        picture = board->imageName;
    } else if (auto const* ingot = dynamic_cast<ShipPartIngot const*>(this)) {
        std::string name(picture.c_str(), size_t(picture.length()));
        size_t const dot = name.rfind('.');
        // The weight goes before the last dot, or at the end of a name that has none.
        name.insert(dot == std::string::npos ? name.size() : dot, std::to_string(ingot->weight));
        picture = Kiln::String(name.c_str());
    }
    Kiln::String path("parts/");
    path.Append(picture);
    return path;
}

Kiln::String ShipPart::badgePicture() const
{
    Kiln::String text = type ? type->badge : Kiln::String();
    // An ingot's weight replaces the type's badge: weight 3 gives "parts/badge_3.png". An empty
    // result means no badge, and board-game tiles always get that.
    if (auto const* ingot = dynamic_cast<ShipPartIngot const*>(this))
        text = Kiln::String(std::to_string(ingot->weight).c_str());
    if (text.isEmpty() || dynamic_cast<ShipPartBoardgame const*>(this))
        return Kiln::String();
    Kiln::String path("parts/badge_");
    path.Append(text);
    path.Append(".png");
    return path;
}

void ShipPart::DrawContent(DrawParams params)
{
    Facing const shown = GetDisplayedFacing();
    if (shown == FaceDown) {
        // Chosen once, at the first face-down draw, so special must be settled before then.
        if (!GetBackTexture())
            SetBackTexture(shipTexture(special ? "parts/back_special.png" : "parts/back.png"));
        DrawComponentTexture(params.renderer, GetBackTexture(), params.colour, params.highlightAlpha);
        return;
    }
    // A facing that is neither up nor down draws nothing.
    if (shown != FaceUp)
        return;
    // Whatever lies on a tile moves with it: on its animation layer while it flies.
    int const childLayer = IsTimelinePlaying() ? GetOwnAnimLayer() : GetOwnDrawLayer();
    for (Kiln::RefCountedPtr<TEV::Component> const& child : GetChildren())
        if (child && child->GetOwnDrawLayer() != childLayer)
            child->SetDrawLayer(childLayer);
    if (!fixed) {
        if (!GetFrontTexture()) {
            if (Kiln::ResourceManager* resources = partResources()) {
                // The group is set by hand because LoadAtlas is called directly; shipTexture
                // switches the group only around its own load.
                resources->SetCurrentGroup(RG_SHIP);
                resources->LoadAtlas("atlases/parts/device/parts", true, "");
                resources->SetCurrentGroup(Kiln::RG_DEFAULT);
            }
            SetFrontTexture(shipTexture("parts/front.png"));
        }
        DrawComponentTexture(params.renderer, GetFrontTexture(), params.colour, params.highlightAlpha);
    }
    if (!faceTexture && type)
        faceTexture = shipTexture(facePicture().c_str());
    // The first entry stands for all three: while it is null, the whole set is fetched again.
    if (!connectorTextures[0]) {
        static const char* const kConnectorPictures[3] = {"connectors/1.png", "connectors/2.png", "connectors/3.png"};
        for (int i = 0; i < 3; ++i)
            connectorTextures[i] = shipTexture(kConnectorPictures[i]);
    }
    auto drawConnectors = [&]() {
        // Bottom, left, top, right: the bottom picture turned by quarter turns.
        static int const kSides[4] = {3, 0, 1, 2};
        // The stored, unrotated connectors are used, since the tile's own angle already turns
        // everything drawn here. Values outside 1 to 3 draw nothing.
        for (int turn = 0; turn < 4; ++turn) {
            uint8_t const value = connectors[kSides[turn]];
            if (value >= 1 && value <= 3 && connectorTextures[value - 1])
                DrawComponentTexture(params.renderer, connectorTextures[value - 1], params.colour,
                                     params.highlightAlpha, turn);
        }
    };
    // The type decides whether the connectors lie above or beneath the face picture; they are
    // drawn once either way.
    bool const over = type && type->connectorsOver;
    if (!over)
        drawConnectors();
    if (faceTexture)
        DrawComponentTexture(params.renderer, faceTexture, params.colour, params.highlightAlpha);
    if (over)
        drawConnectors();
    // A separate flag is needed because a null texture is also the valid outcome for a tile
    // without a badge; testing the pointer would repeat the lookup at each draw.
    if (!badgeLooked) {
        badgeLooked = true;
        Kiln::String const badge = badgePicture();
        badgeTexture = badge.isEmpty() ? nullptr : shipTexture(badge.c_str());
    }
    // Turned back by the tile's quarter turns, so that the number reads upright in the lower
    // right corner.
    if (badgeTexture)
        DrawComponentTexture(params.renderer, badgeTexture, params.colour, params.highlightAlpha,
                             ((-rotation) % 4 + 4) % 4);
}

}  // namespace KQ
