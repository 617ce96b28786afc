//!kgfx vertex
#version 330 core
// The uber shader's vertex stage. kgfx_shadergen keeps the lines whose #if on FLAG(bit)
// holds for the variant's flag word.

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color0;
#if !FLAG(0x020) || (FLAG(0x004) && !FLAG(0x100))
layout(location = 2) in vec2 a_texcoord0;
#endif

uniform mat4 kgfx_modelViewProj;
#if FLAG(0x010)
uniform mat4 msk;
#endif

out vec4 v_color0;
#if !FLAG(0x020) || (FLAG(0x004) && !FLAG(0x100))
out vec2 v_texcoord0;
#endif
#if FLAG(0x010)
out vec2 v_maskcoord;
#endif

void main()
{
    gl_Position = kgfx_modelViewProj * vec4(a_position, 1.0);
    v_color0 = a_color0;
#if !FLAG(0x020) || (FLAG(0x004) && !FLAG(0x100))
    v_texcoord0 = a_texcoord0;
#endif
#if FLAG(0x010)
    // The position's coordinates along the mask's two edges (rows 0 and 1), then those
    // into the mask texture's UV rectangle (rows 2 and 3). Both steps are affine, so the
    // interpolated result is exact.
    vec4 p = vec4(1.0, a_position.xy, 0.0);
    vec4 st = vec4(1.0, dot(msk[0], p), dot(msk[1], p), 0.0);
    v_maskcoord = vec2(dot(msk[2], st), dot(msk[3], st));
#endif
}
