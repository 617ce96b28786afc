// Easing curves: functions from a progress t (normally 0..1) to an eased progress, chosen
// by number through GetAnimEaseTypeFunction. Evaluated as written, without clamping t.
#ifndef KILN_EASING_H
#define KILN_EASING_H

namespace Kiln {

using AnimEaseFunction = float (*)(float);

// The order is the order of the lookup table: in-out curves, in curves, out curves (each
// quad, cubic, quartic, quintic, sine, exponential, circular, back), then the elastics.
enum AnimEaseType : int {
    ANIM_EASE_NONE = 0,
    ANIM_EASE_QUAD_INOUT,
    ANIM_EASE_CUB_INOUT,
    ANIM_EASE_QUART_INOUT,
    ANIM_EASE_QUINT_INOUT,
    ANIM_EASE_SIN_INOUT,
    ANIM_EASE_EXP_INOUT,
    ANIM_EASE_CIRC_INOUT,
    ANIM_EASE_BACK_INOUT,
    ANIM_EASE_QUAD_IN,
    ANIM_EASE_CUB_IN,
    ANIM_EASE_QUART_IN,
    ANIM_EASE_QUINT_IN,
    ANIM_EASE_SIN_IN,
    ANIM_EASE_EXP_IN,
    ANIM_EASE_CIRC_IN,
    ANIM_EASE_BACK_IN,
    ANIM_EASE_QUAD_OUT,
    ANIM_EASE_CUB_OUT,
    ANIM_EASE_QUART_OUT,
    ANIM_EASE_QUINT_OUT,
    ANIM_EASE_SIN_OUT,
    ANIM_EASE_EXP_OUT,
    ANIM_EASE_CIRC_OUT,
    ANIM_EASE_BACK_OUT,
    ANIM_EASE_ELASTIC_IN,
    ANIM_EASE_ELASTIC_OUT,
    ANIM_EASE_ELASTIC,
    ANIM_EASE_COUNT
};

float anim_Identity(float t);
float anim_QuadEaseInOut(float t);
float anim_CubEaseInOut(float t);
float anim_QuartEaseInOut(float t);
float anim_QuintEaseInOut(float t);
float anim_SinEaseInOut(float t);
float anim_ExpEaseInOut(float t);
float anim_CircEaseInOut(float t);
float anim_BackInOut(float t);
float anim_QuadEaseIn(float t);
float anim_CubEaseIn(float t);
float anim_QuartEaseIn(float t);
float anim_QuintEaseIn(float t);
float anim_SinEaseIn(float t);
float anim_ExpEaseIn(float t);
float anim_CircEaseIn(float t);
float anim_BackIn(float t);
float anim_QuadEaseOut(float t);
float anim_CubEaseOut(float t);
float anim_QuartEaseOut(float t);
float anim_QuintEaseOut(float t);
float anim_SinEaseOut(float t);
float anim_ExpEaseOut(float t);
float anim_CircEaseOut(float t);
float anim_BackOut(float t);
float anim_ElasticIn(float t);
float anim_ElasticOut(float t);
float anim_Elastic(float t);

// The curve for a type; anim_Identity for 0 and for any value outside 1..27.
AnimEaseFunction GetAnimEaseTypeFunction(int type);

}  // namespace Kiln

#endif
