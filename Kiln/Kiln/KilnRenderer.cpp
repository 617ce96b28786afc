#include "Kiln/KilnRenderer.h"

#include "Kiln/KilnTexture.h"
#include "Kiln/KilnUberShader.h"

#include "s3eSurface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

const CIwFVec2 Renderer::rectUVs[4] = {CIwFVec2(0, 0), CIwFVec2(1, 0), CIwFVec2(1, 1), CIwFVec2(0, 1)};
const CIwFVec2 Renderer::rectUVsRot90[4] = {CIwFVec2(0, 1), CIwFVec2(0, 0), CIwFVec2(1, 0), CIwFVec2(1, 1)};
const CIwFVec2 Renderer::rectUVsRot180[4] = {CIwFVec2(1, 1), CIwFVec2(0, 1), CIwFVec2(0, 0), CIwFVec2(1, 0)};
const CIwFVec2 Renderer::rectUVsRot270[4] = {CIwFVec2(1, 0), CIwFVec2(1, 1), CIwFVec2(0, 1), CIwFVec2(0, 0)};
kgfx::VertexLayout Renderer::vertexLayouts[2];

namespace {

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Indices are 16-bit: a batch never holds more vertices than they can reach.
constexpr uint32_t kMaxBatchVertices = 65536;
// What a primary batch reserves beyond a draw's own needs, so that the following draws
// take their room from the chunk instead of from the back end.
constexpr uint32_t kChunkVertices = 4096;
constexpr uint32_t kChunkIndices = 6144;

uint32_t SaturatedSum(uint32_t a, uint32_t b)
{
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

CIwColour Premultiplied(CIwColour c)
{
    c.r = MulChannel(c.r, c.a);
    c.g = MulChannel(c.g, c.a);
    c.b = MulChannel(c.b, c.a);
    return c;
}

// Four and two floats in a register, in the compiler's vector types: the same arithmetic
// lane by lane, in the same order as one float at a time, so the results are the same.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));

// Two pairs side by side in one register.
Float4 Pair(Float2 low, Float2 high)
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
}
static_assert(sizeof(CIwFVec2) == sizeof(Float2), "texture coordinates load as one pair");
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// Whether every byte of a comparison's result is set.
bool AllSet(Bytes16 equal)
{
#if defined(__SSE2__)
    // The top bits of the sixteen bytes in one instruction.
    return _mm_movemask_epi8(__m128i(equal)) == 0xFFFF;
#else
    uint64_t lo, hi;
    std::memcpy(&lo, &equal, 8);
    std::memcpy(&hi, reinterpret_cast<const uint8_t*>(&equal) + 8, 8);
    return (lo & hi) == ~uint64_t(0);
#endif
}

// Positions from an array of vectors.
struct VecPositions {
    const CIwFVec3* p;
    // A quad's corner as (x, y, z, 0). One float at a time: callers mostly store the
    // corners just before drawing, one float at a time, and a wider load of them would wait
    // for the stores to finish.
    Float4 corner(uint32_t i) const { return Float4{p[i].x, p[i].y, p[i].z, 0}; }
    // Point i of `count` as (x, y, z, 0). Longer arrays are mostly written well before the
    // draw: sixteen bytes at once, the next point's x masked off, except for the last point,
    // whose array may end after its z (a count of 0 says that i is not the last).
    Float4 point(uint32_t i, uint32_t count) const
    {
        if (i + 1 == count)
            return corner(i);
        Float4 v;
        std::memcpy(&v, &p[i], sizeof v);
        typedef int32_t Int4 __attribute__((vector_size(16)));
        return Float4(Int4(v) & Int4{-1, -1, -1, 0});
    }
};

// Positions from an array of two-component vectors, z 0.
struct Vec2Positions {
    const CIwFVec2* p;
    // One float at a time, as VecPositions does.
    Float4 corner(uint32_t i) const { return Float4{p[i].x, p[i].y, 0, 0}; }
    Float4 point(uint32_t i, uint32_t) const
    {
        Float2 v;
        std::memcpy(&v, &p[i], sizeof v);
        return Pair(v, Float2{0, 0});
    }
};

// Sources that a quad's fill can take its corners from, (x, y, z, 0) each.
template <class Positions>
concept QuadCorners = requires(const Positions& p)
{
    p.corner(0u);
};

const float kZeroFloat = 0.0f;

// Positions from three strided float arrays; a null array reads 0 (it is replaced by one
// zero with stride 0, so the loop does not test for it).
struct StridedPositions {
    const float *xs, *ys, *zs;
    uint64_t xStride, yStride, zStride;
    StridedPositions(const float* x, uint64_t xs_, const float* y, uint64_t ys_, const float* z, uint64_t zs_)
        : xs(x ? x : &kZeroFloat),
          ys(y ? y : &kZeroFloat),
          zs(z ? z : &kZeroFloat),
          xStride(x ? xs_ : 0),
          yStride(y ? ys_ : 0),
          zStride(z ? zs_ : 0)
    {
    }
    Float4 point(uint32_t i, uint32_t) const { return Float4{xs[i * xStride], ys[i * yStride], zs[i * zStride], 0}; }
};

// Everything a vertex fill reads from the state and the texture entry, copied into locals:
// the output is written through a byte pointer, which would otherwise make the compiler
// reload every state field after each vertex.
struct FillSetup {
    // The model's translation and the offset as (x, y, z, 0); the offset's z is -0 so that
    // adding it keeps every z as it is (also a -0).
    Float4 translation, offset;
    // The model's axis columns, read by the fills that need them.
    const float* model;
    // The model's axes are the identity: positions are only moved.
    bool translationOnly;
    CIwColour stateColour, single;
    // Texture corners: c0 and the differences the mapping multiplies, u and v side by side,
    // twice over for two vertices at a time.
    Float4 c0, a, b;
    const CIwFVec2* uvs;
    uint32_t uvMask;
    const CIwColour* colours;
};

struct Axes {
    Float4 x, y, z;
};

// The model's columns as (x, y, z, 0).
Axes AxesOf(const float* m)
{
    return {Float4{m[0], m[1], m[2], 0}, Float4{m[3], m[4], m[5], 0}, Float4{m[6], m[7], m[8], 0}};
}

// Position of a point (x, y, z, 0): the model times (x, y, z, 1), plus the offset, as
// (x, y, z, +0). Only moved, it is the point plus the translation: the same sums without
// the products of the axes' zeros, which for finite coordinates could only change the sign
// of a zero result (the fourth floats are all +0 then: every source gives points a +0 there,
// as the set-up does the translation and the offset).
template <uint32_t Layout, bool TranslationOnly>
Float4 Transform(Float4 p, const Axes& axes, const FillSetup& f)
{
    typedef int32_t Int4 __attribute__((vector_size(16)));
    if constexpr (TranslationOnly)
        return p + f.translation + f.offset;
    else if constexpr (Layout == 0)
        // The axes' zero times a negative or infinite coordinate is no +0.
        return Float4(Int4(axes.x * p[0] + axes.y * p[1] + axes.z * p[2] + f.translation + f.offset) &
                      Int4{-1, -1, -1, 0});
    else
        return axes.x * p[0] + axes.y * p[1] + f.translation + f.offset;
}

template <bool PerVertexColour>
CIwColour VertexColour(const FillSetup& f, uint32_t i)
{
    if constexpr (PerVertexColour) {
        const CIwColour own = Premultiplied(f.colours[i]);
        return CIwColour{MulChannel(own.r, f.stateColour.r), MulChannel(own.g, f.stateColour.g),
                         MulChannel(own.b, f.stateColour.b), MulChannel(own.a, f.stateColour.a)};
    } else {
        return f.single;
    }
}

// u = c0.u + a.u * s * (1 - t) + b.u * s * t and v = c0.v + a.v * t * (1 - s) + b.v * s * t for
// the texture coordinates (s, t), two vertices at once: st holds s0 t0 s1 t1. Rotated
// regions swap s and t in the middle term.
template <bool Rotated>
Float4 MapCorners(Float4 st, const FillSetup& f)
{
    const Float4 ts = __builtin_shufflevector(st, st, 1, 0, 3, 2);
    const Float4 p = Rotated ? ts : st;
    const Float4 q = 1 - (Rotated ? st : ts);
    const Float4 s = __builtin_shufflevector(st, st, 0, 0, 2, 2);
    const Float4 t = __builtin_shufflevector(st, st, 1, 1, 3, 3);
    return f.c0 + f.a * p * q + f.b * s * t;
}

static_assert(offsetof(VertexPCT, colour) == 3 * sizeof(float), "the colour follows x, y and z");

// A vertex's position, (x, y, z, +0) as Transform gives it, and colour: layout 0's in one
// store of sixteen bytes (the colour's bits in place of the +0), layout 1's in two. Stores,
// not arithmetic, bound the fills.
template <uint32_t Layout>
void WritePositionColour(uint8_t* v, Float4 position, CIwColour colour)
{
    if constexpr (Layout == 0) {
        typedef int32_t Int4 __attribute__((vector_size(16)));
        int32_t bits;
        std::memcpy(&bits, &colour, sizeof bits);
        const Int4 head = Int4(position) | Int4{0, 0, 0, bits};
        std::memcpy(v + offsetof(VertexPCT, x), &head, sizeof head);
    } else {
        std::memcpy(v + offsetof(VertexP2CT, x), &position, 8);
        std::memcpy(v + offsetof(VertexP2CT, colour), &colour, sizeof colour);
    }
}

template <uint32_t Layout>
void WriteVertex(uint8_t* v, Float4 position, CIwColour colour, Float2 uv)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    WritePositionColour<Layout>(v, position, colour);
    std::memcpy(v + offsetof(Vertex, u), &uv, sizeof uv);
}

// A vertex whose texture coordinates are one half of a register: stored from the register
// itself, without a trip through a general register.
template <uint32_t Layout, bool HighHalf>
void WriteVertexHalf(uint8_t* v, Float4 position, CIwColour colour, Float4 uvs)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    WritePositionColour<Layout>(v, position, colour);
#if defined(__SSE2__)
    __m64* at = reinterpret_cast<__m64*>(v + offsetof(Vertex, u));
    if constexpr (HighHalf)
        _mm_storeh_pi(at, __m128(uvs));
    else
        _mm_storel_pi(at, __m128(uvs));
#else
    std::memcpy(v + offsetof(Vertex, u), reinterpret_cast<const uint8_t*>(&uvs) + (HighHalf ? 8 : 0), 8);
#endif
}

Float2 Low(Float4 v)
{
    return __builtin_shufflevector(v, v, 0, 1);
}

Float2 High(Float4 v)
{
    return __builtin_shufflevector(v, v, 2, 3);
}

// One layout, colour source, UV mapping and kind of model per instantiation: the
// per-vertex loop has no branches left. With Rotated the region is stored turned by 90
// degrees in its page.
template <uint32_t Layout, bool PerVertexColour, bool Textured, bool Rotated, bool TranslationOnly, class Positions>
void FillLoop(uint8_t* out, uint32_t count, const Positions& source, const FillSetup& setup)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    // Copies: the vertices are written through a byte pointer, after which every field
    // read through a reference would be read again.
    const FillSetup f = setup;
    const Positions positions = source;
    Axes axes{};
    if constexpr (!TranslationOnly)
        axes = AxesOf(f.model);
    // `last` is the number of points when i may be the last of them, else 0.
    const auto writeOf = [&](uint32_t i, Float2 uv, uint32_t last) {
        WriteVertex<Layout>(out + i * sizeof(Vertex),
                            Transform<Layout, TranslationOnly>(positions.point(i, last), axes, f),
                            VertexColour<PerVertexColour>(f, i), uv);
    };
    const auto write = [&](uint32_t i, Float2 uv) { writeOf(i, uv, count); };
    // Vertex i with the low or the high half of a pair of mapped coordinates.
    const auto writeHalf = [&]<bool HighHalf>(uint32_t i, Float4 uvs, uint32_t last) {
        WriteVertexHalf<Layout, HighHalf>(out + i * sizeof(Vertex),
                                          Transform<Layout, TranslationOnly>(positions.point(i, last), axes, f),
                                          VertexColour<PerVertexColour>(f, i), uvs);
    };
    uint32_t i = 0;
    if constexpr (Textured) {
        if (f.uvs && f.uvMask == ~0u && count >= 4) {
            // Runs of quads, four vertices at a time, their (s, t) two to a register. Most
            // runs give every quad the (s, t) of the one before (whole sprites, particles
            // of one frame): those quads keep the coordinates mapped for it, which are the
            // same values, as the same arithmetic on the same bytes.
            const auto load = [&](uint32_t at) {
                Float4 st;
                std::memcpy(&st, &f.uvs[at], sizeof st);
                return st;
            };
            Bytes16 st01 = Bytes16(load(0)), st23 = Bytes16(load(2));
            Float4 uv01 = MapCorners<Rotated>(Float4(st01), f), uv23 = MapCorners<Rotated>(Float4(st23), f);
            for (; i + 3 < count; i += 4) {
                const Bytes16 next01 = Bytes16(load(i)), next23 = Bytes16(load(i + 2));
                if (!AllSet(Bytes16(next01 == st01) & Bytes16(next23 == st23))) {
                    st01 = next01;
                    st23 = next23;
                    uv01 = MapCorners<Rotated>(Float4(st01), f);
                    uv23 = MapCorners<Rotated>(Float4(st23), f);
                }
                writeHalf.template operator()<false>(i, uv01, 0);
                writeHalf.template operator()<true>(i + 1, uv01, 0);
                writeHalf.template operator()<false>(i + 2, uv23, 0);
                writeHalf.template operator()<true>(i + 3, uv23, count);
            }
        }
        if (f.uvs) {
            // Two vertices to a mapping, as a quad's are. Each (s, t) is loaded as a pair:
            // eight bytes stored over a zeroed vector and read back whole would wait for the
            // store at every vertex.
            for (; i + 1 < count; i += 2) {
                Float2 st0, st1;
                std::memcpy(&st0, &f.uvs[i & f.uvMask], sizeof st0);
                std::memcpy(&st1, &f.uvs[(i + 1) & f.uvMask], sizeof st1);
                const Float4 uv = MapCorners<Rotated>(Pair(st0, st1), f);
                write(i, Low(uv));
                write(i + 1, High(uv));
            }
        }
    }
    for (; i < count; ++i) {
        Float2 st = {0, 0};
        if (Textured && f.uvs)
            std::memcpy(&st, &f.uvs[i & f.uvMask], sizeof st);
        write(i, Textured ? Low(MapCorners<Rotated>(Pair(st, Float2{0, 0}), f)) : Float2{0, 0});
    }
}

// A quad's four (s, t), two to a register; 0 without coordinates.
struct QuadST {
    Float4 st01 = {0, 0, 0, 0}, st23 = {0, 0, 0, 0};
    explicit QuadST(const CIwFVec2* uvs)
    {
        if (uvs) {
            std::memcpy(&st01, &uvs[0], sizeof st01);
            std::memcpy(&st23, &uvs[2], sizeof st23);
        }
    }
};

// A quad's four texture coordinates, two to a register.
struct QuadUV {
    Float4 uv01 = {0, 0, 0, 0}, uv23 = {0, 0, 0, 0};
};

template <bool Rotated>
QuadUV MapQuad(const QuadST& st, const FillSetup& f)
{
    return {MapCorners<Rotated>(st.st01, f), MapCorners<Rotated>(st.st23, f)};
}

// The texture coordinates of the last quad mapped through a texture entry, kept with what
// they came from: most quads draw a whole texture or region with the (s, t) of the one
// before. A value of what it was computed from (main thread only, as the renderer is).
struct QuadMappingMemo {
    // The (s, t) and the entry's corners, byte for byte, and the entry's rotation.
    Bytes16 key[4] = {};
    bool rotated = false;
    bool valid = false;
    QuadUV uv;

    static Bytes16 Bytes(const void* p)
    {
        Bytes16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static Bytes16 Bytes(Float4 v) { return Bytes16(v); }
    bool Find(const QuadST& st, const TextureData& entry, QuadUV& out) const
    {
        const Bytes16 equal = Bytes16(Bytes(st.st01) == key[0]) & Bytes16(Bytes(st.st23) == key[1]) &
                              Bytes16(Bytes(&entry.uvs[0]) == key[2]) & Bytes16(Bytes(&entry.uvs[2]) == key[3]);
        if (!valid || rotated != bool(entry.flags & TEXTURE_ROTATED) || !AllSet(equal))
            return false;
        out = uv;
        return true;
    }
    void Keep(const QuadST& st, const TextureData& entry, const QuadUV& mapped)
    {
        key[0] = Bytes(st.st01);
        key[1] = Bytes(st.st23);
        key[2] = Bytes(&entry.uvs[0]);
        key[3] = Bytes(&entry.uvs[2]);
        rotated = entry.flags & TEXTURE_ROTATED;
        uv = mapped;
        valid = true;
    }
};
QuadMappingMemo quadMapping;

// The four vertices of a quad with their texture coordinates mapped already: the same
// arithmetic as FillLoop's.
template <uint32_t Layout, bool PerVertexColour, bool TranslationOnly, class Positions>
[[gnu::always_inline]] inline void FillQuad(uint8_t* out, const Positions& positions, const QuadUV& uv,
                                            const FillSetup& f)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    Axes axes{};
    if constexpr (!TranslationOnly)
        axes = AxesOf(f.model);
    const Float4 c0 = positions.corner(0), c1 = positions.corner(1), c2 = positions.corner(2), c3 = positions.corner(3);
    const Float4 uv01 = uv.uv01, uv23 = uv.uv23;
    WriteVertexHalf<Layout, false>(out, Transform<Layout, TranslationOnly>(c0, axes, f),
                                   VertexColour<PerVertexColour>(f, 0), uv01);
    WriteVertexHalf<Layout, true>(out + sizeof(Vertex), Transform<Layout, TranslationOnly>(c1, axes, f),
                                  VertexColour<PerVertexColour>(f, 1), uv01);
    WriteVertexHalf<Layout, false>(out + 2 * sizeof(Vertex), Transform<Layout, TranslationOnly>(c2, axes, f),
                                   VertexColour<PerVertexColour>(f, 2), uv23);
    WriteVertexHalf<Layout, true>(out + 3 * sizeof(Vertex), Transform<Layout, TranslationOnly>(c3, axes, f),
                                  VertexColour<PerVertexColour>(f, 3), uv23);
}

// FillQuad with the per-draw choices made.
template <uint32_t Layout, bool PerVertexColour, bool Textured, bool Rotated, class Positions>
void FillAny(uint8_t* out, uint32_t count, const Positions& positions, const FillSetup& f)
{
    if constexpr (QuadCorners<Positions>) {
        if (count == 4) {
            QuadUV uv;
            if constexpr (Textured)
                uv = MapQuad<Rotated>(QuadST(f.uvs), f);
            if (f.translationOnly)
                FillQuad<Layout, PerVertexColour, true>(out, positions, uv, f);
            else
                FillQuad<Layout, PerVertexColour, false>(out, positions, uv, f);
            return;
        }
    }
    if (f.translationOnly)
        FillLoop<Layout, PerVertexColour, Textured, Rotated, true>(out, count, positions, f);
    else
        FillLoop<Layout, PerVertexColour, Textured, Rotated, false>(out, count, positions, f);
}

// The fill for the layout, colour source and mapping of the draw.
template <class Positions>
void Fill(uint8_t* out, uint32_t layout, uint32_t count, const Positions& positions, const FillSetup& f, bool perVertex,
          bool textured, bool rotated)
{
#define KILN_FILL(L, P, T, R) FillAny<L, P, T, R>(out, count, positions, f)
#define KILN_FILL_MAPPED(L, P) \
    (!textured ? KILN_FILL(L, P, false, false) : !rotated ? KILN_FILL(L, P, true, false) : KILN_FILL(L, P, true, true))
    if (layout == 0)
        perVertex ? KILN_FILL_MAPPED(0, true) : KILN_FILL_MAPPED(0, false);
    else
        perVertex ? KILN_FILL_MAPPED(1, true) : KILN_FILL_MAPPED(1, false);
#undef KILN_FILL_MAPPED
#undef KILN_FILL
}

void SetUpPositions(FillSetup& f, const RenderState& state)
{
    const float* m = state.model;
    f.model = m;
    f.translationOnly = SpriteRect::IsIdentity(m);
    f.translation = Float4{m[9], m[10], m[11], 0};
    f.offset = Float4{state.offsetX, state.offsetY, -0.0f, 0};
}

void SetUpColours(FillSetup& f, const RenderState& state, const CIwColour* colours, bool singleColour)
{
    f.stateColour = state.colour;
    f.single = state.colour;
    if (colours && singleColour) {
        f.single = Premultiplied(colours[0]);
        if (state.Key().blendMode == Video::PremultipliedAdd)
            f.single.a = 0;
    }
    f.colours = colours;
}

// Returns whether the entry's region is rotated.
bool SetUpMapping(FillSetup& f, const TextureData* entry, const CIwFVec2* uvs, bool cycleUVs)
{
    f.uvs = uvs;
    f.uvMask = cycleUVs ? 3u : ~0u;
    if (!entry) {
        f.c0 = f.a = f.b = Float4{0, 0, 0, 0};
        return false;
    }
    const bool rotated = entry->flags & TEXTURE_ROTATED;
    const CIwFVec2* c = entry->uvs;
    Float2 a, b;
    if (!rotated) {
        a = Float2{c[1].x - c[0].x, c[3].y - c[0].y};
        b = Float2{c[2].x - c[3].x, c[2].y - c[1].y};
    } else {
        a = Float2{c[3].x - c[0].x, c[1].y - c[0].y};
        b = Float2{c[2].x - c[1].x, c[2].y - c[3].y};
    }
    f.c0 = Float4{c[0].x, c[0].y, c[0].x, c[0].y};
    f.a = Float4{a[0], a[1], a[0], a[1]};
    f.b = Float4{b[0], b[1], b[0], b[1]};
    return rotated;
}

// Any draw's vertices; out of line, to keep the draw operations small.
template <class Positions>
[[gnu::noinline]] void FillAnyVertices(uint8_t* out, uint32_t layout, uint32_t count, const Positions& positions,
                                       const CIwFVec2* uvs, bool cycleUVs, const CIwColour* colours, bool singleColour,
                                       const RenderState& state, const TextureData* entry)
{
    FillSetup f;
    SetUpPositions(f, state);
    SetUpColours(f, state, colours, singleColour);
    const bool rotated = SetUpMapping(f, entry, uvs, cycleUVs);
    Fill(out, layout, count, positions, f, colours && !singleColour, entry != nullptr, rotated);
}

// Fills `count` vertices of the layout at `out` from the state (Renderer::SetVerticesPCT
// and SetVerticesP2CT in one, the layout chosen per call).
template <class Positions>
[[gnu::always_inline]] inline void FillVertices(uint8_t* out, uint32_t layout, uint32_t count,
                                                const Positions& positions, const CIwFVec2* uvs, bool cycleUVs,
                                                const CIwColour* colours, bool singleColour, const RenderState& state,
                                                const TextureData* entry)
{
    // The common quad, a sprite or a glyph: inlined into the draw operation with the
    // fewest choices left.
    if constexpr (QuadCorners<Positions>) {
        if (count == 4 && layout == 0 && !colours) {
            FillSetup f;
            SetUpPositions(f, state);
            if (f.translationOnly) {
                SetUpColours(f, state, nullptr, false);
                QuadUV uv;
                if (entry) {
                    const QuadST st(uvs);
                    if (!quadMapping.Find(st, *entry, uv)) {
                        // A set-up of its own, so that the positions' can stay in registers.
                        FillSetup m;
                        uv = SetUpMapping(m, entry, uvs, cycleUVs) ? MapQuad<true>(st, m) : MapQuad<false>(st, m);
                        quadMapping.Keep(st, *entry, uv);
                    }
                }
                FillQuad<0, false, true>(out, positions, uv, f);
                return;
            }
        }
    }
    FillAnyVertices(out, layout, count, positions, uvs, cycleUVs, colours, singleColour, state, entry);
}

// rectUVs through the texture's entry, as FillVertices maps them for a quad of one colour;
// none for a texture that resolves to no entry.
[[gnu::noinline]] void MapSprite(TextureRef texture, float out[8])
{
    QuadUV uv;
    if (const TextureData* entry = texture.resolvePtr()) {
        const QuadST st(Renderer::rectUVs);
        FillSetup m;
        uv = SetUpMapping(m, entry, Renderer::rectUVs, true) ? MapQuad<true>(st, m) : MapQuad<false>(st, m);
    }
    std::memcpy(out, &uv.uv01, sizeof uv.uv01);
    std::memcpy(out + 4, &uv.uv23, sizeof uv.uv23);
}

void FillIndices(uint16_t* out, uint32_t count, const uint16_t* indices, uint32_t base)
{
    if (count == 6 && indices) {
        // A quad's: the compiler writes them at once.
        for (uint32_t i = 0; i < 6; ++i)
            out[i] = uint16_t(indices[i] + base);
        return;
    }
    // Eight at a time in the compiler's vector type: at -O2 g++ leaves these loops scalar,
    // one store per index. The sums wrap at 16 bits as the scalar ones do.
    typedef uint16_t Index8 __attribute__((vector_size(16)));
    const Index8 offset = Index8{} + uint16_t(base);
    uint32_t i = 0;
    if (indices) {
        for (; i + 8 <= count; i += 8) {
            Index8 v;
            std::memcpy(&v, indices + i, sizeof v);
            v += offset;
            std::memcpy(out + i, &v, sizeof v);
        }
        for (; i < count; ++i)
            out[i] = uint16_t(indices[i] + base);
    } else {
        Index8 v = offset + Index8{0, 1, 2, 3, 4, 5, 6, 7};
        for (; i + 8 <= count; i += 8, v += 8)
            std::memcpy(out + i, &v, sizeof v);
        for (; i < count; ++i)
            out[i] = uint16_t(i + base);
    }
}

// ---- The primary batch key ----

// The fields of the key: the state's BatchKey, padding and all. The offset, colour, model and
// texture handles lie outside it (the handles are compared one by one: callers store them
// just before drawing, and a wide load of bytes just stored waits for the store); the padding
// between fields is masked out of the comparison. The key must never let a draw join where
// RenderState::NeedsFlush would not: a field NeedsFlush compares belongs here too (the
// renderer test TheBatchKeyAndNeedsFlushAgreeOnEveryField changes every field and fails when
// the two disagree).
struct FieldSpan {
    size_t offset, size;
};
using BatchKey = RenderState::BatchKey;
constexpr FieldSpan kKeyFields[] = {
    {offsetof(BatchKey, vertexLayout), sizeof(BatchKey::vertexLayout)},
    {offsetof(BatchKey, bgfxState), sizeof(BatchKey::bgfxState)},
    {offsetof(BatchKey, sortKey), sizeof(BatchKey::sortKey)},
    {offsetof(BatchKey, projView), sizeof(BatchKey::projView)},
    {offsetof(BatchKey, clipMask), sizeof(BatchKey::clipMask)},
    {offsetof(BatchKey, maskMatrix), sizeof(BatchKey::maskMatrix)},
    {offsetof(BatchKey, maskFlag), sizeof(BatchKey::maskFlag)},
    {offsetof(BatchKey, clipEnabled), sizeof(BatchKey::clipEnabled)},
    {offsetof(BatchKey, clipRect), sizeof(BatchKey::clipRect)},
    {offsetof(BatchKey, blendMode), sizeof(BatchKey::blendMode)},
    {offsetof(BatchKey, shader), sizeof(BatchKey::shader)},
    {offsetof(BatchKey, alphaThreshold), sizeof(BatchKey::alphaThreshold)},
    {offsetof(BatchKey, sdfEnabled), sizeof(BatchKey::sdfEnabled)},
    {offsetof(BatchKey, sdfOutlineColor), sizeof(BatchKey::sdfOutlineColor)},
    {offsetof(BatchKey, sdfParams), sizeof(BatchKey::sdfParams)},
};
constexpr FieldSpan kKeyRanges[] = {
    {0, sizeof(BatchKey)},
};

constexpr uint32_t kKeyBlockBytes = 16;
constexpr uint32_t kMaxKeyBlocks = 32;

struct KeyLayout {
    // Where each block starts in the state, and which of its bytes belong to a field.
    size_t offset[kMaxKeyBlocks] = {};
    bool cared[kMaxKeyBlocks][kKeyBlockBytes] = {};
    bool padded[kMaxKeyBlocks] = {};
    uint32_t blocks = 0;
};

constexpr KeyLayout MakeKeyLayout()
{
    KeyLayout k;
    for (const FieldSpan& r : kKeyRanges) {
        // Whole blocks; the last one ends with the range and may overlap the one before.
        for (size_t at = r.offset; at < r.offset + r.size; at += kKeyBlockBytes)
            k.offset[k.blocks++] = std::min(at, r.offset + r.size - kKeyBlockBytes);
    }
    for (uint32_t b = 0; b < k.blocks; ++b) {
        for (uint32_t i = 0; i < kKeyBlockBytes; ++i) {
            const size_t at = k.offset[b] + i;
            for (const FieldSpan& f : kKeyFields)
                k.cared[b][i] = k.cared[b][i] || (at >= f.offset && at < f.offset + f.size);
            k.padded[b] = k.padded[b] || !k.cared[b][i];
        }
    }
    return k;
}

constexpr KeyLayout kKeyLayout = MakeKeyLayout();

constexpr bool KeyCoversAllFields()
{
    for (const FieldSpan& f : kKeyFields) {
        for (size_t at = f.offset; at < f.offset + f.size; ++at) {
            bool inRange = false;
            for (const FieldSpan& r : kKeyRanges)
                inRange = inRange || (at >= r.offset && at < r.offset + r.size);
            if (!inRange)
                return false;
        }
    }
    return true;
}
static_assert(KeyCoversAllFields(), "every field of the key lies in its ranges");

// All ones where a block's byte is padding, so that the comparison ignores it.
template <uint32_t B>
Bytes16 PaddingOf()
{
    Bytes16 m;
    for (uint32_t i = 0; i < kKeyBlockBytes; ++i)
        m[i] = kKeyLayout.cared[B][i] ? 0 : 0xFF;
    return m;
}

template <uint32_t B>
Bytes16 BlockEqual(const uint8_t* state, const Bytes16* key)
{
    Bytes16 v;
    std::memcpy(&v, state + kKeyLayout.offset[B], sizeof v);
    Bytes16 equal = Bytes16(v == key[B]);
    if constexpr (kKeyLayout.padded[B])
        equal |= PaddingOf<B>();
    return equal;
}

template <uint32_t... B>
[[gnu::always_inline]] inline bool KeyMatches(const uint8_t* state, const Bytes16* key,
                                              std::integer_sequence<uint32_t, B...>)
{
    return AllSet((BlockEqual<B>(state, key) & ...));
}

// Whether `state` holds the bytes that `key` keeps.
[[gnu::always_inline]] inline bool KeyMatches(const RenderState& state, const uint8_t* key)
{
    return KeyMatches(reinterpret_cast<const uint8_t*>(&state.Key()), reinterpret_cast<const Bytes16*>(key),
                      std::make_integer_sequence<uint32_t, kKeyLayout.blocks>());
}

void SaveKey(const RenderState& state, uint8_t* key)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state.Key());
    for (uint32_t b = 0; b < kKeyLayout.blocks; ++b)
        std::memcpy(key + b * kKeyBlockBytes, bytes + kKeyLayout.offset[b], kKeyBlockBytes);
}

}  // namespace

// ---- Framebuffer ----

Framebuffer::Framebuffer(uint16_t w, uint16_t h, uint64_t textureFlags, kgfx::TextureFormat format)
{
    texture =
        kgfx::createTexture2D(w, h, false, 1, format, SamplerWithClamp(textureFlags | kgfx::Texture::RenderTarget));
    if (!kgfx::isValid(texture))
        return;
    kgfx::setName(texture, "Kiln::FrameBuffer:TEX");
    frameBuffer = kgfx::createFrameBuffer(1, &texture, false);
    if (!kgfx::isValid(frameBuffer))
        return;
    kgfx::setName(frameBuffer, "Kiln::FrameBuffer:FB");
    width = w;
    height = h;
}

Framebuffer::~Framebuffer()
{
    if (kgfx::isValid(frameBuffer))
        kgfx::destroy(frameBuffer);
    if (kgfx::isValid(texture))
        kgfx::destroy(texture);
}

// ---- Life cycle ----

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    Cleanup();
}

void Renderer::Initialize()
{
    vertexLayouts[0]
        .begin()
        .add(kgfx::Attrib::Position, 3, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    vertexLayouts[1]
        .begin()
        .add(kgfx::Attrib::Position, 2, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    kgfx::setDebug(kgfx::Debug::None);
    initialized = true;
}

void Renderer::Cleanup()
{
    currentState = RenderState();
    // A batch's state is read only while the batch holds draws (an empty batch takes the
    // current state with its first): the states of empty batches, as at every frame's start,
    // are not written for nothing.
    if (primaryVertexCount != 0)
        primaryState = RenderState();
    if (deferredVertexCount != 0)
        deferredState = RenderState();
    primaryKeyValid = false;
    spriteJoinVersion = kNoSpriteJoin;
}

void Renderer::Terminate()
{
    Cleanup();
    initialized = false;
}

// ---- Frame and views ----

void Renderer::SubmitBoth()
{
    SubmitPrimaryBatch();
    SubmitDeferredBatch();
    lastUsedDeferred = false;
}

void Renderer::SetViewRectFor(Framebuffer* target)
{
    if (target)
        viewRect = RectT<int>{0, 0, target->width, target->height};
    else
        viewRect = RectT<int>{0, 0, s3eSurfaceGetWidth(), s3eSurfaceGetHeight()};
}

void Renderer::Begin(Framebuffer* target)
{
    Begin(target, CIwColour{0, 0, 0, 0});
}

void Renderer::Begin(Framebuffer* target, CIwColour clear)
{
    SubmitBoth();
    currentView = 0;
    nextView = 0;
    AddView(target, &clear);
    kgfx::touch(0);
}

uint16_t Renderer::AddView(Framebuffer* target, const CIwColour* clear)
{
    const uint16_t view = nextView++;
    SubmitBoth();
    currentView = view;
    renderTarget = target;
    SetViewRectFor(target);
    kgfx::resetView(view);
    kgfx::setViewName(view, "Kiln::Renderer");
    kgfx::setViewMode(view, kgfx::ViewMode::DepthAscending);
    kgfx::setViewFrameBuffer(view, target ? target->frameBuffer : kgfx::FrameBufferHandle());
    kgfx::setViewRect(view, uint16_t(viewRect.x), uint16_t(viewRect.y), uint16_t(viewRect.width),
                      uint16_t(viewRect.height));
    if (clear) {
        clearColour = *clear;
        const uint32_t rgba = uint32_t(clear->r) << 24 | uint32_t(clear->g) << 16 | uint32_t(clear->b) << 8 | clear->a;
        kgfx::setViewClear(view, kgfx::Clear::Color, rgba, 1.0f, 0);
    }
    return view;
}

void Renderer::SetExistingView(uint16_t view, Framebuffer* target)
{
    SubmitBoth();
    currentView = view;
    renderTarget = target;
    SetViewRectFor(target);
}

void Renderer::SetRenderTarget(Framebuffer* target)
{
    SubmitBoth();
    if (target != renderTarget)
        AddView(target);
}

void Renderer::End()
{
    SubmitBoth();
    deferredVertexCount = deferredIndexCount = 0;
    primaryVertexCount = primaryIndexCount = 0;
    primaryVertexRoom = primaryIndexRoom = 0;
    primaryTvb = kgfx::TransientVertexBuffer();
    primaryTib = kgfx::TransientIndexBuffer();
    scissorHandle = 0xFFFF;

    lastDrawCalls = drawCallCounter;
    lastVertices = frameVertexCounter;
    lastIndices = frameIndexCounter;
    if (lastDrawCalls > maxDrawCalls)
        maxDrawCalls = lastDrawCalls;
    if (lastVertices > maxVertices)
        maxVertices = lastVertices;
    if (lastIndices > maxIndices)
        maxIndices = lastIndices;
    drawCallCounter = frameVertexCounter = frameIndexCounter = 0;
    currentState = RenderState();
}

void Renderer::DrawBatch()
{
    SubmitBoth();
}

void Renderer::SubmitPrimaryBatch()
{
    ReturnPrimaryTail();
    SubmitBGFXBatch(primaryState, primaryVertexCount, primaryIndexCount, primaryTvb, primaryTib);
    frameVertexCounter += primaryVertexCount;
    frameIndexCounter += primaryIndexCount;
    primaryVertexCount = primaryIndexCount = 0;
    primaryVertexRoom = primaryIndexRoom = 0;
    primaryKeyValid = false;
    spriteJoinVersion = kNoSpriteJoin;
}

void Renderer::SubmitDeferredBatch()
{
    if (deferredVertexCount == 0 || deferredIndexCount == 0) {
        deferredVertexCount = deferredIndexCount = 0;
        return;
    }
    // The copy goes right after the primary batch's data, as it would without the chunk;
    // the primary batch then cannot grow in place any more and ends at its next draw.
    ReturnPrimaryTail();
    const kgfx::VertexLayout& layout = GetVertexLayout(deferredState.Key().vertexLayout);
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    if (kgfx::allocTransientVertexBuffer(&tvb, deferredVertexCount, layout) &&
        kgfx::allocTransientIndexBuffer(&tib, deferredIndexCount)) {
        std::memcpy(tvb.data, deferredVertices, layout.getSize(deferredVertexCount));
        std::memcpy(tib.data, deferredIndices, deferredIndexCount * sizeof(uint16_t));
        SubmitBGFXBatch(deferredState, deferredVertexCount, deferredIndexCount, tvb, tib);
    }
    deferredVertexCount = deferredIndexCount = 0;
}

void Renderer::SubmitBGFXBatch(const RenderState& state, uint32_t vertexCount, uint32_t indexCount,
                               const kgfx::TransientVertexBuffer& tvb, const kgfx::TransientIndexBuffer& tib)
{
    if (vertexCount == 0 || indexCount == 0)
        return;
    kgfx::setTransform(state.Key().projView);
    kgfx::setVertexBuffer(0, &tvb, 0, vertexCount);
    kgfx::setIndexBuffer(&tib, 0, indexCount);

    UploadIfPending(state.texture);
    UploadIfPending(state.alphaTexture);
    UploadIfPending(state.maskTexture);
    ShaderProgramBGFX* program = state.Key().shader;
    if (!program) {
        const uint32_t flags = ShaderManager::CreateUberShaderFlagsFromState(state);
        program = shaderManager.GetUberShader(flags);
        if (!program)
            program = shaderManager.CreateUberShader(flags);
    }
    if (program)
        program->SetUniforms(state);

    kgfx::setState(state.Key().bgfxState | GetBgfxBlendMode(state.Key().blendMode), 0);

    if (state.Key().clipEnabled) {
        if (scissorHandle != 0xFFFF && scissorRect == state.Key().clipRect) {
            kgfx::setScissor(scissorHandle);
        } else {
            scissorRect = state.Key().clipRect;
            scissorHandle = kgfx::setScissor(uint16_t(scissorRect.x), uint16_t(scissorRect.y),
                                             uint16_t(scissorRect.width), uint16_t(scissorRect.height));
        }
    }

    const uint32_t depth = uint32_t(state.Key().sortKey) << 24 | (drawCallCounter & 0xFFFFFF);
    ++drawCallCounter;
    kgfx::submit(currentView, program ? program->GetProgram() : kgfx::ProgramHandle(), depth);
}

// ---- Queries ----

int32_t Renderer::GetSurfaceWidth() const
{
    return s3eSurfaceGetWidth();
}

int32_t Renderer::GetSurfaceHeight() const
{
    return s3eSurfaceGetHeight();
}

int32_t Renderer::GetScreenWidth() const
{
    return s3eSurfaceGetInt(S3E_SURFACE_DEVICE_WIDTH);
}

int32_t Renderer::GetScreenHeight() const
{
    return s3eSurfaceGetInt(S3E_SURFACE_DEVICE_HEIGHT);
}

kgfx::RendererType Renderer::getRendererType() const
{
    return kgfx::RendererType(g_s3eSurfaceGlobals.rendererType);
}

const CIwFVec2* Renderer::GetRectUVs(int rotation)
{
    switch (rotation) {
    case Rot90:
        return rectUVsRot90;
    case Rot180:
        return rectUVsRot180;
    case Rot270:
        return rectUVsRot270;
    default:
        return rectUVs;
    }
}

// ---- Batching ----

// Inlined into each draw operation: its out parameters then stay in registers.
[[gnu::always_inline]] inline bool Renderer::Reserve(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount,
                                                     uint8_t*& vertices, uint16_t*& indices,
                                                     uint32_t*& batchVertexCount, uint32_t*& batchIndexCount)
{
    // The draw takes room that the sprites counted on.
    spriteVertexEnd = 0;
    if (vertexCount == 0 || indexCount == 0)
        return false;
    // Only two layouts exist; vertices of any other could not be written.
    if (currentState.Key().vertexLayout > 1 || vertexCount > kMaxBatchVertices)
        return false;
    // Stored only when it changes: a store right before the key's wide loads of the same
    // bytes would keep them waiting.
    const uint64_t stateWord = (currentState.Key().bgfxState & ~kgfx::State::PtMask) | PTypeToBGFXMask(type);
    if (stateWord != currentState.Key().bgfxState)
        currentState.SetBgfxState(stateWord);

    // The common case: the draw continues the primary batch that took the previous one,
    // in its chunk, with a state that NeedsFlush would let join. The batch choice below
    // then picks the primary batch too (its sort key is the current one, and it took the
    // last draw).
    if (primaryKeyValid && !lastUsedDeferred && vertexCount <= primaryVertexRoom - primaryVertexCount &&
        indexCount <= primaryIndexRoom - primaryIndexCount &&
        (currentState.KeyVersion() == primaryKeyVersion || PrimaryKeyMatches()) &&
        // Equal handles first, in place: the look-up behind them need not be inlined here.
        (currentState.texture == primaryState.texture ||
         SameBackEndTexture(currentState.texture, primaryState.texture)) &&
        currentState.alphaTexture == primaryState.alphaTexture &&
        currentState.maskTexture == primaryState.maskTexture) {
        vertices = primaryTvb.data + primaryVertexCount * uint32_t(primaryTvb.stride);
        indices = reinterpret_cast<uint16_t*>(primaryTib.data) + primaryIndexCount;
        batchVertexCount = &primaryVertexCount;
        batchIndexCount = &primaryIndexCount;
        return true;
    }

    const bool primaryEmpty = primaryVertexCount == 0;
    const bool deferredEmpty = deferredVertexCount == 0;
    const int primaryScore = primaryEmpty ? 1 : (primaryState.Key().sortKey == currentState.Key().sortKey ? 2 : 0);
    const int deferredScore = deferredEmpty ? 1 : (deferredState.Key().sortKey == currentState.Key().sortKey ? 2 : 0);
    bool useDeferred;
    if (deferredScore != primaryScore)
        useDeferred = deferredScore > primaryScore;
    else if (deferredScore == 0)
        useDeferred = !lastUsedDeferred;  // flush the older one
    else
        useDeferred = lastUsedDeferred;

    if (useDeferred) {
        if (deferredEmpty || currentState.NeedsFlush(deferredState)) {
            SubmitDeferredBatch();
            deferredState = currentState;
        }
        const uint32_t stride = GetVertexLayout(currentState.Key().vertexLayout).getStride();
        const uint32_t vertexCapacity = kDeferredVertexBytes / stride;
        uint32_t freeVertices = vertexCapacity - deferredVertexCount;
        uint32_t freeIndices = kDeferredIndexCount - deferredIndexCount;
        if ((vertexCount > freeVertices || indexCount > freeIndices) && indexCount <= kDeferredIndexCount - 1 &&
            vertexCount <= vertexCapacity) {
            SubmitDeferredBatch();
            freeVertices = vertexCapacity;
            freeIndices = kDeferredIndexCount;
        }
        if (vertexCount > freeVertices || indexCount > freeIndices) {
            SubmitDeferredBatch();
            useDeferred = false;
        }
    }

    if (useDeferred) {
        frameVertexCounter += vertexCount;
        frameIndexCounter += indexCount;
        lastUsedDeferred = true;
        spriteJoinVersion = kNoSpriteJoin;
        const uint32_t stride = GetVertexLayout(deferredState.Key().vertexLayout).getStride();
        vertices = deferredVertices + deferredVertexCount * stride;
        indices = deferredIndices + deferredIndexCount;
        batchVertexCount = &deferredVertexCount;
        batchIndexCount = &deferredIndexCount;
        return true;
    }

    // A fresh copy may hold a NaN, which never compares equal: the key waits for a draw
    // that NeedsFlush lets join.
    bool joined = false;
    if (primaryVertexCount == 0) {
        primaryState = currentState;
    } else if (currentState.NeedsFlush(primaryState)) {
        SubmitPrimaryBatch();
        primaryState = currentState;
    } else {
        joined = true;
    }
    // Most draws fit in the batch's chunk.
    const bool fits = primaryVertexCount != 0 && vertexCount <= primaryVertexRoom - primaryVertexCount &&
                      indexCount <= primaryIndexRoom - primaryIndexCount;
    if (!fits && !ReservePrimary(vertexCount, indexCount))
        return false;
    if (joined)
        SavePrimaryKey();
    lastUsedDeferred = false;
    vertices = primaryTvb.data + primaryVertexCount * uint32_t(primaryTvb.stride);
    indices = reinterpret_cast<uint16_t*>(primaryTib.data) + primaryIndexCount;
    batchVertexCount = &primaryVertexCount;
    batchIndexCount = &primaryIndexCount;
    return true;
}

void Renderer::SavePrimaryKey()
{
    static_assert(kKeyLayout.blocks * kKeyBlockBytes == sizeof primaryKey, "the key's size in the header");
    primaryKeyValid = true;
    primaryKeyVersion = currentState.KeyVersion();
    spriteJoinVersion = kNoSpriteJoin;
    SaveKey(currentState, primaryKey);
}

bool Renderer::PrimaryKeyMatches()
{
    if (!KeyMatches(currentState, primaryKey))
        return false;
    primaryKeyVersion = currentState.KeyVersion();
    return true;
}

bool Renderer::PreDraw(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount, uint8_t*& vertices,
                       uint16_t*& indices, uint32_t*& batchVertexCount, uint32_t*& batchIndexCount)
{
    return Reserve(type, vertexCount, indexCount, vertices, indices, batchVertexCount, batchIndexCount);
}

bool Renderer::ReservePrimary(uint32_t vertexCount, uint32_t indexCount)
{
    if (primaryVertexCount != 0) {
        if (primaryVertexCount + vertexCount <= kMaxBatchVertices && GrowPrimary(vertexCount, indexCount))
            return true;
        // The batch cannot go on in place; new buffers start right after its data.
        ReturnPrimaryTail();
    }
    const kgfx::VertexLayout& layout = GetVertexLayout(primaryState.Key().vertexLayout);
    // Both rooms are checked before anything is taken, so that a draw that cannot be
    // placed takes nothing from either arena.
    const uint32_t vertexRoom =
        kgfx::getAvailTransientVertexBuffer(std::min(vertexCount + kChunkVertices, kMaxBatchVertices), layout);
    const uint32_t indexRoom = kgfx::getAvailTransientIndexBuffer(SaturatedSum(indexCount, kChunkIndices));
    if (vertexRoom < vertexCount || indexRoom < indexCount)
        return false;
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    if (!kgfx::allocTransientVertexBuffer(&tvb, vertexRoom, layout) ||
        !kgfx::allocTransientIndexBuffer(&tib, indexRoom))
        return false;
    if (primaryVertexCount != 0)
        SubmitPrimaryBatch();
    primaryTvb = tvb;
    primaryTib = tib;
    primaryVertexRoom = vertexRoom;
    primaryIndexRoom = indexRoom;
    return true;
}

bool Renderer::GrowPrimary(uint32_t vertexCount, uint32_t indexCount)
{
    // Vertex counts are bounded by kMaxBatchVertices; index counts only by 32 bits.
    const uint32_t vertices = primaryVertexCount + vertexCount;
    if (indexCount > UINT32_MAX - primaryIndexCount)
        return false;
    const uint32_t indices = primaryIndexCount + indexCount;
    // A whole chunk more where the arena has it, else just the draw's room.
    const uint32_t vertexRoom = std::max(primaryVertexRoom, vertices);
    if (vertexRoom != primaryVertexRoom &&
        !kgfx::resizeTransientVertexBuffer(&primaryTvb, std::min(vertices + kChunkVertices, kMaxBatchVertices)) &&
        !kgfx::resizeTransientVertexBuffer(&primaryTvb, vertices))
        return false;
    if (indices > primaryIndexRoom &&
        !kgfx::resizeTransientIndexBuffer(&primaryTib, SaturatedSum(indices, kChunkIndices)) &&
        !kgfx::resizeTransientIndexBuffer(&primaryTib, indices)) {
        if (vertexRoom != primaryVertexRoom)
            kgfx::resizeTransientVertexBuffer(&primaryTvb, primaryVertexRoom);
        return false;
    }
    primaryVertexRoom = primaryTvb.size / primaryTvb.stride;
    primaryIndexRoom = primaryTib.size / 2;
    return true;
}

void Renderer::ReturnPrimaryTail()
{
    if (primaryVertexCount == 0)
        return;
    // Shrinking fails only for buffers that are no longer the latest allocation; their
    // tail is lost, and they cannot grow either.
    if (primaryVertexRoom > primaryVertexCount)
        kgfx::resizeTransientVertexBuffer(&primaryTvb, primaryVertexCount);
    if (primaryIndexRoom > primaryIndexCount)
        kgfx::resizeTransientIndexBuffer(&primaryTib, primaryIndexCount);
    primaryVertexRoom = primaryVertexCount;
    primaryIndexRoom = primaryIndexCount;
}

// ---- Drawing ----

template <class Positions>
[[gnu::always_inline]] inline void Renderer::DrawVertices(PrimitiveType type, uint32_t count,
                                                          const Positions& positions, const CIwFVec2* uvs,
                                                          bool defaultUVs, const CIwColour* colours, bool singleColour,
                                                          uint32_t indexCount, const uint16_t* indices)
{
    uint8_t* vout;
    uint16_t* iout;
    uint32_t *vcount, *icount;
    if (!Reserve(type, count, indexCount, vout, iout, vcount, icount))
        return;
    const TextureData* entry = currentState.texture.resolvePtr();
    // rectUVs has four corners: a caller that draws more untextured-UV vertices cycles them.
    const bool cycleUVs = defaultUVs && entry && !uvs;
    if (cycleUVs)
        uvs = rectUVs;
    FillVertices(vout, currentState.Key().vertexLayout, count, positions, uvs, cycleUVs, colours, singleColour,
                 currentState, entry);
    FillIndices(iout, indexCount, indices, *vcount);
    *vcount += count;
    *icount += indexCount;
}

void Renderer::DrawPrimitive(PrimitiveType type, int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs,
                             const CIwColour* colours, bool singleColour, int32_t indexCount, const uint16_t* indices)
{
    if (!indices)
        indexCount = count;
    if (count <= 0 || indexCount <= 0 || !positions)
        return;
    DrawVertices(type, uint32_t(count), VecPositions{positions}, uvs, true, colours, singleColour, uint32_t(indexCount),
                 indices);
}

void Renderer::DrawPrimitiveAdvanced(PrimitiveType type, const float* xs, uint64_t xStride, const float* ys,
                                     uint64_t yStride, const float* zs, uint64_t zStride, uint64_t count,
                                     const CIwFVec2* uvs, const CIwColour* colours, bool singleColour,
                                     const uint16_t* indices, uint64_t indexCount)
{
    if (!indices || indexCount == 0 || count == 0 || count > kMaxBatchVertices || indexCount > UINT32_MAX)
        return;
    DrawVertices(type, uint32_t(count), StridedPositions(xs, xStride, ys, yStride, zs, zStride), uvs, false, colours,
                 singleColour, uint32_t(indexCount), indices);
}

void Renderer::DrawTriangles(int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs, const CIwColour* colours,
                             bool singleColour, int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(Triangles, count, positions, uvs, colours, singleColour, indexCount, indices);
}

void Renderer::DrawLines(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                         int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(Lines, count, positions, nullptr, colours, singleColour, indexCount, indices);
}

void Renderer::DrawLineStrip(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                             int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(LineStrip, count, positions, nullptr, colours, singleColour, indexCount, indices);
}

// The same vertices and indices as DrawVertices writes for the quad, with the checks that
// the sprite's join and its mapping hold in their place.
[[gnu::always_inline]] inline bool Renderer::DrawSpriteQuad(const CIwFVec3 positions[4], const CIwFVec2 uvs[4])
{
    if (!SpriteJoins(uvs))
        return false;
    QuadUV uv;
    std::memcpy(&uv.uv01, spriteUVs, sizeof uv.uv01);
    std::memcpy(&uv.uv23, spriteUVs + 4, sizeof uv.uv23);
    FillSetup f;
    SetUpPositions(f, currentState);
    SetUpColours(f, currentState, nullptr, false);
    const SpriteSlot slot = TakeSpriteSlot();
    if (f.translationOnly)
        FillQuad<0, false, true>(slot.vertices, VecPositions{positions}, uv, f);
    else
        FillQuad<0, false, false>(slot.vertices, VecPositions{positions}, uv, f);
    EndSprite(slot);
    return true;
}

void Renderer::KeepSpriteJoin()
{
    if (primaryKeyValid && !lastUsedDeferred && primaryVertexCount != 0 && currentState.Key().vertexLayout == 0 &&
        PTypeFromBGFXMask(currentState.Key().bgfxState) == Triangles &&
        currentState.KeyVersion() == primaryKeyVersion) {
        spriteJoinVersion = currentState.KeyVersion();
        spriteJoinTextures[0] = currentState.texture.handle;
        spriteJoinTextures[1] = currentState.alphaTexture.handle;
        spriteJoinTextures[2] = currentState.maskTexture.handle;
        spriteJoinReleases = textureDataReleases;
        spriteVertexEnd = primaryVertexCount + 4 * std::min((primaryVertexRoom - primaryVertexCount) / 4,
                                                            (primaryIndexRoom - primaryIndexCount) / 6);
        if (spriteUVsOf != currentState.texture.handle || spriteUVsReleases != textureDataReleases) {
            MapSprite(currentState.texture, spriteUVs);
            spriteUVsOf = currentState.texture.handle;
            spriteUVsReleases = textureDataReleases;
        }
    }
}

void Renderer::DrawQuadVertices(const CIwFVec3 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours,
                                bool singleColour)
{
    DrawVertices(Triangles, 4, VecPositions{positions}, uvs, true, colours, singleColour, 6, kQuadIndices);
    if (!colours)
        KeepSpriteJoin();
}

void Renderer::DrawQuad(const CIwFVec3 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours, bool singleColour)
{
    if (positions && !(colours == nullptr && DrawSpriteQuad(positions, uvs)))
        DrawQuadVertices(positions, uvs, colours, singleColour);
}

void Renderer::DrawRectVertices(float x0, float y0, float x1, float y1, const CIwFVec2 uvs[4])
{
    const CIwFVec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    DrawQuad(corners, uvs, nullptr, false);
}

namespace {

// A rectangle's corners as a quad's positions: (x, y, 0, 0) each, as VecPositions reads the
// corners stored with z 0.
struct RectCorners {
    float x0, y0, x1, y1;
    Float4 corner(uint32_t i) const { return Float4{i == 0 || i == 3 ? x0 : x1, i < 2 ? y0 : y1, 0, 0}; }
};

// The quads of the rectangles: FillLoop's vertices for their corners and coordinates, with
// the same arithmetic on the same values.
template <uint32_t Layout, bool Textured, bool Rotated, bool TranslationOnly>
void FillRects(uint8_t* out, const Renderer::TexturedRect* rects, uint32_t count, const FillSetup& setup)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    const FillSetup f = setup;
    if constexpr (Layout == 0 && TranslationOnly) {
        // A glyph's run under a model that only moves it, as SpriteRect::Fill draws a sprite:
        // the four corners are moved two to a register, from one load of the rectangle, and
        // the z and colour that every vertex shares are made once for the run. The sums are
        // Transform's, lane by lane: (corner + translation) + offset, z (0 + z) + -0.
        const Float4 shift = {f.translation[0], f.translation[1], f.translation[0], f.translation[1]};
        const Float4 offset = {f.offset[0], f.offset[1], f.offset[0], f.offset[1]};
        const float z = (0.0f + f.translation[2]) + f.offset[2];
        float colour;
        std::memcpy(&colour, &f.single, sizeof colour);
        const Float4 tail = {z, colour, z, colour};
        for (uint32_t q = 0; q < count; ++q) {
            Float4 corners, st;
            std::memcpy(&corners, &rects[q].x0, sizeof corners);
            std::memcpy(&st, &rects[q].u0, sizeof st);
            QuadUV uv;
            if constexpr (Textured) {
                uv.uv01 = MapCorners<Rotated>(__builtin_shufflevector(st, st, 0, 1, 2, 1), f);
                uv.uv23 = MapCorners<Rotated>(__builtin_shufflevector(st, st, 2, 3, 0, 3), f);
            }
            SpriteRect::FillMoved(out + q * 4 * sizeof(Vertex), (corners + shift) + offset, tail, uv.uv01, uv.uv23);
        }
        return;
    }
    for (uint32_t q = 0; q < count; ++q) {
        const Renderer::TexturedRect r = rects[q];
        QuadUV uv;
        if constexpr (Textured) {
            QuadST st(nullptr);
            st.st01 = Float4{r.u0, r.v0, r.u1, r.v0};
            st.st23 = Float4{r.u1, r.v1, r.u0, r.v1};
            uv = MapQuad<Rotated>(st, f);
        }
        FillQuad<Layout, false, TranslationOnly>(out + q * 4 * sizeof(Vertex), RectCorners{r.x0, r.y0, r.x1, r.y1}, uv,
                                                 f);
    }
}

template <uint32_t Layout, bool Textured, bool Rotated>
void FillRectsMoved(uint8_t* out, const Renderer::TexturedRect* rects, uint32_t count, const FillSetup& f)
{
    if (f.translationOnly)
        FillRects<Layout, Textured, Rotated, true>(out, rects, count, f);
    else
        FillRects<Layout, Textured, Rotated, false>(out, rects, count, f);
}

template <uint32_t Layout>
void FillRectsOfLayout(uint8_t* out, const Renderer::TexturedRect* rects, uint32_t count, const FillSetup& f,
                       bool textured, bool rotated)
{
    if (!textured)
        FillRectsMoved<Layout, false, false>(out, rects, count, f);
    else if (!rotated)
        FillRectsMoved<Layout, true, false>(out, rects, count, f);
    else
        FillRectsMoved<Layout, true, true>(out, rects, count, f);
}

}  // namespace

void Renderer::DrawRects(const TexturedRect* rects, uint32_t count)
{
    // Within the indices' reach, as a DrawPrimitive's count is.
    if (!rects || count == 0 || count > kMaxBatchVertices / 4)
        return;
    // A text's rectangles were last read a frame ago: all their cache lines are asked for at
    // once, while the batch is chosen, instead of one miss after the other.
    for (uint32_t q = 0; q < count; q += 64 / sizeof(TexturedRect))
        __builtin_prefetch(rects + q);
    uint8_t* vout;
    uint16_t* iout;
    uint32_t *vcount, *icount;
    if (!Reserve(Triangles, count * 4, count * 6, vout, iout, vcount, icount))
        return;
    const TextureData* entry = currentState.texture.resolvePtr();
    FillSetup f;
    SetUpPositions(f, currentState);
    SetUpColours(f, currentState, nullptr, false);
    const bool rotated = SetUpMapping(f, entry, nullptr, false);
    if (currentState.Key().vertexLayout == 0)
        FillRectsOfLayout<0>(vout, rects, count, f, entry != nullptr, rotated);
    else
        FillRectsOfLayout<1>(vout, rects, count, f, entry != nullptr, rotated);
    typedef uint16_t Index8 __attribute__((vector_size(16)));
    Index8 quad = Index8{0, 1, 2, 0, 2, 3, 0, 0} + uint16_t(*vcount);
    for (uint32_t q = 0; q < count; ++q, quad += 4) {
#if defined(__SSE2__)
        // Eight bytes and four, each stored from the register: a copy of six indices would
        // go through the stack at every quad.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(iout + q * 6), __m128i(quad));
        const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(__m128i(quad), 8));
        std::memcpy(iout + q * 6 + 4, &last, sizeof last);
#else
        std::memcpy(iout + q * 6, &quad, 6 * sizeof(uint16_t));
#endif
    }
    *vcount += count * 4;
    *icount += count * 6;
}

// As DrawPrimitiveAdvanced with x and y from the vectors and z 0: no default texture
// coordinates.
void Renderer::DrawQuad(const CIwFVec2 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours, bool singleColour)
{
    if (positions)
        DrawVertices(Triangles, 4, Vec2Positions{positions}, uvs, false, colours, singleColour, 6, kQuadIndices);
}

}  // namespace Kiln
