// A strip of image thumbnails in a mission's information box. A tap on one enlarges it over
// a backdrop as wide as the screen, or, when any thumbnail names rules pages, opens the rules
// window on those pages; thumbnails not looked at yet pulse.
#ifndef KQ_IMAGE_PREVIEW_H
#define KQ_IMAGE_PREVIEW_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"

#include <utility>
#include <vector>

namespace Kiln {
class Config;
class GestureAccepter;
}  // namespace Kiln

namespace KQ {

class InfoWindow;

class ImagePreview : public TEV::Area {
public:
    using Entry = std::pair<Ptr<TEV::Area>, std::vector<Kiln::String>>;

    ImagePreview();
    ~ImagePreview() override;

    // The list is a sequence of [name, width, height] or [name, width, height, [pages...]].
    void CreateImages(const Kiln::Config& images, bool pulse, bool strongPulse);
    void AddAcceptingEvents();
    void RomveAcceptingEvents();
    // Whether the strip used the tap; centrePivot only matters when the rules window is made.
    bool ProcessTap(Kiln::GestureAccepter* accepter, bool centrePivot);
    void Maximize(Entry& entry, bool centrePivot);
    void Minimize();
    void SetCurrentInfoTables(const std::vector<Kiln::String>& tables);
    void MinimizeAnimationStoppedCallback();

    Ptr<InfoWindow> infoWindowScene;
    bool maximized = false;
    fastdelegate::FastDelegate0<> minimizeStopped;
    Ptr<TEV::Area> maximizedImage;
    CIwFVec2 savedPosition{0.0f, 0.0f};
    std::vector<Kiln::String> tablesList;
    std::vector<Entry> images;
    Ptr<TEV::Component> backdrop;
};

}  // namespace KQ

#endif
