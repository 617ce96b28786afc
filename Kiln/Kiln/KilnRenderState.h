// The render state: how the next primitives are drawn. Callers set the renderer's current
// state between draws and save and restore it by copying; the renderer keeps one copy per
// open batch and asks NeedsFlush whether a draw can join that batch.
#ifndef KILN_RENDER_STATE_H
#define KILN_RENDER_STATE_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnTexture.h"

#include "IwColour.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

class CIwFMat;

namespace Kiln {

class ShaderProgramBGFX;

// A colour channel scaled by another, both 0 to 255.
inline uint8_t MulChannel(uint8_t x, uint8_t y)
{
    return uint8_t(unsigned(x) * unsigned(y) / 255);
}

// Primitive types and blend modes; the class holds nothing else.
class Video {
public:
    enum PrimitiveType { Triangles = 0, TriangleStrip = 1, Lines = 2, LineStrip = 3, Points = 4 };
    enum BlendMode {
        None = 0,
        Opaque = 1,
        PremultipliedAlpha = 2,
        PremultipliedAdd = 3,
        PremultipliedMultiply = 4,
        PremultipliedScreen = 5,
        Alpha = 6,
        Add = 7,
        Multiply = 8,
        Screen = 9,
    };
};

// The primitive type in (and out of) the state word's bits 48-50.
constexpr uint64_t PTypeToBGFXMask(uint32_t type)
{
    return uint64_t(type) << 48;
}
constexpr uint32_t PTypeFromBGFXMask(uint64_t state)
{
    return uint32_t(state >> 48) & 7;
}
// The state-word blend bits of a blend mode; none for modes 0 and 1 and unknown values.
uint64_t GetBgfxBlendMode(uint32_t blendMode);

class RenderState {
public:
    static constexpr uint64_t kDefaultBgfxState = 0x010000000000000FULL;

    // Column-major 4x4; model: three axis columns, then the translation column.
    void SetProjViewTransform(const float* matrix16);
    void SetModelTransform(const float* matrix12);
    void SetModelTransform(const CIwFMat& matrix);
    void SetOffset(float x, float y)
    {
        offsetX = x;
        offsetY = y;
    }
    void SetOffsetX(float x) { offsetX = x; }
    void SetOffsetY(float y) { offsetY = y; }

    // With premultiply, r, g and b are multiplied by a first.
    void SetColor(CIwColour c, bool premultiply);
    // With unpremultiply, the straight-alpha colour (0, 0, 0, 0 for alpha 0).
    CIwColour GetColor(bool unpremultiply) const;
    // Multiplies the colour by c channel by channel.
    void SetColorBlend(CIwColour c, bool premultiply);

    // Null gives no texture. Inline: callers set a texture before most draws.
    void SetTexture(const Texture* base, const Texture* alpha = nullptr)
    {
        texture = base ? base->getRef() : TextureRef();
        alphaTexture = alpha ? alpha->getRef() : TextureRef();
    }
    // The same with the references already taken, as a text keeps its runs' textures.
    void SetTexture(TextureRef base, TextureRef alpha = TextureRef())
    {
        texture = base;
        alphaTexture = alpha;
    }

    // The clip becomes rect limited to bounds (or, with intersectCurrent and a clip already
    // active, to the current clip). A rect that misses gets width or height 0. Clipping is on
    // exactly when the result differs from bounds; visible, when given, tells whether
    // anything is left.
    void SetCurrentClipRect(const RectT<int>& bounds, const RectT<int>& rect, bool intersectCurrent,
                            bool* visible = nullptr);

    // Masks by the mask texture over the rectangle (x0, y0, x1, y1) under `transform`
    // (column-major 4x4), whose corners get the mask coordinates (uMin, vMin, uMax, vMax).
    // False, changing nothing, when the transform flattens the rectangle.
    bool SetAlphaMask(const Texture* mask, const float* transform16, const float rect[4], const float maskUVs[4],
                      bool flag);
    void RemoveAlphaMask();

    // Whether a draw with this state cannot join a batch drawn with `other`: only what the
    // GPU sees per draw call counts (not offset, colour or model transform). The renderer's
    // batch key keeps the bytes of the same fields: a field compared here is listed there.
    bool NeedsFlush(const RenderState& other) const;

    // ---- The fields NeedsFlush compares (but the texture handles) ----
    // They are the renderer's batch key, private so that every change goes through these
    // setters (or the transform, clip and mask setters above) and takes a new keyVersion: a
    // draw then tells from the version alone that the state the batch was checked with
    // still holds.
    struct BatchKey {
        // 0: VertexPCT, 1: VertexP2CT.
        uint32_t vertexLayout = 0;
        uint64_t bgfxState = kDefaultBgfxState;
        // The top byte of the draw's depth: order within a view.
        uint8_t sortKey = 0;
        float projView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The mask's UV rectangle: uMin, vMin, uMax, vMax.
        float clipMask[4] = {0, 0, 0, 0};
        // Screen position to mask UV; element [row * 4 + column].
        float maskMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        bool maskFlag = false;
        // Apply clipRect as scissor.
        bool clipEnabled = false;
        // In render-target pixels.
        RectT<int> clipRect;
        uint32_t blendMode = Video::PremultipliedAlpha;
        // Not owned; null selects the uber shader.
        ShaderProgramBGFX* shader = nullptr;
        // Above 0 enables the alpha test.
        float alphaThreshold = 0.0f;
        bool sdfEnabled = false;
        float sdfOutlineColor[4] = {0, 0, 0, 0};
        float sdfParams[4] = {0.5f, 0.5f, 0.0f, 0.5f};
    };
    const BatchKey& Key() const { return key; }
    // Which contents of the key this is: 0 for the defaults, else taken from one counter at
    // each change, so that equal versions mean equal keys (copies included).
    uint64_t KeyVersion() const { return keyVersion; }

    void SetVertexLayout(uint32_t layout) { SetKeyField(key.vertexLayout, layout); }
    void SetBgfxState(uint64_t state) { SetKeyField(key.bgfxState, state); }
    void SetSortKey(uint8_t sort) { SetKeyField(key.sortKey, sort); }
    void SetBlendMode(uint32_t mode) { SetKeyField(key.blendMode, mode); }
    void SetShader(ShaderProgramBGFX* program) { SetKeyField(key.shader, program); }
    void SetAlphaThreshold(float threshold) { SetKeyField(key.alphaThreshold, threshold); }
    void SetClipEnabled(bool enabled) { SetKeyField(key.clipEnabled, enabled); }
    void SetClipRect(const RectT<int>& rect) { SetKeyField(key.clipRect, rect); }
    void SetSdfEnabled(bool enabled) { SetKeyField(key.sdfEnabled, enabled); }
    void SetSdfParams(const float params[4]);
    void SetSdfOutlineColor(const float colour[4]);
    // A change no setter makes (an element of an array): `edit` gets the key, and the key a
    // new version after it.
    template <class Edit>
    void EditKey(Edit&& edit)
    {
        edit(key);
        KeyChanged();
    }

    // The same as assigning `saved`, for a copy of this state taken to be put back: the
    // batch key, most of the state's bytes, is copied only when it has a new version since.
    void Restore(const RenderState& saved)
    {
        if (keyVersion != saved.keyVersion) {
            key = saved.key;
            keyVersion = saved.keyVersion;
        }
        offsetX = saved.offsetX;
        offsetY = saved.offsetY;
        colour = saved.colour;
        std::copy(std::begin(saved.model), std::end(saved.model), model);
        texture = saved.texture;
        alphaTexture = saved.alphaTexture;
        maskTexture = saved.maskTexture;
    }

    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Premultiplied.
    CIwColour colour{255, 255, 255, 255};
    float model[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    TextureRef texture;       // stage 0
    TextureRef alphaTexture;  // stage 2
    TextureRef maskTexture;   // stage 1

private:
    // Before the key: a restore that finds the key unchanged reads and writes only the
    // fields above and this.
    uint64_t keyVersion = 0;

    template <class T>
    void SetKeyField(T& field, const T& value)
    {
        // Not equal rather than equal: a NaN always counts as a change.
        if (field != value) {
            field = value;
            KeyChanged();
        }
    }
    void KeyChanged() { keyVersion = ++lastKeyVersion; }

    BatchKey key;

    // Main thread only, as the renderer is.
    static inline uint64_t lastKeyVersion = 0;
};

}  // namespace Kiln

#endif
