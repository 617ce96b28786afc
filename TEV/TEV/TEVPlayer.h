// The framework's session player: the engine's seat plus a colour, a seat order, the final
// result and the online move clock.
#ifndef TEV_PLAYER_H
#define TEV_PLAYER_H

#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnUtils.h"

#include <cstdint>

namespace TEV {

class CountDownTimer;

class Player : public Kiln::Player {
public:
    explicit Player(Kiln::GameSession* owner = nullptr);
    ~Player() override;

    // Packed red, green, blue from the lowest byte up.
    virtual uint32_t GetPlayerColorAsIwColour() const;
    virtual void SetPlayerColor(Kiln::Color value) { colour = value; }
    Kiln::Color GetPlayerColor() const { return colour; }

    // Lower-case "rrggbb".
    Kiln::String GetPlayerColorAsHexadecimal() const;
    // "red" ... "cyan", or "none".
    Kiln::String GetPlayerColorAsString() const;
    // "red_player" ... "cyan_player"; empty without a colour.
    Kiln::String GetHTMLClassForColor() const;
    // The name in a span of the colour's class.
    Kiln::String GetHTMLColoredName() const;
    // The name in the text labels' inline colour markup, in the colour the virtual
    // GetPlayerColorAsIwColour gives.
    Kiln::String GetColoredName() const;

    // Made once, on first need.
    void CreateOnlineTimer();
    CountDownTimer* GetOnlineTimer() const;
    void SetOnlineAvatar(const Kiln::String& name) override { avatar = name; }

    void SetOrder(int32_t value) { order = value; }
    int32_t GetOrder() const { return order; }
    void SetFinalOrder(int32_t value) { finalOrder = value; }
    int32_t GetFinalOrder() const { return finalOrder; }
    int32_t GetFinalOrderTies() const { return finalOrderTies; }
    void SetFinalResult(Kiln::String value) { finalResult = static_cast<Kiln::String&&>(value); }
    Kiln::String GetFinalResult() const { return finalResult; }

    Kiln::Color colour = Kiln::COLOR_NONE;
    Ptr<CountDownTimer> onlineTimer;
    int32_t order = -1;
    Kiln::String text1;
    Kiln::String text2;
    int32_t finalOrder = 0;
    // How many players share the final order.
    int32_t finalOrderTies = 0;
    Kiln::String finalResult;
    // Copied from the online account when a user joins.
    Kiln::String avatar;
};

}  // namespace TEV

#endif
