#pragma once

#include <functional>
#include <vector>

#include "CreatorParameters.h"

// The options of the creation tools in the editor's tool-options panel: each frame it edits a copy of the
// creator's settings and hands it back, so a value typed out of range shows corrected in the next frame. The
// point tools get "Finish" and "Abort". No state of its own. Main thread only, inside the panel's window.
class CreatorToolOptions
{
public:
    static CreatorToolOptions& get();

    // The buttons' actions are appended, to run after the panel's window has ended.
    void process(std::vector<std::function<void()>>& actions);

private:
    CreatorToolOptions() = default;

    void processColorRow();
    void processMaterialSection(CreatorParameters& parameters);
    void processShapeSection(CreatorParameters& parameters, int tool);
    void processPointToolButtons(std::vector<std::function<void()>>& actions);
};
