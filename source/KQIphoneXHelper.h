// The safe-area offsets that the notched-screen layout moves things by. Each is its fixed
// distance while the notched layout applies (asked afresh on every call) and 0 otherwise;
// the caller chooses the edge and the direction.
#ifndef KQ_IPHONEX_HELPER_H
#define KQ_IPHONEX_HELPER_H

namespace KQ {

class IphoneXHelper {
public:
    // 80: the flight's player panel, up from the bottom.
    static float GetOffsetA();
    // 120: headers, close and back buttons, side panels and windows, inward.
    static float GetOffsetB();
    // 320: the achievements header.
    static float GetOffsetC();
    // 200: the campaign map's node window, up.
    static float GetCampaignNodeInfoOffset();
    // 300: every node view of the campaign map, up.
    static float GetCampaignBottomOffset();
    // 50: less distance between the flight camera and the ship it is fitted onto.
    static float GetShipOffset();
    // 170: the build tutorial's bubble, down.
    static float GetTutorialBubbleOffset();
    // 250: the main menu's mode buttons, down.
    static float GetMenuButtonsOffset();
    // 150: the online lobby's detail and chat panel, shorter.
    static float GetLobbyChatOffset();
};

}  // namespace KQ

#endif
