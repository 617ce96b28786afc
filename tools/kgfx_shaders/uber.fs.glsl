//!kgfx fragment
#version 330 core
// The uber shader's fragment stage. Colours are premultiplied by alpha throughout: the
// vertex colour is, and so is a base texture unless flag 0x001 says it holds straight
// alpha.
//   0x001 straight-alpha base texture   0x004 separate alpha texture (with 0x100: outline)
//   0x008 clip to clip_mask             0x010 alpha mask through msk
//   0x020 no base texture               0x040 alpha test
//   0x100 signed distance field in the base texture's alpha

in vec4 v_color0;
#if !FLAG(0x020) || (FLAG(0x004) && !FLAG(0x100))
in vec2 v_texcoord0;
#endif
#if FLAG(0x010)
in vec2 v_maskcoord;
#endif

#if !FLAG(0x020)
uniform sampler2D base_texture;
#endif
#if FLAG(0x004) && !FLAG(0x100)
uniform sampler2D alpha_texture;
#endif
#if FLAG(0x010)
uniform sampler2D mask_texture;
#endif
#if FLAG(0x010) && FLAG(0x008)
uniform vec4 clip_mask;
#endif
#if FLAG(0x040)
uniform vec4 alpha_threshold;
#endif
#if FLAG(0x100) && !FLAG(0x020)
uniform vec4 sdf_params;
#endif
#if FLAG(0x100) && FLAG(0x004) && !FLAG(0x020)
uniform vec4 sdf_outline_color;
#endif

layout(location = 0) out vec4 o_color;

void main()
{
#if !FLAG(0x020)
    vec4 texel = texture(base_texture, v_texcoord0);
#else
    vec4 texel = vec4(1.0);
#endif
#if FLAG(0x100) && !FLAG(0x020)
    // sdf_params: weight (the edge sits at 1 - weight), sharpness, outline width,
    // outline sharpness. A sharpness of 0 cuts hard at the edge.
    float dist = texel.a;
    float edge = 1.0 - sdf_params.x;
    float fill = sdf_params.y > 0.0 ? clamp((dist - edge) * sdf_params.y + 0.5, 0.0, 1.0) : step(edge, dist);
    vec4 color = v_color0 * fill;
#if FLAG(0x004)
    float outlineEdge = edge - sdf_params.z;
    float outline = sdf_params.w > 0.0 ? clamp((dist - outlineEdge) * sdf_params.w + 0.5, 0.0, 1.0)
                                       : step(outlineEdge, dist);
    vec4 outlineColor = vec4(sdf_outline_color.rgb * sdf_outline_color.a, sdf_outline_color.a) * v_color0.a;
    color = mix(outlineColor * outline, v_color0, fill);
#endif
#else
#if FLAG(0x004) && !FLAG(0x100)
    // The alpha comes from its own texture's first channel; the base colour is straight.
    float alpha = texture(alpha_texture, v_texcoord0).r;
    texel = vec4(texel.rgb * alpha, alpha);
#elif FLAG(0x001)
    texel.rgb *= texel.a;
#endif
    vec4 color = texel * v_color0;
#endif
#if FLAG(0x010)
#if FLAG(0x008)
    if (v_maskcoord.x < clip_mask.x || v_maskcoord.y < clip_mask.y || v_maskcoord.x > clip_mask.z ||
        v_maskcoord.y > clip_mask.w)
        discard;
#endif
    color *= texture(mask_texture, v_maskcoord).a;
#endif
#if FLAG(0x040)
    if (color.a < alpha_threshold.x)
        discard;
#endif
    o_color = color;
}
