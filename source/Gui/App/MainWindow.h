#pragma once

#include <string>

struct GLFWwindow;

// Its constructor is the start-up of the whole interface: the environment check, GLFW and the rendering,
// Dear ImGui, the style and network services, the persister and every window, dialog and controller in a
// fixed order. shutdown tears everything down in a fixed order.
class _MainWindow
{
public:
    _MainWindow();

    void mainLoop();
    void shutdown();
    std::string saveBeforeEnding();

private:
    void initGlfwAndRendering();

    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);
};
