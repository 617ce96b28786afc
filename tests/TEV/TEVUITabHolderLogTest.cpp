// The tab holder, its flaps pressed with the mouse through the platform, the gesture engine
// and the scene; and the text log with its indentation, removals, callbacks and limit.
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVLogArea.h"
#include "TEV/TEVUITabHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::UITab;
using TEV::UITabHolder;
using TEV::test::ColourText;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

// Logs each tab event with its index.
class TabListener : public LogListener {
public:
    using LogListener::LogListener;
    // Class names are compared by address, not by text: an event matches when it returns the very
    // CLASS_NAME constant. The static_cast runs only after that match. An event of another class
    // leaves no line in the log, and the result is answer whatever came in.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        const char* cls = event->GetTEVClassName();
        if (cls == TEV::UITabOpenEvent::CLASS_NAME)
            log->push_back("open " + std::to_string(static_cast<const TEV::UITabOpenEvent*>(event)->index));
        else if (cls == TEV::UITabCloseEvent::CLASS_NAME)
            log->push_back("close " + std::to_string(static_cast<const TEV::UITabCloseEvent*>(event)->index));
        return answer;
    }
};

// A holder at (0, 0) of 300 x 200 with flaps 40 high and three hidden pages.
class UITabHolderTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so this one has
        // to stop by itself before it uses the scene.
        if (HasFatalFailure())
            return;
        listener = new TabListener("l", &log);
        holder = new UITabHolder(40, UITabHolder::FLAPS_TOP);
        holder->SetSize(300, 200);
        holder->RegisterListener(TEV::UITabOpenEvent::CLASS_NAME, listener.Get());
        holder->RegisterListener(TEV::UITabCloseEvent::CLASS_NAME, listener.Get());
        // AddTab gives back the index of the new page, so the calls must yield 0, 1 and 2; the
        // false adds each page hidden.
        int expected = 0;
        for (const char* title : {"Crew", "Cargo", "Engines"})
            EXPECT_EQ(holder->AddTab(new UITab, title, false), expected++);
        scene->GetRoot()->Add(holder);
        frame(0);
    }
    // Members are destroyed in the reverse order of their declaration, so log would go first while
    // the listener still points to it. The references are dropped here, while log still exists.
    void TearDown() override
    {
        holder = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }

    Ptr<TabListener> listener;
    Ptr<UITabHolder> holder;
    Log log;
};

TEST_F(UITabHolderTest, PagesAddedHiddenShareTheRowOfFlaps)
{
    EXPECT_EQ(std::string(holder->GetTEVClassName()), "UITabHolder");
    EXPECT_EQ(holder->GetCurrentTab(), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(holder->GetTab(i)->IsVisible());
        EXPECT_EQ(holder->GetTab(i)->GetIndex(), i);
        EXPECT_EQ(holder->GetTab(i)->GetHolder(), holder.Get());
        EXPECT_EQ(holder->GetFlap(i)->GetWidth(), 100.0f);
        EXPECT_EQ(holder->GetFlap(i)->GetHeight(), 40.0f);
        EXPECT_EQ(holder->GetFlap(i)->GetX(), 100.0f * float(i));
        // Half the holder's default white.
        EXPECT_EQ(ColourText(holder->GetFlap(i)->GetBgColor()), "127,127,127,255");
    }
    EXPECT_EQ(log, Log{});

    holder->SetSize(600, 600);
    // The margin lies between flaps only: two gaps of 30 leave 540 of the 600, so a flap is 180
    // wide and the next one starts at 180 + 30 = 210.
    holder->SetTabFlapsMargin(30);
    EXPECT_EQ(holder->GetFlap(1)->GetWidth(), 180.0f);
    EXPECT_EQ(holder->GetFlap(1)->GetX(), 210.0f);
    EXPECT_EQ(holder->GetFlap(2)->GetX(), 420.0f);
    // The pages fill what the flaps leave, 600 - 40 = 560, and a hidden page is resized as well.
    holder->SetSize(800, 600);
    EXPECT_EQ(holder->GetTabsArea()->GetY(), 40.0f);
    EXPECT_EQ(holder->GetTabsArea()->GetHeight(), 560.0f);
    EXPECT_EQ(holder->GetTab(2)->GetWidth(), 800.0f);
    EXPECT_EQ(holder->GetTab(2)->GetHeight(), 560.0f);

    Ptr<UITabHolder> coloured(new UITabHolder(40, 200, 100, 50, 255, UITabHolder::FLAPS_TOP));
    coloured->AddTab(new UITab, "One", false);
    EXPECT_EQ(ColourText(coloured->GetFlap(0)->GetBgColor()), "100,50,25,255");
}

TEST_F(UITabHolderTest, PressingAFlapShowsItsPage)
{
    // With flaps 100 wide and 40 high, x = 150 falls on flap 1 and x = 250, further down, on flap
    // 2.
    press({150, 20});
    EXPECT_EQ(Take(log), Log{"open 1"});
    EXPECT_EQ(holder->GetCurrentTab(), holder->GetTab(1));
    EXPECT_TRUE(holder->GetTab(1)->IsVisible());
    EXPECT_TRUE(holder->GetTab(1)->IsEnabled());
    EXPECT_FALSE(holder->GetFlap(1)->IsEnabled());
    // The shown page's flap cannot be pressed again.
    press({150, 20});
    EXPECT_EQ(Take(log), Log{});
    // The old page closes before the new one opens, so a listener hears the close first.
    press({250, 20});
    EXPECT_EQ(Take(log), (Log{"close 1", "open 2"}));
    EXPECT_FALSE(holder->GetTab(1)->IsVisible());
    EXPECT_FALSE(holder->GetTab(1)->IsEnabled());
    EXPECT_TRUE(holder->GetFlap(1)->IsEnabled());
    // Showing the shown page again closes and opens it.
    holder->ShowTab(2);
    EXPECT_EQ(Take(log), (Log{"close 2", "open 2"}));
    // No such page: nothing changes.
    holder->ShowTab(3);
    holder->ShowTab(-1);
    EXPECT_EQ(holder->GetCurrentTab(), holder->GetTab(2));
    EXPECT_EQ(Take(log), Log{});
    // The second call finds no page shown and sends nothing, so two calls log one close.
    holder->HideTab();
    holder->HideTab();
    EXPECT_EQ(Take(log), Log{"close 2"});
    EXPECT_EQ(holder->GetCurrentTab(), nullptr);
}

// The page's ProcessGesture is called directly, without a press, so only its own test decides the
// answer: the event must be an open or a close and must carry the page's index.
TEST_F(UITabHolderTest, APageAnswersOnlyForItsOwnIndexAndOutlivesItsRemoval)
{
    TEV::UITabOpenEvent open;
    TEV::UITabCloseEvent close;
    open.index = close.index = 1;
    EXPECT_TRUE(holder->GetTab(1)->ProcessGesture(holder->GetAccepterFace(), &open));
    EXPECT_TRUE(holder->GetTab(1)->ProcessGesture(holder->GetAccepterFace(), &close));
    EXPECT_FALSE(holder->GetTab(0)->ProcessGesture(holder->GetAccepterFace(), &open));
    Kiln::TapGestureEvent tap;
    EXPECT_FALSE(holder->GetTab(1)->ProcessGesture(holder->GetAccepterFace(), &tap));
    // A button event from something that is not a flap is not the holder's.
    TEV::UIButtonEvent push;
    EXPECT_FALSE(holder->ProcessGesture(holder->GetAccepterFace(), &push));

    // A page taken out of the tree by someone else stays held: showing it is safe.
    holder->GetTab(0)->RemoveFromParent();
    holder->ShowTab(0);
    // No page was shown before, so there is an open without a close.
    EXPECT_EQ(Take(log), Log{"open 0"});
    EXPECT_TRUE(holder->GetTab(0)->IsVisible());
}

// ---- The text log ----

class LogEvents {
public:
    void added(TEV::LogEntry* e) { heard.push_back(std::string("added ") + e->text.c_str()); }
    void removed(int i) { heard.push_back("removed " + std::to_string(i)); }
    void removedFrom(int i) { heard.push_back("removed from " + std::to_string(i)); }
    void removedLast() { heard.push_back("removed last"); }
    Log heard;
};

// The log is bound to the address of events, so events has to live for as long as the log may call
// back. The tests declare it before the log, which is then released first.
Ptr<TEV::Log> BoundLog(LogEvents* events)
{
    Ptr<TEV::Log> log(new TEV::Log);
    log->onEntryAdded.bind(events, &LogEvents::added);
    log->onEntryRemoved.bind(events, &LogEvents::removed);
    log->onEntriesRemovedFromIndex.bind(events, &LogEvents::removedFrom);
    log->onLastEntryRemoved.bind(events, &LogEvents::removedLast);
    return log;
}

// Each entry gives its text, its level and a space, so b at level 1 becomes "b1 ".
std::string Texts(const TEV::Log& log)
{
    std::string all;
    for (int i = 0; i < log.GetEntriesCount(); ++i)
        all += std::string(log.GetEntryText(i).c_str()) + std::to_string(log.GetEntry(i)->level) + " ";
    return all;
}

TEST(LogTest, EntriesKeepTheirIndentation)
{
    LogEvents events;
    auto log = BoundLog(&events);
    log->AddEntry("a");
    log->Indent();
    log->AddEntry("b");
    log->UnIndent();
    // One Indent is undone twice: the level stops at 0, so c is stored at 0 and not at -1.
    log->UnIndent();
    log->AddEntry("c");
    // An explicit level applies to this entry alone; the log's own level is still 0 afterwards.
    log->AddEntry("d", 3);
    EXPECT_EQ(Texts(*log), "a0 b1 c0 d3 ");
    EXPECT_EQ(log->GetIndentLevel(), 0);
    EXPECT_EQ(events.heard, (Log{"added a", "added b", "added c", "added d"}));
    EXPECT_EQ(log->GetEntry(4), nullptr);
    EXPECT_EQ(log->GetEntry(-1), nullptr);
    EXPECT_EQ(std::string(log->GetEntryText(4).c_str()), "");
    EXPECT_EQ(std::string(log->GetLastEntryText().c_str()), "d");
}

TEST(LogTest, RemovalsTellTheirCallbacksOnlyWhenSomethingGoes)
{
    LogEvents events;
    auto log = BoundLog(&events);
    for (const char* t : {"a", "b", "c", "d", "e"})
        log->AddEntry(t);
    events.heard.clear();
    EXPECT_EQ(log->RemoveEntry(5), nullptr);
    EXPECT_EQ(log->RemoveEntry(-1), nullptr);
    // Five entries have the indexes 0 to 4, so 5 is just past the end: nothing goes and no
    // callback runs.
    log->RemoveEntriesFromIndex(5);
    EXPECT_EQ(events.heard, Log{});

    EXPECT_EQ(std::string(log->RemoveEntry(1)->text.c_str()), "b");
    EXPECT_EQ(Texts(*log), "a0 c0 d0 e0 ");
    EXPECT_EQ(std::string(log->RemoveLastEntry()->text.c_str()), "e");
    // c and d go together and make a single call with the starting index, not one call for each
    // entry.
    log->RemoveEntriesFromIndex(1);
    EXPECT_EQ(Texts(*log), "a0 ");
    EXPECT_EQ(events.heard, (Log{"removed 1", "removed last", "removed from 1"}));
    // Clearing drops the remaining a without a callback, and removing from the empty log is silent
    // too, so the count of calls heard stays at 3.
    log->ClearEntries();
    EXPECT_EQ(log->RemoveLastEntry(), nullptr);
    EXPECT_EQ(log->GetLastEntry(), nullptr);
    EXPECT_EQ(events.heard.size(), 3u);
}

TEST(LogTest, ALimitedLogKeepsItsNewestLines)
{
    LogEvents events;
    auto log = BoundLog(&events);
    log->SetMaxEntries(3);
    for (const char* t : {"a", "b", "c", "d", "e"})
        log->AddEntry(t);
    EXPECT_EQ(Texts(*log), "c0 d0 e0 ");
    // The new entry is added first and the excess removed after it: d makes four entries, then
    // index 0, the a, goes.
    EXPECT_EQ(events.heard, (Log{"added a", "added b", "added c", "added d", "removed 0", "added e", "removed 0"}));
    // Lowering the limit drops the oldest at once; 0 lifts it.
    log->SetMaxEntries(1);
    EXPECT_EQ(Texts(*log), "e0 ");
    log->SetMaxEntries(0);
    for (const char* t : {"f", "g"})
        log->AddEntry(t);
    EXPECT_EQ(log->GetEntriesCount(), 3);
}

// The area's lines as "text@indent ".
std::string Lines(const TEV::LogArea& area)
{
    // The qualified call below picks the scroll area's version of GetEntryText, without virtual
    // dispatch, so text and level are both read from the displayed line.
    std::string all;
    for (int i = 0; i < area.GetScrollItemsCount(); ++i)
        all += std::string(area.TEV::TextScrollArea::GetEntryText(i).c_str()) + "@" +
               std::to_string(area.GetScrollItem(i)->GetIndentLevel()) + " ";
    return all;
}

TEST(LogAreaTest, ALogAreaShowsItsLogAsItChanges)
{
    Ptr<TEV::Log> log(new TEV::Log);
    log->AddEntry("before");
    Ptr<TEV::LogArea> area(new TEV::LogArea(log.Get()));
    EXPECT_TRUE(area->Is(TEV::LogArea::CLASS_NAME));
    EXPECT_TRUE(area->Is(TEV::ScrollArea::CLASS_NAME));
    EXPECT_EQ(area->GetWidth(), 200.0f);
    EXPECT_EQ(area->GetEntryFontSize(), 30);
    // The entry made before the area is not shown: the area follows later changes and takes over
    // older entries through InflateByLogEntries.
    EXPECT_EQ(Lines(*area), "");
    log->AddEntry("a");
    // The levels of the area and its log move together: indenting the area makes the log's level
    // 1, and b is shown with it.
    area->Indent();
    area->AddLogEntry("b");
    EXPECT_EQ(log->GetIndentLevel(), 1);
    EXPECT_EQ(Lines(*area), "a@0 b@1 ");
    // Lines stack top to bottom.
    EXPECT_GT(area->GetScrollItem(1)->GetY(), area->GetScrollItem(0)->GetY());
    log->RemoveLastEntry();
    EXPECT_EQ(Lines(*area), "a@0 ");
    // The count comes from the log, which still holds "before" and "a", while the area displays
    // one line.
    EXPECT_EQ(area->GetEntriesCount(), 2);
    EXPECT_EQ(std::string(area->GetLastEntryText().c_str()), "a");

    // Inflating shows every entry at the area's level, not at the stored ones.
    area->SetIndentLevel(2);
    area->InflateByLogEntries();
    EXPECT_EQ(Lines(*area), "before@2 a@2 ");
    area->DeleteEntriesFromIndex(1);
    EXPECT_EQ(Lines(*area), "before@2 ");
    area->SetIndentLevel(-3);
    EXPECT_EQ(area->GetIndentLevel(), 0);
    EXPECT_EQ(log->GetIndentLevel(), 0);

    // A limited log's dropped lines leave the area as well.
    log->SetMaxEntries(2);
    for (const char* t : {"x", "y", "z"})
        log->AddEntry(t);
    EXPECT_EQ(Lines(*area), "y@0 z@0 ");

    area->ClearLogAndLogArea();
    EXPECT_EQ(log->GetEntriesCount(), 0);
    EXPECT_EQ(Lines(*area), "");

    // An area gone leaves the log calling nothing.
    area = nullptr;
    // Releasing the area must also have unbound its callbacks, as the empty onEntryAdded below
    // shows; otherwise this call would reach a destroyed object.
    log->AddEntry("after");
    log->RemoveLastEntry();
    EXPECT_FALSE(log->onEntryAdded);
    EXPECT_EQ(log->GetEntriesCount(), 0);
}

// On a dark ground a player's colour that reads too faintly is lightened to 4.5 : 1, keeping its
// hue; others, and every line without a ground, are shown as written.
TEST(LogAreaTest, ColouredWordsKeepTheirContrastWithTheGround)
{
    struct Case {
        const char* line;
        const char* shown;  // null: as written
    };
    // The expected colours are mixtures with white, with the same share for each channel, which
    // keeps the hue. 0082c8 goes a quarter of the way: 0 to 63, 130 to 161 and 200 to 213,
    // fractions dropped. A line whose colour cannot be read comes back unchanged.
    const Case cases[] = {
        {"<div color='fa1428'>Vega</div> flies", "<div color='fb5d6b'>Vega</div> flies"},
        {"<div color='0082c8'>Rigel</div>", "<div color='3fa1d5'>Rigel</div>"},
        {"<div color='32c800'>Altair</div>", nullptr},
        {"<div color=\"#FFDC00\">Deneb</div>", nullptr},
        {"<div color='484848'>Mizar</div>", "<div color='989898'>Mizar</div>"},
        // A spacer drawn darker than the ground is hidden on purpose.
        {"<div color='000000'>.</div>", nullptr},
        {"<div color='zz'>odd</div> no colour", nullptr},
        {"color=", nullptr},
    };
    Ptr<TEV::LogArea> area(new TEV::LogArea);
    // No ground has been set yet, so even the faint colours must come back untouched; the second
    // loop runs the same lines against a ground.
    for (const Case& c : cases)
        EXPECT_STREQ(area->Readable(c.line).c_str(), c.line) << "no ground: as written";
    area->SetGround(CIwColour{28, 44, 68, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_STREQ(area->Readable(c.line).c_str(), c.shown ? c.shown : c.line);
    }
}

}  // namespace
