// A small marker of whether the game is connected to the game server: the in-lobby picture
// while the connection is up, the offline one otherwise, asked at every draw, so it follows
// the connection without an event of its own.
#ifndef KQ_CONNECTION_VISUALIZER_H
#define KQ_CONNECTION_VISUALIZER_H

#include "TEV/TEVMultiArea.h"

namespace KQ {

class ConnectionVisualizer : public TEV::MultiArea {
public:
    static constexpr const char* kOnlinePicture = "multiplayerMenu/user_in_lobby.png";
    static constexpr const char* kOfflinePicture = "multiplayerMenu/user_offline.png";

    ConnectionVisualizer();
    ~ConnectionVisualizer() override;

    void DrawContent(DrawParams params) override;

    // The picture the next draw shows.
    static const char* CurrentPicture();
};

}  // namespace KQ

#endif
