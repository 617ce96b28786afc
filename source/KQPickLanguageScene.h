// The language picker over the main menu: a dimmed screen with one line per language the
// game offers now. A tap on a language applies it and shows the menu again in it; a tap
// beside the list or the back key closes the picker. Its owner makes it once, adds it to the
// scene stack and then only shows and hides it.
#ifndef KQ_PICK_LANGUAGE_SCENE_H
#define KQ_PICK_LANGUAGE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class PickLanguageScene : public TEV::Scene {
public:
    PickLanguageScene();
    ~PickLanguageScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the list, hidden.
    void loadResources() override;
    void releaseResources() override;
    void SetSceneActive(bool on);
    bool IsActive() const { return active; }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;

    // The codes of the lines, top down.
    const std::vector<Kiln::String>& GetCodes() const { return codes; }
    TEV::BMLabel* GetLine(size_t i) const { return i < lines.size() ? lines[i].Get() : nullptr; }

private:
    bool active = false;
    Ptr<TEV::Area> dimLayer;
    std::vector<Kiln::String> codes;
    std::vector<Ptr<TEV::BMLabel>> lines;
};

}  // namespace KQ

#endif
