/*
 * Builds one credits row: a picture on the left, the name in yellow to its right, both sized from
 * the compact flag alone. The colour is drawn once at construction. The picture file is not chosen
 * here: the owner sets or hides it through the avatar getter.
 */
#include "KQCreditPerson.h"

#include "KQAvatar.h"
#include "KQGame.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnRandom.h"

namespace KQ {

namespace {

constexpr int kColors = 4;

// Only looks: the rules' seeded generator must not move for a credits row.
int drawColor()
{
    // The index runs from 0 to 3, so adding 1 gives colours 1 to 4; without a game the colour is
    // 1.
    Game* game = GetZUDeze();
    return game ? Kiln::Random::ToIndex(game->GetLooksRandom().GetRand(), kColors) + 1 : 1;
}

}  // namespace

CreditPerson::CreditPerson(const Kiln::String& name, int fontSize, bool compact)
{
    colorIndex = drawColor();
    avatar = new Avatar;
    avatar->SetAvatarColor(Kiln::Color(colorIndex));
    Add(Ptr<TEV::Component>(avatar.Get()));
    if (!compact) {
        SetSize(1200, 300);
        avatar->SetSize(200, 200);
        avatar->SetPosition(50, 50);
        nameLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 350, 50, 850, 200, name.c_str(), false);
    } else {
        SetSize(500, 200);
        avatar->SetSize(100, 100);
        avatar->SetPosition(25, (GetHeight() - avatar->GetHeight()) / 2);
        // Counted from the avatar's right edge: 25 + 100 + 25 puts the name at x = 150.
        const float x = avatar->GetX() + avatar->GetWidth() + 25;
        nameLabel = new TEV::BMLabel("fonts/amorpheus.fnt", x, 0, GetWidth() - avatar->GetWidth() - 25, GetHeight(),
                                     name.c_str(), false);
    }
    nameLabel->SetFontSize2Scale(fontSize);
    nameLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    nameLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    nameLabel->SetColor(255, 220, 0, 255);
    nameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    nameLabel->SetTextAutoresizing(true);
    Add(Ptr<TEV::Component>(nameLabel.Get()));
}

CreditPerson::~CreditPerson() = default;

}  // namespace KQ
