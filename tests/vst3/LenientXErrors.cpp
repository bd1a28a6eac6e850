// Kept apart from JUCE's headers: Xlib's names (Window, Font, Time ...) collide with JUCE's.
#include "LenientXErrors.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void installLenientXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
