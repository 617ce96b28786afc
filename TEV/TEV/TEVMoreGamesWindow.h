// The window of other titles and extras. It is built fresh each time with its settings, then
// sized and given the cached list; without a list it shows its frame and close button.
#ifndef TEV_MORE_GAMES_WINDOW_H
#define TEV_MORE_GAMES_WINDOW_H

#include "TEV/TEVMoreGamesSetting.h"
#include "TEV/TEVUIWindow.h"

namespace Kiln {
class Config;
}

namespace TEV {

class MoreGamesWindow : public UIWindow {
public:
    explicit MoreGamesWindow(const MoreGamesSetting& setting);
    ~MoreGamesWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The close button at its corner, then the window's own resize.
    void SetSize(float width, float height) override;
    // The list's sections (null: none).
    void Set(Kiln::Config* sections);
    void OpenWindow(bool animate) override;
    void CloseWindow(bool animate) override;

    const MoreGamesSetting& GetSetting() const { return setting; }

private:
    MoreGamesSetting setting;
};

}  // namespace TEV

#endif
