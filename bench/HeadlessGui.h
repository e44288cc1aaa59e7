#pragma once

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"

// A Dear ImGui context for benchmarks that lay out and draw frames without a window or a GPU: the program's
// style and fonts, with the font atlas built so that text can be measured.
inline void createHeadlessGuiContext()
{
    ImGui::CreateContext();
    auto& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 800);
    io.IniFilename = nullptr;
    GuiStyleService::get().init();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}
