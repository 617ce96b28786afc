/*
 * Reads a card's rows of exchanges, each a price list and a reward list, and draws them on the
 * card's front or as separate enlarged lines. A record entry becomes an ExchangeValue, which
 * GetValues turns into tokens and sums, and CreateExchangeValueComponent into pictures that
 * JunkyardArranger shrinks and wraps to fit a box. LoadFromCfg has to run before Compose, which
 * fills rowComponents and, through the projectile pictures, highlightItems. Row choice and
 * projectile highlighting find their pictures by position in those lists, so the lists must follow
 * the order of rows and letters.
 */
#include "KQAdventureCardJunkyard.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace KQ {

// Reads a pair of kind word and amount, such as "cargo" with "rrx". The kind decides how the
// second entry is read: as text for crew, cargo and projectiles, as an integer for the rest.
// Anything but a sequence of at least two entries leaves the members at their initial values.
AdventureCardJunkyard::ExchangeValue::ExchangeValue(Kiln::Config const& record)
{
    if (!record.IsSeq() || record.GetSize() < 2)
        return;
    static char const* const kWords[] = {"batteries", "crew", "credits", "cargo", "meteors", "missiles", "flightdays"};
    Kiln::String const word = record[0].AsString();
    // The position in kWords is cast straight to ExchangeType, so the words must stay in the order
    // of the enumerators. An unknown word leaves type as it was initialised, and the switch below
    // still reads the amount by that type.
    for (int k = 0; k < int(sizeof kWords / sizeof kWords[0]); ++k)
        if (word == kWords[k])
            type = ExchangeType(k);
    Kiln::Config const& what = record[1];
    switch (type) {
    case Crew:
        crew = what.AsString();
        break;
    case Cargo:
        cargo = what.AsString();
        // One letter stands for one cube: "rrx" gives redCount 2 and anyCount 1. Other characters
        // count for nothing, and a null text pointer ends the loop at once.
        for (char const* c = cargo.c_str(); c && *c; ++c)
            switch (*c) {
            case 'r':
                ++redCount;
                break;
            case 'y':
                ++yellowCount;
                break;
            case 'g':
                ++greenCount;
                break;
            case 'b':
                ++blueCount;
                break;
            case 'x':
                ++anyCount;
                break;
            default:
                break;
            }
        break;
    case Meteors:
    case Missiles:
        projectiles = what.AsString();
        break;
    default:
        value = what.AsInt();
        break;
    }
}

AdventureCardJunkyard::AdventureCardJunkyard() = default;

AdventureCardJunkyard::~AdventureCardJunkyard() = default;

// The base class reads its part first, even when there are no rows to read here. Rows are appended
// in record order, and their position becomes the row number used by Compose, HighlightItem and
// SetCurrentRowVizual.
void AdventureCardJunkyard::LoadFromCfg(Kiln::Config& record)
{
    AdventureCard::LoadFromCfg(record);
    if (!record.IsMap() || !record.HasKey("rows"))
        return;
    for (Ptr<Kiln::Config> const& item : record["rows"].AsSeq()) {
        Row row;
        for (Ptr<Kiln::Config> const& value : (*item)["price"].AsSeq())
            row.first.emplace_back(*value);
        for (Ptr<Kiln::Config> const& value : (*item)["reward"].AsSeq())
            row.second.emplace_back(*value);
        rows.push_back(std::move(row));
    }
}

// Copies the price lists in row order, so an index into the result is a row number and changes to
// the result do not reach the card.
std::vector<std::vector<AdventureCardJunkyard::ExchangeValue>> AdventureCardJunkyard::GetPrices() const
{
    std::vector<std::vector<ExchangeValue>> out;
    for (Row const& row : rows)
        out.push_back(row.first);
    return out;
}

// Merges a list of values into one bundle: batteries, crew and cargo become single tokens, the
// other kinds are added up or joined. The price flag matters for crew alone, where it is handed on
// to the token lookup.
AdventureCardJunkyard::ExchangeValues AdventureCardJunkyard::GetValues(const std::vector<ExchangeValue>& values,
                                                                       bool price)
{
    ExchangeValues out;
    for (ExchangeValue const& v : values) {
        switch (v.type) {
        case ExchangeValue::Batteries:
            // The sign is dropped, so -2 and 2 both give two battery tokens. Credits and flight
            // days below keep theirs: 3 and -1 add up to 2.
            for (int i = 0; i < std::abs(v.value); ++i)
                out.tokens.push_back(TokenType::OfBattery(TokenBattery::NormalBattery));
            break;
        case ExchangeValue::Crew:
            for (TokenType const& t : TokenType::GetCrewTokenTypes(v.crew, price))
                out.tokens.push_back(t);
            break;
        case ExchangeValue::Credits:
            out.credits += v.value;
            break;
        case ExchangeValue::Cargo: {
            struct Colour {
                int count;
                TokenCargo::CargoType cargo;
            };
            for (Colour const c : {Colour{v.redCount, TokenCargo::Red}, Colour{v.yellowCount, TokenCargo::Yellow},
                                   Colour{v.greenCount, TokenCargo::Green}, Colour{v.blueCount, TokenCargo::Blue},
                                   Colour{v.anyCount, TokenCargo::AnyCargo}})
                for (int i = 0; i < c.count; ++i)
                    out.tokens.push_back(TokenType::OfCargo(c.cargo));
            break;
        }
        case ExchangeValue::Meteors:
            // Letters of several meteor values are joined in list order, one letter for one
            // projectile; missiles are gathered apart from them.
            out.meteors.Append(v.projectiles.c_str());
            break;
        case ExchangeValue::Missiles:
            out.missiles.Append(v.projectiles.c_str());
            break;
        case ExchangeValue::FlightDays:
            out.days += v.value;
            break;
        }
    }
    return out;
}

namespace {

Ptr<TEV::Area> junkyardPicture(const char* path, float x, float y, float w, float h)
{
    Ptr<TEV::Area> const area = AdventureCard::CreateImageArea(path);
    area->SetPosition(x, y);
    area->SetSize(w, h);
    return area;
}

Ptr<TEV::BMLabel> junkyardLabel(Kiln::String const& text, float w, float h, Kiln::TextMode mode)
{
    Ptr<TEV::BMLabel> const label = new TEV::BMLabel("fonts/amorpheus.fnt", "", false);
    label->SetPosition(0.0f, 0.0f);
    label->SetSize(w, h);
    label->SetTextAutoresizing(true);
    label->SetFontSize2Scale(50);
    label->minimalRealHeight = 0.0f;
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetText(text, mode);
    return label;
}

void addChild(TEV::Component& parent, TEV::Component* child)
{
    parent.Add(Kiln::RefCountedPtr<TEV::Component>(child));
}

}  // namespace

// Gives a group whose values stand one below the other, since NewRow is called before each value
// but the first. The size is set before anything is added because the arranger fits the pieces to
// the container's width and height as they arrive.
Ptr<TEV::ComponentContainer> AdventureCardJunkyard::CreateExchangeValueComponent(
    const std::vector<ExchangeValue>& values, float width, float height, bool withMarks)
{
    auto* arranger = new JunkyardArranger;
    Ptr<TEV::ComponentContainer> const group = new TEV::ComponentContainer(arranger);
    group->SetSize(width, height);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            arranger->NewRow();
        AddExchangeValueComponentsToContainer(*group, values[i], withMarks);
    }
    return group;
}

// Draws one value and adds it to the container. Cargo and projectiles go in piece by piece, so
// that the arranger can wrap them one at a time, and the result is then null; the other kinds go
// in as a single component, which is returned.
Ptr<TEV::Component> AdventureCardJunkyard::AddExchangeValueComponentsToContainer(TEV::ComponentContainer& container,
                                                                                 const ExchangeValue& value,
                                                                                 bool withMarks)
{
    Ptr<TEV::Component> group;
    switch (value.type) {
    case ExchangeValue::Batteries: {
        // The count, then one battery: a row of batteries reads as slivers at this size.
        group = new TEV::Component;
        float x = 0.0f;
        int const count = std::abs(value.value);
        // A count of 1 is left out but a minus sign is not: -3 reads "-3" before the battery, -1
        // reads "-", 1 shows the battery alone, and 0 gives an empty group of no width.
        Kiln::String const amount =
            Kiln::String(value.value < 0 ? "-" : "") + (count > 1 ? Kiln::String::Format("%d", count) : Kiln::String());
        if (!amount.isEmpty()) {
            Ptr<TEV::BMLabel> const label =
                junkyardLabel(amount, 30.0f * float(amount.length()), 80.0f, Kiln::TEXT_MODE_PLAIN);
            addChild(*group, label.Get());
            x = label->GetWidth();
        }
        if (count > 0) {
            // At the battery's own proportions (tall and narrow, as on the card), in the middle of
            // its place: stretched to the place it read as a green block.
            constexpr float kPlace = 30.0f;
            constexpr float kHeight = 64.0f;
            Ptr<TEV::Area> const battery = junkyardPicture("advCards/icons/battery.png", x, 8.0f, kPlace, kHeight);
            // Without a picture, or with one of height 0 that would divide by zero, the battery
            // keeps the full 30 by 64 place. Otherwise the width follows the proportions: a 40 by
            // 128 picture becomes 20 wide and is inset by 5 on either side.
            if (Kiln::Texture const* picture = battery->GetTexture(); picture && picture->getVirtualHeight() > 0) {
                float const w =
                    std::min(kPlace, kHeight * float(picture->getVirtualWidth()) / float(picture->getVirtualHeight()));
                battery->SetSize(w, kHeight);
                battery->SetPosition(x + (kPlace - w) / 2.0f, 8.0f);
            }
            addChild(*group, battery.Get());
            x += kPlace;
        }
        group->SetSize(x, 80.0f);
        break;
    }
    case ExchangeValue::Crew: {
        group = new TEV::Component;
        std::vector<TokenType> types = TokenType::GetCrewTokenTypes(value.crew, false);
        std::vector<TokenType> distinct;
        // One picture is shown for each different crew type, however many of it there are. Sorting
        // makes the order of the pictures independent of the order in the crew text.
        for (TokenType const& t : types)
            if (std::find(distinct.begin(), distinct.end(), t) == distinct.end())
                distinct.push_back(t);
        std::stable_sort(distinct.begin(), distinct.end(), [](TokenType const& a, TokenType const& b) {
            return a.crewType != b.crewType ? a.crewType < b.crewType : a.blueAlienType < b.blueAlienType;
        });
        float x = 0.0f;
        int const humans = std::abs(TokenType::GetHumansCnt(value.crew));
        // The number counts humans only and stands in front of the pictures, so it is read with
        // the human picture; a single human gets no number.
        if (humans > 1) {
            Ptr<TEV::BMLabel> const count =
                junkyardLabel(Kiln::String::Format("%d", humans), 40.0f, 60.0f, Kiln::TEXT_MODE_PLAIN);
            addChild(*group, count.Get());
            x = count->GetWidth();
        }
        for (TokenType const& t : distinct) {
            Ptr<TEV::Area> const picture =
                CreateImageArea(TokenCrew::GetTexturePathByCrewType(t.crewType, t.blueAlienType));
            float const h = t.crewType == TokenCrew::Human || t.crewType == TokenCrew::AnyCrew ? 40.0f : 50.0f;
            picture->SetSize(h, h);
            picture->SetPosition(x, (65.0f - h) / 2.0f);
            addChild(*group, picture.Get());
            // A step of 0.7 of the size makes neighbours overlap: after a 40 wide picture the next
            // one starts 28 further on. The group's width is the sum of these steps.
            x += 0.7f * h;
        }
        group->SetSize(x, 65.0f);
        break;
    }
    case ExchangeValue::Credits:
        group = junkyardLabel(Kiln::String::Format("%d$", value.value), 60.0f, 60.0f, Kiln::TEXT_MODE_PLAIN).Get();
        group->SetSize(60.0f, 60.0f);
        break;
    case ExchangeValue::Cargo: {
        struct Cube {
            int count;
            const char* path;
        };
        for (Cube const& c :
             {Cube{value.anyCount, "advCards/icons/cargo.png"}, Cube{value.redCount, "advCards/icons/cargoRed.png"},
              Cube{value.yellowCount, "advCards/icons/cargoYellow.png"},
              Cube{value.greenCount, "advCards/icons/cargoGreen.png"},
              Cube{value.blueCount, "advCards/icons/cargoBlue.png"}})
            for (int i = 0; i < c.count; ++i)
                container.AddComponent(
                    Kiln::RefCountedPtr<TEV::Component>(junkyardPicture(c.path, 0.0f, 0.0f, 40.0f, 40.0f).Get()), 6.6f);
        return nullptr;
    }
    case ExchangeValue::Meteors:
    case ExchangeValue::Missiles:
        AddProjectilesToContainer(container, value, withMarks);
        return nullptr;
    case ExchangeValue::FlightDays:
        group = junkyardLabel(Kiln::String::Format(
                                  "%d<img src='advCards/icons/flight_day.png' valign='middle' h='60' />", value.value),
                              80.0f, 60.0f, Kiln::TEXT_MODE_MARKUP)
                    .Get();
        // The label is made 80 wide but its box is set to 60 afterwards, and it is the box width
        // that the arranger measures.
        group->SetSize(60.0f, 60.0f);
        break;
    }
    if (group)
        container.AddComponent(Kiln::RefCountedPtr<TEV::Component>(group.Get()), 0.0f);
    return group;
}

// The letter's case chooses the large or small picture. The suffix in the file name is the
// opposite of the letter: 'D' takes the U picture and 'R' the L one, while 'L' takes the picture
// without a suffix. Other letters give an empty path, for which AddProjectilesToContainer shows a
// cross.
Kiln::String AdventureCardJunkyard::GetProjectileArrowImage(char letter)
{
    switch (letter) {
    case 'D':
        return "advCards/icons/arr_largeU.png";
    case 'L':
        return "advCards/icons/arr_large.png";
    case 'R':
        return "advCards/icons/arr_largeL.png";
    case 'U':
        return "advCards/icons/arr_largeD.png";
    case 'd':
        return "advCards/icons/arr_smallU.png";
    case 'l':
        return "advCards/icons/arr_small.png";
    case 'r':
        return "advCards/icons/arr_smallL.png";
    case 'u':
        return "advCards/icons/arr_smallD.png";
    default:
        return Kiln::String();
    }
}

// Adds one group per letter, made of the projectile, its arrow and, if asked for, a hidden mark.
// An upper case letter is a large projectile, a lower case one a small one.
void AdventureCardJunkyard::AddProjectilesToContainer(TEV::ComponentContainer& container, const ExchangeValue& value,
                                                      bool withMarks)
{
    bool const meteor = value.type == ExchangeValue::Meteors;
    Kiln::String const& letters = value.projectiles;
    for (int i = 0; i < letters.length(); ++i) {
        char const letter = letters[i];
        // The cast is needed because isupper is undefined for a negative char.
        bool const large = std::isupper(static_cast<unsigned char>(letter)) != 0;
        Ptr<TEV::Component> const group = new TEV::Component;
        // Each arrow stands beside its projectile's picture, clear of its letter.
        float arrowX = 84.0f, arrowY = 10.0f;
        if (large) {
            addChild(*group,
                     junkyardPicture(meteor ? "advCards/icons/meteor_large.png" : "advCards/icons/shot_large.png", 0.0f,
                                     0.0f, 80.0f, 80.0f)
                         .Get());
        } else if (meteor) {
            addChild(*group, junkyardPicture("advCards/icons/meteor_small.png", 0.0f, 0.0f, 60.0f, 60.0f).Get());
            arrowX = 64.0f, arrowY = 0.0f;
        } else {
            addChild(*group, junkyardPicture("advCards/icons/shot_small.png", 0.0f, 20.0f, 60.0f, 60.0f).Get());
            arrowX = 64.0f, arrowY = 20.0f;
        }
        Kiln::String arrowPath = GetProjectileArrowImage(letter);
        if (arrowPath.isEmpty())
            arrowPath = "advCards/icons/x.png";
        // The arrow pictures are 92 x 80 (large) and 62 x 54 (small), scaled to 60 high.
        float const w = large ? 92.0f : 62.0f, h = large ? 80.0f : 54.0f;
        Ptr<TEV::Area> const arrow = junkyardPicture(arrowPath.c_str(), arrowX, arrowY, w, h);
        // Both arrow sizes end up 60 high and nearly equally wide: 92 by 80 becomes 69 wide, 62 by
        // 54 about 68.9. The width 60 * w / h used below is this scaled width.
        arrow->SetScaleXY(60.0f / h, 60.0f / h);
        addChild(*group, arrow.Get());
        if (withMarks) {
            Ptr<TEV::Area> const mark =
                junkyardPicture("advCards/icons/highlight.png", -10.0f, -10.0f, arrowX + 60.0f * w / h + 20.0f, 100.0f);
            mark->SetVisible(false);
            // Marks are stored in drawing order, which HighlightItem relies on when it turns a
            // letter's place into an index.
            highlightItems.emplace_back(mark.Get());
            addChild(*group, mark.Get());
        }
        group->SetSize(arrowX + 60.0f * w / h, 80.0f);
        container.AddComponent(Kiln::RefCountedPtr<TEV::Component>(group.Get()), 0.0f);
    }
}

// Row centres lie 79 apart, at 82, 161, 240 and so on. The pivot of a half makes each position the
// middle of its box. Every row adds one pair to rowComponents, so the index there equals the row
// number.
void AdventureCardJunkyard::Compose()
{
    for (size_t i = 0; i < rows.size(); ++i) {
        float const y = 82.0f + 79.0f * float(i);
        Ptr<TEV::ComponentContainer> const price = CreateExchangeValueComponent(rows[i].first, 100.0f, 60.0f, true);
        price->SetPivot(0.5f, 0.5f);
        price->SetPosition(60.0f, y);
        AddToFront(price.Get());
        addPicture("advCards/icons/arrow_junkyard.png", 130.0f, y, 30.0f, 30.0f, true);
        Ptr<TEV::ComponentContainer> const reward = CreateExchangeValueComponent(rows[i].second, 70.0f, 60.0f, true);
        reward->SetPivot(0.5f, 0.5f);
        reward->SetPosition(185.0f, y);
        AddToFront(reward.Get());
        rowComponents.emplace_back(Ptr<TEV::Component>(price.Get()), Ptr<TEV::Component>(reward.Get()));
    }
}

// The index given counts projectiles within the current row, while the marks are numbered over the
// whole card. The letters in the prices of earlier rows are added: with "Dl" in row 0 and
// currentRow 1, index 0 becomes 2.
void AdventureCardJunkyard::HighlightItem(int index)
{
    for (size_t r = 0; r < rows.size() && r < currentRow; ++r)
        for (ExchangeValue const& v : rows[r].first)
            if (v.type == ExchangeValue::Meteors || v.type == ExchangeValue::Missiles)
                index += v.projectiles.length();
    AdventureCard::HighlightItem(index);
}

// Builds fresh components for each row, apart from those on the card. They are made without marks,
// since further entries in highlightItems would upset the numbering HighlightItem counts on.
std::vector<Ptr<TEV::Component>> AdventureCardJunkyard::GetRowsComponents()
{
    std::vector<Ptr<TEV::Component>> out;
    for (Row const& row : rows) {
        Ptr<TEV::Component> const line = new TEV::Component;
        Ptr<TEV::ComponentContainer> const price = CreateExchangeValueComponent(row.first, 100.0f, 60.0f, false);
        price->SetPivot(0.5f, 0.5f);
        // Price and reward are centred on the line's y of 0, and the arrow, 30 high, starts at -15
        // to match them. The contents therefore reach above the line's own origin.
        price->SetPosition(60.0f, 0.0f);
        addChild(*line, price.Get());
        addChild(*line, junkyardPicture("advCards/icons/arrow_junkyard.png", 107.0f, -15.0f, 30.0f, 30.0f).Get());
        Ptr<TEV::ComponentContainer> const reward = CreateExchangeValueComponent(row.second, 70.0f, 60.0f, false);
        reward->SetPivot(0.5f, 0.5f);
        reward->SetPosition(185.0f, 0.0f);
        addChild(*line, reward.Get());
        line->SetSize(reward->GetWidth() + 185.0f, 80.0f);
        line->SetScaleXY(1.8f, 1.8f);
        out.push_back(line);
    }
    return out;
}

namespace {

// The alpha is set between begin and commit so that it changes as an animation and not at once.
void fadeTo(TEV::Component& c, uint8_t alpha)
{
    c.BeginAnimation();
    c.SetModelAlpha(alpha);
    c.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

// Takes the pointer by reference and clears it, so that the caller can store a new frame while the
// old one is still fading. A null frame is left alone.
void fadeOutFrame(Ptr<TEV::Component>& frame)
{
    if (!frame)
        return;
    fadeTo(*frame, 0);
    frame->SetAnimationAutoRemoveCallback();
    frame = nullptr;
}

}  // namespace

// Changes the look only: currentRow, by which HighlightItem counts, is not set here. A row outside
// rowComponents changes nothing and leaves an earlier frame standing.
void AdventureCardJunkyard::SetCurrentRowVizual(unsigned row)
{
    if (row >= rowComponents.size())
        return;
    fadeOutFrame(rowHighlight);
    auto const& chosen = rowComponents[row];
    Ptr<TEV::Area> const frame =
        TEV::Area::Create9Patch("advCards/icons/junkyard_highlight_row_reduced.png", 0.334f, 0.667f, 0.334f, 0.667f);
    frame->SetSize(GetWidth() + 20.0f, 107.0f);
    TEV::Component& price = *chosen.first;
    // A component's position is that of its pivot, so the pivot's share of the size is taken off
    // to find the corner. A 100 by 60 price centred at 60, 82 has its corner at 10, 52, which puts
    // the frame at -10, 27, reaching 10 past the card on both sides.
    float const left = price.GetX() - price.GetPivot().x * price.GetWidth();
    float const top = price.GetY() - price.GetPivot().y * price.GetHeight();
    frame->SetPosition(left - 20.0f, top - 25.0f);
    AddToFront(frame.Get());
    rowHighlight = frame.Get();
    // An earlier choice may have left this row dimmed to 150, so it is brought back to full at
    // once while the others fade.
    chosen.first->SetModelAlpha(255);
    chosen.second->SetModelAlpha(255);
    for (size_t i = 0; i < rowComponents.size(); ++i)
        if (i != row) {
            fadeTo(*rowComponents[i].first, 150);
            fadeTo(*rowComponents[i].second, 150);
        }
}

// Besides fading the frame and restoring all rows, this resets currentRow, so that HighlightItem
// adds no offset afterwards.
void AdventureCardJunkyard::UnselectRow()
{
    currentRow = 0;
    fadeOutFrame(rowHighlight);
    for (auto const& pair : rowComponents) {
        fadeTo(*pair.first, 255);
        fadeTo(*pair.second, 255);
    }
}

// ---- Layout of a group -----------------------------------------------------------------

JunkyardArranger::~JunkyardArranger() = default;

// Starts the next row. The list grows with it, so an entry for currentRow exists even if nothing
// is added to it.
void JunkyardArranger::NewRow()
{
    ++currentRow;
    if (rows.size() <= currentRow)
        rows.resize(currentRow + 1);
}

// All pieces share one scale, so the whole group shrinks together, by a thousandth at a time.
void JunkyardArranger::LowerScale()
{
    scale -= 0.001f;
    for (RowRecord const& row : rows)
        for (Item const& item : row.items)
            item.component->SetScaleXY(scale, scale);
}

// Places a component in the current row and shrinks the group until it fits again. The scale is
// not raised afterwards, so later components start at the size already reached. A null component
// is ignored.
void JunkyardArranger::Add(TEV::Component* component, float overlap)
{
    if (!component)
        return;
    if (rows.size() <= currentRow)
        rows.resize(currentRow + 1);
    component->SetScaleXY(scale, scale);
    rows[currentRow].items.push_back(Item{component, overlap});
    // A box with no room never fits: shrinking stops at a small scale instead of below 0.
    while (!Reposition() && scale - 0.001f >= kSmallestScale)
        LowerScale();
}

// Lays out all pieces from the top and tells whether they fit; without a container there is
// nothing to fit and it reports success. A false result may leave pieces partly placed, which does
// no harm to a retry because each pass sets the positions anew.
bool JunkyardArranger::Reposition()
{
    if (!container)
        return true;
    float const W = container->GetWidth(), H = container->GetHeight();
    float top = 0.0f, widest = 0.0f, lastHeight = 0.0f;
    std::vector<TEV::Component*> line;
    float x = 0.0f;
    // Moves the finished line to the middle by half the room left: with W 100 and x 30 the pieces
    // shift by 35. It reads x by reference, so it has to run before x goes back to 0.
    auto centreLine = [&]() {
        for (TEV::Component* c : line)
            c->SetX(c->GetX() + (W - x) / 2.0f);
        line.clear();
    };
    for (RowRecord& row : rows) {
        x = 0.0f;
        line.clear();
        for (Item const& item : row.items) {
            TEV::Component& c = *item.component;
            float const w = c.GetWidth() * c.modelValues[TEV::Component::PARAM_SCALE_X];
            float const h = c.GetHeight() * c.modelValues[TEV::Component::PARAM_SCALE_Y];
            // Three cubes 40 wide with an overlap of 6.6 start at 0, 33.4 and 66.8 at full scale;
            // the third would end at 106.8, so it wraps in a box 100 wide. In a box 60 high the
            // two lines need 80, the pass fails, and shrinking to about 0.94 brings all three onto
            // one line.
            if (x + w > W) {
                if (!line.empty())
                    centreLine();
                // A wrap lowers the line by the height of the piece that wraps. A piece wider than
                // the box wraps even from an empty line, which uses up height and drives the
                // shrinking on.
                top += h;
                x = 0.0f;
                if (top > H)
                    return false;
            }
            c.SetPosition(x, top);
            line.push_back(&c);
            x += w - item.overlap;
        }
        row.width = x;
        // The last piece gives the row its height. An empty row takes the height of the row before
        // it, or 0 if it comes first.
        if (!row.items.empty()) {
            TEV::Component const& last = *row.items.back().component;
            lastHeight = last.GetHeight() * last.modelValues[TEV::Component::PARAM_SCALE_Y];
        }
        row.height = lastHeight;
        centreLine();
        top += lastHeight;
        if (top > H)
            return false;
        widest = std::max(widest, x);
    }
    // Reached only when everything fits: the content is cut to the height used and centred in the
    // box, so 40 used of 60 starts at 10.
    if (TEV::Container* content = container->GetContainer()) {
        content->SetSize(widest, top);
        content->SetPosition(0.0f, (H - top) / 2.0f);
    }
    return true;
}

}  // namespace KQ
