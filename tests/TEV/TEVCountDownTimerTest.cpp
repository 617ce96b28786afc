// Move clocks: the per-frame tick from the framework game, the step into the reserve, the
// texts of the time (built in and from the "lobbyStrings" table), subscriptions, and the
// labels' colours and companions.
#include "TEVTestGame.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::CountDownTimeCrate;
using TEV::CountDownTimer;
using TEV::CountDownTimerLabel;

// Remembers what the timer told it.
class RecordingLabel : public TEV::ICountDownTimerLabel {
public:
    // Stores the plain pointer so a test can check which timer announced itself; a label
    // subscribed to nothing keeps null.
    void TimerAdded(CountDownTimer* t) override { timer = t; }
    void SetUndefinedText() override { texts.push_back("undefined"); }
    void SetReserveText(const CountDownTimeCrate& time) override
    {
        // The letter records which setter was called and the number the whole time in seconds, so
        // "R90" means the reserve setter got 90 seconds and "N20" the other one got 20.
        texts.push_back("R" + std::to_string(time.totalSeconds));
    }
    void SetNonReserveText(const CountDownTimeCrate& time) override
    {
        texts.push_back("N" + std::to_string(time.totalSeconds));
    }
    // Looks go in a list apart from the texts, so a test can count how often the look was applied
    // without the text refreshes getting in the way.
    void SetReserveVisual() override { looks.push_back("reserve"); }
    void SetNonReserveVisual() override { looks.push_back("normal"); }
    bool IsShowingOnlyReserve() const override { return onlyReserve; }
    void SetTimerVisibility(bool on) override { visible = on; }

    CountDownTimer* timer = nullptr;
    std::vector<std::string> texts;
    std::vector<std::string> looks;
    bool onlyReserve = false;
    bool visible = true;
};

// The timers here are built with false and fed by hand, so each row controls the exact length of
// every frame.
TEST(CountDownTimer, FramesCountWholeSecondsIntoTheReserve)
{
    struct Case {
        const char* what;
        int64_t seconds, reserve;
        std::vector<float> frames;
        int64_t left;
        bool inReserve;
        // Milliseconds left over once the whole seconds have been taken out.
        float accumulator;
    };
    // Counting starts only when the accumulator is above 1000, then takes out every whole second.
    // With 16 ms frames, frame 63 reaches 1008: one second goes and 8 stays. After 62 more it is
    // exactly 1000 and waits; frame 126 makes 1016, so 8 seconds are left and 16 ms remain. The
    // reserve starts below zero, not at zero, and starts whole: 2500 ms takes a count of 1 to -1,
    // which gives 30, not 29, and keeps the 500 ms.
    const Case cases[] = {
        {"1000 ms waits: exactly one second is not over", 10, 0, {1000}, 10, false, 1000},
        {"frames of 1000 ms count two every second frame", 10, 0, {1000, 1000, 1000, 1000}, 6, false, 0},
        {"a long frame counts every whole second", 10, 0, {3500}, 7, false, 500},
        {"many small frames", 10, 0, std::vector<float>(126, 16.0f), 8, false, 16},
        {"below zero without a reserve keeps running", 1, 0, {1500, 1500}, -2, false, 0},
        {"below zero with a reserve starts the reserve", 1, 30, {2500}, 30, true, 500},
        {"a zero count starts the reserve after one second", 0, 5, {1001}, 5, true, 1},
    };
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    for (const Case& c : cases) {
        Ptr<CountDownTimer> timer = new CountDownTimer(false);
        timer->undefined = false;
        timer->SetSecondsForReserve(c.reserve);
        timer->SetSecondsForCountDown(c.seconds);
        for (float dt : c.frames)
            timer->Update(dt);
        EXPECT_EQ(timer->seconds, c.left) << c.what;
        EXPECT_EQ(timer->IsInReserve(), c.inReserve) << c.what;
        EXPECT_NEAR(timer->msAccumulator, c.accumulator, 0.01f) << c.what;
        EXPECT_EQ(timer->reserveSeconds, c.reserve) << c.what << ": the reserve itself never counts";
    }

    Ptr<CountDownTimer> stopped = new CountDownTimer(false);
    stopped->running = false;
    stopped->SetSecondsForCountDown(5);
    stopped->Update(5000);
    EXPECT_EQ(stopped->seconds, 5) << "a stopped timer does not count";
}

TEST(CountDownTimer, AnEnabledTimerTicksFromTheGamesFrameUntilDisabledOrDestroyed)
{
    {
        // Built before any game exists in this test, so asking for an enabled timer still leaves
        // it disabled.
        Ptr<CountDownTimer> orphan = new CountDownTimer(true);
        EXPECT_FALSE(orphan->IsEnabled()) << "no game to tick it";
    }
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<CountDownTimer> timer = new CountDownTimer(true);
    EXPECT_TRUE(timer->IsEnabled());
    timer->undefined = false;
    timer->SetSecondsForCountDown(3);
    // 1500 ms counts one second, 3 to 2, and leaves 500 ms waiting.
    game->update(1500);
    EXPECT_EQ(timer->seconds, 2);
    timer->SetEnabled(false);
    // Had the timer still been ticked, the waiting 500 ms would have made 2000 and taken the count
    // to 0.
    game->update(1500);
    EXPECT_EQ(timer->seconds, 2);
    timer->SetEnabled(true);
    // Kept only as a key for the lookup below; the timer is gone by then, so it must not be
    // dereferenced.
    const CountDownTimer* address = timer.Get();
    timer = nullptr;
    EXPECT_FALSE(game->HasUpdateCallback(address)) << "a destroyed timer leaves the game's list";
    // Has no expectation of its own: a frame after the timer's end must simply run without
    // reaching it.
    game->update(1500);
}

TEST(CountDownTimer, SubscriptionsRefreshTheLabelsAndAnOnlyReserveLabelShowsTheReserve)
{
    Ptr<CountDownTimer> timer = new CountDownTimer(false);
    RecordingLabel a;
    timer->SubscribeLabel(&a);
    EXPECT_EQ(a.timer, timer.Get());
    EXPECT_EQ(a.texts, (std::vector<std::string>{"undefined"}));
    EXPECT_EQ(a.looks, (std::vector<std::string>{"normal"}));
    timer->SubscribeLabel(&a);
    timer->SubscribeLabel(nullptr);
    EXPECT_EQ(timer->GetLabels().size(), 1u) << "a second subscription does nothing";
    // Still one look, so the repeated and the null subscription did not trigger a refresh either.
    EXPECT_EQ(a.looks.size(), 1u);

    timer->undefined = false;
    timer->SetSecondsForReserve(90);
    RecordingLabel onlyReserve;
    onlyReserve.onlyReserve = true;
    // From here the running count is the reserve's own, 20, while the configured reserve stays 90;
    // the two numbers differ so the texts below show which one was used.
    timer->SetSecondsForReserveCountDown(20);
    timer->SubscribeLabel(&onlyReserve);
    EXPECT_EQ(a.looks.back(), "reserve") << "a new subscription re-applies the look to every label";
    EXPECT_EQ(onlyReserve.texts.back(), "N20") << "in reserve it shows the running count";
    timer->SetSecondsForNonReserveCountDown(40);
    EXPECT_EQ(onlyReserve.texts.back(), "R90") << "while normal time runs, the reserve";
    EXPECT_EQ(a.texts.back(), "N40");

    timer->SetVisible(false);
    EXPECT_FALSE(a.visible);
    EXPECT_FALSE(onlyReserve.visible);
    // The labels live on the stack and are destroyed before the timer, which was declared first.
    // RecordingLabel does not unsubscribe itself, so each must be released by hand.
    timer->ReleaseLabel(&a);
    timer->ReleaseLabel(&onlyReserve);
    EXPECT_TRUE(timer->GetLabels().empty());
}

TEST(CountDownTimerLabel, TimeTextsWithoutAStringTable)
{
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // A larger unit is not used as soon as one of it fits: 47 hours, 90 minutes and 119 seconds
    // stay in the smaller unit. Text in seconds alone ends with a space, 365 days (31536000 s)
    // gives dashes, and a negative time reads as zero.
    const Case cases[] = {
        {3 * 86400 + 5 * 3600, "3d 5h"},
        {86400 + 23 * 3600, "47h 0m"},
        {90 * 60, "90m 0s"},
        {100, "100s "},
        {119, "119s "},
        {300, "5m 0s"},
        {31536000, "-----"},
        {-40, "0s "},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CountDownTimerLabel::TimeText(CountDownTimeCrate(c.seconds)).c_str(), c.text) << c.seconds;
    // A year counts as 365 days, so 400 days are 1 year and 35 days; 3723 s are 1 h 2 min 3 s.
    CountDownTimeCrate crate(400 * 86400 + 3723);
    EXPECT_EQ(crate.years, 1);
    EXPECT_EQ(crate.daysOfYear, 35);
    EXPECT_EQ(crate.hoursOfDay, 1);
    EXPECT_EQ(crate.minutesOfHour, 2);
    EXPECT_EQ(crate.secondsOfMinute, 3);
}

TEST(CountDownTimerLabel, TheLabelShowsItsTimerInItsFormatAndColours)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<CountDownTimer> timer = new CountDownTimer(false);
    Ptr<CountDownTimerLabel> label = new CountDownTimerLabel(false);
    // %time is replaced by the time text; the undefined text checked below appears without the
    // words around it.
    label->format = "Move: %time left";
    timer->SubscribeLabel(label.Get());
    EXPECT_STREQ(label->GetText(), "------") << "undefined";
    timer->undefined = false;
    timer->SetSecondsForCountDown(300);
    EXPECT_STREQ(label->GetText(), "Move: 5m 0s left");
    label->format = "";
    // The seconds have not changed, so the refresh is requested directly to rebuild the text with
    // the new format.
    timer->UpdateTimeLabelByCurrentSeconds();
    EXPECT_STREQ(label->GetText(), "5m 0s");

    // The game's table gives the words.
    Ptr<TEV::StringManager> lobby = new TEV::StringManager;
    // For 300 seconds [n] becomes the 5 minutes and [n1] the 0 seconds left over.
    lobby->SetText("minutes_seconds", "[n] min [n1] sec");
    lobby->SetText("second_abbreviation", "sec");
    game->SetStringManager("lobbyStrings", lobby);
    timer->UpdateTimeLabelByCurrentSeconds();
    EXPECT_STREQ(label->GetText(), "5 min 0 sec");
    timer->SetSecondsForCountDown(7);
    EXPECT_STREQ(label->GetText(), "7 sec");

    Ptr<TEV::Component> panel = new TEV::Component;
    // The companion follows the label's visibility, so hiding the timer hides the panel too,
    // though the panel never subscribed.
    label->companion = panel;
    timer->SetVisible(false);
    EXPECT_FALSE(label->IsVisible());
    EXPECT_FALSE(panel->IsVisible());

    // The label leaves its timer when it goes; the timer lives on its own reference.
    EXPECT_EQ(label->GetTimer(), timer.Get());
    label = nullptr;
    EXPECT_TRUE(timer->GetLabels().empty());
    // Two seconds pass with no labels left, so the count must change without calling the destroyed
    // label.
    timer->Update(2000);
}

}  // namespace
