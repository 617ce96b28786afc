// The built-in rules pages: the catalogue the window looks a page name up in, the layout
// steps the pages are made of, the building pages' player colour, the turn-based pages'
// live costs, and whether the pages together teach every part of building.
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQAdventureCard.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPlan.h"

#include "PlatformFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using KQ::InfoWindowComponent;

// Lowers byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold in text beyond ASCII.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A page's elements as they stand in its text area.
struct Element {
    // True for labels, false for pictures. It decides how the other fields read: a picture leaves
    // content empty and width at zero.
    bool text = false;
    std::string content;
    // A label's y is its top edge, while a picture's x and y are its centre. The position checks
    // therefore add a whole text height but only half a picture height.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    // The laid-out text's height for a label, or zero if it has no text object; for a picture, the
    // height after scaling.
    float height = 0.0f;
};

// A game with a design canvas of 2048 by 1536, its fonts, a session and a plain main scene;
// the window builds its pages there.
class InfoPagesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
        // The scope is made before the game and released after it, so it spans the loading and the
        // use of the fonts.
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new TEV::test::UnitScreenGame<KQ::Game>(2048, 1536);
        game->LoadFonts();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        setMain(new TEV::Scene);
        window = new InfoWindowComponent(true);
    }
    void TearDown() override
    {
        // The window goes first, while its game and session still stand. The scenes and the
        // session are then detached from the game before the fixture drops its own references, and
        // the platform comes down last.
        window = nullptr;
        game->ClearScenes();
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        main = nullptr;
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        PlatformFixture::TearDown();
    }
    void setMain(Kiln::BaseScene* scene)
    {
        // The old scenes leave the game before main is reassigned, since that may release the last
        // reference to the old scene. main then holds the new scene, which can come straight from
        // new, before the game is given it.
        game->ClearScenes();
        main = scene;
        game->SetMainScene(scene);
        game->AddScene(scene);
    }
    // The page of that name, built as a page change builds it.
    std::vector<Element> build(const char* name)
    {
        // The page name is set first because CreateInfoWindow reads it to choose the page. The
        // result keeps the order of the text area's children, and the tests index into that order.
        window->_currentInfo = Kiln::String(name);
        window->CreateInfoWindow();
        std::vector<Element> out;
        for (auto const& child : window->_textContainer->GetChildren()) {
            Element e;
            e.x = child->GetX();
            e.y = child->GetY();
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get())) {
                e.text = true;
                e.content = label->GetText();
                e.width = label->GetWidth();
                // The height is taken from the laid-out text, not from the label's own box,
                // because the next step on a page starts below the text.
                e.height = label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
            } else
                e.height = child->GetHeight() * child->GetScaleY();
            out.push_back(e);
        }
        return out;
    }
    // Picks the labels or the pictures of a page and keeps their order, so texts[1] is the second
    // label no matter how many pictures stand before it.
    static std::vector<Element> only(const std::vector<Element>& page, bool texts)
    {
        std::vector<Element> out;
        for (Element const& e : page)
            if (e.text == texts)
                out.push_back(e);
        return out;
    }
    std::string msg(const char* table, const char* key) const
    {
        // Looks the text up in the same string table the page uses, so the checks hold for
        // whatever wording the table has.
        return game->GetStringManager(Kiln::String(table))->Msg(Kiln::String(key)).c_str();
    }
    // The session's first seat as this device's player (seated when the session has none).
    KQ::Player* seatLocalPlayer(Kiln::Color colour)
    {
        // Two players are seated only while the first seat is empty, so a later call reuses the
        // same player and just recolours it. If seating fails or the player is of another class
        // the result is null, which callers must check.
        if (!session->GetPlayer(0) && !SeatPlayers(*session, 2))
            return nullptr;
        auto* me = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
        if (!me)
            return nullptr;
        me->SetColor(colour);
        session->SetThisPlayer(me);
        // The pointer is borrowed: the session owns the player.
        return me;
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<TEV::test::UnitScreenGame<KQ::Game>> game;
    Ptr<KQ::GameSession> session;
    // Typed as the base scene so that setMain can take the plain scene as well as both building
    // scenes.
    Ptr<Kiln::BaseScene> main;
    Ptr<InfoWindowComponent> window;
};

TEST_F(InfoPagesTest, TheCatalogueFindsNamesWholeAndBeforeTheMissionPages)
{
    std::vector<Kiln::String> const& names = InfoWindowComponent::GetBuiltInPageNames();
    // The positions checked below mark out groups: the turn-based pages run from 41 to 47, and the
    // 25 pages with plain keys from 52 to 76. The coverage test at the end starts its loop at 52
    // and depends on this order.
    ASSERT_EQ(names.size(), 77u);
    EXPECT_STREQ(names[0].c_str(), "tutorial/infoGameGoal.png");
    EXPECT_STREQ(names[24].c_str(), "tutorial/infoEndingBuilding2.png");
    EXPECT_STREQ(names[41].c_str(), "tutorial/infoTurnTut1.png");
    EXPECT_STREQ(names[47].c_str(), "tutorial/infoTurnTut7.png");
    EXPECT_STREQ(names[52].c_str(), "CombinedTiles");
    EXPECT_STREQ(names[76].c_str(), "RandomShipChoice");
    std::set<std::string> distinct;
    for (Kiln::String const& name : names)
        distinct.insert(name.c_str());
    // Pages are looked up by name, so a repeated name would leave one of its two entries out of
    // reach.
    EXPECT_EQ(distinct.size(), names.size());

    // A mission's page area under names that are and are not built in.
    Ptr<TEV::Area> const missionPage = new TEV::Area;
    // The height of 700 is the mark to look for: a page that takes the mission's area reports
    // exactly this content height.
    missionPage->SetSize(1020.0f, 700.0f);
    for (const char* name : {"combinedtiles", "tutorial/infoTurnTut7.png", "tutorial/infoWelding.png", "salvage0"})
        window->_multiplayerScreens[Kiln::String(name)] = missionPage;
    struct Case {
        const char* name;
        bool builtIn;
        // What the page holds: nothing, the mission's area, or the built-in page.
        enum { Empty, Mission, BuiltIn } holds;
    };
    for (Case const c :
         {Case{"combinedtiles", false, Case::Mission}, Case{"CombinedTIles", false, Case::Empty},
          Case{"tutorial/infoTurnTut7.png", true, Case::Empty}, Case{"tutorial/infoWelding.png", true, Case::BuiltIn},
          Case{"tutorial/infoWelding.png ", false, Case::Empty}, Case{"salvage0", false, Case::Mission}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InfoWindowComponent::IsBuiltInPage(Kiln::String(c.name)), c.builtIn);
        std::vector<Element> const page = build(c.name);
        ASSERT_NE(window->_frame, nullptr) << "every page is framed";
        switch (c.holds) {
        case Case::Empty:
            EXPECT_TRUE(page.empty());
            // The height is checked as well as the elements, since a height left from the page
            // before would show only here.
            EXPECT_FLOAT_EQ(window->_contentHeight, 0.0f);
            break;
        case Case::Mission:
            ASSERT_EQ(page.size(), 1u);
            EXPECT_EQ(window->_textContainer->GetChildren().front().Get(), missionPage.Get());
            EXPECT_FLOAT_EQ(window->_contentHeight, 700.0f);
            break;
        case Case::BuiltIn:
            ASSERT_FALSE(page.empty());
            EXPECT_EQ(page.front().content, msg("tutorialStrings", "WeldingTitle"));
            EXPECT_EQ(page.size(), 3u) << "title, text and picture, not the mission's area";
            break;
        }
    }

    // Without its string table a page stays empty.
    window->CreateTextContainer();
    // The height is reset by hand because RunPage is called directly here, not through
    // CreateInfoWindow. Had the steps run, the start at 20 and the gap of 50 would have left it at
    // 70.
    window->_contentHeight = 0.0f;
    window->RunPage("noSuchStrings", 20.0f, {KQ::InfoPage::gap(50.0f)});
    EXPECT_FLOAT_EQ(window->_contentHeight, 0.0f);

    // A page change leaves only the new page's elements.
    size_t const cabins = build("tutorial/infoCabins.png").size();
    // The page built in between has eight elements, so if they stayed behind the next count would
    // be fifteen instead of seven.
    build("tutorial/infoDouble.png");
    EXPECT_EQ(build("tutorial/infoCabins.png").size(), cabins);
    EXPECT_EQ(cabins, 7u) << "three texts, two columns and the picture pair";
}

// The steps' arithmetic on the positions the elements got: the picture pairs advance by the
// taller picture and the captions stand on the picture's centre line. (The columns need the
// fonts' real heights: the drawn pages' test takes them.)
TEST_F(InfoPagesTest, TheStepsPlaceByTheTallerImageAndOnTheCentreLine)
{
    std::vector<Element> const twice = build("tutorial/infoDouble.png");
    std::vector<Element> const texts = only(twice, true), images = only(twice, false);
    ASSERT_EQ(texts.size(), 4u);
    ASSERT_EQ(images.size(), 4u);
    // The pages under tutorial/ start 20 below the top; those with plain keys start at 40, which a
    // later test checks.
    EXPECT_FLOAT_EQ(texts[0].y, 20.0f);
    // The top edge shared by the first pair of pictures: the bottom of the text above plus a gap
    // of 50.
    float const top1 = texts[1].y + texts[1].height + 50.0f;
    // Half heights of 84 and 93 mean pictures 168 and 186 high with their tops level. The next
    // text therefore starts at 186 + 50 below that top, following the taller one.
    EXPECT_NEAR(images[0].y, top1 + 84.0f, 0.01f);
    EXPECT_NEAR(images[1].y, top1 + 93.0f, 0.01f);
    // The pair stands at a quarter and three quarters of the page's width of 1020.
    EXPECT_NEAR(images[0].x, 255.0f, 0.01f);
    EXPECT_NEAR(images[1].x, 765.0f, 0.01f);
    EXPECT_NEAR(texts[2].y, top1 + 186.0f + 50.0f, 0.01f);
    float const top2 = texts[2].y + texts[2].height + 50.0f;
    // The second pair's taller picture is 187 high: half of it gives the centre at 93.5, and the
    // whole of it moves the next text down.
    EXPECT_NEAR(images[3].y, top2 + 93.5f, 0.01f);
    EXPECT_NEAR(texts[3].y, top2 + 187.0f + 50.0f, 0.01f);
    EXPECT_NEAR(window->_contentHeight, texts[3].y + texts[3].height, 0.01f);

    // The connectors' captions start on the picture's centre line and leave the cursor.
    std::vector<Element> const joins = build("tutorial/infoConectors.png");
    std::vector<Element> const joinTexts = only(joins, true), joinImages = only(joins, false);
    ASSERT_EQ(joinTexts.size(), 5u);
    ASSERT_EQ(joinImages.size(), 1u);
    Element const& picture = joinImages[0];
    // This picture follows its text with a gap of 20, not 50.
    float const pictureTop = joinTexts[2].y + joinTexts[2].height + 20.0f;
    // Half of the picture's height of 329. Its x of 510 is the middle of the 1020 wide page.
    EXPECT_NEAR(picture.y, pictureTop + 164.5f, 0.01f);
    EXPECT_NEAR(picture.x, 510.0f, 0.01f);
    EXPECT_EQ(joinTexts[3].content, msg("tutorialStrings", "ConnectorsText2"));
    EXPECT_NEAR(joinTexts[3].y, picture.y, 0.01f);
    EXPECT_FLOAT_EQ(joinTexts[3].x, 0.0f);
    EXPECT_FLOAT_EQ(joinTexts[3].width, 300.0f);
    EXPECT_NEAR(joinTexts[4].y, picture.y, 0.01f);
    EXPECT_FLOAT_EQ(joinTexts[4].x, 740.0f);
    // The page ends at the picture's bottom edge. Captions that moved the cursor would have pushed
    // the end further down.
    EXPECT_NEAR(window->_contentHeight, pictureTop + 329.0f, 0.01f);
}

TEST_F(InfoPagesTest, TheCabinsPictureTakesTheLocalPlayersColour)
{
    // Green is the fallback in three situations checked here: no local player, a colour without a
    // picture of its own, such as orange, and no session at all.
    EXPECT_STREQ(InfoWindowComponent::GetCabinsImage().c_str(), "tutorial/infoCabinsImgG.png") << "no local player";
    KQ::Player* me = seatLocalPlayer(Kiln::COLOR_BLUE);
    ASSERT_NE(me, nullptr);
    struct Case {
        Kiln::Color colour;
        const char* path;
    };
    for (Case const c :
         {Case{Kiln::COLOR_RED, "tutorial/infoCabinsImgR.png"}, Case{Kiln::COLOR_BLUE, "tutorial/infoCabinsImgB.png"},
          Case{Kiln::COLOR_GREEN, "tutorial/infoCabinsImgG.png"},
          Case{Kiln::COLOR_YELLOW, "tutorial/infoCabinsImgY.png"},
          Case{Kiln::COLOR_ORANGE, "tutorial/infoCabinsImgG.png"}}) {
        // The picture is chosen anew at each call, so a colour changed on the seated player shows
        // at once.
        me->SetColor(c.colour);
        EXPECT_STREQ(InfoWindowComponent::GetCabinsImage().c_str(), c.path) << int(c.colour);
    }
    game->changeGameSession(nullptr, true);
    EXPECT_STREQ(InfoWindowComponent::GetCabinsImage().c_str(), "tutorial/infoCabinsImgG.png") << "no session";
    // The fixture's own reference kept the session alive while the game had none, so the same
    // session can be put back for TearDown.
    game->changeGameSession(session, true);
}

// Page 2's picture beside its paragraph is 0.2 inch high or more, times its own proportion.
TEST_F(InfoPagesTest, TurnPageTwosIconGrowsOnDenseScreens)
{
    Kiln::VirtualScreen& screen = *game->GetVirtualScreen();
    float const inch = Kiln::VirtualScreen::GetScreenDPI();
    // Makes 0.2 inch equal to 40 canvas units, which is below the minimum of 66, so the height
    // stays at 229.
    screen.scaleX = 0.2f * inch / 40.0f;
    EXPECT_NEAR(InfoWindowComponent::GetTurnTut2IconHeight(), 229.0f, 0.01f) << "66 units is more than 0.2 inch";
    // Now 0.2 inch is 132 units, twice the minimum, and the height doubles with it: 229 * 132 / 66
    // = 458.
    screen.scaleX = 0.2f * inch / 132.0f;
    EXPECT_NEAR(InfoWindowComponent::GetTurnTut2IconHeight(), 458.0f, 0.05f);
}

// The turn-based pages over the turn-based scene, whose rules are given costs of their own
// so that each number shows where it goes.
class TurnPagesTest : public InfoPagesTest {
protected:
    void SetUp() override
    {
        // The base fixture must come first because the mission handler is put on the game it
        // makes. The turn-based scene is only prepared here: each test installs it with setMain
        // when it wants it, so the plain main scene is still in place at the start.
        InfoPagesTest::SetUp();
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, 2);
        turn = new KQ::ShipBuildSceneTurn;
        turn->SetRoot(new TEV::Area);
        KQ::BuildPointsRules& rules = *turn->GetBuildPointsRules();
        rules.revealCost = 11;
        rules.shipCost = 12;
        rules.asideCost = 13;
        // The keys 1 to 4 follow the ship plan's type, with TypeIIIA as the fourth. The ship plan
        // cases below therefore expect 21 to 24.
        rules.advCardsCost = {{1, 21}, {2, 22}, {3, 23}, {4, 24}};
        // The third argument, 4, is the one that page 5 shows. It differs from the two sevens
        // beside it, so a mix-up would be seen.
        turn->GetBuildPointsBelt()->SetPointsCount(7, 7, 4, 11, true);
    }
    void TearDown() override
    {
        // Drops only this fixture's reference. If the scene was installed, the game and main still
        // hold it until the base TearDown clears them.
        turn = nullptr;
        InfoPagesTest::TearDown();
    }
    std::vector<std::string> texts(const char* page)
    {
        std::vector<std::string> out;
        for (Element const& e : only(build(page), true))
            out.push_back(e.content);
        return out;
    }
    // For texts with a single number. Those with more call Msg directly with their arguments in
    // order.
    std::string formatted(const char* key, int n) const
    {
        return game->GetStringManager(Kiln::String("buildStrings"))->Msg(Kiln::String(key), n).c_str();
    }

    Ptr<KQ::ShipBuildSceneTurn> turn;
};

TEST_F(TurnPagesTest, OutsideTheTurnBasedSceneThePagesEndAfterTheirTitles)
{
    Ptr<KQ::ShipBuildSceneReal> const realTime = new KQ::ShipBuildSceneReal;
    // The plain scene has to come first in this list of raw pointers: installing the real-time
    // scene makes main let go of the plain one, and its pointer is not used after that.
    for (Kiln::BaseScene* scene : std::vector<Kiln::BaseScene*>{main.Get(), realTime.Get()}) {
        setMain(scene);
        for (int page = 1; page <= 5; ++page) {
            std::string const name = "tutorial/infoTurnTut" + std::to_string(page) + ".png";
            SCOPED_TRACE(name);
            std::vector<Element> const elements = build(name.c_str());
            ASSERT_EQ(elements.size(), 1u);
            std::string const title = "info" + std::to_string(page) + "Title";
            EXPECT_EQ(elements[0].content, msg("buildStrings", title.c_str()));
            // A page that stops early still counts what it has placed: the top margin of 20, the
            // title and, except on page 1, the gap of 50 after the title.
            EXPECT_NEAR(window->_contentHeight, 20.0f + elements[0].height + (page == 1 ? 0.0f : 50.0f), 0.01f);
        }
    }
    // The real-time scene is still installed at this point, so this page's five texts do not
    // depend on the turn-based scene.
    EXPECT_EQ(texts("tutorial/infoTurnTut6.png").size(), 5u) << "the last page holds under any scene";
}

TEST_F(TurnPagesTest, TheTurnBasedSceneFillsInItsCosts)
{
    setMain(turn.Get());
    // Held for the messages that take several numbers, which the one-number helper cannot format.
    Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("buildStrings"));
    // Pages 2 to 5 need no local player.
    std::vector<std::string> const two = texts("tutorial/infoTurnTut2.png");
    ASSERT_EQ(two.size(), 5u);
    // Every cost has a value of its own, so the number in the text tells which rule it came from:
    // 11 is the reveal cost and 12 the ship cost.
    EXPECT_EQ(two[1], formatted("info2Text1", 11));
    EXPECT_EQ(two[2], formatted("info2Text2", 12));
    // The page is built a second time to get its positions, since texts() returns only the
    // wording.
    std::vector<Element> const twoPage = build("tutorial/infoTurnTut2.png");
    std::vector<Element> const twoTexts = only(twoPage, true), twoImages = only(twoPage, false);
    ASSERT_EQ(twoImages.size(), 2u);
    EXPECT_FLOAT_EQ(twoTexts[3].width, 820.0f) << "the paragraph beside the icon is 200 narrower than the page";
    // The icon's centre lies 60 from the right edge of the 1020 wide page, in the 200 that the
    // paragraph leaves free.
    EXPECT_FLOAT_EQ(twoImages[1].x, 960.0f);
    float const icon = InfoWindowComponent::GetTurnTut2IconHeight();
    // The icon's top is level with the paragraph's first line, so its centre is half its height
    // below the paragraph's top.
    EXPECT_NEAR(twoImages[1].y, twoTexts[3].y + icon / 2.0f, 0.01f);
    // Whichever is taller, the icon or the paragraph, decides where the next text starts. Neither
    // can then run into it, whether the screen enlarges the icon or a translation lengthens the
    // text.
    EXPECT_NEAR(twoTexts[4].y, twoTexts[3].y + std::max(icon, twoTexts[3].height) + 50.0f, 0.01f);
    std::vector<std::string> const three = texts("tutorial/infoTurnTut3.png");
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(three[1], formatted("info3Text1", 13));
    EXPECT_EQ(three[3], formatted("info3Text3", 12)) << "welding from an aside slot, nothing refunded";
    std::vector<std::string> const four = texts("tutorial/infoTurnTut4.png");
    ASSERT_EQ(four.size(), 4u);
    // Page 4 names the card cost under key 1 and the one under key 3, and leaves out the values
    // between and after.
    EXPECT_EQ(four[2], std::string(strings->Msg(Kiln::String("info4Text2"), 21, 23).c_str()));
    // The comparison above would also hold if the text had no place for a number, since both sides
    // would be formatted alike. This check proves that the number really appears.
    EXPECT_NE(four[2].find("21"), std::string::npos);
    std::vector<std::string> const five = texts("tutorial/infoTurnTut5.png");
    ASSERT_EQ(five.size(), 4u);
    EXPECT_EQ(five[1], formatted("info5Text1", 4)) << "the belt's storable points";

    // Page 1 needs the local player's ship plan.
    EXPECT_EQ(texts("tutorial/infoTurnTut1.png").size(), 1u) << "no local player";
    KQ::Player* me = seatLocalPlayer(Kiln::COLOR_RED);
    ASSERT_NE(me, nullptr);
    // A seated player is not enough: without a ship there is no plan to take the type from, so the
    // page still ends after its title.
    EXPECT_EQ(texts("tutorial/infoTurnTut1.png").size(), 1u) << "no ship";
    struct Case {
        KQ::ShipPlan::Type type;
        int look;
        int round;
    };
    // The last two cases share round 3 but differ in cost, 23 and 24. The cost must therefore come
    // from the plan's type and not from the round.
    for (Case const c : {Case{KQ::ShipPlan::TypeI, 21, 1}, Case{KQ::ShipPlan::TypeII, 22, 2},
                         Case{KQ::ShipPlan::TypeIII, 23, 3}, Case{KQ::ShipPlan::TypeIIIA, 24, 3}}) {
        SCOPED_TRACE(int(c.type));
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = plan->height = 3;
        plan->basic = 4;
        plan->type = c.type;
        // Nine cells fill the whole plan of 3 by 3, numbered from 0 to 8.
        for (uint32_t cell = 0; cell < 9; ++cell)
            plan->indices.insert(cell);
        me->CreateShip(plan, 0, 1200, 600, 600, false);
        // The page is built after the ship was created, so each round of the loop must show the
        // new plan's type.
        std::vector<std::string> const one = texts("tutorial/infoTurnTut1.png");
        ASSERT_EQ(one.size(), 5u);
        // The text takes five values in this order: the reveal, ship and aside costs, then the
        // card cost and the round. For TypeII they are 11, 12, 13, 22 and 2.
        EXPECT_EQ(one.back(),
                  std::string(strings->Msg(Kiln::String("info1Text3"), 11, 12, 13, c.look, c.round).c_str()));
    }
}

// ---- The flight and special pages -------------------------------------------------------------

using FlightPagesTest = InfoPagesTest;

TEST_F(FlightPagesTest, TheGivingUpPictureFallsBackToEnglish)
{
    // The picture's name depends on the language in the game's options, so the game is given
    // options before anything is asked.
    game->SetOptions(new Kiln::Options("infoPagesOptions"));
    Kiln::Options& options = *game->GetOptions();
    options.SetLanguage(Kiln::String("DE"), false);
    // No German picture is found, so the English one is used instead of a name that would load
    // nothing.
    EXPECT_STREQ(InfoWindowComponent::GetGivingUpImage().c_str(), "tutorial/infoGivingUpFlightImg1EN.png");
    // A stored language that is no plain code names no file.
    options.SetLanguage(Kiln::String("/../EN"), false);
    EXPECT_STREQ(InfoWindowComponent::GetGivingUpImage().c_str(), "tutorial/infoGivingUpFlightImg1EN.png");
    options.SetLanguage(Kiln::String("EN"), false);
    EXPECT_STREQ(InfoWindowComponent::GetGivingUpImage().c_str(), "tutorial/infoGivingUpFlightImg1EN.png");
    std::vector<Element> const page = build("tutorial/infoGivingUpFlight.png");
    std::vector<Element> const texts = only(page, true), images = only(page, false);
    ASSERT_EQ(texts.size(), 5u);
    ASSERT_EQ(images.size(), 1u);
    // The picture is 321 high and its centre lies 160.5 below the text, so its top touches the
    // text's bottom edge.
    EXPECT_NEAR(images[0].y, texts[3].y + texts[3].height + 160.5f, 0.01f) << "no gap before the picture";
}

// The special pages whose last picture stands on the cursor end at its centre line; the
// bidirectional cannon's labels stand at fixed x around the two turned cannons.
TEST_F(FlightPagesTest, SpecialPagesEndingOnAPictureAndTheCannonsLabels)
{
    for (const char* name :
         {"Plating", "Blackhole2", "ArtifactDeadZone", "CyanAlienType1", "CyanAlienType2", "CyanAlienType3"}) {
        SCOPED_TRACE(name);
        std::vector<Element> const page = build(name);
        ASSERT_FALSE(page.empty());
        EXPECT_FALSE(page.back().text);
        // The content height equals the picture's centre, not its lower edge: a picture placed on
        // the cursor does not move it on, so the lower half is not counted.
        EXPECT_NEAR(window->_contentHeight, page.back().y, 0.01f);
        EXPECT_NEAR(page.front().y, 40.0f, 0.01f) << "the plain-key pages' margin";
    }
    std::vector<Element> const inset = only(build("RandomShipDesign"), true);
    ASSERT_EQ(inset.size(), 2u);
    // The text is inset by 100 on both sides of the 1020 wide page, which leaves 820.
    EXPECT_FLOAT_EQ(inset[1].x, 100.0f);
    EXPECT_FLOAT_EQ(inset[1].width, 820.0f);

    std::vector<Element> const page = build("Bidir");
    std::vector<Element> const texts = only(page, true), images = only(page, false);
    ASSERT_EQ(texts.size(), 6u);
    ASSERT_EQ(images.size(), 2u);
    // The common centre line of both cannons, 400 below the title's end. The labels and the
    // closing text are measured from it and not from each other.
    float const y = texts[0].y + texts[0].height + 400.0f;
    struct Label {
        const char* text;
        float x, dy;
    };
    // The offsets are from the cannons' centre line, negative upwards. The second label, at -230,
    // stands highest and the last, at 160, is the only one below the line.
    Label const labels[] = {{"+1/2", 20, -40}, {"+1", 260, -230}, {"+1/2", 900, -40}, {"+1/2", 650, 160}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[1 + i].content, labels[i].text);
        EXPECT_FLOAT_EQ(texts[1 + i].x, labels[i].x);
        EXPECT_NEAR(texts[1 + i].y, y + labels[i].dy, 0.01f);
        EXPECT_FLOAT_EQ(texts[1 + i].width, 200.0f);
    }
    auto const& children = window->_textContainer->GetChildren();
    EXPECT_NEAR(images[0].x, 310.0f, 0.01f);
    // The cannons stand at 310 and 710, each 200 from the page's middle at 510.
    EXPECT_NEAR(images[1].x, 710.0f, 0.01f);
    EXPECT_NEAR(images[0].y, y, 0.01f);
    // The title and the four labels are children 0 to 4, so the cannons are 5 and 6. Their angles
    // are a quarter turn and three quarters of a turn in radians, so they point in opposite
    // directions.
    EXPECT_NEAR(children[5]->GetAngle(), 1.5707964f, 1e-5f);
    EXPECT_NEAR(children[6]->GetAngle(), 4.712389f, 1e-5f);
    EXPECT_NEAR(texts[5].y, y + 350.0f, 0.01f);
}

// ---- Coverage: together the rules pages teach the whole game -------------------------------

struct Taught {
    // A tile type of the catalogue, or a part of building.
    const char* what;
    // Must be spelled exactly as in the catalogue, since the lookup does not forgive a difference
    // in case.
    const char* page;
    // The table and the key together find the text that the page is expected to show in full, not
    // merely as part of a longer one.
    const char* table;
    const char* key;
    // A word the text must hold, in any case.
    const char* word;
};

// The first column must equal the type's name in parts/types.yaml, because the test looks each
// type up here. Several types may share one page and text. The words are written in lower case, as
// only the text is lowered before the search, and "batter" is cut short to match both battery and
// batteries.
const Taught kTaught[] = {
    {"basic1", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText1", "starting cabin"},
    {"basic2", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText1", "starting cabin"},
    {"basic3", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText1", "starting cabin"},
    {"basic4", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText1", "starting cabin"},
    {"basic5", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText1", "starting cabin"},
    {"cabin", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText3", "cabin"},
    {"cabinVIP", "VIPCabin", "tutorialStrings", "LuxuryCabinText1", "luxury"},
    {"gun", "tutorial/infoCanons.png", "tutorialStrings", "CanonsText1", "cannon"},
    {"gunDouble", "tutorial/infoDouble.png", "tutorialStrings", "DoubleText1", "double cannon"},
    {"gunBidirect", "Bidir", "tutorialStrings", "BidirCannonText1", "cannon"},
    {"engine", "tutorial/infoEngines.png", "tutorialStrings", "EnginesText1", "engine"},
    {"engineDouble", "tutorial/infoDouble.png", "tutorialStrings", "DoubleText1", "double engine"},
    {"gun+engine", "CannonEngine", "tutorialStrings", "CannonEngineCombinedText1", "cannon"},
    {"shield", "tutorial/infoShield.png", "tutorialStrings", "ShieldsText1", "shield"},
    {"nothing", "tutorial/infoConectors3.png", "tutorialStrings", "Connectors3Text", "structural"},
    {"alienEngine", "tutorial/infoBrownLifeSupport.png", "tutorialStrings", "BrownLifeSupportText1", "life support"},
    {"alienGun", "tutorial/infoPurpleLifeSupport.png", "tutorialStrings", "PurpleLifeSupportText1", "life support"},
    {"alienSpec", "CyanAliens", "tutorialStrings", "CyanAlienText1", "cyan"},
    {"alienSpecGun", "CombinedLifeSupport", "tutorialStrings", "CyanAlienCombinedText1", "life support"},
    {"alienSpecEngine", "CombinedLifeSupport", "tutorialStrings", "CyanAlienCombinedText1", "life support"},
    {"battery2", "tutorial/infoDouble.png", "tutorialStrings", "DoubleText2", "batter"},
    {"battery3", "tutorial/infoDouble.png", "tutorialStrings", "DoubleText2", "batter"},
    {"solar", "tutorial/infoDouble.png", "tutorialStrings", "DoubleText2", "solar"},
    {"cargo2", "tutorial/infoCargo.png", "tutorialStrings", "CargoText1", "cargo hold"},
    {"cargo3", "tutorial/infoCargo.png", "tutorialStrings", "CargoText1", "cargo hold"},
    {"cargoSpec1", "tutorial/infoCargo2.png", "tutorialStrings", "SpecialCargoText1", "red special cargo"},
    {"cargoSpec2", "tutorial/infoCargo2.png", "tutorialStrings", "SpecialCargoText1", "red special cargo"},
    {"cargoSpec1+cargo2", "CombinedTiles", "tutorialStrings", "CombinedTilesText1", "combined"},
    {"cargo2+battery2", "CombinedTiles", "tutorialStrings", "CombinedTilesText1", "combined"},
    {"cargoSpec1+battery2", "CombinedTiles", "tutorialStrings", "CombinedTilesText1", "combined"},
    {"booze", "tutorial/infoFragileCargo.png", "tutorialStrings", "FragileCargoText1", "fragile"},
    {"booze-broken", "tutorial/infoFragileCargo.png", "tutorialStrings", "FragileCargoText1", "fragile"},
    {"ingot", "tutorial/infoHeavyCargo.png", "tutorialStrings", "HeavyCargoText1", "heavy"},
    {"radioactive", "tutorial/infoRadioactiveCargo.png", "tutorialStrings", "RadioactiveCargoText1", "radioactive"},
    {"explosive", "tutorial/infoExplosiveCargo.png", "tutorialStrings", "ExplosiveCargoText1", "explosive"},
    {"plating-L", "Plating", "tutorialStrings", "PlatingText1", "plating"},
    {"plating-U", "Plating", "tutorialStrings", "PlatingText1", "plating"},
    {"artifactI", "SingleArtifact", "tutorialStrings", "SingleArtifactText1", "artifact"},
    {"artifactX", "DoubleArtifact", "tutorialStrings", "DoubleArtifactText1", "artifact"},
    {"catapult", "Catapult", "tutorialStrings", "CatapultText1", "catapult"},
    {"boardgame", "tutorial/infoCabins.png", "tutorialStrings", "CabinsText4", "board game"},
    {"connectors", "tutorial/infoConectors.png", "tutorialStrings", "ConnectorsText1", "connector"},
    {"exposed connectors", "tutorial/infoOpenConnectors.png", "tutorialStrings", "OpenConnectorsText", "exposed"},
    {"welding", "tutorial/infoWelding.png", "tutorialStrings", "WeldingText", "weld"},
    {"turn-based building", "tutorial/infoTurnTut1.png", "buildStrings", "info1Text1", "build points"},
    {"hourglass", "tutorial/infoHourglass.png", "tutorialStrings", "HourglassText1", "hourglass"},
    {"end of building", "tutorial/infoEndingBuilding.png", "tutorialStrings", "EndingText1", "finish token"},
};

// Every kind of adventure card and every special rule, with the page and key that teach it.
const Taught kCardsAndRules[] = {
    {"openspace", "tutorial/infoFlight.png", "tutorialStrings", "FlightText2", "open space"},
    {"stardust", "tutorial/infoFlightTrack.png", "tutorialStrings", "FlightTrackText4", "stardust"},
    {"epidemic", "tutorial/infoLookingAtCards.png", "tutorialStrings", "LookingAtCardsText2", "epidemic"},
    {"sabotage", "tutorial/infoLookingAtCards.png", "tutorialStrings", "LookingAtCardsText2", "sabotage"},
    {"abandonedstation", "tutorial/infoLookingAtCards.png", "tutorialStrings", "LookingAtCardsText1",
     "abandoned station"},
    {"abandonedship", "tutorial/infoLookingAtCards.png", "tutorialStrings", "LookingAtCardsText1", "abandoned ship"},
    {"planets", "tutorial/infoPlanets.png", "tutorialStrings", "PlanetsText1", "planet"},
    {"smugglers", "tutorial/infoFlight.png", "tutorialStrings", "FlightText2", "smugglers"},
    {"slavers", "tutorial/infoFlight.png", "tutorialStrings", "FlightText2", "slavers"},
    {"pirates", "tutorial/infoFlight.png", "tutorialStrings", "FlightText2", "pirates"},
    {"meteoric", "tutorial/infoShield.png", "tutorialStrings", "ShieldsText1", "meteoric swarm"},
    {"combatzone", "tutorial/infoShield.png", "tutorialStrings", "ShieldsText2", "combat zone"},
    {"custom", "tutorial/infoLookingAtCards.png", "tutorialStrings", "LookingAtCardsText3", "custom card"},
    {"blackhole", "Blackhole1", "tutorialStrings", "BlackHoleText1", "black hole"},
    {"spacebilliards", "Spacebilliard", "tutorialStrings", "SpaceBilliardsText1", "space billiards"},
    {"junkyard", "Junkyard", "tutorialStrings", "JunkyardText1", "junkyard"},
    // The flight itself and what a ship carries into it.
    {"flight views", "tutorial/infoFlightViews.png", "tutorialStrings", "FlightViewsText", "view"},
    {"flight track", "tutorial/infoFlightTrack.png", "tutorialStrings", "FlightTrackText1", "track"},
    {"purple aliens", "tutorial/infoPurpleAliens.png", "tutorialStrings", "PurpleAliensText1", "purple alien"},
    {"brown aliens", "tutorial/infoBrownAliens.png", "tutorialStrings", "BrownAliensText1", "brown alien"},
    {"turning shields", "tutorial/infoShield2.png", "tutorialStrings", "Shields2Text1", "shield"},
    {"aside slots", "tutorial/infoAsideSlots.png", "tutorialStrings", "AsideSlotsText1", "aside"},
    {"ship information", "tutorial/infoShipInfo.png", "tutorialStrings", "ShipInfoText1", "crew"},
    {"big side meteors", "tutorial/infoBigSideMeteor.png", "tutorialStrings", "BigSideMeteorsText1", "large meteor"},
    {"giving up", "tutorial/infoGivingUpFlight.png", "tutorialStrings", "GivingUpFlightText1", "give up"},
    {"after giving up", "tutorial/infoGivingUpFlight2.png", "tutorialStrings", "WhenYouGiveUpText2", "half"},
    // The special rules.
    {"bidirectional cannon", "Bidir", "tutorialStrings", "BidirCannonText1", "bidirectional"},
    {"cyan alien kinds", "CyanAliens", "tutorialStrings", "CyanAlienText2", "five kinds"},
    {"diplomat", "CyanAlienType1", "tutorialStrings", "CyanAlienType1Text1", "diplomat"},
    {"lawyer", "CyanAlienType1", "tutorialStrings", "CyanAlienType1Text2", "lawyer"},
    {"manager", "CyanAlienType2", "tutorialStrings", "CyanAlienType2Text1", "manager"},
    {"merchant", "CyanAlienType2", "tutorialStrings", "CyanAlienType2Text2", "merchant"},
    {"techie", "CyanAlienType3", "tutorialStrings", "CyanAlienType3Text1", "techie"},
    {"growing ship", "Growing", "tutorialStrings", "GrowingShipText1", "grows"},
    {"black hole pull", "Blackhole2", "tutorialStrings", "BlackHoleText2", "black hole"},
    {"catapult against enemies", "CatapultEnemies", "tutorialStrings", "CatapultVsEnemiesText1", "cannon strength"},
    {"catapult against meteors", "CatapultMeteors", "tutorialStrings", "CatapultVsMeteorsText1", "meteor"},
    {"amoeba ship", "Amoeba", "tutorialStrings", "AmoebaShipText1", "amoeba"},
    {"dead zone", "ArtifactDeadZone", "tutorialStrings", "ArtifactsDeadZoneText1", "dead zone"},
    {"dead zone ends", "ArtifactDeadZone2", "tutorialStrings", "ArtifactsDeadZoneText3", "dead zone"},
    {"random ship design", "RandomShipDesign", "tutorialStrings", "RandomShipText1", "random"},
    {"random ship choice", "RandomShipChoice", "tutorialStrings", "RandomShipChoiceText", "choose"},
};

// Pages that have their places in the catalogue but no content yet: a page taken off here
// must build.
const std::set<std::string> kPagesToCome = {};

TEST_F(TurnPagesTest, EveryTileCardKindAndRuleIsTaughtOnAPage)
{
    // The turn-based page among the rows shows its text only under this scene and with a local
    // player who has a ship. Without either it would end after its title and the row would fail.
    setMain(turn.Get());
    KQ::Player* me = seatLocalPlayer(Kiln::COLOR_GREEN);
    ASSERT_NE(me, nullptr);
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
    plan->width = plan->height = 1;
    // One cell is enough here: the page needs a ship to exist, and the wording checked for it does
    // not depend on the ship's size.
    plan->type = KQ::ShipPlan::TypeII;
    plan->indices.insert(0);
    me->CreateShip(plan, 0, 1200, 600, 600, false);

    // Every tile type of the catalogue has its row.
    Ptr<Kiln::Config> const types = Kiln::Config::LoadFromYaml("parts/types.yaml");
    // Stops the test if the file is missing or is not a sequence, because the loop below
    // dereferences it.
    ASSERT_TRUE(types && types->IsSeq());
    std::set<std::string> taught;
    for (Taught const& t : kTaught)
        taught.insert(t.what);
    // This runs from the catalogue to the table, so a tile type added to the file fails here until
    // it gets a row.
    for (Ptr<Kiln::Config> const& type : types->AsSeq())
        EXPECT_EQ(taught.count((*type)["name"].AsString().c_str()), 1u) << (*type)["name"].AsString().c_str();

    // Every card kind, and every kind the decks deal, has its row.
    std::set<std::string> cardsTaught;
    for (Taught const& t : kCardsAndRules)
        cardsTaught.insert(t.what);
    // Walks the enum by number, so a kind added between these two ends is included without a
    // change here, while one added after Junkyard is not.
    for (int kind = KQ::AdventureCard::OpenSpace; kind <= KQ::AdventureCard::Junkyard; ++kind)
        EXPECT_EQ(cardsTaught.count(KQ::AdventureCard::GetTypeWord(KQ::AdventureCard::Type(kind))), 1u) << kind;
    // Counts the cards seen. Without it, decks that are empty sequences would pass without a
    // single check.
    int dealt = 0;
    for (const char* deck : {"advCards/basic_deck.yaml", "advCards/variable_deck.yaml", "advCards/rough_deck.yaml",
                             "advCards/vr__variable_deck.yaml", "advCards/vr__rough_deck.yaml"}) {
        SCOPED_TRACE(deck);
        Ptr<Kiln::Config> const cards = Kiln::Config::LoadFromYaml(deck);
        ASSERT_TRUE(cards && cards->IsSeq());
        for (Ptr<Kiln::Config> const& card : cards->AsSeq()) {
            std::string const kind = (*card)["type"].AsString().c_str();
            // A type word that the game does not know comes back as None, so a misspelt card in a
            // deck is caught here.
            EXPECT_NE(KQ::AdventureCard::GetTypeByString(kind.c_str()), KQ::AdventureCard::None) << kind;
            // The decks may write a kind with capitals, while the table has lower case only, hence
            // the lowering before the lookup.
            EXPECT_EQ(cardsTaught.count(lower(kind)), 1u) << "a kind the decks deal: " << kind;
            ++dealt;
        }
    }
    EXPECT_GT(dealt, 0);
    // Every special page teaches something the check knows.
    std::set<std::string> pagesTaught;
    // Only the pages' names matter here, so both tables go into one set, and a page that several
    // rows use counts once.
    for (Taught const& t : kCardsAndRules)
        pagesTaught.insert(t.page);
    for (Taught const& t : kTaught)
        pagesTaught.insert(t.page);
    std::vector<Kiln::String> const& names = InfoWindowComponent::GetBuiltInPageNames();
    // Checks the other direction: each page from 52 on, where the plain keys start, must be named
    // by a row. The earlier pages are left out of this check.
    for (size_t i = 52; i < names.size(); ++i)
        EXPECT_EQ(pagesTaught.count(names[i].c_str()), 1u) << names[i].c_str() << " teaches nothing the check knows";

    std::vector<Taught> rows(std::begin(kTaught), std::end(kTaught));
    rows.insert(rows.end(), std::begin(kCardsAndRules), std::end(kCardsAndRules));
    std::set<std::string> toCome;
    for (Taught const& t : rows) {
        SCOPED_TRACE(t.what);
        EXPECT_TRUE(InfoWindowComponent::IsBuiltInPage(Kiln::String(t.page))) << t.page;
        std::vector<Element> const page = build(t.page);
        // An empty page is noted instead of failing at once. The comparison after the loop then
        // decides whether it was expected to be empty.
        if (page.empty()) {
            toCome.insert(t.page);
            continue;
        }
        std::string const text = msg(t.table, t.key);
        // An empty text must be ruled out on its own, because pictures have empty content too and
        // would match it in the search below.
        EXPECT_FALSE(text.empty());
        EXPECT_NE(lower(text).find(t.word), std::string::npos) << t.key << ": " << text;
        // Some pages may show their text with the alien type's title added, so that form is
        // accepted beside the plain one.
        std::string const asType = InfoWindowComponent::AddCyanTypeTitle(Kiln::String(text.c_str())).c_str();
        EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                [&](Element const& e) { return e.content == text || e.content == asType; }))
            << t.page << " shows " << t.key;
    }
    // Works both ways: an empty page missing from the list fails, and so does a listed page that
    // has content. While the list is empty, every page named in a row must build.
    EXPECT_EQ(toCome, kPagesToCome) << "a page that now builds leaves the list of pages to come";
}

}  // namespace
