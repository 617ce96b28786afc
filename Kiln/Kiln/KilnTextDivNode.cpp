/*
 * Implements a span of text with its own colour, font and distance-field look. Attributes are
 * stored first, each with a mark that the span set it; layout then fills the unmarked
 * distance-field values from the aligner and hands it the span's font. Drawing applies the result
 * to the renderer's state, draws the children under it and puts the old state back.
 */
#include "Kiln/KilnTextDivNode.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextAligner.h"

#include <cstdlib>

namespace Kiln {
namespace text {

DivNode::DivNode() = default;

DivNode::~DivNode() = default;

void DivNode::SetColor(CIwColour color)
{
    _color = color;
    _hasColor = true;
}

void DivNode::SetAttribute(const char* name, const char* value)
{
    // An attribute without a value changes nothing, so the span goes on inheriting it.
    if (!value)
        return;
    if (NameIs(name, {"c", "color"})) {
        SetColor(Hex2color(value));
    } else if (NameIs(name, {"f", "font"})) {
        ResourceManager* manager = Singleton<ResourceManager>::GetIfAny();
        if (!manager)
            return;
        // Fonts named by texts belong to the font group, whatever group is loading now.
        const ResourceGroup previous = manager->GetCurrentGroup();
        // The current group is shared by all users of the manager, so it is switched just for this
        // lookup and put back straight after.
        manager->SetCurrentGroup(RG_FONTS);
        _font = manager->GetFont(value);
        manager->SetCurrentGroup(previous);
    } else if (NameIs(name, {"oc", "outlinecolor"})) {
        const CIwColour c = Hex2color(value);
        const uint8_t channels[4] = {c.r, c.g, c.b, c.a};
        // Maps a byte to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
        for (int i = 0; i < 4; ++i)
            _sdfOutlineColor[i] = float(channels[i]) / 255.0f;
        _hasOutlineColor = true;
    } else {
        // The distance-field numbers: each one set marks itself as the span's own.
        struct {
            const char* shortName;
            const char* longName;
            float& value;
            bool& set;
        } numbers[] = {
            {"w", "weight", _sdfWeight, _hasWeight},
            {"co", "contrast", _sdfContrast, _hasContrast},
            {"ow", "outlinewidth", _sdfOutlineWidth, _hasOutlineWidth},
            {"oco", "outlinecontrast", _sdfOutlineContrast, _hasOutlineContrast},
        };
        // The entries hold references, so writing through them changes the span's own members. A
        // name that matches no entry is ignored.
        for (auto& n : numbers) {
            if (NameIs(name, {n.shortName, n.longName})) {
                n.value = float(std::atof(value));
                n.set = true;
            }
        }
    }
}

void DivNode::_Resize(Aligner& aligner)
{
    if (_font)
        aligner.SetFont(_font);
    // What the span leaves unset looks as the text around it does.
    if (!_hasOutlineColor)
        for (int i = 0; i < 4; ++i)
            _sdfOutlineColor[i] = aligner.GetSdfOutlineColor()[i];
    // The marks stay false when a value is inherited, so the next layout takes it from the aligner
    // again instead of keeping this one.
    if (!_hasWeight)
        _sdfWeight = aligner.GetSdfWeight();
    if (!_hasContrast)
        _sdfContrast = aligner.GetSdfContrast();
    if (!_hasOutlineWidth)
        _sdfOutlineWidth = aligner.GetSdfOutlineWidth();
    if (!_hasOutlineContrast)
        _sdfOutlineContrast = aligner.GetSdfOutlineContrast();
    // No attribute sets the size, so it is taken from the text at every layout and kept for Draw.
    _fontSize2Scale = aligner.GetFontSize2Scale();
}

void DivNode::Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit)
{
    RenderState& state = renderer->currentState;
    // A full copy, because the colour and distance-field settings below must not reach what is
    // drawn after this span.
    const RenderState saved = state;
    if (_hasColor) {
        // The span's colour replaces the text's own, over the colour around the text.
        state.SetColor(baseColor, true);
        state.SetColorBlend(_color, true);
    }
    if (_font) {
        state.SetSdfEnabled(_font->IsSDF());
        if (state.Key().sdfEnabled) {
            state.SetSdfOutlineColor(_sdfOutlineColor);
            // Dividing by the contrast makes the parameter grow with the text size: size 32 with
            // contrast 0.5 gives 64.
            const float scale = float(_fontSize2Scale);
            const float params[4] = {_sdfWeight, scale / _sdfContrast, _sdfOutlineWidth, scale / _sdfOutlineContrast};
            state.SetSdfParams(params);
        }
    }
    // Children receive the base colour, not the span's, so a nested span with a colour starts from
    // the base again and does not multiply with this one.
    DrawChildren(renderer, baseColor, glyphLimit);
    state = saved;
}

}  // namespace text
}  // namespace Kiln
