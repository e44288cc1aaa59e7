/*
 * Carries the interface from start-up through the frame loop to its end. The object has no fields:
 * everything lives in singletons, so the constructor, mainLoop and shutdown must run once each and
 * in that order. Errors leave the constructor and mainLoop as exceptions, and saveBeforeEnding
 * lets the caller save the work when that happens.
 */
#include "MainWindow.h"

#include <stdexcept>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui.h>

#include "Base/LoggingService.h"
#include "DisplayConnectionGuard.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/KeyEventQueue.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Windows/SimulationView.h"
#include "InitialChecker.h"
#include "MainLoopController.h"
#include "MainLoopEntities.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Rendering/Interface/RenderingFacade.h"
#include "WindowSystemErrors.h"

namespace
{
    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }
}

_MainWindow::_MainWindow()
{
    IMGUI_CHECKVERSION();
    InitialChecker::get().check();

    logImportant("initialize GLFW and rendering");
    initGlfwAndRendering();

    logImportant("initialize services");
    GuiStyleService::get().init();
    NetworkService::get().init();

    logImportant("initialize facades");
    getPersisterFacade()->init();

    logImportant("initialize main loop elements");
    registerMainLoopEntities();

    logImportant("user interface initialized");
    // Shown last, so that the window appears only once everything behind it is initialised.
    WindowController::get().showWindow();
}

void _MainWindow::initGlfwAndRendering()
{
    // Installed before glfwInit, so that errors raised during it are already recorded.
    WindowSystemErrors::install();
    if (!glfwInit()) {
        // Throws if an error was recorded; the line after it covers a failure that left none.
        WindowSystemErrors::throwStartUpError();
        throw std::runtime_error("Failed to initialize Glfw.");
    }
    auto rendering = RenderingFacade::get();
    // GLFW applies hints when a window is created, and the add call below creates it, so the hints
    // have to come first.
    rendering->setWindowHints();
    MainLoopEntityRegistry::get().add(&WindowController::get());
    WindowSystemErrors::throwStartUpError();
    auto window = WindowController::get().getWindow().window;
    glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);

    ImGui::CreateContext();
    ImGui_ImplGlfw_InitForVulkan(window, true);
    KeyEventQueue::get().install(window);
    rendering->init(window);
    WindowSystemErrors::endStartUp();
}

// A frame on a window that is gone may fail anywhere (the presenter, GLFW): whatever ends the loop then, the
// loss of the window is what the user is told. The program saves before it ends on any error.
void _MainWindow::mainLoop()
{
    auto& controller = MainLoopController::get();
    try {
        while (!controller.shouldClose()) {
            // Renewed before each frame, so the guard is in place again should something have
            // replaced it.
            DisplayConnectionGuard::install([&controller] { return controller.saveBeforeEnding(); });
            controller.process();
            // This throw also lands in the catch below, which finds the same loss and passes its
            // text on.
            if (auto loss = DisplayConnectionGuard::getWindowLoss()) {
                throw std::runtime_error(*loss);
            }
        }
    } catch (...) {
        auto loss = DisplayConnectionGuard::getWindowLoss();
        if (!loss) {
            throw;
        }
        throw std::runtime_error(*loss);
    }
}

std::string _MainWindow::saveBeforeEnding()
{
    return MainLoopController::get().saveBeforeEnding();
}

void _MainWindow::shutdown()
{
    MainLoopController::get().shutdown();
    MainLoopEntityRegistry::get().shutdownAll();
    SimulationView::get().shutdown();
    // Fetched once the entities are gone, as the handle is needed until glfwDestroyWindow.
    // Rendering ends before the Dear ImGui backend, the backend before its context, and the window
    // before GLFW itself.
    auto window = WindowController::get().getWindow().window;
    glfwHideWindow(window);
    getPersisterFacade()->shutdown();
    SimulationFacade::get()->closeSimulation();
    NetworkService::get().shutdown();
    RenderingFacade::get()->shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    logImportant("user interface shut down");
}

void _MainWindow::framebufferSizeCallback(GLFWwindow*, int width, int height)
{
    // A minimised window can report a size of zero; the view then keeps its last size.
    if (width > 0 && height > 0) {
        SimulationView::get().resize({width, height});
    }
}
