// The component that paints a background behind its children: nothing, an image stretched
// over the area, a flat colour, a three-patch strip whose end caps keep their shape or a
// nine-patch frame whose corners keep theirs, optionally clipped by the alpha of another
// area's texture. Most views and widgets of the framework are areas.
#ifndef TEV_AREA_H
#define TEV_AREA_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTexture.h"

#include <cstdint>

namespace Kiln {
class RenderState;
}

namespace TEV {

class Card;

class Area : public Component {
public:
    enum BgType : int32_t {
        BG_NONE = 0,
        BG_IMAGE = 1,
        // Drawn as an image; without a texture a flat quad in the background colour.
        BG_COLOR = 2,
        BG_3PATCH = 3,
        BG_9PATCH = 4,
    };

    // The six-digit splits are the defaults, not exact thirds.
    static constexpr float kDefaultSplit0 = 0.333333f;
    static constexpr float kDefaultSplit1 = 0.666666f;

    // A background as a layout describes it, applied with SetBg.
    struct BgSetting {
        BgType type = BG_NONE;
        CIwColour colour{255, 255, 255, 255};
        Kiln::String image;
        float u0 = kDefaultSplit0;
        float u1 = kDefaultSplit1;
        float v0 = kDefaultSplit0;
        float v1 = kDefaultSplit1;
    };

    explicit Area(BgType type = BG_NONE);
    // Both texture forms size the area to the texture's virtual size (a path that yields no
    // texture keeps the default size).
    Area(Kiln::Texture* texture, BgType type);
    Area(const char* image, BgType type);
    Area(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~Area() override;
    KILN_CLASS_NAME(Component)

    static Ptr<Area> CreateImage(Kiln::Texture* texture);
    static Ptr<Area> CreateImage(const char* image);
    static Ptr<Area> Create3Patch(Kiln::Texture* texture, float u0, float u1);
    static Ptr<Area> Create3Patch(const char* image, float u0, float u1);
    static Ptr<Area> Create9Patch(Kiln::Texture* texture, float u0, float u1, float v0, float v1);
    static Ptr<Area> Create9Patch(const char* image, float u0, float u1, float v0, float v1);
    static Ptr<Area> CreateColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static Ptr<Area> CreateTransparent();

    // Where a background colour meets a draw colour: (a * b) >> 8 per channel, so opaque
    // white on opaque white is 254.
    static CIwColour ColourProduct(CIwColour a, CIwColour b);
    // The resource manager's texture for the path, the other resolution allowed; null when
    // there is no manager, no path or no such picture.
    static Kiln::Texture* FindTexture(const char* image);

    void SetTexture(Kiln::Texture* value);
    // Through the resource manager; a path it cannot serve stores null.
    void SetTexture(const char* image);
    Kiln::Texture* GetTexture() const { return texture.Get(); }
    void SetBgType(BgType type) { setBgType(type); }
    BgType GetBgType() const { return bgType; }
    void SetBgColor(const CIwColour& colour) { bgColour = colour; }
    void SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { bgColour = CIwColour{r, g, b, a}; }
    const CIwColour& GetBgColor() const { return bgColour; }
    void Set3PatchU(float u0, float u1);
    void Set9PatchUV(float u0, float u1, float v0, float v1);
    float GetPatchU0() const { return patchU0; }
    float GetPatchU1() const { return patchU1; }
    float GetPatchV0() const { return patchV0; }
    float GetPatchV1() const { return patchV1; }
    // Factors on the texture's virtual size when the corners are measured.
    void SetPatchScale(float x, float y);
    // Above 0: the largest width and height a corner may take.
    void SetPatchCornerMax(float value) { patchCornerMax = value; }
    void SetImageUVs(float u0, float u1, float v0, float v1);
    void ResetImageUVs();
    const CIwFVec2* GetImageUVs() const { return imageUVs; }
    // The mask is made invisible: only its texture, size and placement clip this area.
    void SetMask(Area* value);
    Area* GetMask() const { return mask.Get(); }
    void SetMaskingEnabled(bool on) { maskingEnabled = on; }
    bool IsMaskingEnabled() const { return maskingEnabled; }
    // An empty image path keeps the current texture.
    void SetBg(const BgSetting& setting);
    // Pixel width over height of an image background's texture; 1 for anything else.
    float GetImageRatio() const;
    void SetSizeByImageRatio(bool cover);
    // Adds the card as a child; then its position, then its model rotation (radians).
    void PlaceCard(Kiln::RefCountedPtr<Card> card);
    void PlaceCard(Kiln::RefCountedPtr<Card> card, float x, float y);
    void PlaceCard(Kiln::RefCountedPtr<Card> card, float x, float y, float angle);
    // Covers the whole screen, margins included; with keepImageRatio an image overflows in
    // one direction. The anchors 0, 0.5 and 1 align left (top), centre and right (bottom).
    void SetPosAndSizeFullscreenCentered(bool keepImageRatio, float ax, float ay);

    void DrawContent(DrawParams params) override;
    void Draw9Patch(Kiln::Renderer* renderer, CIwColour colour, float highlightAlpha);
    // False when the mask cannot be applied: nothing is drawn then.
    bool PrepareMasking(Kiln::RenderState& state);

private:
    void keepTexture(Kiln::Texture* value);
    // Every change of the type goes through here: the walk's switch tells whether it draws.
    void setBgType(BgType type);
    void sizeToTexture();
    // The background of the area's type, in the render state as it stands.
    void drawBackground(Kiln::Renderer* renderer, const DrawParams& params);

    float patchU0 = kDefaultSplit0;
    float patchU1 = kDefaultSplit1;
    float patchV0 = kDefaultSplit0;
    float patchV1 = kDefaultSplit1;
    float patchScaleX = 1.0f;
    float patchScaleY = 1.0f;
    float patchCornerMax = -1.0f;
    Ptr<Area> mask;
    // Last: what every draw reads (most areas draw no background and read only the two
    // switches), next to the fields of a derived class such as a label's text.
    CIwFVec2 imageUVs[4];
    Ptr<Kiln::Texture> texture;
    // The texture's reference, which a texture keeps for its life: an image's draw then
    // reads no line of the texture object. Set with the texture (keepTexture).
    Kiln::TextureRef textureRef;
    CIwColour bgColour{255, 255, 255, 255};
    BgType bgType = BG_NONE;
    bool maskingEnabled = false;
};

}  // namespace TEV

#endif
