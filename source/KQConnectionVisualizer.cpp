/*
 * Chooses between two pictures from the net client's state at the moment of drawing: DrawContent
 * sets the texture again on every call, so the slot picture from the constructor serves only until
 * the first draw.
 */
#include "KQConnectionVisualizer.h"

#include "KQGame.h"

#include "Kiln/Network/KilnNetClient.h"

namespace KQ {

ConnectionVisualizer::ConnectionVisualizer()
{
    SetSize(100.0f, 100.0f);
    SetBgType(TEV::Area::BG_IMAGE);
    SetTexture("multiplayerMenu/slot_active_small.png");
}

ConnectionVisualizer::~ConnectionVisualizer() = default;

const char* ConnectionVisualizer::CurrentPicture()
{
    Game* game = GetZUDeze();
    Kiln::NetClient const* client = game ? game->GetNetClient() : nullptr;
    // No game or no client counts as offline.
    return client && client->IsConnected() ? kOnlinePicture : kOfflinePicture;
}

void ConnectionVisualizer::DrawContent(DrawParams params)
{
    // Instead of the frame: the state's picture, stretched over the marker.
    SetTexture(FindTexture(CurrentPicture()));
    SetBgType(TEV::Area::BG_IMAGE);
    TEV::Area::DrawContent(params);
}

}  // namespace KQ
