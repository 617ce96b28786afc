// A fixed 800 x 500 panel for one online session made of image buttons: the session's name
// and, by a session type that its owner chooses, "join", "leave", "start", "cancel", "load"
// and "drop", with a close button. The panel only builds and shows its controls; whoever
// creates it reacts to taps on them.
#ifndef TEV_MULTIPLAYER_SESSION_DETAIL_H
#define TEV_MULTIPLAYER_SESSION_DETAIL_H

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"

#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>

namespace TEV {

class MultiplayerSession;

class MultiplayerSessionDetail : public MultiArea {
public:
    static constexpr float kWidth = 800.0f;
    static constexpr float kHeight = 500.0f;
    // How far beyond its picture a tap still reaches the close button.
    static constexpr float kCloseTouchMargin = 70.0f;

    // Which buttons show (SetSessionType).
    enum SessionType : int32_t {
        TYPE_NONE = 0,
        TYPE_OWN_OPEN = 1,
        TYPE_OWN_WAITING = 2,
        TYPE_JOINABLE = 3,
        TYPE_JOINED = 4,
        TYPE_NOT_JOINABLE = 5,
        TYPE_RUNNING = 6,
    };

    MultiplayerSessionDetail();
    ~MultiplayerSessionDetail() override;

    // Null changes nothing.
    virtual void LoadFromMultiplayerSession(Ptr<MultiplayerSession> session);
    // A type above the known ones is kept and changes nothing shown.
    void SetSessionType(int type);

    int32_t sessionType = TYPE_NONE;
    Ptr<BMLabel> titleLabel;
    Ptr<Area> startArea;
    Ptr<BMLabel> startLabel;
    Ptr<Area> joinArea;
    Ptr<BMLabel> joinLabel;
    Ptr<Area> leaveArea;
    Ptr<BMLabel> leaveLabel;
    Ptr<Area> cancelArea;
    Ptr<BMLabel> cancelLabel;
    Ptr<Area> loadArea;
    Ptr<BMLabel> loadLabel;
    Ptr<Area> dropArea;
    Ptr<BMLabel> dropLabel;
    Ptr<Area> closeArea;
    Kiln::SessionId sessionId = 0;
    Ptr<MultiplayerSession> session;
    int32_t ownerId = 0;
};

}  // namespace TEV

#endif
