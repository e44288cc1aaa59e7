#include <cstdlib>
#include <iostream>

#include <X11/Xlib.h>

// Asks an X window to close as a window manager's close button does: a WM_DELETE_WINDOW client message.
// Xvfb runs no window manager, and xdotool's windowclose destroys the window instead of asking it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <window id>" << std::endl;
        return 1;
    }
    auto display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "the X display could not be opened" << std::endl;
        return 1;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    auto sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
