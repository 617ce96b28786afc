// The generated pictures: each recipe shows what it stands for, and every picture of the
// bundle decodes with the engine's own loader at the size the asset list gives.
#include "ImageRecipes.h"
#include "ToolsTestSupport.h"

#include "PlatformFixture.h"

#include "Kiln/KilnImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

kbundle::Asset imageRow(std::string const& line)
{
    kbundle::AssetList const list = kbundle::ReadAssetList(line + "\n", "test");
    EXPECT_TRUE(list.errors.empty()) << (list.errors.empty() ? "" : list.errors[0]);
    return list.assets.empty() ? kbundle::Asset() : list.assets[0];
}

int brightness(kbundle::Rgba p)
{
    return p.r + p.g + p.b;
}

class ImageRecipeTest : public ::testing::Test {
protected:
    kbundle::Canvas draw(std::string const& row)
    {
        kbundle::Canvas canvas(1, 1);
        std::string why;
        EXPECT_TRUE(kbundle::DrawAsset(imageRow(row), text, canvas, why)) << row << ": " << why;
        // Kept for people to look at.
        std::filesystem::create_directories(SKELDON_TEST_OUTPUT_DIR);
        std::string name = imageRow(row).path;
        for (char& c : name)
            if (c == '/')
                c = '_';
        kbundle::WriteImage(canvas, std::string(SKELDON_TEST_OUTPUT_DIR) + "/recipe_" + name, why);
        return canvas;
    }

    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
};

TEST_F(ImageRecipeTest, ATileShowsAConnectorExactlyOnTheSidesThatHaveOne)
{
    ASSERT_TRUE(text.ready());
    // Bottom single, left none, top double, right universal.
    kbundle::Canvas const tile =
        draw("t/cannon.png\timage\t200x200\ttile\tconnectors=1,0,2,3;kind=cannon;colour=#404040");
    kbundle::Rgba const base = tile.at(100, 30);
    auto isPeg = [&](int x, int y) { return tile.at(x, y).r > base.r + 60; };
    EXPECT_TRUE(isPeg(100, 190));  // bottom: one peg in the middle
    EXPECT_FALSE(isPeg(72, 190));
    EXPECT_FALSE(isPeg(10, 100));  // left: none
    EXPECT_TRUE(isPeg(72, 10));    // top: two pegs
    EXPECT_TRUE(isPeg(128, 10));
    EXPECT_FALSE(isPeg(100, 10));
    EXPECT_TRUE(isPeg(190, 100));  // right: one wide peg
    EXPECT_TRUE(isPeg(190, 84));
    EXPECT_GT(brightness(tile.at(100, 90)), brightness(base) + 60);  // the kind's badge
    kbundle::Canvas const blank = draw("t/front.png\timage\t200x200\ttile\tkind=;colour=#404040");
    EXPECT_EQ(brightness(blank.at(100, 90)), brightness(base));
    EXPECT_EQ(brightness(blank.at(100, 190)), brightness(base));
}

// A board of 4 by 2 cells of 50: the ship's cells dark, a tile with its connectors in its
// cell, figures over the whole.
TEST_F(ImageRecipeTest, ABoardLaysTilesWithTheirConnectorsOnTheShipsCells)
{
    ASSERT_TRUE(text.ready());
    kbundle::Canvas const board = draw(
        "t/board.png\timage\t200x100\ttileboard\tgrid=4,2;ship=0:0|1:0|0:1;"
        "tiles=1:0:0,1,0,2:gun:#404040;figure=tick@0.875,0.75,0.2");
    EXPECT_EQ(board.at(25, 25).a, 255) << "a ship's cell";
    EXPECT_LT(brightness(board.at(25, 25)), 200);
    EXPECT_EQ(board.at(125, 25).a, 0) << "no ship and no tile there";
    EXPECT_GT(board.at(175, 75).a, 0) << "the figure over the board";
    kbundle::Rgba const plate = board.at(58, 25);
    auto isPeg = [&](int x, int y) { return board.at(x, y).r > plate.r + 60; };
    EXPECT_TRUE(isPeg(53, 25)) << "left: one peg";
    EXPECT_FALSE(isPeg(96, 25));
    EXPECT_TRUE(isPeg(96, 18)) << "right: two pegs";
    EXPECT_TRUE(isPeg(96, 31));
    EXPECT_FALSE(isPeg(75, 46)) << "bottom: none";
}

TEST_F(ImageRecipeTest, FacesLeaveTheConnectorBandClearAndConnectorsLieOnTheBottomSide)
{
    ASSERT_TRUE(text.ready());
    kbundle::Canvas const face = draw("parts/gun.png\timage\t200x200\ttileface\tkind=gun;colour=#964ebe");
    kbundle::Canvas const lit = draw("parts/gun_active.png\timage\t200x200\ttileface\tkind=gun;look=active");
    kbundle::Canvas const flying =
        draw("parts/battery2_flight.png\timage\t200x200\ttileface\tkind=battery2;look=flight");
    // The band along every edge, where the connectors show, is clear; the plate is opaque.
    for (auto [x, y] : {std::pair{100, 8}, {100, 192}, {8, 100}, {192, 100}, {4, 4}})
        EXPECT_EQ(face.at(x, y).a, 0) << x << "," << y;
    EXPECT_EQ(face.at(50, 60).a, 255);
    EXPECT_GT(brightness(face.at(100, 88)), brightness(face.at(50, 60)) + 60);  // the kind's badge
    // The powered look rings the plate with light; the flight look marks it.
    EXPECT_EQ(face.at(100, 26).a, 0);
    EXPECT_GT(lit.at(100, 26).a, 100);
    EXPECT_GT(brightness(flying.at(40, 47)), brightness(flying.at(40, 70)) + 100);

    kbundle::Canvas const pegs[3] = {draw("connectors/1.png\timage\t200x200\tconnector\tvalue=1"),
                                     draw("connectors/2.png\timage\t200x200\tconnector"),
                                     draw("connectors/3.png\timage\t200x200\tconnector\tvalue=3")};
    auto drawn = [](kbundle::Canvas const& c, int x, int y) { return c.at(x, y).a > 128; };
    EXPECT_TRUE(drawn(pegs[0], 100, 190));
    EXPECT_FALSE(drawn(pegs[0], 72, 190));
    EXPECT_TRUE(drawn(pegs[1], 72, 190));
    EXPECT_TRUE(drawn(pegs[1], 128, 190));
    EXPECT_FALSE(drawn(pegs[1], 100, 190));
    EXPECT_TRUE(drawn(pegs[2], 84, 190));
    for (kbundle::Canvas const& c : pegs)
        for (auto [x, y] : {std::pair{100, 10}, {10, 100}, {190, 100}, {100, 100}})
            EXPECT_FALSE(drawn(c, x, y)) << x << "," << y;

    // The tile as a ship shows it, for people to look at: the blank base, a connector on each
    // side (the bottom picture turned), then the face.
    kbundle::Canvas tile = draw("parts/front.png\timage\t200x200\ttile\tconnectors=0,0,0,0;kind=;colour=#6b7075");
    int const values[4] = {1, 2, 3, 1};  // bottom, left, top, right
    for (int side = 0; side < 4; ++side)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Side k is the bottom picture turned k quarter turns clockwise.
                int sx = x, sy = y;
                for (int k = 0; k < side; ++k) {
                    int const t = sx;
                    sx = sy;
                    sy = 199 - t;
                }
                kbundle::Rgba const p = pegs[values[side] - 1].at(sx, sy);
                tile.blend(x, y, p);
            }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            tile.blend(x, y, face.at(x, y));
    std::string why;
    EXPECT_TRUE(kbundle::WriteImage(tile, std::string(SKELDON_TEST_OUTPUT_DIR) + "/tile_gun_composed.png", why));
    EXPECT_GT(brightness(tile.at(100, 190)), brightness(tile.at(60, 190)) + 60);  // bottom: one peg
    EXPECT_GT(brightness(tile.at(10, 72)), brightness(tile.at(10, 100)) + 60);    // left: two pegs
}

TEST_F(ImageRecipeTest, DiceShowTheirPipsButtonsTheirStatesAndGradientsTheirEnds)
{
    ASSERT_TRUE(text.ready());
    auto dark = [](kbundle::Rgba p) { return brightness(p) < 200; };
    kbundle::Canvas const one = draw("dice1.png\timage\t128x128\tdie\tface=1");
    kbundle::Canvas const two = draw("dice2.png\timage\t128x128\tdie");  // the face from the name
    kbundle::Canvas const six = draw("dice6.png\timage\t128x128\tdie\tface=6");
    EXPECT_TRUE(dark(one.at(64, 63)));
    EXPECT_FALSE(dark(one.at(32, 32)));
    EXPECT_FALSE(dark(two.at(64, 63)));
    EXPECT_TRUE(dark(two.at(32, 32)));
    EXPECT_TRUE(dark(two.at(96, 93)));
    EXPECT_TRUE(dark(six.at(32, 63)));
    EXPECT_FALSE(dark(six.at(64, 63)));

    kbundle::Canvas const normal = draw("b/n.png\timage\t200x80\tbutton\tstate=normal;colour=#3a6ea5");
    kbundle::Canvas const pressed = draw("b/p.png\timage\t200x80\tbutton\tstate=pressed;colour=#3a6ea5");
    kbundle::Canvas const disabled = draw("b/d.png\timage\t200x80\tbutton\tstate=disabled;colour=#3a6ea5");
    EXPECT_LT(brightness(pressed.at(30, 50)), brightness(normal.at(30, 50)));
    EXPECT_LT(disabled.at(30, 50).a, 255);
    EXPECT_EQ(disabled.at(30, 50).r, disabled.at(30, 50).b);  // grey
    EXPECT_EQ(normal.at(0, 0).a, 0);                          // rounded corners stay clear
    // A button in part of its picture leaves the rest clear, its label inside it.
    kbundle::Canvas const inset = draw("b/a.png\timage\t200x200\tbutton\tarea=100,20,190,120;label=Go");
    EXPECT_EQ(inset.at(50, 70).a, 0);
    EXPECT_EQ(inset.at(145, 160).a, 0);
    EXPECT_EQ(inset.at(145, 30).a, 255);
    int labelInk = 0;
    for (int y = 20; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (inset.at(x, y).r > 240 && inset.at(x, y).g > 240 && inset.at(x, y).b > 240) {
                EXPECT_GE(x, 100);
                ++labelInk;
            }
    EXPECT_GT(labelInk, 20);

    // A pictogram on a button: the magnifier's white rim left of the middle, over the face.
    kbundle::Canvas const zoom =
        draw("b/z.png\timage\t100x100\tbutton\tshape=circle;figure=magnifier@0.5,0.5,0.8;colour=#3a6ea5");
    EXPECT_GT(brightness(zoom.at(20, 42)), 700);
    EXPECT_LT(brightness(zoom.at(42, 42)), 500);  // clear inside the lens

    // Nothing of a button lies outside its face: the shine of a disc or a pill stayed as wide
    // as the face's middle and showed as a square behind a slider's knob.
    struct Shape {
        const char* row;
        float radius;
    };
    for (Shape const& shape : {Shape{"b/k.png\timage\t80x80\tbutton\tshape=circle;colour=#ffc800", 40.0f},
                               Shape{"b/p.png\timage\t200x60\tbutton\tshape=pill;colour=#3a6ea5", 30.0f},
                               Shape{"b/r.png\timage\t200x80\tbutton\tcolour=#3a6ea5", 80.0f * 0.22f}}) {
        SCOPED_TRACE(shape.row);
        kbundle::Canvas const button = draw(shape.row);
        int outside = 0;
        for (int y = 0; y < button.height; ++y)
            for (int x = 0; x < button.width; ++x) {
                // How far the pixel's middle lies outside the rounded box of the whole picture
                // (the edge's smoothing reaches half a pixel, the rim's shift of a disc one more).
                float const r = shape.radius;
                float const dx = std::max({r - (x + 0.5f), (x + 0.5f) - (button.width - r), 0.0f});
                float const dy = std::max({r - (y + 0.5f), (y + 0.5f) - (button.height - r), 0.0f});
                outside += std::hypot(dx, dy) > r + 1.5f && button.at(x, y).a > 0;
            }
        EXPECT_EQ(outside, 0) << "pixels drawn outside the face";
    }

    // A plaque: flat (the top half no lighter than the bottom, unlike a button's shine),
    // its label white in the lower band under its figures.
    kbundle::Canvas const plaque =
        draw("b/plaque.png\timage\t400x300\tplaque\tcolour=#4a5a7a;label=Derelict;figure=tile@0.5,0.38,0.3");
    EXPECT_EQ(plaque.at(0, 0).a, 0);
    EXPECT_EQ(brightness(plaque.at(60, 60)), brightness(plaque.at(60, 240)));
    int engraved = 0;
    for (int y = 200; y < 270; ++y)
        for (int x = 0; x < 400; ++x)
            engraved += plaque.at(x, y).r > 220 && plaque.at(x, y).g > 220 && plaque.at(x, y).b > 200;
    EXPECT_GT(engraved, 200);

    // Two empty places: an opaque outline round a dim inside, clear between them.
    kbundle::Canvas const places = draw("b/slots.png\timage\t400x200\tslots\tcount=2");
    EXPECT_GT(places.at(100, 14).a, 200);
    EXPECT_LT(places.at(100, 100).a, 80);
    EXPECT_GT(places.at(100, 100).a, 0);
    EXPECT_EQ(places.at(200, 100).a, 0);

    kbundle::Canvas const gradient = draw("bg.png\timage\t64x256\tgradient\tfrom=#ff0000;to=#0000ff");
    EXPECT_EQ(gradient.at(10, 0).r, 255);
    EXPECT_EQ(gradient.at(10, 255).b, 255);
    EXPECT_EQ(gradient.at(10, 255).r, 0);
    // A radial one is its first colour in the middle and its second in every corner.
    kbundle::Canvas const radial = draw("neb.png\timage\t64x80\tgradient\tfrom=#ff0000;to=#0000ff;direction=radial");
    EXPECT_GE(radial.at(32, 40).r, 250);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 79}, std::pair{63, 79}}) {
        EXPECT_EQ(radial.at(x, y).r, 0) << x << "," << y;
        EXPECT_EQ(radial.at(x, y).b, 255) << x << "," << y;
    }
}

TEST_F(ImageRecipeTest, TheHandednessButtonsShowAHandAndTheLeftOneIsTheRightOneMirrored)
{
    // As the asset list has them: a pictogram, not a letter, on symmetric faces.
    auto row = [](const char* path) {
        const kbundle::AssetList list =
            kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
        for (const kbundle::Asset& a : list.assets)
            if (a.path == path)
                return a;
        return kbundle::Asset();
    };
    const kbundle::Asset right = row("Profile/right_hand.png"), left = row("Profile/left_hand.png");
    ASSERT_FALSE(right.path.empty());
    ASSERT_FALSE(left.path.empty());
    EXPECT_TRUE(right.param("label", "").empty() && left.param("label", "").empty()) << "a hand, not a letter";
    EXPECT_NE(right.param("figure", "").find("hand"), std::string::npos);
    kbundle::Canvas r(1, 1), l(1, 1);
    std::string why;
    ASSERT_TRUE(kbundle::DrawAsset(right, text, r, why)) << why;
    ASSERT_TRUE(kbundle::DrawAsset(left, text, l, why)) << why;
    ASSERT_EQ(r.width, l.width);
    int differing = 0, mirrored = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const kbundle::Rgba a = l.at(x, y), b = r.at(r.width - 1 - x, y), same = r.at(x, y);
            mirrored += std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8;
            differing += std::abs(a.r - same.r) > 8 || std::abs(a.g - same.g) > 8;
        }
    EXPECT_LT(mirrored, r.width * r.height / 200) << "the left hand is the right one mirrored";
    EXPECT_GT(differing, r.width * r.height / 50) << "the two hands face away from each other";
}

TEST_F(ImageRecipeTest, PlaceholdersAndCardsCarryTheirNamesInTheirOwnColours)
{
    ASSERT_TRUE(text.ready());
    kbundle::Canvas const a = draw("menu/alpha.png\timage\t300x120\tplaceholder");
    kbundle::Canvas const b = draw("menu/beta.png\timage\t300x120\tplaceholder");
    kbundle::Rgba const ca = a.at(10, 60), cb = b.at(10, 60);
    EXPECT_TRUE(ca.r != cb.r || ca.g != cb.g || ca.b != cb.b);
    // The label: white text across the middle.
    auto whiteIn = [](kbundle::Canvas const& c, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < c.width; ++x)
                n += c.at(x, y).r > 240 && c.at(x, y).g > 240 && c.at(x, y).b > 240;
        return n;
    };
    EXPECT_GT(whiteIn(a, 35, 75), 100);
    kbundle::Canvas const card = draw("cards/meteor.png\timage\t240x360\tcard\ttitle=Meteor swarm");
    EXPECT_GT(whiteIn(card, 20, 80), 100);  // the title in the header band
    EXPECT_EQ(card.at(0, 0).a, 0);
}

TEST_F(ImageRecipeTest, IconsLayFiguresWhereTheirLayersSayOnAClearGround)
{
    ASSERT_TRUE(text.ready());
    auto cyan = [](kbundle::Rgba p) { return p.a > 200 && p.b > p.r + 60; };
    kbundle::Canvas const alien = draw("i/alien.png\timage\t128x128\ticon\tfigure=alien/#30b0c8");
    kbundle::Canvas const lost = draw("i/alienLost.png\timage\t128x128\ticon\tfigure=alien/#30b0c8;look=lost");
    EXPECT_TRUE(cyan(alien.at(40, 72)));
    EXPECT_EQ(alien.at(3, 3).a, 0);
    EXPECT_EQ(alien.at(124, 64).a, 0);
    // Lost: the same figure in grey, struck through in red.
    kbundle::Rgba const greyed = lost.at(40, 72);
    EXPECT_GT(greyed.a, 100);
    EXPECT_EQ(greyed.r, greyed.g);
    EXPECT_EQ(greyed.g, greyed.b);
    EXPECT_GT(lost.at(80, 80).r, lost.at(80, 80).g + 100);

    // Placement in fractions of the picture, size of its shorter side, a turn in degrees.
    kbundle::Canvas const placed = draw("i/placed.png\timage\t200x100\ticon\tfigure=disc/#ff0000@0.25,0.5,0.5");
    EXPECT_GT(placed.at(50, 50).r, 200);
    EXPECT_EQ(placed.at(150, 50).a, 0);
    kbundle::Canvas const down = draw("i/down.png\timage\t100x100\ticon\tfigure=arrow@0.5,0.5,1,90");
    EXPECT_GT(down.at(50, 82).a, 200);
    EXPECT_EQ(down.at(82, 50).a, 0);
    EXPECT_EQ(down.at(18, 50).a, 0);
    // A text layer, in its colour; later layers lie over earlier ones.
    kbundle::Canvas const badge = draw(
        "i/badge.png\timage\t128x128\ticon\tfigure=disc/#000000+'+'/#00ff00@0.5,0.5,1.2+cross/#0000ff@0.8,0.8,0.3");
    EXPECT_GT(badge.at(64, 64).g, 200);
    EXPECT_GT(badge.at(102, 102).b, 200);
    EXPECT_LT(badge.at(30, 64).g, 60);
}

TEST_F(ImageRecipeTest, SpritesFadeOutRoundAndTheHourglassShowsSandOnlyThroughItsBulbs)
{
    ASSERT_TRUE(text.ready());
    for (char const* row : {"p/flash.png\timage\t64x64\ticon\tfigure=glow/#ffe070+glow/#ffffff@0.5,0.5,0.45",
                            "p/smoke.png\timage\t64x64\ticon\tfigure=puff/#807870",
                            "p/turned.png\timage\t64x64\ticon\tfigure=glow/#ffffff@0.5,0.5,1,45"}) {
        SCOPED_TRACE(row);
        kbundle::Canvas const sprite = draw(row);
        // Softly down from the middle to nothing before the edge, alike in every direction.
        int last = 256;
        for (int r = 0; r < 32; r += 4) {
            int const a = sprite.at(32 + r, 32).a;
            EXPECT_LE(a, last + 8) << r;
            last = a;
        }
        EXPECT_GT(sprite.at(32, 32).a, 100);
        EXPECT_LT(sprite.at(60, 32).a, 30);
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {0, 32}, {32, 63}})
            EXPECT_EQ(sprite.at(x, y).a, 0) << x << "," << y;
        EXPECT_NEAR(sprite.at(32, 16).a, sprite.at(16, 32).a, 40);
    }
    kbundle::Canvas const glass = draw("h/timer.png\timage\t64x128\ticon\tfigure=glassframe");
    EXPECT_LT(glass.at(32, 36).a, 80);    // the upper bulb
    EXPECT_LT(glass.at(32, 96).a, 80);    // the lower bulb
    EXPECT_EQ(glass.at(8, 64).a, 255);    // beside the waist
    EXPECT_EQ(glass.at(32, 4).a, 255);    // the top
    EXPECT_EQ(glass.at(32, 124).a, 255);  // the bottom
}

TEST_F(ImageRecipeTest, TileBacksAndPostersCarryTheirEmblemsAndTexts)
{
    ASSERT_TRUE(text.ready());
    kbundle::Canvas const back =
        draw("parts/back.png\timage\t200x200\ttileback\tcolour=#2f4a6b;figure=star/#ffff00@0.5,0.5,0.4");
    EXPECT_EQ(back.at(0, 0).a, 0);
    EXPECT_EQ(back.at(30, 100).a, 255);
    EXPECT_GT(back.at(100, 100).r, 200);  // the emblem
    EXPECT_LT(back.at(30, 100).r, 120);
    kbundle::Canvas const plain = draw("parts/plain.png\timage\t200x200\ttileback\tcolour=#2f4a6b");
    EXPECT_LT(plain.at(100, 100).r, 120);

    kbundle::Canvas const page =
        draw("t/info.png\timage\t800x500\tposter\ttitle=Saving points;caption=One line|and another;colour=#1d2b44");
    auto whiteIn = [&page](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < page.width; ++x)
                n += page.at(x, y).r > 240 && page.at(x, y).g > 240 && page.at(x, y).b > 240;
        return n;
    };
    EXPECT_GT(whiteIn(40, 100), 300);   // the title
    EXPECT_GT(whiteIn(415, 450), 150);  // the caption's first line
    EXPECT_GT(whiteIn(450, 490), 150);  // and its second
    EXPECT_LT(whiteIn(150, 350), 200);  // only stars between
}

TEST(CanvasTest, BlendingNeverWrapsAChannelThatIsFull)
{
    // Two partly covering layers of a colour with a full red channel keep it full.
    for (int first = 1; first < 256; first += 3)
        for (int second = 1; second < 256; second += 3) {
            kbundle::Canvas c(1, 1);
            c.blend(0, 0, kbundle::Rgba{255, 224, 112, 255}, first);
            c.blend(0, 0, kbundle::Rgba{255, 250, 230, 255}, second);
            ASSERT_GE(c.at(0, 0).r, 254) << first << " then " << second;
        }
}

TEST_F(ImageRecipeTest, RefusesUnknownRecipesAndParametersWithTheReason)
{
    struct Case {
        char const* row;
        char const* says;
    };
    Case const cases[] = {
        {"a.png\timage\t10x10\tsparkle", "unknown image recipe"},
        {"a.png\timage\t10x10\ttile\tconnectors=1,2,3", "is not four values"},
        {"a.png\timage\t10x10\ttile\tconnectors=1,2,3,4", "is not four values"},
        {"a.png\timage\t10x10\tbutton\tstate=hover", "is not normal, pressed or disabled"},
        {"a.png\timage\t10x10\ttileface\tkind=gun;look=glow", "is not normal, active or flight"},
        {"a.png\timage\t10x10\ttileface\tkind=", "needs a kind"},
        {"a.png\timage\t10x10\ttileboard\tgrid=0,2", "is not two counts of cells"},
        {"a.png\timage\t10x10\ttileboard\tgrid=2,2;ship=2:0", "is not on the 2,2 grid"},
        {"a.png\timage\t10x10\ttileboard\tgrid=2,2;tiles=0:0:1,2,3", "has no four connector values"},
        {"a.png\timage\t10x10\ttileboard\tgrid=2,2;tiles=0:0", "is not c:r:B,L,T,R"},
        {"a.png\timage\t10x10\ttileboard\tgrid=2,2;tiles=0:0:0,0,0,0:unicorn", "no figure"},
        {"a.png\timage\t10x10\tconnector\tvalue=4", "is not 0-3"},
        {"a.png\timage\t10x10\tbutton\tshape=star", "is not rounded"},
        {"a.png\timage\t10x10\tbutton\tarea=2,2,12,8", "is not left,top,right,bottom inside"},
        {"a.png\timage\t10x10\tbutton\tarea=5,2,5,8", "is not left,top,right,bottom inside"},
        {"a.png\timage\t10x10\tbutton\tarea=1,2,3", "is not left,top,right,bottom inside"},
        {"a.png\timage\t10x10\tbutton\tfill=0;label=A", "fill must be 10 to 100"},
        {"a.png\timage\t10x10\tbutton\tfill=120;label=A", "fill must be 10 to 100"},
        {"a.png\timage\t10x10\tbutton\tgloss=maybe", "is not yes or no"},
        {"a.png\timage\t10x10\tbutton\tfigure=unicorn", "no figure"},
        {"a.png\timage\t10x10\tplaque\tcolour=blue", "is not #rrggbb"},
        {"a.png\timage\t10x10\tslots\tcount=9", "count must be 1 to 8"},
        {"a.png\timage\t10x10\tplaque\tfigure=unicorn", "no figure"},
        {"a.png\timage\t10x10\tdie", "face must be 1 to 6"},
        {"a.png\timage\t10x10\tdie\tface=7", "face must be 1 to 6"},
        {"a.png\timage\t10x10\tplaceholder\tcolour=red", "is not #rrggbb"},
        {"a.png\timage\t10x10\tgradient\tdirection=diagonal", "is not vertical, horizontal or radial"},
        {"a.png\timage\t10x10\ticon", "needs a figure"},
        {"a.png\timage\t10x10\tship\tkind=traders", "is not smugglers, slavers, pirates or derelict"},
        {"a.png\timage\t10x10\tship\tkind=derelict;engines=yes", "is not off or on"},
        {"a.png\timage\t10x10\tship\tkind=pirates;class=4", "class must be 1 to 3"},
        {"a.png\timage\t10x10\tship\tkind=pirates;area=0,0,20,20", "is not left,top,right,bottom inside"},
        {"a.png\timage\t10x10\tstation\tcolour=teal", "is not #rrggbb"},
        {"a.png\timage\t10x10\tplanet\tsurface=cheese", "is not craters, bands"},
        {"a.png\timage\t10x10\tportrait\tpilot=male;n=1;mood=bored", "is not calm, glad, smug, wary or angry"},
        {"a.png\timage\t10x10\tportrait\tpilot=male;n=1;mark=hat", "is not monocle, scar, earrings or goggles"},
        {"a.png\timage\t10x10\tportrait\tpilot=male;n=1;visor=4", "visor must be 0"},
        {"a.png\timage\t10x10\tportrait\tpilot=female;n=1;helmet=gold", "is not #rrggbb"},
        {"a.png\timage\t10x10\ticon\tfigure=alien;look=faded", "is not normal or lost"},
        {"a.png\timage\t10x10\ticon\tfigure=alien+unicorn", "no figure \"unicorn\""},
        {"a.png\timage\t10x10\ticon\tfigure=alien++disc", "an empty layer"},
        {"a.png\timage\t10x10\ticon\tfigure=alien@0.5", "is not x,y[,size[,angle]]"},
        {"a.png\timage\t10x10\ticon\tfigure=alien@0.5,0.5,big", "is not x,y[,size[,angle]]"},
        {"a.png\timage\t10x10\ticon\tfigure=alien/#12345", "is not #rrggbb"},
        {"a.png\timage\t10x10\ticon\tfigure='Hi", "does not close"},
        {"a.png\timage\t10x10\ttileback\tfigure=unicorn", "no figure"},
        {"a.png\timage\t10x10\tposter\tfigure=disc@x,y", "is not x,y"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.row);
        kbundle::Canvas canvas(1, 1);
        std::string why;
        EXPECT_FALSE(kbundle::DrawAsset(imageRow(c.row), text, canvas, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    toolstest::ScratchDir scratch;
    std::string why;
    EXPECT_FALSE(kbundle::WriteImage(kbundle::Canvas(4, 4), (scratch.path / "a.gif").string(), why));
    EXPECT_NE(why.find("no image extension"), std::string::npos) << why;
}

class BundleImageTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{.display = false, .files = true});
        // As the program does after its configuration: names keep their case.
        s3eFileReadConfig();
    }
};

TEST_F(BundleImageTest, EveryListedPictureDecodesWithTheEngineLoaderAtItsListedSize)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    int checked = 0;
    for (kbundle::Asset const& a : list.assets) {
        if (a.kind != "image" || !a.generated())
            continue;
        SCOPED_TRACE(a.path);
        Kiln::ImageLoader loader;
        std::string const path = "rom://" + a.path;
        ASSERT_TRUE(loader.Init(path.c_str(), -1, false)) << (loader.GetErrorText() ? loader.GetErrorText() : "");
        EXPECT_NE(loader.GetKind(), Kiln::ImageLoader::KIND_NONE);
        EXPECT_EQ(loader.GetWidth(), a.width);
        EXPECT_EQ(loader.GetHeight(), a.height);
        EXPECT_TRUE(loader.Load()) << (loader.GetErrorText() ? loader.GetErrorText() : "");
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A picture shrunk to side x side by averaging, its colours weighted by their coverage: how
// a badge of that size shows it.
kbundle::Canvas shrunk(kbundle::Canvas const& from, int side)
{
    kbundle::Canvas to(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            int const x0 = x * from.width / side, x1 = (x + 1) * from.width / side;
            int const y0 = y * from.height / side, y1 = (y + 1) * from.height / side;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    kbundle::Rgba const p = from.at(u, v);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            int const n = (x1 - x0) * (y1 - y0);
            if (a > 0)
                to.blend(x, y, kbundle::Rgba{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(a / n)});
        }
    return to;
}

void layAt(kbundle::Canvas& sheet, kbundle::Canvas const& picture, int left, int top)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            kbundle::Rgba const p = picture.at(x, y);
            sheet.blend(left + x, top + y, kbundle::Rgba{p.r, p.g, p.b, 255}, p.a);
        }
}

// The players' pictures are pilots, not labelled discs: each its own face, the player's colour
// showing round it and through the suit, and still a face at a track badge's 48 pixels.
TEST(BundleRecipesTest, PlayersPicturesArePilotsEachOfItsOwnThatShowThePlayersColour)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    std::vector<kbundle::Canvas> pictures;
    std::vector<std::string> names;
    for (kbundle::Asset const& a : list.assets) {
        if (a.path.rfind("avatars/common/", 0) != 0)
            continue;
        SCOPED_TRACE(a.path);
        EXPECT_EQ(a.recipe, "portrait");
        EXPECT_TRUE(a.param("label").empty()) << "a face, not a label";
        kbundle::Canvas c(1, 1);
        std::string why;
        ASSERT_TRUE(kbundle::DrawAsset(a, text, c, why)) << why;
        // Looked at at 128 pixels, about what a 768 x 1024 window shows the avatar's picture at.
        pictures.push_back(shrunk(c, 128));
        names.push_back(a.path);
    }
    ASSERT_GE(pictures.size(), 80u);
    // The discs of the four player colours, as the avatar lays them behind the picture.
    kbundle::Rgba const discs[] = {{200, 64, 64, 255}, {58, 112, 192, 255}, {64, 176, 80, 255}, {224, 192, 64, 255}};
    int const big = 128, small = 48, perRow = 12;
    int const rows = int(pictures.size() + perRow - 1) / perRow;
    kbundle::Canvas sheet(perRow * (small + 8) + 8, rows * (small + 8) + 8),
        large(8 * (big + 8) + 8, 2 * (big + 8) + 8);
    for (kbundle::Canvas* s : {&sheet, &large})
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x)
                s->blend(x, y, kbundle::Rgba{14, 20, 34, 255});
    for (size_t i = 0; i < pictures.size(); ++i) {
        kbundle::Canvas const& p = pictures[i];
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(p.width, big);
        // Clear outside the round; the ground above the helmet lets the colour through.
        EXPECT_EQ(p.at(2, 2).a, 0);
        EXPECT_LT(p.at(14, 40).a, 80);
        kbundle::Canvas onDisc(big, big);
        for (int y = 0; y < big; ++y)
            for (int x = 0; x < big; ++x)
                if (std::hypot(x + 0.5 - 64, y + 0.5 - 64) < 64)
                    onDisc.blend(x, y, discs[i % 4]);
        layAt(onDisc, p, 0, 0);
        // The colour shows through the suit's stripe too.
        kbundle::Rgba const stripe = onDisc.at(int(64 + 0.15 * 128), int(64 + 0.42 * 128));
        EXPECT_EQ(stripe.r, discs[i % 4].r);
        EXPECT_EQ(stripe.b, discs[i % 4].b);
        layAt(sheet, shrunk(onDisc, small), 8 + int(i % perRow) * (small + 8), 8 + int(i / perRow) * (small + 8));
        if (i < 8 || (i >= 41 && i < 49))
            layAt(large, onDisc, 8 + int(i % 41 % 8) * (big + 8), i < 8 ? 8 : big + 16);
        // Neighbours differ in face, hair, visor or suit: no two look alike side by side.
        if (i > 0) {
            int differing = 0;
            for (int y = 0; y < big; ++y)
                for (int x = 0; x < big; ++x) {
                    kbundle::Rgba const a = p.at(x, y), b = pictures[i - 1].at(x, y);
                    differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
                }
            EXPECT_GT(differing, big * big / 10) << "alike: " << names[i - 1];
        }
    }
    std::string why;
    EXPECT_TRUE(kbundle::WriteImage(sheet, std::string(SKELDON_TEST_OUTPUT_DIR) + "/avatar_pilots_48.png", why));
    EXPECT_TRUE(kbundle::WriteImage(large, std::string(SKELDON_TEST_OUTPUT_DIR) + "/avatar_pilots.png", why));
}

// The computer opponents are pilots, not labelled discs: each a face of its own in the helmet's
// opening (the character in its brows, mouth and marks, the rank in gold bars), a robot with a
// "?" for one drawn at random.
TEST(BundleRecipesTest, ComputerOpponentsArePilotsEachWithAFaceOfItsOwn)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    std::vector<kbundle::Canvas> pictures;
    for (kbundle::Asset const& a : list.assets) {
        if (a.path.rfind("avatars/ai/", 0) != 0)
            continue;
        SCOPED_TRACE(a.path);
        EXPECT_EQ(a.recipe, "portrait");
        EXPECT_TRUE(a.param("label").empty()) << "a pilot, not a label";
        kbundle::Canvas c(1, 1);
        std::string why;
        ASSERT_TRUE(kbundle::DrawAsset(a, text, c, why)) << why;
        if (!pictures.empty()) {
            int differing = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    kbundle::Rgba const p = c.at(x, y), q = pictures.back().at(x, y);
                    differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
                }
            EXPECT_GT(differing, 100) << "alike its neighbour in the list";
        }
        pictures.push_back(c);
    }
    ASSERT_EQ(pictures.size(), 16u);
    // Inside the helmet's opening no two faces are alike (the random ones but by their rank).
    auto faceDifference = [](kbundle::Canvas const& a, kbundle::Canvas const& b) {
        int differing = 0;
        float const cx = a.width * 0.5f, cy = a.height * 0.465f, rx = a.width * 0.16f, ry = a.height * 0.17f;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                float const dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy > 1)
                    continue;
                kbundle::Rgba const p = a.at(x, y), q = b.at(x, y);
                differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        return differing;
    };
    for (size_t i = 0; i < 12; ++i)
        for (size_t j = i + 1; j < 16; ++j)
            EXPECT_GT(faceDifference(pictures[i], pictures[j]), 150)
                << "opponents " << i << " and " << j << " share a face";
    int const big = 128, small = 48;
    kbundle::Canvas sheet(16 * (small + 8) + 8, small + 16 + big + 8);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            sheet.blend(x, y, kbundle::Rgba{14, 20, 34, 255});
    kbundle::Rgba const disc{58, 112, 192, 255};
    for (size_t i = 0; i < pictures.size(); ++i) {
        kbundle::Canvas onDisc(big, big);
        for (int y = 0; y < big; ++y)
            for (int x = 0; x < big; ++x)
                if (std::hypot(x + 0.5 - 64, y + 0.5 - 64) < 64)
                    onDisc.blend(x, y, disc);
        layAt(onDisc, pictures[i], 0, 0);
        layAt(sheet, shrunk(onDisc, small), 8 + int(i) * (small + 8), 8);
        if (i < 4)
            layAt(sheet, onDisc, 8 + int(i) * (big + 8), small + 16);
    }
    std::string why;
    EXPECT_TRUE(kbundle::WriteImage(sheet, std::string(SKELDON_TEST_OUTPUT_DIR) + "/avatar_robots.png", why));
}

// The create-session dialog lays the chosen plan's picture over a flight badge's lower right
// (128 x 90 at 26, 66 of a 126-pixel face): the badge's numeral must stand clear of it.
TEST(BundleRecipesTest, AFlightBadgesNumeralStandsClearOfThePlanLaidOverIt)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    int badges = 0;
    for (kbundle::Asset const& a : list.assets) {
        if (a.path.rfind("multiplayerMenu/flightphase_", 0) != 0)
            continue;
        SCOPED_TRACE(a.path);
        ++badges;
        kbundle::Canvas c(1, 1);
        std::string why;
        ASSERT_TRUE(kbundle::DrawAsset(a, text, c, why)) << why;
        int under = 0, clear = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                kbundle::Rgba const p = c.at(x, y);
                if (p.a < 200 || p.r < 225 || p.g < 225 || p.b < 225)
                    continue;
                bool const covered = x * 126 >= 26 * c.width && y * 126 >= 66 * c.height;
                (covered ? under : clear)++;
            }
        EXPECT_EQ(under, 0) << "the numeral lies under the plan's picture";
        EXPECT_GT(clear, c.width * c.height / 100) << "no numeral";
    }
    EXPECT_EQ(badges, 6);
}

// A speech bubble's pieces as the asset list has them: a rounded end, a band and ends with
// a tail, not flat rectangles, and the pieces meet at the same height.
TEST(BundleRecipesTest, SpeechBubblePiecesAreRoundedEndsABandAndTails)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    auto drawn = [&](const char* path) {
        kbundle::Canvas c(1, 1);
        for (kbundle::Asset const& a : list.assets)
            if (a.path == path) {
                std::string why;
                EXPECT_TRUE(kbundle::DrawAsset(a, text, c, why)) << path << ": " << why;
            }
        return c;
    };
    kbundle::Canvas const left = drawn("avatars/bubbleleft-blue.png"), band = drawn("avatars/bubblecenter-blue.png"),
                          tail = drawn("avatars/bubbleright-blue.png"),
                          down = drawn("avatars/bubblerightdown-blue.png");
    ASSERT_EQ(left.width, 64);
    ASSERT_EQ(left.height, 128);
    // Rounded: the outer corners are clear, the side the band joins is filled to the edge.
    EXPECT_EQ(left.at(1, 8).a, 0);
    EXPECT_EQ(left.at(1, 100).a, 0);
    EXPECT_EQ(left.at(63, 55).a, 255);
    EXPECT_EQ(band.at(0, 55).a, 255);
    EXPECT_EQ(band.at(63, 55).a, 255);
    // The band's top and bottom edges lie where the end's do.
    for (int y : {2, 4, 8, 104, 106, 110, 124})
        EXPECT_EQ(left.at(63, y).a > 128, band.at(32, y).a > 128) << y;
    // The tails reach past the rounded end: sideways and down.
    EXPECT_EQ(tail.at(62, 2).a, 0);
    EXPECT_GT(tail.at(57, 120).a, 128);
    EXPECT_EQ(band.at(32, 120).a, 0);
    EXPECT_GT(down.at(52, 120).a, 128);
}

// The session settings' pictures say what they stand for in a picture, not in a word cut to
// a tile: decks are cards, the tiles a tile, the flight modes a hand, a rocket on autopilot
// and a shield, the speeds a gauge.
TEST(BundleRecipesTest, SessionSettingsArePictogramsNotWords)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    std::vector<std::string> const named = {"multiplayerMenu/deck_digital.png",
                                            "multiplayerMenu/deck_rough.png",
                                            "multiplayerMenu/components_classic.png",
                                            "multiplayerMenu/option_full_control.png",
                                            "multiplayerMenu/option_autopilot.png",
                                            "multiplayerMenu/option_no_giving_up.png",
                                            "multiplayerMenu/manualstart.png",
                                            "multiplayerMenu/autostart.png",
                                            "multiplayerMenu/speed_0.png",
                                            "multiplayerMenu/speed_4.png",
                                            "multiplayerMenu/speed_6.png"};
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    for (std::string const& path : named) {
        SCOPED_TRACE(path);
        auto const found = std::find_if(list.assets.begin(), list.assets.end(),
                                        [&](kbundle::Asset const& a) { return a.path == path; });
        ASSERT_NE(found, list.assets.end());
        EXPECT_TRUE(found->param("label").empty()) << "a word: " << found->param("label");
        EXPECT_FALSE(found->param("figure").empty());
        kbundle::Canvas c(1, 1);
        std::string why;
        EXPECT_TRUE(kbundle::DrawAsset(*found, text, c, why)) << why;
    }
}

// The maker's logo that replays the intro is drawn as a maker's mark: a gear on it reads
// as the settings, which it does not open.
TEST(BundleRecipesTest, TheMakersLogoIsNoGear)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    int logos = 0;
    for (kbundle::Asset const& a : list.assets)
        if (a.path.rfind("videos/company_logo_", 0) == 0) {
            ++logos;
            EXPECT_EQ(a.param("figure").find("gear"), std::string::npos) << a.path;
        }
    EXPECT_GT(logos, 0);
}

// The pictures of the game's things are drawn, not stand-ins: a planted labelled plate or a
// plain gradient in any folder is found; a caption or button marked as text, or a gradient
// marked as the surface it is, is not.
TEST(BundleRecipesTest, PicturesOfThingsAreDrawnNotStandIns)
{
    std::string text;
    {
        FILE* f = std::fopen((std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    kbundle::AssetList const list = kbundle::ReadAssetList(text, "assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    for (std::string const& plate : kbundle::StandInsForThings(list))
        ADD_FAILURE() << "a stand-in where a thing should be drawn: " << plate;

    struct Case {
        char const* row;
        bool plate;
    };
    Case const cases[] = {
        {"flightScene/eyecandy/pirates9.png\timage\t512x512\tbutton\tstate=normal;label=Pirates IX", true},
        {"advCards/icons/planet11.png\timage\t64x64\tbutton\tshape=circle;label=11;colour=#c05030", true},
        {"final/sign.png\timage\t64x64\tplaque\tlabel=Sign", true},
        {"flightScene/eyecandy/junk/pile.png\timage\t480x360\tplaque\tlabel=JUNK;figure=gear@0.3,0.4,0.34", true},
        {"flightScene/eyecandy/junk/pile.png\timage\t480x360\theap\tfigure=gear@0.3,0.4,0.34", false},
        {"buildScene/anything.png\timage\t64x64\tplaceholder\t-", true},
        {"advCards/captions_en/x.png\timage\t240x54\tbutton\tlabel=Open space;text=yes", false},
        {"flightScene/ok.png\timage\t64x64\tbutton\tlabel=OK;figure=tick", false},
        {"flightScene/crew.png\timage\t64x64\ticon\tfigure=human", false},
        {"common/plate.png\timage\t400x150\tbutton\tlabel=OK", true},
        {"common/close_x.png\timage\t82x82\tbutton\tshape=circle;label=X", true},
        {"gameSelectScreen/AI_Expert.png\timage\t161x126\tbutton\tlabel=EXPERT", true},
        {"common/flags/DE.png\timage\t100x100\tbutton\tlabel=DE", true},
        {"common/close_x.png\timage\t82x82\tbutton\tshape=circle;figure=cross", false},
        {"multiplayerMenu/save.png\timage\t300x110\tbutton\tlabel=Save;text=yes", false},
        {"mainMenu/chain.png\timage\t17x420\tgradient\tfrom=#8a7a5a;to=#5a4a2a;direction=horizontal", true},
        {"mainMenu/cable.png\timage\t17x420\tgradient\tfrom=#8a7a5a;to=#5a4a2a;text=yes", true},
        {"mainMenu/chain.png\timage\t17x420@2x\ticon\tfigure=rope", false},
        {"backgrounds/dusk.jpg\timage\t1536x2048\tgradient\tfrom=#1b2a4a;to=#05070d;surface=yes", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.row);
        kbundle::AssetList const planted = kbundle::ReadAssetList(text + c.row + "\n", "assets.tsv");
        ASSERT_TRUE(planted.errors.empty()) << planted.errors.front();
        std::vector<std::string> const found = kbundle::StandInsForThings(planted);
        bool const reported = std::any_of(found.begin(), found.end(), [&](std::string const& f) {
            return f.rfind(std::string(c.row).substr(0, std::string(c.row).find('\t')) + " ", 0) == 0;
        });
        EXPECT_EQ(reported, c.plate);
    }
}

// Counts the pixels a picture covers (alpha over a half).
int covered(kbundle::Canvas const& c)
{
    int n = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            n += c.at(x, y).a > 128;
    return n;
}

kbundle::Canvas drawnRow(kbundle::AssetList const& list, std::string const& path)
{
    kbundle::TextPainter text{KFONT_ROBOTO_MEDIUM};
    kbundle::Canvas c(1, 1);
    auto const found =
        std::find_if(list.assets.begin(), list.assets.end(), [&](kbundle::Asset const& a) { return a.path == path; });
    EXPECT_NE(found, list.assets.end()) << path;
    std::string why;
    if (found != list.assets.end()) {
        EXPECT_TRUE(kbundle::DrawAsset(*found, text, c, why)) << path << ": " << why;
    }
    return c;
}

// The share of the covered pixels two pictures of one size do not share: their silhouettes'
// difference.
double silhouetteDifference(kbundle::Canvas const& a, kbundle::Canvas const& b)
{
    int both = 0, either = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool const p = a.at(x, y).a > 128, q = b.at(x, y).a > 128;
            both += p && q, either += p || q;
        }
    return either ? 1.0 - double(both) / double(either) : 0.0;
}

// The enemies are ships of their own shape, each class bigger than the one before and
// keeping to the part of the picture the scene shows; the ten planets differ from each other.
TEST(BundleRecipesTest, EnemiesAreShipsOfTheirKindAndClassAndThePlanetsDiffer)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    std::vector<kbundle::Canvas> largest;
    for (char const* kind : {"smugglers", "slavers", "pirates"}) {
        int last = 0;
        for (int klass = 1; klass <= 3; ++klass) {
            std::string const path = std::string("flightScene/eyecandy/") + kind + std::to_string(klass) + ".png";
            SCOPED_TRACE(path);
            kbundle::Canvas const c = drawnRow(list, path);
            int const n = covered(c);
            EXPECT_GT(n, last * 23 / 20) << "no bigger than the class below";
            last = n;
            // Nothing outside the area the row gives (the rim's anti-aliasing aside).
            auto const row = std::find_if(list.assets.begin(), list.assets.end(),
                                          [&](kbundle::Asset const& a) { return a.path == path; });
            int area[4] = {0, 0, 0, 0};
            ASSERT_EQ(std::sscanf(row->param("area").c_str(), "%d,%d,%d,%d", &area[0], &area[1], &area[2], &area[3]),
                      4);
            int outside = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    outside += c.at(x, y).a > 128 && (x < area[0] || y < area[1] || x >= area[2] || y >= area[3]);
            EXPECT_LT(outside, n / 100) << "drawn outside its area";
            if (klass == 3)
                largest.push_back(c);
        }
    }
    ASSERT_EQ(largest.size(), 3u);
    for (size_t i = 0; i < largest.size(); ++i)
        for (size_t j = i + 1; j < largest.size(); ++j)
            EXPECT_GT(silhouetteDifference(largest[i], largest[j]), 0.4) << i << " and " << j << " alike";
    std::vector<kbundle::Canvas> planets;
    for (int k = 1; k <= 10; ++k)
        planets.push_back(drawnRow(list, "advCards/icons/planet" + std::to_string(k) + ".png"));
    for (size_t i = 0; i < planets.size(); ++i)
        for (size_t j = i + 1; j < planets.size(); ++j) {
            int differing = 0;
            for (int y = 0; y < planets[i].height; ++y)
                for (int x = 0; x < planets[i].width; ++x) {
                    kbundle::Rgba const a = planets[i].at(x, y), b = planets[j].at(x, y);
                    differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
                }
            EXPECT_GT(differing, planets[i].width * planets[i].height / 5)
                << "planet" << i + 1 << " and planet" << j + 1 << " alike";
        }
    kbundle::Canvas const station = drawnRow(list, "flightScene/eyecandy/abandonedstation.png");
    EXPECT_GT(covered(station), station.width * station.height / 5);
    // The derelict: a ship with cold engines, which burn behind its tail once it leaves.
    kbundle::Canvas const derelict = drawnRow(list, "flightScene/eyecandy/abandonedship.png");
    kbundle::Canvas const leaving = drawnRow(list, "flightScene/eyecandy/abandonedshipOn.png");
    EXPECT_GT(covered(derelict), derelict.width * derelict.height / 5);
    auto const flames = [](kbundle::Canvas const& c) {
        int n = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = c.width * 17 / 20; x < c.width; ++x) {
                kbundle::Rgba const p = c.at(x, y);
                n += p.a > 128 && p.r > 200 && p.g > 100 && p.b < 150;
            }
        return n;
    };
    EXPECT_EQ(flames(derelict), 0);
    EXPECT_GT(flames(leaving), derelict.width * derelict.height / 200);
}

// The campaign's people are faces, not suits: each its own in the helmet's opening (the crowd
// three pilots), the proud guru the guru with another look, all drawn by the pilots' recipe.
TEST(BundleRecipesTest, TheCampaignsCharactersHaveFacesOfTheirOwn)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    char const* const people[] = {"guru", "guruProud", "clubOwner", "foreman", "engineer", "trader", "crowd"};
    std::vector<kbundle::Canvas> faces;
    for (char const* who : people) {
        std::string const path = std::string("campaign/characters/") + who + ".png";
        SCOPED_TRACE(path);
        auto const row = std::find_if(list.assets.begin(), list.assets.end(),
                                      [&](kbundle::Asset const& a) { return a.path == path; });
        ASSERT_NE(row, list.assets.end());
        EXPECT_EQ(row->recipe, "portrait");
        faces.push_back(drawnRow(list, path));
    }
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j) {
            kbundle::Canvas const &a = faces[i], &b = faces[j];
            int face = 0, rest = 0;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    float const dx = (x + 0.5f - a.width * 0.5f) / (a.width * 0.16f),
                                dy = (y + 0.5f - a.height * 0.465f) / (a.height * 0.17f);
                    kbundle::Rgba const p = a.at(x, y), q = b.at(x, y);
                    bool const differs = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
                    (dx * dx + dy * dy <= 1 ? face : rest) += differs;
                }
            SCOPED_TRACE(std::string(people[i]) + " and " + people[j]);
            EXPECT_GT(face, a.width * a.height / 400) << "alike faces";
            if (i == 0 && j == 1)
                EXPECT_LT(rest, a.width * a.height / 100) << "the proud guru is not the guru";
            else
                EXPECT_GT(rest, a.width * a.height / 20) << "alike helmets and suits";
        }
}

// The main menu's views out of the cockpit, its top frame and lower panel, the loading bar and
// the junkyard's crane are drawn, not flat plates or gradients: inside each the picture has
// edges (stars, gauges, lights, stripes, girders) and no word stands in for it.
TEST(BundleRecipesTest, TheCockpitsViewsAndFramesTheLoadingBarAndTheCraneAreDrawn)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    struct Case {
        char const* path;
        float x0, y0, x1, y1;  // where to look, in fractions of the picture
    };
    Case const cases[] = {
        {"mainMenu/bg_center.jpg", 0.1f, 0.1f, 0.9f, 0.9f},
        {"mainMenu/bg_left.jpg", 0.1f, 0.1f, 0.9f, 0.9f},
        {"mainMenu/bg_right.jpg", 0.1f, 0.1f, 0.9f, 0.9f},
        {"mainMenu/centerTop.png", 0.1f, 0.15f, 0.9f, 0.85f},
        {"mainMenu/centerBottom.png", 0.1f, 0.21f, 0.9f, 0.3f},
        {"pauseMenu/working.png", 0.1f, 0.1f, 0.9f, 0.9f},
        {"flightScene/eyecandy/junk/crane.png", 0.1f, 0.1f, 0.9f, 0.9f},
        {"flightScene/eyecandy/junk/heap.png", 0.1f, 0.3f, 0.9f, 0.9f},
        // The grille the rate-us display hangs on.
        {"mainMenu/cingrlatka.png", 0.1f, 0.1f, 0.9f, 0.9f},
        // The ropes the services and account buttons hang on.
        {"mainMenu/rope.png", 0.0f, 0.05f, 1.0f, 0.95f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        auto const row = std::find_if(list.assets.begin(), list.assets.end(),
                                      [&](kbundle::Asset const& a) { return a.path == c.path; });
        ASSERT_NE(row, list.assets.end());
        EXPECT_FALSE(kbundle::IsStandIn(*row)) << "a stand-in: " << row->recipe << " " << row->param("label");
        kbundle::Canvas const picture = drawnRow(list, c.path);
        int const x0 = int(c.x0 * picture.width), x1 = int(c.x1 * picture.width) - 3;
        int const y0 = int(c.y0 * picture.height), y1 = int(c.y1 * picture.height);
        int edges = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                kbundle::Rgba const p = picture.at(x, y), q = picture.at(x + 3, y);
                edges += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 60;
            }
        EXPECT_GT(edges, (x1 - x0) * (y1 - y0) / 500) << "flat: " << edges << " edges";
    }

    // The rope is laid: down its middle, dark grooves between its strands at least every two
    // of its widths, and nothing drawn past its sides.
    kbundle::Canvas const rope = drawnRow(list, "mainMenu/rope.png");
    int grooves = 0;
    bool inGroove = false;
    for (int y = 0; y < rope.height; ++y) {
        kbundle::Rgba const p = rope.at(rope.width / 2, y);
        bool const dark = p.r + p.g + p.b < 240;
        grooves += dark && !inGroove;
        inGroove = dark;
    }
    EXPECT_GE(grooves, rope.height / (2 * rope.width)) << "strands down the rope";
    int outside = 0;
    for (int y = 0; y < rope.height; ++y)
        outside += rope.at(0, y).a != 0 || rope.at(rope.width - 1, y).a != 0;
    EXPECT_EQ(outside, 0) << "rows drawn at the picture's sides";
}

// Cargo says its value without its colour, as the tiles say what they hold: each crate and
// token of a colour carries its own number in a light mark that no other colour's shares.
TEST(BundleRecipesTest, CargoCarriesItsValueBesideItsColour)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    char const* const colours[] = {"Blue", "Green", "Yellow", "Red"};
    for (char const* form : {"flightScene/cargo%s.png", "flightScene/cargoLost%s.png", "advCards/icons/cargo%s.png",
                             "flightScene/eyecandy/box_%s_human.png"}) {
        std::vector<std::vector<bool>> marks;
        for (char const* colour : colours) {
            std::string name = colour;
            if (std::string(form).find("box_") != std::string::npos)
                name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
            char path[128];
            std::snprintf(path, sizeof path, form, name.c_str());
            SCOPED_TRACE(path);
            kbundle::Canvas const c = drawnRow(list, path);
            std::vector<bool> light;
            int count = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    kbundle::Rgba const p = c.at(x, y);
                    bool const on = p.a > 128 && p.r + p.g + p.b > 690;
                    light.push_back(on);
                    count += on;
                }
            EXPECT_GT(count, c.width * c.height / 400) << "no mark";
            marks.push_back(light);
        }
        for (size_t i = 0; i < marks.size(); ++i)
            for (size_t j = i + 1; j < marks.size(); ++j) {
                int differing = 0;
                for (size_t k = 0; k < marks[i].size(); ++k)
                    differing += marks[i][k] != marks[j][k];
                EXPECT_GT(differing, int(marks[i].size()) / 400) << form << ": " << colours[i] << " and " << colours[j];
            }
    }
}

}  // namespace
