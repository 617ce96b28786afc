/*
 * Shows the credits as a list that scrolls up once, followed by a thank-you text with the logo.
 * Loading the scene reads the categories for the current language from a yaml file, turns them
 * into titles and CreditPerson rows on one scroller, and derives the scroll time from the number
 * of persons. That same time delays the thank-you text, so reading must come before layout and
 * layout before the timed label. Taps on three corners collect digits that toggle the game's debug
 * mode, and the desktop layout adds turning pictures behind the list.
 */
#include "KQCreditsScene.h"

#include "KQAvatar.h"
#include "KQCreditPerson.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"
#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

#include "IwDebug.h"

#include <algorithm>
#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CreditsScene, "CreditsScene");

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kBaseTextSize = 30;
constexpr int kPopupMs = 5000;
constexpr int kPopupFontSize = 72;
const char* const kCreditsFont = "fonts/amorpheus.fnt";

// Only looks: the rules' seeded generator must not move for a picture shown.
float looksDraw()
{
    // Without a game the draw is a fixed 0, so the scene can still be built.
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.0f;
}

void layers(TEV::Component& c, int n)
{
    c.SetDrawLayer(n);
    c.SetAnimLayer(n);
}

Ptr<TEV::Area> codeArea(TEV::Component& root, float x, float y, float side)
{
    Ptr<TEV::Area> area = new TEV::Area(TEV::Area::BG_NONE);
    area->SetSize(side, side);
    area->SetPosition(x, y);
    layers(*area, 7);
    area->AcceptTap(false);
    root.Add(Ptr<TEV::Component>(area.Get()));
    return area;
}

// The three corners can enter only the digits 1, 2 and 3, so a setting holding a 0 or a 4 could
// never be tapped in. Length and digits are both checked before a configured code is accepted.
bool isCode(const Kiln::String& code)
{
    const std::string text(code.c_str());
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '3'; });
}

}  // namespace

CreditsScene::CreditsScene(bool desktopLayout)
    : nameTextSize(desktopLayout ? kBaseTextSize + 13 : 72),
      titleTextSize(desktopLayout ? kBaseTextSize + 26 : 140),
      desktopLayout(desktopLayout)
{
}

CreditsScene::~CreditsScene() = default;

// Falls back to the default when there is no game, no config, no such scalar or a malformed value.
// Only the malformed value is traced, since an absent setting is a normal case.
Kiln::String CreditsScene::GetDebugCode()
{
    Game* game = GetZUDeze();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    if (!config || !config->HasScalar("debugCode"))
        return Kiln::String(kDefaultDebugCode);
    const Kiln::String code = config->GetValueAsString("debugCode", kDefaultDebugCode);
    if (isCode(code))
        return code;
    S3E_TRACE("GAME", "Credits: the setting debugCode is not six digits of 1 to 3: the default stands");
    return Kiln::String(kDefaultDebugCode);
}

// Depends on personCount, so it has a meaning only after the categories were read. Both the list's
// movement and the delay of the thank-you text call it and must get the same value.
float CreditsScene::GetScrollSeconds() const
{
    // A short list still scrolls visibly before the thank-you text comes.
    return std::max(float(personCount) * kSecondsPerPerson - kSecondsLess, kShortestScrollSeconds);
}

void CreditsScene::loadResources()
{
    // Reset ahead of the early return, so a scene without a root does not keep the count of a
    // previous load.
    personCount = 0;
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    const float w = root->GetWidth();
    const float h = root->GetHeight();

    auto* area = dynamic_cast<TEV::Area*>(root);
    if (area) {
        area->SetBgType(TEV::Area::BG_IMAGE);
        area->SetTexture(desktopLayout ? "desktop/multiplayerMenu/bg.jpg" : "multiplayerMenu/bg.jpg");
    }
    backButton = new TEV::Area("common/close_frame.png", TEV::Area::BG_IMAGE);
    backButton->hitMargin.left = backButton->hitMargin.top = 70;
    backButton->hitMargin.right = backButton->hitMargin.bottom = 70;
    backButton->SetSize(90, 85);
    if (!desktopLayout) {
        backButton->SetPosition(1410, IphoneXHelper::GetOffsetB() + 15);
        backButton->SetScaleXY(1.1f, 1.1f);
    } else {
        Game* game = GetZUDeze();
        const float scale = game ? game->GetUIScaling() : 1.0f;
        backButton->SetScaleXY(scale, scale);
        backButton->SetPosition(w - backButton->GetScaledWidth() - 5, 5);
    }
    backButton->AcceptTap(false);
    root->Add(Ptr<TEV::Component>(backButton.Get()));

    scroller = new TEV::Area(TEV::Area::BG_NONE);
    scroller->SetPosition(0, h);
    scroller->SetSize(w, h);
    root->Add(Ptr<TEV::Component>(scroller.Get()));

    // A scene loaded again starts from empty lists, not doubled ones.
    aiAvatars = {"avatars/ai/easy_safe.png",   "avatars/ai/easy_rich.png",    "avatars/ai/easy_angry.png",
                 "avatars/ai/easy_basic.png",  "avatars/ai/medium_angry.png", "avatars/ai/medium_basic.png",
                 "avatars/ai/medium_rich.png", "avatars/ai/medium_safe.png",  "avatars/ai/hard_angry.png",
                 "avatars/ai/hard_basic.png",  "avatars/ai/hard_rich.png",    "avatars/ai/hard_safe.png"};
    maleAvatars.clear();
    femaleAvatars.clear();
    char file[64];
    // The files are numbered from 01 with two digits, 41 male and 43 female pictures. A number
    // raised past the existing files would let the draw pick a missing picture.
    for (int i = 1; i <= 41; ++i) {
        std::snprintf(file, sizeof(file), "avatars/common/male/%02d.png", i);
        maleAvatars.emplace_back(file);
    }
    for (int i = 1; i <= 43; ++i) {
        std::snprintf(file, sizeof(file), "avatars/common/female/%02d.png", i);
        femaleAvatars.emplace_back(file);
    }
    // The avatar lists above must be filled by now, because reading a person draws a picture from
    // them at once. The layout then needs the categories and the person count.
    LoadFromConfig();
    layOut();

    const float seconds = GetScrollSeconds();
    thanksLabel = new TEV::BMLabel(kCreditsFont, w / 2, h / 2.275f, w, 200, "", false);
    if (Game* game = GetZUDeze())
        thanksLabel->SetText(game->CommonText("thanks_for_game").c_str());
    thanksLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    thanksLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    thanksLabel->SetPivot(0.5f, 0.5f);
    thanksLabel->SetFontSize2Scale(titleTextSize);
    thanksLabel->SetColor(255, 220, 0, 255);
    // Invisible and of zero size is the starting state. It must be set before the animation
    // begins; the values set after the delay are the targets that the three keyframes reach
    // together.
    thanksLabel->SetModelAlpha(0);
    thanksLabel->SetScaleXY(0, 0);
    root->Add(Ptr<TEV::Component>(thanksLabel.Get()));
    thanksLabel->BeginAnimation();
    thanksLabel->AddAnimationDelay(seconds);
    thanksLabel->SetModelAlpha(255);
    thanksLabel->SetScaleXY(1, 1);
    const float zoom = TEV::Component::ANIM_DURATION;
    thanksLabel->AddAnimColorKeyframe(zoom, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    thanksLabel->AddAnimScaleXKeyframe(zoom, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    thanksLabel->AddAnimScaleYKeyframe(zoom, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);

    logo = new TEV::Area("common/tev.png", TEV::Area::BG_IMAGE);
    logo->SetSize(189, 100);
    logo->SetPivot(0.5f, 0.5f);
    logo->SetScaleXY(1.5f, 1.5f);
    // A child of the label, so the position is relative to it and the logo grows in with the text:
    // with a label 200 high its centre lies at y = 300.
    logo->SetPosition(thanksLabel->GetWidth() * 0.5f, thanksLabel->GetHeight() + 100);
    thanksLabel->Add(Ptr<TEV::Component>(logo.Get()));

    // Squares a quarter of the screen wide, for example 400 on a width of 1600. The top right
    // corner has none, as the back button sits there.
    const float side = w / 4;
    topLeftArea = codeArea(*root, 0, 0, side);
    bottomLeftArea = codeArea(*root, 0, h - side, side);
    bottomRightArea = codeArea(*root, w - side, h - side, side);

    // Needs the scroller already in the root, because the pictures are inserted at its index.
    if (desktopLayout)
        CreateIFO();
}

// Stacks titles and rows with a running y that ends as the list's height. On desktop, one category
// with two pictured persons and one without gives 200 + 140 + 140 + 75 = 555, so the list ends its
// way at -625.
void CreditsScene::layOut()
{
    const float w = GetRoot()->GetWidth();
    float y = 0;
    for (const Category& category : categories) {
        // In the non-desktop layout the title box covers y + 140 to y + 340, which leaves a gap
        // above it and puts the first row at y + 350.
        Ptr<TEV::BMLabel> title = new TEV::BMLabel(kCreditsFont, 0, y + (desktopLayout ? 0 : 140), scroller->GetWidth(),
                                                   200, category.name.c_str(), false);
        title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        title->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
        title->SetFontSize2Scale(titleTextSize);
        title->SetColor(0, 204, 255, 255);
        scroller->Add(Ptr<TEV::Component>(title.Get()));
        y += desktopLayout ? 200 : 350;
        for (const auto& [name, picture] : category.persons) {
            Ptr<CreditPerson> person = new CreditPerson(name, nameTextSize, desktopLayout);
            // A hidden avatar still keeps its place in the row, so names with and without a
            // picture start in the same column.
            if (picture.isEmpty())
                person->GetAvatar()->SetVisible(false);
            else
                person->GetAvatar()->SetAvatarFile(picture);
            person->SetPosition(desktopLayout ? (w - person->GetWidth()) / 2 : 200, y);
            scroller->Add(Ptr<TEV::Component>(person.Get()));
            // The steps are smaller than the row heights of 200 and 300, so neighbouring rows
            // overlap on purpose of spacing only: on desktop a 100 high avatar every 140 leaves 40
            // between pictures. Changing the sizes in CreditPerson means checking these steps too.
            if (desktopLayout)
                y += picture.isEmpty() ? 75 : 140;
            else
                y += picture.isEmpty() ? 110 : 220;
        }
    }
    scroller->SetSize(scroller->GetWidth(), y);
    // Up at an even pace from just below the screen until the list has left its top.
    scroller->BeginAnimation();
    scroller->SetPosition(0, -70 - y);
    // The distance is the screen height plus y plus 70, covered in the time derived from the
    // person count, so the speed varies with the list's content.
    scroller->AddAnimPosKeyframe(GetScrollSeconds(), Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// The language text goes straight into the file name, for example credits_EN.yaml; EN also stands
// in when there is no game. A file that cannot be read leaves the credits empty and is traced.
void CreditsScene::LoadFromConfig()
{
    Kiln::String path("localization_strings/credits/credits_");
    path.Append(GetZUDeze() ? GetZUDeze()->GetCurrentLanguageAsString() : Kiln::String("EN"));
    path.Append(Kiln::String(".yaml"));
    Ptr<Kiln::Config> root = Kiln::Config::LoadFromYaml(path.c_str());
    readCategories(root.Get(), path);
}

// Replaces the categories and the count but creates no rows. Loading the scene afterwards reads
// the language file and replaces them again.
void CreditsScene::LoadFromText(const Kiln::String& yaml)
{
    Ptr<Kiln::Config> root = Kiln::Config::LoadFromYamlString(yaml);
    readCategories(root.Get(), Kiln::String("the credits text"));
}

// Expects a list of categories, each with a name and a list of persons; a person is itself a list
// of surname, first name and look. For example [Doe, Jane, F] becomes "Jane Doe" with a drawn
// female avatar. Old content is dropped first, so a bad source ends with no categories rather than
// stale ones.
void CreditsScene::readCategories(const Kiln::Config* root, const Kiln::String& source)
{
    categories.clear();
    personCount = 0;
    if (!root || !root->IsSeq()) {
        S3E_TRACE("GAME", "Credits: \"%s\" is missing or not a list of categories", source.c_str());
        return;
    }
    for (const Ptr<Kiln::Config>& node : root->AsSeq()) {
        if (!node)
            continue;
        Category category;
        category.name = node->GetValueAsString("name", "").c_str();
        const Kiln::Config& persons = (*node)["persons"];
        // A category without persons is still kept, and its title is shown alone.
        if (node->HasSeq("persons")) {
            for (const Ptr<Kiln::Config>& person : persons.AsSeq()) {
                if (!person || !person->IsSeq()) {
                    S3E_TRACE("GAME", "Credits: a person in \"%s\" is not a list: left out", source.c_str());
                    continue;
                }
                const int size = person->GetSize();
                // A person's list may be short: missing elements read as empty text, so a list of
                // two has a name and no picture.
                auto element = [&](int i) { return i < size ? (*person)[i].AsString() : Kiln::String(); };
                Kiln::String name = element(1);
                const Kiln::String surname = element(0);
                if (!surname.isEmpty()) {
                    name.Append(Kiln::String(" "));
                    name.Append(surname);
                }
                // M, F and P draw from the male, female and AI pictures; other text is taken as
                // the picture file itself. Empty text stays empty, which the layout reads as a row
                // without an avatar.
                const Kiln::String look = element(2);
                Kiln::String picture;
                if (look == "M")
                    picture = GetRandomMAvatar();
                else if (look == "F")
                    picture = GetRandomFAvatar();
                else if (look == "P")
                    picture = GetRandomAIAvatar();
                else
                    picture = look;
                category.persons.emplace_back(name, picture);
                // Skipped entries do not reach this line, so the scroll time counts just the rows
                // that will be shown.
                ++personCount;
            }
        }
        categories.push_back(std::move(category));
    }
}

// Draws are independent, so two persons can get the same picture. An empty list gives an empty
// name, which means no picture.
Kiln::String CreditsScene::pick(const std::vector<std::string>& list) const
{
    if (list.empty())
        return Kiln::String();
    return Kiln::String(list[size_t(Kiln::Random::ToIndex(looksDraw(), int(list.size())))].c_str());
}

Kiln::String CreditsScene::GetRandomMAvatar() const
{
    return pick(maleAvatars);
}

Kiln::String CreditsScene::GetRandomFAvatar() const
{
    return pick(femaleAvatars);
}

Kiln::String CreditsScene::GetRandomAIAvatar() const
{
    return pick(aiAvatars);
}

// Handles the scene's own taps, then passes the gesture on to the base scene in every case and
// returns its answer, so a tap on a corner is not consumed here.
bool CreditsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    auto* tapped = dynamic_cast<TEV::Component*>(accepter);
    if (event && tapped && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (tapped == backButton.Get()) {
            OnBackButtonTapped();
        } else {
            const char* digit = tapped == topLeftArea.Get()       ? "1"
                                : tapped == bottomLeftArea.Get()  ? "2"
                                : tapped == bottomRightArea.Get() ? "3"
                                                                  : nullptr;
            if (digit) {
                // The digits are compared after each added one, so the code takes effect on its
                // last tap without a confirmation.
                enteredCode.Append(Kiln::String(digit));
                CheckAndProcessSecretPassword();
            }
        }
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

bool CreditsScene::OnBackButtonTapped()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene(MainMenuScene::SCREEN_RIGHT)));
    return true;
}

void CreditsScene::CheckAndProcessSecretPassword()
{
    // Only a whole match empties the digits: one wrong tap spoils the code until the scene is
    // made anew.
    if (enteredCode != GetDebugCode())
        return;
    // Emptied so that entering the code again switches the mode back.
    enteredCode = Kiln::String();
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->debugMode = !game->debugMode;
    const TEV::UIManager* manager = TEV::UIManager::Get();
    // The manager or its default font may be null; the popup then gets an empty font name instead
    // of a null pointer.
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    Kiln::String text("DEBUG MODE nastaven na: ");
    text.Append(Kiln::String(game->debugMode ? "TRUE" : "FALSE"));
    game->CreateAndShowPopup(text, Kiln::String("common/info_bg.png"), Kiln::String(), kPopupMs, Kiln::String(), false,
                             Kiln::String(font), kPopupFontSize, nullptr);
}

void CreditsScene::CreateIFO()
{
    TEV::Component* root = GetRoot();
    const float w = root->GetWidth();
    const float h = root->GetHeight();
    // Adds one picture that turns without end. Two equal keyframes of half a turn add up to a full
    // circle, so each repeat starts at the angle where the last one ended and no jump is seen; 2.5
    // seconds a key makes 5 seconds a turn.
    auto flying = [&](const char* picture, float x, float y, float scale, float angle, float turn, float keySeconds) {
        Ptr<TEV::Area> area = new TEV::Area(picture, TEV::Area::BG_IMAGE);
        area->SetPivot(0.5f, 0.5f);
        area->SetScaleXY(scale, scale);
        area->SetPosition(x, y);
        area->SetAngle(angle);
        // Beneath the list.
        root->Add(Ptr<TEV::Component>(area.Get()));
        // Taking the scroller's index pushes the scroller up by one, so a later picture lies above
        // the earlier ones but still under the list.
        root->MoveChildToIndex(area.Get(), root->GetChildIndex(scroller.Get()));
        area->BeginAnimation();
        area->SetAngle(angle + turn);
        area->AddAnimRotKeyframe(keySeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        area->SetAngle(angle + 2 * turn);
        area->AddAnimRotKeyframe(keySeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        area->CommitAnimation(2 * keySeconds, Kiln::ANIM_EASE_NONE);
        // The largest 32-bit signed number serves as an endless repeat.
        area->SetAnimationRepeatCount(TEV::Component::ANIM_ANGLE_HASH, 2147483647);
        return area;
    };
    Ptr<TEV::Area> first = flying("desktop/ifo/saltamortale1.png", 250, h / 2 + 50, 0.3f, kPi, -kPi, 2.5f);
    // Placed to the right of the first picture by that picture's scaled width. Both start half a
    // turn from zero and turn the same way at the same pace, so they stay in step.
    flying("desktop/ifo/saltamortale2.png", first->GetX() + first->GetWidth() * first->GetScaleX(), h / 2 + 100, 0.3f,
           -kPi, -kPi, 2.5f);
    // A random starting angle in steps of a thousandth of a circle: index 500 gives 0.5 * 2 * pi,
    // half a turn.
    const float start = float(Kiln::Random::ToIndex(looksDraw(), 1000)) / 1000.0f * 2 * kPi;
    flying("desktop/ifo/wreck.png", w - 350, h / 2.5f, 0.4f, start, kPi, 3.5f);
}

}  // namespace KQ
