/*
 * Stores a text without ever drawing it and answers every tap and touch with false, so input is
 * left unhandled here.
 */
#include "TEV/TEVLabelInput.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(LabelInput, "LabelInput");

LabelInput::LabelInput() : Area(BG_NONE)
{
    AcceptTap(false);
    AcceptTouch(false);
}

LabelInput::~LabelInput() = default;

void LabelInput::DrawContent(DrawParams params)
{
    Area::DrawContent(params);
}

void LabelInput::SetText(const char* value)
{
    text = Kiln::String(value ? value : "");
}

// The pointer leads into the stored string, so it must not be kept across a SetText.
const char* LabelInput::GetText() const
{
    return text.c_str();
}

bool LabelInput::onTap(float, float)
{
    return false;
}

bool LabelInput::onTouchStart(int, float, float)
{
    return false;
}

bool LabelInput::onTouchMove(int, float, float)
{
    return false;
}

bool LabelInput::onTouchEnd(int, float, float)
{
    return false;
}

}  // namespace TEV
