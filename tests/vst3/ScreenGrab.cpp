// Kept apart from JUCE's headers: Xlib's names (Window, Font, Time ...) collide with JUCE's.
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Copies the window's rectangle out of the root window, so embedded children and whatever covers
// it are included. With no display, or when a query or the image request fails, the result stays 0
// by 0 with no pixels.
ScreenPixels grabWindowFromScreen (unsigned long window)
{
    ScreenPixels pixels;
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return pixels;

    XWindowAttributes attributes {};
    const auto root = DefaultRootWindow (display);
    int x = 0, y = 0;
    ::Window child = 0;

    if (XGetWindowAttributes (display, window, &attributes) != 0
        && XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child) != 0)
    {
        if (XImage* image = XGetImage (display, root, x, y, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            pixels.width = attributes.width;
            pixels.height = attributes.height;
            pixels.argb.reserve ((size_t) (pixels.width * pixels.height));

            // Only the low 24 bits of a pixel are kept and the top byte is set opaque, so
            // 0x00123456 becomes 0xFF123456.
            for (int row = 0; row < pixels.height; ++row)
                for (int column = 0; column < pixels.width; ++column)
                    pixels.argb.push_back (0xFF000000u | (std::uint32_t) (XGetPixel (image, column, row) & 0xFFFFFFu));

            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return pixels;
}

void movePointerTo (int x, int y)
{
    if (Display* display = XOpenDisplay (nullptr))
    {
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
        // Requests are buffered, so this waits until the server has handled the move.
        XSync (display, False);
        XCloseDisplay (display);
    }
}
