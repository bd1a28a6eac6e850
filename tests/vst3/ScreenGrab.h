#pragma once

#include <cstdint>
#include <vector>

// What the X server shows of a window, read back from the screen: the window with everything
// embedded in it, as a user would see it. 0xAARRGGBB pixels, row by row.
struct ScreenPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

ScreenPixels grabWindowFromScreen (unsigned long window);

// Moves the pointer to a point of the screen, away from whatever is being looked at.
void movePointerTo (int x, int y);
