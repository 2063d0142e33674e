/*
 * Ignores each rectangle, so callers can draw without checking for a screen.
 */
#include "NullScreenDC.h"

void NullScreenDC::drawFocusRect(const TRect &)
{
}
