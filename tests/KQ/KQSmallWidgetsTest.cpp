// The scenes' small widgets: the countdown's steps and callbacks on the animation clock, the
// flash queue's order and reading time, the cargo bank's cargo text, the challenge map's
// star field and rating stars.
#include "../TEV/TEVTestGame.h"
#include "PlatformFixture.h"

#include "KQCargoBank.h"
#include "KQChallengesParalax.h"
#include "KQChallengesStars.h"
#include "KQCountdown.h"
#include "KQFlashQueue.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVParticle.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnResParticleLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WidgetsGame = TEV::test::UnitScreenGame<KQ::Game>;

// Gives each test a game on a 1536 x 2048 screen and one root area of the same size. The root is
// not a scene of the game: its animations move on only when a test runs frames on it.
class SmallWidgetsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new WidgetsGame(1536, 2048);
        root = new TEV::Area(TEV::Area::BG_NONE);
        // Centred widgets are expected at half of this size, (768, 1024).
        root->SetSize(1536.0f, 2048.0f);
    }
    void TearDown() override
    {
        // Components go before the game, and the game before the platform it was brought up on.
        root = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Frames of 10 ms of the tree's animation clock.
    void run(float ms)
    {
        // Whole frames only, so a time that is no multiple of 10 is rounded up: run(15) takes two
        // frames, 20 ms.
        for (float t = 0.0f; t < ms; t += 10.0f)
            TEV::test::RunFrame(root.Get(), 10.0f);
    }
    Ptr<WidgetsGame> game;
    Ptr<TEV::Area> root;
};

// ---- Countdown ------------------------------------------------------------------------------

// Records the callbacks in order, with the text index about to show.
struct Steps {
    // Not owned. It has to be set before Play, since Step reads the countdown's index through it.
    KQ::Countdown* countdown = nullptr;
    std::vector<std::string> seen;
    void Step() { seen.push_back("step@" + std::to_string(countdown->current)); }
    void Finished() { seen.push_back("finished"); }
};

// Sizes the countdown to its parent and hooks up the recorder, but leaves Play to the test, which
// may first change stepIndex or the timing. The callbacks are bound to the address of steps, so
// steps must stay in place for as long as the countdown can still call it.
Ptr<KQ::Countdown> countdownOf(std::vector<Kiln::String> texts, Steps& steps, TEV::Component* parent)
{
    Ptr<KQ::Countdown> countdown = new KQ::Countdown(texts);
    countdown->SetSize(parent->GetWidth(), parent->GetHeight());
    parent->Add(Ptr<TEV::Component>(countdown.Get()), 0.0f, 0.0f);
    steps.countdown = countdown.Get();
    countdown->stepCallback = fastdelegate::MakeDelegate(&steps, &Steps::Step);
    countdown->finishedCallback = fastdelegate::MakeDelegate(&steps, &Steps::Finished);
    return countdown;
}

TEST_F(SmallWidgetsTest, AnEmptyCountdownFinishesAtOnceAndShowsNothing)
{
    Steps steps;
    Ptr<KQ::Countdown> countdown = countdownOf({}, steps, root.Get());
    countdown->Play();
    // No frame has run yet: with no texts the finished callback comes from within Play itself.
    EXPECT_EQ(steps.seen, std::vector<std::string>{"finished"});
    EXPECT_FALSE(countdown->label);
    EXPECT_TRUE(countdown->GetChildren().empty());
}

TEST_F(SmallWidgetsTest, TheStepCallbackFiresJustBeforeItsText)
{
    // stepIndex counts the texts shown before the callback, so two texts have three valid places,
    // 0 to 2. An index outside them, such as -1 or 5, drops the step but not the finish.
    struct Case {
        int stepIndex;
        std::vector<std::string> order;
    } const cases[] = {
        // Before the first text is shown.
        {0, {"step@0", "finished"}},
        {1, {"step@1", "finished"}},
        // After the last text, just before the end.
        {2, {"step@2", "finished"}},
        {-1, {"finished"}},
        {5, {"finished"}},
    };
    for (Case const& c : cases) {
        Steps steps;
        Ptr<KQ::Countdown> countdown = countdownOf({"one", "two"}, steps, root.Get());
        countdown->stepIndex = c.stepIndex;
        countdown->Play();
        if (c.stepIndex == 0) {
            // Play fires step 0 and puts up the first text before it returns, so both can be
            // checked without running a frame.
            ASSERT_EQ(steps.seen.size(), 1u) << "before the first text shows";
            EXPECT_STREQ(countdown->label->GetText(), "one");
        }
        // Two texts of 1 s each end at 2.0 s; the extra 100 ms leaves room for the last frame.
        run(2100.0f);
        EXPECT_EQ(steps.seen, c.order) << "step index " << c.stepIndex;
        EXPECT_FALSE(countdown->IsPlaying());
        // The root is shared by all cases, so each takes its countdown out again.
        root->RemoveChild(Ptr<TEV::Component>(countdown.Get()));
    }
}

TEST_F(SmallWidgetsTest, ATextHoldsAFifthOfItsTimeThenShrinksAndFadesOnTheAnimationClock)
{
    Steps steps;
    Ptr<KQ::Countdown> countdown = countdownOf({"Player replaced"}, steps, root.Get());
    // With 3 s per text the hold is 3.0 / 5 = 0.6 s and the change takes the other 2.4 s. The
    // times below add up from one run to the next.
    countdown->timePerText = 3.0f;
    countdown->Play();
    // Held by the test, so that the label can still be examined after the countdown has dropped it
    // at the end.
    Ptr<TEV::BMLabel> const label = countdown->label;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetParent(), countdown.Get());
    EXPECT_FLOAT_EQ(label->GetX(), 768.0f);
    EXPECT_FLOAT_EQ(label->GetY(), 1024.0f - 350.0f);
    auto const scale = [&] { return label->animatedValues[TEV::Component::PARAM_SCALE_X]; };
    auto const alpha = [&] { return int(label->animatedValues.colour.a); };

    run(590.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "held for 0.6 s";
    EXPECT_EQ(alpha(), 255);
    run(20.0f);
    EXPECT_LT(scale(), 1.0f) << "then shrinking";
    // Now at 590 + 20 + 1200 = 1810 ms, which is 1210 ms into the change, or 0.504 of it. The
    // scale is then about 0.647 against 0.65 expected, and the opacity about 152 against 153,
    // hence the tolerances.
    run(1200.0f);
    EXPECT_NEAR(scale(), 1.0f - 0.7f * 0.5f, 0.02f) << "half-way through the 2.4 s";
    EXPECT_NEAR(alpha(), 255 - (255 - 50) / 2, 4);
    run(1170.0f);
    EXPECT_TRUE(steps.seen.empty()) << "still running at 2.98 s";
    run(40.0f);
    EXPECT_EQ(steps.seen, std::vector<std::string>{"finished"}) << "over at 3.0 s";
    EXPECT_NEAR(scale(), KQ::Countdown::kEndScale, 1e-4);
    EXPECT_EQ(alpha(), KQ::Countdown::kEndAlpha);
    EXPECT_EQ(label->GetParent(), nullptr) << "the last text leaves with the sequence";
}

TEST_F(SmallWidgetsTest, PlayingAgainWhileRunningStartsOverFromTheFirstText)
{
    Steps steps;
    Ptr<KQ::Countdown> countdown = countdownOf({"3", "2", "1"}, steps, root.Get());
    countdown->stepIndex = 2;
    countdown->Play();
    // At 1 s per text this is half a second into the second one. Step 2, due at 2.0 s, has not
    // fired, so the single "step@2" found at the end can only come from the second run.
    run(1510.0f);
    ASSERT_STREQ(countdown->label->GetText(), "2");
    // Kept to show that the replaced label is really taken off its parent; the countdown's own
    // label is a new one after the restart.
    Ptr<TEV::BMLabel> const old = countdown->label;
    countdown->Play();
    EXPECT_STREQ(countdown->label->GetText(), "3");
    // The index is that of the next text to show, so it is already 1 while the first is on screen.
    EXPECT_EQ(countdown->current, 1);
    run(10.0f);
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(countdown->GetChildren().size(), 1u) << "one text at a time";
    // The removed text steps nothing: the whole sequence runs once more, once.
    run(3100.0f);
    EXPECT_EQ(steps.seen, (std::vector<std::string>{"step@2", "finished"}));

    // Init puts the timing and the look back.
    countdown->timePerText = 3.0f;
    countdown->endScale = 0.5f;
    countdown->endAlpha = 0;
    // Called on a finished countdown, with each of the three settings moved off its default, so a
    // value that Init leaves alone shows up below.
    countdown->Init();
    EXPECT_EQ(countdown->current, 0);
    EXPECT_FLOAT_EQ(countdown->timePerText, 1.0f);
    EXPECT_FLOAT_EQ(countdown->endScale, 0.3f);
    EXPECT_EQ(countdown->endAlpha, 50);
}

TEST_F(SmallWidgetsTest, ASilentReplayRunsThroughTheTextsAtOnceLeavingNothingOnScreen)
{
    Ptr<KQ::GameSession> session = new KQ::GameSession;
    game->changeGameSession(session, true);
    // A session that is loading is what makes the replay silent. Play then goes through all three
    // texts within the call, and the step and the finish still come, in their usual order.
    session->SetIsLoading(true);
    Steps steps;
    Ptr<KQ::Countdown> countdown = countdownOf({"Ready", "Steady", "Go"}, steps, root.Get());
    countdown->stepIndex = 2;
    countdown->Play();
    EXPECT_EQ(steps.seen, (std::vector<std::string>{"step@2", "finished"}));
    run(10.0f);
    EXPECT_TRUE(countdown->GetChildren().empty()) << "no text stays behind";
    // The flag and the session are put back before TearDown, so the game is not taken down with a
    // loading session in it.
    session->SetIsLoading(false);
    game->changeGameSession(nullptr, true);
}

// ---- Flash queue ----------------------------------------------------------------------------

TEST_F(SmallWidgetsTest, TheReadingTimeCountsTheVisibleCharactersOnly)
{
    // The time is 1 s plus a twentieth of a second for each visible character: "Sabotage!" has
    // nine and gets 1.45 s, forty digits get 3 s.
    struct Case {
        const char* text;
        float seconds;
    } const cases[] = {
        {"", 1.0f},
        {"<b></b><colour=#ff0000>", 1.0f},
        {"Sabotage!", 1.0f + 9.0f / 20.0f},
        {"<b>Hit</b>", 1.0f + 3.0f / 20.0f},
        // Nothing after an unclosed '<' counts.
        {"ab<cdef", 1.0f + 2.0f / 20.0f},
        // Code points, not bytes: "Škoda" is five characters.
        {"\xC5\xA0koda", 1.0f + 5.0f / 20.0f},
        {"0123456789012345678901234567890123456789", 3.0f},
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(KQ::FlashQueue::ReadingSeconds(c.text), c.seconds) << c.text;
}

TEST_F(SmallWidgetsTest, FlashedMessagesShowOneAtATimeInTheOrderAdded)
{
    Ptr<KQ::FlashQueue> queue = new KQ::FlashQueue(root);
    queue->Update();
    EXPECT_FALSE(queue->GetShownLabel()) << "nothing to show";
    EXPECT_TRUE(root->GetChildren().empty());

    // Forty characters take 1 + 40 / 20 = 3 s to read.
    std::string const forty(40, 'x');
    queue->AddLabel(forty.c_str());
    queue->AddLabel("<b></b>");
    EXPECT_FALSE(queue->GetShownLabel()) << "not before the next update";
    queue->Update();
    // Held, so that it can be looked at after the queue has let it go.
    Ptr<KQ::FlashLabel> first = queue->GetShownLabel();
    ASSERT_TRUE(first);
    EXPECT_EQ(queue->GetWaitingCount(), 1u);
    EXPECT_EQ(first->GetParent(), root.Get());
    EXPECT_FLOAT_EQ(first->GetWidth(), 1536.0f);
    EXPECT_FLOAT_EQ(first->GetHeight(), 500.0f);
    EXPECT_FLOAT_EQ(first->GetX(), 768.0f) << "centred, pivot in its middle";
    EXPECT_FLOAT_EQ(first->GetY(), 1024.0f);
    // Its plate under it: in before it, so drawn first, and gone with it.
    Ptr<TEV::Area> const plate = queue->GetShownPlate();
    ASSERT_TRUE(plate);
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0].Get(), plate.Get());
    EXPECT_EQ(root->GetChildren()[1].Get(), first.Get());

    // 0.5 s in, 3.0 s to read, 0.4 s out: the second waits the whole 3.9 s.
    float shownFor = 0.0f;
    // The queue moves on only in Update, so each frame is followed by one. The 5000 ms limit ends
    // the loop should the first label never give way.
    for (; shownFor < 5000.0f && queue->GetShownLabel() == first.Get(); shownFor += 10.0f) {
        TEV::test::RunFrame(root.Get(), 10.0f);
        queue->Update();
    }
    EXPECT_NEAR(shownFor, 3900.0f, 20.0f);
    EXPECT_EQ(first->GetParent(), nullptr) << "its own animation took it away";
    EXPECT_EQ(plate->GetParent(), nullptr) << "and its plate";
    KQ::FlashLabel* second = queue->GetShownLabel();
    ASSERT_TRUE(second);
    EXPECT_STREQ(second->GetText(), "<b></b>");

    // Markup only: held for 1 s.
    for (shownFor = 0.0f; shownFor < 5000.0f && second->IsTimelinePlaying(); shownFor += 10.0f)
        TEV::test::RunFrame(root.Get(), 10.0f);
    // 0.5 s in, 1.0 s held and 0.4 s out.
    EXPECT_NEAR(shownFor, 1900.0f, 20.0f);
    queue->Update();
    // With nothing waiting, Update keeps the finished label as the shown one. A label returned
    // here may therefore have ended its animation already.
    EXPECT_EQ(queue->GetShownLabel(), second) << "nothing left to show";
}

// ---- Cargo bank -----------------------------------------------------------------------------

TEST_F(SmallWidgetsTest, TheCargoTextPutsPairsOfColourAndCount)
{
    using Cargo = KQ::TokenCargo;
    // Each pair is a colour letter followed by its count. An unknown letter ("x3"), a count of
    // zero ("b0") and a last letter without a count all add nothing, and the pairs around them
    // still load.
    struct Case {
        const char* text;
        std::vector<Cargo::CargoType> tokens;
    } const cases[] = {
        {"b2r1", {Cargo::Blue, Cargo::Blue, Cargo::Red}},
        {"x3b0g2", {Cargo::Green, Cargo::Green}},
        {"b", {}},
        {"y1g", {Cargo::Yellow}},
        {"", {}},
    };
    // One bank serves all cases, so each load also has to replace the tokens of the one before;
    // otherwise the counts would add up.
    Ptr<KQ::CargoBank> bank = new KQ::CargoBank;
    bank->SetBankSize(424, 240);
    bank->SetDrawLayer(5);
    for (Case const& c : cases) {
        bank->LoadCargo(c.text);
        ASSERT_EQ(bank->GetTokenCount(), int(c.tokens.size())) << c.text;
        for (int i = 0; i < bank->GetTokenCount(); ++i) {
            // The cast tells cargo from other tokens, and the type is compared place by place, so
            // the order of the text matters as well as the counts.
            auto const* token = dynamic_cast<const Cargo*>(bank->GetToken(i));
            ASSERT_TRUE(token) << c.text;
            EXPECT_EQ(token->cargoType, c.tokens[size_t(i)]) << c.text;
            EXPECT_FLOAT_EQ(token->GetWidth(), 120.0f);
            EXPECT_FLOAT_EQ(token->GetHeight(), 120.0f);
            EXPECT_EQ(token->GetOwnDrawLayer(), 6) << "above the bank";
        }
    }
    // An empty list clears the bank.
    bank->LoadTokens({});
    EXPECT_EQ(bank->GetTokenCount(), 0);
    bank->LoadTokens({KQ::TokenType::OfBattery(KQ::TokenBattery::NormalBattery), KQ::TokenType::OfCargo(Cargo::Red)});
    ASSERT_EQ(bank->GetTokenCount(), 2);
    EXPECT_FLOAT_EQ(bank->GetToken(0)->GetWidth(), 44.0f) << "a battery is narrow and tall";
    EXPECT_FLOAT_EQ(bank->GetToken(0)->GetHeight(), 130.0f);
    EXPECT_FLOAT_EQ(bank->GetToken(1)->GetWidth(), 120.0f);
    bank->SetTokenSize(nullptr);
}

// ---- Challenge stars and parallax -----------------------------------------------------------

TEST_F(SmallWidgetsTest, TheStarFieldIsTheSameEveryTimeAndCountsByHeight)
{
    // Two separate fields of equal size, so equal stars must come from the fixed seed and not from
    // anything they share.
    Ptr<KQ::ChallengesParalax> a = new KQ::ChallengesParalax, b = new KQ::ChallengesParalax;
    a->SetSize(1536.0f, 100.0f);
    b->SetSize(1536.0f, 100.0f);
    a->CreateStars();
    b->CreateStars();
    ASSERT_EQ(a->starList.size(), b->starList.size());
    for (size_t i = 0; i < a->starList.size(); ++i) {
        KQ::ParalaxStar const& s = *a->starList[i];
        KQ::ParalaxStar const& t = *b->starList[i];
        EXPECT_EQ(s.GetWidth(), t.GetWidth());
        EXPECT_EQ(s.basePosition.x, t.basePosition.x);
        EXPECT_EQ(s.basePosition.y, t.basePosition.y);
        EXPECT_EQ(s.modelValues.colour.a, t.modelValues.colour.a);
        EXPECT_FLOAT_EQ(s.factor, s.size / 600.0f);
    }
    // Small stars come first, then middle, big and nebulae: 13 + 4 + 1 + 0 for 100 high.
    ASSERT_EQ(a->starList.size(), 18u);
    // The kind is told by the place in the list, because width alone cannot do it: a star 35 wide
    // could be a middle one (20 to 40) or a big one (30 to 80).
    for (size_t i = 0; i < 13; ++i)
        EXPECT_LT(a->starList[i]->GetWidth(), 20.0f) << i;
    for (size_t i = 13; i < 17; ++i) {
        EXPECT_GE(a->starList[i]->GetWidth(), 20.0f) << i;
        EXPECT_LT(a->starList[i]->GetWidth(), 40.0f) << i;
    }
    EXPECT_GE(a->starList[17]->GetWidth(), 30.0f);
    EXPECT_LT(a->starList[17]->GetWidth(), 80.0f);
    for (Ptr<KQ::ParalaxStar> const& star : a->starList) {
        EXPECT_GE(star->basePosition.x, 0.0f);
        // The right edge is checked too: stars lie wholly within the field's width.
        EXPECT_LE(star->basePosition.x + star->GetWidth(), 1536.0f);
        EXPECT_GE(int(star->modelValues.colour.a), 130);
        EXPECT_LE(int(star->modelValues.colour.a), 230);
    }
    // Again on the same field: the same stars, not twice as many.
    a->CreateStars();
    EXPECT_EQ(a->starList.size(), 18u);
    EXPECT_EQ(a->GetChildren().size(), 18u);
    // The second call must start again from the same seed; going on from where the generator
    // stopped would place the stars elsewhere.
    EXPECT_EQ(a->starList[5]->basePosition.x, b->starList[5]->basePosition.x);

    // A parallax offset moves each star by its own share.
    a->SetStarsPosition(CIwFVec2(600.0f, 0.0f), false, 0.0f);
    for (Ptr<KQ::ParalaxStar> const& star : a->starList)
        EXPECT_FLOAT_EQ(star->GetX(), star->basePosition.x + star->size);
    // Move adds to the offset already set. The vertical part was 0, so it is now -600 and each
    // star rises by its size.
    a->Move(CIwFVec2(0.0f, -600.0f));
    for (Ptr<KQ::ParalaxStar> const& star : a->starList)
        EXPECT_FLOAT_EQ(star->GetY(), star->basePosition.y - star->size);
}

TEST_F(SmallWidgetsTest, AStarAsWideAsTheFieldTakesNoDrawForItsPlace)
{
    // A field as wide as the smallest possible star: with every star that wide, x takes no
    // draw and the next star's size is the draw that x would have used.
    Kiln::Random reference;
    reference.state = reference.seed = KQ::ChallengesParalax::kSeed;
    Ptr<KQ::ChallengesParalax> field = new KQ::ChallengesParalax;
    // Copied while reference is still at the seed, before it is handed to the trial star.
    field->random = reference;
    Ptr<KQ::ParalaxStar> star = new KQ::ParalaxStar(reference, KQ::ParalaxStar::SMALL);
    // The trial star is built from the same seed, so its width is the one the field's first star
    // will get. A field exactly that wide leaves x the single value 0.
    float const side = star->GetWidth();
    // A height of 10 leaves room for one star only, so the draws can be counted.
    field->SetSize(side, 10.0f);
    field->CreateStars();
    ASSERT_EQ(field->starList.size(), 1u);
    EXPECT_EQ(field->starList[0]->basePosition.x, 0.0f);
    // Size, picture and opacity, then one draw for y only.
    Kiln::Random expected;
    expected.state = expected.seed = KQ::ChallengesParalax::kSeed;
    // A draw taken for x would be a fifth one and leave the field's generator in a different state
    // from this one.
    for (int i = 0; i < 4; ++i)
        expected.GetRand();
    EXPECT_EQ(field->random.state, expected.state);
}

TEST_F(SmallWidgetsTest, EarnedStarsTurnGoldAndFlashAsTheyLand)
{
    // In each pair, first is the empty picture and second the gold one. A star counts as gold only
    // when the empty one is hidden; while a star is being animated both are visible and only their
    // opacity changes, so it is not counted.
    auto const gold = [](KQ::ChallengesStars const& stars) {
        int n = 0;
        for (auto const& pair : stars.starPairs)
            n += pair.second->IsVisible() && !pair.first->IsVisible() ? 1 : 0;
        return n;
    };
    Ptr<KQ::ChallengesStars> all = new KQ::ChallengesStars(nullptr);
    all->SetUnlockedStarsCnt(5);
    EXPECT_EQ(gold(*all), 3) << "at most three";
    Ptr<KQ::ChallengesStars> none = new KQ::ChallengesStars(nullptr);
    none->SetUnlockedStarsCnt(0);
    EXPECT_EQ(gold(*none), 0);

    // Without a flash library the stars from `from` on stay empty.
    Ptr<KQ::ChallengesStars> plain = new KQ::ChallengesStars(nullptr);
    // Star 0 lies before from = 1 and counts as already earned, so it turns gold with or without a
    // library.
    plain->UnlockStarsAnimated(1, 3);
    EXPECT_EQ(gold(*plain), 1);
    EXPECT_FALSE(plain->starPairs[1].second->IsVisible());

    // With a library: the first star gold at once, the second and third animated, each
    // flashing where it lands, from its own landing callback.
    Ptr<Kiln::ResParticleLib> library = new Kiln::ResParticleLib;
    Ptr<KQ::ChallengesStars> stars = new KQ::ChallengesStars(library.Get());
    root->Add(Ptr<TEV::Component>(stars.Get()));
    stars->UnlockStarsAnimated(1, 3);
    EXPECT_EQ(gold(*stars), 1);
    for (size_t k : {1u, 2u}) {
        EXPECT_TRUE(stars->starPairs[k].second->IsVisible());
        EXPECT_EQ(stars->starPairs[k].second->animatedValues.colour.a, 0) << "transparent until its turn";
    }
    // Finds the flashes by their type among the row's children and gives the x and the scale of
    // each, in the order they were added.
    auto const flashes = [&] {
        std::vector<std::pair<float, float>> found;
        for (Ptr<TEV::Component> const& child : stars->GetChildren())
            if (dynamic_cast<TEV::Particle*>(child.Get()))
                found.emplace_back(child->GetX(), child->GetScaleX());
        return found;
    };
    // Just short of the 0.4 s at which the first flash is due; the next run goes on to 0.45 s.
    run(300.0f);
    EXPECT_TRUE(flashes().empty());
    run(150.0f);
    ASSERT_EQ(flashes().size(), 1u) << "the second star's empty picture faded out at 0.4 s";
    // The stars stand 86 apart from 41: 41 + 86 = 127 for the second and 127 + 86 = 213 for the
    // third.
    EXPECT_FLOAT_EQ(flashes()[0].first, 127.0f);
    EXPECT_FLOAT_EQ(flashes()[0].second, 1.2f);
    run(600.0f);
    ASSERT_EQ(flashes().size(), 2u);
    EXPECT_FLOAT_EQ(flashes()[1].first, 213.0f);
    // Flashes grow along the row, from 1.2 at the second star to 1.4 at the third.
    EXPECT_FLOAT_EQ(flashes()[1].second, 1.4f);
    run(1000.0f);
    // By 2.05 s the change is complete: the gold picture is opaque and the empty one, though never
    // hidden, fully transparent.
    EXPECT_EQ(stars->starPairs[2].second->animatedValues.colour.a, 255);
    EXPECT_EQ(stars->starPairs[2].first->animatedValues.colour.a, 0);

    // To beyond the third star: only up to the third; from 0 the first flashes at (41, 41).
    Ptr<KQ::ChallengesStars> row = new KQ::ChallengesStars(library.Get());
    root->Add(Ptr<TEV::Component>(row.Get()));
    row->UnlockStarsAnimated(0, 5);
    run(2500.0f);
    size_t bursts = 0;
    for (Ptr<TEV::Component> const& child : row->GetChildren())
        if (dynamic_cast<TEV::Particle*>(child.Get())) {
            EXPECT_EQ(child->GetY(), 41.0f);
            EXPECT_EQ(child->GetOwnDrawLayer(), 4);
            ++bursts;
        }
    // One burst per star, although the call asked for five.
    EXPECT_EQ(bursts, 3u);
}

}  // namespace
