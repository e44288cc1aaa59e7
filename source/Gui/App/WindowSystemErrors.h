#pragma once

// What kivo does with the errors that GLFW reports through its error callback, by phase and by error code.
//
// Start-up (glfwInit, the window, its Vulkan surface): an error whose code says that the window system cannot
// serve kivo (a platform error, an API, version or platform that is not there, memory, an uninitialised
// library, and any code this GLFW does not name) ends the start-up. It is logged, kept and thrown once the
// GLFW call has returned, since an exception must not cross GLFW's C code. Errors about one call's argument, a
// clipboard format or an OpenGL context, which kivo does not use, leave the window as it was and are logged.
//
// Running: every error is logged and kivo goes on. A GLFW error then says that one call failed (an
// iconification that needs a window manager, the clipboard, a cursor, an icon, the gamma ramp, a monitor)
// and the window stays usable. A window destroyed from outside and a lost display are not GLFW errors:
// DisplayConnectionGuard sees them and ends kivo with the save.
//
// An error is logged once per kind: its code and its description with each run of digits taken as one
// number, so that "Invalid key 400" and "Invalid key 401" are one kind, while one that repeats each frame
// never fills the log.
namespace WindowSystemErrors
{
    // Sets GLFW's error callback and begins the start-up with nothing kept or logged; call before glfwInit.
    void install();

    // Throws the kept error that ends the start-up, if a GLFW call since the last check gave one.
    void throwStartUpError();

    // Throws the kept error as throwStartUpError does; from then on every error is only logged.
    void endStartUp();
}
