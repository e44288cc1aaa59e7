#pragma once

#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Gui/Dialogs/KivoDialog.h"

// Window or full screen (a video mode of the primary monitor or the desktop's own), the frame-rate limit and
// the content scaling. Mode and frame rate apply at once; a changed scaling needs a restart, so the user is
// asked whether to store it and end the program. The window controller owns and persists the values.
class DisplaySettingsDialog : public KivoDialog
{
public:
    static DisplaySettingsDialog& get();

private:
    DisplaySettingsDialog();

    void processIntern() override;
    void openIntern() override;
    void onAdopt();
    static void onChangeContentScaling(bool autoContentScale, float contentScale);

    std::vector<GLFWvidmode> _videoModes;
    std::vector<std::string> _resolutionTexts;
    bool _fullScreen = false;
    int _resolution = 0;
    int _fps = 0;
    bool _autoContentScale = true;
    float _contentScale = 1.0f;
    int _resolutionAtOpen = 0;
    int _fpsAtOpen = 0;
    bool _autoContentScaleAtOpen = true;
    float _contentScaleAtOpen = 1.0f;
};
