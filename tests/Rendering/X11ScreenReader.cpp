#include "X11ScreenReader.h"

#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11ScreenReader::X11ScreenReader()
{
    _display = XOpenDisplay(nullptr);
    if (!_display) {
        throw std::runtime_error("the X display could not be opened");
    }
}

X11ScreenReader::~X11ScreenReader()
{
    XCloseDisplay(_display);
}

std::array<int, 3> X11ScreenReader::readPixel(int x, int y)
{
    XSync(_display, False);
    auto image = XGetImage(_display, DefaultRootWindow(_display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        throw std::runtime_error("the screen pixel at " + std::to_string(x) + ", " + std::to_string(y) + " could not be read");
    }
    auto pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
}
