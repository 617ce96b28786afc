// Where image scroll bars are cut into nine patches: the scroll area and the scroll view
// draw their bars from the same pictures.
#ifndef TEV_SCROLL_BAR_SPLITS_H
#define TEV_SCROLL_BAR_SPLITS_H

namespace TEV {

inline constexpr float kBarSplitU0 = 0.5f;
inline constexpr float kBarSplitU1 = 0.5f;
inline constexpr float kBarSplitV0 = 0.333333f;
inline constexpr float kBarSplitV1 = 0.666666f;

}  // namespace TEV

#endif
