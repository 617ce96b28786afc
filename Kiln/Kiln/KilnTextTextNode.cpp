#include "Kiln/KilnTextTextNode.h"

#include "Kiln/KilnRenderer.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Kiln {

namespace {

// Bytes of a sequence by the top five bits of its lead byte; 0 marks a byte that cannot
// start one.
constexpr uint8_t LOOKUP_BY_TOP5[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                        0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 3, 3, 4, 0};
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCapitalSharpS = 0x1E9E;

}  // namespace

uint32_t DecodeUTF8Codepoint(const char* text, int32_t length, int32_t& consumed)
{
    consumed = 1;
    const uint8_t lead = uint8_t(text[0]);
    const int32_t n = LOOKUP_BY_TOP5[lead >> 3];
    if (n == 0)
        return kReplacement;
    if (n == 1)
        return lead;
    if (n > length)
        return lead;
    static constexpr uint8_t kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t cp = lead & kLeadMask[n];
    for (int32_t i = 1; i < n; ++i) {
        const uint8_t b = uint8_t(text[i]);
        if ((b & 0xC0) != 0x80)
            return lead;
        cp = cp << 6 | (b & 0x3F);
    }
    consumed = n;
    return cp;
}

namespace text {

TextNode::TextNode(const char* text, int32_t length, TextMode mode, unsigned int& counter)
{
    SetCharacters(text, length, mode, counter);
}

void TextNode::SetCharacters(const char* text, int32_t length, TextMode mode, unsigned int& counter)
{
    const size_t bytes = size_t(length > 0 ? length : 0);
    // At most one symbol per byte: the only character written twice takes three bytes, or
    // two when it is the upper case of a lower-case letter. Made where they stay, in one go;
    // the record's fields are then set in place (a record built aside and copied in costs
    // more than its fields). A symbol kept from an earlier text keeps its old position and
    // glyph until the next layout, which sets them for every symbol.
    _quadsMade = false;
    _symbols.resize(bytes);
    Symbol* const first = _symbols.data();
    Symbol* out = first;
    // Read once: a symbol's fields could otherwise be the caller's counter as far as the
    // compiler knows.
    const unsigned int base = counter;
    // One loop per mode, so that no character asks which mode it is in.
    const auto decode = [&](auto modeConstant) {
        constexpr TextMode kMode = decltype(modeConstant)::value;
        for (int32_t offset = 0; offset < length;) {
            if constexpr (kMode == TEXT_MODE_PLAIN) {
                // Runs of ASCII, most of any text, eight bytes at a time: each byte is its own
                // character, without a test of its own.
                while (length - offset >= 8) {
                    uint64_t word;
                    std::memcpy(&word, text + offset, sizeof word);
                    if (const uint64_t high = word & 0x8080808080808080u) {
                        // The ASCII bytes before the first that is not, each its own character
                        // too: the lowest byte is the first in memory.
                        const int32_t ascii = __builtin_ctzll(high) / 8;
                        for (int32_t k = 0; k < ascii; ++k) {
                            out[k].index = int32_t(base + unsigned(offset + k));
                            out[k].codepoint = uint32_t(word >> (8 * k)) & 0xFF;
                        }
                        out += ascii;
                        offset += ascii;
                        break;
                    }
                    // Unrolled, each byte read as it is: a loop shifting the word costs more than
                    // twice as much per character.
                    const unsigned first = base + unsigned(offset);
#pragma GCC unroll 8
                    for (int32_t k = 0; k < 8; ++k) {
                        out[k].index = int32_t(first + unsigned(k));
                        out[k].codepoint = uint8_t(text[offset + k]);
                    }
                    out += 8;
                    offset += 8;
                }
                if (offset >= length)
                    break;
            }
            int32_t consumed = 1;
            // ASCII, most of any text, decodes to itself.
            uint32_t cp = uint8_t(text[offset]);
            if (cp >= 0x80)
                cp = DecodeUTF8Codepoint(text + offset, length - offset, consumed);
            if constexpr (kMode == TEXT_MODE_UPPERCASE)
                cp = uint32_t(utf8proc_toupper(utf8proc_int32_t(cp)));
            else if constexpr (kMode == TEXT_MODE_MASKED)
                cp = '*';
            const int32_t index = int32_t(base + unsigned(offset));
            // Fonts rarely have the capital sharp s; it is written as the two letters it stands for.
            if (cp == kCapitalSharpS) {
                out->index = index;
                out->codepoint = 'S';
                ++out;
                cp = 'S';
            }
            out->index = index;
            out->codepoint = cp;
            ++out;
            offset += consumed;
        }
    };
    if (mode == TEXT_MODE_UPPERCASE)
        decode(std::integral_constant<TextMode, TEXT_MODE_UPPERCASE>());
    else if (mode == TEXT_MODE_MASKED)
        decode(std::integral_constant<TextMode, TEXT_MODE_MASKED>());
    else
        decode(std::integral_constant<TextMode, TEXT_MODE_PLAIN>());
    _symbols.resize(size_t(out - first));
    counter = base + unsigned(bytes);
}

TextNode::~TextNode() = default;

void TextNode::_Resize(Aligner& aligner)
{
    _quadsMade = false;
    if (const FontSimple* font = aligner.GetFont()) {
        aligner.PutCharacters(_symbols.data(), _symbols.data() + _symbols.size(), *font);
        return;
    }
    // Without a font nothing is placed.
    for (Symbol& symbol : _symbols) {
        symbol.x = 0;
        symbol.y = 0;
        symbol.glyph = nullptr;
    }
}

void TextNode::_FinalPass(Aligner& aligner)
{
    _quadsMade = false;
    if (aligner.AreSymbolsFinished())
        return;
    const int32_t top = int32_t(aligner.GetTextRect()[1]);
    UnitDivisor(aligner.GetScaleFactor()).Apply([this, top](const auto& divide) {
        for (Symbol& symbol : _symbols) {
            if (symbol.glyph) {
                FinishSymbolRect(symbol, top, divide, symbol.glyph->width, symbol.glyph->height);
                symbol.advance = divide(float(symbol.glyph->xAdvance));
            } else {
                symbol.y = int16_t(symbol.y + top);
                for (float& r : symbol.rect)
                    r = 0;
                symbol.advance = 0;
            }
        }
    });
}

namespace {

// The most glyphs one draw of a text node sends.
constexpr size_t kRunQuads = 256;

}  // namespace

void TextNode::_MakeQuads()
{
    _rects.clear();
    _drawn.clear();
    _runs.clear();
    for (const Symbol& symbol : _symbols) {
        const Glyph* glyph = symbol.glyph;
        const float* r = symbol.rect;
        if (!glyph || r[2] == 0 || r[3] == 0)
            continue;
        const float u = glyph->u, v = glyph->v;
        _rects.push_back({r[0], r[1], r[0] + r[2], r[1] + r[3], u, v, u + glyph->uvWidth, v + glyph->uvHeight});
        _drawn.push_back(Drawn{glyph->texture.Get(), symbol.index});
    }
    // The runs Draw would find among the glyphs with none held back.
    for (size_t i = 0; i < _drawn.size();) {
        const Texture* texture = _drawn[i].texture;
        Run run{texture ? texture->getRef() : TextureRef(), uint32_t(i), uint32_t(i), 0};
        for (; run.end < _drawn.size() && run.end - i < kRunQuads && _drawn[run.end].texture == texture; ++run.end)
            run.highestIndex = std::max(run.highestIndex, uint32_t(_drawn[run.end].index));
        _runs.push_back(run);
        i = run.end;
    }
    _quadsMade = true;
}

void TextNode::Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit)
{
    if (!_quadsMade)
        _MakeQuads();
    RenderState& state = renderer->currentState;
    const auto drawRun = [&](size_t begin, size_t end) { renderer->DrawRects(&_rects[begin], uint32_t(end - begin)); };
    // Most texts show every glyph: their runs are known without looking at each glyph.
    bool allShown = true;
    for (const Run& run : _runs)
        allShown = allShown && run.highestIndex < glyphLimit;
    if (allShown) {
        for (const Run& run : _runs) {
            state.SetTexture(run.texture);
            drawRun(run.begin, run.end);
        }
        DrawChildren(renderer, baseColor, glyphLimit);
        return;
    }
    const size_t count = _drawn.size();
    for (size_t i = 0; i < count;) {
        if (uint32_t(_drawn[i].index) >= glyphLimit) {
            ++i;
            continue;
        }
        const Texture* texture = _drawn[i].texture;
        size_t end = i + 1;
        while (end < count && end - i < kRunQuads && _drawn[end].texture == texture &&
               uint32_t(_drawn[end].index) < glyphLimit)
            ++end;
        state.SetTexture(texture);
        drawRun(i, end);
        i = end;
    }
    DrawChildren(renderer, baseColor, glyphLimit);
}

void TextNode::GetSymbols(std::vector<Symbol*>& symbols)
{
    // The caller may change what it is handed.
    _quadsMade = false;
    for (Symbol& symbol : _symbols)
        if (symbol.glyph)
            symbols.push_back(&symbol);
    Node::GetSymbols(symbols);
}

}  // namespace text
}  // namespace Kiln
