/*
 * Shows one adventure card enlarged on the left, with a column of help for its kind on the right,
 * over a shade that dims what lies behind. viewCard moves the card out of its slot or off the pile
 * into cardSlot, has ComposeHelp rebuild the column when the card differs from the last one, and
 * pauses the main scene; CloseDetailView puts the card back and resumes it. The AddHelp methods
 * share helpY, the top of the next entry: texts, pictures and breaks move it down, while guide
 * lines only read it. A guide line must therefore be added just before the entry it points at.
 */
#include "KQCardDetailScene.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCardSlot.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnTextSimple.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace KQ {

namespace {

// Height over width: 1.5375, so a slot 614.4 wide is 944.64 high.
constexpr float kCardRatio = 369.0f / 240.0f;
// Left below each text or picture; a paragraph break adds the same again without an entry.
constexpr float kEntryGap = 20.0f;
// Each text on a dark plate of its own: over the flight the shade only dims, the avatars'
// bubbles and the ships would show through between its letters. The plates keep apart.
constexpr CIwColour kTextPlate{8, 12, 22, 230};
// Must stay below half of kEntryGap, or neighbouring plates touch: 20 - 2 * 8 leaves 4 between
// them.
constexpr float kTextPlatePad = 8.0f;

// Runs from the alpha the component has now to the given one. Null is accepted, since the
// components exist only once loadResources has found a root.
void fade(TEV::Component* component, uint8_t alpha)
{
    if (!component)
        return;
    component->BeginAnimation();
    component->SetModelAlpha(alpha);
    component->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
}

// The enemy as the intro, condition and reward texts name it.
int enemyArgument(AdventureCard::Type kind)
{
    // Any other kind gives 0, the value for pirates; ComposeHelp asks only for the three enemy
    // kinds.
    return kind == AdventureCard::Smugglers ? 2 : kind == AdventureCard::Slavers ? 1 : 0;
}

}  // namespace

KILN_DEFINE_CLASS_NAME(CardDetailScene, "CardDetailScene");

// Either may be null: without a pile only cards lying in a slot can be taken, and without a table
// the texts appear as their keys.
CardDetailScene::CardDetailScene(AdventureCardsDeck* cards, TEV::StringManager* table) : pile(cards), strings(table) {}

CardDetailScene::~CardDetailScene() = default;

// Builds the shade, the card slot and the help column once, shade and column fully transparent
// until viewCard fades them in. Without a root nothing is made, which is why the other methods
// test these members for null.
void CardDetailScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Used when the game or its virtual screen cannot be had.
    float width = 1536.0f;
    float height = 2048.0f;
    if (Game* game = GetZUDeze())
        if (Kiln::VirtualScreen const* screen = game->GetVirtualScreen()) {
            width = std::trunc(screen->GetVirtualWidth());
            height = std::trunc(screen->GetVirtualHeight());
        }
    background = new TEV::Area(0, 0, 0, 255);
    background->SetSize(root->GetWidth(), root->GetHeight());
    background->SetModelAlpha(0);
    background->SetDrawLayer(0);
    background->SetAnimLayer(0);
    root->Add(background);

    cardSlot = new TEV::CardSlot;
    cardSlot->SetPosition(40, 40);
    // On a screen 1536 wide the slot is 614.4 by 944.64.
    cardSlot->SetSize(0.4f * width, 0.4f * width * kCardRatio);
    root->Add(cardSlot);

    helpColumn = new TEV::Component;
    // The column takes what the slot leaves, with margins of 40: at 1536 by 2048, x is 40 + 614.4
    // + 40 = 694.4, the width 801.6 and the height 1968.
    float const x = cardSlot->GetX() + cardSlot->GetWidth() + 40.0f;
    helpColumn->SetPosition(x, 40);
    helpColumn->SetSize(width - x - 40.0f, height - 80.0f);
    helpColumn->SetModelAlpha(0);
    helpColumn->SetDrawLayer(7);
    helpColumn->SetAnimLayer(7);
    root->Add(helpColumn);
}

// Asks BaseScene directly, passing over whatever TEV::Scene would answer.
bool CardDetailScene::IsInputPaused() const
{
    return Kiln::BaseScene::IsInputPaused();
}

// While nothing is shown the scene offers no accepter, so its invisible components cannot claim a
// gesture.
Kiln::GestureAccepter* CardDetailScene::GetGestureAccepter(float x, float y, const char* gestureClass)
{
    return shown ? TEV::Scene::GetGestureAccepter(x, y, gestureClass) : nullptr;
}

// A tap closes the view wherever it lands, as the accepter is ignored; other gestures are reported
// as not handled.
bool CardDetailScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    (void)accepter;
    if (!event || !event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return false;
    CloseDetailView();
    return true;
}

// True means the button was used up by closing the view. The test of shown is needed here because
// CloseDetailView does not make it.
bool CardDetailScene::OnBackButtonTapped()
{
    if (!shown)
        return false;
    CloseDetailView();
    return true;
}

// Takes the card from where it lies, remembers the slot for the way back, and brings this scene to
// the front. A card that is neither in a slot nor on top of the pile is left where it is; its help
// is still shown, beside an empty slot.
void CardDetailScene::viewCard(AdventureCard* card)
{
    if (!card || !cardSlot)
        return;
    shown = true;
    // The card in play lies on top of the pile, or in the slot it is revealed in.
    originSlot = dynamic_cast<TEV::CardSlot*>(card->GetParent());
    // Holds a reference while the card is between its old holder and cardSlot.
    Ptr<TEV::Card> taken;
    if (originSlot && originSlot != cardSlot)
        taken = originSlot->RemoveCard();
    else if (pile && pile->GetTopCard().Get() == card)
        taken = pile->TakeTopCard();
    else
        originSlot = nullptr;
    if (taken) {
        cardSlot->BeginAnimation();
        cardSlot->PutCardScale(taken);
        cardSlot->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_CUB_INOUT);
    }
    // Viewing the same card again reuses the column as it stands. The help is composed after the
    // card has been put into the slot, because guide lines read the positions of the card's icons.
    if (card != lastCard.Get()) {
        ClearHelp();
        ComposeHelp(card);
        lastCard = card;
    }
    fade(background.Get(), 192);
    fade(helpColumn.Get(), 255);
    // Set back to true in CloseDetailView.
    if (GetRoot())
        GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (Game* game = GetZUDeze()) {
        game->GetAnalytics().ShowCardDetail(card->name);
        game->BringSceneToFront(this);
        if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
            main->Pause();
    }
}

// Undoes viewCard step by step. The help column and lastCard are kept, so the same card can be
// opened again without composing its help anew.
void CardDetailScene::CloseDetailView()
{
    if (Game* game = GetZUDeze()) {
        game->GetAnalytics().CloseCardDetail();
        if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
            main->Resume();
    }
    fade(background.Get(), 0);
    fade(helpColumn.Get(), 0);
    // Empty when viewCard could not take the card; then there is nothing to give back.
    if (cardSlot && !cardSlot->IsEmpty()) {
        Ptr<TEV::Card> card = cardSlot->RemoveCard();
        // A card that came from a slot returns to that slot, one from the pile goes back to the
        // pile.
        if (originSlot) {
            originSlot->PutCardScale(card);
        } else if (pile) {
            pile->BeginAnimation();
            pile->AddCardToDeck(card.Get(), true);
            pile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_CUB_INOUT);
        }
    }
    originSlot = nullptr;
    if (GetRoot())
        GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    shown = false;
}

// Without a table the key itself is returned, so a text is still displayed.
Kiln::String CardDetailScene::text(const char* key) const
{
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// helpY must go back to 0 together with the children, or the next help would start below the space
// of the old one.
void CardDetailScene::ClearHelp()
{
    if (helpColumn)
        helpColumn->RemoveAllChildren();
    helpY = 0;
}

// Adds one wrapped text on its plate and moves helpY below it. A single line of height 45 at helpY
// 0 has a plate from -8 to 53; helpY becomes 65, so the next plate starts at 57.
void CardDetailScene::AddHelpString(const Kiln::String& value)
{
    if (!helpColumn)
        return;
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0, helpY, helpColumn->GetWidth(), 45, "", true);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(45);
    label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    label->SetText(value, Kiln::TEXT_MODE_MARKUP);
    label->CheckMinimalRealHeight();
    // As tall as its lines, at the font size asked for.
    Kiln::TextSimple* const laid = label->GetTextObject();
    float const textHeight = laid ? laid->GetTextHeight() : 0.0f;
    // Never lower than one line of 45, even for an empty text or one without a layout.
    label->SetSize(helpColumn->GetWidth(), std::max(textHeight, 45.0f));
    // The plate is as wide as the laid out text, so short texts get short plates; when no width
    // was measured, the label's full width is used.
    float const textWidth = laid && laid->GetTextWidth() > 0.0f ? laid->GetTextWidth() : label->GetWidth();
    Ptr<TEV::Area> plate = TEV::Area::CreateColor(kTextPlate.r, kTextPlate.g, kTextPlate.b, kTextPlate.a);
    plate->AcceptTap(false);
    plate->SetPosition(-kTextPlatePad, helpY - kTextPlatePad);
    plate->SetSize(textWidth + 2.0f * kTextPlatePad, label->GetHeight() + 2.0f * kTextPlatePad);
    // From here the label's position is relative to its plate. The plate sits one pad up and to
    // the left, so the text itself still starts at x 0 and helpY.
    label->SetPosition(kTextPlatePad, kTextPlatePad);
    plate->Add(label);
    helpColumn->Add(plate);
    helpY += label->GetHeight() + kEntryGap;
}

void CardDetailScene::AddHelpParagraphBreak()
{
    helpY += kEntryGap;
}

// Width and height both 0 leave the picture at the size it has from its construction; if either is
// given, both are applied.
void CardDetailScene::AddHelpImage(const char* path, float width, float height)
{
    if (!helpColumn)
        return;
    Ptr<TEV::Area> picture = new TEV::Area(path, TEV::Area::BG_IMAGE);
    if (width != 0 || height != 0)
        picture->SetSize(width, height);
    picture->SetPosition(0, helpY);
    helpColumn->Add(picture);
    helpY += picture->GetHeight() + kEntryGap;
}

// Draws a line from a point in world coordinates to just left of the next entry, at x -10 and 25
// below helpY. helpY does not move, so the text pointed at has to be added next, and a paragraph
// break has to come before the line.
void CardDetailScene::AddHelpGuideLine(CIwFVec2 point)
{
    if (!helpColumn)
        return;
    // The line is a child of the column, so the point is made relative to it. With the column at
    // (694.4, 40) and helpY 0, the point (384, 340) becomes (-310.4, 300); d is (300.4, -275) and
    // the length about 407.
    float const qx = point.x - helpColumn->GetX();
    float const qy = point.y - helpColumn->GetY();
    float const dx = -10.0f - qx;
    float const dy = helpY + 25.0f - qy;
    Ptr<TEV::Area> line = new TEV::Area(255, 255, 255, 255);
    line->SetSize(std::sqrt(dx * dx + dy * dy), 4);
    line->SetPosition(qx, qy);
    // The screen's y grows downwards: the line turns against the angle of d.
    line->SetAngle(-std::atan2(dy, dx));
    helpColumn->Add(line);
}

// Takes fractions of the card slot, for spots on the card without an icon of their own. With the
// slot at (40, 40), 614.4 by 944.64, (0.8, 0.28) gives about (531.5, 304.5).
void CardDetailScene::AddHelpGuideLineRelative(float rx, float ry)
{
    if (!cardSlot)
        return;
    AddHelpGuideLine(
        CIwFVec2{cardSlot->GetX() + cardSlot->GetWidth() * rx, cardSlot->GetY() + cardSlot->GetHeight() * ry});
}

// Explains only the colours that occur: "bby" gets the general text, "rg" the general and the red
// one. The prices and their picture follow in either case, even for an empty cargo.
void CardDetailScene::AddHelpCargoInfo(const Kiln::String& cargo)
{
    bool const general = cargo.find('b') >= 0 || cargo.find('g') >= 0 || cargo.find('y') >= 0;
    bool const red = cargo.find('r') >= 0;
    AddHelpParagraphBreak();
    if (general)
        AddHelpString(text("card_help_cargo_general"));
    if (red)
        AddHelpString(text("card_help_cargo_red"));
    AddHelpString(text("card_help_cargo_prices"));
    AddHelpImage("flightScene/cargo_prices.png", 0, 0);
}

// The index is a position in the card's fire or meteor string, which highlightItems is taken to
// follow. An index of -1, one past the end or a null icon draws no line, and the caller's text is
// still added.
void CardDetailScene::guideLineToIcon(AdventureCard* card, int index)
{
    if (!card || index < 0 || index >= int(card->highlightItems.size()) || !card->highlightItems[size_t(index)])
        return;
    TEV::Component* icon = card->highlightItems[size_t(index)].Get();
    AddHelpGuideLine(icon->GetWorldPosCenter2(CIwFVec2{icon->GetWidth() / 2.0f, icon->GetHeight() / 2.0f}));
}

// Explains small shots (lower-case letters) and large shots (upper-case) once each, pointing at
// the first of its size, in the order in which they appear. "Uab" gives the large shot with icon
// 0, then the small one with icon 1; a string without letters leaves just the introduction.
void CardDetailScene::AddHelpFireInfo(AdventureCard* card, const Kiln::String& fire)
{
    AddHelpString(text("card_help_fire"));
    int small = -1;
    int large = -1;
    for (int i = 0; i < fire.length(); ++i) {
        char const c = fire[i];
        if (small < 0 && c >= 'a' && c <= 'z')
            small = i;
        if (large < 0 && c >= 'A' && c <= 'Z')
            large = i;
    }
    auto smallShot = [&] {
        guideLineToIcon(card, small);
        AddHelpString(text("card_help_small_shot"));
    };
    auto largeShot = [&] {
        guideLineToIcon(card, large);
        AddHelpString(text("card_help_large_shot"));
    };
    if (large >= 0 && (small < 0 || large < small)) {
        largeShot();
        if (small >= 0)
            smallShot();
    } else if (small >= 0) {
        smallShot();
        if (large >= 0)
            largeShot();
    }
}

// One inline image tag per entry of the cargo list, for a text that AddHelpString lays out as
// markup. The entry becomes part of the picture's file name.
Kiln::String CardDetailScene::cargoPictures(const Kiln::String& cargo)
{
    Kiln::String out;
    for (Kiln::String const& colour : AdventureCard::CargoStringToList(cargo)) {
        out.Append(Kiln::String("<img src='flightScene/cargo"));
        out.Append(colour);
        out.Append(Kiln::String(".png' h='f' />"));
    }
    return out;
}

// Adds the help for the card's kind to the end of the column, so viewCard clears it first. The
// type decides which class the card is cast to, without a check: each type must belong to an
// object of the matching class. A kind not listed gets no help.
void CardDetailScene::ComposeHelp(AdventureCard* card)
{
    if (!card)
        return;
    TEV::StringManager const* table = strings.Get();
    // Like text, but with numbers for the message, each converted to int.
    auto msg = [table](const char* key, auto... numbers) {
        return table ? table->Msg(Kiln::String(key), int(numbers)...) : Kiln::String(key);
    };
    switch (card->type) {
    case AdventureCard::OpenSpace:
        AddHelpString(text("card_help_openspace"));
        break;
    case AdventureCard::Stardust:
        AddHelpString(text("card_help_stardust"));
        break;
    case AdventureCard::Epidemic:
        AddHelpString(text("card_help_epidemic"));
        break;
    case AdventureCard::Sabotage:
        AddHelpString(text("card_help_sabotage"));
        break;
    case AdventureCard::AbandonedStation: {
        auto* station = static_cast<AdventureCardAbandonedStation*>(card);
        // Both sentences and the pictures are joined into one string, so that the pictures stand
        // within the line instead of becoming entries of their own.
        Kiln::String line = msg("card_help_abandoned_station1", station->condition);
        line.Append(Kiln::String(" "));
        line.Append(cargoPictures(station->cargo));
        line.Append(Kiln::String(" "));
        // The texts get magnitudes: days of -2 and of 2 read the same. The same holds for the
        // crew, payout and penalty numbers below.
        line.Append(msg("card_help_abandoned_station2", std::abs(station->days)));
        AddHelpString(line);
        AddHelpString(text("card_help_abandoned_station3"));
        AddHelpCargoInfo(station->cargo);
        break;
    }
    case AdventureCard::AbandonedShip: {
        auto* ship = static_cast<AdventureCardAbandonedShip*>(card);
        AddHelpString(msg("card_help_abandoned_ship", std::abs(ship->crew), ship->credits, std::abs(ship->days)));
        break;
    }
    case AdventureCard::Planets: {
        auto* planets = static_cast<AdventureCardPlanets*>(card);
        AddHelpString(msg("card_help_planets", std::abs(planets->days)));
        AddHelpParagraphBreak();
        // The cargo of all planets is joined so that each explanation appears once: "rg" and "b"
        // become "rgb", which gives the general text and the red one.
        Kiln::String all;
        for (Kiln::String const& cargo : planets->planets)
            all.Append(cargo);
        AddHelpCargoInfo(all);
        break;
    }
    case AdventureCard::Smugglers:
    case AdventureCard::Slavers:
    case AdventureCard::Pirates: {
        // The three enemies share this base for condition, days and rewards; payout and fire are
        // read through the class of the kind.
        auto* enemy = static_cast<AdventureCardEnemies*>(card);
        int const who = enemyArgument(card->type);
        int const strength = enemy->condition;
        AddHelpString(msg("card_help_enemy_intro", who));
        AddHelpGuideLineRelative(0.8f, 0.28f);
        AddHelpString(msg("card_help_enemy_condition", who, strength));
        AddHelpParagraphBreak();
        if (card->type == AdventureCard::Smugglers) {
            AddHelpGuideLineRelative(0.26f, 0.28f);
            AddHelpString(msg("card_help_smugglers_loss", strength,
                              std::abs(static_cast<AdventureCardSmugglers*>(card)->payout)));
        } else if (card->type == AdventureCard::Slavers) {
            AddHelpGuideLineRelative(0.26f, 0.28f);
            AddHelpString(
                msg("card_help_slavers_loss", strength, std::abs(static_cast<AdventureCardSlavers*>(card)->payout)));
        } else {
            AddHelpString(msg("card_help_pirates_loss", strength));
            AddHelpFireInfo(card, static_cast<AdventureCardPirates*>(card)->fire);
        }
        AddHelpParagraphBreak();
        AddHelpString(msg("card_help_enemy_tie", strength));
        AddHelpParagraphBreak();
        AddHelpGuideLineRelative(0.5f, 0.872f);
        // The numbers go in the order the call gives them: here strength comes before the enemy,
        // in card_help_enemy_condition after it.
        Kiln::String reward = msg("card_enemies_reward", strength, who);
        reward.Append(Kiln::String(" "));
        // Smugglers reward with cargo, shown as pictures; the other two with credits, shown as a
        // number.
        if (card->type == AdventureCard::Smugglers) {
            reward.Append(cargoPictures(enemy->rewardCargo));
            reward.Append(Kiln::String("."));
        } else {
            reward.AppendFormat("%d$.", enemy->rewardCredits);
        }
        AddHelpString(reward);
        AddHelpString(msg("card_enemies_days", std::abs(enemy->days)));
        if (card->type == AdventureCard::Smugglers)
            AddHelpCargoInfo(enemy->rewardCargo);
        break;
    }
    case AdventureCard::Meteoric: {
        Kiln::String const& meteors = static_cast<AdventureCardMeteoric*>(card)->meteors;
        AddHelpString(text("card_help_meteors_intro"));
        AddHelpParagraphBreak();
        // One entry per meteor kind, at the kind's first meteor.
        struct MeteorEntry {
            const char* letters;
            const char* key;
            const char* picture;
            float width, height;
            bool done;
        };
        // Rebuilt for every composition, so the done marks start out false.
        MeteorEntry entries[] = {
            {"abcdefghijklmnopqrstuvwxyz", "card_help_meteors_small", "flightScene/cardHelp/small_meteor.png", 400, 180,
             false},
            {"UD", "card_help_meteors_large", "flightScene/cardHelp/large_meteor_front.png", 300, 169, false},
            {"LR", "card_help_meteors_large_side", "flightScene/cardHelp/large_meteor_side.png", 400, 170, false},
        };
        // The meteors lead the order, not the table: "aUbL" gives small at icon 0, large at icon 1
        // and large from the side at icon 3, while "b" is passed over because small is done. A
        // letter in none of the sets adds nothing.
        for (int i = 0; i < meteors.length(); ++i)
            for (MeteorEntry& entry : entries) {
                if (entry.done || !std::strchr(entry.letters, meteors[i]))
                    continue;
                entry.done = true;
                guideLineToIcon(card, i);
                AddHelpString(text(entry.key));
                AddHelpImage(entry.picture, entry.width, entry.height);
                AddHelpParagraphBreak();
            }
        break;
    }
    case AdventureCard::CombatZone: {
        auto* zone = static_cast<AdventureCardCombatZone*>(card);
        AddHelpString(text("card_help_combatzone_intro"));
        // One entry per competition: its condition followed by its penalty, with a guide line when
        // the card has a mark for it.
        for (size_t j = 0; j < zone->competitions.size(); ++j) {
            AdventureCardCombatZone::Competition const& line = zone->competitions[j];
            // Before the guide line, since the break moves helpY and the line would otherwise end
            // above its text.
            AddHelpParagraphBreak();
            if (j < zone->competitionHighlights.size() && zone->competitionHighlights[j] && cardSlot) {
                TEV::Component* mark = zone->competitionHighlights[j].Get();
                CIwFVec2 centre = mark->GetWorldPosCenter2(CIwFVec2{mark->GetWidth() / 2.0f, mark->GetHeight() / 2.0f});
                centre.x += 0.4f * cardSlot->GetWidth();
                AddHelpGuideLine(centre);
            }
            // A criterion outside 1 to 3 is passed as 0, so the text receives only 0 to 3. The
            // competition's number is counted from 1.
            int const criterion = line.criterion >= 1 && line.criterion <= 3 ? int(line.criterion) : 0;
            Kiln::String entry = msg("card_help_combatzone_condition", int(j) + 1, criterion);
            entry.Append(Kiln::String(" "));
            switch (line.penalty) {
            case AdventureCardCombatZone::PenaltyCrew:
                entry.Append(msg("card_help_combatzone_sanction_crew", std::abs(zone->penaltyCrew)));
                break;
            case AdventureCardCombatZone::PenaltyDays:
                entry.Append(msg("card_help_combatzone_sanction_days", std::abs(zone->penaltyDays)));
                break;
            case AdventureCardCombatZone::PenaltyFire:
                entry.Append(text("card_help_combatzone_sanction_fire"));
                break;
            case AdventureCardCombatZone::PenaltyCargo:
                entry.Append(msg("card_help_combatzone_sanction_cargo", std::abs(zone->penaltyCargo)));
                break;
            default:
                break;
            }
            AddHelpString(entry);
            // After the entry, because the fire help adds entries and guide lines of its own,
            // which belong below this sentence.
            if (line.penalty == AdventureCardCombatZone::PenaltyFire)
                AddHelpFireInfo(card, zone->penaltyFire);
        }
        break;
    }
    case AdventureCard::Blackhole:
        AddHelpString(text("card_help_black_hole"));
        break;
    case AdventureCard::SpaceBilliards:
        AddHelpString(text("card_help_space_billiards"));
        break;
    case AdventureCard::Junkyard:
        AddHelpString(text("card_help_junkyard"));
        break;
    default:
        break;
    }
}

// The texts now in the column, from the labels two levels down. Pictures and guide lines are
// direct children without a label, so they add nothing; the list is empty before loadResources has
// made the column.
std::vector<Kiln::String> CardDetailScene::GetHelpTexts() const
{
    std::vector<Kiln::String> texts;
    if (!helpColumn)
        return texts;
    // A text stands on its plate.
    for (Ptr<TEV::Component> const& child : helpColumn->GetChildren())
        for (Ptr<TEV::Component> const& on : child->GetChildren())
            if (auto* label = dynamic_cast<TEV::BMLabel*>(on.Get()))
                texts.push_back(Kiln::String(label->GetText()));
    return texts;
}

}  // namespace KQ
