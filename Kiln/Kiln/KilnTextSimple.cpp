#include "Kiln/KilnTextSimple.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextHTMLDocumentNode.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextTextNode.h"

#include "s3eSurface.h"
#include "s3eTextInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kiln {

namespace {

// The letter steps of the platform's edit buffer over the text's bytes; it only reads them.
s3eTextInput::s3eTextEditBuffer LettersOf(const String& text)
{
    s3eTextInput::s3eTextEditBuffer buffer;
    buffer.text = const_cast<char*>(text.c_str());
    buffer.length = uint64(text.length());
    buffer.capacity = buffer.length;
    return buffer;
}

// How much the model transform scales: its x axis length, also when it rotates.
float ModelScale(const float* model)
{
    // Element of column c and row r.
    const auto m = [model](int c, int r) { return model[c * 3 + r]; };
    if (std::fabs(m(1, 0)) < 0.001f)
        return m(0, 0);
    return std::sqrt(m(0, 1) * (m(1, 0) * m(0, 1) - m(0, 0) * m(1, 1)) / m(1, 0));
}

// The change of normalised x from (0, 0, 0) to (1, 0, 0) under the projection.
float ProjectionScaleX(const float* projView)
{
    const auto p = [projView](int c, int r) { return projView[c * 4 + r]; };
    if (p(2, 3) == 0)
        return p(0, 0);
    return (p(0, 0) + p(3, 0)) / (p(0, 3) + p(3, 3)) - p(3, 0) / p(3, 3);
}

}  // namespace

TextSimple::TextSimple() = default;

TextSimple::~TextSimple()
{
    _rootNode = nullptr;
}

text::Node* TextSimple::GetRootNode()
{
    if (_textDirty && _font) {
        _textDirty = false;
        _layoutDirty = true;
        unsigned int counter = 0;
        // A plain root that nobody else holds takes the new characters in place.
        text::TextNode* plain = _rootIsPlain && _rootNode && _rootNode->GetRefCount() == 1
                                    ? static_cast<text::TextNode*>(_rootNode.Get())
                                    : nullptr;
        if (!plain)
            _rootNode = nullptr;
        _rootIsPlain = false;
        if (_textMode == TEXT_MODE_MARKUP) {
            Ptr<text::HTMLDocumentNode> document(new text::HTMLDocumentNode(_text.c_str(), counter));
            if (document->IsParsed())
                _rootNode = document;
        }
        // Markup that does not parse is shown as it is written.
        if (_rootNode.Get() == plain) {
            if (plain)
                plain->SetCharacters(_text.c_str(), _text.length(), _textMode, counter);
            else
                _rootNode = new text::TextNode(_text.c_str(), _text.length(), _textMode, counter);
            _rootIsPlain = true;
        }
        _renderableGlyphs = int32_t(counter);
    }
    if (_layoutDirty && _rootNode && _font) {
        _layoutDirty = false;
        text::Aligner aligner;
        aligner.SetFont(_font);
        aligner.SetStyle(GetStyle());
        aligner.SetBox(int32_t(_width), int32_t(_height));
        // The one text node is put in one run, and nothing moves its symbols after.
        if (_rootIsPlain)
            aligner.FinishWhilePutting();
        aligner.Begin();
        _rootNode->Resize(aligner);
        aligner.End();
        _linesCount = aligner.GetLinesCount();
        _rootNode->FinalPass(aligner);
        const float s = aligner.GetScaleFactor();
        const float* rect = aligner.GetTextRect();
        _textX = rect[0] / s;
        _textY = rect[1] / s;
        _textWidth = rect[2] / s;
        _textHeight = rect[3] / s;
    }
    return _rootNode;
}

void TextSimple::RebuildIfNecessary()
{
    GetRootNode();
}

void TextSimple::Draw(Renderer* renderer)
{
    GetRootNode();
    // Without its font a text keeps its layout but cannot draw: its glyphs belonged to the
    // font it let go of.
    if (!renderer || !_rootNode || !_font)
        return;
    RenderState& state = renderer->currentState;
    const CIwColour base = state.GetColor(true);
    // Inlined into both ways of keeping the state.
    const auto drawNodes = [&]() __attribute__((always_inline))
    {
        state.SetOffset(_posX, _posY);
        state.SetColorBlend(_style.color, true);
        if (_font->IsSDF()) {
            // Smoothing in screen pixels: the font's pixel size as it ends up on the surface.
            const float surfaceWidth = float(s3eSurfaceGetWidth());
            const float j = ModelScale(state.model) * float(_style.fontSize2Scale) *
                            std::sqrt(surfaceWidth * 0.5f * ProjectionScaleX(state.Key().projView));
            state.SetSdfEnabled(true);
            state.SetSdfOutlineColor(_style.sdfOutlineColor);
            const float params[4] = {_style.sdfWeight, j / _style.sdfContrast, _style.sdfOutlineWidth,
                                     j / _style.sdfOutlineContrast};
            state.SetSdfParams(params);
        }
        _rootNode->Draw(renderer, base, _glyphLimit);
    };
    // The text changes the offset, the colour and the textures, and the batch key only with a
    // distance-field font or after a draw of other primitives than its triangles: only then
    // is the whole state kept to be put back (its key's version with it).
    if (_font->IsSDF() || PTypeFromBGFXMask(state.Key().bgfxState) != Video::Triangles) {
        const RenderState saved = state;
        drawNodes();
        state = saved;
        return;
    }
    const float savedX = state.offsetX, savedY = state.offsetY;
    const CIwColour savedColour = state.colour;
    const TextureRef savedTexture = state.texture, savedAlphaTexture = state.alphaTexture;
    drawNodes();
    state.SetOffset(savedX, savedY);
    state.colour = savedColour;
    state.SetTexture(savedTexture, savedAlphaTexture);
}

void TextSimple::_CollectSymbols(std::vector<Symbol*>& symbols, float& lineHeight)
{
    symbols.clear();
    lineHeight = 0;
    if (text::Node* root = GetRootNode())
        root->GetSymbols(symbols);
    const int32_t lines = _linesCount;
    lineHeight = lines > 0 ? _textHeight / float(lines) : 0;
}

int32_t TextSimple::_LineOf(const Symbol& symbol, float lineHeight) const
{
    if (!(lineHeight > 0) || _linesCount <= 0)
        return 0;
    const float line = std::trunc((symbol.rect[1] + symbol.rect[3] * 0.5f - _textY) / lineHeight);
    return int32_t(std::clamp(line, 0.0f, float(_linesCount - 1)));
}

float TextSimple::_EmptyLineX() const
{
    if (_style.hAlign == TextStyle::HALIGN_CENTER)
        return _width * 0.5f;
    if (_style.hAlign == TextStyle::HALIGN_RIGHT)
        return _width;
    return 0;
}

int TextSimple::GetCursorIndexByCoordinates(float x, float y)
{
    std::vector<Symbol*> symbols;
    float lh = 0;
    _CollectSymbols(symbols, lh);
    if (symbols.empty())
        return 0;
    int32_t target = 0;
    if (lh > 0 && _linesCount > 0) {
        const float line = std::trunc((y - _textY) / lh);
        target = int32_t(std::clamp(line, 0.0f, float(_linesCount - 1)));
    }

    const size_t n = symbols.size();
    size_t k = 0;
    const Symbol* above = nullptr;
    while (k < n && _LineOf(*symbols[k], lh) < target)
        above = symbols[k++];

    const s3eTextInput::s3eTextEditBuffer letters = LettersOf(_text);
    if (k < n && _LineOf(*symbols[k], lh) == target) {
        // Walk the letters of the line and keep the boundary nearest to x.
        int64 d = symbols[k]->index;
        float best = std::numeric_limits<float>::infinity();
        int64 answer = d;
        while (true) {
            const int64 f = letters.cursorToNextLetter(d);
            if (f <= d)
                break;
            if (symbols[k]->index >= f || _LineOf(*symbols[k], lh) != target)
                break;
            float right = -std::numeric_limits<float>::infinity();
            float left = std::numeric_limits<float>::infinity();
            size_t j = k;
            for (; j < n && symbols[j]->index < f && _LineOf(*symbols[j], lh) == target; ++j) {
                const Symbol& s = *symbols[j];
                right = std::max({right, s.rect[0] + s.rect[2], s.rect[0] + s.advance});
                left = std::min(left, s.rect[0]);
            }
            const float dr = std::fabs(right - x);
            const float dl = std::fabs(left - x);
            if (dr < std::min(dl, best))
                answer = f;
            else if (dl < best)
                answer = d;
            best = std::min({best, dl, dr});
            if (j >= n || _LineOf(*symbols[j], lh) != target)
                break;
            d = f;
            k = j;
        }
        return int(answer);
    }

    // The line has no symbols (an empty line, or below the text): count line feeds on from
    // the last symbol above it.
    int64 pos = above ? above->index : 0;
    int32_t line = above ? _LineOf(*above, lh) : 0;
    const char* bytes = _text.c_str();
    const int64 length = _text.length();
    while (pos < length && line < target) {
        if (bytes[pos] == '\n')
            ++line;
        ++pos;
    }
    return int(pos);
}

void TextSimple::GetCursorCoordinatesByIndex(int index, float& x, float& y, float& lineHeight)
{
    std::vector<Symbol*> symbols;
    float lh = 0;
    _CollectSymbols(symbols, lh);
    int32_t line = 0;
    if (symbols.empty()) {
        x = _EmptyLineX();
    } else if (index <= 0) {
        x = symbols.front()->rect[0];
    } else {
        const s3eTextInput::s3eTextEditBuffer letters = LettersOf(_text);
        const int64 prev = letters.cursorToPreviousLetter(index);
        const int64 next = letters.cursorToNextLetter(index);
        const size_t n = symbols.size();
        size_t m = 0;
        while (m < n && symbols[m]->index < prev)
            ++m;
        size_t a = m;
        while (a < n && symbols[a]->index < index)
            ++a;
        size_t b = a;
        while (b < n && symbols[b]->index < next)
            ++b;
        if (a > m) {
            // After the letter before the cursor, on that letter's line.
            x = -std::numeric_limits<float>::infinity();
            for (size_t i = m; i < a; ++i)
                x = std::max(x, symbols[i]->rect[0] + symbols[i]->advance);
            line = _LineOf(*symbols[m], lh);
        } else if (b > a) {
            x = std::numeric_limits<float>::infinity();
            for (size_t i = a; i < b; ++i)
                x = std::min(x, symbols[i]->rect[0]);
            line = _LineOf(*symbols[a], lh);
        } else {
            // No symbols around the cursor: the start of a line further down.
            const Symbol* last = symbols.front();
            for (const Symbol* s : symbols)
                if (s->index <= index)
                    last = s;
            line = _LineOf(*last, lh);
            const char* bytes = _text.c_str();
            const int32_t end = std::min(index, _text.length());
            for (int32_t i = std::max(last->index, 0); i < end; ++i)
                line += bytes[i] == '\n';
            x = _EmptyLineX();
        }
    }
    y = float(line) * lh + _textY;
    lineHeight = lh;
}

}  // namespace Kiln
