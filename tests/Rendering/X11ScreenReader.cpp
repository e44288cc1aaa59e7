/*
 * Opens one X connection for the object's lifetime and copies root window pixels out of it as
 * 8-bit red, green and blue. Both reads sync, fetch an XImage, unpack it and free it; failures to
 * open or fetch throw.
 */
#include "X11ScreenReader.h"

#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11ScreenReader::X11ScreenReader()
{
    _display = XOpenDisplay(nullptr);
    if (!_display) {
        // Throwing here skips the destructor, so XCloseDisplay never gets a null display.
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
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x336699 gives 0x33, 0x66,
    // 0x99.
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
}

PictureData X11ScreenReader::readArea(int x, int y, int width, int height)
{
    XSync(_display, False);
    auto image = XGetImage(_display, DefaultRootWindow(_display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) {
        throw std::runtime_error("the screen area at " + std::to_string(x) + ", " + std::to_string(y) + " could not be read");
    }
    PictureData result{{width, height}, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            auto pixel = XGetPixel(image, column, row);
            // Rows follow each other without padding: at width 4, row 1, column 2 starts at (4 +
            // 2) * 3 = 18. The cast keeps the product out of int range limits.
            auto offset = (static_cast<size_t>(row) * width + column) * 3;
            result.pixels[offset] = static_cast<uint8_t>((pixel >> 16) & 0xff);
            result.pixels[offset + 1] = static_cast<uint8_t>((pixel >> 8) & 0xff);
            result.pixels[offset + 2] = static_cast<uint8_t>(pixel & 0xff);
        }
    }
    XDestroyImage(image);
    return result;
}
