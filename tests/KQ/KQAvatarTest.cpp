// The game's avatar: the rank stars, the lobby-slot looks, the colour discs and the
// miniature tint, the view types, removing the picture, scaling and the component ids a
// recorded game depends on; the colour chooser's frame.
#include "PlatformFixture.h"

#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponenManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// The name of the bundle picture the area shows, "" for none, "?" for one not named here.
std::string textureOf(const TEV::Area* area, std::initializer_list<const char*> names)
{
    // A null area and an area without a texture both give the empty string, so a caller that needs
    // to tell the two apart has to check the pointer itself.
    Kiln::Texture const* texture = area ? area->GetTexture() : nullptr;
    if (!texture)
        return std::string();
    // The match is by pointer: looking a name up has to give the very texture object the area
    // holds, and equal pixels under another name do not count. The first match wins. A name that
    // finds nothing cannot match by accident, since the area's texture is not null here.
    for (const char* name : names)
        if (TEV::Area::FindTexture(name) == texture)
            return name;
    return "?";
}

// With the display, so that the bundle's pictures load.
class AvatarTest : public PlatformFixture {
protected:
    // The order matters. The platform comes first, then the resource manager with its pictures,
    // then the game with its session, and the avatar last, so that it is built while the session
    // is the game's current one.
    void SetUp() override
    {
        bringUp(Options{true, true});
        // Remembers whether this fixture made the manager. One that was already there belongs to
        // somebody else and has to survive TearDown.
        ownResources = !Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
        if (ownResources)
            Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
        // The test's file layer reads lower-case paths only: the pictures of mixed-case
        // paths are stood in for by regions of one that loads.
        parent = TEV::Area::FindTexture("common/cross.png");
        if (parent)
            for (const char* name : kMixedCase)
                Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()->Add(Kiln::ResTexture::CreateFromTexture(
                    Kiln::Texture::CreateTextureRegion(parent, 0, 0, 8, 8, false, name).Get(), name));
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->missionHandler = new KQ::MissionHandler;
        avatar = new KQ::Avatar;
    }
    // Undoes SetUp from the end: the avatar and the parent texture let go of their pictures before
    // the resource manager is destroyed, and the session leaves the game before the game itself is
    // released.
    void TearDown() override
    {
        avatar = nullptr;
        parent = nullptr;
        game->missionHandler = nullptr;
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        if (ownResources)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        PlatformFixture::TearDown();
    }
    // Names that SetUp registers by hand. A test that compares a further picture with a mixed-case
    // path needs its name added here.
    static constexpr const char* kMixedCase[] = {
        "common/emptyAvatar.png",
        "multiplayerMenu/slot_required.png",
        "multiplayerMenu/slot_reserved.png",
        "multiplayerMenu/slot_optional.png",
        "multiplayerMenu/slot_closed.png",
        "multiplayerMenu/required.png",
        "multiplayerMenu/reserved.png",
        "multiplayerMenu/optional.png",
        "multiplayerMenu/user_in_current_game.png",
        "multiplayerMenu/user_in_lobby.png",
        "multiplayerMenu/user_online_elswhere.png",
        "multiplayerMenu/user_offline.png",
    };
    bool ownResources = false;
    Ptr<Kiln::Texture> parent;
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::Avatar> avatar;
};

// The ranks sit on the borders of the star levels: 5 is still level 0, 6 and 10 are the ends of
// level 1, and 11 starts level 2. A rank of -1 shows level 2 as well, not level 0, and the label
// prints it as it is.
TEST_F(AvatarTest, TheRankPicksTheStarsAndLeavesTheirVisibility)
{
    struct Case {
        int rank;
        const char* stars;
    };
    for (const Case& c : {Case{5, "common/avatar_stars_level_0.png"}, Case{6, "common/avatar_stars_level_1.png"},
                          Case{10, "common/avatar_stars_level_1.png"}, Case{11, "common/avatar_stars_level_2.png"},
                          Case{-1, "common/avatar_stars_level_2.png"}}) {
        avatar->SetRank(c.rank, false);
        // With just the expected name in the list, a wrong picture reads "?" in the failure and a
        // missing one reads as empty.
        EXPECT_EQ(textureOf(avatar->GetStars(), {c.stars}), c.stars) << c.rank;
        EXPECT_EQ(std::string(avatar->GetRankLabel()->GetText()), std::to_string(c.rank));
        // The stars of a new avatar are hidden and SetRank only changes their picture. Showing
        // them is the work of the view type, as the view test below checks.
        EXPECT_FALSE(avatar->GetStars()->IsVisible()) << c.rank;
    }
}

// The fallback is for display alone: the picture shows kEmptyPicture while the stored file name
// stays empty. RemoveAvatar with emptyAfterRemove differs, as it stores the path of the empty
// picture too.
TEST_F(AvatarTest, APlayerWithoutAPictureShowsTheEmptyOne)
{
    avatar->SetAvatarFile(Kiln::String());
    EXPECT_EQ(textureOf(avatar->GetPicture(), {KQ::Avatar::kEmptyPicture}), KQ::Avatar::kEmptyPicture);
    EXPECT_TRUE(avatar->GetAvatarFile().isEmpty()) << "the player's own file is kept as it is";
}

TEST_F(AvatarTest, EachSlotStateHasItsFrameAndPicture)
{
    struct Case {
        KQ::Avatar::SlotType type;
        const char* frame;
        const char* picture;
    };
    for (const Case& c :
         {Case{KQ::Avatar::SLOT_REQUIRED, "multiplayerMenu/slot_required.png", "multiplayerMenu/required.png"},
          Case{KQ::Avatar::SLOT_RESERVED, "multiplayerMenu/slot_reserved.png", "multiplayerMenu/reserved.png"},
          Case{KQ::Avatar::SLOT_OPTIONAL, "multiplayerMenu/slot_optional.png", "multiplayerMenu/optional.png"}}) {
        // One avatar goes through the states in turn, so each row also shows that the frame and
        // picture of the row before are replaced.
        avatar->SetSlotType(c.type);
        EXPECT_EQ(textureOf(avatar->GetFrame(), {c.frame}), c.frame);
        EXPECT_EQ(textureOf(avatar->GetPicture(), {c.picture}), c.picture);
        // The slot's picture goes in as the avatar file, so setting a slot type overwrites the
        // file name that was there.
        EXPECT_EQ(std::string(avatar->GetAvatarFile().c_str()), c.picture);
        EXPECT_TRUE(avatar->GetPicture()->IsVisible());
    }
    // The computer's slot changes nothing.
    avatar->SetSlotType(KQ::Avatar::SLOT_AI);
    // The optional frame is what the last row of the loop left behind. The computer's slot has to
    // come right after that row, or this expectation changes with the order.
    EXPECT_EQ(textureOf(avatar->GetFrame(), {"multiplayerMenu/slot_optional.png"}),
              "multiplayerMenu/slot_optional.png");
    EXPECT_TRUE(avatar->GetPicture()->IsVisible());
    // A closed slot is an empty one.
    avatar->SetSlotType(KQ::Avatar::SLOT_CLOSED);
    // The closed slot has a frame of its own, but its picture is hidden and the file name cleared,
    // which undoes what the optional slot had set.
    EXPECT_EQ(textureOf(avatar->GetFrame(), {"multiplayerMenu/slot_closed.png"}), "multiplayerMenu/slot_closed.png");
    EXPECT_FALSE(avatar->GetPicture()->IsVisible());
    EXPECT_TRUE(avatar->GetAvatarFile().isEmpty());
}

TEST_F(AvatarTest, PlayerColoursShowTheirDiscAndOthersHideItAndTintWhite)
{
    // The colour fills the ground round the pilot: giving it shows the disc, unless the view
    // is one without a background.
    ASSERT_FALSE(avatar->GetBackground()->IsVisible());
    avatar->SetAvatarColor(Kiln::COLOR_GREEN);
    EXPECT_TRUE(avatar->GetBackground()->IsVisible());
    // The view type wins over the colour: after this call a new colour is still taken, but it no
    // longer brings the disc back.
    avatar->SetViewType(KQ::Avatar::VIEW_NO_BACKGROUND);
    avatar->SetAvatarColor(Kiln::COLOR_RED);
    EXPECT_FALSE(avatar->GetBackground()->IsVisible());
    // Back to a view with a background, because the loop below expects the disc to be visible
    // after each colour.
    avatar->SetViewType(KQ::Avatar::VIEW_PLAIN);
    struct Case {
        Kiln::Color colour;
        const char* disc;
    };
    for (const Case& c :
         {Case{Kiln::COLOR_RED, "avatars/backgrounds/red.png"}, Case{Kiln::COLOR_BLUE, "avatars/backgrounds/blue.png"},
          Case{Kiln::COLOR_GREEN, "avatars/backgrounds/green.png"},
          Case{Kiln::COLOR_YELLOW, "avatars/backgrounds/yellow.png"}}) {
        avatar->ShowBg(true);
        avatar->SetAvatarColor(c.colour);
        EXPECT_EQ(textureOf(avatar->GetBackground(), {c.disc}), c.disc);
        EXPECT_TRUE(avatar->GetBackground()->IsVisible());
        EXPECT_EQ(avatar->GetAvatarColor(), c.colour);
        CIwColour const tint = avatar->GetMiniatureFrame()->modelValues.colour;
        // White would leave the miniature frame's own colours unchanged, so this asks for some
        // tint without fixing which one.
        EXPECT_FALSE(tint.r == 255 && tint.g == 255 && tint.b == 255) << int(c.colour);
    }
    // A value that is none of the four player colours hides the disc shown by the last row and
    // resets the tint.
    avatar->SetAvatarColor(Kiln::Color(7));
    EXPECT_FALSE(avatar->GetBackground()->IsVisible());
    CIwColour const white = avatar->GetMiniatureFrame()->modelValues.colour;
    // Each component is at most 255, so the sum reaches 1020 only if red, green, blue and alpha
    // are all full: opaque white.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);
}

// The rows run on one avatar and their order counts. Row 4 expects the layers of row 3 because a
// value that changes nothing keeps what was there. Moved behind another row, it would need that
// row's layers instead.
TEST_F(AvatarTest, ViewTypesSetTheLayersAndOtherValuesChangeNothing)
{
    struct Case {
        int type;
        bool background, stars, miniature, frame;
    };
    for (const Case& c :
         {Case{0, true, false, false, true}, Case{1, true, true, false, true}, Case{2, true, false, true, false},
          Case{3, false, false, false, true}, Case{4, false, false, false, true}}) {
        avatar->SetViewType(c.type);
        EXPECT_EQ(avatar->GetBackground()->IsVisible(), c.background) << c.type;
        EXPECT_EQ(avatar->GetStars()->IsVisible(), c.stars) << c.type;
        EXPECT_EQ(avatar->GetMiniatureFrame()->IsVisible(), c.miniature) << c.type;
        EXPECT_EQ(avatar->GetFrame()->IsVisible(), c.frame) << c.type;
    }
    // The type is kept along with the layers: after the unknown value the avatar still reports the
    // view set before it.
    EXPECT_EQ(avatar->GetViewType(), KQ::Avatar::VIEW_NO_BACKGROUND);
}

TEST_F(AvatarTest, RemovingThePictureHidesItOrShowsTheEmptyOne)
{
    for (bool empty : {false, true}) {
        // The miniature view shows the disc and the miniature frame and hides the normal frame.
        // Removal has to reverse all three, so none of the checks below passes merely because
        // nothing happened. Setting the view again in the second pass restores this start.
        avatar->SetViewType(KQ::Avatar::VIEW_MINIATURE);
        avatar->SetAvatarFile(Kiln::String("avatars/common/male/01.png"));
        avatar->ShowOnlineState(true);
        // Chooses between the two ways of removing: false hides the picture and clears the file
        // name, true keeps the picture visible with the empty one in it and stores that path as
        // the file name.
        avatar->emptyAfterRemove = empty;
        avatar->RemoveAvatar();
        EXPECT_FALSE(avatar->GetOnlineStateMark()->IsVisible());
        EXPECT_FALSE(avatar->GetBackground()->IsVisible());
        EXPECT_FALSE(avatar->GetMiniatureFrame()->IsVisible());
        EXPECT_TRUE(avatar->GetFrame()->IsVisible());
        EXPECT_EQ(avatar->GetPicture()->IsVisible(), empty);
        EXPECT_EQ(std::string(avatar->GetAvatarFile().c_str()), empty ? KQ::Avatar::kEmptyPicture : "");
        if (empty) {
            EXPECT_EQ(textureOf(avatar->GetPicture(), {KQ::Avatar::kEmptyPicture}), KQ::Avatar::kEmptyPicture);
        }
    }
}

TEST_F(AvatarTest, OnlineStatesShowTheirMarks)
{
    using S = TEV::Avatar::OnlineState;
    struct Case {
        int state;
        const char* mark;
    };
    for (const Case& c :
         {Case{0, "multiplayerMenu/user_in_current_game.png"}, Case{1, "multiplayerMenu/user_in_lobby.png"},
          Case{2, "multiplayerMenu/user_online_elswhere.png"}, Case{3, "multiplayerMenu/user_offline.png"}}) {
        avatar->SetOnlineState(S(c.state));
        EXPECT_EQ(textureOf(avatar->GetOnlineStateMark(), {c.mark}), c.mark);
        EXPECT_EQ(avatar->GetOnlineState(), S(c.state));
    }
    // The static lookup does not answer like the avatar's own mark: state 1 shows user_in_lobby on
    // the avatar, yet gives user_online_elswhere here. A value outside the known states, such as
    // 9, falls back to offline.
    EXPECT_STREQ(KQ::Avatar::GetOnlineStatusTexture(S(1)), "multiplayerMenu/user_online_elswhere.png");
    EXPECT_STREQ(KQ::Avatar::GetOnlineStatusTexture(S(9)), "multiplayerMenu/user_offline.png");
    // In this overload the flag tells two sessions apart: true gives the mark for the current
    // game, false the one for elsewhere. It does not lift an offline player, who keeps the offline
    // mark even with true.
    EXPECT_STREQ(KQ::Avatar::GetOnlineStatusTexture(Kiln::KilnOnlineState::IN_SESSION, true),
                 "multiplayerMenu/user_in_current_game.png");
    EXPECT_STREQ(KQ::Avatar::GetOnlineStatusTexture(Kiln::KilnOnlineState::IN_SESSION, false),
                 "multiplayerMenu/user_online_elswhere.png");
    EXPECT_STREQ(KQ::Avatar::GetOnlineStatusTexture(Kiln::KilnOnlineState::OFFLINE, true),
                 "multiplayerMenu/user_offline.png");
}

TEST_F(AvatarTest, ResizingScalesEveryPartAndLaysTheRankOutFor480)
{
    EXPECT_FLOAT_EQ(avatar->GetWidth(), 300.0f);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetWidth(), 250.0f);
    EXPECT_FLOAT_EQ(avatar->GetStars()->GetY(), 7.5f);
    // From 300 by 300 to 150 by 600 the factors are 0.5 across and 2 down. The picture's 250
    // becomes 125 wide and 500 high, so the parts stretch with the avatar and do not keep their
    // proportions.
    avatar->SetSize(150, 600);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetWidth(), 125.0f);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetHeight(), 500.0f);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetX(), 75.0f);
    EXPECT_FLOAT_EQ(avatar->GetOnlineStateMark()->GetY(), 556.25f);
    // The rank label follows the height alone, measured against 480: 600 / 480 = 1.25. Its x is
    // 195 * 1.25 = 243.75 and its width 85 * 1.25 = 106.25, although the avatar became narrower.
    EXPECT_FLOAT_EQ(avatar->GetRankLabel()->GetX(), 195.0f * 1.25f);
    EXPECT_FLOAT_EQ(avatar->GetRankLabel()->GetWidth(), 85.0f * 1.25f);
}

// Ids are handed out in the order components are made, so an id taken by an inner part would shift
// those of later components. If the last id is 7, the avatar must get 8 and the next area 9,
// however many parts the avatar builds inside.
TEST_F(AvatarTest, AnAvatarsPartsTakeNoComponentIdInARecordedGame)
{
    TEV::ComponenManager& registry = session->GetComponentManager();
    // Made first to prove that the session is registering at all. Without it, parts that take no
    // id would prove nothing.
    Ptr<TEV::Area> before = new TEV::Area;
    ASSERT_GT(registry.GetLastId(), 0) << "the session registers components";
    TEV::ComponentID const last = registry.GetLastId();
    Ptr<KQ::Avatar> made = new KQ::Avatar;
    EXPECT_EQ(registry.GetLastId(), last + 1);
    EXPECT_EQ(registry.GetComponent(last + 1), made.Get());
    // -1 is the id of a component that was not registered.
    EXPECT_EQ(made->GetPicture()->GetComponentID(), -1);
    Ptr<TEV::Area> after = new TEV::Area;
    // Registering has to be on again once the avatar is built, or components made later would be
    // left without ids.
    EXPECT_EQ(after->GetComponentID(), last + 2);
    EXPECT_TRUE(session->IsRegisteringComponents());
}

TEST_F(AvatarTest, AvatarPicturesJoinThePermanentGroupAndTheCurrentOneComesBack)
{
    auto* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    ASSERT_NE(resources, nullptr);
    Kiln::ResourceGroup const mine("avatarTestGroup");
    // A group of the test's own, empty until now, shows both things: whether the picture strays
    // into it, and whether SetAvatarFile puts the current group back after switching.
    resources->SetCurrentGroup(mine);
    avatar->SetAvatarFile(Kiln::String("avatars/common/female/02.png"));
    EXPECT_EQ(resources->GetCurrentGroup(), mine);
    size_t const permanent = resources->GetGroupKeys(Kiln::RG_PERMANENT).size();
    EXPECT_GT(permanent, 0u);
    EXPECT_TRUE(resources->GetGroupKeys(mine).empty());
    // The manager may have been there before this fixture and outlive it, so the test's group must
    // not stay current.
    resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

// The highlight has three states, not two: on is bright, off is dark, and reset returns the plain
// frame. The colour is set again before each round, so a frame picture that depended on it would
// show up here.
TEST_F(AvatarTest, TheHighlightedFrameHasAPictureOfItsOwnWhateverTheColour)
{
    const char* const bright = "common/avatar_frame_common_bright.png";
    const char* const dark = "common/avatar_frame_common_dark.png";
    const char* const plain = "common/avatar_frame_common.png";
    for (int colour = 0; colour <= 5; ++colour) {
        avatar->SetAvatarColor(Kiln::Color(colour));
        avatar->SetFrameHighlight(true);
        // All three names are listed so that a failure tells which of the frames was shown
        // instead.
        EXPECT_EQ(textureOf(avatar->GetFrame(), {bright, dark, plain}), bright) << colour;
        avatar->SetFrameHighlight(false);
        EXPECT_EQ(textureOf(avatar->GetFrame(), {bright, dark, plain}), dark) << colour;
        avatar->ResetFrameHighlight();
        EXPECT_EQ(textureOf(avatar->GetFrame(), {bright, dark, plain}), plain) << colour;
    }
}

// A portrait and the colour disc under it stay sharp in a window twice the design size: at
// the avatar's own size each is drawn from twice its pixels, and its picture says the size
// the avatar shows it at.
TEST_F(AvatarTest, ThePortraitAndItsDiscHaveTwiceThePixelsOfTheSizeTheAvatarShowsThemAt)
{
    // The sizes compared below hold at the avatar's design side. On a resized avatar the areas
    // would no longer match the size the pictures state.
    ASSERT_EQ(avatar->GetWidth(), KQ::Avatar::kSide);
    struct Part {
        const char* file;
        bool disc;
    };
    Part const parts[] = {
        {"avatars/common/male/01.png", false},   {"avatars/common/female/43.png", false},
        {"avatars/ai/hard_rich.png", false},     {"avatars/ai/alter_ego.png", false},
        {"avatars/backgrounds/red.png", true},   {"avatars/backgrounds/blue.png", true},
        {"avatars/backgrounds/green.png", true}, {"avatars/backgrounds/yellow.png", true},
    };
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
    // Steps through the colours on the disc rows alone. The disc rows of parts therefore have to
    // keep the order of colours: red, blue, green, yellow.
    int disc = 0;
    for (Part const& part : parts) {
        SCOPED_TRACE(part.file);
        TEV::Area* area = part.disc ? avatar->GetBackground() : avatar->GetPicture();
        ASSERT_NE(area, nullptr);
        if (part.disc)
            avatar->SetAvatarColor(colours[disc++]);
        else
            avatar->SetAvatarFile(Kiln::String(part.file));
        // Checked before any size, so that a file that did not load, or a disc paired with the
        // wrong colour, stops the test instead of measuring another picture.
        ASSERT_EQ(textureOf(area, {part.file}), part.file);
        Kiln::Texture* texture = area->GetTexture();
        ASSERT_TRUE(texture && texture->isValid());
        // The virtual size is the one used for layout, and the resolved texture has the real
        // pixels. For the portrait area, 250 wide, that means a virtual width of 250 and at least
        // 500 pixels across.
        EXPECT_EQ(texture->getVirtualWidth(), int(area->GetWidth())) << "the size its picture says it shows at";
        EXPECT_EQ(texture->getVirtualHeight(), int(area->GetHeight()));
        EXPECT_GE(float(texture->resolve().info.width), 2 * area->GetWidth()) << "pixels across";
        EXPECT_GE(float(texture->resolve().info.height), 2 * area->GetHeight()) << "pixels down";
    }
}

// Runs without the fixture, so with no game, session or resource manager set up by it. The chooser
// has to build its two children and their sizes without them.
TEST(AvatarColorChooserTest, TheFrameLiesOverTheSwatch)
{
    Ptr<KQ::AvatarColorChooser> chooser = new KQ::AvatarColorChooser(Kiln::COLOR_GREEN);
    ASSERT_NE(chooser->GetColorFrame(), nullptr);
    EXPECT_FLOAT_EQ(chooser->GetColorFrame()->GetWidth(), 90.0f);
    EXPECT_FLOAT_EQ(chooser->GetSwatch()->GetWidth(), 75.0f);
    ASSERT_EQ(chooser->GetChildren().size(), 2u);
    // The last child is drawn on top, so the 90 wide frame has to be added after the 75 wide
    // swatch or the swatch would cover it.
    EXPECT_EQ(chooser->GetChildren().back().Get(), chooser->GetColorFrame());
    EXPECT_EQ(chooser->GetColor(), Kiln::COLOR_GREEN);
}

}  // namespace
