// The safe-area offsets that the notched-screen layout moves things by.
#ifndef KQ_IPHONEX_HELPER_H
#define KQ_IPHONEX_HELPER_H

namespace KQ {

class IphoneXHelper {
public:
    // 120 in the notched-screen layout, else 0.
    static float GetOffsetB();
    // 320 in the notched-screen layout, else 0.
    static float GetOffsetC();
};

}  // namespace KQ

#endif
