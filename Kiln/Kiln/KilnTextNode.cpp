#include "Kiln/KilnTextNode.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTextAligner.h"

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Kiln {
namespace text {

Node::~Node()
{
    // Siblings are released one by one here: a long run of them would otherwise be
    // destroyed recursively, one stack frame per sibling.
    Ptr<Node> next = std::move(_next);
    while (next && next->GetRefCount() == 1) {
        Ptr<Node> after = std::move(next->_next);
        next = std::move(after);
    }
}

void Node::Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit)
{
    DrawChildren(renderer, baseColor, glyphLimit);
}

void Node::GetSymbols(std::vector<Symbol*>& symbols)
{
    for (Node* child = _firstChild; child; child = child->_next)
        child->GetSymbols(symbols);
}

void Node::AppendNode(Node* child)
{
    if (!child)
        return;
    if (_lastChild)
        _lastChild->_next = child;
    else
        _firstChild = child;
    _lastChild = child;
}

void Node::DrawChildren(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit)
{
    for (Node* child = _firstChild; child; child = child->_next)
        child->Draw(renderer, baseColor, glyphLimit);
}

void Node::Resize(Aligner& aligner)
{
    // Pen, line and extent flow on through the whole tree; only the font is scoped (no node
    // changes the aligner's style block).
    const Ptr<FontSimple> saved = aligner.GetFont();
    _Resize(aligner);
    for (Node* child = _firstChild; child; child = child->_next)
        child->Resize(aligner);
    aligner.SetFont(saved);
}

void Node::FinalPass(Aligner& aligner)
{
    _FinalPass(aligner);
    for (Node* child = _firstChild; child; child = child->_next)
        child->FinalPass(aligner);
}

void Node::_Resize(Aligner&) {}

void Node::_FinalPass(Aligner&) {}

CIwColour Hex2color(const char* value)
{
    const size_t length = value ? std::strlen(value) : 0;
    if (length < 6)
        return CIwColour{255, 255, 255, 255};
    // Read as "%x" would: no "#" prefix, the low 32 bits of what strtoul makes of it.
    const uint32_t v = uint32_t(std::strtoul(value, nullptr, 16));
    const uint8_t alpha = length == 6 ? 255 : uint8_t(v >> 24);
    return CIwColour{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), alpha};
}

int attrToInt(const char* value, bool& percent)
{
    percent = false;
    if (!value)
        return 0;
    const size_t length = std::strlen(value);
    percent = length > 0 && value[length - 1] == '%';
    return std::atoi(value);
}

bool NameIs(const char* value, std::initializer_list<const char*> names)
{
    if (!value)
        return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const char* name : names) {
        size_t i = 0;
        while (value[i] && fold(value[i]) == fold(name[i]))
            ++i;
        if (!value[i] && !name[i])
            return true;
    }
    return false;
}

UnitDivisor::UnitDivisor(float s) : scale(s), inverse(0)
{
    int exponent = 0;
    // Far from the ends of the range, so that neither the inverse nor a product of it with a
    // symbol's coordinate leaves the normal floats.
    if (std::fabs(std::frexp(s, &exponent)) == 0.5f && exponent > -100 && exponent < 100)
        inverse = 1.0f / s;
}

void FinishSymbolRect(Symbol& symbol, const Aligner& aligner, int width, int height)
{
    const int32_t top = int32_t(aligner.GetTextRect()[1]);
    UnitDivisor(aligner.GetScaleFactor()).Apply([&](const auto& divide) {
        FinishSymbolRect(symbol, top, divide, width, height);
    });
}

void DrawSymbolQuad(Renderer* renderer, const Symbol& symbol, float u, float v, float du, float dv)
{
    const float* r = symbol.rect;
    const CIwFVec2 uvs[4] = {{u, v}, {u + du, v}, {u + du, v + dv}, {u, v + dv}};
    renderer->DrawRect(r[0], r[1], r[0] + r[2], r[1] + r[3], uvs);
}

}  // namespace text
}  // namespace Kiln
