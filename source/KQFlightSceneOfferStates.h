// The sub-states a card pushes for one player's answer about tokens: yes or no to an offer,
// and which tokens leave the ship. Each collects its player's one event and pops; the card
// state reads the result afterwards. Events of other players are only recorded.
#ifndef KQ_FLIGHT_SCENE_OFFER_STATES_H
#define KQ_FLIGHT_SCENE_OFFER_STATES_H

#include "KQFlightSceneStates.h"
#include "KQTokens.h"

#include "Kiln/KilnString.h"

#include <utility>
#include <vector>

namespace KQ {

class EventFlightLostTokens;
class FlightAvatar;

// The offer is the card's: this state applies nothing, it only records the answer.
class FlightScene::AcceptState : public FlightScene::VisualState {
public:
    AcceptState(FlightScene* scene, Kiln::WeakPtr<Player> player, bool pulseAccept);
    // Null texts count as empty; an empty text leaves the status bar as it is.
    AcceptState(FlightScene* scene, Kiln::WeakPtr<Player> player, const char* deciderText, const char* othersText,
                bool pulseAccept);
    ~AcceptState() override;

    void Init() override;
    bool IsInteractive() override;
    // The first accept or reject of this state's player pops it.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // A computer opponent answers through its flight AI (in the tutorial it always accepts).
    int ProcessPlayer(Ptr<TEV::Player> player) override;

    // This device's person answers: the event goes out once, the bubbles hide.
    void Answer(bool accept);

    bool IsAccepted() const { return accepted; }
    bool IsFinished() const { return finished; }
    bool IsAnswered() const { return answered; }
    Player* GetPlayer() const { return player.Get(); }

    // Set by the pusher when the offer is that the cyan diplomat leaves.
    bool diplomatLeaving = false;

private:
    Kiln::WeakPtr<Player> player;
    Kiln::String deciderText;
    Kiln::String othersText;
    bool pulseAccept = false;
    bool accepted = false;
    bool finished = false;
};

// The player picks tokens matching the demand on his ship; the lost-tokens event that comes
// back queues them for removal (the pusher removes them) and pops the state.
class FlightScene::LosingTokensState : public FlightScene::VisualState {
public:
    // count (its magnitude) tokens of the kind; batteries are plain batteries only.
    LosingTokensState(FlightScene* scene, Kiln::WeakPtr<Player> player, Token::TokenType kind, int count,
                      bool mandatory);
    // One token per listed type.
    LosingTokensState(FlightScene* scene, Kiln::WeakPtr<Player> player, const std::vector<TokenType>& types,
                      bool mandatory);
    ~LosingTokensState() override;

    bool IsInteractive() override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // "yes" of the no-human-left warning: the choice goes out.
    void DialogConfirmed() override;
    bool HighlightCondition(Ptr<ShipPart> part) override;

    // The demand entry of a demand of the kind.
    static TokenType DemandEntry(Token::TokenType kind);

    // A tap on a token of this device's person's ship, as the rules of choosing say.
    void TapToken(Token* token);
    // Accept sends the choice (after the warning when no human would stay aboard); reject
    // gives every token back and sends a reject.
    void Accept();
    void Reject();

    void SelectToken(Ptr<Token> token);
    void UnselectToken(Ptr<Token> token);
    void UnselectAll();
    void UnselectAllByPart(ShipPart* part);
    Ptr<Token> GetUnselectedTokenByPart(ShipPart* part) const;
    bool CanSelectMore() const { return !remainingTypes.empty(); }
    bool IsSelected(Token* token) const;
    bool CanBeRemoved(const TokenType& type) const;
    bool CanBeRemovedOrIsSelected(const TokenType& type) const;
    void UpdateDialogue();
    void LogTokens();
    static Kiln::String GetTokensIcons(const std::vector<TokenType>& types, int height);
    static Kiln::String GetTokensLostIcons(const std::vector<TokenType>& types, int height);

    Player* GetPlayer() const { return player.Get(); }
    const std::vector<Ptr<Token>>& GetTokensToRemove() const { return tokensToRemove; }
    const std::vector<TokenType>& GetRequestedTypes() const { return requestedTypes; }
    const std::vector<TokenType>& GetRemainingTypes() const { return remainingTypes; }
    const std::vector<std::pair<Ptr<Token>, TokenType>>& GetSelectedTokens() const { return selectedTokens; }
    EventFlightLostTokens* GetLostTokensEvent() const { return lostTokensEvent.Get(); }
    int GetHumansChosen() const { return humansChosen; }
    bool IsAnswered() const { return answered; }
    bool IsFinished() const { return finished; }

private:
    void init();
    Ship* ship() const;
    FlightAvatar* avatar() const;
    void checkType(Token* token, bool add);
    // The event's tokens, looked up on the ship; false when one is not there.
    bool findEventTokens(EventFlightLostTokens& event, std::vector<Ptr<Token>>& found);
    void finish();
    void send(Ptr<TEV::BaseGameEvent> event);

    Kiln::WeakPtr<Player> player;
    int32_t tokenKind = Token::AnyToken;
    std::vector<TokenType> requestedTypes;
    std::vector<TokenType> remainingTypes;
    int32_t requestedCount = 0;
    bool mandatory = true;
    Ptr<EventFlightLostTokens> lostTokensEvent;
    std::vector<Ptr<Token>> tokensToRemove;
    std::vector<std::pair<Ptr<Token>, TokenType>> selectedTokens;
    bool brownChosen = false;
    bool purpleChosen = false;
    bool cyanChosen = false;
    int humansChosen = 0;
    bool sent = false;
    bool finished = false;
};

}  // namespace KQ

#endif
