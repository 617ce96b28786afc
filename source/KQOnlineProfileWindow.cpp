#include "KQOnlineProfileWindow.h"

#include "KQCreateKQSessionDialog.h"

#include "TEV/TEVUITextArea.h"
#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace KQ {

namespace online_profile_card {

// The bar starts this far into "ach_value", past the longest count ("999/999").
constexpr float kBarOffset = 190.0f;
constexpr float kBarHeightShare = 0.4f;
constexpr float kPictureGap = 10.0f;

// "true" or "false" taken off the front of the entry; false when it has neither.
bool splitSpeed(const Kiln::String& entry, bool& live, std::string& rest)
{
    rest = entry.c_str();
    if (rest.rfind("true", 0) == 0) {
        live = true;
        rest.erase(0, 4);
        return true;
    }
    if (rest.rfind("false", 0) == 0) {
        live = false;
        rest.erase(0, 5);
        return true;
    }
    live = false;
    return false;
}

}  // namespace online_profile_card

namespace opc = online_profile_card;

Kiln::String OnlineProfileWindow::GetSpeedImage(const Kiln::String& entry)
{
    bool live = false;
    std::string rest;
    if (!opc::splitSpeed(entry, live, rest) || rest.empty() || rest.size() > 2 ||
        rest.find_first_not_of("0123456789") != std::string::npos)
        return Kiln::String();
    const size_t index = size_t(std::atoi(rest.c_str()));
    const CreateKQSessionDialog::Choices choices =
        live ? CreateKQSessionDialog::GetSpeedRTChoices() : CreateKQSessionDialog::GetSpeedTBChoices();
    return index < choices.size() ? choices[index].image : Kiln::String();
}

Kiln::String OnlineProfileWindow::GetSpeedText()
{
    if (!detail || !detail->favoriteSpeeds)
        return Kiln::String();
    std::string shown;
    for (const Kiln::String& entry : *detail->favoriteSpeeds) {
        if (!GetSpeedImage(entry).isEmpty())
            continue;
        bool live = false;
        std::string speed;
        opc::splitSpeed(entry, live, speed);
        if (speed.empty())
            continue;
        if (!shown.empty())
            shown += ", ";
        shown += speed + (live ? " (live)" : "");
    }
    return Kiln::String(shown.c_str());
}

void OnlineProfileWindow::CreateExtraComponents()
{
    TEV::UITextArea* value = textOf("ach_value");
    if (!value || achievementsBar)
        return;
    achievementsBar = TEV::ProgressBar::CreateFrom3Patches(1, 1, "ProgressBar/middle_background_bar.png",
                                                           "ProgressBar/middle_accomplished_bar.png", nullptr);
    value->Add(Ptr<TEV::Component>(achievementsBar.Get()));
}

void OnlineProfileWindow::UpdateData()
{
    TEV::UIOnlineProfileWindow::UpdateData();
    if (!detail)
        return;
    if (achievementsBar) {
        const int total = detail->achievementsTotalCount;
        const int done = std::clamp(detail->completedAchievementsCount, 0, std::max(total, 0));
        achievementsBar->SetProgress(total > 0 ? int(int64_t(done) * 100 / total) : 0);
    }
    if (speedPictures) {
        speedPictures->RemoveFromParent();
        speedPictures = nullptr;
    }
    TEV::UITextArea* speeds = textOf("fav_speed_val");
    if (speeds && detail->favoriteSpeeds && speeds->IsVisible()) {
        std::vector<Kiln::String> images;
        for (const Kiln::String& entry : *detail->favoriteSpeeds) {
            const Kiln::String image = GetSpeedImage(entry);
            if (!image.isEmpty())
                images.push_back(image);
        }
        if (!images.empty()) {
            speedPictures = new TEV::Component;
            for (const Kiln::String& image : images)
                speedPictures->Add(Ptr<TEV::Component>(new TEV::Area(image.c_str(), TEV::Area::BG_IMAGE)));
            speeds->Add(Ptr<TEV::Component>(speedPictures.Get()));
        }
    }
    placeExtras();
}

void OnlineProfileWindow::SetSize(float width, float height)
{
    TEV::UIOnlineProfileWindow::SetSize(width, height);
    placeExtras();
}

void OnlineProfileWindow::placeExtras()
{
    if (const TEV::UITextArea* value = achievementsBar ? textOf("ach_value") : nullptr) {
        const float barHeight = value->GetHeight() * opc::kBarHeightShare;
        achievementsBar->SetSize(std::max(1.0f, value->GetWidth() - opc::kBarOffset), barHeight);
        for (TEV::Component* part :
             {(TEV::Component*)achievementsBar->GetBackground(), (TEV::Component*)achievementsBar->GetFill(),
              (TEV::Component*)achievementsBar->GetFillMask()})
            part->SetSize(achievementsBar->GetWidth(), barHeight);
        achievementsBar->SetPosition(opc::kBarOffset, (value->GetHeight() - barHeight) / 2);
        achievementsBar->UpdateProgress();
    }
    TEV::UITextArea* speeds = textOf("fav_speed_val");
    if (!speeds)
        return;
    float textStart = 0;
    if (speedPictures) {
        // Square pictures the height of the row, left to right, as many as the row holds.
        const float side = speeds->GetHeight();
        float x = 0;
        for (const Ptr<TEV::Component>& picture : speedPictures->GetChildren()) {
            const bool fits = x + side <= speeds->GetWidth();
            picture->SetVisible(fits);
            picture->SetSize(side, side);
            picture->SetPosition(x, 0);
            if (fits)
                x += side + opc::kPictureGap;
        }
        speedPictures->SetSize(std::max(0.0f, x - opc::kPictureGap), side);
        speedPictures->SetPosition(0, 0);
        textStart = x;
    }
    speeds->SetPadding(0, 0, 0, textStart);
}

}  // namespace KQ
