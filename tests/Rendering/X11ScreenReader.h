#pragma once

#include <array>

#include "Base/PictureData.h"

struct _XDisplay;

// Reads pixels of the X server's screen (the process's DISPLAY). Kept in a file of its own: the X headers
// define macros that collide with the engine's names.
class X11ScreenReader
{
public:
    X11ScreenReader();
    ~X11ScreenReader();

    X11ScreenReader(X11ScreenReader const&) = delete;
    X11ScreenReader& operator=(X11ScreenReader const&) = delete;

    // Red, green and blue at a position of the root window, after everything sent to the server arrived.
    std::array<int, 3> readPixel(int x, int y);
    // An area of the root window as RGB rows.
    PictureData readArea(int x, int y, int width, int height);

private:
    _XDisplay* _display = nullptr;
};
