/*
 * Defines the class names of the message window and its event, and the window's destructor.
 */
#include "TEV/TEVPredefinedMsgsWindow.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIPredefinedMsgEvent, "UIPredefinedMsgEvent");
KILN_DEFINE_CLASS_NAME(PredefinedMsgsWindow, "PredefinedMsgsWindow");

PredefinedMsgsWindow::~PredefinedMsgsWindow() = default;

}  // namespace TEV
