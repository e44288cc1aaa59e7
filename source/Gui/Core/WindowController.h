#pragma once

#include <memory>
#include <string>

#include "Base/Vector2D.h"
#include "MainLoopEntity.h"

struct GLFWwindow;
struct GLFWvidmode;

struct WindowData
{
    GLFWwindow* window = nullptr;
    GLFWvidmode const* videoMode = nullptr;
};

// Owns the program's GLFW window and the display settings: the display mode ("window", "desktop" or a
// full-screen video mode as six numbers), the windowed size, the frame rate and the content scale factor by
// which every pixel size of the interface is multiplied. The first entity registered: its init creates the
// window.
class WindowController : public MainLoopEntity
{
public:
    static constexpr float MinContentScaleFactor = 1.0f;
    static constexpr float MaxContentScaleFactor = 4.0f;
    static constexpr int MinFps = 20;
    static constexpr int MaxFps = 100;

    static WindowController& get();

    void process() override {}
    void shutdown() override;
    void init() override;

    WindowData getWindow() const;
    void showWindow();

    bool isWindowedMode() const;
    bool isDesktopMode() const;
    void setWindowedMode();
    void setDesktopMode();
    void setFullscreenMode(GLFWvidmode const& videoMode);
    void setMode(std::string const& modeText);
    std::string const& getMode() const { return _mode; }
    GLFWvidmode getVideoMode() const;

    IntVector2D getStartupSize() const { return _startupSize; }
    void setWindowTitle(std::string const& name);

    int getFps() const { return _fps; }
    void setFps(int value) { _fps = value; }

    // Fixed for the whole run.
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // What the settings select now; changes take effect in the next run.
    float getSelectedContentScaleFactor() const;
    // New over previous factor when the factor changed since the last run, else 1.
    float getContentScaleChange() const;

    bool isAutoContentScaleFactor() const { return _autoContentScaleFactor; }
    void setAutoContentScaleFactor(bool value) { _autoContentScaleFactor = value; }
    float getUserDefinedContentScaleFactor() const { return _userDefinedContentScaleFactor; }
    void setUserDefinedContentScaleFactor(float value);

    // Console mode: the window is taken out of full screen and hidden, and brought back later.
    void hideWindow();
    void restoreWindow();

    static GLFWvidmode parseVideoMode(std::string const& modeText);
    // All six fields equal.
    static bool isSameMode(GLFWvidmode const& left, GLFWvidmode const& right);
    static std::string createModeText(GLFWvidmode const& videoMode);
    static std::string createLogText(GLFWvidmode const& videoMode);

private:
    void applyMode(std::string const& modeText);
    void rememberWindowedSize();
    void loadWindowIcons();

    GLFWwindow* _window = nullptr;
    GLFWvidmode const* _videoMode = nullptr;
    std::shared_ptr<GLFWvidmode> _desktopVideoMode;
    IntVector2D _startupSize;
    IntVector2D _windowSize = {1440, 810};
    float _contentScaleFactor = 1.0f;
    float _lastContentScaleFactor = 1.0f;
    bool _lastContentScaleFactorKnown = false;
    float _monitorContentScaleFactor = 1.0f;
    float _userDefinedContentScaleFactor = 0.0f;
    bool _autoContentScaleFactor = true;
    int _fps = 40;
    std::string _mode;
    std::string _projectName;
};
