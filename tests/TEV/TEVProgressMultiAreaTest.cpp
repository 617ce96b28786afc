// The progress bar's masks, new progress and edge glow; the multi-area's YAML form both
// ways, its parts by name and its scaling; on the recording back end, with named textures.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVBoardTestSupport.h"
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVMultiArea.h"
#include "TEV/TEVProgressBar.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TEV::Area;
using TEV::MultiArea;
using TEV::ProgressBar;

Ptr<Kiln::Texture> barTexture(int w, int h)
{
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 180);
    Kiln::ImageData image(w, h, w * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

class ProgressMultiAreaTest : public TEV::test::RecordingDrawTest {
protected:
    void SetUp() override
    {
        TEV::test::RecordingDrawTest::SetUp();
        textures.add("bar/back.png", barTexture(30, 10).Get());
        textures.add("bar/fill.png", barTexture(30, 10).Get());
        textures.add("bar/new.png", barTexture(30, 10).Get());
        textures.add("bar/glow.png", barTexture(8, 8).Get());
    }
    TEV::test::TextureNames textures;
};

TEST_F(ProgressMultiAreaTest, MasksSlideToShowTheProgress)
{
    Ptr<ProgressBar> bar = ProgressBar::CreateFrom3Patches(200, 20, "bar/back.png", "bar/fill.png", "bar/new.png");
    ASSERT_NE(bar->GetNewFill(), nullptr);
    EXPECT_EQ(bar->GetFill()->GetBgType(), Area::BG_3PATCH);
    EXPECT_EQ(bar->GetFill()->GetMask(), bar->GetFillMask());
    EXPECT_TRUE(bar->GetFill()->IsMaskingEnabled());
    // Drawing order: background, new fill, fill, then the masks.
    ASSERT_GE(bar->GetChildren().size(), 5u);
    EXPECT_EQ(bar->GetChildren()[0].Get(), bar->GetBackground());
    EXPECT_EQ(bar->GetChildren()[1].Get(), bar->GetNewFill());
    EXPECT_EQ(bar->GetChildren()[2].Get(), bar->GetFill());

    // 0 moves the mask a whole width to the left; 100 covers the fill.
    EXPECT_FLOAT_EQ(bar->GetFillMask()->GetX(), -200.0f);
    bar->SetProgress(100);
    EXPECT_FLOAT_EQ(bar->GetFillMask()->GetX(), 0.0f);
    bar->SetProgress(25);
    EXPECT_FLOAT_EQ(bar->GetFillMask()->GetX(), -150.0f);
    // The new progress follows when behind and stays ahead otherwise.
    EXPECT_EQ(bar->GetNewProgress(), 100);
    bar->SetNewProgress(40);
    bar->SetProgress(30);
    EXPECT_EQ(bar->GetNewProgress(), 40);
    EXPECT_FLOAT_EQ(bar->GetNewFillMask()->GetX(), -120.0f);

    bar->SetPadding(2, 4, 2, 4);
    EXPECT_FLOAT_EQ(bar->GetFill()->GetWidth(), 192.0f);
    EXPECT_FLOAT_EQ(bar->GetFill()->GetHeight(), 16.0f);
    EXPECT_FLOAT_EQ(bar->GetFillMask()->GetX(), 4.0f - 192.0f * 0.7f);

    // Without a third picture there is no new progress at all.
    Ptr<ProgressBar> single = ProgressBar::CreateFrom9Patches(200, 20, "bar/back.png", "bar/fill.png", nullptr);
    EXPECT_EQ(single->GetNewFill(), nullptr);
    single->SetNewProgress(50);
    single->SetNewProgressAnimated(60, 0.5f, Kiln::ANIM_EASE_NONE);
    EXPECT_EQ(single->GetNewProgress(), 0);
    const float newMaskX = single->GetNewFillMask()->GetX();
    single->SetProgress(50);
    EXPECT_FLOAT_EQ(single->GetFillMask()->GetX(), -100.0f);
    EXPECT_EQ(single->GetNewFillMask()->GetX(), newMaskX);
}

TEST_F(ProgressMultiAreaTest, TheGlowRidesTheEdgeAndShrinksOverTheEnds)
{
    Ptr<ProgressBar> bar = ProgressBar::CreateFrom3Patches(200, 20, "bar/back.png", "bar/fill.png", nullptr);
    bar->AddEdgeGlowEffect("bar/glow.png", 16, 16, true, 0.5f, 1.0f);
    ASSERT_NE(bar->GetGlow(), nullptr);
    EXPECT_EQ(bar->GetGlow()->modelValues.colour.a, 127);
    // The glow follows what is shown, which catches up within the frame: two frames each.
    auto settle = [&bar]() {
        TEV::test::RunFrame(bar.Get(), 16);
        TEV::test::RunFrame(bar.Get(), 16);
    };
    bar->SetProgress(0);
    settle();
    EXPECT_FLOAT_EQ(bar->GetGlow()->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetGlow()->GetScaleX(), 0.0f);
    bar->SetProgress(50);
    settle();
    EXPECT_FLOAT_EQ(bar->GetGlow()->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(bar->GetGlow()->GetScaleX(), 1.0f);
    // 5 units from the end of a bar with rounded ends of radius 10.
    bar->SetProgress(100);
    bar->GetGlow()->SetPosition(195, 10);
    settle();
    EXPECT_NEAR(bar->GetGlow()->GetScaleX(), std::sqrt(75.0f) / 10.0f, 1e-5);
    // A new glow replaces the old one.
    Ptr<Area> first = bar->GetGlow();
    bar->AddEdgeGlowEffect("bar/glow.png", 16, 16, false, 1.0f, 1.0f);
    EXPECT_NE(bar->GetGlow(), first.Get());
    EXPECT_EQ(first->GetParent(), nullptr);

    // Animated: the mask is where the value says, the shown position gets there in time.
    bar->SetProgressAnimated(20, 0.5f, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(bar->GetFillMask()->GetX(), -160.0f);
    EXPECT_EQ(bar->GetProgress(), 20);
}

TEST_F(ProgressMultiAreaTest, MonocoloredBarsRegisterNumberedTextures)
{
    const uint8_t grey[3] = {40, 40, 40};
    const uint8_t green[3] = {0, 200, 0};
    const uint8_t blue[3] = {0, 0, 200};
    Ptr<ProgressBar> a = ProgressBar::CreateMonocolored(100, 10, grey, green, blue);
    Ptr<ProgressBar> b = ProgressBar::CreateMonocolored(100, 10, grey, green, blue);
    ASSERT_NE(b->GetNewFill(), nullptr);
    EXPECT_EQ(a->GetBackground()->GetBgType(), Area::BG_COLOR);
    EXPECT_EQ(a->GetBackground()->GetBgColor().r, 40);
    // The four fills took four consecutive numbers.
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    int found = -1;
    for (int n = 0; n < 1000 && found < 0; ++n)
        if (resources->GetTexture(("proc_monocolored_" + std::to_string(n)).c_str(), false) ==
            a->GetFill()->GetTexture())
            found = n;
    ASSERT_GE(found, 0);
    for (int i = 1; i < 4; ++i) {
        Area* fill = i == 1 ? a->GetNewFill() : i == 2 ? b->GetFill() : b->GetNewFill();
        EXPECT_EQ(resources->GetTexture(("proc_monocolored_" + std::to_string(found + i)).c_str(), false),
                  fill->GetTexture());
    }
}

// Multi-areas read and write files of the documents folder and name bundle-like textures.
class MultiAreaTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        texttest::TextDrawFixture::SetUp();
        if (HasFatalFailure())
            return;
        texttest::manager().Add(Kiln::ResTexture::CreateFromTexture(barTexture(8, 8).Get(), "bar/glow.png"));
    }
};

std::string readText(const char* path)
{
    s3eFile* f = s3eFileOpen(path, "rb");
    if (!f)
        return "";
    std::string all(size_t(s3eFileGetSize(f)), '\0');
    s3eFileRead(all.data(), 1, uint32(all.size()), f);
    s3eFileClose(f);
    return all;
}

void writeText(const char* path, const std::string& text)
{
    s3eFile* f = s3eFileOpen(path, "wb");
    ASSERT_NE(f, nullptr);
    s3eFileWrite(text.data(), 1, uint32(text.size()), f);
    s3eFileClose(f);
}

TEST_F(MultiAreaTest, MultiAreasLoadAndSaveTheirYamlForm)
{
    writeText("ram://multi.yaml",
              "- name: \"panel\"\n"
              "  width: 400\n  height: 200\n  x: 10\n  y: 20\n  alpha: 200\n"
              "  children:\n"
              "    - name: \"badge\"\n      image: \"bar/glow.png\"\n"
              "      width: 40\n      height: 40\n      x: 100\n      y: 50\n"
              "    - name: \"badge\"\n      visible: false\n      width: 10\n"
              "    - name: \"note\"\n      x: 5\n");
    Ptr<MultiArea> multi(new MultiArea("ram://multi.yaml"));
    EXPECT_TRUE(multi->HasName("panel"));
    EXPECT_EQ(multi->GetWidth(), 400.0f);
    EXPECT_EQ(multi->GetX(), 10.0f);
    EXPECT_EQ(multi->modelValues.colour.a, 200);
    ASSERT_EQ(multi->GetAreas().size(), 3u);
    Ptr<Area> first = multi->GetArea("badge");
    ASSERT_EQ(first.Get(), multi->GetAreas()[0].Get());
    EXPECT_EQ(first->GetBgType(), Area::BG_IMAGE);
    EXPECT_NE(first->GetTexture(), nullptr);
    EXPECT_EQ(first->GetY(), 50.0f);
    Area* second = multi->GetAreas()[1].Get();
    // A width without a height, and an x without a y, are ignored.
    EXPECT_NE(second->GetWidth(), 10.0f);
    EXPECT_EQ(multi->GetAreas()[2]->GetX(), 0.0f);
    EXPECT_FALSE(second->IsVisible());

    // Parts scale with the whole.
    multi->SetSize(800, 100);
    EXPECT_EQ(first->GetWidth(), 80.0f);
    EXPECT_EQ(first->GetHeight(), 20.0f);
    EXPECT_EQ(first->GetX(), 200.0f);
    EXPECT_EQ(first->GetY(), 25.0f);

    // By name: visibility reaches both, removal takes the last and leaves it a child.
    multi->SetAreaVisibility("badge", true);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    Ptr<Area> removed = multi->RemoveArea("badge");
    EXPECT_EQ(removed.Get(), second);
    EXPECT_EQ(second->GetParent(), multi.Get());
    EXPECT_EQ(multi->GetArea("badge"), first.Get());
    EXPECT_EQ(multi->RemoveArea("nothing").Get(), nullptr);

    ASSERT_TRUE(multi->SaveToYaml("ram://multi_saved.yaml"));
    const std::string saved = readText("ram://multi_saved.yaml");
    EXPECT_EQ(saved.substr(0, saved.find("    - ")),
              "- name: \"panel\"\n"
              "  image: \"panel.png\"\n"
              "  width: 800.000000\n"
              "  height: 100.000000\n"
              "  x: 10.000000\n"
              "  y: 20.000000\n"
              "  visible: true\n"
              "  alpha: 200\n"
              "  children: \n");
    EXPECT_NE(saved.find("    - name: \"badge\"\n      image: \"badge.png\"\n      width: 80.000000\n"),
              std::string::npos);
    // Read back, the arrangement is the same.
    Ptr<MultiArea> again(new MultiArea("ram://multi_saved.yaml"));
    ASSERT_EQ(again->GetAreas().size(), 2u);
    EXPECT_EQ(again->GetArea("badge")->GetX(), 200.0f);
    EXPECT_EQ(again->GetArea("note")->GetWidth(), multi->GetArea("note")->GetWidth());

    multi->RemoveAllAreas();
    EXPECT_TRUE(multi->GetAreas().empty());
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_FALSE(multi->SaveToYaml("nosuchdrive://x/y.yaml"));
}

TEST_F(MultiAreaTest, SavedNamesReadBackWhateverTheyHold)
{
    // Layer names are free text: quotes, backslashes and line breaks must not end the scalar.
    const char* names[] = {"say \"hi\"", "back\\slash", "two\nlines", "tab\there", "bell\a"};
    Ptr<MultiArea> multi(new MultiArea);
    multi->SetName("panel \"main\"");
    for (const char* name : names) {
        Ptr<Area> part(new Area);
        part->SetName(name);
        multi->AddArea(part, 1, 2);
    }
    ASSERT_TRUE(multi->SaveToYaml("ram://multi_names.yaml"));
    Ptr<MultiArea> again(new MultiArea("ram://multi_names.yaml"));
    EXPECT_EQ(again->GetName(), multi->GetName());
    ASSERT_EQ(again->GetAreas().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(again->GetAreas()[i]->GetName(), Kiln::String(names[i])) << i;
}

TEST_F(MultiAreaTest, MultiAreasWithoutPartsOrFromOtherShapes)
{
    // A mapping at the top: nothing changes, still true.
    writeText("ram://multi_map.yaml", "name: \"x\"\nwidth: 5\nheight: 5\n");
    Ptr<MultiArea> multi(new MultiArea);
    multi->SetSize(0, 0);
    EXPECT_TRUE(multi->LoadFromYaml("ram://multi_map.yaml"));
    EXPECT_EQ(multi->GetWidth(), 0.0f);
    EXPECT_TRUE(multi->LoadFromYaml("ram://no_such_multi.yaml"));
    // From 0 x 0 the parts keep their size.
    Ptr<Area> part(new Area);
    part->SetSize(30, 30);
    multi->AddArea(part, 3, 4);
    multi->SetSize(100, 100);
    EXPECT_EQ(part->GetWidth(), 30.0f);
    EXPECT_EQ(part->GetX(), 3.0f);
    // Nine root lines, the last the empty children.
    Ptr<MultiArea> empty(new MultiArea);
    ASSERT_TRUE(empty->SaveToYaml("ram://multi_empty.yaml"));
    const std::string saved = readText("ram://multi_empty.yaml");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 9);
    EXPECT_EQ(saved.substr(saved.size() - 13), "  children: \n");
    // Other file names give an empty multi-area.
    Ptr<MultiArea> other(new MultiArea("ram://multi_map.txt"));
    EXPECT_TRUE(other->GetAreas().empty());
}

}  // namespace
