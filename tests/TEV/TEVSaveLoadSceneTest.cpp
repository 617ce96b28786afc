// The save and load dialogs end to end, driven by synthesised taps and typed text through the
// platform: a game saved under a typed name, listed, picked and replayed to the same state;
// hostile names that must stay inside the save folder; an autosave cut by a kill, which loads
// every complete move; and saves that are missing, of a newer version or not this game's,
// which leave the running game as it was.
#include "PlatformFixture.h"
#include "TEVEventTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLoadScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVSaveScene.h"
#include "TEV/TEVSavedGameSet.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnSingleton.h"

#include "s3eFile.h"
#include "s3eSurface.h"
#include "s3eTextInput.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TEV::EventSaver;
using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::Seat;

// A model session that writes its information file as the game does.
class InfoSession : public ModelSession {
public:
    void SaveSessionInfoToFile(const Kiln::String& name) override
    {
        if (s3eFile* f = s3eFileOpen(EventSaver::GetInfoFilePath(name).c_str(), "wb")) {
            s3eFileWrite("info", 1, 4, f);
            s3eFileClose(f);
        }
    }
};

// The game: saved games replay into a fresh model session; notices are noted.
class SaveLoadGame : public TEV::test::TestGame {
public:
    SaveLoadGame() : TestGame(1000, 1000) {}
    Ptr<TEV::EventSession> CreateSessionFromFile(const Kiln::String&) override
    {
        ++sessionsMade;
        return Ptr<TEV::EventSession>(new InfoSession);
    }
    void ShowSavedGameNotice(SavedGameNotice what, const Kiln::String& name) override
    {
        const char* kind = what == NOTICE_NOT_LOADED ? "not loaded " : what == NOTICE_NOT_SAVED ? "not saved " : "";
        if (what == NOTICE_LAST_MOVE_LOST)
            kind = "last move lost ";
        if (what == NOTICE_EARLIER_LOADED)
            kind = "earlier loaded ";
        notices.push_back(std::string(kind) + name.c_str());
    }
    void ShowSavedGameDamagedNotice(const Kiln::String& name, int move) override
    {
        notices.push_back("damaged at move " + std::to_string(move) + " " + name.c_str());
    }
    int sessionsMade = 0;
    std::vector<std::string> notices;
};

class SaveLoadSceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(1000, 1000, true);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        game = new SaveLoadGame;
        TEV::test::ConfigureSaves(*game);
        Ptr<TEV::Profiles> profiles = new TEV::Profiles;
        profiles->SetActiveProfileInMemory(new TEV::Profile("ann"));
        game->SetProfiles(profiles);
        game->GetRandom() = Kiln::Random(12345);
        session = new InfoSession;
        game->changeGameSession(session, true);
        saveScene = new TEV::SaveScene("save/panel.png", "save/ok.png", "save/close.png", "");
        loadScene = new TEV::LoadScene("load/panel.png", "load/name.png", "load/close.png", "");
        game->AddScene(loadScene.Get());
        game->AddScene(saveScene.Get());
    }
    void TearDown() override
    {
        s3eTextInputEnd(nullptr);
        if (game) {
            game->ClearScenes();
            game->changeGameSession(nullptr, true);
        }
        saveScene = nullptr;
        loadScene = nullptr;
        session = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        PlatformFixture::TearDown();
    }

    static void push(SDL_Event e)
    {
        SDL_PushEvent(&e);
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    static void button(bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void tap(int x, int y)
    {
        frames(1);
        button(true, x, y);
        button(false, x, y);
        frames(1);
    }
    static void typed(const std::string& t)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t.c_str());
        push(e);
    }
    // Frames of the scenes and of the current session, as the game runs them.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            saveScene->update(16);
            loadScene->update(16);
            if (auto* model = dynamic_cast<ModelSession*>(TEV::GetEventSession()))
                model->Frame();
        }
    }
    ModelSession* current() const { return dynamic_cast<ModelSession*>(TEV::GetEventSession()); }
    void play(int from, int to)
    {
        for (int i = from; i <= to; ++i) {
            session->SendEvent(Move(i, i % 13 == 0), Seat(i % 2));
            session->Frame();
        }
        for (int i = 0; i < 50 && session->Manager()->GetEventCount() > 0; ++i)
            session->Frame();
    }
    // Types the name into the dialog and taps save.
    void saveAs(const std::string& name)
    {
        saveScene->Show();
        tap(400, 300);
        ASSERT_TRUE(TEV::UIManager::Get()->HasFocus(saveScene->GetNameInput()));
        if (!name.empty())
            typed(name);
        ASSERT_EQ(std::string(saveScene->GetNameInput()->GetText().c_str()), name);
        tap(500, 420);
    }
    // Every file below the documents folder, relative to it.
    std::vector<std::string> filesOnDisk() const
    {
        std::vector<std::string> all;
        for (const auto& f : std::filesystem::recursive_directory_iterator(home))
            if (f.is_regular_file() && f.path().filename() != "crashlog.txt")
                all.push_back(std::filesystem::relative(f.path(), home).generic_string());
        std::sort(all.begin(), all.end());
        return all;
    }
    // Replays until the session has loaded everything.
    void replay()
    {
        for (int i = 0; i < 200 && current() &&
                        (current()->IsLoading() || current()->GetNotSentEventsNum() > 0 ||
                         current()->Manager()->GetEventCount() > 0);
             ++i)
            frames(1);
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<SaveLoadGame> game;
    Ptr<InfoSession> session;
    Ptr<TEV::SaveScene> saveScene;
    Ptr<TEV::LoadScene> loadScene;
};

TEST_F(SaveLoadSceneTest, AGameSavedUnderATypedNameIsListedPickedAndReplayedToTheSameState)
{
    play(1, 60);
    const std::string played = session->Dump();
    ASSERT_NE(played.find("component"), std::string::npos);
    saveAs("voyage 1");
    EXPECT_FALSE(saveScene->GetRoot()->IsVisible()) << "saving closes the dialog";
    EXPECT_EQ(slurp("profiles/ann/saves/voyage%201.info"), "info");
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("profiles/ann/saves/voyage%201.events"),
              int(session->GetEventSaver().events.size()));
    // The game goes on past the save.
    play(61, 80);
    ASSERT_NE(session->Dump(), played);
    plant("profiles/ann/saves/notes.txt", "not a save");
    plant("profiles/ann/saves/other.info", "info alone");

    loadScene->Show();
    ASSERT_TRUE(loadScene->GetRoot()->IsVisible());
    EXPECT_EQ(loadScene->GetFileList(), (std::vector<Kiln::String>{"voyage 1"}));
    ASSERT_EQ(loadScene->GetList()->GetScrollItemsCount(), 1);
    EXPECT_GE(loadScene->GetList()->GetScrollItem(0)->GetHeight(), 110.0f);
    // The name field loads nothing before a name was picked.
    TEV::Area* field = loadScene->GetNameField();
    const CIwFVec2 fieldAt = field->GetWorldPos2(CIwFVec2(150, 55));
    tap(int(fieldAt.x), int(fieldAt.y));
    EXPECT_EQ(game->sessionsMade, 0);
    EXPECT_EQ(current(), session.Get());

    const CIwFVec2 entryAt = loadScene->GetList()->GetScrollItem(0)->GetWorldPos2(CIwFVec2(100, 20));
    tap(int(entryAt.x), int(entryAt.y));
    EXPECT_EQ(std::string(loadScene->GetSelectedName().c_str()), "voyage 1");
    tap(int(fieldAt.x), int(fieldAt.y));
    ASSERT_EQ(game->sessionsMade, 1);
    ASSERT_NE(current(), session.Get());
    EXPECT_TRUE(current()->IsLoading());
    replay();
    EXPECT_FALSE(current()->IsLoading());
    EXPECT_EQ(current()->Dump(), played);
    EXPECT_TRUE(game->notices.empty());
}

TEST_F(SaveLoadSceneTest, HostileNamesStayInsideTheSaveFolderAndListAsTyped)
{
    play(1, 6);
    const char* const names[] = {
        "../../escape", "a/b",    "..",          ".", "\\windows\\x", "/abs",
        "ram://x",      "%2e%2e", "name.events", "",  "äöü",          "Upper",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(home / "profiles");
        ASSERT_TRUE(saveScene->OnSave(name));
        const std::vector<std::string> files = filesOnDisk();
        for (const std::string& f : files)
            EXPECT_EQ(f.rfind("profiles/ann/saves/", 0), 0u) << f;
        ASSERT_EQ(
            std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.size() > 7 && f.substr(f.size() - 7) == ".events"; }),
            1);
        // The folder's listing gives the name back (the platform keeps file names in lower case).
        loadScene->LoadFileList();
        std::string expected = name;
        std::transform(expected.begin(), expected.end(), expected.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        ASSERT_EQ(loadScene->GetFileList().size(), 1u);
        EXPECT_EQ(std::string(loadScene->GetFileList()[0].c_str()), expected);
        Kiln::String why;
        EXPECT_EQ(EventSaver::CheckEventsFile(loadScene->GetFileList()[0], why), EventSaver::FileCheck::Whole)
            << why.c_str();
    }
    EXPECT_TRUE(game->notices.empty());
}

TEST_F(SaveLoadSceneTest, AnAutosaveCutByAKillLoadsEveryCompleteMove)
{
    session->GetEventSaver().recording = true;
    session->GetEventSaver().name = "autosave";
    // The game as it stood after each move.
    std::vector<std::string> after = {session->Dump()};
    for (int i = 1; i <= 24; ++i) {
        play(i, i);
        after.push_back(session->Dump());
    }
    const std::string whole = slurp("profiles/ann/saves/autosave.events");
    const EventSaver::EventList& events = session->GetEventSaver().events;
    ASSERT_EQ(events.size(), 24u);
    // Where each record ends: the file of the first k moves.
    auto end = [&](size_t k) {
        return EventSaver::WriteEventFile(350, -1, 12345, EventSaver::EventList(events.begin(), events.begin() + k))
            .size();
    };
    ASSERT_EQ(end(24), whole.size());

    for (size_t cut = end(22); cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        plant("profiles/ann/saves/autosave.events", whole.substr(0, cut));
        game->notices.clear();
        const size_t before = size_t(game->sessionsMade);
        loadScene->OnLoad("autosave");
        ASSERT_EQ(size_t(game->sessionsMade), before + 1);
        ASSERT_NE(current(), session.Get());
        replay();
        EXPECT_FALSE(current()->IsLoading());
        const size_t complete = cut >= end(24) ? 24 : cut >= end(23) ? 23 : 22;
        EXPECT_EQ(current()->GetEventSaver().events.size(), complete);
        EXPECT_EQ(current()->Dump(), after[complete]);
        const bool inside = cut != end(complete);
        EXPECT_EQ(game->notices,
                  inside ? std::vector<std::string>{"last move lost autosave"} : std::vector<std::string>{});
    }

    // A record in the middle that cannot be read, whole ones after it: damage, not a cut.
    // The moves before it load, and the file is kept as it was beside the save.
    for (size_t move : {1u, 10u, 23u}) {
        SCOPED_TRACE(move);
        std::string damaged = whole;
        for (size_t i = end(move - 1); i < end(move); ++i)
            damaged[i] = char(0x7f);
        plant("profiles/ann/saves/autosave.events", damaged);
        game->notices.clear();
        Kiln::String why;
        int at = 0;
        EXPECT_EQ(EventSaver::CheckEventsFile("autosave", why, at),
                  move == 1 ? EventSaver::FileCheck::Refused : EventSaver::FileCheck::Damaged);
        if (move == 1)
            continue;
        EXPECT_EQ(at, int(move));
        loadScene->OnLoad("autosave");
        replay();
        EXPECT_FALSE(current()->IsLoading());
        EXPECT_EQ(current()->GetEventSaver().events.size(), move - 1);
        EXPECT_EQ(current()->Dump(), after[move - 1]);
        EXPECT_EQ(game->notices, std::vector<std::string>{"damaged at move " + std::to_string(move) + " autosave"});
        EXPECT_TRUE(slurp("profiles/ann/saves/autosave.events.damaged") == damaged);
    }
}

// A kill while a save wrote over another leaves its note beside files of the new save: the
// load puts the whole save before back, replays it and tells the player, once, also when a
// check ahead of the load is what put it back. A save made since tells nothing.
TEST_F(SaveLoadSceneTest, ASaveCutShortLoadsTheSaveBeforeItAndSaysSo)
{
    play(1, 20);
    ASSERT_TRUE(saveScene->OnSave("voyage"));
    const std::string saved = session->Dump();
    const std::string info = slurp("profiles/ann/saves/voyage.info");
    const std::string events = slurp("profiles/ann/saves/voyage.events");
    play(21, 30);
    const std::string next = EventSaver::WriteEventFile(350, -1, 12345, session->GetEventSaver().events);
    ASSERT_GT(next.size(), events.size());
    struct Case {
        const char* what;
        std::string info;
        std::string events;
        bool checkedFirst;
    } const cases[] = {
        {"cut in its information file", "in", events, false},
        {"cut in its moves", info, next.substr(0, next.size() - 5), false},
        {"cut after its last move", info, next, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TEV::SavedGameSet::Begin(
            "voyage", {EventSaver::GetInfoFilePath("voyage"), EventSaver::GetEventsFilePath("voyage")}));
        plant("profiles/ann/saves/voyage.info", c.info);
        plant("profiles/ann/saves/voyage.events", c.events);
        game->notices.clear();
        if (c.checkedFirst) {
            EXPECT_TRUE(TEV::SavedGameSet::PutBack("voyage"));
        }
        ASSERT_NE(game->LoadGameFromFile("voyage"), nullptr);
        replay();
        EXPECT_EQ(current()->Dump(), saved);
        EXPECT_EQ(slurp("profiles/ann/saves/voyage.info"), info);
        EXPECT_EQ(slurp("profiles/ann/saves/voyage.events"), events);
        EXPECT_EQ(game->notices, std::vector<std::string>{"earlier loaded voyage"});
        game->notices.clear();
        ASSERT_NE(game->LoadGameFromFile("voyage"), nullptr);
        EXPECT_TRUE(game->notices.empty()) << "told once";
    }

    // Put back by a check, then saved over before any load: the load finds the new save.
    ASSERT_TRUE(TEV::SavedGameSet::Begin(
        "voyage", {EventSaver::GetInfoFilePath("voyage"), EventSaver::GetEventsFilePath("voyage")}));
    plant("profiles/ann/saves/voyage.events", "half");
    ASSERT_TRUE(TEV::SavedGameSet::PutBack("voyage"));
    ASSERT_TRUE(saveScene->OnSave("voyage"));
    game->notices.clear();
    ASSERT_NE(game->LoadGameFromFile("voyage"), nullptr);
    EXPECT_TRUE(game->notices.empty());
}

TEST_F(SaveLoadSceneTest, MissingNewerOrForeignSavesKeepTheRunningGame)
{
    play(1, 30);
    ASSERT_TRUE(saveScene->OnSave("whole"));
    const std::string whole = slurp("profiles/ann/saves/whole.events");
    play(31, 35);
    const std::string running = session->Dump();
    // Written by a later version of the game (351): its bodies may hold unknown fields.
    std::string newer = whole;
    newer[0] = char(0x5f);
    plant("profiles/ann/saves/newer.events", newer);
    // Cut inside its first record: nothing of the game is left in it.
    plant("profiles/ann/saves/first.events", whole.substr(0, 14));
    plant("profiles/ann/saves/header.events", whole.substr(0, 7));
    plant("profiles/ann/saves/picture.events", std::string("\x89PNG\r\n\x1a\n") + std::string(64, '\x11'));
    // Records of another application.
    std::string foreign = whole;
    for (size_t i = 12; i + 1 < foreign.size(); i += 9)
        foreign[i] = char(0x7f);
    plant("profiles/ann/saves/foreign.events", foreign);

    for (const char* name : {"missing", "newer", "first", "header", "picture", "foreign"}) {
        SCOPED_TRACE(name);
        game->notices.clear();
        EXPECT_EQ(game->LoadGameFromFile(name), nullptr);
        EXPECT_EQ(game->notices, (std::vector<std::string>{std::string("not loaded ") + name}));
        EXPECT_EQ(current(), session.Get());
        EXPECT_EQ(session->Dump(), running);
    }
    EXPECT_EQ(game->sessionsMade, 0);
    // The whole save still loads, and a count keeps only its first events.
    game->LoadGameFromFileWithEventsCnt("whole", 5);
    ASSERT_NE(current(), session.Get());
    EXPECT_EQ(current()->GetEventSaver().events.size(), 6u);
}

TEST_F(SaveLoadSceneTest, TheDialogsOwnRules)
{
    // Close saves nothing and hides everything, root included.
    saveScene->Show();
    tap(726, 226);
    EXPECT_FALSE(saveScene->GetRoot()->IsVisible());
    EXPECT_FALSE(saveScene->GetPanel()->IsVisible());
    EXPECT_TRUE(filesOnDisk().empty());
    // Save with nothing typed: the empty name's two files.
    play(1, 3);
    saveAs("");
    EXPECT_EQ(slurp("profiles/ann/saves/.info"), "info");
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("profiles/ann/saves/.events"), 3);
    // A save that cannot be written says so.
    std::filesystem::remove_all(home / "profiles");
    plant("profiles/ann/saves", "a file where the folder should be");
    EXPECT_FALSE(saveScene->OnSave("lost"));
    EXPECT_EQ(game->notices, (std::vector<std::string>{"not saved lost"}));
    std::filesystem::remove(home / "profiles/ann/saves");
    // Without a session nothing is saved and nothing is claimed.
    game->changeGameSession(nullptr, true);
    EXPECT_FALSE(saveScene->OnSave("none"));

    // The panel is 700 wide and 110 less than the root's height, centred; only files whose
    // suffix is exactly "events" are listed.
    EXPECT_EQ(loadScene->GetPanel()->GetHeight(), 890.0f);
    EXPECT_EQ(loadScene->GetPanel()->GetX(), 150.0f);
    EXPECT_EQ(std::string(TEV::LoadScene::CropFileName("a.b.c").c_str()), "a");
    EXPECT_EQ(std::string(TEV::LoadScene::CropFileName("abc").c_str()), "abc");
    plant("profiles/ann/saves/a.events", "x");
    plant("profiles/ann/saves/b.info", "x");
    plant("profiles/ann/saves/c.events.bak", "x");
    std::filesystem::remove(home / "profiles/ann/saves/.events");
    loadScene->LoadFileList();
    EXPECT_EQ(loadScene->GetFileList(), (std::vector<Kiln::String>{"a"}));
    // Without a profiles list the save folder is unknown: the list stays as it was.
    Ptr<TEV::LoadScene> elsewhere(new TEV::LoadScene("", "", "", ""));
    game->SetProfiles(nullptr);
    elsewhere->LoadFileList();
    EXPECT_TRUE(elsewhere->GetFileList().empty());
    EXPECT_EQ(std::string(elsewhere->GetFolder().c_str()), "");
}

}  // namespace
