/*
 * Gives the player's colour in the forms the interface needs and wraps the name in markup that
 * carries it. Kiln::Utils does the conversions, and both name methods escape the name first.
 */
#include "TEV/TEVPlayer.h"

#include "TEV/TEVCountDownTimer.h"

namespace TEV {

namespace {

// Names come from players and servers: escaped, they show as typed inside the markup.
Kiln::String markupName(const Kiln::String& name)
{
    // Works on a copy, so the player's stored name stays unescaped.
    Kiln::String escaped = name;
    escaped.escapeHTML();
    return escaped;
}

}  // namespace

Player::Player(Kiln::GameSession* owner) : Kiln::Player(owner) {}

Player::~Player() = default;

uint32_t Player::GetPlayerColorAsIwColour() const
{
    return Kiln::Utils::GetColorAsIwColour(colour);
}

Kiln::String Player::GetPlayerColorAsHexadecimal() const
{
    return Kiln::Utils::GetColorAsHexadecimal(colour);
}

Kiln::String Player::GetPlayerColorAsString() const
{
    return Kiln::Utils::GetColorAsString(colour);
}

Kiln::String Player::GetHTMLClassForColor() const
{
    // A range test, so it relies on the enum running from red to cyan without foreign values
    // between.
    if (colour < Kiln::COLOR_RED || colour > Kiln::COLOR_CYAN)
        return Kiln::String();
    return Kiln::String::Format("%s_player", Kiln::Utils::GetColorAsString(colour).c_str());
}

Kiln::String Player::GetHTMLColoredName() const
{
    return Kiln::String::Format("<span class=\"%s\">%s</span>", GetHTMLClassForColor().c_str(),
                                markupName(name).c_str());
}

Kiln::String Player::GetColoredName() const
{
    // Red is the lowest byte, so 0x0000ff is written as "ff0000".
    uint32_t c = GetPlayerColorAsIwColour();
    return Kiln::String::Format("<div c=\"%02x%02x%02x\">%s</div>", (unsigned)(c & 0xff), (unsigned)((c >> 8) & 0xff),
                                (unsigned)((c >> 16) & 0xff), markupName(name).c_str());
}

void Player::CreateOnlineTimer()
{
    // A repeated call keeps the existing timer and its state.
    if (!onlineTimer)
        onlineTimer = new CountDownTimer(true);
}

CountDownTimer* Player::GetOnlineTimer() const
{
    return onlineTimer.Get();
}

}  // namespace TEV
