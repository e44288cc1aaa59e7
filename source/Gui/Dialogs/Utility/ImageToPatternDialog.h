#pragma once

#include <filesystem>
#include <string>

#include "Gui/Core/MainLoopEntity.h"

// Turns a picture file into a pattern of solid objects at the centre of the view, selected for editing.
// Opens no dialog of its own: show asks for the file.
class ImageToPatternDialog : public MainLoopEntity
{
public:
    static ImageToPatternDialog& get();

    void show();

    // The completion of the file dialog.
    void onImageChosen(std::filesystem::path const& path);

    void process() override {}
    void shutdown() override;
    void init() override;

private:
    ImageToPatternDialog() = default;

    std::string _startingPath;
};
