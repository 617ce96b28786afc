#include "KQOnlineProfileWindow.h"

#include "TEV/TEVBMLabel.h"

namespace KQ {

void OnlineProfileWindow::SetSize(float width, float height)
{
    TEV::UIOnlineProfileWindow::SetSize(width, height);
    // The game's blue title.
    if (title)
        title->SetColor(0, 177, 235, 255);
}

}  // namespace KQ
