// The token slots of one ship, in one list, and every token question and change of the
// ship. "First" always means earliest in this list: the ship's cells in row-major order,
// then each tile type's slot records in their order, then slots added later.
#ifndef KQ_SHIP_TOKEN_MANAGER_H
#define KQ_SHIP_TOKEN_MANAGER_H

#include "KQShipPartType.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "Kiln/KilnRefCount.h"

#include <set>
#include <utility>
#include <vector>

namespace KQ {

class Ship;
class ShipPart;

class ShipTokenManager : public Kiln::RefCount {
public:
    using Tokens = std::vector<Ptr<Token>>;
    using Slots = std::vector<Ptr<TokenSlot>>;
    // A slot-type filter of 0 takes every slot type.
    using SlotType = ShipPartType::Slot::Type;
    static constexpr SlotType AnySlot = SlotType(0);

    explicit ShipTokenManager(Ship* owner) : ship(owner) {}
    ~ShipTokenManager() override;

    void AddSlot(Ptr<TokenSlot> slot);
    void RemoveSlot(Ptr<TokenSlot> slot);
    void ClearSlots();
    // Every tile of the ship gets its default tokens.
    void FillDefault();
    // Records the arrangement; Restore puts exactly these tokens back in their slots.
    void Save();
    void Restore();

    // A null tile means any tile of the ship; fewer free slots than the count add fewer.
    void AddCrew(Ptr<ShipPart> part, TokenCrew::CrewType crew, TokenCrew::BlueAlienType blue, int count);
    void AddBatteries(Ptr<ShipPart> part, int count, TokenBattery::BatteryType battery);
    void AddCargo(Ptr<ShipPart> part, TokenCargo::CargoType cargo, int count);
    // A count of -1 removes all.
    void RemoveTokens(Ptr<ShipPart> part, Token::TokenType kind, int count, bool detach);
    // The tokens whose type equals the type in all five fields.
    void RemoveTokens(TokenType const& type, bool detach);
    void RemoveToken(Ptr<Token> token);
    void ShowTokens(Ptr<ShipPart> part, bool show, bool animate);

    Tokens GetTokens() const;
    Tokens GetTokens(TokenType const& type) const;
    Tokens GetTokensByPart(Ptr<ShipPart> part, Token::TokenType kind) const;
    Tokens GetUnusedTokensByPart(Ptr<ShipPart> part, Token::TokenType kind) const;
    // The tile's unqueued tokens in slots that take the type.
    Tokens GetUnusedTokensByPart(Ptr<ShipPart> part, TokenType const& type) const;
    Ptr<Token> GetFirstUnusedTokenByPart(ShipPart* part, TokenType const& type) const;
    // The first queued token the type matches, else the first one it matches.
    Ptr<Token> GetTokenByPartUsedFirst(ShipPart* part, TokenType const& type) const;
    bool HaveOnlyTokensOfOneType(ShipPart* part) const;
    Tokens GetCrewList(ShipPart const* part, bool leaveOutQueued) const;
    Tokens GetBatteryList(TokenBattery::BatteryType battery, ShipPart const* part, bool leaveOutQueued) const;
    Tokens GetBatteryList(ShipPart const* part, bool leaveOutQueued) const;
    Tokens GetCargoList(ShipPart const* part, bool leaveOutQueued) const;
    Tokens GetTokensList(std::vector<Token::TokenType> const& kinds, ShipPart const* part, bool leaveOutQueued) const;
    Tokens GetTokensList(std::set<Token::TokenType> const& kinds, ShipPart const* part, bool leaveOutQueued) const;

    int GetEmptySlotCountByPart(Ptr<ShipPart> part, SlotType slotType) const;
    Ptr<TokenSlot> GetFirstEmptySlotForPart(Ptr<ShipPart> part, SlotType slotType) const;
    Ptr<TokenSlot> GetFirstEmptySlotForPart(Ptr<ShipPart> part, TokenType const& type) const;
    Ptr<TokenSlot> GetFirstEmptySlot(SlotType slotType) const;
    Ptr<TokenSlot> GetFirstEmptySlot(TokenType const& type) const;
    Ptr<TokenSlot> GetFirstEmptyBestFitSlot(TokenType const& type) const;
    Slots GetEmptySlotsForPart(ShipPart* part, SlotType slotType) const;
    Slots GetSlotsByPart(Ptr<ShipPart> part, SlotType slotType) const;
    Slots GetSlotsByPart(Ptr<ShipPart> part, TokenType const& type) const;

    // The same walks as the lists above, without building one: the computer opponents ask
    // these for every option they rate. Each token in slot order, on the tile (null: any
    // tile), queued ones left out with leaveOutQueued, that the test keeps; a visit gets the
    // token and the tile of its slot.
    template <class Keep>
    Token* FirstToken(ShipPart const* part, bool leaveOutQueued, Keep keep) const
    {
        for (Ptr<TokenSlot> const& slot : slots) {
            Token* const token = slot->token.Get();
            if (token && (!part || slot->part == part) && keep(*token) && !(leaveOutQueued && IsQueued(token)))
                return token;
        }
        return nullptr;
    }
    template <class Visit>
    void ForEachToken(ShipPart const* part, bool leaveOutQueued, Visit visit) const
    {
        for (Ptr<TokenSlot> const& slot : slots) {
            Token* const token = slot->token.Get();
            if (token && (!part || slot->part == part) && !(leaveOutQueued && IsQueued(token)))
                visit(*token, slot->part);
        }
    }
    // The tile of the token slot holding the token, as Token::GetParentPart, without a
    // reference.
    static ShipPart* PartOf(Token const& token);
    int CountTokens(Token::TokenType kind, ShipPart const* part, bool leaveOutQueued) const;
    int CountBatteries(TokenBattery::BatteryType battery, ShipPart const* part, bool leaveOutQueued) const;
    // The token is queued for removal on the ship.
    bool IsQueued(Token const* token) const;

    Ship* ship;
    Slots slots;
    std::vector<std::pair<Ptr<TokenSlot>, Ptr<Token>>> savedState;

private:
    // An empty slot that a search may use: its tile is on a cell neither queued nor
    // broken; with skipArtifacted, not switched off by an artifact either.
    bool isUsableEmpty(TokenSlot const& slot, bool skipArtifacted) const;
    template <class Accept>
    Ptr<TokenSlot> firstEmpty(ShipPart const* part, bool skipArtifacted, Accept accept) const;
    template <class Keep>
    Tokens collect(ShipPart const* part, Keep keep) const;
};

}  // namespace KQ

#endif
